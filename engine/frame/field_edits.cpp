// DeleteFld, ExchangeFld, ChangeFldForm, the caller's area records,
// free_Sfld_all, RegstFixedCharsArea, the list read-outs and
// DisplaySeparator.

#include "engine/frame/field_edits.h"

#include <cstring>
#include <vector>

#include "engine/frame/dorvane.h"
#include "engine/frame/layout_history.h"
#include "engine/frame/page_context.h"
#include "engine/frame/page_state.h"
#include "records/circular_list.h"
#include "records/fld_list.h"
#include "engine/layout/segmentation/fixed_char_areas.h"
#include "platform/imageio/imageio.h"
#include "platform/ui/engine_ui.h"

using dorvane::listNodes;

namespace {

// ChangeFldForm's change types.
enum : int {
  kChangeLanguage = 1,
  kChangeOutputSpaces = 2,
  kChangeRecogLevel = 4,
  kChangeCharKindMask = 5,
  kChangeMixedEuropean = 6,
  kChangeMixedRatio = 7,
};

// Returns a reference to the head pointer inside the page state, not a copy, so each use sees the
// list as it is at that moment.
Fld*& resultList() { return pageState().curLayout.list[kLayoutFields]; }

// The layout dropped as a whole: every list but the caller's areas.
void clearCurrentLayout() {
  LayoutFlds& layout = pageState().curLayout;
  for (int i = kLayoutFields; i < kLayoutLists; ++i) freeFldList(&layout.list[i]);
}

// Bytes per row of the caller's 1-bit fixed-character image: rows padded
// to 16 bits.
std::int32_t paddedRowBytes(std::int32_t width) { return (width + 15) / 16 * 2; }

// Keeps the low 16 bits: 65537 becomes 1 and 40000 becomes -25536.
std::int16_t cut16(std::int32_t v) { return static_cast<std::int16_t>(v); }

}  // namespace

// The fixed-character layout is built on the page context for this one call; it lives on the
// stack, so setAreaField gets a pointer that is valid only until it returns.
int setOneField(Fld** list, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                const AreaAttributes* attr, CPICT_INFO* image) {
  const PageFixedCharLayout chars(framePageContext());
  return setAreaField(list, x1, y1, x2, y2, attr, image, &chars);
}

int setPageFld(Fld** list, const AreaAttributes* attr, CPICT_INFO* image) {
  const PageFixedCharLayout chars(framePageContext());
  return setPageAreaField(list, attr, image, &chars);
}

// Numbers are positions found by walking the list, not stored ids, so deleting or moving a field
// renumbers others. A number below 1 or past the end gives null.
Fld* resultFieldAt(int number) {
  Fld* list = resultList();
  if (list == nullptr || number < 1) return nullptr;
  int n = 0;
  for (Fld* f : listNodes(list)) {
    if (++n == number) return f;
  }
  return nullptr;
}

// ---- Field edits ------------------------------------------------------------------

int DeleteFld(int number, int) {
  if (resultList() == nullptr) return 0;
  // Only the low 16 bits of the number count, so 65537 asks for field 1.
  const int wanted = static_cast<short>(number);
  if (numberOfFlds(resultList()) <= 1) {
    // The last field takes the whole layout with it, but only when it is the
    // one asked for.
    if (resultFieldAt(wanted) == nullptr) return 1;
    clearCurrentLayout();
    quvel::ui::engineUi().invalidateWindow(pageState().callerWnd, true);
    return 1;
  }
  // A number that matches no field leaves the list as it is and still returns 1; 0 is returned
  // only when there is no result list.
  if (Fld* field = resultFieldAt(wanted)) freeFldBp(field);
  return 1;
}

// Moves one field rather than swapping two: the source field ends up at the target's number and
// those between shift by one. With A B C D, target 3 and source 1 give B C A D, while target 1 and
// source 3 give C A B D.
int ExchangeFld(int target, int source) {
  Fld* to = resultFieldAt(target);
  // Both fields are looked up before the unlink, because taking one out would shift the numbers
  // behind it.
  Fld* moved = resultFieldAt(source);
  if (to == nullptr || moved == nullptr || to == moved) return 0;
  dorvane::listUnlink(moved);
  if (source < target) {
    dorvane::listLinkAfter(to, moved);
  } else {
    dorvane::listLinkBefore(to, moved);
  }
  return 1;
}

int ChangeFldForm(const AreaAttributes* attr, int number, int type) {
  Fld* field = resultFieldAt(number);
  if (field == nullptr || attr == nullptr) return 0;
  // A table field is never changed here; the result only tells whether it has cells.
  if (field->attr.kind == kFldKindTable) return field->cells != nullptr ? 1 : 0;
  AreaAttributes& a = field->attr;
  switch (type) {
    case kChangeLanguage:
      a.language = attr->language;
      break;
    case kChangeOutputSpaces:
      a.outputSpaces = attr->outputSpaces;
      break;
    case kChangeRecogLevel:
      a.recogLevel = attr->recogLevel;
      break;
    case kChangeCharKindMask:
      a.charKindMask = attr->charKindMask;
      break;
    case kChangeMixedEuropean:
      a.mixedEuropean = attr->mixedEuropean;
      break;
    case kChangeMixedRatio:
      a.mixedRatio = attr->mixedRatio;
      break;
    // A type without a case, 3 for instance, changes nothing and still returns 1.
    default:
      break;
  }
  return 1;
}

// ---- The caller's areas -------------------------------------------------------------

Fld* create_userfld(Fld** list) {
  if (list == nullptr) return nullptr;
  Fld* area = createFld(list);
  if (area != nullptr) area->laidOut = 0;
  return area;
}

// Returns null on both paths, so a caller can assign the result back over its own pointer.
Fld* free_userfld(Fld* area) {
  if (area == nullptr) return nullptr;
  // The line list of a caller's area is the caller's.
  area->lines = nullptr;
  freeFld(area);
  return nullptr;
}

void free_userfld_all(Fld** list) { freeAreaList(list); }

short free_Sfld_all(Fld** list, int historyFlag) {
  PageState& state = pageState();
  // This snapshot has to come before the frees below, which drop the lists of the current layout.
  // Its result is ignored; the function returns that of the snapshot taken after clearing.
  if (historyFlag != 0 && state.historyNo != 0) (void)saveHistorySnapshot(state.historyNo);
  freeLayoutFldsB(&state.curLayout);
  freeAreaList(list);
  if (historyFlag == 0) return 0;
  return static_cast<short>(saveHistorySnapshot(0));
}

short RegstFixedCharsArea(Fld* area, quvel::GHandle image, int width, int height, int resolution) {
  // Rows are padded to whole 16-bit words: a width of 16 gives 2 bytes, a width of 17 gives (17 +
  // 15) / 16 * 2 = 4.
  const std::int32_t bytesPerRow = paddedRowBytes(width);
  // The height is cut before it is checked, so 40000 turns negative and 65536 turns into 0; both
  // are then refused.
  const std::int16_t rows = cut16(height);
  if (image == nullptr || width <= 0 || rows <= 0) return kEngineBadArgument;
  const std::size_t bytes = static_cast<std::size_t>(bytesPerRow) * static_cast<std::size_t>(rows);
  // Bounds the memcpy below: the block must hold every padded row, so 17 by 10 pixels need 40
  // bytes.
  if (ghSize(image) < bytes) return kEngineBadArgument;
  // The engine keeps its own copy: the caller's block stays the caller's.
  CPICT_INFO copy;
  InitCPictInfo(&copy);
  copy.width = width;
  copy.bytesPerRow = bytesPerRow;
  copy.height = rows;
  copy.bitsPerPixel = 1;
  copy.xResolution = copy.yResolution = copy.workResolution = cut16(resolution);
  if (CreateNewImageToCPictInfo(&copy) != kImgOk) return kEngineNoMemory;
  {
    quvel::GLockGuard lock(image);
    if (lock.data() == nullptr) {
      ClearCPictInfo(&copy);
      return kEngineBadArgument;
    }
    std::memcpy(copy.pixels, lock.data(), bytes);
  }
  PageState& state = pageState();
  ClearCPictInfo(&state.layoutImage[kShrinkImageRecord]);
  ClearCPictInfo(&state.layoutImage[0]);
  // The plain struct copy hands the pixels to the page state. Clearing `copy` after this point
  // would pull them away from record 0.
  state.layoutImage[0] = copy;
  // The image is registered by now, so a call without a fixed-character area still succeeds and
  // only skips the layout of boxes.
  if (area == nullptr || area->attr.fixedChars != 1) return 0;
  return layoutUserfldChars(area, &state.layoutImage[0], &state.keisenLists, frameRecognisers()) == kRecordNoMemory ? kEngineNoMemory
                                                                                                  : 0;
}

// ---- Read-out -------------------------------------------------------------------------

int getRcgS_fld(Fld** out) {
  // Hands out the live list, not a copy; the pointer must not be used after an edit that frees
  // those fields.
  if (out != nullptr) *out = resultList();
  return 1;
}

int getLayoutedSeparetor(Fld** horizontal, Fld** vertical) {
  const LayoutFlds& layout = pageState().curLayout;
  if (horizontal != nullptr) *horizontal = layout.list[kLayoutHSeparators];
  if (vertical != nullptr) *vertical = layout.list[kLayoutVSeparators];
  return 1;
}

int DisplaySeparator(void* target, int xOffset, int yOffset, int divisor, std::uint32_t color) {
  // The divisor is cut to 16 bits first, so 65536 also counts as 0.
  const int scale = static_cast<short>(divisor);
  // A scale of 0 would divide by zero: nothing is drawn.
  if (scale == 0) return 0;
  std::vector<quvel::ui::LineSegment> lines;
  const LayoutFlds& layout = pageState().curLayout;
  for (const int list : {kLayoutHSeparators, kLayoutVSeparators}) {
    for (const Fld* s : listNodes(layout.list[list])) {
      // The offset is subtracted after the division and so is in target units: x1 = 1000 with
      // divisor 4 and offset 50 gives 200.
      lines.push_back({cut16(s->x1 / scale - xOffset), cut16(s->y1 / scale - yOffset), cut16(s->x2 / scale - xOffset),
                       cut16(s->y2 / scale - yOffset)});
    }
  }
  quvel::ui::engineUi().drawLines(target, lines, color);
  return 1;
}
