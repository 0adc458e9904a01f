// Fuzz driver of the fine dictionary parser (parseFineDictionary). The input
// is a whole "brevik10purple.lin". An accepted dictionary must keep what the
// fine classification relies on: arrays of the sizes its dimensions give,
// and a class index whose runs lie inside the class array and hold one code.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/fuzz_check.h"
#include "recog_jpn/fine_dictionary.h"
#include "recog_jpn/kestrun.h"

namespace {

using namespace quvel::kestrun;
using quvel::fuzz::fuzzCheck;

void checkAccepted(const FineDictionary& f) {
  const std::size_t n = static_cast<std::size_t>(f.n);
  fuzzCheck(f.m + f.d <= kRawFineFeatureLength, "projection reads past the raw feature");
  fuzzCheck(f.projection.size() == n * static_cast<std::size_t>(f.d), "projection size");
  fuzzCheck(f.means.size() == f.classCount() * n, "mean array size");
  fuzzCheck(f.classFlags.size() == f.classCount(), "class flag array size");
  fuzzCheck(f.classCodeIndex.size() == 65536, "class index size");
  for (std::size_t code = 0; code < f.classCodeIndex.size(); ++code) {
    const ClassCodeEntry& e = f.classCodeIndex[code];
    if (e.count == 0) continue;
    fuzzCheck(e.first < f.classCount() && e.count <= f.classCount() - e.first, "class run outside the classes");
    fuzzCheck(f.classes[e.first].code == code && f.classes[e.first + e.count - 1].code == code,
              "class run of another code");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::array<std::uint8_t, 65536> width;
  static std::array<std::uint8_t, 65536> height;
  FineDictionary fine;
  const std::int16_t status = parseFineDictionary(std::span(data, size), fine, SizeRateTables{width, height});
  if (status == kRcgOk) {
    checkAccepted(fine);
  } else {
    fuzzCheck(fine.classes.empty() && fine.projection.empty() && fine.work0.empty(), "refused dictionary kept tables");
  }
  return 0;
}
