#pragma once
// The language a page is read in: the recognition language code of the
// page's area (0 Japanese, 1 English, 1002.. the European languages of the
// program's language list), chosen by name or by number, or the engine's
// Chinese mode (simplified and traditional Chinese, Hangul).

#include <cstdint>
#include <optional>
#include <string_view>

namespace quvel::readpage {

// The code of a language name ("french", "fra", "german", "deu", ... as the
// usage lists them, in any case) or of a number 0, 1 or 1002..1056; nothing
// for any other text.
std::optional<std::int16_t> pageLanguageCode(std::string_view name);

// The engine's Chinese mode of a language name, in any case: 100
// "chi_sim" or "chinese-simplified", 200 "chi_tra" or
// "chinese-traditional", 300 "kor" or "korean"; 0 for any other text.
int pageChineseMode(std::string_view name);

// The code of Japanese text, the default.
inline constexpr std::int16_t kJapaneseLanguage = 0;

// True for the codes read by the Western engines (1..2000).
constexpr bool isEuropeanLanguage(std::int16_t code) { return code >= 1 && code <= 2000; }

}  // namespace quvel::readpage
