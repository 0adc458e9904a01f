// The English path of a horizontal line.

#include "engine/linerecog/english_line.h"


#include "engine/linerecog/cut_candidates.h"
#include "engine/linerecog/line_box_terms.h"
#include "engine/linerecog/piece_makers.h"
#include "engine/linerecog/piece_splice.h"

namespace {

constexpr int kWidePercent = 60;      // boxes wider than this of w are tried
constexpr int kStepPercent = 50;      // pieces of half the standard width
constexpr int kWindowPercent = 20;    // half-width of a window
constexpr int kGoOnPercent = 70;      // a piece ends the split when less than this of w remains
constexpr int kEmptyWindows = 2;      // windows tried without a piece
constexpr std::uint8_t kEnglishLanguage = 1;

// The state of one box's split.
struct EnglishSplit {
  const RecognitionPort& recognition;
  const Recg& box;
  TextLine* line;
  const CPICT_INFO* image;
  int half;    // 50 % of w
  int reach;   // 20 % of w
  int goOn;    // 70 % of w
  int good;
};

// A piece from `from` to the cut `x` over the box's rows, trimmed and
// recognised through the cache.
int recognizeEnglishPiece(const EnglishSplit& s, int from, int x, Recg* out) {
  return recognizeTrimmedBox(s.recognition, s.image, s.line, {from, s.box.y1, x, s.box.y2}, PieceTrim::kRows,
                             kRecgDirectionHorizontal, true, out);
}

// One pass over the cuts strictly inside (lo, hi): the best piece before
// the first poor one goes to *best. *stopped when a poor piece came.
int englishPass(const EnglishSplit& s, const CutCandidates& cuts, int from, int lo, int hi, Recg* best, bool* found,
                bool* stopped) {
  *found = *stopped = false;
  for (const std::int32_t x : cuts) {
    if (x <= lo || x >= hi) continue;
    Recg piece{};
    if (const int r = recognizeEnglishPiece(s, from, x, &piece); r < 1) return r;
    if (firstDistance(piece) >= s.good) {
      *stopped = true;
      return 1;
    }
    if (!*found || firstDistance(piece) < firstDistance(*best)) {
      *best = piece;
      *found = true;
    }
  }
  return 1;
}

// Walks the windows over the box, appending its pieces to *list.
int walkEnglishWindows(const EnglishSplit& s, const CutCandidates& cuts, Recg** list) {
  int f = s.box.x1;
  int i = 1;
  if (s.box.x2 < f + s.half) return 1;
  int lo = f + s.half - s.reach, hi = f + s.half + s.reach;
  for (;;) {
    Recg best{};
    bool found = false, stopped = false;
    if (const int r = englishPass(s, cuts, f, lo, hi, &best, &found, &stopped); r < 1) return r;
    if (found) {
      if (const int r = appendPieceCopy(best, list, kSegPlain); r < 1) return r;
      f = best.x2 + 1;
      i = 1;
      if (stopped || s.box.x2 < f + s.goOn) return 1;
    } else {
      ++i;
      if (stopped || i > kEmptyWindows || s.box.x2 < hi + s.reach) return 1;
    }
    const int centre = f + i * s.half;
    if (s.box.x2 < centre) return 1;
    lo = centre - s.reach;
    hi = centre + s.reach;
  }
}

// Splits one box; *resume is the box after which the walk goes on.
int splitEnglishBox(const EnglishSplit& s, Recg* box, Recg* head, Recg** resume) {
  *resume = box;
  CutCandidates cuts;
  if (const int r = findCutCandidates(&cuts, s.image, {box->x1, box->y1, box->x2, box->y2}, s.half); r < 1) return r;
  if (cuts.empty()) return 1;
  OwnedPieces pieces;
  if (const int r = walkEnglishWindows(s, cuts, &pieces.list); r < 1) return r;
  if (pieces.empty()) return 1;
  const Recg* last = pieces.list->prev;
  if (last->x2 < box->x2) {
    Recg rest{};
    if (const int r = recognizeEnglishPiece(s, last->x2 + 1, box->x2, &rest); r < 1) return r;
    if (const int r = appendPieceCopy(rest, &pieces.list, kSegPlain); r < 1) return r;
  }
  *resume = replaceRecgByCandidate2(box, &pieces.list, head);
  return 1;
}

}  // namespace

bool isEnglishLine(const AreaAttributes* attributes) {
  if (attributes == nullptr) return false;
  return attributes->european == 1 || (attributes->european == 0 && attributes->language == kEnglishLanguage);
}

int splitEnglishLine(const RecognitionPort& recognition, TextLine* line, const CPICT_INFO* image) {
  if (line == nullptr || line->recg == nullptr) return 1;
  Recg* head = line->recg;
  resetHighKinds(head);
  const int w = line->stdWidth;
  // Wide boxes that are not read well.
  const auto wanted = [&](const Recg& b) {
    return firstDistance(b) >= line->goodDistance && boxWidth(b) > w * kWidePercent / 100;
  };
  return splitWantedBoxes(head, wanted, [&](Recg* b, Recg** resume) {
    const EnglishSplit s{recognition, *b, line, image, w * kStepPercent / 100, w * kWindowPercent / 100,
                         w * kGoOnPercent / 100, line->goodDistance};
    return splitEnglishBox(s, b, head, resume);
  });
}
