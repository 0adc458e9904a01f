// Classes of Shift-JIS characters and book attributes.

#include "app/core/char_classes.h"

#include <algorithm>
#include <initializer_list>

namespace quvel::app {
namespace {

bool isAnyOf(std::uint8_t b, std::initializer_list<std::uint8_t> set) {
  return std::find(set.begin(), set.end(), b) != set.end();
}

// Packs lead and trail into one number, so a single-byte character with lead 0 keeps its plain
// code: {0, 0x41} gives 0x41 and {0x82, 0x60} gives 0x8260. Half-width and full-width ranges can
// then be compared the same way.
constexpr std::uint16_t code(CellChar c) { return static_cast<std::uint16_t>(c[0] << 8 | c[1]); }

constexpr CellChar cellChar(std::uint16_t code) {
  return {static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(code & 0xFF)};
}

}  // namespace

int SwapLetterCase(CellChar in, CellChar& out) {
  const std::uint16_t c = code(in);
  // The unchanged copy is stored first, so the final else only has to report 0. `in` is a copy,
  // which lets a caller pass the same variable for both arguments.
  out = in;
  // Case pairs: 0x20 apart in ASCII, 0x21 apart in full width.
  if (c >= 'A' && c <= 'Z') out = cellChar(c + 0x20);
  else if (c >= 'a' && c <= 'z') out = cellChar(c - 0x20);
  else if (c >= 0x8260 && c <= 0x8279) out = cellChar(c + 0x21);
  else if (c >= 0x8281 && c <= 0x829A) out = cellChar(c - 0x21);
  else return 0;
  return 1;
}

int GetKatakanaClass(std::uint8_t trail) {
  // ガギグゲゴザジズゼゾダヂヅデドバビブベボヴ
  if (isAnyOf(trail, {0x4B, 0x4D, 0x4F, 0x51, 0x53, 0x55, 0x57, 0x59, 0x5B, 0x5D, 0x5F, 0x61, 0x64, 0x66, 0x68,
                      0x6F, 0x72, 0x75, 0x78, 0x7B, 0x94}))
    return 9;
  if (isAnyOf(trail, {0x70, 0x73, 0x76, 0x79, 0x7C})) return 10;  // パピプペポ
  // ァィゥェォッャュョヮヵヶ
  if (isAnyOf(trail, {0x40, 0x42, 0x44, 0x46, 0x48, 0x62, 0x83, 0x85, 0x87, 0x8E, 0x95, 0x96})) return 11;
  return 2;
}

int GetHiraganaClass(std::uint8_t trail) {
  // がぎぐげござじずぜぞだぢづでどばびぶべぼ
  if (isAnyOf(trail, {0xAA, 0xAC, 0xAE, 0xB0, 0xB2, 0xB4, 0xB6, 0xB8, 0xBA, 0xBC, 0xBE, 0xC0, 0xC3, 0xC5, 0xC7,
                      0xCE, 0xD1, 0xD4, 0xD7, 0xDA}))
    return 6;
  if (isAnyOf(trail, {0xCF, 0xD2, 0xD5, 0xD8, 0xDB})) return 7;  // ぱぴぷぺぽ
  // ぁぃぅぇぉっゃゅょゎ
  if (isAnyOf(trail, {0x9F, 0xA1, 0xA3, 0xA5, 0xA7, 0xC1, 0xE1, 0xE3, 0xE5, 0xEC})) return 8;
  return 1;
}

int GetCellCharClass(std::string_view character) {
  if (character.empty()) return -1;
  const auto b0 = static_cast<std::uint8_t>(character[0]);
  if (character.size() == 1) {
    if (b0 >= '0' && b0 <= '9') return 4;
    if (b0 >= 'A' && b0 <= 'Z') return 3;
    if (b0 >= 'a' && b0 <= 'z') return 12;
    if (b0 >= 0x80) return 3;
    if (b0 <= 0x20) return -1;
    return 5;
  }
  const std::uint8_t lead = b0;
  const auto trail = static_cast<std::uint8_t>(character[1]);
  if (lead < 0x82) return 5;
  // The tests on the trail run upward and give only upper bounds, so their order matters: 0x8281
  // fails < 0x59, passes < 0x9B, and being above 0x80 gives 12.
  if (lead == 0x82) {
    if (trail < 0x59) return 4;                    // ０-９
    if (trail < 0x9B) return trail <= 0x80 ? 3 : 12;  // Ａ-Ｚ, ａ-ｚ
    if (trail < 0xF2) return GetHiraganaClass(trail);
    return 5;
  }
  // Lead 0x83 holds both katakana and Greek. Taking trails up to 0x96 here leaves only the higher
  // ones for the Greek test below; with the two swapped, every katakana would come out as 3 or 12.
  if (lead == 0x83 && trail <= 0x96) return GetKatakanaClass(trail);
  if ((lead >= 0x88 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) return 0;
  if (lead == 0x83 && trail < 0xDF) return trail <= 0xBE ? 3 : 12;  // Greek
  // Small letters start at trail 0x70, so 0x846F gives 3 and 0x8470 gives 12; trails above 0x91
  // are signs.
  if (lead == 0x84) {                                               // Cyrillic
    if (trail > 0x91) return 5;
    return trail < 0x70 ? 3 : 12;
  }
  return 5;
}

int IsSmallPunctuation(CellChar c) {
  if (c[0] == 0) return isAnyOf(c[1], {'"', '\'', ',', '-', '.', '='}) ? 1 : 0;
  const std::uint16_t v = code(c);
  const bool small = (v >= 0x8141 && v <= 0x8145) || (v >= 0x814A && v <= 0x8151) || (v >= 0x8163 && v <= 0x8168);
  return small ? 1 : 0;
}

int IsHeadingAttribute(int attribute) { return attribute == 8 || attribute == 17 ? 1 : 0; }

// Each result is a separate bit, so a filter can combine several kinds with OR; 6 and 7 share a
// bit, as do 2 and 3.
int BookAttributeToFlag(int attribute) {
  switch (attribute) {
    case 0: return 1;
    case 8: return 2;
    case 17: return 4;
    case 9: return 8;
    case 6:
    case 7: return 16;
    case 2:
    case 3: return 32;
    default: return 0;
  }
}

}  // namespace quvel::app
