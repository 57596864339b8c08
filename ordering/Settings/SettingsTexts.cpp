/*
 * Holds the German and English wording of the two proxy dialogs in one table. Captions are fetched
 * by control name when a dialog is built, messages by key when they are needed, so a renamed
 * control needs its key renamed here too.
 */
#include "ordering/Settings/SettingsTexts.h"

const TTranslation& SettingsTexts() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. PortInvalid1 and PortInvalid2 enclose the typed text: 70000 gives: The port \"70000\"
  // is not a number from 1 to 65535.
  static const TTranslation texts("Settings", {
      // The proxy settings dialog.
      {"EditSettingsDlg", "Einstellungen", "Options"},
      {"EditSettingsDlg.OKBtn", "&OK", "&OK"},
      {"EditSettingsDlg.CancelBtn", "&Abbrechen", "&Cancel"},
      {"EditSettingsDlg.GroupBox1", " Proxy Einstellungen ", " Proxy Settings "},
      {"EditSettingsDlg.CheckUseProxy", "Proxy &verwenden", "&Use Proxy server"},
      {"EditSettingsDlg.LabelProxyServer", "Proxy &Server:", "Proxy &Server:"},
      {"EditSettingsDlg.LabelProxyPort", "&Port:", "&Port:"},
      {"PortInvalid1", "Die Portangabe \"", "The port \""},
      {"PortInvalid2", "\" ist keine Zahl von 1 bis 65535. Es wird kein Port gespeichert.",
       "\" is not a number from 1 to 65535. No port is stored."},
      {"PortInvalidTitle", "Proxy Einstellungen", "Proxy Settings"},
      {"SettingsNotSaved", "Die Proxy-Einstellungen konnten nicht gespeichert werden; sie gelten "
                           "nur bis zum Programmende.\n",
       "The proxy settings could not be saved; they apply until the program ends.\n"},
      // The proxy logon dialog.
      {"ProxyPasswdDlg", "Proxy Anmeldung", "Proxy authentication"},
      {"ProxyPasswdDlg.Label1", "Paßwort:", "Password:"},
      {"ProxyPasswdDlg.Label2",
       "Bitte geben Sie Benutzername und Paßwort zur Ameldung \nan Ihren Proxy-Server an:",
       "Please enter username and password for the authentication\nto your proxy server:"},
      {"ProxyPasswdDlg.Label3", "Benutzername:", "Username:"},
      {"ProxyPasswdDlg.OKBtn", "&OK", "&OK"},
      {"ProxyPasswdDlg.CancelBtn", "&Abbrechen", "&Cancel"},
  });
  return texts;
}
