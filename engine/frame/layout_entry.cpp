// GetLayout, ImmediateLayout, ReorderLayout and ReLayout.

#include "engine/frame/layout_entry.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "engine/core/cell_charkind_grid.h"
#include "engine/frame/field_edits.h"
#include "engine/frame/dorvane.h"
#include "engine/frame/engine_messages.h"
#include "engine/frame/engine_strings.h"
#include "engine/frame/layout_area_lists.h"
#include "engine/frame/layout_history.h"
#include "engine/frame/page_context.h"
#include "engine/frame/page_setup.h"
#include "engine/frame/layout_entry_steps.h"
#include "engine/frame/page_state.h"
#include "engine/imageprep/border_noise.h"
#include "engine/imageprep/line_binarize.h"
#include "engine/imageprep/morphology.h"
#include "engine/layout/rules/keisen_detection.h"
#include "engine/layout/segmentation/field_reorder.h"
#include "engine/layout/pipeline/one_area_layout.h"
#include "engine/layout/pipeline/pipeline_trials.h"
#include "engine/layout/segmentation/one_line_fields.h"
#include "engine/templates/template_names.h"
#include "records/box_corners.h"
#include "records/engine_results.h"
#include "records/fld_list.h"
#include "records/recg_list.h"
#include "records/record_lists.h"
#include "platform/imageio/imageio.h"

using namespace dorvane;

namespace {

// The reduced page of a layout: each pixel an 8 x 8 block with at least one
// black pixel in a hundred.
constexpr double kShrinkFactor = 0.125;
constexpr double kShrinkBlackShare = 0.01;
// Layout main runs from the layout calls are top-level runs.
constexpr std::int16_t kTopLevelRun = 0;
// Ruled lines are detected again in a rebinarised rectangle with the
// whole-page rules and no special flag.
constexpr std::int16_t kWholePageKeisenMode = 0;
constexpr std::int8_t kKeisenRedetect = 0;
// Languages written back by the whole-page layout: 1001 + the caller's
// language number for English text found by recognition.
constexpr int kLanguageEnglish = 1;
constexpr int kLanguageNumberBase = 1001;
// ReorderLayout's modes and the reading directions.
enum : int { kReorderChosen = 0, kReorderHorizontal = 1, kReorderVertical = 2 };

Fld** curList(int index) { return &pageState().curLayout.list[index]; }

void setFieldRect(Fld* field, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  field->x1 = x1;
  field->y1 = y1;
  field->x2 = x2;
  field->y2 = y2;
}

// A picture result field for an area record.
Fld* appendPictureField(Fld** list, const AreaAttributes& attr) {
  Fld* field = createFld(list);
  if (field == nullptr) return nullptr;
  field->attr = attr;
  field->attr.kind = kFldKindPicture;
  field->laidOut = 1;
  return field;
}

// Whitens the page outside its text block when the switch is on: on the
// closed page when there is one. Only -111 stops the layout.
int removePageBorderNoise(const LayoutEntrySteps& steps) {
  if (GetBorderNoiseRemove() != 1) return kEngineOk;
  PageState& state = pageState();
  CPICT_INFO* image = state.closedImage[0].pixels != nullptr ? state.closedImage : state.layoutImage;
  int left = 0, right = 0, top = 0, bottom = 0;
  return steps.removeBorderNoise(image, 1, &left, &right, &top, &bottom) == kEngineNoMemory ? kEngineNoMemory
                                                                                             : kEngineOk;
}

int runLayoutMain(LayoutFlds* flds) {
  PageState& state = pageState();
  return frameLayoutMain().layOut(flds, state.layoutImage, state.rcgImage, &state.keisenLists, kTopLevelRun,
                                  state.closedImage);
}

// Builds the caller's new area list from the result fields and puts it in
// place of the caller's list; curLayout[0] is freed. 0, or -111 (after the
// memory message) with the caller's list untouched.
int handBackAreaList(Fld** areaList) {
  Fld* newList = nullptr;
  const int built = makeCallerAreaList(*curList(kLayoutFields), 1, *curList(kLayoutAreas), &newList);
  freeFldList(curList(kLayoutAreas));
  if (built != 0) {
    showMessageId(pageState().callerWnd, kStringNoMemory);
    return kEngineNoMemory;
  }
  freeAreaList(areaList);
  *areaList = newList;
  return 0;
}

// ---- GetLayout ----------------------------------------------------------------

// Result of the whole-page run when the page area itself cannot be made.
constexpr int kPageAreaNoMemory = -1111;

// One GetLayout call after its images are kept.
class PageLayoutRun {
 public:
  PageLayoutRun(const LayoutEntrySteps& steps, AreaAttributes& defaults, Fld* callerAreas, int languageNumber)
      : steps_(steps), defaults_(defaults), callerAreas_(callerAreas), languageNumber_(languageNumber) {}

  // Lays out the page or the caller's areas, starting from `result` (the
  // reduced image's). The last result: 1, 0, -111, or kPageAreaNoMemory.
  int run(int result) { return callerAreas_ == nullptr ? layoutWholePage(result) : layoutCallerAreas(result); }
  bool added() const { return added_; }

 private:
  int layoutWholePage(int result);
  void fallBackToPagePicture(const AreaAttributes& prepared);
  void rewriteEnglish();
  int layoutCallerAreas(int result);
  int insertPictureArea(const Fld* area, int position);
  int layoutCallerArea(const Fld* area, LayoutFlds& local, int& position);
  int makeWorkingArea(const Fld* area, Fld** list);

  const LayoutEntrySteps& steps_;
  AreaAttributes& defaults_;
  Fld* callerAreas_;
  int languageNumber_;
  bool added_ = false;
};

int PageLayoutRun::layoutWholePage(int result) {
  PageState& state = pageState();
  const CPICT_INFO& page = state.layoutImage[0];
  if (isEuropeanLanguage(defaults_.language) && defaults_.languageByRecog == 0) defaults_.outputSpaces = 1;
  if (defaults_.code == kAreaCodePicture) {
    Fld* field = appendPictureField(curList(kLayoutFields), defaults_);
    if (field == nullptr) return kEngineNoMemory;
    setFieldRect(field, 0, 0, page.bytesPerRow * 8 - 1, page.height - 1);
    added_ = true;
    return result;
  }
  defaults_.charKindData = state.charKindData;
  AreaAttributes prepared = defaults_;
  prepareAreaAttributes(prepared, state.charKindData);
  const int area = setPageFld(curList(kLayoutAreas), &prepared, state.layoutImage);
  if (area == kRecordNoMemory) return kPageAreaNoMemory;
  if (area != kRecordOk) return kEngineNothing;
  if (removePageBorderNoise(steps_) == kEngineNoMemory) return kEngineNoMemory;
  result = runLayoutMain(&state.curLayout);
  if (result != kEngineOk) return result;
  fallBackToPagePicture(prepared);
  if (countFlds(*curList(kLayoutFields)) == 0) return kEngineNoMemory;
  if (prepared.languageByRecog == 1) rewriteEnglish();
  added_ = true;
  return result;
}

// A page where the layout found nothing becomes one picture field.
void PageLayoutRun::fallBackToPagePicture(const AreaAttributes& prepared) {
  if (countFlds(*curList(kLayoutFields)) != 0) return;
  const CPICT_INFO& page = pageState().layoutImage[0];
  Fld* field = createFld(curList(kLayoutFields));
  if (field == nullptr) return;
  setFieldRect(field, 0, 0, page.width - 1, page.height - 1);
  field->fieldNo = 0;
  field->column = -1;
  field->attr = prepared;
  field->attr.kind = kFldKindPicture;
}

void PageLayoutRun::rewriteEnglish() {
  if (languageNumber_ == 0) return;
  for (Fld* field : listNodes(*curList(kLayoutFields))) {
    if (field->attr.language == kLanguageEnglish) {
      field->attr.language = static_cast<std::int16_t>(kLanguageNumberBase + languageNumber_);
    }
  }
}

int PageLayoutRun::layoutCallerAreas(int result) {
  LayoutFlds local{};
  int position = 0;
  for (const Fld* area : listNodes(callerAreas_)) {
    if (area->laidOut != 0) {
      ++position;
      continue;
    }
    if (area->attr.code == kAreaCodePicture) {
      if (insertPictureArea(area, position) != kRecordOk) {
        result = kEngineNoMemory;
        break;
      }
      ++position;
      continue;
    }
    const int laid = layoutCallerArea(area, local, position);
    if (laid == kEngineNoMemory) {
      result = kEngineNoMemory;
      break;
    }
    result = laid;
  }
  // The areas' fifth lists are dropped with the rest.
  freeLayoutFlds(&local);
  return result;
}

int PageLayoutRun::insertPictureArea(const Fld* area, int position) {
  Fld* single = nullptr;
  Fld* field = appendPictureField(&single, area->attr);
  if (field == nullptr) {
    freeFldList(&single);
    return kRecordNoMemory;
  }
  setFieldRect(field, area->x1, area->y1, area->x2, area->y2);
  if (moveFldsAt(&single, curList(kLayoutFields), position) != kRecordOk) {
    freeFldList(&single);
    return kRecordNoMemory;
  }
  added_ = true;
  return kRecordOk;
}

// The area as the layout main takes it: its record prepared, the paragraph
// switches of the page's defaults, the rectangles of its boxes and children.
int PageLayoutRun::makeWorkingArea(const Fld* area, Fld** list) {
  const PageState& state = pageState();
  Fld* work = createFld(list);
  if (work == nullptr) return kRecordNoMemory;
  setFieldRect(work, area->x1, area->y1, area->x2, area->y2);
  work->attr = area->attr;
  prepareAreaAttributes(work->attr, state.charKindData);
  work->attr.splitAtIndent = state.defaultAttributes.splitAtIndent;
  work->attr.splitAtRole = state.defaultAttributes.splitAtRole;
  for (const Recg* box : listNodes(area->recg)) {
    Recg* copy = createRecg(&work->recg);
    if (copy == nullptr) return kRecordNoMemory;
    copyCorners(*copy, *box);
  }
  for (const Fld* child : listNodes(area->children)) {
    if (appendRectFld(&work->children, *child) == nullptr) return kRecordNoMemory;
  }
  return kRecordOk;
}

// Lays out one caller area into the local layout and moves its results into
// place. The layout main's result, or -111.
int PageLayoutRun::layoutCallerArea(const Fld* area, LayoutFlds& local, int& position) {
  freeFldList(&local.list[kLayoutAreas]);
  if (makeWorkingArea(area, &local.list[kLayoutAreas]) != kRecordOk) return kEngineNoMemory;
  if (removePageBorderNoise(steps_) == kEngineNoMemory) return kEngineNoMemory;
  const int result = runLayoutMain(&local);
  if (result != kEngineOk) return result;
  const int found = countFlds(local.list[kLayoutFields]);
  if (found <= 0) return result;
  if (moveFldsAt(&local.list[kLayoutFields], curList(kLayoutFields), position) != kRecordOk ||
      addFldList(&local.list[kLayoutHSeparators], curList(kLayoutHSeparators)) != kRecordOk ||
      addFldList(&local.list[kLayoutVSeparators], curList(kLayoutVSeparators)) != kRecordOk) {
    return kEngineNoMemory;
  }
  position += found;
  added_ = true;
  return result;
}

// Snapshot, new area list in place of the caller's, the template's cell
// character kinds. 1, or -111.
int finishPageLayout(const LayoutEntrySteps& steps, Fld** areaList, const char* templateFolder, int templateNumber) {
  if (saveHistorySnapshot(0) != 0) return kEngineNoMemory;
  Fld* newList = nullptr;
  if (makeCallerAreaList(*curList(kLayoutFields), 1, *areaList, &newList) != 0) return kEngineNoMemory;
  freeAreaList(areaList);
  *areaList = newList;
  if (static_cast<short>(templateNumber) >= 0 && newList != nullptr) {
    steps.applyTableCellCharKinds(templateFolder, templateNumber);
  }
  return kEngineOk;
}

// The end of every GetLayout that got its images kept.
void endPageLayout(KeptPageImages& kept) {
  PageState& state = pageState();
  ClearCPictInfo(&state.layoutImage[kShrinkImageRecord]);
  state.callerWnd = nullptr;
  state.callerDC = nullptr;
  kept.restore();
}

// ---- ImmediateLayout ------------------------------------------------------------

// The rectangle of a drawn area from the low 16 bits of its four values: a
// separator runs left to right or top to bottom along its longer axis, any
// other area is normalised.
quvel::Rect drawnRect(const std::int32_t* values, std::uint8_t code) {
  quvel::Rect r{static_cast<std::int16_t>(values[0]), static_cast<std::int16_t>(values[1]),
                static_cast<std::int16_t>(values[2]), static_cast<std::int16_t>(values[3])};
  if (code == kAreaCodeSeparator) {
    const bool horizontal = std::abs(r.x2 - r.x1) >= std::abs(r.y2 - r.y1);
    if (horizontal ? r.x1 > r.x2 : r.y1 > r.y2) r = quvel::Rect{r.x2, r.y2, r.x1, r.y1};
    return r;
  }
  if (r.x1 > r.x2) std::swap(r.x1, r.x2);
  if (r.y1 > r.y2) std::swap(r.y1, r.y2);
  return r;
}

// Binarises the drawn rectangle of the binary page again from the grey or
// colour page, closes it again and detects its ruled lines again. 1 when
// skipped, -111, else the detection's result.
int rebinarizeRect(const LayoutEntrySteps& steps, quvel::Rect rect, bool reclose) {
  PageState& state = pageState();
  const ImageSetupState& setup = imageSetupState();
  CPICT_INFO* source = nullptr;
  int colorSwitch = 0;
  if (setup.colorLineBinarize == 1 && setup.binarizeMode == kSetupByLines) {
    source = state.colorImage;
    colorSwitch = 1;
  } else if (setup.colorLineBinarize == 0 || setup.binarizeMode == 0) {
    source = state.gimg0;
  }
  if (source == nullptr || source[0].pixels == nullptr) return kEngineOk;
  const int binarized = steps.binarizeRect(source, &rect, state.layoutImage, colorSwitch);
  if (binarized == kEngineNoMemory) return kEngineNoMemory;
  if (binarized != kEngineOk) return kEngineOk;  // not available: the page stays as it is
  const bool closed = state.closedImage[0].pixels != nullptr;
  if (reclose && closed) closeBitImage(&state.layoutImage[0], &state.closedImage[0], &rect);
  CPICT_INFO* ruled = closed ? state.closedImage : state.layoutImage;
  return steps.redetectKeisenInRect(&state.keisenLists, ruled, &rect, kWholePageKeisenMode, kKeisenRedetect);
}

// Every result field overlapped by an excluded rectangle gets a child for
// the overlap. 1 or -111.
int cutExcludedRect(const quvel::Rect& rect) {
  Fld* results = *curList(kLayoutFields);
  if (results == nullptr) return kRecordOk;
  Fld* cutter = nullptr;
  Fld* area = createFld(&cutter);
  Fld* child = area != nullptr ? createFld(&area->children) : nullptr;
  int result = child != nullptr ? kRecordOk : kRecordNoMemory;
  if (child != nullptr) setFieldRect(child, rect.x1, rect.y1, rect.x2, rect.y2);
  for (Fld* field : listNodes(results)) {
    if (result == kRecordOk && addChildCuts(field, cutter) != 0) result = kRecordNoMemory;
  }
  freeFldList(&cutter);
  return result;
}

// The one-area layout and what follows it, after the images are back.
// 0, -1 or -111.
short finishImmediateLayout(int laid, const quvel::Rect& rect, std::uint8_t code, Fld** areaList, int historyFlag) {
  if (laid == kEngineNoMemory) return kEngineNoMemory;
  if (laid != kEngineOk) return kEngineNotRun;
  if (code == kAreaCodeExcluded && cutExcludedRect(rect) != kRecordOk) {
    showMessageId(pageState().callerWnd, kStringNoMemory);
    return kEngineNoMemory;
  }
  if (handBackAreaList(areaList) != 0) return kEngineNoMemory;
  if (historyFlag != 0) return static_cast<short>(saveHistorySnapshot(0));
  return 0;
}

}  // namespace

int ensureRcgImage() {
  PageState& state = pageState();
  const CPICT_INFO& page = state.layoutImage[0];
  if (state.rcgImage[0].pixels != nullptr || page.pixels == nullptr) return kEngineOk;
  CPICT_INFO work;
  InitCPictInfo(&work);
  work.width = page.width;
  work.bytesPerRow = page.bytesPerRow;
  work.height = page.height;
  work.bitsPerPixel = 1;
  work.xResolution = page.xResolution;
  work.yResolution = page.yResolution;
  work.workResolution = page.workResolution;
  if (CreateNewImageToCPictInfo(&work) != kImgOk) return kEngineNoMemory;
  ClearCPictInfo(&state.rcgImage[0]);
  state.rcgImage[0] = work;
  return kEngineOk;
}

// ---- KeptPageImages -------------------------------------------------------------

KeptPageImages::~KeptPageImages() {
  ClearCPictInfo(&layout_);
  ClearCPictInfo(&closed_);
}

bool KeptPageImages::keep() {
  const PageState& state = pageState();
  if (state.layoutImage[0].pixels != nullptr && MICopyCPictToCPict(&state.layoutImage[0], &layout_) != kImgOk) {
    return false;
  }
  if (state.closedImage[0].pixels != nullptr && MICopyCPictToCPict(&state.closedImage[0], &closed_) != kImgOk) {
    ClearCPictInfo(&layout_);
    return false;
  }
  kept_ = true;
  return true;
}

void KeptPageImages::restore() {
  if (!kept_) return;
  PageState& state = pageState();
  for (auto [slot, copy] : {std::pair{&state.layoutImage[0], &layout_}, std::pair{&state.closedImage[0], &closed_}}) {
    ClearCPictInfo(slot);
    *slot = *copy;
    InitCPictInfo(copy);
  }
  kept_ = false;
}

// ---- Exports ----------------------------------------------------------------------

short dorvane::GetLayout(const LayoutEntrySteps& steps, void* window, AreaAttributes* defaults, Fld** areaList,
                         const char* templateFolder, int templateNumber, int languageNumber) {
  if (defaults == nullptr || areaList == nullptr) return kEngineNothing;
  PageState& state = pageState();
  state.progressOn = 0;
  KeptPageImages kept;
  if (!kept.keep()) {
    showMessageId(window, kStringNoMemory);
    return kEngineNothing;
  }
  if (window != nullptr) {
    // The caller's window is its own drawing target here.
    state.callerWnd = window;
    state.callerDC = window;
  }
  Fld* callerAreas = *areaList;
  state.curLayout.list[kLayoutAreas] = callerAreas;
  int result = ensureRcgImage();
  if (result == kEngineOk) {
    result = MIMakeAliasingShrink1BitPict(&state.layoutImage[0], &state.layoutImage[kShrinkImageRecord],
                                          kShrinkFactor, kShrinkFactor, kShrinkBlackShare);
    PageLayoutRun run(steps, *defaults, callerAreas, languageNumber);
    result = run.run(result);
    if (result == kPageAreaNoMemory) {
      showMessageId(window, kStringNoMemory);
      freeLayoutFlds(&state.curLayout);
      endPageLayout(kept);
      return kEngineNoMemory;
    }
    if (result == kEngineOk && run.added()) result = finishPageLayout(steps, areaList, templateFolder, templateNumber);
  }
  // The page area of a whole-page run is the engine's; a caller's list is not.
  if (callerAreas == nullptr) {
    freeFldList(&state.curLayout.list[kLayoutAreas]);
  } else {
    state.curLayout.list[kLayoutAreas] = nullptr;
  }
  if (result == kEngineNoMemory) showMessageId(window, kStringNoMemory);
  endPageLayout(kept);
  return result == kEngineOk ? kEngineOk : kEngineNothing;
}

short dorvane::ImmediateLayout(const LayoutEntrySteps& steps, void* window, AreaAttributes* attr, Fld** areaList,
                               const std::int32_t* rect, int option, int historyFlag, int rebinarize, int reclose) {
  if (attr == nullptr || areaList == nullptr || rect == nullptr) return kEngineNotRun;
  PageState& state = pageState();
  state.callerWnd = window;
  startLayoutProgress();
  KeptPageImages kept;
  const quvel::Rect area = drawnRect(rect, attr->code);
  const int step = !kept.keep() ? kEngineNoMemory : rebinarize == 1 ? rebinarizeRect(steps, area, reclose == 1) : 0;
  int laid = kEngineNoMemory;
  if (step != kEngineNoMemory) {
    prepareAreaAttributes(*attr, state.charKindData);
    // Cuts the history at the state shown, so an undone layout stays
    // reachable after this one. A snapshot that fails leaves it as it was.
    if (historyFlag != 0 && state.historyNo != 0) saveHistorySnapshot(state.historyNo);
    laid = steps.layoutOneArea(&state.curLayout, area, attr, static_cast<std::int16_t>(option), state.layoutImage,
                               state.rcgImage, &state.keisenLists, state.closedImage);
  }
  endLayoutProgress();
  kept.restore();
  const short result = finishImmediateLayout(laid, area, attr->code, areaList, historyFlag);
  state.callerWnd = nullptr;
  return result;
}

short dorvane::ReorderLayout(const LayoutEntrySteps& steps, int mode, Fld** areaList) {
  if (areaList == nullptr) return kEngineNotRun;
  LayoutFlds& layout = pageState().curLayout;
  int order = static_cast<short>(mode);
  if (order == kReorderChosen) {
    std::int16_t direction = 0;
    if (steps.decideReadingDirection(&direction, layout.list[kLayoutFields]) != kEngineOk) return kEngineNotRun;
    order = direction;
  }
  int result;
  switch (order) {
    case kReorderHorizontal:
      result = steps.reorderHorizontal(&layout);
      break;
    case kReorderVertical:
      result = steps.reorderVertical(&layout);
      break;
    default:
      return kEngineNotRun;
  }
  if (result == kEngineNoMemory) {
    freeLayoutFlds(&layout);
    return kEngineNoMemory;
  }
  if (result != kEngineOk) return kEngineNotRun;
  return static_cast<short>(handBackAreaList(areaList));
}

// The layout, page set-up and character-kind steps of this library.
class EngineLayoutEntrySteps final : public LayoutEntrySteps {
 public:
  int layoutOneArea(LayoutFlds* page, quvel::Rect rect, AreaAttributes* attr, std::int16_t option, CPICT_INFO* image,
                    CPICT_INFO* rcgImage, KeisenLists* keisen, CPICT_INFO* closedImage) const override {
    return ::layoutOneArea(page, rect, attr, option, image, rcgImage, keisen, closedImage, framePageContext());
  }
  int decideReadingDirection(std::int16_t* direction, Fld* fields) const override {
    return ::decideReadingDirection(direction, fields);
  }
  int reorderHorizontal(LayoutFlds* flds) const override { return ::reorderHorizontal(flds); }
  int reorderVertical(LayoutFlds* flds) const override { return ::reorderVertical(flds); }
  int redetectKeisenInRect(KeisenLists* keisen, CPICT_INFO* image, quvel::Rect* rect, std::int16_t mode,
                           std::int8_t flag) const override {
    return ::redetectKeisenInRect(keisen, image, rect, mode, flag, frameRecognisers());
  }
  int binarizeRect(CPICT_INFO* image, const quvel::Rect* rect, CPICT_INFO* target, int colorSwitch) const override {
    return ::binarizeRect(image, rect, target, colorSwitch);
  }
  int removeBorderNoise(CPICT_INFO* image, std::int16_t erase, int* left, int* right, int* top,
                        int* bottom) const override {
    return ::removeBorderNoise(image, erase, left, right, top, bottom, &pageState().keisenLists);
  }
  int applyTableCellCharKinds(const char* templateFolder, int templateNumber) const override {
    std::string dataFile;
    (void)dorvane::templateDataFilePath(templateFolder, templateNumber, dataFile);
    return dorvane::applyTableCellCharKinds(pageState().curLayout.list[kLayoutFields], dataFile);
  }
};

const LayoutEntrySteps& engineLayoutEntrySteps() {
  static const EngineLayoutEntrySteps steps;
  return steps;
}

short GetLayout(void* window, AreaAttributes* defaults, Fld** areaList, const char* templateFolder, int templateNumber,
                int languageNumber) {
  return dorvane::GetLayout(engineLayoutEntrySteps(), window, defaults, areaList, templateFolder, templateNumber,
                            languageNumber);
}

short ImmediateLayout(void* window, AreaAttributes* attr, Fld** areaList, const std::int32_t* rect, int option,
                      int historyFlag, int rebinarize, int reclose) {
  return dorvane::ImmediateLayout(engineLayoutEntrySteps(), window, attr, areaList, rect, option, historyFlag,
                                  rebinarize, reclose);
}

short ReorderLayout(int mode, Fld** areaList) { return dorvane::ReorderLayout(engineLayoutEntrySteps(), mode, areaList); }

int getLayoutOneLineFldFromUserfld(LayoutFlds* flds, CPICT_INFO* image, CPICT_INFO* rcgImage, std::int16_t keep) {
  const PipelineTrials trials;
  return layoutOneLineFlds(flds, image, rcgImage, keep, frameRecognisers(), trials);
}

short ReLayout(void*, void*, void*, void*, void*, void*, void*) { return kEngineOk; }
