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

}  // namespace

std::uint16_t shapeTwin(std::uint16_t code, bool vertical) {
  if (vertical && (code == kLongVowel || code == kKanjiOne)) return 0;
  for (const auto& [kana, other] : kShapeTwins) {
    if (code == kana) return other;
    if (code == other) return kana;
  }
  return 0;
}

}  // namespace quvel::langmodel
