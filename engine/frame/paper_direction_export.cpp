// AutoRotatePaper: which way up the page held by the engine lies.

#include "engine/frame/dorvane.h"
#include "engine/frame/page_context.h"
#include "engine/frame/page_setup.h"
#include "engine/frame/page_state.h"
#include "engine/imageprep/paper_direction.h"
#include "recog_jpn/kestrun.h"

namespace {

// Puts the recogniser's engine mode back when the call ends, whichever way.
class EngineModeKeeper {
 public:
  explicit EngineModeKeeper(std::uint32_t mode) : saved_(GetRcgEngin()) { SetRcgEngin(mode); }
  ~EngineModeKeeper() { SetRcgEngin(saved_); }
  EngineModeKeeper(const EngineModeKeeper&) = delete;
  EngineModeKeeper& operator=(const EngineModeKeeper&) = delete;

 private:
  std::uint32_t saved_;
};

}  // namespace

int AutoRotatePaper() {
  CPICT_INFO* page = &pageState().layoutImage[0];
  if (page->pixels == nullptr) return -1;
  std::int16_t angle = 0;
  int r = 0;
  {
    const EngineModeKeeper coarseOnly(kEngineCoarse);
    // A page is turned by half only on a lead of the turned tallies, a page
    // of doubled rows (a standard-mode fax) on a clearer one: its broken
    // print reads alike both ways up.
    const HalfTurnLead lead = imageSetupState().doubledRows ? kDoubledRowHalfTurnLead : kHalfTurnLead;
    r = autoRotatePaperImageWithLead(frameRecognisers(), page, 0, &angle, lead);
  }
  return r == kPaperDriverUndecided || r == kPaperDriverFailed ? -1 : angle;
}
