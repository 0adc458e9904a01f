#pragma once
// Codes a face draws alike. The recogniser sees a box's ink and its line's
// standard size, nothing else: where a face draws two codes with the same
// ink (Latin, Greek and Cyrillic capitals, the katakana ロ and the kanji 口
// in many designs), no dictionary tells them apart in a box alone, and only
// the surrounding text can. The evaluation counts such misreads apart.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/dictbuild/font_face.h"
#include "tools/dictbuild/sample_store.h"

namespace quvel::dictbuild::recog {

// Whether two ink boxes are alike: sizes within a pixel, and at the best of
// the nine placements within a pixel at most `tolerance` of the larger ink
// count differing.
bool inkAlike(const SampleRecord& a, const SampleRecord& b, double tolerance);

class AlikeGlyphs {
 public:
  static constexpr double kTolerance = 0.03;

  // The faces of a store, opened when first needed.
  explicit AlikeGlyphs(std::vector<StoreFont> fonts);
  ~AlikeGlyphs();

  // Whether the sample's face draws `other` alike at the sample's size and
  // orientation (rendered clean; a degraded sample is compared as it is).
  bool alike(const SampleRecord& sample, std::uint16_t other);

 private:
  std::vector<StoreFont> fonts_;
  std::map<std::size_t, std::unique_ptr<FontFace>> faces_;
};

}  // namespace quvel::dictbuild::recog
