#include "langmodel/look_alikes.h"

#include <array>
#include <utility>

namespace quvel::langmodel {

namespace {

constexpr std::uint16_t kLongVowel = 0x815B, kKanjiOne = 0x88EA;  // ー 一
constexpr std::uint16_t kChild = 0x8E71;                           // 子
constexpr std::uint16_t kDiaeresis = 0x814E, kColon = 0x8146;     // ¨ ：
constexpr std::uint16_t kFirstKanji = 0x889F;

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

// The shorter kanji and the fuller one the box reading takes for it. At
// some sizes of print (自 at 12 pt and 300 dpi in most faces) the fuller
// kanji's box reads as the shorter one about as near as that one's own
// print, and its own class lies beyond the corrector's margin.
constexpr std::array<std::pair<std::uint16_t, std::uint16_t>, 2> kStrokeShortTwins = {{
    {0x9492, 0x8EA9},  // 白 自
    {0x8BD0, 0x9286},  // 巾 中
}};

// The recogniser's reading of a blurred box and the character it hides.
// Blur fills the open loop of れ (read as わ, or ね with the loop closed),
// joins the two strokes of と into the bars of ≧, rounds the katakana リ
// into the hiragana り, fades the short left stroke of に into こ, closes
// the strokes of イ into 子 and the marks of ド onto its bar as ♯. The
// reverse readings do not occur: the sharper shape keeps its own class.
// (リ read as ソ is left out: the engine's ソ is far more often a true ソ
// or ッ.)
constexpr std::array<std::pair<std::uint16_t, std::uint16_t>, 7> kBlurTwins = {{
    {0x82ED, 0x82EA},  // わ れ
    {0x82CB, 0x82EA},  // ね れ
    {0x8186, 0x82C6},  // ≧ と
    {0x82E8, 0x838A},  // り リ
    {0x82B1, 0x82C9},  // こ に
    {0x8E71, 0x8343},  // 子 イ
    {0x81F2, 0x8368},  // ♯ ド
}};

// The engine's reading of a kana whose thin strokes a page of paired rows
// lost, and the kana: the hooked foot of こ and the short left stroke and
// joins of に go between the rows kept, leaving the bars of 二 and the
// corner of 匚 or ┌; ル loses the join of its strokes to 儿, ま one of its
// bars to よ, す its bar's run into the loop to オ; the doubled rows close
// the head of は's right stroke into the bar of ほ. Body text hardly holds
// the three signs; 二, よ, オ and ほ it does (二つ, ように, オプション,
// ほとんど), where the words keep them. One way only: whole kana keep
// their own class.
constexpr std::array<std::pair<std::uint16_t, std::uint16_t>, 7> kPairedRowsKanaTwins = {{
    {0x93F1, 0x82B1},  // 二 こ
    {0x99B7, 0x82C9},  // 匚 に
    {0x84A1, 0x82C9},  // ┌ に
    {0x9958, 0x838B},  // 儿 ル
    {0x82E6, 0x82DC},  // よ ま
    {0x8349, 0x82B7},  // オ す
    {0x82D9, 0x82CD},  // ほ は
}};

// The engine's reading of a character whose thin strokes a light threshold
// parted or took, and the character: the join where the foot of る's loop
// meets its stroke goes, and the open loop reads as ろ; the stroke of a
// serif し breaks where it thins, and the pieces beside its head read as
// the ticks of じ. The hairline bars of serif kanji go first: 全 keeps its
// roof and stem (个), 用 its three downstrokes (川), 目 one of its inner
// bars (日). One way only: no threshold closes ろ's foot, draws じ's ticks
// or a kanji's bars.
constexpr std::array<std::pair<std::uint16_t, std::uint16_t>, 5> kLightPrintTwins = {{
    {0x82EB, 0x82E9}, {0x82B6, 0x82B5},                    // ろ る, じ し
    {0x98A2, 0x9153}, {0x90EC, 0x9770}, {0x93FA, 0x96DA},  // 个 全, 川 用, 日 目
}};

}  // namespace

std::uint16_t blurTwin(std::uint16_t code, std::uint16_t previous) {
  // 子 after a kanji ends a compound (電子, 様子), where the words around a
  // misread first kanji would speak for イ all the same.
  if (code == kChild && previous >= kFirstKanji) return 0;
  for (const auto& [read, hidden] : kBlurTwins)
    if (code == read) return hidden;
  return 0;
}

std::uint16_t strokeShortTwin(std::uint16_t code) {
  for (const auto& [shorter, fuller] : kStrokeShortTwins)
    if (code == shorter) return fuller;
  return 0;
}

std::uint16_t shapeTwin(std::uint16_t code, bool vertical) {
  if (vertical && (code == kLongVowel || code == kKanjiOne)) return 0;
  // Vertical text turns ： on its side, its two dots side by side as in ¨,
  // which Japanese text hardly ever holds; the upright ： is read as itself.
  if (vertical && code == kDiaeresis) return kColon;
  for (const auto& [kana, other] : kShapeTwins) {
    if (code == kana) return other;
    if (code == other) return kana;
  }
  return 0;
}

std::uint16_t pairedRowsKanaTwin(std::uint16_t code) {
  for (const auto& [read, hidden] : kPairedRowsKanaTwins)
    if (code == read) return hidden;
  return 0;
}

std::uint16_t pairedRowsSerifTwin(std::uint16_t code) {
  constexpr std::uint16_t kIdeoComma = 0x8141;
  return code == kIdeoComma ? kKanjiOne : 0;
}

std::uint16_t pairedRowsTwin(std::uint16_t code) {
  constexpr std::uint16_t kIdeoComma = 0x8141, kIdeoStop = 0x8142, kPeriod = 0x8144;
  return code == kIdeoComma || code == kPeriod ? kIdeoStop : 0;
}

std::uint16_t lightPrintSerifTwin(std::uint16_t code) {
  constexpr std::uint16_t kIdeoComma = 0x8141, kIdeoStop = 0x8142;
  return code == kIdeoComma || code == kIdeoStop ? kKanjiOne : 0;
}

std::uint16_t lightPrintTwin(std::uint16_t code) {
  for (const auto& [read, hidden] : kLightPrintTwins)
    if (code == read) return hidden;
  return 0;
}

bool commaStroke(std::uint16_t candidate) {
  constexpr std::uint16_t kKataRepeat = 0x8152, kGrave = 0x814D, kDotRadical = 0x98A4;
  return candidate == kKataRepeat || candidate == kGrave || candidate == kDotRadical;
}

}  // namespace quvel::langmodel
