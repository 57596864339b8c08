#include "platform/qt/MessageBoxes.h"

#include <QtCore/QEvent>
#include <QtCore/QIdentityProxyModel>
#include <QtCore/QLocale>
#include <QtCore/QTimer>
#include <QtGui/QFileSystemModel>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtGui/QTextLayout>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTreeView>

#include <algorithm>

#include "platform/core/numformat.h"
#include "platform/qt/Translation.h"

namespace platform {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The buttons and the note of a shortened text speak the language of the program's texts.
const TTranslation& BoxTexts() {
  static const TTranslation texts("MessageBoxes", {
      {"Ok", "OK", "OK"},
      {"Cancel", "Abbrechen", "&Cancel"},
      {"Yes", "&Ja", "&Yes"},
      {"No", "&Nein", "&No"},
      // %1 characters of %2 shown.
      {"Shortened", "\n\n[Gekürzt: gezeigt sind die ersten %1 von %2 Zeichen.]",
       "\n\n[Shortened: the first %1 of %2 characters are shown.]"},
  });
  return texts;
}

// The lines `text` takes in `font` at `width` pixels, broken at its line ends, between words,
// and inside a word longer than a line.
qsizetype WrappedLines(QString text, const QFont& font, int width) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QChar::LineSeparator);
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  qsizetype lines = 0;
  layout.beginLayout();
  for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
    l.setLineWidth(width);
    ++lines;
  }
  layout.endLayout();
  return lines;
}

// `text` with a break opportunity (a zero-width space) inside every run without a blank that
// is wider than `width` pixels in `metrics`: the box wraps such a run instead of growing past
// its screen (a long path keeps its line where it fits).
QString BreakLongRuns(const QString& text, const QFontMetrics& metrics, int width) {
  QString out;
  out.reserve(text.size());
  int run = 0;
  for (const QChar c : text) {
    if (c.isSpace()) {
      run = 0;
    } else {
      const int advance = metrics.horizontalAdvance(c);
      if (run > 0 && run + advance > width) {
        out += QChar(0x200B);
        run = 0;
      }
      run += advance;
    }
    out += c;
  }
  return out;
}

QString Count(qsizetype n) {
  const platform::Separators separators =
      ActiveTranslationLanguage() == kLanguageEnglish ? platform::kEnglishSeparators : platform::kGermanSeparators;
  return QString::fromStdString(platform::FormatFloat("#,##0", static_cast<double>(n), separators));
}

// The text a message box can show whole on its screen: `text` itself, or where its lines would
// make the box taller than the screen, its start (ended at a line or word where one is near)
// with a note of how much of how much is shown. The box wraps its text at no less than the
// narrower of half the screen and 500 pixels (beside its icon); measured at that width, in the
// box's font, the text may take the screen's height less room for the title bar, the margins,
// the buttons and the note.
QString FittedText(const QMessageBox& box, const QString& text) {
  const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
  if (!screen) return text;
  const QRect available = screen->availableGeometry();
  const QFontMetrics metrics(box.font());
  const int line = std::max(1, metrics.lineSpacing());
  const int icon = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
  const int width = std::max(8 * line, std::min(available.width() / 2, 500) - icon - 4 * line);
  const int height = std::max(3 * line, available.height() - 12 * line);
  const auto fits = [&](const QString& candidate) { return WrappedLines(candidate, box.font(), width) * line <= height; };
  // No character is narrower than a pixel: a longer text cannot fit, and is not measured.
  const qsizetype most = static_cast<qsizetype>(width) * (height / line);
  // For a run it cannot break the box grows to its widest (Qt's message box: the screen less
  // 480 pixels, at most 1000; the whole screen up to 1024 pixels), beyond which the run would
  // be cut: a run is kept narrower than that less the icon and the margins.
  const int widest = available.width() > 1024 ? std::min(available.width() - 480, 1000) : available.width();
  const int longestRun = std::max(width, widest - icon - 6 * line);
  if (text.size() <= most && fits(text)) return BreakLongRuns(text, metrics, longestRun);
  const QString note = BoxTexts().GetQText("Shortened");
  const auto shortened = [&](qsizetype n) {
    return text.left(n) + QStringLiteral(" \u2026") + note.arg(Count(n), Count(text.size()));
  };
  qsizetype low = 0;
  qsizetype high = std::min(text.size(), most);
  while (low < high) {
    const qsizetype mid = low + (high - low + 1) / 2;
    if (fits(shortened(mid)))
      low = mid;
    else
      high = mid - 1;
  }
  // End at the last line break or blank of the last few lines' worth of characters.
  qsizetype end = low;
  const qsizetype near = std::max<qsizetype>(low - 200, low / 2);
  while (end > near && !text[end - 1].isSpace()) --end;
  if (end <= near) end = low;
  while (end > 0 && text[end - 1].isSpace()) --end;
  return BreakLongRuns(shortened(end), metrics, longestRun);
}

// The files of Qt's own file dialog with their sizes and dates in the program's language (the
// default locale, which follows the language). Qt's file system model writes both in the
// system's locale, whatever the program speaks.
class TShownFiles : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  // The file system model's columns.
  static constexpr int kSize = 1;
  static constexpr int kDate = 3;

  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || (index.column() != kSize && index.column() != kDate))
      return QIdentityProxyModel::data(index, role);
    const QModelIndex file = mapToSource(index);
    if (index.column() == kSize)
      return files->isDir(file) ? QIdentityProxyModel::data(index, role) : QLocale().formattedDataSize(files->size(file));
    return QLocale().toString(files->lastModified(file), QLocale::ShortFormat);
  }
};

// Qt's own dialog sizes its columns for sample texts ("128.88 GB", "mp3Folder"), which cuts
// longer sizes and type names and the dates of other languages. The columns after the name
// take the width of their captions and entries, and the dialog grows (up to the screen) so
// that the list shows every column without scrolling sideways: when it shows (a folder read
// before has its columns at once) and whenever a column changes as the folder is read.
class TFileColumnFitter : public QObject {
 public:
  TFileColumnFitter(QFileDialog& dialog, QTreeView& list) : QObject(&dialog), dialog_(dialog), list_(list) {
    QHeaderView* header = list.header();
    header->setStretchLastSection(false);
    for (int column = 1; column < header->count(); ++column)
      header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    // Deferred: after the layout has given the list its width.
    connect(header, &QHeaderView::sectionResized, this, [this] { GrowLater(); });
    dialog.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &dialog_ && event->type() == QEvent::Show) GrowLater();
    return false;
  }

 private:
  void GrowLater() { QTimer::singleShot(0, this, [this] { Grow(); }); }
  void Grow() {
    if (!dialog_.isVisible()) return;
    const int missing = list_.header()->length() - list_.viewport()->width();
    if (missing <= 0) return;
    const QScreen* screen = dialog_.screen();
    const int widest = screen ? screen->availableGeometry().width() * 9 / 10 : dialog_.width() + missing;
    if (dialog_.width() < widest) dialog_.resize(std::min(widest, dialog_.width() + missing), dialog_.height());
  }

  QFileDialog& dialog_;
  QTreeView& list_;
};

void FitFileColumns(QFileDialog& dialog) {
  if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) new TFileColumnFitter(dialog, *list);
}

// The file dialog of a request, ready to run.
void PrepareFileDialog(QFileDialog& dialog, const TFileDialogRequest& fileDialog, bool save) {
  // Qt's own dialog, the same on every desktop, in the program's language.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setProxyModel(new TShownFiles(&dialog));
  FitFileColumns(dialog);
  dialog.setWindowTitle(Q(fileDialog.Title));
  if (!fileDialog.InitialFolder.empty()) dialog.setDirectory(QString::fromStdString(fileDialog.InitialFolder.string()));
  if (!fileDialog.Filter.empty()) dialog.setNameFilter(Q(QtFileFilter(fileDialog.Filter)));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (save)
    dialog.setFileMode(QFileDialog::AnyFile);
  else
    dialog.setFileMode(fileDialog.MultiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  if (!fileDialog.DefaultExtension.empty()) dialog.setDefaultSuffix(Q(fileDialog.DefaultExtension));
  if (save && !fileDialog.AskBeforeOverwriting) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (!fileDialog.FileName.empty()) dialog.selectFile(Q(fileDialog.FileName));
}

// Runs the file dialog of a request; selectedFiles() holds the choice once it was accepted.
bool RunFileDialog(QWidget* parent, const TFileDialogRequest& fileDialog, bool save, QStringList& chosen) {
  QFileDialog dialog(parent);
  PrepareFileDialog(dialog, fileDialog, save);
  if (dialog.exec() != QDialog::Accepted) return false;
  chosen = dialog.selectedFiles();
  return !chosen.isEmpty();
}

}  // namespace

std::string QtFileFilter(const std::string& filter) {
  const QStringList fields = Q(filter).split(QLatin1Char('|'));
  QStringList entries;
  for (qsizetype i = 0; i < fields.size(); i += 2) {
    const QString& description = fields[i];
    const QString pattern = i + 1 < fields.size() ? fields[i + 1] : QString();
    if (description.isEmpty() && pattern.isEmpty()) break;
    // Qt takes the patterns from the last parentheses of an entry; most descriptions end in
    // them already.
    const QString shown = QLatin1Char('(') + QString(pattern).replace(QLatin1Char(';'), QLatin1Char(' ')) +
                          QLatin1Char(')');
    entries << (description.endsWith(shown) ? description : description + QLatin1Char(' ') + shown);
    if (pattern.isEmpty()) break;
  }
  return entries.join(QStringLiteral(";;")).toStdString();
}

void PrepareMessageBox(QMessageBox& box, const std::string& text, const std::string& title, TMessageIcon icon,
                       TMessageButtons buttons) {
  // The texts are the programs' own and outside answers (a service's error page): never markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(FittedText(box, Q(text)));
  box.setWindowTitle(Q(title));
  switch (icon) {
    case TMessageIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case TMessageIcon::Information: box.setIcon(QMessageBox::Information); break;
    case TMessageIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case TMessageIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case TMessageIcon::Question: box.setIcon(QMessageBox::Question); break;
  }
  switch (buttons) {
    case TMessageButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case TMessageButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case TMessageButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case TMessageButtons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
    case TMessageButtons::YesNoDefaultNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setDefaultButton(QMessageBox::No);
      box.setEscapeButton(QMessageBox::No);
      break;
  }
  for (const auto& [button, key] : {std::pair{QMessageBox::Ok, "Ok"}, std::pair{QMessageBox::Cancel, "Cancel"},
                                    std::pair{QMessageBox::Yes, "Yes"}, std::pair{QMessageBox::No, "No"}})
    if (QAbstractButton* b = box.button(button)) b->setText(BoxTexts().GetQText(key));
}

TModalResult ShowMessageBox(QWidget* parent, const std::string& text, const std::string& title,
                            TMessageIcon icon, TMessageButtons buttons) {
  QMessageBox box(parent);
  PrepareMessageBox(box, text, title, icon, buttons);
  switch (box.exec()) {
    case QMessageBox::Ok: return mrOK;
    case QMessageBox::Yes: return mrYes;
    case QMessageBox::No: return mrNo;
    default: return mrCancel;
  }
}

std::vector<std::filesystem::path> AskOpenFileNames(QWidget* parent, const TFileDialogRequest& fileDialog) {
  QStringList chosen;
  std::vector<std::filesystem::path> files;
  if (RunFileDialog(parent, fileDialog, false, chosen))
    for (const QString& file : chosen) files.emplace_back(file.toStdString());
  return files;
}

std::optional<std::filesystem::path> AskSaveFileName(QWidget* parent, const TFileDialogRequest& fileDialog) {
  QStringList chosen;
  if (!RunFileDialog(parent, fileDialog, true, chosen)) return std::nullopt;
  return std::filesystem::path(chosen.front().toStdString());
}

std::optional<TSaveWithCheckBox> AskSaveFileNameWithCheckBox(QWidget* parent, const TFileDialogRequest& fileDialog,
                                                             const TSaveWithCheckBox& check) {
  QFileDialog dialog(parent);
  PrepareFileDialog(dialog, fileDialog, true);
  const QStringList filters = dialog.nameFilters();
  if (check.FilterIndex >= 1 && check.FilterIndex <= filters.size())
    dialog.selectNameFilter(filters[check.FilterIndex - 1]);
  auto* box = new QCheckBox(Q(check.CheckBoxCaption), &dialog);
  box->setObjectName(QStringLiteral("CheckBox"));
  box->setChecked(check.Checked);
  // Qt's own dialog lays its controls out in a grid: the box goes below them.
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
    grid->addWidget(box, grid->rowCount(), 0, 1, grid->columnCount());
  else if (dialog.layout())
    dialog.layout()->addWidget(box);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  TSaveWithCheckBox chosen = check;
  chosen.File = dialog.selectedFiles().front().toStdString();
  chosen.FilterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
  if (chosen.FilterIndex < 1) chosen.FilterIndex = 1;
  chosen.Checked = box->isChecked();
  return chosen;
}

std::optional<std::filesystem::path> AskFolder(QWidget* parent, const std::string& title,
                                               const std::filesystem::path& start) {
  QFileDialog dialog(parent);
  TFileDialogRequest request;
  request.Title = title;
  request.InitialFolder = start;
  PrepareFileDialog(dialog, request, false);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

}  // namespace platform
