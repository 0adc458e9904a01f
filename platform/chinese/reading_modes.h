#pragma once
// The reading modes of the Chinese and Korean readers: per mode the
// Tesseract language data of horizontal and vertical writing, the Debian
// packages that install it, the code page of its character codes and its
// name for messages.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/code_pages.h"

namespace quvel::chinese {

inline constexpr int kModeOff = 0;
inline constexpr int kModeSimplified = 100;
inline constexpr int kModeTraditional = 200;
inline constexpr int kModeHangul = 300;

struct ReadingMode {
  int mode;
  const char* horizontal;         // language data name, "chi_sim"
  const char* vertical;           // "chi_sim_vert"
  const char* horizontalPackage;  // "tesseract-ocr-chi-sim"
  const char* verticalPackage;    // "tesseract-ocr-chi-sim-vert"
  CodePage codePage;
  const char* name;               // UTF-8, for messages
};

// The reading mode of 100, 200 or 300; nothing for any other value.
std::optional<ReadingMode> readingMode(int mode);

// The packages whose language data for `mode` is missing from `tessdata`
// (a data file that is not a regular, non-empty file counts as missing).
std::vector<std::string> missingPackages(const ReadingMode& mode, const std::filesystem::path& tessdata);

}  // namespace quvel::chinese
