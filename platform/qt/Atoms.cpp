#include "platform/qt/Atoms.h"

#include <fcntl.h>
#include <unistd.h>

#include <QtCore/QDebug>
#include <QtCore/QString>
#include <cerrno>
#include <charconv>
#include <functional>
#include <map>
#include <stdexcept>
#include <unordered_set>
#include <vector>

#include "platform/core/safefile.h"
#include "platform/core/text.h"
#include "platform/qt/FileLock.h"
#include "platform/qt/IpcFiles.h"
#include "platform/qt/RuntimeDir.h"

namespace platform {
namespace {

constexpr GlobalAtom kFirstAtom = 0xC000;
constexpr size_t kMaxNameLength = 255;

struct Entry {
  GlobalAtom atom = 0;
  uint32_t count = 0;
  std::string name;
};

bool UsableName(std::string_view name) {
  return !name.empty() && name.size() <= kMaxNameLength &&
         name.find_first_of(std::string_view("\0\n\r", 3)) == std::string_view::npos;
}

// One line per atom: number (hexadecimal), count, name. Lines that do not read back as
// exactly that (a damaged file) are dropped, as are duplicates of a number or name. The
// numbers and folded names seen are kept aside, so a damaged file of many lines is read in
// one pass rather than comparing each line with every atom.
std::vector<Entry> Parse(const std::string& text) {
  std::vector<Entry> entries;
  std::vector<bool> numberSeen(0x10000 - kFirstAtom, false);
  std::unordered_set<std::string> namesSeen;  // Lower1252, as names compare without case
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + pos, end - pos);
    pos = end + 1;
    size_t s1 = line.find(' ');
    if (s1 == std::string_view::npos) continue;
    size_t s2 = line.find(' ', s1 + 1);
    if (s2 == std::string_view::npos) continue;
    unsigned atom = 0;
    uint32_t count = 0;
    auto r1 = std::from_chars(line.data(), line.data() + s1, atom, 16);
    auto r2 = std::from_chars(line.data() + s1 + 1, line.data() + s2, count, 10);
    if (r1.ec != std::errc() || r1.ptr != line.data() + s1 || r2.ec != std::errc() ||
        r2.ptr != line.data() + s2)
      continue;
    std::string_view name = line.substr(s2 + 1);
    if (atom < kFirstAtom || atom > 0xFFFF || count == 0 || !UsableName(name)) continue;
    if (numberSeen[atom - kFirstAtom]) continue;
    if (!namesSeen.insert(Lower1252(name)).second) continue;
    numberSeen[atom - kFirstAtom] = true;
    entries.push_back({static_cast<GlobalAtom>(atom), count, std::string(name)});
  }
  return entries;
}

std::string Format(const std::vector<Entry>& entries) {
  std::string text;
  char number[16];
  for (const Entry& e : entries) {
    auto r = std::to_chars(number, number + sizeof number, static_cast<unsigned>(e.atom), 16);
    text.append(number, r.ptr);
    text += ' ';
    text += std::to_string(e.count);
    text += ' ';
    text += e.name;
    text += '\n';
  }
  return text;
}

std::string ReadWhole(const std::filesystem::path& file) {
  ipc_detail::Fd fd = ipc_detail::OpenFile(file, O_RDONLY);
  if (!fd.valid()) {
    if (errno == ENOENT) return {};
    throw std::runtime_error("cannot read " + file.string() + ": " + ipc_detail::ErrnoText(errno));
  }
  std::string text;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      throw std::runtime_error("cannot read " + file.string() + ": " + ipc_detail::ErrnoText(errno));
    if (n == 0) break;
    text.append(buffer, static_cast<size_t>(n));
    // The table holds at most 16384 names of 255 bytes; anything longer is not ours.
    if (text.size() > (size_t{1} << 23)) break;
  }
  return text;
}

void WriteWhole(const std::filesystem::path& file, const std::string& text) {
  std::string why;
  if (ReplaceProgramFile(file, text, &why) != ReplaceResult::Written)
    throw std::runtime_error("cannot write " + file.string() + ": " + why);
}

// Runs `change` on the table under the lock; the table is written back when it returns
// true. Failures are logged and give `failed`.
template <typename Result>
Result WithTable(const char* what, Result failed,
                 const std::function<Result(std::vector<Entry>&, bool& write)>& change) {
  try {
    std::filesystem::path dir = RuntimeDir();
    FileLock guard(dir / "atoms.lock");
    std::filesystem::path file = dir / "atoms";
    std::vector<Entry> entries = Parse(ReadWhole(file));
    bool write = false;
    Result result = change(entries, write);
    if (write) WriteWhole(file, Format(entries));
    return result;
  } catch (const std::exception& e) {
    qWarning().noquote() << "global atom table:" << what << QString::fromStdString(e.what());
    return failed;
  }
}

}  // namespace

GlobalAtom AddGlobalAtom(std::string_view name) {
  if (!UsableName(name)) return 0;
  return WithTable<GlobalAtom>("add", 0, [&](std::vector<Entry>& entries, bool& write) {
    for (Entry& e : entries) {
      if (EqualsNoCase1252(e.name, name)) {
        if (e.count == UINT32_MAX) return e.atom;
        ++e.count;
        write = true;
        return e.atom;
      }
    }
    // The lowest free number, as numbers of deleted atoms are given out again.
    std::vector<bool> used(0x10000 - kFirstAtom, false);
    for (const Entry& e : entries) used[e.atom - kFirstAtom] = true;
    for (size_t i = 0; i < used.size(); ++i) {
      if (!used[i]) {
        GlobalAtom atom = static_cast<GlobalAtom>(kFirstAtom + i);
        entries.push_back({atom, 1, std::string(name)});
        write = true;
        return atom;
      }
    }
    return GlobalAtom{0};  // table full
  });
}

GlobalAtom FindGlobalAtom(std::string_view name) {
  if (!UsableName(name)) return 0;
  return WithTable<GlobalAtom>("find", 0, [&](std::vector<Entry>& entries, bool&) {
    for (const Entry& e : entries)
      if (EqualsNoCase1252(e.name, name)) return e.atom;
    return GlobalAtom{0};
  });
}

bool DeleteGlobalAtom(GlobalAtom atom) {
  if (atom < kFirstAtom) return false;
  return WithTable<bool>("delete", false, [&](std::vector<Entry>& entries, bool& write) {
    for (auto it = entries.begin(); it != entries.end(); ++it) {
      if (it->atom != atom) continue;
      if (--it->count == 0) entries.erase(it);
      write = true;
      return true;
    }
    return false;
  });
}

}  // namespace platform
