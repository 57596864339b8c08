#include "designer/Settings/FileTypeRegistration.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>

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

// The MIME type whose glob is "*.vzk" in a package file, empty when none or not readable.
QString TypeOfVzk(const std::filesystem::path& package) {
  QFile file(QPath(package));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QXmlStreamReader xml(&file);
  QString currentType;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() && xml.name() == QLatin1String("mime-type"))
      currentType = xml.attributes().value("type").toString();
    else if (xml.isStartElement() && xml.name() == QLatin1String("glob") &&
             xml.attributes().value("pattern").compare(QLatin1String("*.vzk"), Qt::CaseInsensitive) == 0)
      return currentType;
  }
  return {};
}

// The program as the Exec key of a desktop entry wants it: quoted, with ", `, $ and \ escaped
// inside the quotes, then every \ doubled for the entry's own string escapes, % doubled.
QString ExecArgument(const std::filesystem::path& program) {
  QString quoted;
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
  if (ec) {
    error = [folder = file.parent_path().string(), code = ec.value()] {
      return QString::fromStdString(Text("NoFolder"))
          .arg(QString::fromStdString(folder), QString::fromStdString(SystemErrorText(code)))
          .toStdString();
    };
    return false;
  }
  platform::ReplaceFailure failure;
  if (platform::ReplaceFile(file, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())),
                            failure) != platform::ReplaceResult::Written) {
    error = [file, failure] { return WriteFailureText(file, failure); };
    return false;
  }
  return true;
}

void RunIfPresent(const QString& program, const std::filesystem::path& folder) {
  const QString exe = QStandardPaths::findExecutable(program);
  if (!exe.isEmpty()) QProcess::startDetached(exe, {QPath(folder)});
}

}  // namespace

std::filesystem::path UserDataHome() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return xdg;
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share";
  return {};
}

bool DocumentFileTypeRegistered(const std::filesystem::path& dataHome) {
  std::error_code ec;
  return std::filesystem::exists(DesktopFile(dataHome), ec) &&
         TypeOfVzk(PackageFile(dataHome)) == QLatin1String(kDocumentMimeType);
}

bool RegisterDocumentFileType(const std::filesystem::path& programFile,
                              const std::filesystem::path& dataHome, bool updateDatabases,
                              TDeferredText& error) {
  error = nullptr;
  if (dataHome.empty()) {
    error = [] { return Text("NoDataHome"); };
    return false;
  }
  if (DocumentFileTypeRegistered(dataHome)) return false;

  const QByteArray package =
      QStringLiteral(
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
          "  <mime-type type=\"%1\">\n"
          "    <comment>%2</comment>\n"
          "    <glob pattern=\"*.vzk\"/>\n"
          "  </mime-type>\n"
          "</mime-info>\n")
          .arg(QLatin1String(kDocumentMimeType), QLatin1String(kDocumentTypeComment))
          .toUtf8();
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
  if (!WriteAtomically(PackageFile(dataHome), package, error)) return false;
  if (!WriteAtomically(DesktopFile(dataHome), entry, error)) return false;
  if (updateDatabases) {
    RunIfPresent(QStringLiteral("update-mime-database"), dataHome / "mime");
    RunIfPresent(QStringLiteral("update-desktop-database"), dataHome / "applications");
  }
  return true;
}
