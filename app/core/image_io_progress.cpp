/*
 * Turns the image layer's pixel counts into a percentage on a CProgShow bar and pumps events;
 * other phases and a null context are ignored.
 */
#include "app/core/image_io_progress.h"

#include "app/core/prog_show.h"

namespace quvel::app {

namespace {
constexpr int kPhasePixels = 1;
}

int ImageIoProgressCallback(const CPICT_INFO*, int done, int total, int phase, void* context) {
  if (phase != kPhasePixels || context == nullptr) return 1;
  auto* dialog = static_cast<CProgShow*>(context);
  // Widened before multiplying, since done x 100 overflows int above 21,474,836.
  if (total > 0) dialog->bar.setPos(static_cast<int>(static_cast<long long>(done) * 100 / total));
  (void)dialog->PumpAndCheckCancel();
  return 1;
}

}  // namespace quvel::app
