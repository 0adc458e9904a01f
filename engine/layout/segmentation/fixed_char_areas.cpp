/*
 * Cuts a fixed-character field into character boxes without building lines. layoutUserfldChars
 * sets up a temporary layout state, prepareState fills it from the field and image, and cutBoxes
 * runs the steps in order: extract components, decide the writing direction, clean, add ruled
 * lines, copy the remaining boxes to the field. The steps share that state, chiefly its outlines
 * list, which cleaning may empty. The field's box list is touched only at the very end.
 */
#include "engine/layout/segmentation/fixed_char_areas.h"

#include "engine/layout/measures/layout_results.h"
#include "engine/core/components.h"
#include "engine/layout/measures/layout_state.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/regions/outline_cleanup.h"
#include "engine/layout/regions/picture_refinement.h"
#include "engine/layout/rules/region_keisen.h"
#include "engine/layout/regions/size_classification.h"
#include "engine/layout/regions/writing_direction.h"
#include "records/circular_list.h"
#include "records/outline.h"
#include "records/outline_lists.h"
#include "records/recg_list.h"
#include "engine/layout/measures/segment_area.h"

namespace {

using dorvane::layout::kNoMemory;
using dorvane::layout::kOk;
constexpr std::int32_t kUserfldComponentLimit = 30000;

// An explicit european value of 1 decides; the language counts only when it is 0, and other values
// mean no.
bool isEuropean(const AreaAttributes& a) { return a.european == 1 || (a.european == 0 && a.language == 1); }

// Owns a working copy of the page's ruled lines.
struct RuledLineCopy {
  // Starts empty and is freed on every return path, including a copy that fails halfway.
  KeisenLists lists{};
  ~RuledLineCopy() {
    freeKeisenList(&lists.horizontal);
    freeKeisenList(&lists.vertical);
  }
};

// The state for the field: attributes, rectangles, thresholds.
void prepareState(LayoutState& s, const Fld& field, CPICT_INFO* image, KeisenLists* ruledLines) {
  s.image = image;
  s.rcgImage = image;
  s.keisen = ruledLines;
  s.attrs = field.attr;
  // Set before origAttrs is taken, so both copies start horizontal whatever the field says;
  // decideWritingDirection runs later, in cutBoxes.
  s.attrs.direction = kDirectionHorizontal;
  s.origAttrs = s.attrs;
  prepareLayoutThresholds(image->workResolution);
  s.areaRect = quvel::Rect{field.x1, field.y1, field.x2, field.y2};
  s.workRect = s.areaRect;
  if (field.attr.code == kAreaCodeAuto) {
    // Only the search rectangle widens; areaRect keeps the field's own bounds. Clipping follows,
    // so the margin shrinks at the image border.
    const auto mm = static_cast<std::int32_t>(segmentUnitOf(s));
    s.workRect = quvel::Rect{field.x1 - mm, field.y1 - mm, field.x2 + mm, field.y2 + mm};
  }
  clipRectToImage(s.workRect, *image);
  clipRectToImage(s.areaRect, *image);
}

// Classification and cleaning of the components, as before segmentation.
int cleanComponents(LayoutState& s) {
  const bool automatic = s.attrs.code == kAreaCodeAuto;
  if ((automatic ? classifyAutomaticOutline(s) : classifyOutlineBySize(s)) == kNoMemory) return kNoMemory;
  tidyClassifiedOutlines(s, !isEuropean(s.attrs));
  if (s.attrs.fixedChars == 1) deleteOutlineOnOwnRecgs(s);
  if (!automatic && s.attrs.code != kAreaCodeTextOnly) {
    if (refinePictures(s) == kNoMemory || growPictureBoxes(s) == kNoMemory) return kNoMemory;
  }
  return kOk;
}

// The ruled-line steps: the given lines become line components.
int addRuledLines(LayoutState& s) {
  RuledLineCopy pair;
  if (copyKeisenPair(s.keisen, pair.lists) != kOk) return kNoMemory;
  // Works on the copy, so the marking is not made on the caller's lists.
  markKeisenActive(pair.lists);
  if (addKeisenToLines(pair.lists, s) != kOk) return kNoMemory;
  deleteDuplicateLines(&s.hLines);
  deleteDuplicateLines(&s.vLines);
  return kOk;
}

// The first boxes of the components, relative to the field, into a list of
// their own. 1 or -111.
int boxesOf(const LayoutState& s, const Fld& field, Recg** boxes) {
  int made = 0;
  for (const Outline* o : dorvane::listNodes(s.outlines)) {
    if (made == kMaxUserfldBoxes) break;
    Recg* r = createRecg(boxes);
    if (r == nullptr) return kNoMemory;
    // Offsets count from the field's unclipped corner, so a component in the widened margin can go
    // negative: field.x1 = 100 and o->x1 = 95 give -5.
    r->x1 = o->x1 - field.x1;
    r->y1 = o->y1 - field.y1;
    r->x2 = o->x2 - field.x1;
    r->y2 = o->y2 - field.y1;
    r->attribute = o->mark;
    ++made;
  }
  return kOk;
}

int cutBoxes(LayoutState& s, Fld& field) {
  const int found = extractOutlineList(&s.outlines, s.image, s.workRect, 1, scaledLayoutThresholds.minOutlineSize,
                                       kUserfldComponentLimit, 0);
  if (found == kComponentNoMemory) return kNoMemory;
  // Extraction failures other than lack of memory count as nothing found. The count is tested
  // again below because cleaning can remove the last component.
  if (found != kComponentOk || numberOfOutline(s.outlines) == 0) return 0;
  const int decided = decideWritingDirection(s, s.areaRect);
  if (decided != kOk) return decided;
  if (cleanComponents(s) != kOk || addRuledLines(s) != kOk) return kNoMemory;
  // With a single field requested, both column counts are fixed at 1 and the line components
  // gathered so far are dropped.
  if (s.attrs.oneField == 1) {
    s.attrs.textColumns = 1;
    s.attrs.tableColumns = 1;
    freeOutlineList(&s.hLines);
    freeOutlineList(&s.vLines);
  }
  if (numberOfOutline(s.outlines) == 0) return 0;
  // Boxes gather in a private list first, so running out of memory midway leaves the field's own
  // list as it was.
  Recg* boxes = nullptr;
  if (boxesOf(s, field, &boxes) != kOk) {
    freeRecgList(&boxes);
    return kNoMemory;
  }
  if (addRecgList(&boxes, &field.recg) != kOk) {
    freeRecgList(&boxes);
    return kNoMemory;
  }
  return kOk;
}

}  // namespace

int layoutUserfldChars(Fld* field, CPICT_INFO* image, KeisenLists* ruledLines, const RecognitionPort& recognition) {
  if (field == nullptr || image == nullptr || image->pixels == nullptr) return 0;
  ScopedLayoutState state;
  if (state.init() != kOk) return kNoMemory;
  // The state keeps only a pointer to the caller's recognition; that holds because the state ends
  // with this call.
  state->page.recognition = &recognition;
  prepareState(*state, *field, image, ruledLines);
  return cutBoxes(*state, *field);
}

int PageFixedCharLayout::layOutChars(Fld* field, CPICT_INFO* image) const {
  return layoutUserfldChars(field, image, page_.ruledLines, recognitionOf(page_));
}
