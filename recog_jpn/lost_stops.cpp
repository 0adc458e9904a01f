// The ideographic full stop put back into the empty cells light print left.

#include "recog_jpn/lost_stops.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "records/circular_list.h"
#include "records/recg_list.h"
#include "recog_jpn/broken_stops.h"
#include "recog_jpn/chosen_list_walks.h"
#include "recog_jpn/context_rules.h"
#include "recog_jpn/ink_bounds.h"
#include "recog_jpn/line_end_stops.h"
#include "records/records.h"
#include "recog_jpn/bit_picture.h"
#include "recog_jpn/code_classes.h"
#include "recog_jpn/rule_codes.h"

namespace quvel::kestrun {
namespace {

// Fewer neighbouring letters than this give no pitch.
constexpr std::size_t kMinPitchPairs = 4;
// Centres of letters with an empty cell between them stand two pitches
// apart; a letter broken by light print moves its box's centre by up to
// a third of a pitch.
constexpr double kMinCentres = 1.7;
constexpr double kMaxCentres = 2.35;
constexpr double kMinBlank = 0.5;
// A line read letter by letter in its cells has most neighbouring letters
// one pitch apart (within a tenth); a line of a noisy page read as broken
// pieces has not, and its blanks tell nothing.
constexpr double kRegularShare = 0.8;
constexpr double kRegularSpread = 0.1;
// 。 is about three tenths of the pitch.
constexpr double kStopShare = 0.3;
// A stroke along the cell half a pitch long is a bar: 。 spans a third.
constexpr double kBarShare = 0.5;

// Twice the centre of a box along a horizontal line, or down a vertical
// one.
int centre2(const Recg* b) { return b->x1 + b->x2; }
int centre2Down(const Recg* b) { return b->y1 + b->y2; }

// Calls `visit` with the distance of the centres of every two neighbouring
// boxes that both read Japanese letters.
template <typename Visit>
void forEachLetterPair(const Recg* head, Visit visit, int (*centre)(const Recg*) = centre2) {
  for (const Recg* a = head->next; a != head && a->next != head; a = a->next)
    if (isJapaneseCode(a->codes[0]) && isJapaneseCode(a->next->codes[0])) visit((centre(a->next) - centre(a)) / 2);
}

// The median of the distances, 0 when fewer than kMinPitchPairs.
int medianPitch(std::vector<int> distances) {
  if (distances.size() < kMinPitchPairs) return 0;
  auto middle = distances.begin() + static_cast<std::ptrdiff_t>(distances.size() / 2);
  std::nth_element(distances.begin(), middle, distances.end());
  return *middle;
}

// Whether most letter pairs of the distances stand `pitch` apart.
bool regularPitch(const std::vector<int>& distances, int pitch) {
  if (distances.empty() || pitch <= 0) return false;
  const auto regular = std::count_if(distances.begin(), distances.end(), [pitch](int d) {
    return d >= (1 - kRegularSpread) * pitch && d <= (1 + kRegularSpread) * pitch;
  });
  return static_cast<double>(regular) >= kRegularShare * static_cast<double>(distances.size());
}

// ， and the quotes and brackets from ‘ to 】.
constexpr std::uint16_t kFullWidthComma = 0x8143;
constexpr std::uint16_t kFirstQuote = 0x8165, kLastBracket = 0x817A;

// A shattered ring's sides, as shares of the pitch, and how much longer
// one way than the other it may be (its thin ends are the first to go).
constexpr double kRingMinShare = 0.15;
constexpr double kRingMaxShare = 0.5;
constexpr double kRingLong = 1.7;
// The rows of a tenth of the pitch under a letter's box may hold the ends
// of its strokes that the box left out; a stop stands further down.
constexpr int kTailShare = 10;

// Bounds of the ink in columns x1..x2, rows y1..y2 (x2 < x1 when none).
Rect inkBounds(const BitPicture& pic, int x1, int y1, int x2, int y2) {
  Rect r{x2 + 1, y2 + 1, x1 - 1, y1 - 1};
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (pic.black(x, y)) r = Rect{std::min(r.x1, x), std::min(r.y1, y), std::max(r.x2, x), std::max(r.y2, y)};
  return r.x2 >= r.x1 ? r : Rect{0, 0, -1, -1};
}

bool anyInk(const BitPicture& pic, int x1, int y1, int x2, int y2) { return inkBounds(pic, x1, y1, x2, y2).x2 >= 0; }

// Whether the ink bounded by `r` is a ring: middle third blank, ink in the
// outer quarter of each side and in each quarter of the box (two specks on
// a diagonal reach all four sides too).
bool ringShaped(const BitPicture& pic, const Rect& r) {
  const int w = r.x2 - r.x1 + 1, h = r.y2 - r.y1 + 1;
  const int qw = std::max(1, w / 4), qh = std::max(1, h / 4);
  if (anyInk(pic, r.x1 + w / 3, r.y1 + h / 3, r.x2 - w / 3, r.y2 - h / 3)) return false;
  const bool sides = anyInk(pic, r.x1, r.y1, r.x1 + qw - 1, r.y2) && anyInk(pic, r.x2 - qw + 1, r.y1, r.x2, r.y2) &&
                     anyInk(pic, r.x1, r.y1, r.x2, r.y1 + qh - 1) && anyInk(pic, r.x1, r.y2 - qh + 1, r.x2, r.y2);
  const int left = r.x1 + w / 2 - 1, right = r.x2 - w / 2 + 1, upper = r.y1 + h / 2 - 1, lower = r.y2 - h / 2 + 1;
  return sides && anyInk(pic, r.x1, r.y1, left, upper) && anyInk(pic, right, r.y1, r.x2, upper) &&
         anyInk(pic, r.x1, lower, left, r.y2) && anyInk(pic, right, lower, r.x2, r.y2);
}

bool sentenceClosingKana(std::uint16_t code);

// Whether `a` may end a sentence: a kana sentences end with (す い ん う
// た) after a Japanese letter (a Latin word's last letter read as a kana
// stands after a Latin letter). A blank cell after any other kana is far
// more often a word space set around a Latin word or a sign (る　の, と　ア)
// than a lost stop; on faxes, where few rings vanish whole, nearly all
// blank cells after such kana are those spaces.
bool sentenceEnd(const Recg* head, const Recg* a) {
  return sentenceClosingKana(a->codes[0]) && a->prev != head && isJapaneseCode(a->prev->codes[0]);
}

// Whether `b` may start a sentence: a Japanese letter before another (a
// dash or a sign read as a letter stands before a Latin word), or a
// katakana before the long vowel bar (バージョン, ユーザー).
bool sentenceStart(const Recg* head, const Recg* b) {
  if (b->next == head) return false;
  const std::uint16_t next = b->next->codes[0];
  return isJapaneseCode(next) || (isKatakanaCode(b->codes[0]) && next == kCodeLongVowel);
}

// Whether the line's columns hold no ink in rows top..bottom.
bool blankCell(const CPICT_INFO* image, const TextLine* line, int top, int bottom) {
  if (image == nullptr || image->pixels == nullptr) return false;
  const BitPicture pic = BitPicture::fullRows(*image);
  const int x1 = std::max<int>(line->x1, 0), x2 = std::min<int>(line->x2, pic.width - 1);
  top = std::max(top, 0), bottom = std::min(bottom, pic.height - 1);
  return x2 >= x1 && bottom >= top && !anyInk(pic, x1, top, x2, bottom);
}

// Where 。 stands in the cell under `before` in a vertical line: its top
// right corner.
Rect cornerStop(const TextLine* line, const Recg* before, int pitch) {
  const int size = static_cast<int>(kStopShare * pitch);
  const int y1 = before->y2 + 1 + pitch / 8, x2 = std::min<int>(line->x2, before->x2);
  return Rect{x2 - size, y1, x2, y1 + size};
}

// Where 。 stands in the cell after `before` in a horizontal line: on the
// line's foot, an eighth of a pitch after the letter.
Rect stopPlace(const TextLine* line, const Recg* before, int pitch) {
  const int size = static_cast<int>(kStopShare * pitch);
  const int x1 = before->x2 + 1 + pitch / 8;
  return Rect{x1, line->y2 - size, x1 + size, line->y2};
}

Recg* stopBox(const TextLine* line, const Recg* before, int pitch) { return allocStopBox(stopPlace(line, before, pitch)); }

// The longest run of ink of row y between x1 and x2, as [first, last];
// last < first when the row holds none.
std::pair<int, int> longestRun(const BitPicture& pic, int y, int x1, int x2) {
  std::pair<int, int> best{0, -1};
  int start = -1;
  for (int x = x1; x <= x2 + 1; ++x) {
    const bool on = x <= x2 && pic.black(x, y);
    if (on && start < 0) start = x;
    if (on || start < 0) continue;
    if (x - start > best.second - best.first + 1) best = {start, x - 1};
    start = -1;
  }
  return best;
}

// A box reading `code` over `rect`, or nullptr when it cannot be allocated.
Recg* barBox(const Rect& rect, std::uint16_t code) {
  Recg* box = allocStopBox(rect);
  if (box != nullptr) box->codes[0] = code;
  return box;
}

}  // namespace

Rect cellBar(const CPICT_INFO* image, const TextLine* line, int x1, int x2, int minLength) {
  Rect bar{0, 0, -1, -1};
  if (image == nullptr || image->pixels == nullptr || line == nullptr) return bar;
  const BitPicture pic = BitPicture::fullRows(*image);
  const int height = line->y2 - line->y1 + 1;
  const int top = std::max(line->y1 + height / 4, 0), bottom = std::min(line->y2 - height / 4, pic.height - 1);
  x1 = std::max(x1, 0), x2 = std::min(x2, pic.width - 1);
  int bestY = -1;
  for (int y = top; y <= bottom; ++y) {
    const auto [first, last] = longestRun(pic, y, x1, x2);
    if (last - first + 1 >= minLength && last - first > bar.x2 - bar.x1) bar = Rect{first, y, last, y}, bestY = y;
  }
  if (bestY < 0) return bar;
  const int middle = (bar.x1 + bar.x2) / 2;
  while (bar.y1 > line->y1 && bar.y1 > 0 && pic.black(middle, bar.y1 - 1)) --bar.y1;
  while (bar.y2 < line->y2 && bar.y2 < pic.height - 1 && pic.black(middle, bar.y2 + 1)) ++bar.y2;
  return bar;
}

Recg* allocStopBox(const Rect& rect) {
  Recg* box = allocRecg();
  if (box == nullptr) return nullptr;
  box->x1 = rect.x1, box->y1 = rect.y1, box->x2 = rect.x2, box->y2 = rect.y2;
  std::fill(std::begin(box->codes), std::end(box->codes), kRecgNoCode);
  std::fill(std::begin(box->distances), std::end(box->distances), kRecgNoDistance);
  box->codes[0] = sj::kIdeoStop;
  box->distances[0] = 0;
  box->candidateCount = 1;
  box->segKind = kSegPlain;
  return box;
}

int letterPitch(const Recg* head) {
  if (head == nullptr) return 0;
  std::vector<int> distances;
  forEachLetterPair(head, [&distances](int d) { distances.push_back(d); });
  return medianPitch(std::move(distances));
}

bool readInCells(const Recg* head, int pitch) {
  if (head == nullptr) return false;
  std::vector<int> distances;
  forEachLetterPair(head, [&distances](int d) { distances.push_back(d); });
  return regularPitch(distances, pitch);
}

bool lostStopCell(int centres, int blank, int pitch, std::uint16_t prev, std::uint16_t next) {
  if (pitch <= 0 || !isJapaneseCode(prev) || !isJapaneseCode(next)) return false;
  if (isDashCode(prev) || isDashCode(next)) return false;
  return centres >= kMinCentres * pitch && centres <= kMaxCentres * pitch && blank >= kMinBlank * pitch;
}

namespace {


// The ink of the room between a closing kana `a` and a Latin letter,
// digit or opening bracket `b` of a horizontal line (sentinel `head`; the
// line's rows and the two under its foot) when it is what light print left
// of 。: the ring's specks, sized and placed as a line's last stop
// (lineEndStopInk), or after a sentence's closing kana (sentenceEndsAt) any
// speck in the stop's place (stopRemnantInk). An empty rectangle
// otherwise; a word's space holds no ink.
Rect stopBeforeLatin(const CPICT_INFO* image, const TextLine* line, const Recg* head, const Recg* a, const Recg* b,
                     int pitch) {
  const Rect none{0, 0, -1, -1};
  if (image == nullptr || !sentenceClosingKana(a->codes[0])) return none;
  if (!isLatinOrDigit(b->codes[0]) && !isOpeningBracketCode(b->codes[0])) return none;
  if (b->x1 - a->x2 - 1 < kMinBlank * pitch) return none;
  Rect ink{};
  int pixels = 0;
  const Rect room{a->x2 + 1, line->y1, b->x1 - 1, line->y2 + 2};
  if (!::quvel::kestrun::inkBounds(image, room, ink, pixels)) return none;
  if (lineEndStopInk(line, ink, pixels, a->x2, pitch)) return ink;
  // A ring that left only a speck or two in its place still shows after
  // the kana that close a sentence of prose (ます, です, ...).
  if (!sentenceEndsAt(head, a) || !stopRemnantInk(line, ink, a->x2, pitch)) return none;
  return ink;
}

// A sentence's stop cell before the next box is at least this share of
// the pitch wide: the cell (a pitch, less the kana's right bearing); a
// word space alone leaves about half.
constexpr double kSentenceGapShare = 0.9;
// An opening bracket's ink lies in the right half of its cell, so the
// room before it holds a third of a pitch and more of its own white (the
// full-width parentheses of gothic faces a third). Only light print
// loses whole rings often enough that a plain stop cell before a bracket
// (or a half-width one) tells of a stop; elsewhere the room must hold the
// bracket's white too.
constexpr double kBracketLeadShare = 0.35;

// Where the room after the box `a` of a horizontal line (sentinel
// `head`), before the box `b`, holds the cell of a 。 that left little or
// no ink: `a` closes a sentence of prose (sentenceEndsAt), the white
// before `b` is at least kSentenceGapShare of the pitch, and the stop's
// cell holds no ink (then the stop's place, as stopBox puts it) or only a
// speck in the ring's place (stopRemnantInk; then the speck). A justified
// line stretches the space after a stop, so the room may run past the two
// pitches lostStopCell allows, and `b` may be any letter, sign or bracket
// (an opening one half a pitch further off unless the page is light
// print, `lightPrint`). An empty rectangle otherwise.
Rect inklessSentenceStop(const CPICT_INFO* image, const TextLine* line, const Recg* head, const Recg* a,
                         const Recg* b, int pitch, bool lightPrint) {
  const Rect none{0, 0, -1, -1};
  if (image == nullptr || pitch <= 0 || !sentenceEndsAt(head, a)) return none;
  const double lead = !lightPrint && isOpeningBracketCode(b->codes[0]) ? kBracketLeadShare : 0.0;
  if (b->x1 - a->x2 - 1 < (kSentenceGapShare + lead) * pitch) return none;
  Rect ink{};
  int pixels = 0;
  const Rect cell{a->x2 + 1, line->y1, std::min(b->x1 - 1, a->x2 + pitch), line->y2 + 2};
  if (!::quvel::kestrun::inkBounds(image, cell, ink, pixels)) return stopPlace(line, a, pitch);
  return stopRemnantInk(line, ink, a->x2, pitch) ? ink : none;
}

}  // namespace

int restoreLostStops(const CPICT_INFO* image, const TextLine* line, Recg* head, bool lightPrint) {
  if (line == nullptr || head == nullptr) return 0;
  const int pitch = letterPitch(head);
  const bool inCells = readInCells(head, pitch);
  if (!inCells && !lightPrint) return 0;
  int restored = 0;
  for (Recg* a = head->next; a != head && a->next != head; a = a->next) {
    const Recg* b = a->next;
    // Light print whose letters broke out of their cells still shows the
    // stop's cell after a closing sentence.
    if (!inCells && !sentenceEndKana(b)) continue;
    const int centres = (centre2(b) - centre2(a)) / 2;
    Recg* stop = nullptr;
    if (const Rect ring = stopBeforeLatin(image, line, head, a, b, pitch); ring.x2 >= ring.x1) {
      stop = allocStopBox(ring);
    } else if (const Rect place = inklessSentenceStop(image, line, head, a, b, pitch, lightPrint);
               place.x2 >= place.x1) {
      stop = allocStopBox(place);
    } else if (lostStopCell(centres, b->x1 - a->x2 - 1, pitch, a->codes[0], b->codes[0])) {
      const Rect bar = cellBar(image, line, a->x2 + 1, b->x1 - 1, static_cast<int>(kBarShare * pitch));
      const std::uint16_t barCode = isKatakanaCode(a->codes[0]) ? kCodeLongVowel : kCodeKanjiOne;
      stop = bar.x2 >= bar.x1 ? barBox(bar, barCode) : stopBox(line, a, pitch);
    } else {
      continue;
    }
    if (stop == nullptr) return -1;
    dorvane::listLinkAfter(a, stop);
    a = stop;
    ++restored;
  }
  return restored;
}

namespace {

// The bounds of all ink inside the rectangle (clipped to the picture) when
// they are sized as a stop's ring for the pitch and not too long one way;
// an empty rectangle otherwise.
Rect ringSizedInk(const BitPicture& pic, int x1, int y1, int x2, int y2, int pitch) {
  const Rect none{0, 0, -1, -1};
  x1 = std::max(x1, 0), x2 = std::min(x2, pic.width - 1);
  y1 = std::max(y1, 0), y2 = std::min(y2, pic.height - 1);
  if (x2 < x1 || y2 < y1) return none;
  const Rect ring = inkBounds(pic, x1, y1, x2, y2);
  if (ring.x2 < ring.x1) return none;
  const int w = ring.x2 - ring.x1 + 1, h = ring.y2 - ring.y1 + 1;
  if (std::min(w, h) < kRingMinShare * pitch || std::max(w, h) > kRingMaxShare * pitch) return none;
  if (std::max(w, h) > kRingLong * std::min(w, h)) return none;
  return ring;
}

}  // namespace

Rect shatteredRing(const CPICT_INFO* image, const TextLine* line, int top, int bottom, int pitch) {
  const Rect none{0, 0, -1, -1};
  if (image == nullptr || image->pixels == nullptr || line == nullptr || pitch <= 0) return none;
  const BitPicture pic = BitPicture::fullRows(*image);
  const int x1 = std::max<int>(line->x1, 0), x2 = std::min<int>(line->x2, pic.width - 1);
  top = std::max(top, 0);
  const Rect ring = ringSizedInk(pic, x1, top, x2, bottom, pitch);
  if (ring.x2 < ring.x1) return none;
  if (2 * ring.x1 < x1 + x2 || ring.y2 > top + pitch / 2) return none;  // not in the stop's corner
  return ringShaped(pic, ring) ? ring : none;
}

namespace {

// A fax's thin ring may leave no more than a speck of this share of the
// pitch (two or three pixels at 200 dpi), and at least this many pixels of
// it: paper noise leaves single pixels.
constexpr double kRingSpeckShare = 0.2;
constexpr int kRingSpeckPixels = 4;

}  // namespace

Rect ringSpeck(const CPICT_INFO* image, const TextLine* line, int top, int bottom, int pitch) {
  const Rect none{0, 0, -1, -1};
  if (image == nullptr || image->pixels == nullptr || line == nullptr || pitch <= 0) return none;
  Rect ink{};
  int pixels = 0;
  if (!::quvel::kestrun::inkBounds(image, Rect{line->x1, std::max(top, 0), line->x2, bottom}, ink, pixels)) return none;
  if (pixels < kRingSpeckPixels) return none;
  if (std::max(ink.x2 - ink.x1 + 1, ink.y2 - ink.y1 + 1) > kRingSpeckShare * pitch) return none;
  if (2 * ink.x1 < line->x1 + line->x2 || ink.y2 > top + pitch / 2) return none;  // not in the stop's corner
  return ink;
}

int restoreShatteredStops(const CPICT_INFO* image, const TextLine* line, Recg* head) {
  if (line == nullptr || head == nullptr) return 0;
  std::vector<int> distances;
  forEachLetterPair(head, [&distances](int d) { distances.push_back(d); }, centre2Down);
  const int pitch = medianPitch(distances);
  if (!regularPitch(distances, pitch)) return 0;
  int restored = 0;
  for (Recg* a = head->next; a != head && a->next != head; a = a->next) {
    const Recg* b = a->next;
    const int centres = (centre2Down(b) - centre2Down(a)) / 2;
    const bool latinAfter = sentenceClosingKana(a->codes[0]) && isLatinOrDigit(b->codes[0]) &&
                            b->y1 - a->y2 - 1 >= kMinBlank * pitch;
    if (!latinAfter && !lostStopCell(centres, b->y1 - a->y2 - 1, pitch, a->codes[0], b->codes[0])) continue;
    const int top = a->y2 + 1 + pitch / kTailShare;
    const Rect ring = shatteredRing(image, line, top, b->y1 - 1, pitch);
    if (latinAfter && ring.x2 < ring.x1) continue;
    const bool blank = ring.x2 < ring.x1 && sentenceEnd(head, a) && sentenceStart(head, b) &&
                       blankCell(image, line, a->y2 + 1, b->y1 - 1);
    const bool speck = ring.x2 < ring.x1 && !blank && !latinAfter && sentenceClosingKana(a->codes[0]) &&
                       ringSpeck(image, line, top, b->y1 - 1, pitch).x2 >= 0;
    if (ring.x2 < ring.x1 && !blank && !speck) continue;
    Recg* stop = allocStopBox(blank || speck ? cornerStop(line, a, pitch) : ring);
    if (stop == nullptr) return -1;
    dorvane::listLinkAfter(a, stop);
    a = stop;
    ++restored;
  }
  // 。 closing the line: the pitch below its last letter.
  Recg* last = head->prev;
  if (last == head || !isJapaneseCode(last->codes[0]) || isDashCode(last->codes[0])) return restored;
  const int top = last->y2 + 1 + pitch / kTailShare;
  const Rect ring = shatteredRing(image, line, top, last->y2 + pitch, pitch);
  const bool speck = ring.x2 < ring.x1 && sentenceClosingKana(last->codes[0]) &&
                     ringSpeck(image, line, top, last->y2 + pitch, pitch).x2 >= 0;
  if (ring.x2 < ring.x1 && !speck) return restored;
  Recg* stop = allocStopBox(speck ? cornerStop(line, last, pitch) : ring);
  if (stop == nullptr) return -1;
  dorvane::listLinkAfter(last, stop);
  return restored + 1;
}

namespace {

// The columns of a cell a ring may take, from the column after the letter
// before it: 。 stands in the first part of its cell in horizontal text.
constexpr double kRingCellShare = 0.7;

// The ring of 。 in the horizontal cell whose first column is `left` and
// last `right`: the bounds of all ink of the line's rows in those columns,
// when it lies in the lower half of the line and starts in the cell's first
// half pitch, is sized and shaped as shatteredRing asks. An empty
// rectangle otherwise.
Rect ringInRow(const CPICT_INFO* image, const TextLine* line, int left, int right, int pitch) {
  const Rect none{0, 0, -1, -1};
  if (image == nullptr || image->pixels == nullptr || line == nullptr || pitch <= 0) return none;
  const BitPicture pic = BitPicture::fullRows(*image);
  const int y1 = std::max<int>(line->y1, 0), y2 = std::min<int>(line->y2, pic.height - 1);
  left = std::max(left, 0);
  const Rect ring = ringSizedInk(pic, left, y1, right, y2, pitch);
  if (ring.x2 < ring.x1) return none;
  if (2 * ring.y1 < y1 + y2 || ring.x1 > left + pitch / 2) return none;  // not in the stop's corner
  return ringShaped(pic, ring) ? ring : none;
}

bool inside(const Recg* box, const Rect& r) {
  return box->x1 >= r.x1 && box->x2 <= r.x2 && box->y1 >= r.y1 && box->y2 <= r.y2;
}

// The kana a sentence mostly ends with before 。 (ます, です, ない, ません,
// でしょう, した); the particles a comma follows (は が に で て を) are
// none of them.
bool sentenceClosingKana(std::uint16_t code) {
  constexpr std::uint16_t kHiraSu = 0x82B7, kHiraI = 0x82A2, kHiraN = 0x82F1, kHiraU = 0x82A4, kHiraTa = 0x82BD;
  return code == kHiraSu || code == kHiraI || code == kHiraN || code == kHiraU || code == kHiraTa;
}

// The first and the last row of a box down a vertical line, its first and
// last column along a horizontal one.
int leading(const Recg* b, bool vertical) { return vertical ? b->y1 : b->x1; }
int trailing(const Recg* b, bool vertical) { return vertical ? b->y2 : b->x2; }

// The box after the pieces of a ring starting with `box`: the first box
// that is no stop's arc (stopArcCode) or reaches past `limit`.
const Recg* afterPieces(const Recg* head, const Recg* box, int limit, bool vertical) {
  const Recg* b = box->next;
  while (b != head && stopArcCode(b->codes[0]) && trailing(b, vertical) <= limit) b = b->next;
  return b;
}

// The ring around the pieces from `box` on in the cell after the letter
// before it, in a line of character pitch `pitch`.
Rect ringAroundPieces(const CPICT_INFO* image, const TextLine* line, const Recg* head, const Recg* box, int pitch,
                      bool vertical) {
  const int start = trailing(box->prev, vertical) + 1;
  const int limit = start + static_cast<int>(kRingCellShare * pitch);
  const Recg* after = afterPieces(head, box, limit, vertical);
  const int end = after != head ? std::min(limit, leading(after, vertical) - 1) : limit;
  if (!vertical) return ringInRow(image, line, start, end, pitch);
  return shatteredRing(image, line, start + pitch / kTailShare, end, pitch);
}

// Frees the boxes after `box` that lie inside `ring`.
void dropPiecesInside(const Recg* head, Recg* box, const Rect& ring) {
  while (box->next != head && inside(box->next, ring)) {
    Recg* piece = box->next;
    box->next = piece->next;
    piece->next->prev = box;
    freeChosenBox(piece);
  }
}

// Below this share of the line's standard size a mark is too small for a
// comma of light print (about a quarter, rarely under a fifth).
constexpr double kSpeckShare = 0.15;

// Whether the box read 、 after す or ん (after which a sentence ends and
// a comma all but never stands) is a speck too small for a comma: the one
// piece of 。's ring light print kept.
bool stopSpeck(const TextLine* line, const Recg* box) {
  constexpr std::uint16_t kHiraSu = 0x82B7, kHiraN = 0x82F1;
  const std::uint16_t before = box->prev->codes[0];
  if (box->codes[0] != sj::kIdeoComma || (before != kHiraSu && before != kHiraN)) return false;
  const double standard = std::min(line->stdWidth, line->stdHeight);
  const int longer = std::max(box->x2 - box->x1 + 1, box->y2 - box->y1 + 1);
  return standard > 0 && longer < kSpeckShare * standard;
}

// The character pitch of a line read in its cells, 0 otherwise.
int cellPitch(const Recg* head, bool vertical) {
  if (!vertical) {
    const int pitch = letterPitch(head);
    return readInCells(head, pitch) ? pitch : 0;
  }
  std::vector<int> distances;
  forEachLetterPair(head, [&distances](int d) { distances.push_back(d); }, centre2Down);
  const int pitch = medianPitch(distances);
  return regularPitch(distances, pitch) ? pitch : 0;
}

// A stop's arc (stopArcCode) or a tortoise-shell bracket, which the lower
// arc of a ring broken in two is read as too.
bool arcPieceCode(std::uint16_t code) {
  constexpr std::uint16_t kOpenShell = 0x816B, kCloseShell = 0x816C;
  return stopArcCode(code) || code == kOpenShell || code == kCloseShell;
}

// The ring of a 。 that light print broke into two arcs, kept as the box
// `box` and the next one, read as stop's arcs (the second maybe as a
// tortoise-shell bracket): their joint bounds, when they end in the cell
// after the letter `a` (within seven tenths of the pitch), stand apart
// with white between them, are sized and shaped as a ring (see
// shatteredRing) and lie where a stop stands: the lower half of a
// horizontal line, the right half of a vertical one. An empty rectangle
// otherwise.
Rect twoArcRing(const TextLine* line, const Recg* head, const Recg* a, const Recg* box, int pitch, bool vertical) {
  const Rect none{0, 0, -1, -1};
  const Recg* next = box->next;
  if (next == head || !arcPieceCode(next->codes[0])) return none;
  if (trailing(next, vertical) > trailing(a, vertical) + kRingCellShare * pitch) return none;
  const bool apart = box->y2 < next->y1 || next->y2 < box->y1 || box->x2 < next->x1 || next->x2 < box->x1;
  if (!apart) return none;
  const Rect ring{std::min(box->x1, next->x1), std::min(box->y1, next->y1), std::max(box->x2, next->x2),
                  std::max(box->y2, next->y2)};
  const int w = ring.x2 - ring.x1 + 1, h = ring.y2 - ring.y1 + 1;
  if (std::min(w, h) < kRingMinShare * pitch || std::max(w, h) > kRingMaxShare * pitch) return none;
  if (std::max(w, h) > kRingLong * std::min(w, h)) return none;
  const bool placed = vertical ? 2 * ring.x1 >= line->x1 + line->x2 : 2 * ring.y1 >= line->y1 + line->y2;
  return placed ? ring : none;
}

}  // namespace

int mendRingPieces(const CPICT_INFO* image, const TextLine* line, Recg* head, bool vertical) {
  if (line == nullptr || head == nullptr) return 0;
  const int pitch = cellPitch(head, vertical);
  if (pitch <= 0) return 0;
  int mended = 0;
  for (Recg* box = head->next; box != head; box = box->next) {
    const Recg* a = box->prev;
    if (!stopArcCode(box->codes[0]) || a == head || !sentenceClosingKana(a->codes[0])) continue;
    Rect ring = ringAroundPieces(image, line, head, box, pitch, vertical);
    if (ring.x2 < ring.x1) ring = twoArcRing(line, head, a, box, pitch, vertical);
    if (ring.x2 < ring.x1 || !inside(box, ring)) {
      if (stopSpeck(line, box) && setFirstCode(box, sj::kIdeoStop)) ++mended;
      continue;
    }
    if (!setFirstCode(box, sj::kIdeoStop)) continue;
    dropPiecesInside(head, box, ring);
    box->x1 = ring.x1, box->y1 = ring.y1, box->x2 = ring.x2, box->y2 = ring.y2;
    ++mended;
  }
  return mended;
}

namespace {

// The longest side of what a fax or light print leaves of 。's ring, as a
// share of the line's standard size (a whole ring measures 0.3-0.45).
constexpr double kRemnantShare = 0.45;

// Whether `code` is a comma, a bracket or a quote: marks that do stand
// after a closing sentence (ません」と, ます、).
bool markAfterSentences(std::uint16_t code) {
  return code == sj::kIdeoComma || code == kFullWidthComma || (code >= kFirstQuote && code <= kLastBracket);
}

}  // namespace

int readStopRemnants(const TextLine* line, Recg* head) {
  if (line == nullptr || head == nullptr) return 0;
  const double standard = std::min(line->stdWidth, line->stdHeight);
  if (standard <= 0) return 0;
  int read = 0;
  for (Recg* box = head->next; box != head && box->next != head; box = box->next) {
    const std::uint16_t code = box->codes[0];
    if (code == sj::kIdeoStop || isJapaneseCode(code) || markAfterSentences(code)) continue;
    if (box->prev == head || !isJapaneseCode(box->next->codes[0]) || !sentenceEndsAt(head, box->prev)) continue;
    const int longer = std::max(box->x2 - box->x1 + 1, box->y2 - box->y1 + 1);
    if (longer >= kRemnantShare * standard || 2 * box->x1 < line->x1 + line->x2) continue;
    if (setFirstCode(box, sj::kIdeoStop)) ++read;
  }
  return read;
}

}  // namespace quvel::kestrun
