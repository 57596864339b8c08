// The system files the hardware query reads (/proc/cpuinfo, /proc/meminfo, the kernel's
// release text) and the hardware lines stored from them: every stored line is one "HW_" key
// with one value, and a second store of the same lines changes nothing.
#include "fuzz/support/fuzz_target.h"
#include "ordering/Bekannt/HardwareQuery.h"

namespace {

class TextSource : public THardwareSource {
 public:
  explicit TextSource(std::string_view text) : text_(text) {}
  std::optional<TVersion> Version() const override {
    TVersion v = ParseRelease(text_);
    v.Ext = std::string(text_.substr(0, 40));
    return v;
  }
  TMemory Memory() const override { return ParseMeminfo(text_); }
  TScreen Screen() const override { return {}; }
  TSystem System() const override { return SystemOf("x86_64", text_); }
  std::optional<TProcessor> Processor() const override { return ParseCpuinfo(text_, "x86_64"); }
  int MeasureCpuMHz() const override { return 0; }

 private:
  std::string_view text_;
};

}  // namespace

std::vector<std::string> qxfuzz::Seeds() {
  return {"processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\nmodel\t\t: 158\n"
          "model name\t:   Intel(R) Core(TM) i7 CPU @ 2.60GHz\nstepping\t: 10\ncpu MHz\t\t: 2600.004\n"
          "address sizes\t: 39 bits physical, 48 bits virtual\n",
          "MemTotal:       16314360 kB\nMemFree:         1234567 kB\nMemAvailable:   8123456 kB\n"
          "SwapTotal:       999999 kB\n",
          "6.1.0-13-amd64", "5.10.0=x\nmodel name\t: a=b\n"};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qxfuzz;
  const std::string_view text = Text(data, size);
  const TStringList lines = CollectHardwareLines(TextSource(text));
  TStringList profiles = {"ActiveProfile=001", "001Name=Meier"};
  StoreHardwareLines(profiles, lines);
  QX_FUZZ_CHECK(profiles.size() <= 2 + lines.size(), "one stored line per collected line at most");
  for (size_t i = 2; i < profiles.size(); ++i)
    QX_FUZZ_CHECK(profiles[i].rfind("HW_", 0) == 0, "every stored line is a hardware line");
  const TStringList once = profiles;
  StoreHardwareLines(profiles, lines);
  QX_FUZZ_CHECK(profiles == once, "a second store replaces, never adds");
  return 0;
}
