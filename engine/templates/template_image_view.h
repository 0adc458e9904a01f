#pragma once
// The template image window of the template dialog, without a window: the
// scale and the scroll positions over a drawing of 11,000 x 11,000 page
// pixels, what it draws (the fields as coloured rectangles with their
// numbers, the long ruled lines, the outlines of an A4 page at 400 dpi) as
// primitives in window pixels, and the field under a click.
//
// And the template overlay on the caller's page view: fields as filled
// rectangles and ruled lines, drawn by exclusive or through the engine UI
// port so that drawing them twice leaves the view as it was.

#include <cstdint>
#include <vector>

#include "platform/ui/engine_ui.h"
#include "platform/ui/template_dialogs.h"
#include "records/keisen.h"
#include "records/records.h"

namespace dorvane {

inline constexpr int kTemplateImageExtent = 11000;
// A4 at 400 dpi, in page pixels.
inline constexpr int kA4Long = 4752;
inline constexpr int kA4Short = 3360;

// Colours (0x00BBGGRR).
inline constexpr std::uint32_t kTemplateTextColour = 0x7FBF7F;     // areas 1 and 2
inline constexpr std::uint32_t kTemplatePictureColour = 0x7F7FBF;  // area 254
inline constexpr std::uint32_t kTemplateTableColour = 0xBF7F7F;    // area 255
inline constexpr std::uint32_t kTemplateOtherColour = 0x7F7F7F;
inline constexpr std::uint32_t kTemplateCellColour = 0xBFBFBF;
inline constexpr std::uint32_t kTemplateSelectedColour = 0x0000FF;
inline constexpr std::uint32_t kTemplateOverlayFieldColour = 0x7F007F;
inline constexpr std::uint32_t kTemplateOverlayRuleColour = 0x4400;

std::uint32_t templateFieldColour(std::uint8_t areaCode);

// Smallest x1, y1 and largest x2, y2 of the fields; false for none.
struct FieldsBox {
  std::int32_t x1 = 65535, y1 = 65535, x2 = -1, y2 = -1;
};
bool fieldsBoundingBox(const Fld* fields, FieldsBox& box);

class TemplateImageView {
 public:
  // 4, 8, 16 or 32; anything else is ignored.
  void setDivisor(int divisor);
  int divisor() const { return divisor_; }
  void setClientSize(int width, int height);
  quvel::ui::TemplateScrollBar scrollBar(bool vertical) const;
  // A scroll event; true when the position changed.
  bool scroll(bool vertical, quvel::ui::ScrollAction action, int thumb);
  // Scroll positions back to 0, 0.
  void reset();

  // The drawing of the fields, the lines and the page outlines.
  std::vector<quvel::ui::TemplateDrawing> draw(const Fld* fields, const Fld* selected, const KeisenLists& lines) const;
  // The field under the window point (x, y): the first field holding it
  // without a child that holds it, else the last one whose child holds it;
  // null for none. Coordinates are compared as 16-bit values.
  Fld* pick(Fld* fields, int x, int y) const;

 private:
  int maximum(bool vertical) const;
  void clampPositions();

  int divisor_ = 8;
  int clientWidth_ = 0, clientHeight_ = 0;
  int x_ = 0, y_ = 0;
};

// The overlay: each field with its corners put in order and not empty,
// filled from (x1 / s - ox, y1 / s - oy) to (x2 / s - ox, y2 / s - oy).
// False without a target or with s <= 0.
bool drawFldList(quvel::ui::DrawTarget target, const Fld* fields, std::uint32_t colour, int s, int ox, int oy);
// Every line of both lists, from (x1 / s - ox, y1 / s - oy) to (x2 / s -
// ox, y2 / s - oy).
bool drawKeisenList(quvel::ui::DrawTarget target, const KeisenLists& lines, std::uint32_t colour, int s, int ox,
                    int oy);

}  // namespace dorvane
