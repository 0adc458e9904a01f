/*
 * Builds the list of character classes by walking fixed Shift-JIS ranges and keeping the codes
 * that convert to a single UTF-16 unit. Each class gets its Unicode value, group and vertical-form
 * mark here, and the other functions only read them. A code list given as text is parsed into
 * inclusive ranges, which then filter the classes without changing their order. The table printer
 * turns the same classes into tab-separated text.
 */
#include "tools/dictbuild/charset.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "platform/base/cp932.h"
#include "platform/brennick/char_kind.h"
#include "platform/brennick/code_tables.h"

namespace quvel::dictbuild {

namespace {

// Both ends are inclusive. The ranges must stay ascending and disjoint, since the enumeration
// relies on them for its code order and for listing no code twice.
struct CodeRange {
  std::uint16_t first;
  std::uint16_t last;
  CharGroup group;
};

// Ranges in code order; only codes that code page 932 maps to exactly one
// character are classes.
constexpr std::array<CodeRange, 4> kRanges{{
    {0x8140, 0x84FC, CharGroup::NonKanji},
    {0x8740, 0x879C, CharGroup::Nec13},
    {0x889F, 0x9872, CharGroup::Kanji1},
    {0x989F, 0xEAA4, CharGroup::Kanji2},
}};

// Codes whose glyph is rotated or moved in vertical writing.
constexpr std::array<std::uint16_t, 53> kVerticalFormCodes{
    // 、 。 ， ． ー ― ‐ ～ ｜ … ‥ － ＝
    0x8141, 0x8142, 0x8143, 0x8144, 0x815B, 0x815C, 0x815D, 0x8160, 0x8162, 0x8163, 0x8164, 0x817C, 0x8181,
    // （ ） 〔 〕 ［ ］ ｛ ｝ 〈 〉 《 》 「 」 『 』 【 】
    0x8169, 0x816A, 0x816B, 0x816C, 0x816D, 0x816E, 0x816F, 0x8170, 0x8171, 0x8172, 0x8173, 0x8174, 0x8175,
    0x8176, 0x8177, 0x8178, 0x8179, 0x817A,
    // small hiragana ぁ ぃ ぅ ぇ ぉ っ ゃ ゅ ょ ゎ
    0x829F, 0x82A1, 0x82A3, 0x82A5, 0x82A7, 0x82C1, 0x82E1, 0x82E3, 0x82E5, 0x82EC,
    // small katakana ァ ィ ゥ ェ ォ ッ ャ ュ ョ ヮ ヵ ヶ
    0x8340, 0x8342, 0x8344, 0x8346, 0x8348, 0x8362, 0x8383, 0x8385, 0x8387, 0x838E, 0x8395, 0x8396};

// Shift-JIS trail bytes run from 0x40 to 0xFC with a gap at 0x7F, so after 0x89FC the next code
// accepted is 0x8A40.
bool validTrailByte(unsigned t) { return t >= 0x40 && t <= 0xFC && t != 0x7F; }

}  // namespace

bool isVerticalFormCode(std::uint16_t code) {
  return std::find(kVerticalFormCodes.begin(), kVerticalFormCodes.end(), code) != kVerticalFormCodes.end();
}

// Two tests are needed because a mark can lack a kana or kanji kind: the long vowel mark 0x815B is
// U+30FC and passes by its Unicode value, while the full-width minus 0x817C is U+FF0D and lies
// outside the block.
bool isJapaneseScriptClass(const CharClass& c) {
  constexpr std::uint8_t kJapaneseKinds = kKindHiragana | kKindKatakana | kKindKanji;
  if ((brennick::codeKindBits(c.code) & kJapaneseKinds) != 0) return true;
  // CJK symbols and punctuation, hiragana and katakana.
  return c.unicode >= 0x3000 && c.unicode <= 0x30FF;
}

std::vector<CharClass> enumerateCharset() {
  std::vector<CharClass> out;
  for (const CodeRange& range : kRanges) {
    for (unsigned code = range.first; code <= range.last; ++code) {
      if (!validTrailByte(code & 0xFF)) continue;
      const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
      // An unassigned code gives no value and is skipped. If the converter itself is missing,
      // every code fails this way and the result is empty, which callers can test for.
      const auto utf16 = cp932ToUtf16(std::string_view(bytes, 2));
      // One UTF-16 unit: every class lies in the basic plane.
      if (!utf16 || utf16->size() != 1) continue;
      out.push_back(CharClass{static_cast<std::uint16_t>(code), (*utf16)[0], range.group,
                              isVerticalFormCode(static_cast<std::uint16_t>(code))});
    }
  }
  return out;
}

const char* charGroupName(CharGroup group) {
  switch (group) {
    case CharGroup::NonKanji: return "nonkanji";
    case CharGroup::Kanji1: return "kanji1";
    case CharGroup::Kanji2: return "kanji2";
    case CharGroup::Nec13: return "nec13";
  }
  return "?";
}

std::string charsetTable(std::span<const CharClass> classes) {
  std::string out = "sjis\tunicode\tchar\tgroup\tvertical\ttouching\n";
  for (const CharClass& c : classes) {
    const char bytes[2] = {static_cast<char>(c.code >> 8), static_cast<char>(c.code & 0xFF)};
    const std::string utf8 = cp932ToUtf8(std::string_view(bytes, 2), Unconvertible::Replace).value_or("?");
    char line[96];
    std::snprintf(line, sizeof line, "%04X\tU+%04X\t%s\t%s\t%d\t%d\n", c.code, static_cast<unsigned>(c.unicode),
                  utf8.c_str(), charGroupName(c.group), c.verticalForm ? 1 : 0, c.code == kTouchingPairCode ? 1 : 0);
    out += line;
  }
  return out;
}

// Splits at commas, then at the first dash; a single code becomes a range of one. "8140-81FF,889F"
// gives (0x8140, 0x81FF) and (0x889F, 0x889F). An empty item is malformed, so an empty text or a
// trailing comma returns false. On failure the ranges parsed so far remain in the output.
bool parseCodeList(const std::string& text, std::vector<std::pair<std::uint16_t, std::uint16_t>>& ranges) {
  ranges.clear();
  auto parseHex = [](const std::string& s, std::uint16_t& v) {
    std::string t = s;
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) t = t.substr(2);
    // At most four digits after the prefix keeps the value within 0xFFFF, so the cast below loses
    // nothing.
    if (t.empty() || t.size() > 4) return false;
    char* end = nullptr;
    const unsigned long n = std::strtoul(t.c_str(), &end, 16);
    if (*end != '\0') return false;
    v = static_cast<std::uint16_t>(n);
    return true;
  };
  std::size_t pos = 0;
  while (pos <= text.size()) {
    // With no comma left, the end of the text closes the item; pos then becomes size + 1 and ends
    // the loop.
    const std::size_t comma = std::min(text.find(',', pos), text.size());
    const std::string item = text.substr(pos, comma - pos);
    const std::size_t dash = item.find('-');
    std::uint16_t a = 0, b = 0;
    if (dash == std::string::npos) {
      if (!parseHex(item, a)) return false;
      b = a;
    } else if (!parseHex(item.substr(0, dash), a) || !parseHex(item.substr(dash + 1), b) || b < a) {
      return false;
    }
    ranges.emplace_back(a, b);
    pos = comma + 1;
  }
  return !ranges.empty();
}

std::vector<CharClass> selectClasses(std::span<const CharClass> classes,
                                     std::span<const std::pair<std::uint16_t, std::uint16_t>> ranges) {
  std::vector<CharClass> out;
  for (const CharClass& c : classes) {
    for (const auto& [first, last] : ranges) {
      if (c.code >= first && c.code <= last) {
        out.push_back(c);
        // Stopping at the first match keeps a class from being listed twice when ranges overlap.
        break;
      }
    }
  }
  return out;
}

}  // namespace quvel::dictbuild
