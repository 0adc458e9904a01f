#include "langmodel/look_alikes.h"

#include <array>
#include <utility>

namespace quvel::langmodel {

namespace {

constexpr std::uint16_t kLongVowel = 0x815B, kKanjiOne = 0x88EA;  // ー 一

// Katakana and the kanji of the same strokes. A word or compound decides
// between them, which the model knows. (Hiragana and katakana twins, へ and
// ヘ, go by the script of the kana beside them, as the engine already
// weighs them.)
constexpr std::array<std::pair<std::uint16_t, std::uint16_t>, 8> kShapeTwins = {{
    {0x834A, 0x97CD},  // カ 力
    {0x838D, 0x8CFB},  // ロ 口
    {0x8347, 0x8D48},  // エ 工
    {0x836A, 0x93F1},  // ニ 二
    {0x835E, 0x975B},  // タ 夕
    {0x8367, 0x966D},  // ト 卜
    {kLongVowel, kKanjiOne},
    {0x836E, 0x94AA},  // ハ 八
}};

// CP932 rows of the Greek (Α..Ω, α..ω) and Cyrillic (А..Я, а..я) letters.
constexpr std::uint16_t kGreekUpper = 0x839F, kGreekUpperLast = 0x83B6;
constexpr std::uint16_t kGreekLower = 0x83BF, kGreekLowerLast = 0x83D6;
constexpr std::uint16_t kCyrillicUpper = 0x8440, kCyrillicUpperLast = 0x8460;
constexpr std::uint16_t kCyrillicLower = 0x8470, kCyrillicLowerLast = 0x8491;
constexpr std::uint16_t kCyrillicGap = 0x847F;  // not a code in the lower row

bool within(std::uint16_t code, std::uint16_t first, std::uint16_t last) { return code >= first && code <= last; }

}  // namespace

std::uint16_t shapeTwin(std::uint16_t code, bool vertical) {
  if (vertical && (code == kLongVowel || code == kKanjiOne)) return 0;
  for (const auto& [kana, other] : kShapeTwins) {
    if (code == kana) return other;
    if (code == other) return kana;
  }
  return 0;
}

LetterScript letterScript(std::uint16_t code) {
  if (within(code, kGreekUpper, kGreekUpperLast) || within(code, kGreekLower, kGreekLowerLast))
    return LetterScript::Greek;
  if (within(code, kCyrillicUpper, kCyrillicUpperLast) ||
      (within(code, kCyrillicLower, kCyrillicLowerLast) && code != kCyrillicGap))
    return LetterScript::Cyrillic;
  return LetterScript::Other;
}

}  // namespace quvel::langmodel
