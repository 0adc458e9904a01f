// Re-layout of poorly read bracketed runs.

#include "engine/layout/measures/bracketed_runs.h"

#include <algorithm>
#include <array>

#include "engine/layout/measures/layout_results.h"
#include "records/box_corners.h"
#include "records/engine_results.h"
#include "records/fld_list.h"
#include "records/recg_list.h"

namespace {

using dorvane::layout::kOk;
using dorvane::layout::kNoMemory;
constexpr std::uint16_t kConfidentDistance = 800;
// Runs that read at least this badly on average are laid out again.
constexpr std::int32_t kPoorRunDistance = 1301;

// The first two codes stand in both tables, so either can open a run and either can close one. The
// closing code need not match the opening one: a run opened by 0x8169 may end at 0x8172.
constexpr std::array<std::uint16_t, 11> kOpening{0x8161, 0x8162, 0x8169, 0x816B, 0x816D, 0x816F,
                                                 0x8171, 0x8173, 0x8175, 0x8177, 0x8179};
constexpr std::array<std::uint16_t, 11> kClosing{0x8161, 0x8162, 0x816A, 0x816C, 0x816E, 0x8170,
                                                 0x8172, 0x8174, 0x8176, 0x8178, 0x817A};

bool confident(const Recg& r) {
  return r.candidateCount > 0 && r.codes[0] != kRecgNoCode && r.distances[0] <= kConfidentDistance;
}

template <std::size_t N>
bool isOneOf(std::uint16_t code, const std::array<std::uint16_t, N>& codes) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

bool isTextKind(const Fld& f) { return f.attr.kind == kFldKindText || f.attr.kind == kFldKindCellText; }

// The first confident box with a code of `codes` after `from`, or null.
template <std::size_t N>
Recg* findConfident(Recg* list, Recg* from, const std::array<std::uint16_t, N>& codes) {
  for (Recg* r = from->next; r != list; r = r->next) {
    if (confident(*r) && isOneOf(r->codes[0], codes)) return r;
  }
  return nullptr;
}

// `count` holds the boxes that entered the mean, not all boxes of the run; at 0 the mean says
// nothing.
struct RunMeasure {
  std::int32_t count = 0;
  std::int32_t mean = 0;
  quvel::Rect bounds{0, 0, -1, -1};
};

// The mean distance and the bounding box of the boxes strictly between
// `open` and `close`.
RunMeasure measureRun(const Recg* open, const Recg* close) {
  RunMeasure m;
  std::int32_t sum = 0;
  bool first = true;
  for (const Recg* r = open->next; r != close; r = r->next) {
    if (first) {
      m.bounds = {r->x1, r->y1, r->x2, r->y2};
      first = false;
    } else {
      m.bounds = {std::min(m.bounds.x1, r->x1), std::min(m.bounds.y1, r->y1), std::max(m.bounds.x2, r->x2),
                  std::max(m.bounds.y2, r->y2)};
    }
    // The bounds are already widened here, so a box that does not count for the mean still belongs
    // to the area laid out again.
    if (!countsForMeanDistance(*r)) continue;
    sum += r->distances[0];
    ++m.count;
  }
  if (m.count > 0) m.mean = sum / m.count;
  return m;
}

// Puts the boxes of *boxes in place of the boxes strictly between `open`
// and `close`, which are freed with their alternatives.
void replaceRunBoxes(Recg* open, Recg* close, Recg** boxes) {
  // Each box is unlinked into a ring of its own before it is freed, so the line stays a valid ring
  // at every step; `next` is saved first because the box is gone afterwards. At the end `open` and
  // `close` are neighbours.
  for (Recg* r = open->next; r != close;) {
    Recg* next = r->next;
    r->prev->next = next;
    next->prev = r->prev;
    r->next = r->prev = r;
    Recg* single = r;
    // A lone box in a ring of its own is freed like a one-box list's box.
    if (r->alternatives != nullptr) {
      if (r->segKind == kSegRing) {
        freeRecgF(r->alternatives, r);
      } else {
        freeRecgDp(nullptr, r->alternatives);
      }
    }
    freeRecg(single);
    r = next;
  }
  // Only the head of the new ring is freed; its boxes now belong to the line, and the caller's
  // pointer is cleared so that it cannot free them again. An empty ring leaves the brackets side
  // by side.
  Recg* sentinel = *boxes;
  Recg* firstNew = sentinel->next;
  Recg* lastNew = sentinel->prev;
  if (firstNew != sentinel) {
    open->next = firstNew;
    firstNew->prev = open;
    lastNew->next = close;
    close->prev = lastNew;
  }
  freeRecg(sentinel);
  *boxes = nullptr;
}

// Frees every list of the temporary layout.
struct TemporaryLayout {
  LayoutFlds flds{};
  ~TemporaryLayout() { freeLayoutFlds(&flds); }
};

// The first run of one line. 1 done with the line, 0 when the remaining
// lines of the field are not to be examined, or a failing result.
int relayoutLineRun(const PageContext& page, TextLine& line, const Fld& field, CPICT_INFO* image,
                    CPICT_INFO* context) {
  Recg* list = line.chosen;
  Recg* open = findConfident(list, list, kOpening);
  if (open == nullptr || open->next == list) return kOk;
  Recg* close = findConfident(list, open, kClosing);
  if (close == nullptr) return kOk;
  const RunMeasure run = measureRun(open, close);
  // Distances 1200, 1500 and 1400 give 4100 / 3 = 1366, which is poor enough; a mean of 1300 is
  // not. Neighbouring brackets, or a run of uncounted boxes alone, stop here with a count of 0.
  if (run.count == 0 || run.mean < kPoorRunDistance) return kOk;

  // Its destructor frees the temporary lists on every return below, so whatever is kept must be
  // moved out first.
  TemporaryLayout temporary;
  const int laid = layoutRunAsArea(page, &temporary.flds, run.bounds, image, field.attr, context);
  if (laid < 1) return laid;
  Fld*& results = temporary.flds.list[kLayoutFields];
  if (numberOfFlds(results) == 0 || recognitionOf(page).listMeanDistances(results) >= run.mean) return kOk;
  Recg* boxes = nullptr;
  // If memory runs out midway, the boxes moved so far are freed and the old run stays untouched.
  if (takeRecognisedBoxes(results, &boxes) != kOk) {
    freeRecgList(&boxes);
    return kNoMemory;
  }
  if (numberOfRecgs(boxes) == 0) {
    freeRecgList(&boxes);
    return 0;
  }
  replaceRunBoxes(open, close, &boxes);
  return kOk;
}

}  // namespace

bool countsForMeanDistance(const Recg& r) {
  const std::uint16_t code = r.codes[0];
  if (r.candidateCount <= 0 || r.distances[0] == 0) return false;
  // This range covers all codes of kOpening and kClosing, so a bracket inside a run never affects
  // its mean.
  if (code >= 0x8140 && code <= 0x81FF) return false;
  return code != 0x8250 && code != 0x8268 && code != 0x828C && code != 0x88EA;
}

int relayoutBracketedRunsInList(const PageContext& page, Fld* list, CPICT_INFO* image, CPICT_INFO* context) {
  if (list == nullptr) return kOk;
  for (Fld* field = list->next; field != list; field = field->next) {
    if (field->attr.european == 1) continue;
    // For a table only the table's own European flag is tested, not that of its cells.
    if (field->attr.kind == kFldKindTable && field->cells != nullptr) {
      for (Fld* cell = field->cells->next; cell != field->cells; cell = cell->next) {
        if (!isTextKind(*cell) || cell->lines == nullptr) continue;
        const int result = relayoutBracketedRuns(page, cell, image, context);
        if (result <= 0) return result;
      }
    } else if (isTextKind(*field) && field->lines != nullptr) {
      const int result = relayoutBracketedRuns(page, field, image, context);
      if (result <= 0) return result;
    }
  }
  return kOk;
}

int relayoutBracketedRuns(const PageContext& page, Fld* field, CPICT_INFO* image, CPICT_INFO* context) {
  if (field == nullptr || !isTextKind(*field) || field->lines == nullptr) return kOk;
  for (TextLine* line = field->lines->next; line != field->lines; line = line->next) {
    // Two brackets with something between them need at least three boxes.
    if (numberOfRecgs(line->chosen) <= 2) continue;
    const int result = relayoutLineRun(page, *line, *field, image, context);
    // 0 ends the field but counts as success, so the walk over the list goes on with the next
    // field; other results below 1 are passed up.
    if (result == 0) return kOk;
    if (result < 1) return result;
  }
  return kOk;
}

int layoutRunAsArea(const PageContext& page, LayoutFlds* out, const quvel::Rect& rect, CPICT_INFO* image,
                    const AreaAttributes& attributes, CPICT_INFO* context) {
  *out = LayoutFlds{};
  Fld* area = createFld(&out->list[kLayoutAreas]);
  if (area == nullptr) return kNoMemory;
  dorvane::copyCorners(*area, rect);
  area->column = -1;
  // The copy must come before the next four lines, which override single attributes for this area.
  area->attr = attributes;
  area->attr.code = kAreaCodeTextOnly;
  area->attr.ignoreDottedSeparators = 0;
  area->attr.checkSmallText = 0;
  area->attr.oneField = 1;
  const int laid = layOutAgain(page, out, image, image, nullptr, 0, context);
  // Only the fields are needed from here on, so the other four lists go whatever the layout
  // returned. The fields stay with the caller, except after kNoMemory, when they are freed as
  // well.
  freeFldList(&out->list[kLayoutHSeparators]);
  freeFldList(&out->list[kLayoutVSeparators]);
  freeFldList(&out->list[kLayoutAreas]);
  freeFldList(&out->list[kLayoutExtra]);
  if (laid == kNoMemory) {
    freeFldList(&out->list[kLayoutFields]);
    return kNoMemory;
  }
  // Other layout results below 1 skip recognition and still return kOk, so a caller must check
  // that fields came out, as relayoutLineRun does.
  if (laid < 1) return kOk;
  const int read = recognitionOf(page).recognizeRegionFlds(out->list[kLayoutFields], image, out, 100, context);
  return read < 1 ? read : kOk;
}

int takeRecognisedBoxes(Fld* list, Recg** out) {
  if (list == nullptr) return kOk;
  auto takeLines = [out](Fld& f) {
    if (f.lines == nullptr) return kOk;
    for (TextLine* line = f.lines->next; line != f.lines; line = line->next) {
      if (line->chosen == nullptr) continue;
      // After a failure *out may hold boxes of earlier lines, which the caller must free.
      if (addRecgList(&line->chosen, out) != kOk) return kNoMemory;
      freeRecgList(&line->recg);
    }
    return kOk;
  };
  for (Fld* field = list->next; field != list; field = field->next) {
    if (field->attr.kind == kFldKindTable && field->cells != nullptr) {
      for (Fld* cell = field->cells->next; cell != field->cells; cell = cell->next) {
        if (takeLines(*cell) != kOk) return kNoMemory;
      }
    } else if (takeLines(*field) != kOk) {
      return kNoMemory;
    }
  }
  return kOk;
}
