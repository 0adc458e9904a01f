// The piece makers of the split stages.

#include "engine/linerecog/piece_makers.h"

#include <algorithm>
#include <utility>

#include "engine/imageprep/bit_blocks.h"
#include "engine/linerecog/box_recognition.h"
#include "engine/linerecog/cut_candidates.h"
#include "engine/linerecog/line_box_terms.h"
#include "engine/linerecog/recg_results.h"
#include "engine/layout/measures/recg_thresholds.h"
#include "records/recg_list.h"
#include "platform/brennick/box_measures.h"

namespace {

constexpr int kPieceSizePercent = 30;       // size test of a piece or a trial
constexpr int kFirstPieceSizePercent = 20;  // size test of a first piece standing alone
constexpr int kRemainderJoinFactor = 150;   // percent of the threshold a remainder may reach

// A piece list until it is handed over; freed with whatever it holds.
class PieceList {
 public:
  PieceList() = default;
  PieceList(const PieceList&) = delete;
  PieceList& operator=(const PieceList&) = delete;
  ~PieceList() { freeRecgList(&head_); }

  // Appends a copy of the piece's rectangle and result with kind -1.
  int append(const Recg& piece) { return appendPieceCopy(piece, &head_, kSegPlain); }
  bool empty() const { return numberOfRecgs(head_) == 0; }
  void clear() { freeRecgList(&head_); }
  Recg* release() {
    if (empty()) clear();
    return std::exchange(head_, nullptr);
  }

 private:
  Recg* head_ = nullptr;
};

// A trial: the box whose distance decides (a piece, or a joint box with
// the neighbour) and the piece it stands for.
struct Trial {
  bool found = false;
  Recg box{};
  Recg piece{};
  int cut = 0;
  int d() const { return firstDistance(box); }
};

// How a maker chooses among the trials of a window, scanning in cut order.
enum class Choice {
  kFirstSmallest,  // a strictly smaller distance replaces
  kThinReplaces,   // ... and a trial no better replaces when both are thin shapes
  kThinKeeps,      // a strictly smaller one replaces unless both are thin shapes
};

bool prefers(const Trial& offer, const Trial& current, Choice rule) {
  if (!current.found) return true;
  const bool bothThin = isThinShape(firstCode(offer.box)) && isThinShape(firstCode(current.box));
  switch (rule) {
    case Choice::kFirstSmallest: return offer.d() < current.d();
    case Choice::kThinReplaces: return offer.d() < current.d() || bothThin;
    case Choice::kThinKeeps: return offer.d() < current.d() && !bothThin;
  }
  return false;
}

// The walk over a box along its line's axis, from its near edge (dir 1:
// left, or top in a vertical line) or its far edge (dir -1).
struct Walk {
  const Recg& box;
  LineAxis axis;
  int dir;
  int lo;     // the box's first and last position along the axis
  int hi;
  int start;  // where the next piece starts

  Walk(const Recg& b, LineAxis a, int d)
      : box(b), axis(a), dir(d), lo(a.start(b)), hi(a.end(b)), start(d > 0 ? lo : hi) {}

  // Whether a window `offset` away from `base` would start at or beyond the
  // far edge less the tolerance.
  bool windowBeyond(int base, int offset, int tolerance) const {
    return dir > 0 ? base + offset >= hi - tolerance : base - offset <= lo + tolerance;
  }
  // The cut positions from offset a to offset b (a <= b) away from base,
  // kept inside the box: from..to along the axis.
  void window(int base, int a, int b, int* from, int* to) const {
    if (dir > 0) {
      *from = base + a;
      *to = std::min(base + b, hi);
    } else {
      *from = std::max(base - b, lo);
      *to = base - a;
    }
  }
  // Whether a cut lies on the piece's side of the start.
  bool reaches(int x) const { return dir > 0 ? x >= start : x <= start; }
  int pieceStart(int cut) const { return dir > 0 ? start : cut; }
  int pieceEnd(int cut) const { return dir > 0 ? cut : start; }
  void advance(int cut) { start = cut + dir; }
  bool hasRemainder() const { return dir > 0 ? start <= hi : start >= lo; }
  int remainderStart() const { return dir > 0 ? start : lo; }
  int remainderEnd() const { return dir > 0 ? hi : start; }
  // The rectangle from a to b along the axis over the box's extent across it.
  quvel::Rect piece(int a, int b) const {
    return axis.vertical ? quvel::Rect{box.x1, a, box.x2, b} : quvel::Rect{a, box.y1, b, box.y2};
  }
};

// Recognises a piece of the walk, trimmed across the line to its ink.
int recognizePiece(const PieceSpec& spec, const quvel::Rect& r, bool cached, Recg* out) {
  const PieceTrim trim = spec.axis.vertical ? PieceTrim::kColumns : PieceTrim::kRows;
  return recognizeTrimmedBox(*spec.recognition, spec.image, spec.line, r, trim, recognitionDirectionOf(spec.axis),
                             cached, out);
}

int recognizeRemainder(const PieceSpec& spec, const Walk& w, Recg* out) {
  return recognizePiece(spec, w.piece(w.remainderStart(), w.remainderEnd()), true, out);
}

// The size test of a piece: chkCharHSize in a horizontal line, chkCharVSize in a vertical one.
bool pieceSizeFits(const PieceSpec& spec, const Recg& piece) {
  return (spec.axis.vertical ? chkCharVSize(&piece, spec.line, kPieceSizePercent)
                             : chkCharHSize(&piece, spec.line, kPieceSizePercent)) != 0;
}

int findCuts(const PieceSpec& spec, const Recg& box, CutCandidates* cuts) {
  const quvel::Rect r{box.x1, box.y1, box.x2, box.y2};
  return spec.axis.vertical ? findCutCandidatesV(cuts, spec.image, r, spec.step)
                            : findCutCandidates(cuts, spec.image, r, spec.step);
}

// Calls f(x) for each cut inside lo..hi on the piece's side of the start,
// in the walking order; stops at the first result below 1.
template <class F>
int forEachCut(const CutCandidates& cuts, const Walk& w, int lo, int hi, F f) {
  const int n = static_cast<int>(cuts.size());
  for (int i = 0; i < n; ++i) {
    const int x = cuts[w.dir > 0 ? i : n - 1 - i];
    if (x < lo || x > hi || !w.reaches(x)) continue;
    if (const int r = f(x); r < 1) return r;
  }
  return 1;
}

// ---- The plain walk

struct PlainRules {
  bool strict;
  bool sizeTest;  // pieces must pass chkCharHSize (30)
  bool cached;
  Choice choice;
};

// Walks the box, appending the chosen pieces; the remainder is left to the caller.
int plainWalk(const PieceSpec& spec, const PlainRules& rules, const CutCandidates& cuts, Walk& w, PieceList& list) {
  const int e = spec.expected, t = spec.tolerance;
  int base = w.start;
  while (!w.windowBeyond(base, e - t, t)) {
    int lo = 0, hi = 0;
    w.window(base, e - t, e + t, &lo, &hi);
    Trial chosen;
    const int r = forEachCut(cuts, w, lo, hi, [&](int x) {
      Trial offer;
      const int rr = recognizePiece(spec, w.piece(w.pieceStart(x), w.pieceEnd(x)), rules.cached, &offer.box);
      if (rr < 1) return rr;
      if (offer.d() >= spec.threshold || isSplitPunctuation(firstCode(offer.box))) return 1;
      if (rules.sizeTest && !pieceSizeFits(spec, offer.box)) return 1;
      offer.found = true;
      offer.cut = x;
      if (prefers(offer, chosen, rules.choice)) chosen = offer;
      return 1;
    });
    if (r < 1) return r;
    if (chosen.found) {
      if (const int ra = list.append(chosen.box); ra < 1) return ra;
      w.advance(chosen.cut);
      base = w.start;
    } else if (rules.strict) {
      base = (lo + hi) / 2 + w.dir;  // as if a piece had ended mid-window
    } else {
      break;
    }
  }
  return 1;
}

// The choice among a window's pieces of the plain makers. A horizontal
// line takes the smallest distance; a vertical line keeps the thin-shape
// rule of the joint makers: from the top a trial no better still replaces a
// thin shape with a thin shape, from the bottom a thin shape stays.
Choice plainChoice(const PieceSpec& spec, int dir) {
  if (!spec.axis.vertical) return Choice::kFirstSmallest;
  return dir > 0 ? Choice::kThinReplaces : Choice::kThinKeeps;
}

int makePiecesPlain(const Recg& box, const PieceSpec& spec, bool strict, int dir, Recg** pieces) {
  *pieces = nullptr;
  CutCandidates cuts;
  if (const int r = findCuts(spec, box, &cuts); r < 1) return r;
  PieceList list;
  Walk w(box, spec.axis, dir);
  if (const int r = plainWalk(spec, {strict, true, true, plainChoice(spec, dir)}, cuts, w, list); r < 1) return r;
  if (!list.empty() && w.hasRemainder()) {
    Recg rest{};
    if (const int r = recognizeRemainder(spec, w, &rest); r < 1) return r;
    if (isSplitPunctuation(firstCode(rest)) || (strict && firstDistance(rest) >= spec.threshold)) return 1;
    if (const int r = list.append(rest); r < 1) return r;
  }
  *pieces = list.release();
  return 1;
}

// ---- The joint walk

// Updates the best first trial with the piece ending at `cut` and its joint
// box with the neighbour (from the neighbour's near edge to the cut, over
// the rows of both).
int offerFirstPiece(const PieceSpec& spec, const Walk& w, const Recg& neighbour, int cut, const Recg& piece,
                    Trial& best) {
  const Recg& box = w.box;
  const int edge = w.dir > 0 ? neighbour.x1 : neighbour.x2;
  Recg joint{};
  initRecg(&joint);
  joint.x1 = std::min(edge, cut), joint.x2 = std::max(edge, cut);
  joint.y1 = std::min(box.y1, neighbour.y1), joint.y2 = std::max(box.y2, neighbour.y2);
  const int r =
      recognizeBoxCached(*spec.recognition, spec.image, &joint, boxResultCache(), spec.line, kRecgDirectionHorizontal);
  if (r < 1) return r;
  const int jd = firstDistance(joint), pd = firstDistance(piece);
  if (2 * jd < firstDistance(neighbour) + pd && chkCharSize(&joint, spec.line, kPieceSizePercent) != 0) {
    if (!best.found || jd < best.d()) best = Trial{true, joint, piece, cut};
    return 1;
  }
  // From the right the piece alone only stands in while nothing better exists.
  const bool open = w.dir > 0 ? !best.found || pd < best.d() : !best.found;
  if (open && pd < spec.threshold && chkCharSize(&piece, spec.line, kFirstPieceSizePercent) != 0)
    best = Trial{true, piece, piece, cut};
  return 1;
}

struct Score {
  long long sum = 0;
  int count = 0;
};

int jointWalk(const PieceSpec& spec, const Recg& neighbour, const CutCandidates& cuts, Walk& w, PieceList& list,
              Score& score) {
  const int e = spec.expected, t = spec.tolerance;
  const Choice rule = w.dir > 0 ? Choice::kThinReplaces : Choice::kThinKeeps;
  for (bool first = true;; first = false) {
    const int a = first ? (w.dir > 0 ? (e - t) / 3 : (e - t) / 2) : e - t;
    const int b = first ? (e + t) / 2 : e + t;
    if (w.windowBeyond(w.start, a, t)) break;
    int lo = 0, hi = 0;
    w.window(w.start, a, b, &lo, &hi);
    Trial best, chosen;
    const int r = forEachCut(cuts, w, lo, hi, [&](int x) {
      Recg piece{};
      int rr = recognizePiece(spec, w.piece(w.pieceStart(x), w.pieceEnd(x)), true, &piece);
      if (rr < 1) return rr;
      Trial offer{true, piece, piece, x};
      if (first) {
        if ((rr = offerFirstPiece(spec, w, neighbour, x, piece, best)) < 1) return rr;
        offer = best;
      }
      if (!offer.found || offer.d() >= spec.threshold || isSplitPunctuation(firstCode(offer.box)) ||
          chkCharSize(&offer.box, spec.line, kPieceSizePercent) == 0)
        return 1;
      if (prefers(offer, chosen, rule)) chosen = offer;
      return 1;
    });
    if (r < 1) return r;
    if (!chosen.found) break;
    if (const int ra = list.append(chosen.piece); ra < 1) return ra;
    score.sum += chosen.d();
    ++score.count;
    w.advance(chosen.cut);
  }
  return 1;
}

int makePiecesJoint(const Recg& box, const Recg& neighbour, const PieceSpec& spec, int dir, Recg** pieces,
                    int* score) {
  *pieces = nullptr;
  *score = kNoScore;
  CutCandidates cuts;
  if (const int r = findCuts(spec, box, &cuts); r < 1) return r;
  PieceList list;
  Walk w(box, spec.axis, dir);
  Score s;
  if (const int r = jointWalk(spec, neighbour, cuts, w, list, s); r < 1) return r;
  if (!list.empty() && w.hasRemainder()) {
    Recg rest{};
    if (const int r = recognizeRemainder(spec, w, &rest); r < 1) return r;
    if (isSplitPunctuation(firstCode(rest))) return 1;
    if (const int r = list.append(rest); r < 1) return r;
    s.sum += firstDistance(rest);
    ++s.count;
  }
  if (s.count > 0) *score = static_cast<int>(s.sum / s.count);
  *pieces = list.release();
  return 1;
}

// Whether a poor remainder can be joined with the next box within the
// neighbour-join reach, reading no worse than the limit.
int remainderJoinsNext(const PieceSpec& spec, const Recg& rest, const Recg* next, int limit, bool* joins) {
  *joins = false;
  const int reach = hRecgPercentOf(kHHalfSplitSize, spec.line->stdWidth);
  if (next == nullptr || next->x2 - rest.x1 >= reach || rest.x1 >= next->x2) return 1;
  Recg joint{};
  const int r = recognizePiece(spec, {rest.x1, next->y1, next->x2, next->y2}, true, &joint);
  if (r < 1) return r;
  *joins = firstDistance(joint) <= limit;
  return 1;
}

}  // namespace

int appendPieceCopy(const Recg& piece, Recg** list, std::int16_t kind) {
  Recg* box = createRecg(list);
  if (box == nullptr) return kBoxCacheNoMemory;
  box->x1 = piece.x1, box->y1 = piece.y1, box->x2 = piece.x2, box->y2 = piece.y2;
  copyRecgRezult(&piece, box);
  box->segKind = kind;
  return 1;
}

OwnedPieces::~OwnedPieces() { freeRecgList(&list); }
bool OwnedPieces::empty() const { return numberOfRecgs(list) == 0; }

int recognizeTrimmedBox(const RecognitionPort& recognition, const CPICT_INFO* image, const TextLine* line,
                        const quvel::Rect& rect, PieceTrim trim, int direction, bool cached, Recg* out) {
  initRecg(out);
  quvel::Rect r = rect;
  const int t = trim == PieceTrim::kRows ? vgetOuterRect(&r, image) : hgetOuterRect(&r, image);
  if (t == kBitCountNoMemory) return kBoxCacheNoMemory;
  out->x1 = r.x1, out->y1 = r.y1, out->x2 = r.x2, out->y2 = r.y2;
  return recognizeBoxCached(recognition, image, out, cached ? boxResultCache() : nullptr, line, direction);
}

int makePiecesLeftPlain(const Recg& box, const PieceSpec& spec, bool strict, Recg** pieces) {
  return makePiecesPlain(box, spec, strict, 1, pieces);
}

int makePiecesRightPlain(const Recg& box, const PieceSpec& spec, bool strict, Recg** pieces) {
  return makePiecesPlain(box, spec, strict, -1, pieces);
}

int makePiecesNeighbourTested(const Recg& box, const Recg* next, const PieceSpec& spec, Recg** pieces) {
  *pieces = nullptr;
  CutCandidates cuts;
  if (const int r = findCuts(spec, box, &cuts); r < 1) return r;
  PieceList list;
  Walk w(box, spec.axis, 1);
  if (const int r = plainWalk(spec, {false, false, false, Choice::kThinReplaces}, cuts, w, list); r < 1) return r;
  if (!list.empty() && w.hasRemainder()) {
    Recg rest{};
    if (const int r = recognizeRemainder(spec, w, &rest); r < 1) return r;
    if (isSplitPunctuation(firstCode(rest))) return 1;
    const int limit = spec.threshold * kRemainderJoinFactor / 100;
    if (firstDistance(rest) > limit) {
      bool joins = false;
      if (const int r = remainderJoinsNext(spec, rest, next, limit, &joins); r < 1) return r;
      if (!joins) return 1;
    }
    if (const int r = list.append(rest); r < 1) return r;
  }
  *pieces = list.release();
  return 1;
}

int makePiecesLeftJoint(const Recg& box, const Recg& prev, const PieceSpec& spec, Recg** pieces, int* score) {
  return makePiecesJoint(box, prev, spec, 1, pieces, score);
}

int makePiecesRightJoint(const Recg& box, const Recg& next, const PieceSpec& spec, Recg** pieces, int* score) {
  return makePiecesJoint(box, next, spec, -1, pieces, score);
}
