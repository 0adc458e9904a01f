#pragma once
// The start-up splash window's picture without its window: the file
// "Splash150" of the program folder, read as a bitmap file, with its
// palette.

#include <string>

#include "app/core/dib_blocks.h"
#include "platform/base/global_memory.h"

namespace quvel::app {

// The name of the splash picture file in the program folder.
inline constexpr const char* kSplashFileName = "Splash150";

struct SplashPicture {
  UniqueGHandle dib;    // null: the program's own picture is shown
  DibPalette palette;   // from the bitmap's colour table
  bool hasPalette = false;
};

// Reads `folder` + "Splash150" (folder with its trailing "/"). A missing or
// unreadable file, or a bitmap with a negative width or height (rows
// stored top-down), leaves no bitmap; a bitmap without colour table keeps
// no palette.
SplashPicture ReadSplashPicture(const std::string& folder);

}  // namespace quvel::app
