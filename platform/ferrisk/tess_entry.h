#pragma once
// The entry points of libquvel_tessenglish.so, the English recogniser's
// Tesseract part (tess_entry.cpp), as tess_library.cpp finds them by name:
// a program that reads no Latin run never loads Tesseract and the some
// fifty libraries it brings. Both sides are built from this tree, so the
// records of tess_reader.h pass between them as they are.

#include <vector>

#include "platform/ferrisk/box_image.h"
#include "platform/ferrisk/tess_reader.h"

namespace quvel::ferrisk {

inline constexpr char kTessEnglishLibraryName[] = "libquvel_tessenglish.so";

// A started reader (TessReader::open) or null when the data did not load.
inline constexpr char kTessEnglishOpenName[] = "quvelTessEnglishOpen";
using TessEnglishOpen = void* (*)(const char* tessdataFolder, const char* languages);
// Stops and frees a reader of TessEnglishOpen.
inline constexpr char kTessEnglishCloseName[] = "quvelTessEnglishClose";
using TessEnglishClose = void (*)(void* reader);
// The words of the picture into *words (TessReader::read); layout is a
// PictureLayout, alternatives a LetterAlternatives.
inline constexpr char kTessEnglishReadName[] = "quvelTessEnglishRead";
using TessEnglishRead = void (*)(void* reader, const BoxPicture* picture, int layout, int alternatives,
                                 std::vector<ReadWord>* words);

}  // namespace quvel::ferrisk
