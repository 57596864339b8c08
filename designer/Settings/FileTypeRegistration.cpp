/*
 * Makes the desktop know the document type by writing two files below the user's data folder, a
 * MIME package and a desktop entry. RegisterDocumentFileType first asks DocumentFileTypeRegistered
 * whether there is anything to do, then writes both files through WriteAtomically and may start
 * the desktop's database tools. The package text from MimePackage serves both as what is written
 * and as what an existing file is compared with. Errors travel as callables that word themselves
 * later, so they carry copies of their facts.
 */
#include "designer/Settings/FileTypeRegistration.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <cstdlib>
#include <string_view>

#include "platform/core/safefile.h"
#include "platform/qt/WriteFailures.h"

namespace {

QString QPath(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

std::filesystem::path PackageFile(const std::filesystem::path& dataHome) {
  return dataHome / "mime" / "packages" / kMimePackageName;
}

std::filesystem::path DesktopFile(const std::filesystem::path& dataHome) {
  return dataHome / "applications" / kDesktopEntryName;
}

// The MIME package of the document type. The file list of a file dialog shows the type's
// comment in the program's language: German where German is asked for, English otherwise.
QByteArray MimePackage() {
  // Any change to this text makes existing registrations count as outdated, so they are written
  // again at the next call. The constants go in unescaped and are read as Latin-1: keep them plain
  // ASCII without XML's special characters.
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
             "  <mime-type type=\"%1\">\n"
             "    <comment>%2</comment>\n"
             "    <comment xml:lang=\"de\">%3</comment>\n"
             "    <glob pattern=\"*.vzk\"/>\n"
             "  </mime-type>\n"
             "</mime-info>\n")
      .arg(QLatin1String(kDocumentMimeType), QLatin1String(kDocumentTypeCommentEnglish),
           QLatin1String(kDocumentTypeComment))
      .toUtf8();
}

// The whole file, empty when it cannot be read (a package larger than ours is not ours).
QByteArray Contents(const std::filesystem::path& path, qint64 most) {
  QFile file(QPath(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.read(most);
}

// The program as the Exec key of a desktop entry wants it: quoted, with ", `, $ and \ escaped
// inside the quotes, then every \ doubled for the entry's own string escapes, % doubled.
QString ExecArgument(const std::filesystem::path& program) {
  QString quoted;
  // For example /opt/a$b becomes /opt/a\$b in this loop and /opt/a\\$b after the doubling below;
  // the surrounding quotes come last so that they are not escaped themselves.
  for (QChar c : QPath(program)) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted.replace('\\', QStringLiteral("\\\\"));
  quoted.replace('%', QStringLiteral("%%"));
  return '"' + quoted + '"';
}

const TTranslation& Texts() {
  static const TTranslation texts("FileTypeRegistration", {
      {"NoFolder", "Der Ordner \"%1\" kann nicht angelegt werden: %2", "Cannot create the folder \"%1\": %2"},
      {"NoDataHome", "Es ist kein Ordner für Benutzerdaten bekannt (weder XDG_DATA_HOME noch HOME ist gesetzt).",
       "No user data folder is known (neither XDG_DATA_HOME nor HOME is set)."},
  });
  return texts;
}

std::string Text(const char* key) { return Texts().GetTextOrEnglish(key); }

bool WriteAtomically(const std::filesystem::path& file, const QByteArray& bytes, TDeferredText& error) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  // An existing folder is no error for create_directories, which then returns false, so the error
  // code is tested and not the result.
  if (ec) {
    // Runs after this function has returned, in the language active then, so the folder and code
    // are captured by value.
    error = [folder = file.parent_path().string(), code = ec.value()] {
      return QString::fromStdString(Text("NoFolder"))
          .arg(QString::fromStdString(folder), QString::fromStdString(SystemErrorText(code)))
          .toStdString();
    };
    return false;
  }
  platform::ReplaceFailure failure;
  if (platform::ReplaceProgramFile(file, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())),
                                   failure) != platform::ReplaceResult::Written) {
    error = [file, failure] { return WriteFailureText(file, failure); };
    return false;
  }
  return true;
}

void RunIfPresent(const QString& program, const std::filesystem::path& folder) {
  const QString exe = QStandardPaths::findExecutable(program);
  // Detached, so nobody waits for the tool or learns how it ended; a tool that is not installed is
  // passed over.
  if (!exe.isEmpty()) QProcess::startDetached(exe, {QPath(folder)});
}

}  // namespace

std::filesystem::path UserDataHome() {
  // A variable that is set but empty counts as not set. The empty path at the end tells
  // RegisterDocumentFileType that there is no place to write.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return xdg;
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share";
  return {};
}

bool DocumentFileTypeRegistered(const std::filesystem::path& dataHome) {
  std::error_code ec;
  // Of the desktop entry only the existence counts, so a changed entry text alone does not cause a
  // new registration.
  if (!std::filesystem::exists(DesktopFile(dataHome), ec)) return false;
  const QByteArray ours = MimePackage();
  // One byte more than our size is enough to tell a longer file that merely begins with our text
  // from an equal one.
  return Contents(PackageFile(dataHome), ours.size() + 1) == ours;
}

bool RegisterDocumentFileType(const std::filesystem::path& programFile,
                              const std::filesystem::path& dataHome, bool updateDatabases,
                              TDeferredText& error) {
  // False also means that nothing needed writing, so callers tell a failure by `error`, which
  // stays empty in that case.
  error = nullptr;
  if (dataHome.empty()) {
    error = [] { return Text("NoDataHome"); };
    return false;
  }
  if (DocumentFileTypeRegistered(dataHome)) return false;

  const QByteArray package = MimePackage();
  // The three texts are filled in by one arg call, so a "%1" inside the program's path is not
  // taken for a placeholder; %f has no digit and stays for the desktop.
  const QByteArray entry = QStringLiteral(
                               "[Desktop Entry]\n"
                               "Type=Application\n"
                               "Name=Quellix\n"
                               "Comment=%1\n"
                               "Exec=%2 %f\n"
                               "MimeType=%3;\n"
                               "Terminal=false\n"
                               "NoDisplay=true\n")
                               .arg(QLatin1String(kDocumentTypeComment), ExecArgument(programFile),
                                    QLatin1String(kDocumentMimeType))
                               .toUtf8();
  // If the second write fails, the missing desktop entry makes the next call try again. A file
  // that was already there but outdated is replaced as well.
  if (!WriteAtomically(PackageFile(dataHome), package, error)) return false;
  if (!WriteAtomically(DesktopFile(dataHome), entry, error)) return false;
  if (updateDatabases) {
    RunIfPresent(QStringLiteral("update-mime-database"), dataHome / "mime");
    RunIfPresent(QStringLiteral("update-desktop-database"), dataHome / "applications");
  }
  return true;
}
