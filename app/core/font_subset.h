#pragma once
// Font subsetting for the writers that embed fonts: a copy of a font file
// that holds only the glyphs of the characters a document uses.

#include <cstdint>
#include <span>
#include <string>

namespace quvel::app {

// Results of SubsetFontFile.
enum SubsetFontResult : int {
  kSubsetDone = 0,
  kSubsetCannotReadOrWrite = -1,  // source not readable, target not creatable
  kSubsetNoMemory = -2,           // no memory for the source
  // -3 and -4 (the subsetting library missing or incomplete) cannot occur:
  // HarfBuzz's subsetter is linked in.
  kSubsetNoPackage = -5,  // no subset made: not a font, no face at the index
};

// Writes to `target` a subset of the font file `source` (UTF-8 paths) that
// maps exactly the characters of `characters` (Unicode code points of the
// basic plane) and keeps every kept glyph at its number, so that glyph
// indices taken from the whole font stay valid in the subset. Of a font
// collection (a name ending in ".ttc", letter case ignored) the second face
// is taken, of any other file the first. The target is replaced only when
// the subset is complete. On success prints
// "Subset: '<source>' <n> glyphs, original size: <s> bytes -> subset size:
// <t> bytes" (n the list's length) on the standard output. Returns a
// SubsetFontResult.
int SubsetFontFile(const std::string& source, const std::string& target, std::span<const std::uint16_t> characters);

}  // namespace quvel::app
