#pragma once
// The English recogniser's distance map ("brevik10english.lin"): Latin
// words from Debian's licence texts are drawn in Latin faces, read by the
// English recogniser's Tesseract reader, and the confidences of its right
// and wrong letter alternatives fix a falling mapping onto the Japanese
// recogniser's distance scale: right letters mostly below 800, wrong ones
// mostly above 1100. The map is fitted on some faces and words and measured
// on faces and words it was not fitted on.

#include <filesystem>
#include <string>

namespace quvel::dictbuild {

struct EnglishMapOptions {
  std::filesystem::path outputDir;   // gets brevik10english.lin
  std::filesystem::path licenceDir = "/usr/share/common-licenses";
  std::filesystem::path tessdataDir; // empty: $TESSDATA_PREFIX or Debian's folder
  int words = 240;                   // words drawn per face (half fitted, half measured)
};

// Builds and writes the map. A report with the figures goes to `report`.
// False with a message in `error` when the words, the faces or the
// language data cannot be had or the file cannot be written.
bool buildEnglishMap(const EnglishMapOptions& options, std::string& report, std::string* error);

}  // namespace quvel::dictbuild
