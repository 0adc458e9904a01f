/*
 * Classifies CP932 codes by fixed ranges and short lists, and uses those classes to judge whether
 * a sign in a run is probably a misread kana or mark. The context test combines the sign's own
 * class, its two direct neighbours and a wider window around it.
 */
#include "langmodel/rare_signs.h"

#include <algorithm>
#include <array>
#include <utility>

#include "langmodel/latin_marks.h"

namespace quvel::langmodel {

namespace {

constexpr std::uint16_t kDegree = 0x818B, kCelsius = 0x818E;  // ° ℃
// Shared by the rare ranges and isTableRule, so both agree on what a rule is.
constexpr std::uint16_t kFirstRule = 0x849F, kLastRule = 0x84BE;

// 、。・ー一 ascending.
constexpr std::array<std::uint16_t, 5> kMarks = {0x8141, 0x8142, 0x8145, 0x815B, 0x88EA};

// Ranges of rare signs, inclusive.
constexpr std::array<std::pair<std::uint16_t, std::uint16_t>, 10> kRareRanges = {{
    {0x81B8, 0x81BF},  // ∈ ∋ ⊆ ⊇ ⊂ ⊃ ∪ ∩
    {0x81C8, 0x81CF},  // ∧ ∨ ￢ ⇒ ⇔ ∀ ∃
    {0x81DA, 0x81E8},  // ∠ ⊥ ⌒ ∂ ∇ ≡ ≒ ≪ ≫ √ ∽ ∝ ∵ ∫ ∬
    {0x81F0, 0x81F7},  // Å ‰ ♯ ♭ ♪ † ‡ ¶
    {0x81FC, 0x81FC},  // ◯
    {0x839F, 0x83D6},  // Greek
    {0x8440, 0x8491},  // Cyrillic
    {kFirstRule, kLastRule},  // rules of tables
    {0x8740, 0x879C},  // ① .. ⑳, Ⅰ .. Ⅹ, ㍉ ㌔ .., 〝 〟 № ℡ ..
    {0xFA40, 0xFA57},  // ⅰ .. ⅹ, Ⅰ .. Ⅹ, ￢ ￤ ＇ ＂ (IBM extras)
}};

// Single rare signs of the first row.
constexpr std::array<std::uint16_t, 12> kRareSigns = {
    0x814E,  // ¨
    0x8150,  // ￣
    0x815D,  // ‐
    0x8180,  // ÷
    0x8182,  // ≠
    0x8187,  // ∞
    0x8188,  // ∴
    0x8189, 0x818A,  // ♂ ♀
    0x818C, 0x818D,  // ′ ″
    0x818F,  // ￥
};

// Compares whole codes and does not check the trail byte. ー, 、 and 。 lie below the first hiragana,
// so a sign beside one of them does not count as standing between kana or kanji.
bool isKanaOrKanji(std::uint16_t code) {
  constexpr std::uint16_t kFirstHiragana = 0x829F, kLastKana = 0x8396, kFirstKanji = 0x889F;
  return (code >= kFirstHiragana && code <= kLastKana) || (code >= kFirstKanji && code < 0xEB00) ||
         (code >= 0xED40 && code < 0xEEEF) || (code >= 0xFA5C && code <= 0xFC4B);
}

}  // namespace

bool isRareSign(std::uint16_t code) {
  if (code == kDegree || code == kCelsius) return true;
  if (std::find(kRareSigns.begin(), kRareSigns.end(), code) != kRareSigns.end()) return true;
  return std::any_of(kRareRanges.begin(), kRareRanges.end(),
                     [code](const auto& r) { return code >= r.first && code <= r.second; });
}

bool isTableRule(std::uint16_t code) { return code >= kFirstRule && code <= kLastRule; }

// The span views constant data that lives as long as the program.
std::span<const std::uint16_t> rareSignMarks() { return kMarks; }

bool rareSignAmidJapanese(std::span<const std::uint16_t> codes, std::size_t at, std::size_t reach) {
  // A run's first and last cells never qualify, which also keeps the neighbour reads below inside
  // the run.
  if (at == 0 || at + 1 >= codes.size() || !isRareSign(codes[at])) return false;
  // This keeps temperatures out: in 25℃で the cell before ℃ is a digit, so the sign is left alone.
  if (!isKanaOrKanji(codes[at - 1]) || !isKanaOrKanji(codes[at + 1])) return false;
  // The window is cut at the run's ends, and the comparison stops the unsigned subtraction from
  // wrapping: at 2 with reach 3 it covers cells 0 to 5.
  const std::size_t from = at >= reach ? at - reach : 0;
  const std::size_t to = std::min(codes.size(), at + reach + 1);
  // The sign itself may be a rule, as when ー was read as ─, so only other rules rule it out; two
  // rules close together look like a table.
  for (std::size_t i = from; i < to; ++i)
    if (isLatinOrDigitCode(codes[i]) || (i != at && isTableRule(codes[i]))) return false;
  return true;
}

}  // namespace quvel::langmodel
