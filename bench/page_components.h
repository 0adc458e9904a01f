#pragma once
// The components of the synthetic A4 page at 300 dpi inside its frame,
// extracted once, for the segmentation benchmarks.

#include "engine/core/components.h"
#include "engine/core/fixtures/synthetic_page.h"
#include "engine/layout/measures/layout_state.h"
#include "records/outline.h"
#include "records/outline_lists.h"

namespace benchpage {

struct PageComponents {
  CPICT_INFO picture;
  Outline* components = nullptr;
  PageComponents() {
    pagetest::drawTextPage(picture);
    const quvel::Rect insideFrame{110, 110, pagetest::kA4Width - 111, pagetest::kA4Height - 111};
    extractOutlineList(&components, &picture, insideFrame, 1, 0, 1000000, 1);
  }
  ~PageComponents() {
    freeOutlineList(&components);
    ClearCPictInfo(&picture);
  }
  PageComponents(const PageComponents&) = delete;
  PageComponents& operator=(const PageComponents&) = delete;
};

// Starts the page as one region of `state` (reset first): the whole page,
// its glyph statistics (30 x 36, gaps 10 and 24) and a copy of its components.
inline void startPageRegion(LayoutState& state, PageComponents& page) {
  resetLayoutState(state);
  state.image = &page.picture;
  state.workRect = state.areaRect = {0, 0, pagetest::kA4Width - 1, pagetest::kA4Height - 1};
  state.charWidth = 30, state.charHeight = 36, state.hGap = 10, state.vGap = 24;
  copyOutlineList(page.components, &state.outlines);
}

}  // namespace benchpage
