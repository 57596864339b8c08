/*
 * Fills the structures the profile form and the order dialog work from. Settings are copied once,
 * so later changes to them do not arrive; the profile form also gets live links into the main
 * window, which must outlive their use.
 */
#include "ordering/Main/FormEnvironments.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>

#include "ordering/Main/MainForm.h"
#include "ordering/Main/StartSettings.h"

TStammdatenEnvironment ProfileFormEnvironment(TMainForm& mainForm) {
  const TStartSettings& start = mainForm.Settings();
  TStammdatenEnvironment env;
  env.ConfPath = start.ConfPath;
  env.SiteCode = start.SiteCode;
  env.LanguageIndex = start.LanguageIndex;
  env.PrivacyLine1 = start.PpLabel1;
  env.PrivacyLine2 = start.PpLabel2;
  env.PrivacyButton = start.PpButton;
  env.PrivacyUrl = start.PpUrl;
  env.TaxNumberLabel = start.TaxNumberLabel;
  env.Destination = &mainForm;
  // The form names the active profile in the main window's box as soon as it changes.
  env.MainProfileBox = mainForm.ComboProfil;
  // Reads both controls at each call, not now. The texts are joined without a separator: "5,00"
  // and "Express" give "5,00Express", in UTF-8.
  env.ShippingSnapshot = [&mainForm] {
    return (mainForm.LVersandkosten->text() + mainForm.ComboVersand->currentText()).toStdString();
  };
  return env;
}

TOrderDialogEnvironment OrderDialogEnvironment(const TStartSettings& start) {
  TOrderDialogEnvironment env;
  env.ConfPath = start.ConfPath;
  env.SiteCountry = start.SiteCountry();
  env.LanguageIndex = start.LanguageIndex;
  env.AgbUrl = start.AgbUrl;
  env.AgbLabel = start.AgbLabel;
  env.AgbButton = start.AgbButton;
  return env;
}
