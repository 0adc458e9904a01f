// Where Tesseract's language data are looked for (tess_reader.h).

#include <cstdlib>
#include <string>

#include "platform/ferrisk/tess_reader.h"

namespace quvel::ferrisk {

namespace {
constexpr const char* kDebianTessdata = "/usr/share/tesseract-ocr/5/tessdata";
}  // namespace

std::string tessdataFolderOr(const std::string& chosen) {
  if (!chosen.empty()) return chosen;
  if (const char* env = std::getenv("TESSDATA_PREFIX"); env != nullptr && env[0] != '\0') return env;
  return kDebianTessdata;
}

}  // namespace quvel::ferrisk
