// The page state, its reset and its release.

#include "engine/frame/page_state.h"

#include "records/fld_list.h"
#include "engine/imageprep/bit_image.h"
#include "engine/imageprep/slope_thresholds.h"
#include "engine/layout/rules/keisen_params.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/measures/recg_thresholds.h"
#include "engine/templates/template_params.h"

namespace {

// Constant-initialised and trivially destructible, so that the library's
// load and unload steps, which run from static initialisers, may use it in
// any order.
constinit PageState state{};

// The character-kind record of the fields: three empty texts until a
// recognition call sets the caller's.
constexpr char kEmptyText[] = "";
constexpr CharKindData kEmptyCharKindData{{kEmptyText, kEmptyText, kEmptyText}};
constinit CharKindData charKindRecord = kEmptyCharKindData;
// The caller's texts: up to 2047 two-byte codes each, and the zero.
constinit char charKindTexts[3][2 * 2047 + 1] = {};

// Sets the parameter defaults of every step that has them, in this order;
// the form templates' matching parameters are derived for 400 dpi.
void initParameterDefaults() {
  keisenParamInit();
  dorvane::initTemplateThresholds();
  dorvane::scaleTemplateThresholds(400);
  SlopeThresholdInit();
  LayoutThresholdInit();
  VLayoutThresholdInit();
  initHRecgThreshold();
  initVRecgThreshold();
}

AreaAttributes defaultAreaAttributes() {
  AreaAttributes attr{};
  attr.direction = kDirectionUndecided;
  attr.zoomLevel = 2;
  attr.splitAtIndent = 1;
  attr.splitAtRole = 1;
  return attr;
}

// Releases the page images, the ruled lines and the current layout, leaving
// every record and list head empty.
void releaseImagesAndLists() {
  clearPageImage(state.layoutImage);
  clearPageImage(state.gimg0);
  clearPageImage(state.colorImage);
  clearPageImage(state.rcgImage);
  clearPageImage(state.closedImage);
  freeKeisenList(&state.keisenLists.horizontal);
  freeKeisenList(&state.keisenLists.vertical);
  freeKeisenList(&state.templ.keisenLists.horizontal);
  freeKeisenList(&state.templ.keisenLists.vertical);
  freeLayoutFlds(&state.curLayout);
}

}  // namespace

PageState& pageState() { return state; }

const CharKindData* builtinCharKindData() { return &charKindRecord; }

void setCharKindTexts(const CharKindData& kinds) {
  // Copies, so that the fields never point into the caller's buffers once
  // the call is over; a text is read up to its zero or the buffer's size.
  for (int i = 0; i < 3; ++i) {
    const auto* text = static_cast<const char*>(kinds.entries[i]);
    std::size_t n = 0;
    for (; text != nullptr && n + 1 < sizeof charKindTexts[i] && text[n] != '\0'; ++n) charKindTexts[i][n] = text[n];
    charKindTexts[i][n] = '\0';
    charKindRecord.entries[i] = charKindTexts[i];
  }
}

void loadPageState() {
  state = PageState{};
  state.messagesOn = 1;
  state.borderNoiseRemove = 1;
}

int resetPageState() {
  initParameterDefaults();
  charKindRecord = kEmptyCharKindData;
  state.charKindData = builtinCharKindData();
  state.defaultAttributes = defaultAreaAttributes();
  state.selectedRect = SelectedRect{};
  // A reset forgets the page: what it held is released first, since start-up
  // may run again on a loaded page.
  releaseImagesAndLists();
  state.templ.mode = kDefaultTemplateMode;
  state.templ.folder[0] = '\0';
  state.templ.tablePath[0] = '\0';
  state.templ.nameBuffer[0] = '\0';
  state.recgBrushColor = kDefaultRecgBrushColor;
  return 1;
}

void releasePageState() {
  releaseImagesAndLists();
  freeFldList(&state.unconnectedFlds);
  for (LayoutFlds& slot : state.layoutHistory) freeLayoutFlds(&slot);
  state.historyCount = 0;
  state.historyNo = 0;
}
