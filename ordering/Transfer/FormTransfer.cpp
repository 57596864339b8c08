/*
 * Uploads one order file over HTTP and shows progress and outcome. Each showing arms one automatic
 * run, which checks the connection, posts the order as a multipart form and hands the reply or the
 * error to ShowOutcome; the user can start further runs by hand. Everything runs in the form's own
 * call stack: the HTTP client's work callback pumps events, so buttons and the close box can act
 * in the middle of a run. The flags running_, abort_ and armed_ keep such nested calls in order,
 * and result_ ends as the order's reference or kTransferError.
 */
#include "ordering/Transfer/FormTransfer.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>
#include <exception>
#include <optional>

#include "order/Meklib/OrderServices.h"
#include "order/Meklib/Meklib.h"
#include "ordering/Dialogs/Captions.h"
#include "ordering/Profile/ProfileStore.h"
#include "ordering/Prompts/ModalDialogs.h"
#include "ordering/Settings/EditSettingsDlg.h"
#include "ordering/Settings/ProxyPasswdDlg.h"
#include "ordering/Settings/VuvorovSettings.h"
#include "ordering/Transfer/MultiPart.h"
#include "ordering/Transfer/Reply.h"
#include "ordering/Transfer/SystemProxy.h"
#include "ordering/Transfer/TransferClock.h"
#include "ordering/Transfer/TransferTexts.h"
#include "platform/core/codepage.h"
#include "platform/core/files.h"
#include "platform/core/numformat.h"
#include "platform/core/safefile.h"
#include "platform/qt/WriteFailures.h"

namespace {

std::string Text(const char* key) { return TransferTexts().GetText(key); }

// Blanks and control characters off both ends.
std::string Trimmed(std::string text) {
  // The cast matters where char is signed: bytes from 0x80 up, as in umlauts, would be negative
  // there and count as blanks.
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!text.empty() && blank(text.back())) text.pop_back();
  const auto first = std::find_if_not(text.begin(), text.end(), blank);
  text.erase(text.begin(), first);
  return text;
}

// The hourglass for the time of a run; also while a dialog asks the user something, the
// arrow is back.
class TCursorOverride {
 public:
  // Override cursors need a QApplication; under a plain QCoreApplication, or none, this does
  // nothing. Qt stacks the cursors, so an arrow set inside a run gives way to the hourglass again
  // when it is destroyed.
  explicit TCursorOverride(Qt::CursorShape shape) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
      QApplication::setOverrideCursor(shape);
      active_ = true;
    }
  }
  ~TCursorOverride() {
    if (active_) QApplication::restoreOverrideCursor();
  }
  // A copy would take a second cursor off the stack.
  TCursorOverride(const TCursorOverride&) = delete;
  TCursorOverride& operator=(const TCursorOverride&) = delete;

 private:
  bool active_ = false;
};

}  // namespace

TFormTransfer::TFormTransfer(const TTransferServices& services, QWidget* parent)
    : QDialog(parent),
      IdHTTP1(services.Http),
      prompts_(services.Prompts),
      dialogs_(services.Dialogs),
      clock_(services.Clock),
      settings_(services.Settings),
      settingsDialog_(services.SettingsDialog),
      logonDialog_(services.LogonDialog) {
  setObjectName("FormTransfer");
  PBar1 = Named(new QProgressBar, "PBar1");
  PBar1->setRange(0, 100);
  PBar1->setValue(0);
  PBar1->setTextVisible(false);
  ButtonSchliessen = Named(new QPushButton, "ButtonSchliessen");
  Label1 = Named(new QLabel, "Label1");
  LabelFileSize = Named(new QLabel, "LabelFileSize");
  ButtonWdh = Named(new QPushButton, "ButtonWdh");
  ButtonSpeichern = Named(new QPushButton, "ButtonSpeichern");
  ButtonAbbruch = Named(new QPushButton, "ButtonAbbruch");
  Label2 = Named(new QLabel, "Label2");
  Bevel1 = Named(new QFrame, "Bevel1");
  Bevel1->setFrameShape(QFrame::HLine);
  Bevel1->setFrameShadow(QFrame::Sunken);
  StatusText = Named(new QLabel, "StatusText");
  StatusText->setWordWrap(true);
  // Fixed width and room for two lines keep the form from changing size with most status texts, as
  // the layout below ties the form to its size hint.
  StatusText->setFixedWidth(380);
  StatusText->setMinimumHeight(StatusText->fontMetrics().lineSpacing() * 2);
  StatusText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  LabelProzent = Named(new QLabel, "LabelProzent");
  LabelProzent->setMinimumWidth(LabelProzent->fontMetrics().horizontalAdvance(QStringLiteral("100 %")));
  LabelProzent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  auto* info = new QGridLayout;
  info->addWidget(Label2, 0, 0, Qt::AlignTop);
  info->addWidget(StatusText, 0, 1, 1, 2);
  info->addWidget(Label1, 1, 0);
  info->addWidget(LabelFileSize, 1, 1, 1, 2);
  info->setColumnStretch(1, 1);
  auto* progress = new QHBoxLayout;
  progress->addWidget(PBar1, 1);
  progress->addWidget(LabelProzent);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ButtonWdh);
  buttons->addWidget(ButtonSpeichern);
  buttons->addStretch(1);
  buttons->addWidget(ButtonAbbruch);
  buttons->addWidget(ButtonSchliessen);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(info);
  layout->addLayout(progress);
  layout->addWidget(Bevel1);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Closes with mrOK after a failed run too; the outcome is in result_, not in the dialog's
  // answer.
  connect(ButtonSchliessen, &QPushButton::clicked, this, [this] { done(mrOK); });
  connect(ButtonWdh, &QPushButton::clicked, this, [this] { Guarded(&TFormTransfer::ButtonWdhClick); });
  connect(ButtonAbbruch, &QPushButton::clicked, this, [this] { Guarded(&TFormTransfer::ButtonAbbruchClick); });
  connect(ButtonSpeichern, &QPushButton::clicked, this,
          [this] { Guarded(&TFormTransfer::ButtonSpeichernClick); });

  // These callbacks capture this form, while the client comes from outside; the destructor takes
  // them off again.
  IdHTTP1.OnWork = [this](TWorkMode mode, int64_t count) { IdHTTP1Work(mode, count); };
  IdHTTP1.OnProxyAuthorization = [this](std::string& user, std::string& password) {
    return IdHTTP1Authorization(user, password);
  };

  TranslateControls(*this, TransferTexts());
  SaveDialogAuftrag.Title = Text("SaveDialogAuftrag");
  SaveDialogAuftrag.Filter = Text("SaveDialogAuftragFilter");
  SaveDialogAuftrag.DefaultExtension = "vza";
  SaveDialogAuftrag.AskBeforeOverwriting = true;
}

TFormTransfer::~TFormTransfer() {
  IdHTTP1.OnWork = nullptr;
  IdHTTP1.OnProxyAuthorization = nullptr;
}

// Runs a handler for a signal, timer or event. Exceptions must not travel through Qt's event loop,
// so standard ones end here in the error log, which takes code page 1252.
void TFormTransfer::Guarded(void (TFormTransfer::*handler)()) {
  try {
    (this->*handler)();
  } catch (const std::exception& e) {
    LogError(platform::To1252(e.what()));
  }
}

// ---- Showing ---------------------------------------------------------------------------

std::string TFormTransfer::FileSizeText(uint64_t bytes) {
  // Sizes below 1024 bytes count as 1024: 500 bytes show as 1 KB, and so does a file whose size
  // cannot be read, which FormShow passes as 0.
  const double kb = static_cast<double>(std::max<uint64_t>(bytes, 1024)) / 1024.0;
  return platform::FormatFloat("#,##0", kb, OrderSettings().ShownSeparators) + " KB";
}

void TFormTransfer::FormShow() {
  ButtonWdh->setEnabled(false);
  ButtonSpeichern->setEnabled(false);
  ButtonAbbruch->setEnabled(false);
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(OrderFilePath, ec);
  LabelFileSize->setText(QString::fromStdString(FileSizeText(ec ? 0 : size)));
  // Each showing starts with nothing sent, whatever the last run sent.
  ShowProgress(0);
  // Allows one automatic run for this showing; proxyAsked_ likewise lets the proxy question come
  // up anew.
  armed_ = true;
  proxyAsked_ = false;
  // A showing closed before its run has ended sent nothing, whatever the last one sent.
  result_.clear();
}

// Showing and activation can both queue this call. The flag is cleared before the run starts,
// because the run pumps events and the second call may arrive in the middle of it.
void TFormTransfer::FormActivate() {
  if (!armed_) return;
  armed_ = false;
  Button1Click();
}

void TFormTransfer::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous event comes from the window system, for example when a minimised window is
  // restored. Arming again here would send the order a second time.
  if (event->spontaneous()) return;
  FormShow();
  // The run starts when the form first becomes active, and at the latest once the shown form
  // gets its first turn of the event loop: a window manager may not activate it at all.
  QTimer::singleShot(0, this, [this] { Guarded(&TFormTransfer::FormActivate); });
}

bool TFormTransfer::event(QEvent* event) {
  // Queued rather than called directly, so that the activation event is finished before the long
  // run begins.
  if (event->type() == QEvent::WindowActivate && armed_)
    QTimer::singleShot(0, this, [this] { Guarded(&TFormTransfer::FormActivate); });
  return QDialog::event(event);
}

void TFormTransfer::closeEvent(QCloseEvent* event) {
  // The close box during a run cancels it; the form closes once the run has ended.
  if (running_) {
    Guarded(&TFormTransfer::ButtonAbbruchClick);
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

// Escape lands here, and so does the close box when no run is active, through QDialog::closeEvent.
void TFormTransfer::reject() {
  if (running_) {
    Guarded(&TFormTransfer::ButtonAbbruchClick);
    return;
  }
  done(mrCancel);
}

// ---- Buttons ---------------------------------------------------------------------------

void TFormTransfer::ButtonWdhClick() { Button1Click(); }

// The flag is set before the connection is cut, so an error raised by the cut is reported as a
// cancellation and does not lead to a second attempt through the system's proxy.
void TFormTransfer::ButtonAbbruchClick() {
  abort_ = true;
  IdHTTP1.Disconnect();
}

void TFormTransfer::ButtonSpeichernClick() {
  const std::optional<std::filesystem::path> target = prompts_.SaveFileName(SaveDialogAuftrag);
  if (!target) return;
  // A copy through a temporary file: a failed copy leaves any file of that name as it was.
  std::string reason;
  platform::ReplaceFailure failure;
  // The whole order is in memory before the target is touched, so choosing the order file itself
  // as the target works too.
  const std::optional<std::string> content = platform::ReadFileBytes(OrderFilePath);
  if (!content) {
    reason = Text("OrderFileUnreadable") + OrderFilePath.string();
  } else if (platform::ReplaceFile(*target, *content, failure) == platform::ReplaceResult::Written) {
    return;
  } else {
    reason = target->string() + "\r\n" + SystemErrorText(failure.Error);
  }
  prompts_.MessageBox(Text("CopyFailed") + reason, Text("CopyFailedTitle"), TMessageIcon::Error,
                      TMessageButtons::Ok);
}

// ---- The HTTP client's events ------------------------------------------------------------

void TFormTransfer::IdHTTP1Work(TWorkMode mode, int64_t count) {
  // Lets the form repaint and the cancel button respond during a transfer. Any handler may
  // therefore run inside this call; Button1Click guards itself with running_.
  QCoreApplication::processEvents();
  if (mode != TWorkMode::Write) return;
  // The shift is the one PostOrder used for the bar's maximum, so count and maximum stay in the
  // same unit.
  ShowProgress(count >> progressShift_);
}

void TFormTransfer::ShowProgress(int64_t position) {
  PBar1->setValue(static_cast<int>(std::clamp<int64_t>(position, PBar1->minimum(), PBar1->maximum())));
  // A bar whose range changed under its value is reset below its minimum: it shows empty.
  const int shown = std::max(PBar1->value(), PBar1->minimum());
  const int range = PBar1->maximum() - PBar1->minimum();
  // The factor 100.0 makes this a floating-point product; in int it would overflow for positions
  // above about 21 million. A position of 1 in a range of 3 gives 33%.
  const double percent = range > 0 ? (shown - PBar1->minimum()) * 100.0 / range : 0.0;
  LabelProzent->setText(QString::fromStdString(platform::FormatFloat("0", percent) + "%"));
}

// Called by the client in the middle of a request. True hands over the logon typed; on any other
// answer both strings are emptied and false is returned.
bool TFormTransfer::IdHTTP1Authorization(std::string& user, std::string& password) {
  const TCursorOverride arrow(Qt::ArrowCursor);
  if (dialogs_.ShowModal(logonDialog_) == mrOK) {
    user = logonDialog_.EditUsername->text().toStdString();
    password = logonDialog_.EditPassword->text().toStdString();
    return true;
  }
  user.clear();
  password.clear();
  return false;
}

// ---- One run -----------------------------------------------------------------------------

void TFormTransfer::SetStatus(const std::string& utf8) { StatusText->setText(QString::fromStdString(utf8)); }

// Also clears the proxy when none is wanted, since the client may still hold the system's proxy
// from an earlier attempt.
void TFormTransfer::ApplyProxySettings() {
  if (settings_.ProxyEnable) {
    IdHTTP1.ProxyServer = settings_.ProxyHost;
    IdHTTP1.ProxyPort = settings_.ProxyPort;
  } else {
    IdHTTP1.ProxyServer.clear();
    IdHTTP1.ProxyPort = 0;
  }
}

// True means that some reply came, not that it was \"OK\". Another reply matters only while a
// proxy user name is set: the logon is dropped and the check starts over. On false, errorText_ and
// errorCode_ describe the failure for ShowOutcome.
bool TFormTransfer::CheckConnection() {
  const std::string address = platform::Utf8From1252(CheckAddress);
  for (;;) {
    ApplyProxySettings();
    bool failed = false;
    // -1 stands for a failure without a socket error code.
    errorCode_ = -1;
    std::string reply;
    try {
      reply = IdHTTP1.Get(address);
    } catch (const EHttpSocketError& e) {
      errorCode_ = e.Code();
      errorText_ = e.what();
      if (e.Code() == kSocketHostNotFound && !abort_) {
        // Once more through the system's proxy. When it answers, the order goes the same way.
        std::string host, bypass;
        int port = 0;
        GetSystemProxy(host, bypass, port);
        // Without a proxy host the port means nothing, and the second attempt goes out directly.
        if (host.empty()) port = 0;
        IdHTTP1.ProxyServer = host;
        IdHTTP1.ProxyPort = port;
        try {
          reply = IdHTTP1.Get(address);
        } catch (const std::exception&) {
          // The code and text of the first failure are kept, so ShowOutcome still sees
          // kSocketHostNotFound and can offer the proxy settings.
          failed = true;
        }
      } else {
        failed = true;
      }
    } catch (const std::exception& e) {
      failed = true;
      errorText_ = e.what();
    }
    if (!failed && reply != "OK" && !IdHTTP1.ProxyUsername.empty()) {
      // Perhaps a logon page of the proxy: log on afresh.
      IdHTTP1.ClearProxyLogon();
      continue;
    }
    return !failed;
  }
}

std::string TFormTransfer::PostOrder() {
  TMsMultiPartFormDataStream body(clock_.LocalNow());
  // The content type comes from this very body, because a multipart header has to name the
  // boundary that separates its parts.
  IdHTTP1.ContentType = body.ContentType();
  body.WriteField("PersonName", "Mek Brekkel");
  body.WriteField("Description", DescriptionValue);
  body.WriteField("MAX_FILE_SIZE", MaxSizeValue);
  body.WriteField("EMAIL", profiles_ ? profiles_->GetProfileValue("Email") : std::string());
  body.WriteFileFromPath("file1", OrderFilePath, "application/octet-stream");
  body.WriteClosingBoundary();
  const uint64_t size = body.Bytes().size();
  // A progress bar counts in int, so larger sizes are halved until they fit. 3,000,000,000 bytes
  // need a shift of 1 and give a maximum of 1,500,000,000; after half the bytes the position is
  // 750,000,000, which is 50%.
  progressShift_ = 0;
  while ((size >> progressShift_) > static_cast<uint64_t>(INT32_MAX)) ++progressShift_;
  PBar1->setMaximum(static_cast<int>(size >> progressShift_));
  ShowProgress(0);
  return IdHTTP1.Post(platform::Utf8From1252(UploadAddress), body.Bytes());
}

// Makes one complete run, from the button states to the outcome. A call during a run returns at
// once, which can happen because events are pumped meanwhile.
void TFormTransfer::Button1Click() {
  if (running_) return;
  running_ = true;
  abort_ = false;
  ButtonAbbruch->setEnabled(true);
  ButtonWdh->setEnabled(false);
  ButtonSpeichern->setEnabled(false);
  ButtonSchliessen->setEnabled(false);
  SetStatus(Text("StatusConnect"));
  // A new run has sent nothing yet, whatever the last one sent.
  ShowProgress(0);
  // Both waits below count from this one start, so time spent on checking and sending is part of
  // them: a check that took 500 leaves 1500 of the first 2000.
  const uint32_t start = clock_.TickCount();

  bool failed = false;
  std::string reason;
  std::string reply;
  try {
    // Ends with the try block, so the normal cursor is back before ShowOutcome opens its boxes.
    const TCursorOverride hourglass(Qt::WaitCursor);
    if (CheckConnection()) {
      WaitSince(clock_, start, 2000);
      if (abort_) {
        // Cancelled while waiting: the order is not sent.
        failed = true;
      } else {
        SetStatus(Text("StatusTrans"));
        try {
          reply = PostOrder();
        } catch (const EOrderFileRead& e) {
          failed = true;
          // A check that succeeded through the system's proxy leaves kSocketHostNotFound behind;
          // without the reset, an unreadable file would bring up the proxy question.
          errorCode_ = -1;
          reason = Text("OrderFileUnreadable") + e.Path().string();
        } catch (const std::exception& e) {
          failed = true;
          reason = e.what();
        }
      }
    } else {
      failed = true;
      reason = errorText_;
    }
    WaitSince(clock_, start, 3000);
  } catch (...) {
    // Whatever was thrown, the form must become usable again: with running_ left set, it could
    // neither be closed nor start another run.
    running_ = false;
    EndFailedRun();
    throw;
  }
  // Cleared before the outcome is shown, because ShowOutcome may call Button1Click, which would
  // otherwise return without doing anything.
  running_ = false;
  ShowOutcome(failed, std::move(reason), reply);
}

// Leaves the form ready to repeat the upload, save the order to a file or close.
void TFormTransfer::EndFailedRun() {
  result_ = kTransferError;
  ButtonWdh->setEnabled(true);
  ButtonSpeichern->setEnabled(true);
  ButtonSchliessen->setEnabled(true);
  ButtonAbbruch->setEnabled(false);
}

// The cases are tested in a fixed order. A reply that arrived comes first, so a cancel pressed too
// late does not hide an accepted order; a cancel comes before the error texts, so the broken
// connection it caused is not reported as a fault.
void TFormTransfer::ShowOutcome(bool failed, std::string reason, const std::string& reply) {
  if (!failed) {
    if (const std::optional<std::string> reference = ReferenceOfReply(reply)) {
      result_ = *reference;
      // Repeating stays off after success, so the same order is not sent twice from this showing;
      // saving a copy remains possible.
      ButtonWdh->setEnabled(false);
      ButtonSpeichern->setEnabled(true);
      ButtonAbbruch->setEnabled(false);
      ButtonSchliessen->setEnabled(true);
      SetStatus(Text("StatusOK") + *reference);
      prompts_.MessageBox(Text("TransOK1") + *reference + Text("TransOK2"), Text("TransOKTitel"),
                          TMessageIcon::Information, TMessageButtons::Ok);
      ButtonSchliessen->setFocus();
      return;
    }
    // The buttons and result_ are settled before the box opens, as for the other failures that end
    // in a message.
    EndFailedRun();
    SetStatus(Text("StatusError") + Text("StatusErrPage"));
    prompts_.MessageBox(Text("TransErrorPage1") + ErrorPageText(reply) + Text("TransErrorPage2"),
                        Text("TransErrorTitel"), TMessageIcon::Error, TMessageButtons::Ok);
    return;
  }
  if (abort_) {
    EndFailedRun();
    SetStatus(Text("StatusAbort"));
    prompts_.MessageBox(Text("TransAbort"), Text("TransAbortTitel"), TMessageIcon::Error, TMessageButtons::Ok);
    return;
  }
  reason = Trimmed(std::move(reason));
  SetStatus(Text("StatusError") + reason);
  if (errorCode_ == kSocketHostNotFound && !proxyAsked_) {
    if (prompts_.MessageBox(ReasonMessage("TransErrorProxy1", reason, "TransErrorProxy2"),
                            Text("TransErrorProxyTitel"), TMessageIcon::Error,
                            TMessageButtons::YesNo) == mrYes) {
      // Set only on Yes, so after No a repeated run may ask again. After Yes, another unknown host
      // in this showing gets the plain error message, which also limits the nested run below to
      // one level.
      proxyAsked_ = true;
      if (dialogs_.ShowModal(settingsDialog_) == mrOK) {
        Button1Click();  // its outcome is this run's
        return;
      }
    }
    // No further box here: the question has already told the user the reason.
    EndFailedRun();
    return;
  }
  EndFailedRun();
  prompts_.MessageBox(ReasonMessage("TransError1", reason, "TransError2"), Text("TransErrorTitel"),
                      TMessageIcon::Error, TMessageButtons::Ok);
}

std::string TFormTransfer::ErrorPageText(std::string_view reply) const {
  // The leading :: picks the free function; the bare name would find this member.
  return ReplyForDisplay(::ErrorPageText(reply, UploadAddress));
}
