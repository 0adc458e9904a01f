// Language codes of the program's list and Tesseract's language data.

#include "platform/dunmarl/languages.h"

#include <algorithm>
#include <array>

namespace quvel::dunmarl {
namespace {

constexpr std::int16_t kEnglish = 1;
constexpr std::int16_t kFirstListed = 1002;

// Positions 3.. of the program's language list in order (code = 999 +
// position): the Tesseract data of each, "" where there is none.
constexpr std::array<const char*, 55> kListed{
    "deu", "fra", "spa", "ita", "nld", "swe", "nor", "fin", "dan", "por",  // 1002-1011
    "rus", "isl", "",    "afr", "sqi", "ind", "cym", "ukr", "est", "cat",  // 1012-1021: Aymara has none
    "ell", "",    "kmr", "hrv", "gle", "gla", "",    "slk", "slv", "swa",  // 1022-1031: Greenlandic, Zulu none
    "srp", "hrv", "",    "ces", "tur", "eus", "",    "hun", "fao", "nld",  // 1032-1041: Serbo-Croatian as
                                                                           // Croatian, Flemish as Dutch
    "",    "bul", "bre", "bel", "pol", "mkd", "msa", "lat", "lav", "lit",  // 1042-1051: Friulian none
    "ron", "eng", "fry", "",    "",                                        // 1052-1056: the Sorbian
                                                                           // languages none
};

LanguageData dataOf(const std::string& tessName) {
  if (tessName.empty()) return {};
  std::string package = "tesseract-ocr-" + tessName;
  std::replace(package.begin(), package.end(), '_', '-');
  return {tessName, package};
}

}  // namespace

LanguageData languageData(std::int16_t language) {
  if (language == kEnglish) return dataOf("eng");
  const int index = language - kFirstListed;
  if (index < 0 || index >= static_cast<int>(kListed.size())) return {};
  return dataOf(kListed[static_cast<std::size_t>(index)]);
}

}  // namespace quvel::dunmarl
