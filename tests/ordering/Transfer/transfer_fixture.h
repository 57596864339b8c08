#pragma once
// Shared by the upload tests: a clock that only pretends to sleep, scripted modal dialogs,
// an HTTP client that knows one host name as unknown, and the upload form with everything
// it works with, on a private registry and folder.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "order/Meklib/OrderServices.h"
#include "ordering/Profile/ProfileStore.h"
#include "ordering/Prompts/ModalDialogs.h"
#include "ordering/Settings/EditSettingsDlg.h"
#include "ordering/Settings/ProxyPasswdDlg.h"
#include "ordering/Settings/VuvorovSettings.h"
#include "ordering/Transfer/FormTransfer.h"
#include "ordering/Transfer/TransferClock.h"
#include "ordering/Transfer/TransferTexts.h"
#include "platform/qt/Translation.h"
#include "tests/order/support/recording_error_display.h"
#include "tests/ordering/Main/main_fixture.h"
#include "tests/support/event_pump.h"
#include "tests/support/http_test_server.h"
#include "tests/support/test_certificates.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace transfertest {

using mainftest::ScriptedPrompts;

// Sleeps cost no time: each one moves the tick count on and lets window messages run once.
class FakeClock : public TTransferClock {
 public:
  uint32_t TickCount() override { return now; }
  void Sleep(int ms) override {
    now += static_cast<uint32_t>(ms);
    QCoreApplication::processEvents();
    if (onSleep) onSleep(now);
  }
  // 3 May 2005, 14:25:07.089 at tick 0.
  TBoundaryTime LocalNow() override {
    const QDateTime t = QDateTime(QDate(2005, 5, 3), QTime(14, 25, 7, 89)).addMSecs(now);
    return {t.date().year(), t.date().month(), t.date().day(), t.time().hour(),
            t.time().minute(), t.time().second(), t.time().msec()};
  }

  uint32_t now = 0;
  std::function<void(uint32_t)> onSleep;
};

// Plays the part of each modal dialog in turn; a dialog nobody scripted fails the test.
class ScriptedDialogs : public TModalDialogs {
 public:
  int DoShowModal(QDialog& dialog) override {
    shown.push_back(dialog.objectName().toStdString());
    if (script.empty()) {
      ADD_FAILURE() << "unexpected dialog " << shown.back();
      return mrCancel;
    }
    auto step = std::move(script.front());
    script.pop_front();
    return step(dialog);
  }

  std::deque<std::function<int(QDialog&)>> script;
  std::vector<std::string> shown;
};

// Scripted message boxes that also note the test clock's tick at which each one showed.
class TimedPrompts : public ScriptedPrompts {
 public:
  explicit TimedPrompts(const FakeClock& clock) : clock_(clock) {}
  TModalResult DoMessageBox(const std::string& text, const std::string& title, TMessageIcon icon,
                            TMessageButtons buttons) override {
    times.push_back(clock_.now);
    return ScriptedPrompts::DoMessageBox(text, title, icon, buttons);
  }
  std::vector<uint32_t> times;

 private:
  const FakeClock& clock_;
};

// No name server is asked in the tests: this one host name is unknown unless a proxy is
// set, the way a name that does not resolve fails.
inline constexpr const char* kUnknownHost = "bestellung.unbekannt";

class UnknownHostClient : public TCurlHttpClient {
 public:
  UnknownHostClient() : TCurlHttpClient(400) {}
  std::string Get(const std::string& url) override {
    Refuse(url);
    return TCurlHttpClient::Get(url);
  }
  std::string Post(const std::string& url, const std::string& body) override {
    Refuse(url);
    return TCurlHttpClient::Post(url, body);
  }

 private:
  void Refuse(const std::string& url) const {
    if (ProxyServer.empty() && url.find(kUnknownHost) != std::string::npos)
      throw EHttpSocketError(kSocketHostNotFound, TransferTexts().GetText("SocketError") + "11001: " +
                                                      TransferTexts().GetText("HostNotFound"));
  }
};

// The HTTPS order service's identities: the one of 127.0.0.1, and one of another host.
inline constexpr TlsIdentity kLocalIdentity{kLocalServerCertificate, kServerKey};
inline constexpr TlsIdentity kOtherHostIdentity{kOtherHostCertificate, kServerKey};

// Bytes an order file may hold: binary, NUL, CR LF and "--" included.
inline const std::string kOrderBytes = std::string("QA20\x03\0\0\0", 8) + "\r\n--x\xFF\xE4" + std::string(3000, 'z');

class TransferTest : public ::testing::Test {
 public:  // the cases' tables change the fixture
  void SetUp() override {
    savedSettings_ = OrderSettings();
    OrderSettings().ShownSeparators = platform::kGermanSeparators;
    SetActiveTranslationLanguage(kLanguageGerman);
    orderFile = tmp.Write("Auftrag/tmp050503Panels.vza", kOrderBytes);
    profiles.Profiles = {"ActiveProfile=000", "000Name=Mek", "000Email=mek%20brekkel@example.invalid"};
    profiles.ActivePrefix = "000";
    form.SetProfiles(&profiles);
    form.OrderFilePath = orderFile;
    form.DescriptionValue = "Vuvorovdatei";
    form.MaxSizeValue = "10000000";
    form.CheckAddress = service.Url("/check.php");
    form.UploadAddress = service.Url("/vuvorov/112.php3");
  }
  void TearDown() override {
    OrderSettings() = savedSettings_;
    SetActiveTranslationLanguage(kLanguageGerman);
  }

  // One showing of the form: the run it starts.
  void ShowAndRun() {
    form.FormShow();
    form.FormActivate();
  }
  std::string Status() const { return form.StatusText->text().toStdString(); }
  static std::string T(const char* key) { return TransferTexts().GetText(key); }
  // Buttons Retry, Save, Cancel, Close as "1" (on) and "0" (off).
  std::string Buttons() const {
    std::string s;
    for (const QPushButton* b : {form.ButtonWdh, form.ButtonSpeichern, form.ButtonAbbruch, form.ButtonSchliessen})
      s += b->isEnabled() ? '1' : '0';
    return s;
  }
  // The proxy of the settings: `proxy`, asking for the logon "mek" with "geheim".
  void UseLogonProxy(Proxy& proxy) {
    proxy.RequireLogon("mek", "geheim");
    settings.ProxyEnable = true;
    settings.ProxyHost = "127.0.0.1";
    settings.ProxyPort = proxy.Port();
  }
  // The logon dialog answered with these texts and OK (or Cancel).
  static std::function<int(QDialog&)> Logon(const std::string& user, const std::string& password, bool ok = true) {
    return [=](QDialog& d) {
      auto& dialog = dynamic_cast<TProxyPasswdDlg&>(d);
      dialog.FormShow();
      dialog.EditUsername->setText(QString::fromStdString(user));
      dialog.EditPassword->setText(QString::fromStdString(password));
      return ok ? mrOK : mrCancel;
    };
  }

  qxtest::TempDir tmp;
  qxtest::ScopedEnv httpProxy_{"http_proxy", std::nullopt};
  qxtest::ScopedEnv noProxy_{"no_proxy", std::nullopt};
  qxtest::RecordingErrorDisplay errors_;
  FakeClock clock;
  OrderService service{[this] { return clock.now; }};
  TimedPrompts prompts{clock};
  ScriptedDialogs dialogs;
  UnknownHostClient http;
  TVuvorovSettings settings{platform::RegistryStore(tmp / "HKCU.json", false)};
  TEditSettingsDlg settingsDialog{settings, prompts};
  TProxyPasswdDlg logonDialog;
  TFormTransfer form{{prompts, dialogs, http, clock, settings, settingsDialog, logonDialog}};
  TProfileStore profiles{platform::RegistryStore(tmp / "HKCU.json", false)};
  std::filesystem::path orderFile;

 private:
  TOrderSettings savedSettings_;
};

}  // namespace transfertest
