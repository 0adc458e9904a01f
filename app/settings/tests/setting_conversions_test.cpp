// The stored and held forms of the converted settings.

#include <gtest/gtest.h>

#include "app/settings/setting_commands.h"
#include "app/settings/setting_conversions.h"

namespace quvel::app {
namespace {

TEST(SettingConversions, TextKindIndexAndFormatCode) {
  struct Case {
    const char* stored;
    int code;
    const char* saved;
  } const cases[] = {
      {"11,0,0,0,0", 92, "11,0,0,0,0"}, {"25,0,0,0,0", 1, "0,0,0,0,0"},   {"-1,7,8,9,10", 1, "0,7,8,9,10"},
      {"20,70000,1,2,3", 106, "20,4464,1,2,3"}, {"", 1, "0,0,0,0,0"}, {"9,1,1", 11, "9,1,1,0,0"},
  };
  // An index out of range, such as 25 or -1, falls back to index 0 and format code 1, while the
  // values after it are kept. The second value is held in 16 bits, so 70000 comes back as 70000 -
  // 65536 = 4464. Values missing at the end count as 0.
  for (const Case& c : cases) {
    const TextKind kind = parseTextKind(c.stored);
    EXPECT_EQ(kind.formatCode, c.code) << c.stored;
    EXPECT_EQ(formatTextKind(kind), c.saved) << c.stored;
  }
}

TEST(SettingConversions, ImageTypeBothForms) {
  struct Case {
    const char* stored;
    ImageType held;
    const char* saved;
  } const cases[] = {
      {"2,10,1", {11, 12, 300}, "2,10,1"}, {"4,3", {2, 2, 600}, "1,1,3"},     {"9,0,2", {99, 1, 400}, "9,0,2"},
      {"7,99,5", {1, 1, 400}, "0,0,2"},    {"9,4,0,7", {99, 5, 200}, "9,4,0"}, {"6,13", {1, 1, 400}, "0,0,2"},
  };
  for (const Case& c : cases) {
    // Starts from zeros so that a field the parse left alone would show up, also for input out of
    // range. With two values the first stands for kind and sub-kind together: "4,3" is held as 2,
    // 2 and 600 dpi and saved in the three-value form "1,1,3". A fourth value is dropped.
    ImageType held{0, 0, 0};
    applyImageType(c.stored, true, true, held);
    EXPECT_EQ(held, c.held) << c.stored;
    EXPECT_EQ(formatImageType(held), c.saved) << c.stored;
  }
  // The resolution goes with the recognition conditions alone.
  ImageType held;
  // With the first flag off, kind and sub-kind keep their defaults 99 and 1, and only the
  // resolution index 1 is taken, as 300 dpi.
  applyImageType("2,10,1", false, true, held);
  EXPECT_EQ(held, (ImageType{99, 1, 300}));
}

TEST(SettingConversions, SyncSettingsSurviveASaveAndLoad) {
  for (const char* stored : {"1,1,0", "0,0,1", "3,5,7", "9,1,1", "2"}) {
    // Compares held values, not text, because a load may change what was stored: "9,0,1" is held
    // as 1, 1, 1.
    const std::array<int, 3> held = parseSync(stored);
    EXPECT_EQ(parseSync(formatSync(held)), held) << stored;
  }
  EXPECT_EQ(parseSync("9,0,1"), (std::array<int, 3>{1, 1, 1}));
}

TEST(SettingConversions, AutoStepsReadCharacterByCharacter) {
  const AutoSteps steps = parseAutoSteps("1,2,1,3,9,2,4,9,2,0,1,0,5,0,7,8,2,0,1,6,123,1,1,1,1,1,1,1,1,1,1,");
  EXPECT_TRUE(steps.sourceA);
  EXPECT_FALSE(steps.sourceB);
  EXPECT_EQ(steps.items[13], 1);
  EXPECT_EQ(steps.items[20], 123);
  EXPECT_EQ(steps.items[12], 1);
  EXPECT_TRUE(steps.flagP && steps.flagQ && steps.flagR);
  // Saving gives back the corrected list: the 9s at places 4 and 7 become 0, and the 5 at place 12
  // and the 0 at place 13 become 1.
  const std::string saved = formatAutoSteps(steps, 2);
  EXPECT_EQ(saved, "1,2,1,3,0,2,4,0,2,0,1,0,1,1,7,8,2,0,1,6,123,1,1,1,1,1,1,1,1,1,1,");
  // "10," counts as 0; items beyond 30 are ignored; a short list leaves zeros.
  EXPECT_EQ(parseAutoSteps("10,").items[0], 0);
  // Eighty commas give far more than 31 empty items; place 13 still ends up as 1, not 0.
  EXPECT_EQ(parseAutoSteps(std::string(40 * 2, ',')).items[13], 1);
}

TEST(SettingConversions, ChoicesAndLanguages) {
  EXPECT_EQ(areaModeCommand(3), cmd::kAreaAuto + 3);
  EXPECT_EQ(areaModeCommand(7), cmd::kAreaAuto);
  EXPECT_EQ(areaModeNumber(cmd::kAreaAuto + 3, false), 0);
  EXPECT_EQ(areaModeNumber(cmd::kAreaAuto + 3, true), 3);
  struct Case {
    int code;
    int command;
    int back;
  } const languages[] = {{0, 35002, 0}, {1, 35003, 1},   {1003, 35006, 1003}, {1500, 35002, 0},
                         {1100, 35060, 1100}, {2002, 35063, 2002}, {-4, 35002, 0}};
  // An unknown code such as 1500 or -4 takes the command of code 0, so converting it back gives 0
  // and not the original code.
  for (const Case& c : languages) {
    EXPECT_EQ(languageCommand(c.code), c.command) << c.code;
    EXPECT_EQ(languageCode(languageCommand(c.code)), c.back) << c.code;
  }
  EXPECT_EQ(lineBreakNumber(cmd::kLineBreakBase + 9), 0);
}

TEST(SettingConversions, SystemPatternsAreBounded) {
  EXPECT_EQ(parseSysPats("5,6,7,", 3), (std::vector<std::int32_t>{5, 6, 7}));
  EXPECT_EQ(parseSysPats("5,6,7,8", 2), (std::vector<std::int32_t>{5, 6}));
  EXPECT_EQ(parseSysPats("5", 3), (std::vector<std::int32_t>{5, 0, 0}));
  EXPECT_TRUE(parseSysPats("5,6", 0).empty());
  // The count comes from the caller, so it is capped before it sizes the list; two billion entries
  // of four bytes would need 8 GB.
  EXPECT_EQ(parseSysPats("1,2", 2000000000).size(), static_cast<std::size_t>(kMaxSysPatCount));
}

TEST(SettingConversions, PaletteAndPasswords) {
  EXPECT_EQ(parseKindPalette("not define")[15], 0xFFFFFFu);
  EXPECT_EQ(joinValues(parseKindPalette("not define"), false).substr(0, 18), "16777215,16777215,");
  EXPECT_EQ(parseKindPalette("255,65280")[1], 65280u);
  EXPECT_EQ(parseKindPalette("255,65280")[2], 0xFFFFFFu);
  // The last sample is given its length of 5 because it contains a zero byte, which would end it
  // early as a C string.
  for (std::string plain : {std::string(), std::string("abc"), std::string("\x82\xa0\xff\x00z", 5)}) {
    const std::string stored = EncodeProfileString(plain);
    EXPECT_EQ(stored.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(DecodeProfileString(stored), plain);
  }
  // A hundred digits would make 50 bytes; the result stops at 32.
  EXPECT_EQ(DecodeProfileString(std::string(100, 'A')).size(), 32u);
  // A pair that is not hexadecimal counts as 0 before the offset is taken off, so it still yields
  // one byte.
  EXPECT_EQ(DecodeProfileString("zz"), std::string(1, static_cast<char>(0 - kPasswordOffset)));
}

}  // namespace
}  // namespace quvel::app
