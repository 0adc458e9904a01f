// Stops of heavy print run into the letter before them, cut off.

#include "recog_jpn/swollen_stops.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "records/recg_list.h"
#include "platform/base/rect.h"
#include "platform/brennick/box_measures.h"
#include "platform/brennick/candidates.h"
#include "platform/brennick/image_measures.h"
#include "recog_jpn/box_thinning.h"
#include "recog_jpn/code_classes.h"
#include "recog_jpn/kestrun.h"
#include "recog_jpn/rule_codes.h"

namespace quvel::kestrun {
namespace {

struct RecgFree {
  void operator()(Recg* b) const { freeRecg(b); }
};
using OwnedRecg = std::unique_ptr<Recg, RecgFree>;

bool stopCode(std::uint16_t c) { return c == sj::kIdeoStop || c == sj::kIdeoComma; }

// What a swollen 。 reads as: its ring filled to a blob (・ ．), cut
// with a part of the letter before it as a mark of its own (゛ ゜ ￠), or
// a ring still open whose left side the cut made straight (Ｄ) or left
// round (° Ｏ ｏ), or one with a shred of the letter left on it (№ э).
constexpr std::uint16_t kVoicedMark = 0x814A;  // ゛
constexpr std::uint16_t kCentSign = 0x8191;    // ￠
constexpr std::uint16_t kAcute = 0x814C;       // ´
constexpr std::uint16_t kDegree = 0x818B;      // °
constexpr std::uint16_t kWideD = 0x8263;       // Ｄ
constexpr std::uint16_t kWideO = 0x826E;       // Ｏ
constexpr std::uint16_t kWideSmallO = 0x828F;  // ｏ
constexpr std::uint16_t kNumero = 0x8782;      // №
constexpr std::uint16_t kCyrillicE = 0x848F;   // э
constexpr std::uint16_t kDoubleCircle = 0x819D;  // ◎
bool filledStopCode(std::uint16_t c) {
  return c == sj::kIdeoStop || c == sj::kMiddleDot || c == sj::kPeriod || c == kVoicedMark || c == sj::kSemiVoiced ||
         c == kCentSign || c == sj::kBlackCircle || c == kDegree || c == kWideD || c == kWideO || c == kWideSmallO ||
         c == kNumero || c == kCyrillicE;
}

// A ring still open (。 ° Ｏ ｏ Ｄ): its counter shows it is a stop, so it
// may be as small as a quarter of the character size.
bool ringStopCode(std::uint16_t c) {
  return c == sj::kIdeoStop || c == kDegree || c == kWideD || c == kWideO || c == kWideSmallO;
}

// What a 。 alone in its box reads as when its ring swelled or broke.
bool ringMisreadCode(std::uint16_t c) {
  return c == sj::kComma || c == sj::kIdeoComma || c == sj::kPeriod || c == sj::kMiddleDot || c == kDegree ||
         c == sj::kSemiVoiced || c == kVoicedMark || c == sj::kBlackCircle || c == kCentSign || c == sj::kWhiteCircle ||
         c == kDoubleCircle;
}

bool japaneseLetterCode(std::uint16_t c) { return isJapaneseCode(c) || c == kCodeLongVowel; }

// What the right arc of a 。 broken in two reads as.
bool rightArcCode(std::uint16_t c) { return c == sj::kComma || c == sj::kIdeoComma || c == sj::kCloseSingle; }

// What a swollen 、 reads as: its slanted drop (， ´ ‘ ’).
bool filledCommaCode(std::uint16_t c) {
  return c == sj::kIdeoComma || c == sj::kComma || c == kAcute || c == sj::kOpenSingle || c == sj::kCloseSingle;
}

// Topmost inked row of each column of the box, counted from its top.
std::vector<int> topInkProfile(const CPICT_INFO* image, const Recg* b) {
  const int h = b->y2 - b->y1 + 1;
  std::vector<int> top;
  for (int x = b->x1; x <= b->x2; ++x) {
    int y = 0;
    while (y < h && existanceCheck(image, x, b->y1 + y, 1, 1) == 0) ++y;
    top.push_back(y);
  }
  return top;
}

// The ink of a rectangle of the page (inclusive), off the page blank.
StopBoxInk rectInk(const CPICT_INFO* image, int x1, int y1, int x2, int y2) {
  StopBoxInk ink{x2 - x1 + 1, y2 - y1 + 1, {}};
  ink.ink.reserve(static_cast<std::size_t>(ink.width) * static_cast<std::size_t>(ink.height));
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      ink.ink.push_back(x >= 0 && y >= 0 && y < image->height && existanceCheck(image, x, y, 1, 1) != 0 ? 1 : 0);
  return ink;
}

// The ink of the box, for detachedStopPiece.
StopBoxInk boxInk(const CPICT_INFO* image, const Recg* b) { return rectInk(image, b->x1, b->y1, b->x2, b->y2); }

// Whether the ink holds every pixel of its size, and the size is usable.
bool wholeInk(const StopBoxInk& box, int lineSize) {
  return lineSize > 0 && box.width > 0 && box.height > 0 &&
         box.ink.size() == static_cast<std::size_t>(box.width) * static_cast<std::size_t>(box.height);
}

// The 8-connected pieces of a box's ink; `label` gets each pixel's piece
// (index + 1, 0 for blank).
std::vector<InkPiece> inkPieces(const StopBoxInk& box, std::vector<int>& label) {
  const int w = box.width, h = box.height;
  label.assign(box.ink.size(), 0);
  std::vector<InkPiece> pieces;
  std::vector<int> stack;
  for (int start = 0; start < w * h; ++start) {
    if (box.ink[start] == 0 || label[start] != 0) continue;
    pieces.push_back({start % w, start / w, start % w, start / w, 0});
    InkPiece& p = pieces.back();
    const int id = static_cast<int>(pieces.size());
    label[start] = id;
    stack.assign(1, start);
    while (!stack.empty()) {
      const int at = stack.back();
      stack.pop_back();
      const int x = at % w, y = at / w;
      p.x1 = std::min(p.x1, x), p.x2 = std::max(p.x2, x), p.y1 = std::min(p.y1, y), p.y2 = std::max(p.y2, y);
      ++p.pixels;
      for (int ny = std::max(0, y - 1); ny <= std::min(h - 1, y + 1); ++ny)
        for (int nx = std::max(0, x - 1); nx <= std::min(w - 1, x + 1); ++nx) {
          const int n = ny * w + nx;
          if (box.ink[n] != 0 && label[n] == 0) label[n] = id, stack.push_back(n);
        }
    }
  }
  return pieces;
}

// Whether the bounding box of piece `id` holds ink of another piece.
bool foreignInkInside(const StopBoxInk& box, const std::vector<int>& label, const InkPiece& p, int id) {
  for (int y = p.y1; y <= p.y2; ++y)
    for (int x = p.x1; x <= p.x2; ++x)
      if (const int l = label[y * box.width + x]; l != 0 && l != id) return true;
  return false;
}

// Blank pixels of the piece's bounding box that it walls in.
int holePixels(const StopBoxInk& box, const std::vector<int>& label, const InkPiece& p, int id) {
  const int w = p.x2 - p.x1 + 1, h = p.y2 - p.y1 + 1;
  std::vector<std::uint8_t> outside(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  auto open = [&](int x, int y) { return label[(p.y1 + y) * box.width + p.x1 + x] != id; };
  std::vector<int> stack;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if ((x == 0 || y == 0 || x == w - 1 || y == h - 1) && open(x, y)) outside[y * w + x] = 1, stack.push_back(y * w + x);
  while (!stack.empty()) {
    const int at = stack.back();
    stack.pop_back();
    const int x = at % w, y = at / w;
    const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
    for (const auto& n : next)
      if (n[0] >= 0 && n[1] >= 0 && n[0] < w && n[1] < h && outside[n[1] * w + n[0]] == 0 && open(n[0], n[1]))
        outside[n[1] * w + n[0]] = 1, stack.push_back(n[1] * w + n[0]);
  }
  int hole = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) hole += open(x, y) && outside[y * w + x] == 0 ? 1 : 0;
  return hole;
}

// Reads a part of a box cut out of it: fitted to its ink, then read for
// horizontal text. False when either step fails.
bool readPart(const CPICT_INFO& page, Recg* part, const TextLine* line) {
  if (fitOutline(&page, part) != kRcgOk) return false;
  return recognizeChar(&page, part, line, 1) == kRcgOk;
}

Recg* newPart(const Recg* box) {
  Recg* part = allocRecg();
  if (part == nullptr) return nullptr;
  *part = *box;
  part->alternatives = nullptr;
  part->prev = part->next = nullptr;
  return part;
}

// Copies a part's place and reading into `box`, keeping its links.
void takeReading(Recg* box, const Recg* part) {
  Recg* prev = box->prev;
  Recg* next = box->next;
  Recg* alternatives = box->alternatives;
  *box = *part;
  box->prev = prev, box->next = next, box->alternatives = alternatives;
}

// A box that may be a letter and a stop run together: sized so, read
// poorly, of swollen strokes.
bool swollenMergedBox(const CPICT_INFO* image, const Recg* b, int lineSize) {
  const int w = b->x2 - b->x1 + 1, h = b->y2 - b->y1 + 1;
  if (w < kMergedStopWidthMin * lineSize || w > kMergedStopWidthMax * lineSize || h <= 0) return false;
  if (b->distances[0] < kPoorReadingDistance) return false;
  return measureBoxStrokes(*image, b->x1, b->y1, w, h).pixels >= kSwollenStopStrokeShare * lineSize;
}

// Whether the blob is sized and placed as a stop: each side between a
// quarter (an open ring) or three tenths and three fifths of the character
// size, on the box's bottom (within a fifth of the size), and no side
// longer than the other by more than tallest / 4 (5 / 4 for a stop alone).
bool stopSized(const StopBlob& b, bool ring, int tallest) {
  if (b.lineSize <= 0 || b.width <= 0 || b.height <= 0) return false;
  const int lo = ring ? (b.lineSize + 3) / 4 : (3 * b.lineSize + 9) / 10, hi = (3 * b.lineSize) / 5;
  if (b.width < lo || b.height < lo || b.width > hi || b.height > hi) return false;
  if (4 * b.width > 5 * b.height || 4 * b.height > tallest * b.width) return false;
  return b.bottomGap >= 0 && 5 * b.bottomGap <= b.lineSize;
}

// A kana that reads far better than the merged box it was cut from
// (kKanaBesideStopShare).
bool kanaBesideStop(std::uint16_t leftCode, int leftDistance, int boxDistance) {
  return isKanaCode(leftCode) && kKanaBesideStopShare * leftDistance <= boxDistance;
}

// The parts of a box cut into a letter and a stop: the letter's right
// edge and the stop's rectangle, in page coordinates.
struct StopCut {
  int letterRight = 0;
  Rect stop;
  bool ring = false;  // a piece standing apart with a counter of its own
};

// 1 kept, 0 not, -1 out of memory.
int trySplitAt(CPICT_INFO* image, const TextLine* line, Recg* box, int lineSize, const StopCut& at) {
  OwnedRecg left(newPart(box)), right(newPart(box));
  if (left == nullptr || right == nullptr) return -1;
  left->x2 = at.letterRight;
  right->x1 = at.stop.x1, right->y1 = at.stop.y1, right->x2 = at.stop.x2, right->y2 = at.stop.y2;
  CPICT_INFO page{};
  page.pixels = image->pixels;
  page.bytesPerRow = image->bytesPerRow;
  page.height = image->height;
  if (!readPart(page, left.get(), line) || !readPart(page, right.get(), line)) return 0;
  const StopBlob blob{right->x2 - right->x1 + 1, right->y2 - right->y1 + 1, box->y2 - right->y2, lineSize};
  const bool ring = at.ring && detachedRingStop(blob);
  const std::uint16_t stop = ring ? sj::kIdeoStop
                                  : stopBesideLetter(blob, right->codes[0], left->codes[0], left->distances[0],
                                                     box->distances[0]);
  const bool letter = ring ? isJapaneseCode(left->codes[0]) && left->distances[0] < box->distances[0]
                           : keepsLetterBesideStop(left->codes[0], left->distances[0], box->distances[0],
                                                   ringStopCode(right->codes[0]));
  if (stop == 0 || !letter) return 0;
  if (setcode2cand(right.get(), stop) != 0) return 0;
  right->segKind = left->segKind = kSegPlain;
  takeReading(box, left.get());
  Recg* r = right.release();
  r->prev = box;
  r->next = box->next;
  box->next->prev = r;
  box->next = r;
  return 1;
}

// Tries the column cut, then the stop standing apart under the letter's
// top stroke.
int trySplit(CPICT_INFO* image, const TextLine* line, Recg* box, int lineSize) {
  const int cut = stopCutColumn({topInkProfile(image, box), box->y2 - box->y1 + 1, lineSize});
  if (cut >= 0) {
    const int r = trySplitAt(image, line, box, lineSize, {box->x1 + cut - 1, {box->x1 + cut + 1, box->y1, box->x2, box->y2}});
    if (r != 0) return r;
  }
  const std::optional<InkPiece> piece = detachedStopPiece(boxInk(image, box), lineSize);
  if (!piece) return 0;
  const Rect stop{box->x1 + piece->x1, box->y1 + piece->y1, box->x1 + piece->x2, box->y1 + piece->y2};
  return trySplitAt(image, line, box, lineSize, {stop.x1 - 1, stop, piece->hole > 0});
}

}  // namespace

std::optional<InkPiece> detachedStopPiece(const StopBoxInk& box, int lineSize) {
  if (!wholeInk(box, lineSize))
    return std::nullopt;
  std::vector<int> label;
  const std::vector<InkPiece> pieces = inkPieces(box, label);
  const int speck = (lineSize + 3) / 4;
  int best = -1;
  for (int i = 0; i < static_cast<int>(pieces.size()); ++i) {
    const InkPiece& p = pieces[i];
    if (p.x2 - p.x1 + 1 < speck && p.y2 - p.y1 + 1 < speck) continue;
    if (best < 0 || p.x2 > pieces[best].x2) best = i;
  }
  if (best < 0) return std::nullopt;
  const InkPiece& p = pieces[best];
  const int band = box.height - lineSize / 2;
  if (p.y1 < band || 3 * p.x1 < lineSize || 5 * (p.x2 - p.x1 + 1) < lineSize) return std::nullopt;
  if (foreignInkInside(box, label, p, best + 1)) return std::nullopt;
  InkPiece found = p;
  found.hole = holePixels(box, label, p, best + 1);
  return found;
}

bool detachedRingStop(const StopBlob& b) {
  if (b.lineSize <= 0 || b.width <= 0 || b.height <= 0) return false;
  const int lo = (b.lineSize + 3) / 4, hi = (3 * b.lineSize) / 5;
  if (b.width < lo || b.height < lo || b.width > hi || b.height > hi) return false;
  if (4 * b.width > kDetachedRingWidest * b.height || 4 * b.height > 5 * b.width) return false;
  return b.bottomGap >= 0 && 5 * b.bottomGap <= b.lineSize;
}

bool inkIsRing(const StopBoxInk& box, int lineSize) {
  if (!wholeInk(box, lineSize))
    return false;
  std::vector<int> label;
  const std::vector<InkPiece> pieces = inkPieces(box, label);
  const int speck = (lineSize + 3) / 4;
  int largest = -1, others = 0;
  for (int i = 0; i < static_cast<int>(pieces.size()); ++i) {
    const InkPiece& p = pieces[i];
    if (p.x2 - p.x1 + 1 >= speck || p.y2 - p.y1 + 1 >= speck) ++others;
    if (largest < 0 || p.pixels > pieces[largest].pixels) largest = i;
  }
  if (largest < 0 || others > 1) return false;
  return holePixels(box, label, pieces[largest], largest + 1) >= kRingCounterPixels;
}

bool boxInkIsRing(const CPICT_INFO* image, const Recg* box, int lineSize) {
  return inkIsRing(boxInk(image, box), lineSize);
}

bool boxInkIsBroken(const CPICT_INFO* image, const Recg* box) {
  if (image == nullptr || image->pixels == nullptr || box->x2 < box->x1 || box->y2 < box->y1) return false;
  std::vector<int> label;
  return inkPieces(boxInk(image, box), label).size() >= 2;
}

std::optional<InkPiece> brokenRingLeftArc(const StopBoxInk& window, int lineSize) {
  if (!wholeInk(window, lineSize))
    return std::nullopt;
  std::vector<int> label;
  const std::vector<InkPiece> pieces = inkPieces(window, label);
  int arc = -1;
  for (int i = 0; i < static_cast<int>(pieces.size()); ++i)
    if (pieces[i].pixels > 2 && (arc < 0 || pieces[i].x2 > pieces[arc].x2)) arc = i;
  if (arc < 0) return std::nullopt;
  const InkPiece& p = pieces[arc];
  if (5 * (window.width - 1 - p.x2) > lineSize || 4 * (p.x2 - p.x1 + 1) > lineSize ||
      5 * (p.y2 - p.y1 + 1) < lineSize || p.y1 == 0)
    return std::nullopt;
  for (int y = p.y1; y <= p.y2; ++y)
    for (int x = std::max(0, p.x1 - 2); x < p.x1; ++x)
      if (label[y * window.width + x] != 0 && label[y * window.width + x] != arc + 1) return std::nullopt;
  return p;
}

// A box read as a comma that is the right arc of a 。 broken in two.
bool rightArcOfBrokenRing(const CPICT_INFO* image, const TextLine* line, const Recg* b, int lineSize) {
  const int w = b->x2 - b->x1 + 1, h = b->y2 - b->y1 + 1;
  if (!rightArcCode(b->codes[0]) || 4 * w >= lineSize || h <= 0) return false;
  const int reach = (3 * lineSize) / 5;
  const std::optional<InkPiece> arc =
      brokenRingLeftArc(rectInk(image, b->x1 - reach, b->y1 - 1, b->x1 - 1, b->y2 + 1), lineSize);
  if (!arc) return false;
  const int top = std::min(b->y1, b->y1 - 1 + arc->y1), bottom = std::max(b->y2, b->y1 - 1 + arc->y2);
  const StopBlob blob{b->x2 - (b->x1 - reach + arc->x1) + 1, bottom - top + 1, line->y2 - bottom, lineSize};
  return detachedRingStop(blob);
}

int ringStopsFromCounters(const CPICT_INFO* image, const TextLine* line, Recg* head, bool vertical) {
  if (image == nullptr || image->pixels == nullptr || line == nullptr || head == nullptr) return 0;
  const int lineSize = std::min(line->stdWidth, line->stdHeight);
  if (lineSize <= 0) return 0;
  int changed = 0;
  for (Recg* b = head->next; b != head; b = b->next) {
    if (!ringMisreadCode(b->codes[0]) || b->prev == head || !japaneseLetterCode(b->prev->codes[0])) continue;
    if (!vertical && rightArcOfBrokenRing(image, line, b, lineSize)) {
      if (setcode2cand(b, sj::kIdeoStop) == 0) ++changed;
      continue;
    }
    const int gap = vertical ? line->x2 - b->x2 : line->y2 - b->y2;
    const StopBlob blob{b->x2 - b->x1 + 1, b->y2 - b->y1 + 1, gap, lineSize};
    if (!detachedRingStop(blob) || !inkIsRing(boxInk(image, b), lineSize)) continue;
    if (setcode2cand(b, sj::kIdeoStop) == 0) ++changed;
  }
  return changed;
}

std::uint16_t swollenStopCode(const StopBlob& b, std::uint16_t code) {
  if (!stopSized(b, ringStopCode(code), 5)) return 0;
  if (filledStopCode(code)) return sj::kIdeoStop;
  if (filledCommaCode(code)) return sj::kIdeoComma;
  return 0;
}

std::uint16_t stopBesideLetter(const StopBlob& b, std::uint16_t code, std::uint16_t leftCode, int leftDistance,
                               int boxDistance) {
  if (const std::uint16_t stop = swollenStopCode(b, code); stop != 0) return stop;
  if (isLatinOrDigit(code) || !kanaBesideStop(leftCode, leftDistance, boxDistance)) return 0;
  return stopSized(b, true, kTailedStopTallest) ? sj::kIdeoStop : 0;
}

bool keepsLetterBesideStop(std::uint16_t leftCode, int leftDistance, int boxDistance, bool besideRing) {
  if (!isJapaneseCode(leftCode) || leftDistance >= boxDistance) return false;
  const int limit = besideRing ? kStopSplitRingLeftDistance : kStopSplitLeftDistance;
  return leftDistance < limit || kanaBesideStop(leftCode, leftDistance, boxDistance);
}

int stopCutColumn(const StopCutShape& s) {
  const int w = static_cast<int>(s.topInk.size());
  if (s.lineSize <= 0 || s.height <= 0 || w == 0) return -1;
  const int band = s.height - s.lineSize / 2;  // rows from the top where the stop band starts
  int start = w;
  while (start > 0 && s.topInk[start - 1] >= band) --start;
  // `start` is the first column of the widest right part inked only in the band.
  const int widest = w - start;
  if (5 * widest < s.lineSize) return -1;
  if (5 * widest > 3 * s.lineSize) start = w - (3 * s.lineSize) / 5;
  if (start <= s.lineSize / 3) return -1;
  const int reach = std::min(w - 1, start + std::max(1, s.lineSize / 8));
  int best = start;
  for (int x = start; x <= reach; ++x)
    if (s.topInk[x] > s.topInk[best]) best = x;
  return best;
}

int splitSwollenStops(CPICT_INFO* image, const TextLine* line, Recg* head) {
  if (image == nullptr || image->pixels == nullptr || line == nullptr || head == nullptr) return 0;
  const int lineSize = std::min(line->stdWidth, line->stdHeight);
  if (lineSize <= 0) return 0;
  int kept = 0;
  for (Recg* b = head->next; b != head; b = b->next) {
    if (stopCode(b->codes[0]) || b->x2 <= b->x1 || !swollenMergedBox(image, b, lineSize)) continue;
    const int r = trySplit(image, line, b, lineSize);
    if (r < 0) return -1;
    if (r > 0) {
      ++kept;
      b = b->next;
    }
  }
  return kept;
}

}  // namespace quvel::kestrun
