/*
 * Maps a language name to a recognition code or to a Chinese mode, by two separate lookups that
 * ignore case. No name is in both tables: "kor" gives mode 300 from one and nothing from the
 * other, so neither result alone shows that a name is unknown.
 */
#include "tools/readpage/page_language.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <string>

namespace quvel::readpage {
namespace {

struct Named {
  const char* name;
  const char* code;  // ISO 639-2, as Tesseract names its data
  std::int16_t language;
};

constexpr std::array<Named, 12> kNames{{
    {"japanese", "jpn", 0},    {"english", "eng", 1},     {"german", "deu", 1002},   {"french", "fra", 1003},
    {"spanish", "spa", 1004},  {"italian", "ita", 1005},  {"dutch", "nld", 1006},    {"swedish", "swe", 1007},
    {"norwegian", "nor", 1008}, {"finnish", "fin", 1009}, {"danish", "dan", 1010},   {"portuguese", "por", 1011},
}};

// Codes 1012 to 1056 have no name in the table and are reached by number only.
constexpr std::int16_t kLastListed = 1056;

struct ChineseMode {
  const char* name;
  const char* code;
  int mode;
};

constexpr std::array<ChineseMode, 3> kChineseModes{{
    {"chinese-simplified", "chi_sim", 100},
    {"chinese-traditional", "chi_tra", 200},
    {"korean", "kor", 300},
}};

std::string lowered(std::string_view name) {
  std::string lower(name);
  // Taken as unsigned char because tolower is undefined for negative values, which bytes above 127
  // can be.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower;
}

}  // namespace

int pageChineseMode(std::string_view name) {
  const std::string lower = lowered(name);
  for (const ChineseMode& m : kChineseModes)
    if (lower == m.name || lower == m.code) return m.mode;
  return 0;
}

std::optional<std::int16_t> pageLanguageCode(std::string_view name) {
  const std::string lower = lowered(name);
  for (const Named& n : kNames)
    if (lower == n.name || lower == n.code) return n.language;
  int number = -1;
  const auto [end, error] = std::from_chars(lower.data(), lower.data() + lower.size(), number);
  // The number must fill the whole text: "1002x" stops at the x and is refused, as is empty text.
  if (error != std::errc{} || end != lower.data() + lower.size()) return std::nullopt;
  if (number == 0 || number == 1 || (number >= 1002 && number <= kLastListed)) return static_cast<std::int16_t>(number);
  return std::nullopt;
}

}  // namespace quvel::readpage
