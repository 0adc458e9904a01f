#pragma once
// Signs that Japanese body text seldom holds (Greek and Cyrillic letters,
// rules of tables, set and logic signs, the NEC extras such as ㌔ ℡ Ⅰ ①),
// which heavy print makes kana and marks look like: の swollen reads Ф,
// マ filled in reads ▼'s kin, ー reads ￣ or a rule, 。 reads ⇔. Such a
// box's own candidates often hold no Japanese reading at all, so the
// corrector measures the box against the marks and the kana or kanji the
// words around it allow, and offers those that lie near.
//   - isRareSign: whether a code is such a sign.
//   - rareSignAmidJapanese: whether the engine's reading of a run's cell
//     is such a sign standing between kana or kanji, with no Latin letter,
//     digit or rule of a table near.
//   - rareSignMarks: the marks such a box is measured against.
//
// Signs that Japanese text does use between words stay out of the list
// (※ ▼ ● ■ → % # & * @ … and the brackets), and ° ℃ count only between
// kana or kanji (after a digit they are a temperature).

#include <cstddef>
#include <cstdint>
#include <span>

namespace quvel::langmodel {

// Whether `code` (CP932) is a sign Japanese body text seldom holds.
bool isRareSign(std::uint16_t code);

// Whether codes[at] is a rare sign whose neighbours are kana or kanji and
// within `reach` cells of which no Latin letter, digit or other rule of a
// table stands.
bool rareSignAmidJapanese(std::span<const std::uint16_t> codes, std::size_t at, std::size_t reach = 3);

// Whether `code` is a rule of a table (─ │ ┌ ... ╂).
bool isTableRule(std::uint16_t code);

// The marks of Japanese text a rare sign's box is measured against
// (、。・ー一), ascending.
std::span<const std::uint16_t> rareSignMarks();

}  // namespace quvel::langmodel
