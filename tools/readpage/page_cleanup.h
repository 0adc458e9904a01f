#pragma once
// The clean-up the program gives a page read from an image file, after the
// engine's set-up and before the ruled lines and the layout: the paper
// turned upright, the skew corrected, specks removed from a 1-bit page.

#include "platform/base/global_memory.h"
#include "platform/profile/page_processing.h"
#include "records/records.h"

namespace quvel::readpage {

// What the clean-up did.
struct CleanupSteps {
  int rotateType = 0;  // the engine's rotation type used, 0 none
  bool deskewed = false;
  bool denoised = false;
};

// Runs the clean-up `cleanup` selects, in the program's order, on the page
// the engine holds and on the caller's packed bitmap `dib` (replaced by a
// new block when the page was turned or deskewed; the old one is freed).
// A step the engine refuses leaves the page as it was.
CleanupSteps cleanUpPage(GHandle& dib, const profile::FileCleanup& cleanup, const AreaAttributes& attributes);

}  // namespace quvel::readpage
