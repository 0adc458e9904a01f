#pragma once
// The ideographic full stop at the end of a horizontal line of light print
// whose thin ring broke into specks too small to make a box of their own:
// the line ends on a kana and the specks lie in the stop's place after it.
//   - lineEndStopInk: whether the ink after a line's last box is such a ring.
//   - restoreLineEndStop: puts 。 after the last box of such a line.

#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

struct Recg;
struct TextLine;

namespace quvel::kestrun {

// Whether `ink`, the bounding box of `pixels` inked pixels found right of a
// line's last box (right edge `lastX2`) within one pitch, is what is left of
// a broken 。: at least four pixels; starting within half of `pitch` after
// the box and ending within it; its longer side 0.2..0.45 of the line's
// standard size (the smaller of its standard width and height) and its
// shorter side at least 0.6 of the longer (a ring, not a stroke or a dash);
// its top in the line's lower half and its foot at most two pixels below
// the line's foot.
bool lineEndStopInk(const TextLine* line, const Rect& ink, int pixels, int lastX2, int pitch);

// When the horizontal chosen list (sentinel `head`) of `line` ends on a kana
// and the ink right of its last box within one pitch (letterPitch, or the
// standard width and a quarter for a line too short for one) passes
// lineEndStopInk, appends a box reading 。 over that ink. Returns 1 when a
// stop was put back, 0 when not, -1 when a box cannot be allocated.
int restoreLineEndStop(const CPICT_INFO* image, const TextLine* line, Recg* head);

}  // namespace quvel::kestrun
