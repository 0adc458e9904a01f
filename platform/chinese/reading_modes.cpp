// The reading modes of the Chinese and Korean readers.

#include "platform/chinese/reading_modes.h"

#include <array>
#include <system_error>

namespace quvel::chinese {
namespace {

constexpr std::array<ReadingMode, 3> kModes{{
    {kModeSimplified, "chi_sim", "chi_sim_vert", "tesseract-ocr-chi-sim", "tesseract-ocr-chi-sim-vert",
     CodePage::Cp936, "中国語（簡体字）"},
    {kModeTraditional, "chi_tra", "chi_tra_vert", "tesseract-ocr-chi-tra", "tesseract-ocr-chi-tra-vert",
     CodePage::Cp950, "中国語（繁体字）"},
    {kModeHangul, "kor", "kor_vert", "tesseract-ocr-kor", "tesseract-ocr-kor-vert", CodePage::Cp949, "ハングル"},
}};

bool dataPresent(const std::filesystem::path& tessdata, const char* language) {
  std::error_code ec;
  const std::filesystem::path file = tessdata / (std::string(language) + ".traineddata");
  // On failure file_size gives the largest value, which passes the test for more than 0, so ec is
  // checked last.
  return std::filesystem::is_regular_file(file, ec) && std::filesystem::file_size(file, ec) > 0 && !ec;
}

}  // namespace

// The copy's text pointers lead to string literals and stay valid for the whole run. Mode 0 is not
// in the table and gives nothing, like an unknown number.
std::optional<ReadingMode> readingMode(int mode) {
  for (const ReadingMode& m : kModes)
    if (m.mode == mode) return m;
  return std::nullopt;
}

// The horizontal package comes before the vertical one; an empty list means both data files are
// there.
std::vector<std::string> missingPackages(const ReadingMode& mode, const std::filesystem::path& tessdata) {
  std::vector<std::string> missing;
  if (!dataPresent(tessdata, mode.horizontal)) missing.emplace_back(mode.horizontalPackage);
  if (!dataPresent(tessdata, mode.vertical)) missing.emplace_back(mode.verticalPackage);
  return missing;
}

}  // namespace quvel::chinese
