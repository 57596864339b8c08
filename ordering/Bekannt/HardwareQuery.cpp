/*
 * Gathers facts about the computer as "key=value" lines and merges them into a profile list under
 * keys beginning with "HW_". CollectHardwareLines asks a THardwareSource for each group of facts
 * and fixes the order of the lines; StoreHardwareLines replaces or appends them.
 * LinuxHardwareSource answers from uname, /proc and Qt, and leaves the interpretation to parsers
 * that work on plain text and so need no particular machine. Facts that cannot be read become an
 * empty optional or keep their initial value, so one missing source does not stop the rest.
 */
#include "ordering/Bekannt/HardwareQuery.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <sys/utsname.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

#include "platform/core/files.h"

namespace {

// The inner parentheses build a std::string first; key + "=" alone would try to add two pointers.
void Add(TStringList& lines, const char* key, const std::string& value) { lines.push_back(key + ("=" + value)); }

// Reads the number at the start of the text after any blanks and ignores what follows, so "16384
// kB" gives 16384. Text without a leading number, or a number too large for N, gives nullopt.
template <typename N>
std::optional<N> Number(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  N value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end == text.data()) return std::nullopt;
  return value;
}

// An unreadable file counts as an empty one, in which the parsers find no field.
std::string ReadProcFile(const char* path) { return platform::ReadFileBytes(path).value_or(std::string()); }

// The families of the version record: the maker's service knows 0 to 2 as the families of
// another system; this one reports itself as 3.
constexpr uint32_t kPlatformLinux = 3;

// Architecture numbers as the maker's service reads them.
constexpr uint16_t kArchX86 = 0, kArchArm = 5, kArchAmd64 = 9, kArchArm64 = 12, kArchUnknown = 0xFFFF;

// Matches names such as "i386" and "i686"; the second character is not looked at.
bool IsX86(std::string_view machine) {
  return machine.size() == 4 && machine[0] == 'i' && machine.substr(2) == "86";
}

}  // namespace

TStringList CollectHardwareLines(const THardwareSource& source) {
  TStringList lines;
  if (const auto v = source.Version()) {
    Add(lines, "OSmajor", std::to_string(v->Major));
    Add(lines, "OSminor", std::to_string(v->Minor));
    Add(lines, "BuiltNr", std::to_string(v->Build));
    Add(lines, "Platform", std::to_string(v->Platform));
    Add(lines, "Ext", v->Ext);
  } else {
    // This line has no "=", so StoreHardwareLines turns it into a key of its own with an empty
    // value.
    lines.push_back("could not acquire!");
  }
  const THardwareSource::TMemory m = source.Memory();
  Add(lines, "totalPhys", std::to_string(m.TotalPhys));
  Add(lines, "availPhys", std::to_string(m.AvailPhys));
  Add(lines, "totalvirt", std::to_string(m.TotalVirt));
  Add(lines, "availvirt", std::to_string(m.AvailVirt));
  const THardwareSource::TScreen s = source.Screen();
  Add(lines, "Width", std::to_string(s.Width));
  Add(lines, "Height", std::to_string(s.Height));
  Add(lines, "Colordepth", std::to_string(s.ColorDepth));
  const THardwareSource::TSystem y = source.System();
  Add(lines, "Arch", std::to_string(y.Arch));
  Add(lines, "ProcType", std::to_string(y.ProcType));
  Add(lines, "ProcLevel", std::to_string(y.ProcLevel));
  if (const auto p = source.Processor()) {
    // The measurement runs when the processor data give no clock rate, because it holds up the
    // caller for about half a second. A stated rate of 0 counts as given.
    Add(lines, "PerfIndex", std::to_string(p->MHz ? *p->MHz : source.MeasureCpuMHz()));
    if (p->Identifier) Add(lines, "Identifier", *p->Identifier);
    if (p->VendorIdentifier) Add(lines, "VendorIdentifier", *p->VendorIdentifier);
    if (p->ProcessorName) Add(lines, "ProcessorName", *p->ProcessorName);
  }
  return lines;
}

// Works line by line and touches just the keys it is given: a fact missing from this query keeps
// the value stored by an earlier one.
void StoreHardwareLines(TStringList& profiles, const TStringList& lines) {
  for (const std::string& line : lines) {
    // Split here rather than with GetField, which gives a value beginning with "=" back whole
    // ("Ext== kB" would store "= kB" and grow by a field at every later query).
    const std::string s = "HW_" + line;
    const size_t separator = s.find('=');
    const std::string key = s.substr(0, separator);
    std::string value = separator == std::string::npos ? std::string() : s.substr(separator + 1);
    // The value ends at its next "=": "Ext=a=b" is stored as "HW_Ext=a". The min turns npos into
    // the length, since erase would throw on a position beyond the end.
    value.erase(std::min(value.find('='), value.size()));
    // The whole line is replaced, so a line stored with more fields by an older query heals.
    std::string stored = key + "=" + value;
    const int i = FindKeyLine(profiles, key);
    if (i < 0) profiles.push_back(std::move(stored));
    else profiles[static_cast<size_t>(i)] = std::move(stored);
  }
}

// ---- Parsers ---------------------------------------------------------------------------

std::optional<std::string> ProcFieldValue(std::string_view text, std::string_view name) {
  // Returns the value of the first line whose whole key matches, so "model" does not find "model
  // name". In a cpuinfo text with one block per processor, this is the first block that has the
  // field.
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view key = line.substr(0, colon);
    while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.remove_suffix(1);
    if (key != name) continue;
    std::string_view value = line.substr(colon + 1);
    // Further blanks stay in the value, as in the padded columns of meminfo; whoever wants a
    // number skips them.
    if (!value.empty() && value.front() == ' ') value.remove_prefix(1);  // the one blank after ":"
    return std::string(value);
  }
  return std::nullopt;
}

// Reads up to three numbers separated by dots and stops at the first other character:
// "5.15.0-91-generic" gives 5, 15 and 0, and the "-" ends the loop. Parts that are not reached
// keep their initial value.
THardwareSource::TVersion ParseRelease(std::string_view release) {
  THardwareSource::TVersion v;
  uint32_t* parts[] = {&v.Major, &v.Minor, &v.Build};
  for (uint32_t* part : parts) {
    const auto n = Number<uint32_t>(release);
    if (!n) break;
    *part = *n;
    const size_t dot = release.find_first_not_of("0123456789");
    if (dot == std::string_view::npos || release[dot] != '.') break;
    release.remove_prefix(dot + 1);
  }
  v.Platform = kPlatformLinux;
  return v;
}

// Converts the kB figures to bytes, so "2048 kB" becomes 2097152. A missing field, or one whose
// product would overflow 64 bits, counts as 0. AvailVirt is not set here;
// LinuxHardwareSource::Memory adds it.
THardwareSource::TMemory ParseMeminfo(std::string_view meminfo) {
  const auto bytes = [&](std::string_view name) -> std::optional<uint64_t> {
    const auto value = ProcFieldValue(meminfo, name);
    if (!value) return std::nullopt;
    const auto kb = Number<uint64_t>(*value);
    if (!kb || *kb > UINT64_MAX / 1024) return std::nullopt;
    return *kb * 1024;
  };
  THardwareSource::TMemory m;
  m.TotalPhys = bytes("MemTotal").value_or(0);
  // MemFree steps in where the kernel gives no usable MemAvailable.
  m.AvailPhys = bytes("MemAvailable").value_or(bytes("MemFree").value_or(0));
  m.TotalVirt = bytes("SwapTotal").value_or(0);
  return m;
}

THardwareSource::TProcessor ParseCpuinfo(std::string_view cpuinfo, std::string_view machine) {
  THardwareSource::TProcessor p;
  if (const auto mhz = ProcFieldValue(cpuinfo, "cpu MHz")) {
    std::string_view text = *mhz;
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The bounds keep the rounded value within an int and also reject "nan", which fails both
    // comparisons. A rate of 2399.996 is stored as 2400.
    if (ec == std::errc() && end != text.data() && value >= 0 && value < 1e7) p.MHz = RoundHalfAway(value);
  }
  p.VendorIdentifier = ProcFieldValue(cpuinfo, "vendor_id");
  p.ProcessorName = ProcFieldValue(cpuinfo, "model name");
  const auto family = ProcFieldValue(cpuinfo, "cpu family");
  const auto model = ProcFieldValue(cpuinfo, "model");
  const auto stepping = ProcFieldValue(cpuinfo, "stepping");
  // The identifier needs all three fields and is left out otherwise. On x86_64 with family 6,
  // model 158 and stepping 10, a vendor other than "AuthenticAMD", or none, gives "Intel64 Family
  // 6 Model 158 Stepping 10". VendorIdentifier therefore has to be set before this.
  if (family && model && stepping) {
    std::string kind(machine);
    if (IsX86(machine)) kind = "x86";
    else if (machine == "x86_64") kind = p.VendorIdentifier == "AuthenticAMD" ? "AMD64" : "Intel64";
    p.Identifier = kind + " Family " + *family + " Model " + *model + " Stepping " + *stepping;
  }
  return p;
}

// Chooses the architecture by the machine name and the level by the cpuinfo field that family of
// processors has: "CPU architecture" on ARM, "cpu family" elsewhere. A level that is missing, no
// number or above 65535 leaves ProcLevel at its initial value.
THardwareSource::TSystem SystemOf(std::string_view machine, std::string_view cpuinfo) {
  THardwareSource::TSystem s;
  std::optional<std::string> family = ProcFieldValue(cpuinfo, "cpu family");
  if (machine == "x86_64") {
    s.Arch = kArchAmd64;
    s.ProcType = 8664;
  } else if (IsX86(machine)) {
    s.Arch = kArchX86;
    s.ProcType = 586;
  } else if (machine == "aarch64" || machine == "arm64") {
    s.Arch = kArchArm64;
    family = ProcFieldValue(cpuinfo, "CPU architecture");
  } else if (machine.substr(0, 3) == "arm") {
    s.Arch = kArchArm;
    family = ProcFieldValue(cpuinfo, "CPU architecture");
  } else {
    s.Arch = kArchUnknown;
  }
  if (family)
    if (const auto level = Number<uint16_t>(*family)) s.ProcLevel = *level;
  return s;
}

// ---- The running system ----------------------------------------------------------------

std::optional<THardwareSource::TVersion> LinuxHardwareSource::Version() const {
  utsname names{};
  if (uname(&names) != 0) return std::nullopt;
  TVersion v = ParseRelease(names.release);
  // The kernel's version text is free-form; an "=" in it would cut the value when it is stored.
  v.Ext = names.version;
  return v;
}

THardwareSource::TMemory LinuxHardwareSource::Memory() const {
  TMemory m = ParseMeminfo(ReadProcFile("/proc/meminfo"));
  // The user half of the virtual address width the processor states.
  int bits = static_cast<int>(8 * sizeof(void*));
  // From "39 bits physical, 48 bits virtual" the number after the comma, 48, is taken. Without a
  // usable figure the pointer width stands in for it.
  if (const auto sizes = ProcFieldValue(ReadProcFile("/proc/cpuinfo"), "address sizes")) {
    const size_t comma = sizes->find(',');
    if (comma != std::string::npos)
      if (const auto v = Number<int>(std::string_view(*sizes).substr(comma + 1)); v && *v > 1 && *v <= 64) bits = *v;
  }
  // 48 bits give 2 to the power of 47, which is 140737488355328 bytes. The lower bound on the
  // parsed width keeps the shift count from going negative.
  m.AvailVirt = bits >= 64 ? (uint64_t{1} << 63) : (uint64_t{1} << (bits - 1));
  return m;
}

THardwareSource::TScreen LinuxHardwareSource::Screen() const {
  TScreen s;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    s.Width = screen->geometry().width();
    s.Height = screen->geometry().height();
    s.ColorDepth = screen->depth();
  }
  return s;
}

THardwareSource::TSystem LinuxHardwareSource::System() const {
  utsname names{};
  // If uname fails, the empty name leads SystemOf to kArchUnknown.
  const std::string machine = uname(&names) == 0 ? names.machine : "";
  return SystemOf(machine, ReadProcFile("/proc/cpuinfo"));
}

std::optional<THardwareSource::TProcessor> LinuxHardwareSource::Processor() const {
  const auto cpuinfo = platform::ReadFileBytes("/proc/cpuinfo");
  // With no cpuinfo at all, CollectHardwareLines leaves out the whole processor group and measures
  // nothing either.
  if (!cpuinfo) return std::nullopt;
  utsname names{};
  const std::string machine = uname(&names) == 0 ? names.machine : "";
  return ParseCpuinfo(*cpuinfo, machine);
}

int LinuxHardwareSource::MeasureCpuMHz() const {
#if defined(__x86_64__) || defined(__i386__)
  // Cycles of the time-stamp counter over a measured half second. The scheduler's priorities
  // stay as they are: raising them needs privileges a user's program does not have, and the
  // elapsed time is measured rather than assumed.
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const auto start = std::chrono::steady_clock::now();
  const uint64_t t0 = __rdtsc();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const uint64_t d = __rdtsc() - t0;
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
  // Cycles per microsecond are megahertz: 1200000000 cycles in 500000 microseconds give 2400. The
  // test avoids a division by zero.
  return us > 0 ? RoundHalfAway(static_cast<long double>(d) / us) : 0;
#else
  // No counter of known rate to read here: the clock stays unknown.
  return 0;
#endif
}
