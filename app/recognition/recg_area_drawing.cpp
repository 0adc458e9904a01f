// The recognition areas' drawing as shapes (recg_area.h). The view paints
// the shapes over the page from the model's state on every repaint, so
// nothing is drawn twice to be taken away.

#include <algorithm>
#include <cstdio>
#include <utility>

#include "app/recognition/area_list.h"
#include "app/recognition/recg_area.h"

namespace quvel::app {
namespace {

// Turns the area list, the selection and a running drag into a list of shapes, appended in the
// order they are to be painted. Paint puts the drag rectangle first, then tints and outlines,
// handles, and labels with their icons. Area coordinates are image coordinates and are converted
// by zoom divisor and scroll offset, while the drag rectangle is used as it is. During a drag the
// selected area's own outline and label are left out, since the drag rectangle stands for it.
constexpr ColorRef kBlack = rgbColor(0, 0, 0);
// Used both for the icons and for the room drawLabel leaves for them, so the two stay matched.
constexpr int kIconSize = 20;

// These are the tint colours; any code not listed, separators included, gets light grey.
ColorRef highlightColor(std::uint8_t code) {
  switch (code) {
    case kRecgAreaText:
      return rgbColor(127, 255, 127);
    case kRecgAreaTable:
      return rgbColor(0, 255, 255);
    case kRecgAreaPicture:
      return rgbColor(255, 127, 127);
    default:
      return rgbColor(223, 223, 223);
  }
}

AreaShape outline(const Rect& r, PenStyle pen, int width, ColorRef color) {
  AreaShape s;
  s.kind = ShapeKind::kRectangle;
  s.rect = r;
  s.pen = pen;
  s.penWidth = width;
  s.penColor = color;
  return s;
}

AreaShape fill(const Rect& r, ColorRef color) {
  AreaShape s;
  s.kind = ShapeKind::kRectangle;
  s.rect = r;
  s.filled = true;
  s.brushColor = color;
  return s;
}

// The handle squares of a view rectangle: seven, or eight with the top-left.
void addHandles(const Rect& v, bool topLeft, ColorRef color, std::vector<AreaShape>& out) {
  const int mx = (v.x1 + v.x2) / 2;
  const int my = (v.y1 + v.y2) / 2;
  // Each square is 5 by 5, just inside the edge. For a view rectangle (0,0,100,60) the middle is
  // (50,30) and the top one is (48,1,53,6).
  const Rect squares[] = {
      {mx - 2, v.y1 + 1, mx + 3, v.y1 + 6}, {mx - 2, v.y2 - 4, mx + 3, v.y2 + 1},
      {v.x1 + 1, my - 2, v.x1 + 6, my + 3}, {v.x2 - 4, my - 2, v.x2 + 1, my + 3},
      {v.x1 + 1, v.y2 - 4, v.x1 + 6, v.y2 + 1}, {v.x2 - 4, v.y1 + 1, v.x2 + 1, v.y1 + 6},
      {v.x2 - 4, v.y2 - 4, v.x2 + 1, v.y2 + 1},
  };
  for (const Rect& r : squares) out.push_back(fill(r, color));
  // The top-left corner is where an area's label normally starts, so it gets a square only on
  // request, as for the current sub-area.
  if (topLeft) out.push_back(fill({v.x1 + 1, v.y1 + 1, v.x1 + 6, v.y1 + 6}, color));
}

}  // namespace

void CRecgArea::Paint(const AreaPaintEnvironment& env, std::vector<AreaShape>& out) {
  // Comes before the test for areas, so that a drag shows even on a page that has none yet.
  // Holding shift turns off the pen that shows the area's state.
  if (tracking_ && bandDrawn_) DrawTrackRect(env, modifier_ != kMouseKeyShift, out);
  if (!HasAreas()) return;
  DrawOutlines(env, out);
  if (!tracking_) DrawHandles(out);
  DrawLabels(env, nullptr, tracking_, out);
}

void CRecgArea::DrawOutlines(const AreaPaintEnvironment& env, std::vector<AreaShape>& out) const {
  forEachArea(head_, [&](Fld* area, int) {
    const ColorRef color = env.AreaColor(static_cast<std::int8_t>(area->attr.code), area->attr.direction);
    // A thick outline tells a laid-out area from one still waiting for layout.
    const int width = area->laidOut != 0 ? 2 : 1;
    const bool selected = area == shared_.selected;
    // The tint goes in before the outlines so that they are painted over it.
    if (selected && !tracking_) DrawHighlight(area, out);
    forEachArea(area->children, [&](Fld* region, int) {
      out.push_back(outline(toView(areaRect(*region)), PenStyle::kDotted, 1, rgbColor(64, 64, 64)));
      return true;
    });
    // The sub-areas are already in the list at this point, so they stay visible while their parent
    // is dragged.
    if (selected && tracking_) return true;
    AreaShape s = outline(toView(areaRect(*area)), PenStyle::kSolid, width, color);
    if (area->attr.code == kRecgAreaSeparator) s.kind = ShapeKind::kLine;
    out.push_back(s);
    return true;
  });
}

// Sub-areas are listed as excluded, so the tint covers only the part of the area outside them. The
// ring's head is refused because it is not an area.
void CRecgArea::DrawHighlight(const Fld* area, std::vector<AreaShape>& out) const {
  if (area == nullptr || area == head_) return;
  AreaShape s = fill(toView(areaRect(*area)), area == shared_.selected ? highlightColor(area->attr.code)
                                                                       : rgbColor(223, 223, 223));
  s.tint = true;
  forEachArea(area->children, [&](Fld* region, int) {
    s.excluded.push_back(toView(areaRect(*region)));
    return true;
  });
  out.push_back(std::move(s));
}

void CRecgArea::DrawHandles(std::vector<AreaShape>& out) const {
  if (!HasAreas()) return;
  // In draw mode 1 the areas' handles turn grey, so that the black ones of the current sub-area
  // stand out.
  const ColorRef color = drawMode_ == 1 ? rgbColor(127, 127, 127) : kBlack;
  forEachArea(head_, [&](Fld* area, int) {
    if (marks_.count(area) == 0 || area->attr.code == kRecgAreaSeparator) return true;
    const Rect v = toView(areaRect(*area));
    // DrawOutlines tints only the selected area, so the other marked ones get their tint here.
    if (area != shared_.selected) {
      out.push_back(fill(v, highlightColor(area->attr.code)));
      out.back().tint = true;
    }
    addHandles(v, false, color, out);
    return true;
  });
  const Fld* selected = shared_.selected;
  // The current sub-area gets all eight squares.
  if (drawMode_ == 1 && selected != nullptr && selected->children != nullptr && currentSub_ != nullptr) {
    addHandles(toView(areaRect(*currentSub_)), true, kBlack, out);
  }
}

// Draws one area's sub-areas alone, in black where DrawOutlines uses dark grey.
void CRecgArea::DrawSubAreas(const Fld* area, std::vector<AreaShape>& out) const {
  if (area == nullptr) return;
  forEachArea(area->children, [&](Fld* region, int) {
    out.push_back(outline(toView(areaRect(*region)), PenStyle::kDotted, 1, kBlack));
    return true;
  });
}

void CRecgArea::drawLabel(const Fld& area, int position, const LabelFontMetrics& font,
                          const AreaPaintEnvironment& env, std::vector<AreaShape>& out) const {
  // A sub-area in the same top-left corner would lie under the label, so the label moves to its
  // right edge. With the area at (100,100) and a sub-area from (100,100) to (180,140), the anchor
  // is x = 180. The first match ends the walk.
  int anchorX = area.x1;
  forEachArea(area.children, [&](Fld* region, int) {
    if (region->x1 != area.x1 || region->y1 != area.y1) return true;
    anchorX = region->x2;
    return false;
  });
  const int x = imageToView(anchorX, divisor_, scrollX_) + 1;
  const int y = imageToView(area.y1, divisor_, scrollY_) + 1;
  const int w = labelWidth(font, position);
  int right = x + w;
  // Widens the box for the icons: one icon width for a picture, three for other kinds. With x = 50
  // and w = 18, a text box ends at 50 + 18 + 60 = 128. Separators and order mode have no icons.
  if (orderPosition_ == 0 && area.attr.code != kRecgAreaSeparator) {
    right += area.attr.code == kRecgAreaPicture ? kIconSize : 3 * kIconSize;
  }
  // In order mode the labels are white boxes, numbered red up to the last
  // position taken and blue after.
  const bool ordering = orderPosition_ > 0;
  AreaShape box = outline({x, y, right, y + labelHeight(font)}, PenStyle::kSolid, 1, kBlack);
  box.filled = true;
  box.brushColor = ordering ? rgbColor(255, 255, 255) : rgbColor(192, 127, 192);
  out.push_back(std::move(box));

  char digits[16];
  // Pads to two characters, so 7 becomes a blank and 7; labelDigits then decides how many
  // characters are used. Sixteen bytes hold any int.
  std::snprintf(digits, sizeof digits, "%2d", position);
  AreaShape text;
  text.kind = ShapeKind::kText;
  // The rectangle has no extent; it only gives the point where the text starts.
  text.rect = {x + 1, y + 1, x + 1, y + 1};
  text.text.assign(digits, static_cast<std::size_t>(labelDigits(position)));
  // With orderPosition_ at 3, labels 1 and 2 are red, and 3 onwards are blue.
  text.textColor = ordering && position < orderPosition_ ? rgbColor(255, 0, 0) : rgbColor(0, 0, 255);
  text.textBackground = rgbColor(255, 255, 255);
  out.push_back(std::move(text));
  if (!ordering && area.attr.code != kRecgAreaSeparator) DrawAreaIcons(env, &area, x + w, y, out);
}

// Given one area, draws its label alone and remembers that area's corner in image coordinates.
// Given null, draws every label, except the selected area's if asked. Given the ring's head it
// does the same, but draws nothing when skipSelected is set.
void CRecgArea::DrawLabels(const AreaPaintEnvironment& env, const Fld* area, bool skipSelected,
                           std::vector<AreaShape>& out) {
  if (!showNumbers_ && orderPosition_ == 0) return;
  const LabelFontMetrics font = env.LabelFont(labelFontHeight(divisor_));
  if (area != nullptr && area != head_) {
    const int position = GetAreaIndex(area);
    // An area that is not in the list has no number to show.
    if (position < 1) return;
    drawLabel(*area, position, font, env, out);
    lastLabelX_ = area->x1;
    lastLabelY_ = area->y1;
    return;
  }
  if (area != nullptr && skipSelected) return;
  // Numbers come from the position in the list, so leaving out the selected area does not renumber
  // the others.
  forEachArea(head_, [&](Fld* p, int position) {
    if (!(skipSelected && p == shared_.selected)) drawLabel(*p, position, font, env, out);
    return true;
  });
}

void CRecgArea::DrawAreaIcons(const AreaPaintEnvironment& env, const Fld* area, int x, int y,
                              std::vector<AreaShape>& out) const {
  if (area == nullptr || !showNumbers_ || orderPosition_ != 0) return;
  // Each icon moves x on by its width, so an icon left out leaves no gap.
  auto icon = [&](int cell) {
    AreaShape s;
    s.kind = ShapeKind::kIcon;
    s.rect = {x, y, x + kIconSize, y + kIconSize};
    s.iconCell = cell;
    out.push_back(s);
    x += kIconSize;
  };
  const AreaAttributes& a = area->attr;
  // A negative cell means there is no icon for this kind.
  if (const int kind = areaKindIcon(a.code); kind >= 0) icon(kind);
  if (a.code != kRecgAreaPicture) {
    icon(areaLanguageIcon(a.language, a.mixedEuropean, env.EngineKind(), env.AsianLanguage()));
  }
  icon(areaDirectionIcon(a.direction));
}

// The tests run in order, and the first that holds picks the pen: shift in draw mode 0 without
// immediate layout, then draw modes 1 and 2, then whether the selected area is laid out. Without a
// selection the shared attributes stand in, and only a picture differs from black.
void CRecgArea::DrawTrackRect(const AreaPaintEnvironment& env, bool statePen, std::vector<AreaShape>& out) const {
  const Fld* selected = shared_.selected;
  const AreaAttributes& attrs = selected != nullptr ? selected->attr : shared_.current;
  AreaShape s = outline(track_, PenStyle::kSolid, 1, kBlack);
  if (!statePen && !env.LayoutProcessing() && drawMode_ == 0) {
    s.penColor = rgbColor(192, 192, 192);
  } else if (drawMode_ == 1) {
    s.pen = PenStyle::kDotted;
  } else if (drawMode_ == 2) {
    s.pen = PenStyle::kDotted;
    s.penColor = rgbColor(0, 192, 192);
  } else if (selected == nullptr || selected->laidOut == 0) {
    s.penColor = attrs.code == kRecgAreaPicture ? rgbColor(255, 0, 0) : kBlack;
  } else {
    // A laid-out area keeps its thick line while dragged, coloured by its code; codes not listed
    // stay black.
    s.penWidth = 2;
    switch (attrs.code) {
      case kRecgAreaTable:
        s.penColor = rgbColor(0, 0, 255);
        break;
      case kRecgAreaText:
        s.penColor = rgbColor(0, 255, 0);
        break;
      case kRecgAreaPicture:
        s.penColor = rgbColor(255, 0, 0);
        break;
      case kRecgAreaTextWithPictures:
        s.penColor = rgbColor(255, 255, 0);
        break;
      default:
        break;
    }
  }
  if (drawMode_ == 2) s.kind = ShapeKind::kLine;
  out.push_back(s);
}

// Takes image coordinates and starts at the same one-pixel offset as drawLabel. The rectangle is
// two labels high, but ends at the image's bottom edge. With an average character width of 8 it is
// 2 * (16 + 2) = 36 wide. Without areas it returns an empty rectangle.
Rect CRecgArea::InvalidateLabel(const AreaPaintEnvironment& env, int x, int y) const {
  if (!HasAreas()) return Rect{};
  const LabelFontMetrics font = env.LabelFont(labelFontHeight(divisor_));
  const int left = imageToView(x, divisor_, scrollX_) + 1;
  const int top = imageToView(y, divisor_, scrollY_) + 1;
  const int bottom = std::min(top + 2 * labelHeight(font), imageToView(imageHeight_, divisor_, scrollY_));
  return Rect{left, top, left + 2 * (2 * font.averageWidth + 2), bottom};
}

}  // namespace quvel::app
