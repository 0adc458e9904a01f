// Marks on the caller's page view.

#include "engine/linerecog/line_marks.h"

namespace {

struct RecgDrawTarget {
  quvel::ui::WindowRef view = nullptr;
  int divisor = 1;
  bool on = false;
};

RecgDrawTarget target;

// Cuts the coordinate to 16 bits before dividing; the quotient drops its fraction, so 199 by 4
// gives 49.
std::int16_t scaled(std::int32_t v, std::int16_t divisor) {
  return static_cast<std::int16_t>(static_cast<std::int16_t>(v) / divisor);
}

}  // namespace

void beginRecgDrawing(quvel::ui::WindowRef view, int divisor) { target = RecgDrawTarget{view, divisor, true}; }

// Back to a null view: draws return 0 until the next begin, even if switched on.
void endRecgDrawing() { target = RecgDrawTarget{}; }

void setRecgDrawingOn(bool on) { target.on = on; }

int drawInvertedRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, int divisor) {
  if (target.view == nullptr || !target.on) return 0;
  // A divisor of 0 would divide by zero: nothing is drawn.
  const auto d = static_cast<std::int16_t>(divisor);
  // Tested after the narrowing, so 65536, which becomes 0, is refused too.
  if (d < 1) return 0;
  quvel::ui::EngineUi& ui = quvel::ui::engineUi();
  const quvel::ui::ViewOffset scroll = ui.viewScrollOffset(target.view);
  // Scroll is taken off after the division: x from 100 to 199, divisor 4, scroll 10 gives 15 to
  // 40.
  const quvel::Rect r{scaled(x1, d) - scroll.x, scaled(y1, d) - scroll.y, scaled(x2, d) - scroll.x + 1,
                      scaled(y2, d) - scroll.y + 1};
  return ui.invertViewRect(target.view, r) ? 1 : 0;
}

int FillRectReverse(int x1, int y1, int x2, int y2) { return drawInvertedRect(x1, y1, x2, y2, target.divisor); }
