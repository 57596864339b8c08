// The forms of sending and looking back as a user sees them, in German and English: every
// caption fits its control, and the status line shows. With QX_SCREENSHOT_DIR set, each form
// is also written there as a PNG picture.
#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTreeWidget>

#include "ordering/History/FormHistory.h"
#include "tests/ordering/Transfer/transfer_fixture.h"
#include "tests/support/form_picture.h"

namespace transfertest {
namespace {

QImage Picture(QWidget& form, const std::string& name) {
  QImage image = qxtest::FormPicture(form, name);
  form.hide();
  return image;
}

bool DarkPixelIn(const QImage& image, const QRect& area) {
  const qreal ratio = image.devicePixelRatio();
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (qGray(image.pixel(static_cast<int>(x * ratio), static_cast<int>(y * ratio))) < 100) return true;
  return false;
}

TEST_F(TransferTest, TheFormsInBothLanguages) {
  for (int language : {kLanguageGerman, kLanguageEnglish}) {
    SetActiveTranslationLanguage(language);
    const std::string suffix = language == kLanguageGerman ? "_de" : "_en";
    settings.ProxyEnable = false;  // no proxy that would have to be looked up
    TEditSettingsDlg settingsForm(settings, prompts);
    TProxyPasswdDlg logonForm;
    TFormTransfer upload({prompts, dialogs, http, clock, settings, settingsForm, logonForm});
    upload.OrderFilePath = orderFile;
    upload.CheckAddress = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/check.php";
    upload.UploadAddress = service.Url("/vuvorov/112.php3");
    // Shown the way the program shows it, the form starts its run by itself.
    prompts.answers = {mrOK};
    const QImage failed = Picture(upload, "FormTransfer_failed" + suffix);
    EXPECT_EQ(upload.Result(), "Error");
    EXPECT_TRUE(DarkPixelIn(failed, upload.StatusText->geometry())) << "the status line shows";

    upload.CheckAddress = service.Url("/check.php");
    prompts.answers = {mrOK};
    Picture(upload, "FormTransfer_sent" + suffix);
    EXPECT_EQ(upload.Result(), "4711");

    // The longest reason: a certificate of another host.
    OrderService secure({}, 20, &kOtherHostIdentity);
    http.TrustOnly(kTestCaCertificate);
    upload.UploadAddress = secure.Url("/vuvorov/112.php3");
    prompts.answers = {mrOK};
    const QImage rejected = Picture(upload, "FormTransfer_certificate" + suffix);
    EXPECT_EQ(upload.Result(), "Error");
    EXPECT_TRUE(DarkPixelIn(rejected, upload.StatusText->geometry())) << "the status line shows";
    EXPECT_EQ(upload.LabelProzent->text(), "0%") << "nothing of this run's order was sent";
    http.TrustOnly("");

    settings.ProxyEnable = true;
    settings.ProxyHost = "proxy.firma.de";
    settings.ProxyPort = 3128;
    Picture(settingsForm, "EditSettingsDlg" + suffix);
    EXPECT_TRUE(settingsForm.CheckUseProxy->isChecked()) << "showing fills the dialog";
    logonForm.EditUsername->setText("mek");
    logonForm.EditPassword->setText("geheim");
    Picture(logonForm, "ProxyPasswdDlg" + suffix);

    qxtest::TempDir conf;
    TFormHistory history(conf.path(), conf.path(), prompts);
    history.Today = [] { return 38475; };
    for (const char* ref : {"4711", "0505031425"}) {
      THistoryEntry e;
      e.ProjectName = "Gehäuse Verstärker";
      e.Reference = ref;
      e.OrderFile = conf / (std::string(ref) + ".vza");
      e.ProfileText = "Brekkel Tomvald";
      e.UserName = "Mek";
      e.ServiceText = "Standard";
      e.DeliveryText = "DHL Paket";
      e.PriceText = "1.234,50 EUR";
      e.Online = ref[0] == '4';
      history.AddEntry(e);
    }
    const QImage list = Picture(history, "FormHistory" + suffix);
    EXPECT_TRUE(DarkPixelIn(list, history.dxTL->geometry().adjusted(4, 30, -4, -4))) << "the entries show";
  }
  SetActiveTranslationLanguage(kLanguageGerman);
}

}  // namespace
}  // namespace transfertest
