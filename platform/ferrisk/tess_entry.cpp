// The entry points of libquvel_tessenglish.so (tess_entry.h).

#include "platform/ferrisk/tess_entry.h"

#include <memory>

#include "platform/base/export.h"

using namespace quvel::ferrisk;

QUVEL_C_EXPORT void* quvelTessEnglishOpen(const char* tessdataFolder, const char* languages) {
  auto reader = std::make_unique<TessReader>();
  // The English runs come from the page's own pictures, where reverse-video
  // blocks were turned before layout: they are dark on light, and a second
  // reading of a poorly read run on its inverted picture would only read
  // turned Japanese again, which is refused anyway.
  if (tessdataFolder == nullptr || languages == nullptr ||
      !reader->open(tessdataFolder, languages, InvertedReading::Never))
    return nullptr;
  return reader.release();
}

QUVEL_C_EXPORT void quvelTessEnglishClose(void* reader) { delete static_cast<TessReader*>(reader); }

QUVEL_C_EXPORT void quvelTessEnglishRead(void* reader, const BoxPicture* picture, int layout, int alternatives,
                                         std::vector<ReadWord>* words) {
  if (reader == nullptr || picture == nullptr || words == nullptr) return;
  *words = static_cast<TessReader*>(reader)->read(
      *picture, layout == static_cast<int>(PictureLayout::Character) ? PictureLayout::Character : PictureLayout::Line,
      alternatives == static_cast<int>(LetterAlternatives::LeftOut) ? LetterAlternatives::LeftOut
                                                                     : LetterAlternatives::Kept);
}

// The types of tess_entry.h are the ones defined here.
static_assert(std::is_same_v<decltype(&quvelTessEnglishOpen), TessEnglishOpen>);
static_assert(std::is_same_v<decltype(&quvelTessEnglishClose), TessEnglishClose>);
static_assert(std::is_same_v<decltype(&quvelTessEnglishRead), TessEnglishRead>);
