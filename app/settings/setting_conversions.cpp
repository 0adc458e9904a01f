/*
 * Translates settings between three forms: the text or number stored in the profile, the menu
 * command of a chosen item, and the code the program works with. The functions mostly come in
 * opposite pairs that must be changed together, since a value written by one is read back by the
 * other. Lists are read through the profile helpers and written with joinValues. Out-of-range
 * choices generally fall back to a default instead of reporting an error, and no state is kept
 * between calls.
 */
#include "app/settings/setting_conversions.h"

#include <algorithm>

#include "app/settings/setting_commands.h"
#include "platform/profile/int_text.h"
#include "platform/profile/page_processing.h"

namespace quvel::app {
namespace {

// The position is the stored index, the value the code in use, so reordering would change the
// meaning of saved settings. The codes don't simply ascend: index 9 gives 11 and index 10 gives
// 10. No code occurs twice, which lets textFormatIndex search backwards.
constexpr int kTextFormatCodes[21] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 10, 92, 12, 94, 14, 101, 102, 103, 104, 15, 106};

// Indexes without a case, such as 3 or 5, become kind 1, which imageKindIndex writes back as 0.
int imageKind(int index) {
  switch (index) {
    case 1: return 2;
    case 2: return 11;
    case 4: return 12;
    case 6: return 10;
    case 9: return 99;
    default: return 1;
  }
}

int imageKindIndex(int kind) {
  switch (kind) {
    case 2: return 1;
    case 11: return 2;
    case 12: return 4;
    case 10: return 6;
    case 99: return 9;
    default: return 0;
  }
}

// Indexes 0 to 9 are the sub-kind less one, but the next ones cross over: 10 means 12 while 11
// means 11. imageSubKindIndex mirrors this.
int imageSubKind(int index) {
  if (index >= 0 && index <= 9) return index + 1;
  switch (index) {
    case 10: return 12;
    case 11: return 11;
    case 12: return 13;
    case 13: return 14;
    default: return 1;
  }
}

int imageSubKindIndex(int subKind) {
  if (subKind >= 1 && subKind <= 10) return subKind - 1;
  switch (subKind) {
    case 11: return 11;
    case 12: return 10;
    case 13: return 12;
    case 14: return 13;
    default: return 0;
  }
}

// Index 2 has no case of its own: it shares 400 with every unknown index, and imageDpiIndex
// returns 2 for 400.
int imageDpi(int index) {
  switch (index) {
    case 0: return 200;
    case 1: return 300;
    case 3: return 600;
    default: return 400;
  }
}

int imageDpiIndex(int dpi) {
  switch (dpi) {
    case 200: return 0;
    case 300: return 1;
    case 600: return 3;
    default: return 2;
  }
}

// Stored lists may be shorter than expected; the fallback stands in for a missing item.
int itemOr(const std::vector<std::int32_t>& items, std::size_t i, int fallback) {
  return i < items.size() ? items[i] : fallback;
}

// Only capital letters are taken, as EncodeProfileString writes them; any other character counts
// as 0.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

std::size_t countCommas(std::string_view text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), ',')); }

}  // namespace

// The commands of choices 1 to row.count run on from row.high. With high 100 and count 4, stored 3
// gives 102, while 0 or 5 gives row.low.
int choiceCommand(const SettingRow& row, int stored) {
  return stored >= 1 && stored <= row.count ? row.high + stored - 1 : row.low;
}

int choiceNumber(const SettingRow& row, int command) {
  return command >= row.high && command < row.high + row.count ? command - row.high + 1 : 0;
}

int areaModeCommand(int stored) { return stored >= 1 && stored <= 6 ? cmd::kAreaAuto + stored : cmd::kAreaAuto; }

// Choice 3 is reported only with `exact`: 51733 gives 3 then, and otherwise 0, the automatic
// choice.
int areaModeNumber(int command, bool exact) {
  int number = command > cmd::kAreaAuto && command <= cmd::kAreaAuto + 6 ? command - cmd::kAreaAuto : 0;
  return number == 3 && !exact ? 0 : number;
}

// Code 1002 becomes 35005 and 1056 becomes 35059, just below kLangOther1100, so the ranges don't
// overlap. An unknown code selects Japanese.
int languageCommand(int code) {
  if (code == 1) return cmd::kLangEnglish;
  if (code == 2) return cmd::kLangMixed;
  if (code >= 1002 && code <= 1056) return code + cmd::kLangEuropeanOffset;
  if (code == 1100) return cmd::kLangOther1100;
  if (code >= 2001 && code <= 2003) return cmd::kLangChineseSimplified + code - 2001;
  return cmd::kLangJapanese;
}

// Japanese and every unrecognised command both give 0.
int languageCode(int command) {
  if (command == cmd::kLangEnglish) return 1;
  if (command == cmd::kLangMixed) return 2;
  if (command >= 1002 + cmd::kLangEuropeanOffset && command <= 1056 + cmd::kLangEuropeanOffset) {
    return command - cmd::kLangEuropeanOffset;
  }
  if (command == cmd::kLangOther1100) return 1100;
  if (command >= cmd::kLangChineseSimplified && command <= cmd::kLangChineseSimplified + 2) {
    return command - cmd::kLangChineseSimplified + 2001;
  }
  return 0;
}

int multiLanguageKind(int code) { return code >= 2001 && code <= 2003 ? code - 2000 : 0; }

int lineBreakNumber(int command) {
  if (command == cmd::kLineBreakBase + 1) return 1;
  if (command == cmd::kLineBreakBase + 2) return 2;
  return 0;
}

int textFormatCode(int index) { return index >= 0 && index <= 20 ? kTextFormatCodes[index] : 1; }

// An unknown code gives index 0, which reads back as code 1.
int textFormatIndex(int code) {
  const auto* found = std::find(std::begin(kTextFormatCodes), std::end(kTextFormatCodes), code);
  return found == std::end(kTextFormatCodes) ? 0 : static_cast<int>(found - std::begin(kTextFormatCodes));
}

// The first item is an index into kTextFormatCodes, not the code itself; the next two are narrowed
// to 16 bits.
TextKind parseTextKind(std::string_view stored) {
  const std::vector<std::int32_t> items = profile::intList(stored, 5);
  TextKind kind;
  kind.formatCode = textFormatCode(itemOr(items, 0, 0));
  kind.item1 = static_cast<std::int16_t>(itemOr(items, 1, 0));
  kind.item2 = static_cast<std::int16_t>(itemOr(items, 2, 0));
  kind.item3 = itemOr(items, 3, 0);
  kind.item4 = itemOr(items, 4, 0);
  return kind;
}

std::string formatTextKind(const TextKind& kind) {
  const std::array<int, 5> items{textFormatIndex(kind.formatCode), kind.item1, kind.item2, kind.item3, kind.item4};
  return joinValues(items, false);
}

// `env` lets the kind and sub-kind be replaced, `rc` the resolution; whatever isn't chosen stays
// as it was in `held`. A list of exactly two items is a different layout, with kind and sub-kind
// packed into the first.
void applyImageType(std::string_view stored, bool env, bool rc, ImageType& held) {
  const std::vector<std::int32_t> items = profile::intList(stored);
  if (items.size() == 2) {
    if (env) {
      // The packed number counts three sub-kinds per kind: 4 gives kind 2, sub-kind 2. Outside 0
      // to 5 it is taken as 0.
      const int pair = items[0] >= 0 && items[0] <= 5 ? items[0] : 0;
      held.kind = pair < 3 ? 1 : 2;
      held.subKind = pair % 3 + 1;
    }
    if (rc) held.dpi = imageDpi(items[1]);
    return;
  }
  if (env) {
    held.kind = imageKind(itemOr(items, 0, 0));
    held.subKind = imageSubKind(itemOr(items, 1, 0));
  }
  if (rc) held.dpi = imageDpi(itemOr(items, 2, 2));
}

std::string formatImageType(const ImageType& type) {
  const std::array<int, 3> items{imageKindIndex(type.kind), imageSubKindIndex(type.subKind), imageDpiIndex(type.dpi)};
  return joinValues(items, false);
}

// The second item is held inverted, stored 0 becoming 1. "5,0,7" gives {1, 1, 1}, as 5 is no valid
// first value and any nonzero third item counts as 1.
std::array<int, 3> parseSync(std::string_view stored) {
  const std::vector<std::int32_t> items = profile::intList(stored, 3);
  const int first = itemOr(items, 0, 1);
  return {first == 0 || (first >= 2 && first <= 4) ? first : 1, itemOr(items, 1, 0) == 0 ? 1 : 0,
          itemOr(items, 2, 0) != 0 ? 1 : 0};
}

std::string formatSync(const std::array<int, 3>& held) {
  const std::array<int, 3> items{held[0], held[1] == 1 ? 0 : 1, held[2] == 1 ? 1 : 0};
  return joinValues(items, false);
}

// Brings each item into its range and derives the flags. Items not assigned below, such as 1 and
// 16, stay as read. Item 20 needs more than 20 commas in the text, so a list ending right after it
// without a comma leaves it 0.
AutoSteps parseAutoSteps(std::string_view stored) {
  AutoSteps steps;
  const std::array<int, 31> raw = profile::autoStepItems(stored);
  // Items given before the string ended: item 20 keeps its number only when
  // it was read (item 10 sets it to 0 first).
  const bool item20Read = countCommas(stored) > 20;
  auto oneOrTwo = [](int v) { return v == 1 || v == 2 ? v : 0; };
  auto oneToFour = [](int v) { return v >= 1 && v <= 4 ? v : 0; };
  std::array<int, 31>& kept = steps.items;
  kept = raw;
  steps.sourceA = raw[0] == 1;
  steps.sourceB = raw[0] != 1;
  kept[0] = steps.sourceA ? 1 : 0;
  kept[2] = raw[2] == 1 ? 1 : 0;
  kept[3] = oneToFour(raw[3]);
  kept[4] = 0;
  kept[5] = oneOrTwo(raw[5]);
  kept[6] = oneToFour(raw[6]);
  kept[7] = 0;
  kept[8] = oneOrTwo(raw[8]);
  // The P, Q and R flags are inverted in the text: a stored 0 means set.
  steps.flagP = raw[9] == 0;
  kept[9] = steps.flagP ? 0 : 1;
  kept[10] = oneOrTwo(raw[10]);
  steps.flagQ = raw[11] == 0;
  kept[11] = steps.flagQ ? 0 : 1;
  kept[12] = raw[12] != 0 ? 1 : 0;
  // Fixed at 1 whatever was stored.
  kept[13] = 1;
  steps.flagR = raw[17] == 0;
  kept[17] = steps.flagR ? 0 : 1;
  // Needs all three flags, so it must follow the reading of item 17.
  steps.noneOfPQR = !steps.flagP && !steps.flagQ && !steps.flagR;
  kept[18] = raw[18] == 1 ? 1 : 0;
  // Item 10 is read before item 20 and sets it to 0; item 20 then holds
  // its own number.
  kept[20] = item20Read ? raw[20] : 0;
  return steps;
}

// The source and the P, Q and R flags win over the matching entries of `items`, so a caller
// changing a flag needn't touch the array. Item 16 comes from `analysisMode`, not from `steps`.
std::string formatAutoSteps(const AutoSteps& steps, int analysisMode) {
  std::array<int, 31> items = steps.items;
  items[0] = steps.sourceA ? 1 : 0;
  items[4] = 0;
  items[7] = 0;
  items[9] = steps.flagP ? 0 : 1;
  items[11] = steps.flagQ ? 0 : 1;
  items[16] = analysisMode;
  items[17] = steps.flagR ? 0 : 1;
  return joinValues(items, true);
}

// Entries the text doesn't give keep 0xFFFFFF: "1,2" sets the first two and leaves fourteen. The
// loop relies on intList returning at most the 16 items asked for.
std::array<std::uint32_t, 16> parseKindPalette(std::string_view stored) {
  std::array<std::uint32_t, 16> palette;
  palette.fill(0xFFFFFF);
  if (stored == "not define") return palette;
  const std::vector<std::int32_t> items = profile::intList(stored, 16);
  for (std::size_t i = 0; i < items.size(); ++i) palette[i] = static_cast<std::uint32_t>(items[i]);
  return palette;
}

// The result has exactly `count` values, capped at kMaxSysPatCount and padded with zeros: "7,8"
// with count 4 gives 7, 8, 0, 0.
std::vector<std::int32_t> parseSysPats(std::string_view stored, int count) {
  if (count <= 0) return {};
  const auto bounded = static_cast<std::size_t>(std::min(count, kMaxSysPatCount));
  std::vector<std::int32_t> values = profile::intList(stored, bounded);
  values.resize(bounded, 0);
  return values;
}

// Each byte is shifted by kPasswordOffset, wrapping at 256, and written as two hex digits, high
// one first.
std::string EncodeProfileString(std::string_view plain) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (char c : plain) {
    const auto byte = static_cast<std::uint8_t>(static_cast<std::uint8_t>(c) + kPasswordOffset);
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

// Subtracts the offset with the same wrap, undoing EncodeProfileString. A last digit without a
// partner is ignored, and decoding stops at `maxBytes` plain bytes.
std::string DecodeProfileString(std::string_view stored, std::size_t maxBytes) {
  std::string plain;
  for (std::size_t i = 0; i + 1 < stored.size() && plain.size() < maxBytes; i += 2) {
    const int byte = hexDigit(stored[i]) * 16 + hexDigit(stored[i + 1]);
    plain += static_cast<char>(static_cast<std::uint8_t>(byte - kPasswordOffset));
  }
  return plain;
}

}  // namespace quvel::app
