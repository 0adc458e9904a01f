// Fuzz driver of the classifier's dictionary loader (loadCeDictionary). The
// input describes the three files (classifier_input.h); the driver writes
// them into its scratch folder and loads them. A load that succeeds must
// hold every table at its full size; one that fails is released by the
// caller, as OpenKwDicCE does.

#include <cstddef>
#include <cstdint>
#include <span>

#include "classify/ce_dictionary.h"
#include "fuzz/classifier_input.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_folder.h"

namespace {

using namespace quvel::wendrill;
using quvel::fuzz::fuzzCheck;

void checkLoaded(const CeDictionary& dic) {
  const std::size_t classes = kClassCount;
  fuzzCheck(dic.coarse.size() == classes * kCoarseWords, "coarse table size");
  fuzzCheck(dic.fineMean.size() == classes * kComponentCount && dic.fineWeight.size() == classes * kComponentCount,
            "fine table sizes");
  fuzzCheck(dic.fineConstant.size() == classes && dic.divisor.size() == classes && dic.addend.size() == classes,
            "per-class table sizes");
  fuzzCheck(dic.subspaceMean.size() == classes * kComponentCount, "subspace mean size");
  fuzzCheck(dic.termWeight.size() == classes * kEigenCount && dic.expectedProjection.size() == classes * kEigenCount,
            "subspace term sizes");
  fuzzCheck(dic.eigenvectors != nullptr, "eigenvectors not mapped");
  fuzzCheck(dic.flags.size() == classes && dic.recordCode.size() == classes && dic.listCode.size() == classes,
            "class record sizes");
  fuzzCheck(dic.projection.size() == std::size_t(kFeatureCount) * kComponentCount, "projection size");
  // The last eigenvector byte lies inside the mapping.
  volatile std::int8_t last = dic.eigenvectors[kSubspaceEigenSize - 1];
  (void)last;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const quvel::fuzz::ClassifierInput files = quvel::fuzz::decodeClassifierInput(std::span(data, size));
  const auto& folder = quvel::fuzz::scratchFolder();
  (void)folder.writeSized(kGoldFileName, files.goldHead, files.goldSize);
  (void)folder.writeSized(kSubspaceFileName, {}, files.subspaceSize);
  (void)folder.writeSized(kCharTableFileName, files.charTableHead, files.charTableSize);
  CeDictionary dic;
  if (loadCeDictionary(folder.path(), dic) == kCeOk) checkLoaded(dic);
  return 0;
}
