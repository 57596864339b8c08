#pragma once
// The hardware query of the questionnaire: facts about the operating system, the memory, the
// screen and the processor as key=value lines, stored in the profile list as unprefixed
// "HW_" lines that every later order text carries. The facts come from a source: the
// program reads them from the running system (uname, /proc/meminfo, /proc/cpuinfo, the
// primary screen), tests give their own.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "order/Meklib/Meklib.h"

class THardwareSource {
 public:
  struct TVersion {
    uint32_t Major = 0, Minor = 0, Build = 0;
    uint32_t Platform = 0;  // the kind of system (see LinuxHardwareSource)
    std::string Ext;        // the release text of the version record
  };
  struct TMemory {
    uint64_t TotalPhys = 0, AvailPhys = 0;  // bytes
    uint64_t TotalVirt = 0;  // the paging file (swap space) in bytes
    uint64_t AvailVirt = 0;  // the user address space in bytes
  };
  struct TScreen {
    int Width = 0, Height = 0;  // pixels
    int ColorDepth = 0;         // bits per pixel
  };
  struct TSystem {
    uint16_t Arch = 0;       // processor architecture, numbered as the maker's service expects
    uint32_t ProcType = 0;
    uint16_t ProcLevel = 0;  // processor family
  };
  struct TProcessor {
    std::optional<int32_t> MHz;  // the clock as the system states it
    std::optional<std::string> Identifier, VendorIdentifier, ProcessorName;
  };

  virtual ~THardwareSource() = default;
  // Nothing when the version cannot be read.
  virtual std::optional<TVersion> Version() const = 0;
  virtual TMemory Memory() const = 0;
  virtual TScreen Screen() const = 0;
  virtual TSystem System() const = 0;
  // Nothing when the processor's description cannot be read.
  virtual std::optional<TProcessor> Processor() const = 0;
  // Measures the processor clock in MHz (takes about half a second).
  virtual int MeasureCpuMHz() const = 0;
};

// The lines of one query, in the order the maker's service reads them (key=value, without
// "HW_"): the version (or "could not acquire!"), memory, screen, system, and the processor
// lines when its description could be read, each text line only when present.
TStringList CollectHardwareLines(const THardwareSource& source);

// Stores each line as "HW_" + key = value, replacing the whole line of the same key. A line
// without "=" gives its whole text as key and an empty value; a value holding "=" keeps
// only the part before it ("Ext== kB" is stored as "HW_Ext=").
void StoreHardwareLines(TStringList& profiles, const TStringList& lines);

// ---- The running system ----------------------------------------------------------------

// Reads the facts of this computer. The file texts are taken as arguments by the parsers
// below so they can be tested and fuzzed alone.
class LinuxHardwareSource : public THardwareSource {
 public:
  std::optional<TVersion> Version() const override;
  TMemory Memory() const override;
  TScreen Screen() const override;
  TSystem System() const override;
  std::optional<TProcessor> Processor() const override;
  int MeasureCpuMHz() const override;
};

// The value of the first "name : value" line of /proc/cpuinfo or "name: value" line of
// /proc/meminfo, the text after the colon and one blank; nothing when no line has the name.
std::optional<std::string> ProcFieldValue(std::string_view text, std::string_view name);
// The version numbers of a kernel release text such as "6.1.0-13-amd64".
THardwareSource::TVersion ParseRelease(std::string_view release);
// Memory figures of /proc/meminfo (kB lines) in bytes; the address space is left to the caller.
THardwareSource::TMemory ParseMeminfo(std::string_view meminfo);
// The processor lines of /proc/cpuinfo for a machine name of uname ("x86_64", "aarch64").
THardwareSource::TProcessor ParseCpuinfo(std::string_view cpuinfo, std::string_view machine);
// The architecture, type and family for a machine name and /proc/cpuinfo.
THardwareSource::TSystem SystemOf(std::string_view machine, std::string_view cpuinfo);
