/*
 * Finds an executable next to the running one, starts it detached and hands it the show mode
 * through an environment variable. StartProgram sets or removes the variable in the child's copy
 * of the environment alone. TakeStartMinimizedHint belongs to the receiving side and reads the
 * variable once.
 */
#include "platform/qt/ProgramStart.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <stdlib.h>

#include <cstdlib>
#include <string_view>
#include <system_error>

namespace platform {

std::filesystem::path ProgramBeside(std::string_view name) {
  std::filesystem::path folder;
  if (QCoreApplication::instance()) {
    folder = std::filesystem::path(QCoreApplication::applicationDirPath().toStdString());
  } else {
    // If the link cannot be read, the path stays empty and the result is the bare name.
    std::error_code ec;
    folder = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
  }
  return folder / std::string(name);
}

bool StartProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                  ShowMode mode) {
  QProcess process;
  process.setProgram(QString::fromLocal8Bit(program.c_str()));
  QStringList list;
  for (const std::string& a : arguments)
    list << QString::fromLocal8Bit(a.data(), static_cast<qsizetype>(a.size()));
  process.setArguments(list);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Removal matters too: this process may have inherited the variable itself and would pass it on.
  if (mode == ShowMode::Minimized)
    environment.insert(QString::fromLatin1(kStartMinimizedVariable), QStringLiteral("1"));
  else
    environment.remove(QString::fromLatin1(kStartMinimizedVariable));
  process.setProcessEnvironment(environment);
  qint64 pid = 0;
  if (!process.startDetached(&pid)) {
    qWarning().noquote() << "cannot start" << QString::fromLocal8Bit(program.c_str()) << ":"
                         << process.errorString();
    return false;
  }
  return true;
}

bool TakeStartMinimizedHint() {
  const char* value = std::getenv(kStartMinimizedVariable);
  // Compared before unsetenv, because value points into the environment.
  bool minimized = value && std::string_view(value) == "1";
  ::unsetenv(kStartMinimizedVariable);
  return minimized;
}

}  // namespace platform
