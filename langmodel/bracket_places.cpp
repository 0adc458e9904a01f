#include "langmodel/bracket_places.h"

#include "langmodel/latin_marks.h"

namespace quvel::langmodel {

namespace {

constexpr std::uint16_t kOpenCorner = 0x8175, kCloseCorner = 0x8176;              // 「 」
constexpr std::uint16_t kOpenDoubleCorner = 0x8177, kCloseDoubleCorner = 0x8178;  // 『 』

// Where the brackets stand, as a share of the line's height from its top
// (percent). An opening bracket's top lies within kHangsFrom of it, and its
// foot no lower than kHangsTo (its stroke ends at about two thirds of the
// line, four fifths in blurred print); a closing bracket's top lies
// kStandsFrom or more below the line's top, and its foot kStandsTo or
// lower.
constexpr int kHangsFrom = 25;
constexpr int kHangsTo = 88;
constexpr int kStandsFrom = 10;
constexpr int kStandsTo = 75;

}  // namespace

bool bracketPlaceRefuses(std::uint16_t engineCode, std::uint16_t candidate, const CellRect& box, const LineSpan& line) {
  const int height = line.bottom - line.top + 1;
  if (height <= 1 || !isLatinOrDigitCode(engineCode)) return false;
  // Places as percent of the line's height from its top.
  const int top = 100 * (box.y1 - line.top) / height;
  const int foot = 100 * (box.y2 - line.top + 1) / height;
  if (candidate == kOpenCorner || candidate == kOpenDoubleCorner) return top > kHangsFrom || foot > kHangsTo;
  if (candidate == kCloseCorner || candidate == kCloseDoubleCorner) return top < kStandsFrom || foot < kStandsTo;
  return false;
}

}  // namespace quvel::langmodel
