// Fuzz driver of the font subsetting (app/core/font_subset.h), which reads
// font files of any origin. The first byte of the input chooses the
// source's name (bit 0: a ".TTC" collection, else ".ttf"); the rest is the
// file. A subset is made or refused with "no subset", never anything else,
// and a subset made is a font with the characters' faces in it.

#include <hb.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "app/core/font_subset.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_folder.h"

using quvel::fuzz::fuzzCheck;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool collection = (data[0] & 1) != 0;
  const auto& scratch = quvel::fuzz::scratchFolder();
  const std::string source = scratch.write(collection ? "font.TTC" : "font.ttf", std::span(data + 1, size - 1));
  const std::string target = scratch.path() + "subset.ttf";
  const std::uint16_t characters[] = {0x0041, 0x3042, 0x4E00, 0xFFFF};
  const int result = quvel::app::SubsetFontFile(source, target, characters);
  fuzzCheck(result == quvel::app::kSubsetDone || result == quvel::app::kSubsetNoPackage, "an unexpected result");
  if (result == quvel::app::kSubsetDone) {
    hb_blob_t* made = hb_blob_create_from_file_or_fail(target.c_str());
    fuzzCheck(made != nullptr && hb_blob_get_length(made) > 0, "an empty subset was reported as made");
    fuzzCheck(hb_face_count(made) >= 1, "the subset holds no face");
    hb_blob_destroy(made);
  }
  return 0;
}
