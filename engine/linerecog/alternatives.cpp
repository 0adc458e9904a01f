// Alternative segmentations of a horizontal line.

#include "engine/linerecog/alternatives.h"

#include <algorithm>

#include "engine/linerecog/box_recognition.h"
#include "engine/linerecog/line_box_terms.h"
#include "engine/linerecog/linerecog_results.h"
#include "engine/linerecog/recg_results.h"
#include "engine/linerecog/shift_jis_classes.h"
#include "engine/layout/measures/recg_thresholds.h"
#include "records/recg_list.h"
#include "platform/alloc/alloc_array.h"

namespace {

constexpr int kRunCap = 21;              // every 21st box of a run is accepted as it is
constexpr int kCapLengthPercent = 75;    // ... or the first after it this long of the standard size
constexpr int kRunHardCap = 2 * kRunCap;  // ... or, failing one, the box this far into the run
constexpr int kWindowBoxes = 7;          // boxes of a window that is not a run's last
constexpr int kAnchorStepsBack = 5;      // how far the next window may reach back
constexpr int kPoorAlternative = 1700;   // alternatives reading above this may be dropped
constexpr int kAlternativeNoMemory = dorvane::linerecog::kNoMemory;

int addAlternativesAlong(Recg* anchor, const Recg* end, std::uint32_t pattern, int junctions, const LineAxis& axis);

bool patternJoins(std::uint32_t pattern, int junction) { return ((pattern >> junction) & 1U) != 0; }

// Whether boxes[a..e] all read as Latin letters below `good`: the letters
// of a word in the line, whose joins read poorly and leave the path choice
// with the letters (as the narrow pairs never join two letters).
bool wellReadLetters(Recg* const* boxes, int a, int e, int good) {
  for (int j = a; j <= e; ++j)
    if (!isFullWidthLatinCode(firstCode(*boxes[j])) || firstDistance(*boxes[j]) >= good) return false;
  return true;
}

// Whether every group the pattern joins spans at most `span` and is no run
// of well-read letters; boxes[0..k] are the window's boxes and the bounding
// box (the junction to it is `blocked`, -1 for none).
bool patternValid(std::uint32_t pattern, Recg* const* boxes, int k, int blocked, const LineAxis& axis, int span,
                  int good) {
  if (blocked >= 0 && patternJoins(pattern, blocked)) return false;
  for (int a = 0; a <= k;) {
    int e = a;
    while (e < k && patternJoins(pattern, e)) ++e;
    if (e > a && (axis.span(*boxes[a], *boxes[e]) > span || wellReadLetters(boxes, a, e, good))) return false;
    a = e + 1;
  }
  return true;
}

// Whether the chain holds an alternative with the same extent along the line.
bool chainHoldsSpan(const Recg* chain, const Recg& probe, const LineAxis& axis) {
  for (const Recg* a = chain; a != nullptr; a = a->alternatives) {
    if (axis.start(*a) == axis.start(probe) && axis.end(*a) == axis.end(probe)) return true;
  }
  return false;
}

int addAlternative(Recg* first, Recg* last, const LineAxis& axis) {
  Recg probe{};
  unionRect(&probe, first, last);
  if (chainHoldsSpan(first->alternatives, probe, axis)) return 1;
  Recg* alt = allocRecg();
  if (alt == nullptr) return kAlternativeNoMemory;
  alt->x1 = probe.x1, alt->y1 = probe.y1, alt->x2 = probe.x2, alt->y2 = probe.y2;
  alt->segKind = kSegMergeAlternative;
  alt->next = last->next;
  Recg** tail = &first->alternatives;
  while (*tail != nullptr) tail = &(*tail)->alternatives;
  *tail = alt;
  return 1;
}

// One window of a run: its boxes, the junction count and where it ends.
struct Window {
  Recg* boxes[kWindowBoxes + 1] = {};
  int junctions = 0;
  int blocked = -1;  // the junction to the bounding box, which never joins
  Recg* end = nullptr;
  bool last = false;
};

// The window after `anchor` in the run that ends before `runEnd`; false
// when it holds one box or none.
bool nextWindow(Recg* anchor, const Recg* runEnd, Window& w) {
  int n = 0;
  for (Recg* b = anchor->next; b != runEnd && n <= kWindowBoxes; b = b->next) w.boxes[n++] = b;
  if (n <= 1) return false;
  if (n <= kWindowBoxes) {
    w.junctions = n - 1;
    w.end = const_cast<Recg*>(runEnd);
    w.last = true;
  } else {
    w.junctions = kWindowBoxes;
    w.blocked = kWindowBoxes - 1;
    w.end = w.boxes[kWindowBoxes];
  }
  return true;
}

// Enumerates the window's patterns. A window where only the pattern
// without joins is valid (boxes each too wide to join a neighbour) adds
// nothing, and the run goes on with the next window: a long run of
// character-sized boxes may still hold the strokes of one kana that
// swollen print set apart further on.
int enumerateWindow(Recg* anchor, const Window& w, const LineAxis& axis, int span, int good) {
  const std::uint32_t count = 1U << w.junctions;
  quvel::alloc::AllocArray<std::uint8_t> valid;
  if (!valid.allocate(count)) return kAlternativeNoMemory;
  std::uint32_t validCount = 0;
  for (std::uint32_t p = 0; p < count; ++p) {
    valid[p] = patternValid(p, w.boxes, w.junctions, w.blocked, axis, span, good) ? 1 : 0;
    validCount += valid[p];
  }
  if (validCount <= 1) return 1;
  for (std::uint32_t p = 0; p < count; ++p) {
    if (valid[p] == 0) continue;
    if (const int r = addAlternativesAlong(anchor, w.end, p, w.junctions, axis); r < 1) return r;
  }
  deleteSameDpList(anchor, w.end);
  return 1;
}

// The windows of one run of two or more plain boxes after `anchor`.
int runWindows(Recg* anchor, const Recg* runEnd, const LineAxis& axis, int span, int good) {
  for (Recg* r = anchor;;) {
    Window w;
    if (!nextWindow(r, runEnd, w)) return 1;
    if (const int res = enumerateWindow(r, w, axis, span, good); res < 1) return res;
    if (w.last) return 1;
    // The next window reaches back while groups across the bound may fit.
    Recg* first = w.boxes[0];
    r = w.boxes[kWindowBoxes - 1];
    for (int steps = 0; steps < kAnchorStepsBack && r != first && axis.span(*r, *w.end) < span; ++steps) r = r->prev;
  }
}

void freePlainChains(Recg* head) {
  for (Recg* b = head->next; b != head; b = b->next) {
    if (b->segKind == kSegPlain && b->alternatives != nullptr) dropAlternatives(b, head);
  }
}

// Whether a box spans at least kCapLengthPercent of the line's standard
// size along the line: a whole character, which no join of the path choice
// needs. A narrower box may be the stroke of a kana cut from its other
// stroke (the left of い, the ノ of パ), which must stay free to join.
bool isCharacterLong(const Recg& b, const TextLine& line, const LineAxis& axis) {
  return axis.length(b) * 100 >= axis.standardLength(line) * kCapLengthPercent;
}

// Every run of more than kRunCap - 1 plain boxes is cut by accepting its
// kRunCap-th box as it is, or the first character-long box after it; a run
// of narrow boxes (a dotted or speckled line) is cut at its kRunHardCap-th
// box whatever its length, which bounds the windows a run can take.
void capLongRuns(Recg* head, const TextLine& line, const LineAxis& axis) {
  int count = 0;
  for (Recg* b = head->next; b != head; b = b->next) {
    if (b->segKind != kSegPlain) {
      count = 0;
    } else if (++count >= kRunHardCap || (count >= kRunCap && isCharacterLong(*b, line, axis))) {
      b->segKind = kSegNarrowAccepted;
      count = 0;
    }
  }
}

// Recognises the alternatives of one chain of two or more.
int recognizeChain(const RecognitionPort& recognition, Recg* base, const Recg* head, const CPICT_INFO* image,
                   TextLine* line, int direction) {
  long long sum = firstDistance(*base);
  int count = 1;
  const Recg* walk = base;
  Recg** link = &base->alternatives;
  while (*link != nullptr && (*link)->alternatives != nullptr) {
    Recg* alt = *link;
    if (walk != head) walk = walk->next;
    if (walk != head) sum += firstDistance(*walk);
    ++count;
    const int r = recognizeBoxCached(recognition, image, alt, boxResultCache(), line, direction);
    if (r < 1) return r;
    alt->segKind = kSegMergeAlternative;
    const int d = firstDistance(*alt);
    if (d > kPoorAlternative && d > sum / count) {
      *link = alt->alternatives;
      freeRecg(alt);
    } else {
      link = &alt->alternatives;
    }
  }
  return 1;
}

// The chain's last alternative takes the cached result of its rectangle.
void fillLastAlternative(Recg* base) {
  Recg* alt = base->alternatives;
  while (alt->alternatives != nullptr) alt = alt->alternatives;
  if (alt->codes[0] != 0) return;
  if (const Recg* hit = chkSDone(alt, *boxResultCache())) {
    copyRecgRezult(hit, alt);
    alt->segKind = kSegMergeAlternative;
  }
}

int addAlternativesAlong(Recg* anchor, const Recg* end, std::uint32_t pattern, int junctions, const LineAxis& axis) {
  if (anchor == nullptr) return 1;
  Recg* box = anchor->next;
  for (int pos = 0; pos <= junctions && box != end;) {
    Recg* last = box;
    int e = pos;
    while (e < junctions && patternJoins(pattern, e) && last->next != end) {
      last = last->next;
      ++e;
    }
    if (last != box) {
      if (const int r = addAlternative(box, last, axis); r < 1) return r;
    }
    box = last->next;
    pos = e + 1;
  }
  return 1;
}

int recognizeChainsAlong(const RecognitionPort& recognition, Recg* first, Recg* last, const CPICT_INFO* image,
                         TextLine* line, int direction) {
  if (first == nullptr || last == nullptr || line == nullptr || line->recg == nullptr) return 1;
  const Recg* head = line->recg;
  for (Recg* b = first; b != head; b = b->next) {
    if (isPlainBox(*b) && b->alternatives != nullptr) {
      if (const int r = recognizeChain(recognition, b, head, image, line, direction); r < 1) return r;
      fillLastAlternative(b);
    }
    if (b == last) break;
  }
  return 1;
}

int buildAlternativesAlong(const RecognitionPort& recognition, TextLine* line, const CPICT_INFO* image,
                           const LineAxis& axis, int span) {
  if (line == nullptr || line->recg == nullptr) return 1;
  Recg* head = line->recg;
  resetHighKinds(head);
  freePlainChains(head);
  capLongRuns(head, *line, axis);
  Recg* anchor = head;
  for (Recg* x = head->next; x != head; x = x->next) {
    const bool marked = !isPlainBox(*x);
    if (!marked && x->next != head) continue;
    const Recg* runEnd = marked ? x : head;
    int n = 0;
    for (const Recg* b = anchor->next; b != runEnd && n < 2; b = b->next) ++n;
    if (n == 1) {
      anchor->next->segKind = kSegLoneBox;
    } else if (n >= 2) {
      if (const int r = runWindows(anchor, runEnd, axis, span, line->goodDistance); r < 1) return r;
    }
    anchor = x;
  }
  if (numberOfRecgs(head) < 2) return 1;
  return recognizeChainsAlong(recognition, head->next, head->prev, image, line, recognitionDirectionOf(axis));
}

}  // namespace

int addAlternatives(Recg* anchor, const Recg* end, std::uint32_t pattern, int junctions) {
  return addAlternativesAlong(anchor, end, pattern, junctions, kHorizontalLine);
}

int recognizeAlternativeChains(const RecognitionPort& recognition, Recg* first, Recg* last, const CPICT_INFO* image,
                               TextLine* line) {
  return recognizeChainsAlong(recognition, first, last, image, line, kRecgDirectionHorizontal);
}

int buildAlternatives(const RecognitionPort& recognition, TextLine* line, const CPICT_INFO* image) {
  if (line == nullptr) return 1;
  return buildAlternativesAlong(recognition, line, image, kHorizontalLine,
                                hRecgPercentOf(kHAlternativeSpan, line->stdWidth));
}

int vBuildAlternatives(const RecognitionPort& recognition, TextLine* line, const CPICT_INFO* image) {
  if (line == nullptr) return 1;
  return buildAlternativesAlong(recognition, line, image, kVerticalLine,
                                vRecgPercentOf(kVAlternativeSpan, line->stdHeight));
}

int remakeBaseList(Recg* anchor, Recg* end, std::uint32_t pattern, int junctions) {
  if (anchor == nullptr) return 1;
  Recg* box = anchor->next;
  for (int i = 0; box != end && i < junctions; ++i) {
    if (!patternJoins(pattern, i) || box->next == end) {
      box = box->next;
      continue;
    }
    Recg* successor = box->next;
    box->x2 = successor->x2;
    box->y1 = std::min(box->y1, successor->y1);
    box->y2 = std::max(box->y2, successor->y2);
    dropAlternatives(successor, nullptr);
    freeRecgBp(successor);
  }
  return 1;
}

int deleteSameDpList(Recg* anchor, Recg* end) {
  if (anchor == nullptr) return 1;
  for (Recg* b = anchor->next; b != end && b != anchor; b = b->next) {
    for (Recg* kept = b->alternatives; kept != nullptr; kept = kept->alternatives) {
      Recg** link = &kept->alternatives;
      while (*link != nullptr) {
        if (recgSameRect(**link, *kept)) {
          Recg* dup = *link;
          *link = dup->alternatives;
          freeRecg(dup);
        } else {
          link = &(*link)->alternatives;
        }
      }
    }
  }
  return 1;
}
