#pragma once
// Reject marks by position in the line: characters that differ from a
// look-alike only by size or by where they sit in the line (、 and 。
// against commas and periods, small against full-size kana, lower-case
// against capital letters, the dashes ー － 一) are marked doubtful when
// their position belies their reading: the two top bits (0xC0) of the
// first confidence byte are set. Codes are never changed.

#include <cstdint>

struct Fld;
struct Recg;
struct TextLine;

namespace quvel::kestrun {

inline constexpr std::uint8_t kDoubtfulMark = 0xC0;

// The mean relative position of the tops and bottoms of the full-size kana
// within their lines, over the chosen lists of the field's lines (along y
// in a horizontal field, along x in a vertical one). Without any such kana
// top 0.0 and bottom 1.0.
struct KanaZone {
  double top = 0.0;
  double bottom = 1.0;
};
KanaZone getFieldKanaZone(const Fld* field);

// The position class 1..8 of a first code (0: not tested).
int getRejectClass(const std::uint16_t* codes);

// 0 when the box's position in the line fits its reading `codes[0]` of
// class `rejectClass`, else minus the class. direction 1 horizontal, 2
// vertical. The line's chosen list gives the line's tall and descender
// flags where the test needs them.
int testRejectPosition(const TextLine* line, const Recg* box, const std::uint16_t* codes, int direction,
                       int rejectClass, const KanaZone& zone);

// Marks a box read as ー, － or 一 whose neighbours in its list (those with at
// least one candidate) do not fit the dash. A dash without such neighbours
// is not marked.
void markDoubtfulDash(Recg* box);

// The whole pass over the chosen lists of the field's lines: the zone
// once, then for every box the position test and the dash check.
void setFieldRejectMarks(const Fld* field, int direction);

}  // namespace quvel::kestrun
