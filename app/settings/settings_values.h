#pragma once
// What the main window holds of its settings: a value for every catalogue
// row (integers and strings by row index) and the converted forms of the
// keys whose stored form differs from the held one.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quvel::app {

// ﾃｷｽﾄ種別: the default save format as a format code and four further values.
struct TextKind {
  int formatCode = 1;
  std::int16_t item1 = 1;
  std::int16_t item2 = 1;
  int item3 = 0;
  int item4 = 0;
  bool operator==(const TextKind&) const = default;
};

// 画像ﾀｲﾌﾟ: image file kind, sub-kind and resolution.
struct ImageType {
  int kind = 99;
  int subKind = 1;
  int dpi = 400;
  bool operator==(const ImageType&) const = default;
};

// 処理選択: the 31 items as kept, and the flags derived from them.
struct AutoSteps {
  std::array<int, 31> items{};
  bool sourceA = false;  // item 0 is 1
  bool sourceB = true;   // item 0 is not 1
  bool flagP = false;    // item 9 is 0
  bool flagQ = false;    // item 11 is 0
  bool flagR = false;    // item 17 is 0
  bool noneOfPQR = false;  // P, Q and R all false
  bool operator==(const AutoSteps&) const = default;
};

struct Settings {
  Settings();

  // By catalogue row: integers (choices hold their command id) and strings
  // (passwords in the clear).
  std::vector<int> ints;
  std::vector<std::string> texts;

  TextKind textKind;
  ImageType imageType;
  std::array<int, 3> sync{1, 0, 0};
  std::array<std::int16_t, 10> ruledLines{};
  std::array<int, 6> delimiters{};
  std::array<int, 39> halfWidthKinds{};
  std::array<std::int16_t, 15> kindColours{};
  std::array<std::uint32_t, 16> kindPalette{};
  std::vector<std::int32_t> japaneseSysPats;
  std::vector<std::int32_t> europeanSysPats;
  AutoSteps autoSteps;
  // Set by a load with the environment group.
  bool environmentLoaded = false;
  // The eight dictionary files (UTF-8 paths), in the slot order of
  // kDictionarySlot* (dictionary_paths.h); set by SetDictionaryPaths.
  std::array<std::string, 8> dictionaryPaths;

  // The value of a row by its UTF-8 names; the row must exist.
  int& intOf(std::string_view section, std::string_view key);
  int intOf(std::string_view section, std::string_view key) const;
  std::string& textOf(std::string_view section, std::string_view key);
  const std::string& textOf(std::string_view section, std::string_view key) const;

  bool operator==(const Settings&) const = default;
};

}  // namespace quvel::app
