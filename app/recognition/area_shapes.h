#pragma once
// The recognition areas' drawing as data: the shapes (rectangles, lines,
// texts, icon cells) that the image view paints over the page, in client
// pixels, and what the drawing needs of the program around it.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/rect.h"

namespace quvel::app {

struct Settings;

// A colour as 0x00BBGGRR.
using ColorRef = std::uint32_t;
constexpr ColorRef rgbColor(int r, int g, int b) {
  return static_cast<ColorRef>(r) | static_cast<ColorRef>(g) << 8 | static_cast<ColorRef>(b) << 16;
}

enum class ShapeKind : std::uint8_t {
  kRectangle,  // rect: left, top, right, bottom (right and bottom exclusive)
  kLine,       // rect: from (x1, y1) to (x2, y2)
  kText,       // text drawn with its top-left at (x1, y1)
  kIcon,       // a 20 × 20 cell of the area icon strip at (x1, y1)
};

enum class PenStyle : std::uint8_t { kNull, kSolid, kDotted };

struct AreaShape {
  ShapeKind kind = ShapeKind::kRectangle;
  Rect rect{};
  PenStyle pen = PenStyle::kNull;
  int penWidth = 1;
  ColorRef penColor = 0;
  bool filled = false;
  ColorRef brushColor = 0;
  // A fill that tints the page under it rather than covering it.
  bool tint = false;
  // Rectangles left out of a fill (the invalid regions of a highlighted area).
  std::vector<Rect> excluded;
  std::string text;  // CP932
  ColorRef textColor = 0;
  ColorRef textBackground = 0;
  int iconCell = -1;
};

// Label font: "ＭＳ 明朝" of the given pixel height.
struct LabelFontMetrics {
  int averageWidth = 0;
  int height = 0;
  int externalLeading = 0;
};

// What the area drawing asks of the program around it.
class AreaPaintEnvironment {
 public:
  virtual ~AreaPaintEnvironment() = default;
  virtual LabelFontMetrics LabelFont(int pixelHeight) const = 0;
  // The outline colour of an area (GetAreaColor).
  virtual ColorRef AreaColor(int kind, int direction) const = 0;
  // The engine kind (2: the Asian-language engine) and its language (1
  // simplified Chinese, 2 traditional Chinese, 3 Hangul).
  virtual int EngineKind() const = 0;
  virtual int AsianLanguage() const = 0;
  // The main window is in its layout-processing mode.
  virtual bool LayoutProcessing() const = 0;
};

// The outline colour of an area from the nine area colours of the settings:
// kind 1 text with pictures; 2 text, −1 table (direction 0 horizontal, 1
// vertical, other undecided); −2 picture; any other kind automatic.
ColorRef GetAreaColor(const Settings& settings, int kind, int direction);

// Label font height for a zoom divisor.
constexpr int labelFontHeight(int divisor) { return 32 / divisor + 10; }

// The icon cells of an area: kind (−1 none) and language (−1 for pictures).
int areaKindIcon(std::uint8_t code);
int areaLanguageIcon(int language, int mixedEuropean, int engineKind, int asianLanguage);
int areaDirectionIcon(int direction);

}  // namespace quvel::app
