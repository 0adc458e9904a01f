// Names and numbers of the languages a page is read in.
#include <gtest/gtest.h>

#include "tools/readpage/page_language.h"

namespace quvel::readpage {
namespace {

// Checks by table that names, three-letter codes and decimal numbers in mixed letter case resolve
// to the same language numbers, and that a second lookup gives the Chinese and Korean modes.
TEST(PageLanguage, NamesCodesAndNumbersOfTheLanguageList) {
  const struct {
    const char* name;
    // Empty when the text names no listed language; 0 cannot say so, because it is Japanese's own
    // number.
    std::optional<std::int16_t> code;
  } cases[] = {
      {"japanese", 0},   {"English", 1},   {"fra", 1003},      {"FRENCH", 1003}, {"deu", 1002},
      {"german", 1002},  {"por", 1011},    {"1046", 1046},     {"0", 0},         {"1", 1},
      {"1001", {}},      {"1057", {}},     {"2001", {}},       {"-3", {}},       {"12x", {}},
      {"", {}},          {"klingon", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(pageLanguageCode(c.name), c.code) << c.name;
  const struct {
    const char* name;
    // 0 is the answer for every other name, even a bare "chi".
    int mode;
  } modes[] = {{"chi_sim", 100}, {"Chinese-Simplified", 100}, {"CHI_TRA", 200}, {"kor", 300},
               {"korean", 300},  {"japanese", 0},             {"fra", 0},       {"chi", 0}};
  for (const auto& m : modes) EXPECT_EQ(pageChineseMode(m.name), m.mode) << m.name;
  EXPECT_TRUE(isEuropeanLanguage(1));
  EXPECT_FALSE(isEuropeanLanguage(0));
}

}  // namespace
}  // namespace quvel::readpage
