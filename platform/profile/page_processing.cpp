/*
 * Turns stored settings text into the values that steer page clean-up and half-width output.
 * Reading starts from an INI document: each value is looked up under its CP932 name, replaced by
 * its built-in default when absent, split into a fixed-size array of numbers, and then mapped to a
 * FileCleanup or a list of symbol codes. The built-in defaults go through the same splitting and
 * mapping, so a file that lacks these keys gives the same result as defaultPageSettings. The small
 * mapping functions at the end translate choices into engine arguments and hold no state.
 */
#include "platform/profile/page_processing.h"

#include <string>

#include "platform/base/cp932.h"
#include "platform/profile/ini_document.h"
#include "platform/profile/ini_file.h"
#include "platform/profile/int_text.h"

namespace quvel::profile {

namespace {

// The half-width symbols in the order of switches 1..38 (UTF-8).
constexpr std::array<const char*, kHalfWidthFlagCount - 1> kSymbols = {
    "！", "“", "”", "＃", "＄", "％", "＆", "’", "（", "）", "＊", "＋", "，", "－", "．", "／", "：", "；", "＜",
    "＝", "＞", "？", "＠", "［", "］", "￥", "＾", "＿", "‘", "｛", "｜", "｝", "。", "「", "」", "、", "・", "　"};

// Item 20 collects at most this many characters.
constexpr std::size_t kItem20Characters = 50;
constexpr std::size_t kNumberItem = 20;

// A value outside 1..last becomes 0, the "none" choice, so a damaged setting switches the step
// off. With last 4, both 7 and -3 give 0.
int choice(int value, int last) { return value >= 1 && value <= last ? value : 0; }

// The constants are UTF-8 while the document holds CP932, so a lookup without this conversion
// would miss the Japanese names. If the conversion fails, the bytes are used unconverted.
std::string cp932Name(const char* utf8) { return utf8ToCp932(utf8).value_or(utf8); }

// The trimmed value of section/key of the document, or `fallback`.
std::string valueOf(const IniDocument& document, const char* section, const char* key, std::string_view fallback) {
  const std::string* value = document.findValue(cp932Name(section), cp932Name(key), false);
  return value ? iniValueAsRead(*value) : std::string(fallback);
}

}  // namespace

// An item is stored only when its comma arrives, so text after the last comma is dropped: "0,1"
// sets item 0 and leaves item 1 at 0.
std::array<int, kAutoStepCount> autoStepItems(std::string_view stored) {
  std::array<int, kAutoStepCount> items{};
  std::size_t item = 0;
  std::string collected;
  // Starting from '0', here and after each comma, makes an empty item give 0.
  char previous = '0';
  for (const char c : stored) {
    if (item >= kAutoStepCount) break;
    if (c != ',') {
      if (collected.size() < kItem20Characters) collected += c;
      previous = c;
      continue;
    }
    // The character is not checked to be a digit: 'A' gives 17. fileCleanupOf copes with this by
    // range checks and by comparing with 1.
    items[item] = item == kNumberItem ? decimalValue(collected) : previous - '0';
    ++item;
    collected.clear();
    previous = '0';
  }
  return items;
}

std::array<int, kHalfWidthFlagCount> halfWidthFlags(std::string_view stored) {
  std::array<int, kHalfWidthFlagCount> flags{};
  const std::vector<std::int32_t> values = intList(stored, kHalfWidthFlagCount);
  // intList skips empty items, so later values move up: "1,,0" sets switch 0 to 1 and switch 1 to
  // 0. Its count limit keeps `i` inside the array.
  for (std::size_t i = 0; i < values.size(); ++i) flags[i] = values[i];
  return flags;
}

std::vector<std::uint16_t> halfWidthSymbols(const std::array<int, kHalfWidthFlagCount>& flags) {
  std::vector<std::uint16_t> codes;
  if (flags[0] == 0) return codes;
  for (std::size_t i = 0; i < kSymbols.size(); ++i) {
    // Switch 0 is the master, so the symbol at index i belongs to switch i + 1.
    if (flags[i + 1] == 0) continue;
    const std::string bytes = utf8ToCp932(kSymbols[i]).value_or("");
    // The code has room for exactly one byte pair; a symbol that fails to convert gives an empty
    // string and is left out.
    if (bytes.size() != 2) continue;
    // "！" is the bytes 81 49 in CP932 and becomes 0x4981, which a little-endian machine stores as
    // 81 49 again.
    codes.push_back(static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[0]) |
                                               (static_cast<std::uint8_t>(bytes[1]) << 8)));
  }
  return codes;
}

FileCleanup fileCleanupOf(const std::array<int, kAutoStepCount>& items, int lineDistortion, int borderNoise) {
  FileCleanup c;
  // Only the exact value 1 selects mode 4; anything else falls back to the automatic mode 2.
  c.binarizeMode = items[0] == 1 ? 4 : 2;
  c.rotation = choice(items[6], 4);
  c.skew = choice(items[8], 2);
  c.lineDistortion = lineDistortion != 0;
  c.noiseLevel = choice(items[23], 4);
  c.enlargeSmallPrint = items[28] == 1;
  c.borderNoise = borderNoise != 0;
  return c;
}

PageSettings defaultPageSettings() {
  PageSettings settings;
  // The default list has 1 in items 6 and 8 and 0 in items 0, 23 and 28: automatic orientation and
  // whole-page deskewing, with no noise removal or enlargement.
  settings.cleanup = fileCleanupOf(autoStepItems(kAutoStepsDefault), 0, kBorderNoiseDefault);
  const std::array<int, kHalfWidthFlagCount> flags = halfWidthFlags(kHalfWidthKindsDefault);
  settings.halfWidth = flags[0] != 0;
  settings.halfWidthSymbols = halfWidthSymbols(flags);
  return settings;
}

int noiseRemovalArgument(int noiseLevel) {
  switch (noiseLevel) {
    case 1: return -1;
    case 2: return 12;
    case 3: return 25;
    case 4: return 50;
    default: return 0;
  }
}

int skewRotateType(int skew, bool lineDistortion) {
  // Line distortion has an effect only together with a skew choice: with skew 0 the result is 0
  // even when the switch is on.
  if (skew == 1) return lineDistortion ? 10 : 5;
  if (skew == 2) return lineDistortion ? 11 : 12;
  return 0;
}

int paperRotateType(int degrees) {
  switch (degrees) {
    case 90: return 2;
    case 180: return 4;
    case 270: return 3;
    default: return 0;
  }
}

bool readPageSettings(const std::filesystem::path& file, PageSettings& settings, std::string& error) {
  IniDocument document;
  const IniFileStatus status = loadIniFile(file, document);
  if (status != IniFileStatus::kOk) {
    // A missing file is an error here, unlike in iniReadString, which then gives the default.
    // `settings` has not been touched at this point and keeps the caller's values.
    error = file.string() + ": " + (status == IniFileStatus::kMissing ? "does not exist" : iniFileStatusText(status));
    return false;
  }
  const std::array<int, kAutoStepCount> items =
      autoStepItems(valueOf(document, kAutoProcSection, kAutoStepsKey, kAutoStepsDefault));
  const int lineDistortion = decimalValue(valueOf(document, kSettingsSection, kFileLineDistortionKey, "0"));
  const int borderNoise =
      decimalValue(valueOf(document, kAutoProcSection, kBorderNoiseKey, std::to_string(kBorderNoiseDefault)));
  settings.cleanup = fileCleanupOf(items, lineDistortion, borderNoise);
  const std::array<int, kHalfWidthFlagCount> flags =
      halfWidthFlags(valueOf(document, kAnalysisSection, kHalfWidthKindsKey, kHalfWidthKindsDefault));
  settings.halfWidth = flags[0] != 0;
  settings.halfWidthSymbols = halfWidthSymbols(flags);
  return true;
}

}  // namespace quvel::profile
