#pragma once
// A contact sheet: sample glyphs of every font on one picture, to see at a
// glance that rendering is right. One row per font: clean horizontal forms,
// clean vertical forms, the degraded variants of one character, and
// touching pairs.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/dictbuild/font_face.h"
#include "tools/dictbuild/raster.h"
#include "tools/dictbuild/sample_store.h"

namespace quvel::dictbuild {

class ContactSheetCollector {
 public:
  explicit ContactSheetCollector(std::size_t fontCount);

  // Offers a sample; the collector keeps those the sheet shows.
  void add(const SampleRecord& sample);

  // Composes the sheet. Row labels are the font keys, drawn with
  // `labelFace` when given. Coverage: 255 = black.
  GreyRaster compose(std::span<const StoreFont> fonts, FontFace* labelFace) const;

 private:
  std::vector<std::uint16_t> shownCodes() const;
  std::vector<std::vector<SampleRecord>> perFont_;
  std::vector<std::uint16_t> firstCodes_;  // codes seen first, for runs without the usual ones
};

}  // namespace quvel::dictbuild
