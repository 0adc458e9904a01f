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

// The bars a dash candidate may be: ‐ ― ー －, ASCII '-'.
bool isBarCode(std::uint16_t code) {
  return code == 0x815D || code == 0x815C || code == 0x815B || code == 0x817C || code == '-';
}

// An upright box's least height, as percent of the run's character size.
constexpr int kUprightBarShare = 45;

bool isUprightBox(const CellRect& box, float standard) {
  const int width = box.x2 - box.x1 + 1;
  const int height = box.y2 - box.y1 + 1;
  return height >= 2 * width && 100.0f * static_cast<float>(height) >= kUprightBarShare * standard;
}

// A Greek or Cyrillic letter, which the engine reads for the Latin letter
// of the same shape.
bool isLatinTwin(std::uint16_t code) { return (code >= 0x839F && code <= 0x83D6) || (code >= 0x8440 && code <= 0x8491); }

bool isDigitCode(std::uint16_t code) { return (code >= '0' && code <= '9') || (code >= 0x824F && code <= 0x8258); }

// A Latin letter (full-width or ASCII) or its twin.
bool isWordLetter(std::uint16_t code) { return isLatinTwin(code) || (isLatinOrDigitCode(code) && !isDigitCode(code)); }

// The engine's readings of a thin letter's box that are no sign of their
// own there: the bars, ’ ‘ ・ | ｜, the box-drawing strokes and the
// Greek and Cyrillic letters. A colon, a parenthesis or a bracket is
// tall and narrow too, and the engine reads those right; † and ι are a t's
// look-alikes as much.
bool readsThinLetter(std::uint16_t code) {
  constexpr std::uint16_t kIota = 0x83C7;
  const bool boxDrawing = code >= 0x849F && code <= 0x84BE;
  return boxDrawing || (isLatinTwin(code) && code != kIota) || isBarCode(code) || code == 0x8166 || code == 0x8165 || code == 0x8145 ||
         code == '|' || code == 0x8162;
}

}  // namespace

bool uprightBoxRefusesBar(std::uint16_t candidate, const CellRect& box, float standard) {
  return isBarCode(candidate) && isUprightBox(box, standard);
}

std::array<std::uint16_t, 3> uprightLettersOf(std::uint16_t engineCode, std::uint16_t before, std::uint16_t after,
                                              const CellRect& box, float standard) {
  if (!readsThinLetter(engineCode) || !(isWordLetter(before) || isWordLetter(after)) || !isUprightBox(box, standard))
    return {};
  return {0x828C, 0x8268, 0x8289};  // ｌ Ｉ ｉ
}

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
