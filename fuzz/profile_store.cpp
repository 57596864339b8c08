// The customer profiles stored in the user's registry (a size value and binary chunks of the
// scrambled stream) and the profile.ini they start from. The input is the size text, a line
// feed, then the stream's bytes cut into chunks as the store keeps them. A stored list is
// loaded whole or refused with no lines; a loaded list stores and loads back the same.
#include "exchange/RegistryKeys.h"
#include "fuzz/support/fuzz_target.h"
#include "ordering/Profile/ProfileStore.h"
#include "platform/qt/Registry.h"

namespace {

platform::RegistryData Stored(std::string_view sizeText, std::string_view stream) {
  platform::RegistryData d;
  for (size_t k = 0, at = 0; at < stream.size(); ++k, at += kProfileChunkSize)
    d.WriteBinary(kRegistryKey, ProfileChunkName(k), stream.substr(at, kProfileChunkSize));
  d.WriteText(kRegistryKey, kProfileSizeValue, sizeText);
  return d;
}

}  // namespace

std::vector<std::string> qxfuzz::Seeds() {
  std::vector<std::string> seeds;
  for (int count : {3, 120}) {
    TStringList lines = {"ActiveProfile=001", "ProfilX=2", "001ProfilName=Werkstatt", "002ProfilName=B\xFCro"};
    for (int i = 0; i < count; ++i) lines.push_back("001Key" + std::to_string(i) + "=Wert \xE4\xF6\xFC " + std::to_string(i));
    const std::string stream = EncodeProfileStream(lines);
    seeds.push_back(std::to_string(stream.size()) + "\n" + stream);
  }
  seeds.push_back("ProfilX=2\r\n001ProfilName=Haus\r\n002ProfilName=B\xFCro\n");  // a profile.ini
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qxfuzz;
  const std::string_view input = Text(data, size);
  for (const std::string& line : SplitProfileIni(input))
    QX_FUZZ_CHECK(line.find('\n') == std::string::npos, "profile.ini lines hold no line feed");

  const size_t lf = input.find('\n');
  const std::string_view sizeText = input.substr(0, lf == std::string_view::npos ? input.size() : lf);
  const std::string_view stream = lf == std::string_view::npos ? std::string_view() : input.substr(lf + 1);
  TStringList lines;
  if (DecodeStoredProfiles(Stored(sizeText, stream), lines) != TStoredProfiles::Loaded) {
    QX_FUZZ_CHECK(lines.empty(), "a refused store gives no lines");
    return 0;
  }
  size_t bytes = 0;
  for (const std::string& line : lines) {
    QX_FUZZ_CHECK(line.find('\n') == std::string::npos, "a stored line holds no line feed");
    bytes += line.size() + 1;
  }
  QX_FUZZ_CHECK(bytes <= stream.size(), "no more lines than the chunks hold");
  const std::string again = EncodeProfileStream(lines);
  TStringList back;
  QX_FUZZ_CHECK(DecodeStoredProfiles(Stored(std::to_string(again.size()), again), back) == TStoredProfiles::Loaded &&
                    back == lines,
                "a loaded list stores and loads back the same");
  return 0;
}
