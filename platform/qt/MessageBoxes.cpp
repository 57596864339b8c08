#include "platform/qt/MessageBoxes.h"

#include <QtCore/QDir>
#include <QtCore/QEvent>
#include <QtCore/QFileInfo>
#include <QtCore/QItemSelectionModel>
#include <QtCore/QIdentityProxyModel>
#include <QtCore/QLocale>
#include <QtCore/QTimer>
#include <QtGui/QFileSystemModel>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtGui/QTextLayout>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTreeView>

#include <algorithm>
#include <optional>

#include "platform/core/numformat.h"
#include "platform/core/safefile.h"
#include "platform/core/text.h"
#include "platform/qt/DialogPlacement.h"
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
      // The open dialog: typed names that name no existing file, one a line after this; the
      // first for a single name, the second for several.
      {"NoSuchFile", "Dieser Name bezeichnet keine vorhandene Datei:", "This name does not name an existing file:"},
      {"NoSuchFiles", "Diese Namen bezeichnen keine vorhandene Datei:",
       "These names do not name an existing file:"},
      // A save dialog's file exists: %1 is its path.
      {"Replace", "Die Datei \"%1\" existiert bereits.\nSoll sie ersetzt werden?",
       "The file \"%1\" already exists.\nDo you want to replace it?"},
      {"SaveAs", "Speichern unter", "Save As"},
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
// The dialog opens centred over the window it belongs to and stays centred when it grows, so
// that every showing (the save dialog shown again after "No" to the replace question among
// them) opens at the same place; once the user has moved it, it grows where it is.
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
    if (watched == &dialog_ && event->type() == QEvent::Show && !event->spontaneous()) {
      placed_.reset();
      Centre();
      GrowLater();
    }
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
    if (dialog_.width() >= widest) return;
    const bool moved = placed_ && dialog_.pos() != *placed_;
    dialog_.resize(std::min(widest, dialog_.width() + missing), dialog_.height());
    if (!moved) Centre();
  }
  // Over the window the dialog belongs to, where there is one shown.
  void Centre() {
    if (const QWidget* owner = ShownOwnerWindow(dialog_)) {
      CentreOver(dialog_, *owner);
      placed_ = dialog_.pos();
    }
  }

  QFileDialog& dialog_;
  QTreeView& list_;
  std::optional<QPoint> placed_;  // where the dialog was put, until the user moves it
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
  // A save dialog gives the name as typed: SavedFileName adds the extension of the filter
  // entry chosen.
  if (!save && !fileDialog.DefaultExtension.empty()) dialog.setDefaultSuffix(Q(fileDialog.DefaultExtension));
  if (save && !fileDialog.AskBeforeOverwriting) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  const QStringList filters = dialog.nameFilters();
  if (fileDialog.FilterIndex >= 1 && fileDialog.FilterIndex <= filters.size())
    dialog.selectNameFilter(filters[fileDialog.FilterIndex - 1]);
  if (!fileDialog.FileName.empty()) dialog.selectFile(Q(fileDialog.FileName));
}

// The filter entry chosen in `dialog`, from 1.
int ChosenFilterIndex(const QFileDialog& dialog) {
  return std::max(1, static_cast<int>(dialog.nameFilters().indexOf(dialog.selectedNameFilter())) + 1);
}

// The patterns of entry `index` (from 1) of a "description|pattern|..." filter, blanks
// removed; none when there is no such entry.
std::vector<std::string> FilterPatterns(const std::string& filter, int index) {
  std::vector<std::string> patterns;
  const QStringList fields = Q(filter).split(QLatin1Char('|'));
  const qsizetype at = 2 * static_cast<qsizetype>(index) - 1;
  if (index < 1 || at >= fields.size()) return patterns;
  for (const QString& pattern : fields[at].split(QLatin1Char(';'), Qt::SkipEmptyParts))
    if (const QString p = pattern.trimmed(); !p.isEmpty()) patterns.push_back(p.toStdString());
  return patterns;
}

// The extension ("vzk") that names of a pattern ("*.vzk") end in; empty for a pattern that
// takes every name ("*.*", "*", "*.v?k").
std::string PatternExtension(const std::string& pattern) {
  if (pattern.size() < 3 || pattern.compare(0, 2, "*.") != 0) return {};
  const std::string extension = pattern.substr(2);
  if (extension.find_first_of("*?[") != std::string::npos) return {};
  return extension;
}

bool EndsInExtension(const std::string& name, const std::string& extension) {
  return name.size() > extension.size() && name[name.size() - extension.size() - 1] == '.' &&
         EqualsNoCaseUtf8(std::string_view(name).substr(name.size() - extension.size()), extension);
}

// The names of an open dialog's name field: the quoted names of `"a" "b" "c"` in their order,
// else the whole text as one name.
QStringList TypedNames(const QString& text) {
  if (!text.contains(QLatin1Char('"'))) {
    const QString name = text.trimmed();
    return name.isEmpty() ? QStringList() : QStringList{name};
  }
  QStringList names;
  const QStringList tokens = text.split(QLatin1Char('"'));
  for (qsizetype i = 1; i < tokens.size(); i += 2)  // the even tokens stand between the names
    if (!tokens[i].isEmpty()) names << tokens[i];
  return names;
}

// Qt's open dialog keeps the list's selection in step with the typed names: every typed name
// that exists is selected, each folder on the way of a full path included, and while the
// name field has not the focus (the completer's popup took it as the user typed, as it does
// under a window manager) the stale folders stay selected and the selection is written back
// into the field, over the names being typed. At OK the selection wins over the text, so
// names typed together came back partly or not at all. Here the field is written from the
// list only when the user chooses in the list (a click, Ctrl+click, Shift+click), and OK
// takes the names the field shows, in their order.
class TOpenFileDialog : public QFileDialog {
 public:
  explicit TOpenFileDialog(QWidget* parent) : QFileDialog(parent) {}

  // After PrepareFileDialog: the dialog's own widgets exist from then on.
  void FollowTyping() {
    name_ = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* list = findChild<QAbstractItemView*>(QStringLiteral("listView"));
    auto* details = findChild<QAbstractItemView*>(QStringLiteral("treeView"));
    if (!name_ || !list || !list->selectionModel()) return;
    QItemSelectionModel* selection = list->selectionModel();
    disconnect(selection, &QItemSelectionModel::selectionChanged, this, nullptr);
    connect(selection, &QItemSelectionModel::selectionChanged, this, [this, list, details, selection] {
      if (list->hasFocus() || (details && details->hasFocus())) ShowChosenInField(*selection);
    });
  }
  const QStringList& Chosen() const { return chosen_; }

  void accept() override {
    chosen_.clear();
    const bool files = fileMode() == ExistingFiles || fileMode() == ExistingFile;
    QStringList names = files && name_ ? TypedNames(name_->text()) : QStringList();
    if (fileMode() == ExistingFile) names = names.mid(0, 1);  // one file is asked for
    if (names.isEmpty()) {
      QFileDialog::accept();
      if (result() == Accepted) chosen_ = selectedFiles();
      return;
    }
    QStringList paths, missing;
    for (const QString& name : names) {
      QString path = name.startsWith(QStringLiteral("~/")) ? QDir::homePath() + name.mid(1) : name;
      if (QFileInfo(path).isRelative()) path = directory().absoluteFilePath(path);
      // One name that is a folder opens it, as in Qt's own dialog.
      if (names.size() == 1 && QFileInfo(path).isDir()) {
        setDirectory(path);
        if (name_) name_->clear();
        return;
      }
      const QString suffixed = path + QLatin1Char('.') + defaultSuffix();
      if (!QFileInfo(path).isFile() && !defaultSuffix().isEmpty() &&
          !QFileInfo(path).fileName().contains(QLatin1Char('.')) && QFileInfo(suffixed).isFile())
        path = suffixed;
      if (QFileInfo(path).isFile())
        paths << QDir::cleanPath(path);
      else
        missing << name;
    }
    if (!missing.isEmpty()) {
      // Nothing is taken: the dialog stays open with the names as typed.
      const QString intro = BoxTexts().GetQText(missing.size() == 1 ? "NoSuchFile" : "NoSuchFiles");
      ShowMessageBox(this, (intro + QLatin1Char('\n') + missing.join(QLatin1Char('\n'))).toStdString(),
                     windowTitle().toStdString(), TMessageIcon::Warning, TMessageButtons::Ok);
      return;
    }
    chosen_ = paths;
    QDialog::accept();
  }

 private:
  // The chosen files' names in the field, quoted when there are several (folders are opened,
  // not chosen), as Qt writes them.
  void ShowChosenInField(const QItemSelectionModel& selection) {
    QStringList names;
    for (const QModelIndex& row : selection.selectedRows())
      if (!QFileInfo(row.data(QFileSystemModel::FilePathRole).toString()).isDir()) names << row.data().toString();
    if (names.size() > 1)
      for (QString& name : names) name = QLatin1Char('"') + name + QLatin1Char('"');
    if (!names.isEmpty()) name_->setText(names.join(QLatin1Char(' ')));
  }

  QLineEdit* name_ = nullptr;
  QStringList chosen_;
};

// Runs the file dialog of a request; `chosen` holds the choice once it was accepted.
bool RunFileDialog(QWidget* parent, const TFileDialogRequest& fileDialog, bool save, QStringList& chosen) {
  if (!save) {
    TOpenFileDialog dialog(parent);
    PrepareFileDialog(dialog, fileDialog, false);
    dialog.FollowTyping();
    if (dialog.exec() != QDialog::Accepted) return false;
    chosen = dialog.Chosen();
    return !chosen.isEmpty();
  }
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
    case TMessageButtons::YesNoCancelDefaultNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      box.setDefaultButton(QMessageBox::No);
      box.setEscapeButton(QMessageBox::Cancel);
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

std::optional<TSaveFileAnswer> AskSaveFileName(QWidget* parent, const TFileDialogRequest& fileDialog) {
  QFileDialog dialog(parent);
  PrepareFileDialog(dialog, fileDialog, true);
  // The question is asked about the file the answer names (ChooseSaveFile), which may not be
  // the one typed.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return TSaveFileAnswer(dialog.selectedFiles().front().toStdString(), ChosenFilterIndex(dialog));
}

std::filesystem::path SavedFileName(const TFileDialogRequest& fileDialog, const TSaveFileAnswer& answer) {
  const std::string name = answer.File.filename().string();
  if (fileDialog.DefaultExtension.empty() || name.empty()) return answer.File;
  std::vector<std::string> extensions;
  if (fileDialog.Filter.empty()) {
    extensions.push_back(fileDialog.DefaultExtension);
  } else {
    for (const std::string& pattern : FilterPatterns(fileDialog.Filter, answer.FilterIndex)) {
      const std::string extension = PatternExtension(pattern);
      if (extension.empty()) return answer.File;  // the entry takes every name
      extensions.push_back(extension);
    }
  }
  if (extensions.empty()) return answer.File;
  for (const std::string& extension : extensions)
    if (EndsInExtension(name, extension)) return answer.File;
  std::filesystem::path file = answer.File;
  file += "." + extensions.front();
  return file;
}

std::string ReplaceFileQuestion(const std::filesystem::path& file) {
  return BoxTexts().GetQText("Replace").arg(QString::fromStdString(file.string())).toStdString();
}

std::optional<std::filesystem::path> ChooseSaveFile(
    TFileDialogRequest fileDialog, const std::function<std::optional<TSaveFileAnswer>(const TFileDialogRequest&)>& ask,
    const std::function<bool(const std::string& text, const std::string& title)>& replace) {
  for (;;) {
    const std::optional<TSaveFileAnswer> answer = ask(fileDialog);
    if (!answer) return std::nullopt;
    const std::filesystem::path file = SavedFileName(fileDialog, *answer);
    // A folder of that name is no file to replace, and a file whose rights forbid writing is
    // never replaced: the writer reports either, so a Yes here could not be kept.
    struct stat st {};
    if (!fileDialog.AskBeforeOverwriting || ::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        !ModeAllowsWriting(st))
      return file;
    const std::string title = fileDialog.Title.empty() ? BoxTexts().GetText("SaveAs") : fileDialog.Title;
    if (replace(ReplaceFileQuestion(file), title)) return file;
    // No: the dialog again, where the user left it.
    fileDialog.InitialFolder = file.parent_path();
    fileDialog.FileName = file.filename().string();
    fileDialog.FilterIndex = answer->FilterIndex;
  }
}

std::optional<TSaveWithCheckBox> AskSaveFileNameWithCheckBox(QWidget* parent, const TFileDialogRequest& fileDialog,
                                                             const TSaveWithCheckBox& check) {
  QFileDialog dialog(parent);
  TFileDialogRequest request = fileDialog;
  request.FilterIndex = check.FilterIndex;
  PrepareFileDialog(dialog, request, true);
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
  chosen.FilterIndex = ChosenFilterIndex(dialog);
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
