// Dotted-line separators of a region.

#include "engine/layout/rules/dotted_separators.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/layout/measures/layout_results.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/measures/layout_units.h"
#include "engine/layout/measures/outline_box.h"
#include "records/box_corners.h"
#include "records/circular_list.h"
#include "records/fld_list.h"
#include "records/outline_lists.h"
#include "platform/alloc/alloc_array.h"

namespace {

using dorvane::layout::kOk;
using dorvane::layout::kNoMemory;
using quvel::alloc::AllocArray;


// The direction a chain runs in: `along` the chain and `across` it.
struct ChainAxis {
  // Pointers to members let one body of code serve both directions. For a horizontal chain a1 and
  // a2 are x1 and x2, and c1 and c2 are y1 and y2; a vertical chain exchanges them.
  std::int32_t Outline::* a1;
  std::int32_t Outline::* a2;
  std::int32_t Outline::* c1;
  std::int32_t Outline::* c2;
  std::int16_t kind;
  // Sorting the dots can fail and reports it, while sorting the chains returns nothing.
  // buildChains needs the dots in ascending order of a1.
  int (*sortDots)(Outline*);
  void (*sortChains)(Outline*);
  std::int32_t LayoutState::* charSize;

  std::int32_t length(const Outline& o) const { return o.*a2 - o.*a1 + 1; }
  std::int32_t thickness(const Outline& o) const { return o.*c2 - o.*c1 + 1; }
  std::int32_t middle(const Outline& o) const { return (o.*a1 + o.*a2) / 2; }
  std::int32_t centre(const Outline& o) const { return (o.*c1 + o.*c2) / 2; }
  bool overlapsAcross(const Outline& o, std::int32_t low, std::int32_t high) const {
    return o.*c2 >= low && high >= o.*c1;
  }
  // Boxes up to `reach` pixels beyond either end still count, so a reach of 0 asks for a shared
  // pixel.
  bool overlapsAlong(const Outline& o, const Outline& box, std::int32_t reach) const {
    return o.*a2 >= box.*a1 - reach && box.*a2 + reach >= o.*a1;
  }
};

constexpr ChainAxis kAlongX{&Outline::x1, &Outline::x2, &Outline::y1, &Outline::y2, kDottedChainH,
                            qsortOutlineByXThenY, sortOutlineByY, &LayoutState::charWidth};
constexpr ChainAxis kAlongY{&Outline::y1, &Outline::y2, &Outline::x1, &Outline::x2, kDottedChainV,
                            qsortOutlineByYThenX, sortOutlineByX, &LayoutState::charHeight};

void copyBox(Outline& to, const Outline& from) {
  dorvane::copyCorners(to, from);
}

// Membership is worked out from mark and position, as a dot holds no link to its chain. A marked
// dot lying inside two overlapping chain boxes therefore belongs to both.
bool isMember(const Outline& dot, const Outline& chain) { return dot.mark != 0 && outlineInside(dot, chain); }

void unmarkMembers(const Outline& chain, Outline* dots) {
  for (Outline* d : dorvane::listNodes(dots)) {
    if (isMember(*d, chain)) d->mark = 0;
  }
}

// Deletes the chain and unmarks its dots; returns the previous chain.
Outline* dropChain(Outline* chain, Outline* dots) {
  // The dots must be unmarked first, because finding them needs the chain's box. A dot that stayed
  // marked would later be deleted from the components.
  unmarkMembers(*chain, dots);
  return freeOutlineBp(chain);
}

// Chaining: each unchained dot starts a chain and takes in
// the later dots near its growing box. 1 or kNoMemory.
int buildChains(const ChainAxis& axis, Outline** chains, Outline* dots, std::int32_t join, std::int32_t stopGap) {
  // Kind 1 means not yet used and -1 means taken by a chain or tried as its start. A dot that
  // finds no partner keeps mark 0, so it stays among the components.
  for (Outline* m : dorvane::listNodes(dots)) {
    if (m->kind != 1) continue;
    Outline box = *m;
    m->kind = -1;
    bool joined = false;
    for (Outline* n = m->next; n != dots; n = n->next) {
      if (n->kind != 1) continue;
      // The dots are sorted by a1, so no later dot can be nearer once this gap is exceeded. With
      // the box ending at 100 and stopGap 20, a dot starting at 119 gives 20 and is examined, one
      // at 120 gives 21 and ends the scan.
      if (n->*axis.a1 - box.*axis.a2 + 1 > stopGap) break;
      if (!axis.overlapsAcross(*n, box.*axis.c1, box.*axis.c2) || !axis.overlapsAlong(*n, box, join)) continue;
      // The box grows across as well as along, so each later dot is compared with everything taken
      // in so far and a slightly slanting row can still be followed.
      uniteOutlineBox(box, *n);
      n->kind = -1;
      n->mark = 1;
      m->mark = 1;
      joined = true;
    }
    if (!joined) continue;
    Outline* chain = createOutline(chains);
    if (chain == nullptr) return kNoMemory;
    copyBox(*chain, box);
    chain->kind = axis.kind;
  }
  return kOk;
}

struct MeanDeviation {
  double mean = 0;
  double deviation = 0;
};

// Gives the sample deviation, dividing by count - 1. An empty input yields zeros and a single
// value a deviation of 0, so neither divides by zero.
MeanDeviation meanDeviation(const double* values, int count) {
  MeanDeviation r;
  if (count <= 0) return r;
  for (int i = 0; i < count; ++i) r.mean += values[i];
  r.mean /= count;
  if (count < 2) return r;
  double squares = 0;
  for (int i = 0; i < count; ++i) squares += (values[i] - r.mean) * (values[i] - r.mean);
  r.deviation = std::sqrt(squares / (count - 1));
  return r;
}

// Whether the dots of a chain are regular in thickness or step.
// kNoMemory when the work arrays cannot be had, else 1 (keep) or 0 (drop).
int isRegularChain(const ChainAxis& axis, const Outline& chain, Outline* dots, double u) {
  int members = 0;
  for (const Outline* d : dorvane::listNodes(dots)) members += isMember(*d, chain) ? 1 : 0;
  const double width = axis.length(chain);
  // Short chains fail before memory is needed. At least 5 dots are required, and more on long
  // chains: with u = 12 and a width of 840 the bound is 840 / 84 + 2 = 12, so 13 dots are the
  // fewest that pass.
  if (members <= 3 || members <= width / (7 * u) + 2 || members - 1 <= 3) return 0;
  AllocArray<double> values;
  // One block holds both series: `members` thicknesses, then the steps, of which there is one
  // fewer.
  if (!values.allocate(static_cast<std::size_t>(members) * 2)) return kNoMemory;
  double* thickness = values.data();
  double* steps = thickness + members;
  int n = 0;
  std::int32_t previous = 0;
  for (const Outline* d : dorvane::listNodes(dots)) {
    if (!isMember(*d, chain)) continue;
    thickness[n] = axis.thickness(*d);
    // A step is the distance between neighbouring middles plus 1, so middles at 100 and 110 give
    // 11. The first dot has no predecessor and only sets `previous`.
    if (n > 0) steps[n - 1] = std::abs(axis.middle(*d) - previous + 1);
    previous = axis.middle(*d);
    ++n;
  }
  const MeanDeviation t = meanDeviation(thickness, members), s = meanDeviation(steps, members - 1);
  // Regular means a deviation under 30 % of the mean, with the mean itself in a plausible range.
  // At u = 12 that range is 1.2 to 12 pixels for thickness and 3.6 to 48 for steps.
  const bool thicknessRegular = t.deviation < 0.3 * t.mean && u / 10 <= t.mean && t.mean <= u;
  const bool stepsRegular = s.deviation < 0.3 * s.mean && 0.3 * u <= s.mean && s.mean <= 4 * u;
  // One regular series is enough, but the other must not scatter too far. Thickness 6 with
  // deviation 1 and step 20 with deviation 8 pass at u = 12: the steps are irregular, yet 13
  // exceeds 9.
  return (thicknessRegular || stepsRegular) && (t.mean + s.mean) * 0.5 > t.deviation + s.deviation ? 1 : 0;
}

// Whether components cross the chain's centre line.
bool isCrossedChain(const ChainAxis& axis, const Outline& chain, const LayoutState& state, double u) {
  // Only a narrow band around the centre line is examined, 3 pixels to each side at u = 12, so
  // components that merely touch the edge of the chain's box need not count.
  const std::int32_t centre = axis.centre(chain), band = static_cast<std::int32_t>(0.3 * u);
  int count = 0;
  std::int64_t covered = 0;
  for (const Outline* list : {state.outlines, state.tinyOutlines}) {
    for (const Outline* o : dorvane::listNodes(list)) {
      // Components inside the chain's box are left out, since the chain's own dots are still in
      // these lists and would count against it.
      if (outlineInside(*o, chain) || !axis.overlapsAlong(*o, chain, 0)) continue;
      if (!axis.overlapsAcross(*o, centre - band, centre + band)) continue;
      ++count;
      // The full length is added, even the part beyond the chain's ends, so one long component can
      // be enough to reject the chain.
      covered += axis.length(*o);
    }
  }
  const double width = axis.length(chain);
  // Either many components or much covered length rejects. At u = 12 a chain 480 wide falls to 480
  // / 48 + 2 = 12 components, or to more than 96 pixels covered.
  return width / (4 * u) + 2 <= count || 0.2 * width < static_cast<double>(covered);
}

// Collinear chains within reach become one.
void joinChains(const ChainAxis& axis, Outline* chains, std::int32_t reach, double u) {
  for (Outline* j : dorvane::listNodes(chains)) {
    // The inner walk starts at the head for each chain, because a chain that has grown may now
    // reach neighbours on either side of it in the list.
    for (Outline* k = chains->next; k != chains; k = k->next) {
      if (k == j) continue;
      if (std::abs(axis.centre(*j) - axis.centre(*k) + 1) > static_cast<std::int32_t>(u)) continue;
      if (!axis.overlapsAlong(*k, *j, reach)) continue;
      uniteOutlineBox(*j, *k);
      // The absorbed chain is freed without dropChain: its dots lie inside the united box and must
      // keep their marks.
      k = freeOutlineBp(k);
    }
  }
}

// Runs the whole sequence for one direction: sort, reset, build, filter, join, filter by final
// length. The dot list stays with the caller, and its marks tell which dots were used.
int chainDots(const ChainAxis& axis, Outline** chains, Outline* dots, std::int32_t join, std::int32_t stopGap,
              std::int32_t minLength, LayoutState& state) {
  if (dots == nullptr) return kOk;
  const double u = layoutUnitOf(state);
  // One and a half character sizes serve both as the least length of a chain before joining and as
  // the greatest gap between joined chains. A size of 30 gives 45.
  const std::int32_t reach = state.*axis.charSize * 150 / 100;
  if (axis.sortDots(dots) != kOk) return kNoMemory;
  setOutlineKind(dots, 1);
  setOutlineMark(dots, 0);
  if (buildChains(axis, chains, dots, join, stopGap) != kOk) return kNoMemory;
  // The list is created with its first chain, so it is still null when no two dots were joined.
  if (*chains == nullptr) return kOk;
  axis.sortChains(*chains);
  // The loops that drop chains step by hand, because dropChain frees the current node and hands
  // back the one before it, from which c->next goes on.
  for (Outline* c = (*chains)->next; c != *chains; c = c->next) {
    if (axis.length(*c) < reach) c = dropChain(c, dots);
  }
  // Regularity is tested before joining, as the gap between two joined chains would otherwise
  // enter the step statistics.
  for (Outline* c = (*chains)->next; c != *chains; c = c->next) {
    const int regular = isRegularChain(axis, *c, dots, u);
    if (regular == kNoMemory) return kNoMemory;
    if (regular == 0) c = dropChain(c, dots);
  }
  for (Outline* c = (*chains)->next; c != *chains; c = c->next) {
    if (isCrossedChain(axis, *c, state, u)) c = dropChain(c, dots);
  }
  joinChains(axis, *chains, reach, u);
  // The final minimum is applied only after joining, so pieces that are too short alone can reach
  // it together.
  for (Outline* c = (*chains)->next; c != *chains; c = c->next) {
    if (axis.length(*c) < minLength) c = dropChain(c, dots);
  }
  if (numberOfOutline(*chains) == 0) freeOutlineList(chains);
  return kOk;
}

// A chain's box collapsed to a line through its middle.
void collapseToLine(Outline& chain) {
  // The longer side decides the direction and a square box becomes a vertical line. A box of x 10
  // to 110 and y 40 to 45 becomes a horizontal line at y = 42.
  if (chain.x2 - chain.x1 > chain.y2 - chain.y1) {
    chain.y1 = chain.y2 = (chain.y1 + chain.y2) / 2;
  } else {
    chain.x1 = chain.x2 = (chain.x1 + chain.x2) / 2;
  }
}

// The search works on copies, so it can sort and mark dots without disturbing the component lists.
int copyDot(const Outline& o, Outline** dots) {
  Outline* dot = createOutline(dots);
  if (dot == nullptr) return kNoMemory;
  copyBox(*dot, o);
  dot->pixelCount = o.pixelCount;
  dot->kind = 1;
  return kOk;
}

// Deletes the first component of `list` with exactly the box of `dot`.
void deleteSameBox(Outline* list, const Outline& dot) {
  // Since a dot is a copy, its original can only be found again by its box. The walk must end
  // after the deletion, as the node it stands on is gone.
  for (Outline* o : dorvane::listNodes(list)) {
    if (o->x1 == dot.x1 && o->y1 == dot.y1 && o->x2 == dot.x2 && o->y2 == dot.y2) {
      freeOutlineBp(o);
      return;
    }
  }
}

// The four work lists of the step, freed when it ends.
struct DottedWork {
  Outline* hDots = nullptr;
  Outline* vDots = nullptr;
  Outline* hChains = nullptr;
  Outline* vChains = nullptr;
  // The destructor covers every way out of detectDottedSeparators, including the failures halfway
  // through.
  ~DottedWork() {
    freeOutlineList(&hDots);
    freeOutlineList(&vDots);
    freeOutlineList(&hChains);
    freeOutlineList(&vChains);
  }
};

// Sizes of the search.
struct DotSizes {
  std::int32_t wc, hc, pw, ph;
};

DotSizes dotSizesOf(const LayoutState& state) {
  // Lower bounds keep very small measured sizes from shrinking the search. At u = 12 a character
  // width of 24 is raised to 30 and a gap of 8 to 12.
  const double u = layoutUnitOf(state);
  const std::int32_t a = static_cast<std::int32_t>(2.5 * u), b = static_cast<std::int32_t>(u);
  return {std::max(a, state.charWidth), std::max(a, state.charHeight), std::max(b, state.hGap),
          std::max(b, state.vGap)};
}

// Collection, chaining and fields of one direction. 1, 0 when there were
// too many dots (the step ends), or kNoMemory.
int findDottedDirection(bool vertical, LayoutState& state, LayoutFlds& out, DottedWork& work) {
  const LayoutThresholds& t = scaledLayoutThresholds;
  const DotSizes z = dotSizesOf(state);
  Outline** dots = vertical ? &work.vDots : &work.hDots;
  Outline** chains = vertical ? &work.vChains : &work.hChains;
  // A dot is short along its chain and thin across it.
  const std::int32_t along = z.wc * t.dotAlongPercent / 100, across = z.hc * t.dotAcrossPercent / 100;
  // collectDots takes its limits as width and height, so the two change places for the vertical
  // direction, where a dot's height runs along the chain.
  const int collected = vertical ? collectDots(across, state, dots, along) : collectDots(along, state, dots, across);
  if (collected != kOk) return kNoMemory;
  // The check comes before chaining, whose nested scans grow costly with many dots.
  if (numberOfOutline(*dots) > kMaxDottedCandidates) return 0;
  if (vertical) {
    const std::int32_t pitch = z.ph + z.hc;
    if (chainVDots(chains, *dots, pitch * t.vDotJoinPercent / 100, pitch * t.vDotScanPercent / 100,
                   t.vDotLineMinLength, state) != kOk) {
      return kNoMemory;
    }
  } else {
    const std::int32_t pitch = z.pw + z.wc;
    if (chainHDots(chains, *dots, pitch * t.hDotJoinPercent / 100, pitch * t.hDotScanPercent / 100,
                   t.hDotLineMinLength, state) != kOk) {
      return kNoMemory;
    }
  }
  Fld** list = &out.list[vertical ? kLayoutVSeparators : kLayoutHSeparators];
  if (makeDottedSeparatorFlds(*chains, list, state) != kOk) return kNoMemory;
  if (vertical) {
    sortFldByCenterX(*list);
  } else {
    sortFldByCenterY(*list);
  }
  return kOk;
}

// The chained dots of one direction leave the components; the chains
// become separator lines when the area asks for them. 1 or kNoMemory.
int removeChainedDots(bool vertical, LayoutState& state, DottedWork& work) {
  if (deleteChainedDots(state, vertical ? work.vDots : work.hDots) != kOk) return kNoMemory;
  // The dots leave the components in any case; this attribute only decides whether the chains also
  // become lines.
  const bool asLines = vertical ? state.attrs.vDottedSeparators == 1 : state.attrs.hDottedSeparators == 1;
  if (!asLines) return kOk;
  Outline** lines = vertical ? &state.vLines : &state.hLines;
  if (addDottedLines(vertical ? &work.vChains : &work.hChains, lines) != kOk) return kNoMemory;
  // The new lines were appended at the end, so the list has to be put back into order of centre.
  if (vertical) {
    sortOutlineByCenterX(*lines);
  } else {
    sortOutlineByCenterY(*lines);
  }
  return kOk;
}

}  // namespace

int collectDots(std::int32_t maxWidth, LayoutState& state, Outline** dots, std::int32_t maxHeight) {
  if (state.outlines != nullptr && numberOfOutline(state.outlines) == 0) freeOutlineList(&state.outlines);
  for (const Outline* o : dorvane::listNodes(state.outlines)) {
    const std::int32_t w = outlineWidth(*o), h = outlineHeight(*o);
    if (w >= maxWidth || h >= maxHeight) continue;
    // The division is done in floating point, as whole numbers would give 0 for a partly filled
    // box. In a 6 by 6 box 16 pixels give 0.44 and are refused, 17 give 0.47 and pass.
    if (static_cast<double>(o->pixelCount) / (static_cast<double>(w) * h) < 0.45) continue;
    if (copyDot(*o, dots) != kOk) return kNoMemory;
  }
  if (state.tinyOutlines != nullptr && numberOfOutline(state.tinyOutlines) == 0) freeOutlineList(&state.tinyOutlines);
  // Tiny components are taken without any test of size or ink.
  for (const Outline* o : dorvane::listNodes(state.tinyOutlines)) {
    if (copyDot(*o, dots) != kOk) return kNoMemory;
  }
  return kOk;
}

int chainHDots(Outline** chains, Outline* dots, std::int32_t join, std::int32_t stopGap, std::int32_t minLength,
               LayoutState& state) {
  return chainDots(kAlongX, chains, dots, join, stopGap, minLength, state);
}

int chainVDots(Outline** chains, Outline* dots, std::int32_t join, std::int32_t stopGap, std::int32_t minLength,
               LayoutState& state) {
  return chainDots(kAlongY, chains, dots, join, stopGap, minLength, state);
}

int makeDottedSeparatorFlds(const Outline* chains, Fld** separators, const LayoutState& state) {
  for (const Outline* c : dorvane::listNodes(chains)) {
    Fld* field = createFld(separators);
    if (field == nullptr) return kNoMemory;
    // The collapse works on a copy, so the chain keeps its full box until addDottedLines.
    Outline line = *c;
    collapseToLine(line);
    dorvane::copyCorners(*field, line);
    field->attr = state.origAttrs;
    // The flag byte is set after the attributes are copied, which would otherwise overwrite it.
    field->attr.kind = kDottedSeparatorFlags;
    field->laidOut = c->kind == kDottedChainH ? 1 : 2;
  }
  std::int32_t number = 0;
  // Numbering covers the whole list, so fields that were already in it are renumbered too.
  for (Fld* f : dorvane::listNodes(*separators)) f->fieldNo = ++number;
  return kOk;
}

int deleteChainedDots(LayoutState& state, Outline* dots) {
  if (dots == nullptr) return kOk;
  const std::uint8_t direction = state.attrs.direction;
  if (direction == kDirectionVertical || direction == kDirectionDecidedVertical) {
    // All three lists get the same order, which follows the text direction. state.outlines is
    // sorted back at the end of detectDottedSeparators.
    for (Outline* list : {dots, state.outlines, state.tinyOutlines}) {
      if (qsortOutlineByRightDesc(list) != kOk) return kNoMemory;
    }
  } else {
    for (Outline* list : {dots, state.outlines, state.tinyOutlines}) sortOutlineByY(list);
  }
  for (const Outline* d : dorvane::listNodes(dots)) {
    if (d->mark == 0) continue;
    deleteSameBox(state.outlines, *d);
    deleteSameBox(state.tinyOutlines, *d);
  }
  return kOk;
}

int addDottedLines(Outline** chains, Outline** lines) {
  if (*chains == nullptr) return kOk;
  for (Outline* c : dorvane::listNodes(*chains)) collapseToLine(*c);
  return addOutline(chains, lines) == kOk ? kOk : kNoMemory;
}

int detectDottedSeparators(LayoutState& state, LayoutFlds& out) {
  const bool horizontal = state.attrs.hDottedLines == 1, vertical = state.attrs.vDottedLines == 1;
  if (!horizontal && !vertical) return kOk;
  if (qsortOutlineByYThenX(state.outlines) != kOk) return kNoMemory;
  DottedWork work;
  // Both directions are searched before any dot is removed, so a dot can belong to a horizontal
  // and a vertical chain at once.
  for (const bool v : {false, true}) {
    if (!(v ? vertical : horizontal)) continue;
    const int found = findDottedDirection(v, state, out, work);
    // A result of 0 ends the step as a success but skips the removal below, so dots of an already
    // finished horizontal search stay in the components.
    if (found != kOk) return found == 0 ? kOk : kNoMemory;
  }
  for (const bool v : {false, true}) {
    if ((v ? vertical : horizontal) && removeChainedDots(v, state, work) != kOk) return kNoMemory;
  }
  return qsortOutlineByYThenX(state.outlines) == kOk ? kOk : kNoMemory;
}
