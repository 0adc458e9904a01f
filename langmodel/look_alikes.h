#pragma once
// Codes the recogniser cannot tell apart by shape alone, as the corrector
// weighs them:
//   - shapeTwin: katakana (and the long vowel mark) and the kanji drawn
//     alike (カ and 力, ー and 一), and vertical text's ： on its side and ¨,
//     which only the words around them decide.
//   - strokeShortTwin: kanji the recogniser's box reading takes for a kanji
//     of one stroke fewer at some sizes of print (自 as 白, 中 as 巾), with
//     a distance as good as the shorter kanji's own: the words decide.
//   - blurTwin: the character whose blurred or thickened print the
//     recogniser reads as another (れ as わ or ね, と as ≧), and whose own
//     class then lies beyond its list: the words decide.
//   - commaStroke: the strokes heavy print makes of 、 (ヽ 丶 ｀), which
//     the corrector does not offer for another reading.
//   - lightPrintTwin: the character whose strokes a light threshold parted
//     or took the recogniser reads as another (る as ろ, し as じ, 全 as
//     个), and the wedge left of a serif 一 as 、 or 。
//     (lightPrintSerifTwin): the words decide.
// Greek and Cyrillic letters go by their script (recog_jpn/letter_script.h).

#include <cstdint>

namespace quvel::langmodel {

// The code drawn alike to `code` (CP932) in text written as `vertical`
// says, or 0 when it has none. The long vowel mark ー stands upright in
// vertical text, so only horizontal text pairs it with 一; ： lies on its
// side there, so vertical text leads from ¨ to ： (one way).
std::uint16_t shapeTwin(std::uint16_t code, bool vertical);

// The kanji of one stroke more that the recogniser reads as `code` (CP932),
// or 0 when it has none. One way only: the fuller kanji is read right far
// more often than the shorter one is taken for it.
std::uint16_t strokeShortTwin(std::uint16_t code);

// The character whose blurred print the recogniser reads as `code` (CP932)
// after the character `previous` (0 at a run's start), or 0 when it has
// none. One way only: the sharper reading is not taken for the blurred one.
std::uint16_t blurTwin(std::uint16_t code, std::uint16_t previous);

// Whether `candidate` is a stroke heavy print makes of 、 (ヽ 丶 ｀): the
// swollen comma's box lists them, before 、 or with 、 far behind, where
// the engine read the box as a mark (． 〟) by its size and place, and the
// model, which knows them only as rare letters, would take them there.
// None is offered for another reading; the engine's own stays.
bool commaStroke(std::uint16_t candidate);

// The mark a page received with its rows in pairs (a standard-mode fax)
// hides behind the engine's reading `code` (CP932), or 0: the thin ring of
// 。 keeps a stroke or a speck or two, which read as 、 or ．. One way
// only: those marks are solid, and such a page keeps them whole.
std::uint16_t pairedRowsTwin(std::uint16_t code);

// The kana a page received with its rows in pairs hides behind the
// engine's reading `code` (CP932), or 0: the fax lost the kana's thin
// strokes between the rows it kept, and what is left reads as a kanji or
// a sign drawn with the strokes that stayed (こ as 二, に as 匚). One way
// only.
std::uint16_t pairedRowsKanaTwin(std::uint16_t code);

// The kanji a page received with its rows in pairs hides behind the
// engine's mark `code` (CP932), or 0: 一 of a serif face is one thin
// stroke ending in a wedge, and the fax keeps only the wedge, which reads
// as 、. One way only.
std::uint16_t pairedRowsSerifTwin(std::uint16_t code);

// The character a page of light print hides behind the engine's reading
// `code` (CP932), or 0: a low threshold parts the thin join where the foot
// of る's loop meets its stroke, and the open loop left reads as ろ; the
// broken stroke of a serif し leaves pieces beside its head that read as
// the ticks of じ; serif kanji lose their hairline bars (全 reads 个, 用
// 川, 目 日). The hidden character's own class then lies beyond the box's
// list (or the box's corner, showing the pieces, rules it out). One way
// only.
std::uint16_t lightPrintTwin(std::uint16_t code);

// The kanji a mark the engine read on a page of light print may be, or 0:
// a low threshold takes the hairline bar of a serif 一 and leaves the
// wedge at its right end, which in vertical text stands at the column's
// right as 、 and 。 do and reads as one of them. One way only.
std::uint16_t lightPrintSerifTwin(std::uint16_t code);
}  // namespace quvel::langmodel
