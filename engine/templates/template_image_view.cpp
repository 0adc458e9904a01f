/*
 * Turns template fields and ruled lines from page pixels into drawing primitives for a scaled,
 * scrolled window, and a click back into a field. The view holds only the divisor, the client size
 * and the two scroll positions; lists are passed in on each call and not kept. A new divisor or
 * client size ends in clampPositions, so that draw and pick work inside the scroll range. The
 * overlay functions at the end use none of this state and take scale and origin from the caller.
 */
#include "engine/templates/template_image_view.h"

#include <algorithm>
#include <string>

#include "engine/templates/template_conditions.h"
#include "records/box_corners.h"
#include "records/circular_list.h"

namespace dorvane {

using quvel::ui::ScrollAction;

namespace {

int numberOfFldsIn(const Fld* list) { return listCount(list); }

}  // namespace
using quvel::ui::TemplateDrawing;

std::uint32_t templateFieldColour(std::uint8_t areaCode) {
  switch (areaCode) {
    case 1:
    case 2: return kTemplateTextColour;
    case 254: return kTemplatePictureColour;
    case 255: return kTemplateTableColour;
    default: return kTemplateOtherColour;
  }
}

bool fieldsBoundingBox(const Fld* fields, FieldsBox& box) {
  // The default box is inside out, so the first field sets every side; without fields it is left
  // that way.
  box = FieldsBox{};
  if (numberOfFldsIn(fields) == 0) return false;
  for (const Fld* f : listNodes(fields)) uniteCorners(box, *f);
  return true;
}

// Scroll positions are window pixels and are clamped, not rescaled: with a client width of 400, x_
// = 900 at divisor 8 becomes 287 at 16 (11000 / 16 = 687, less 400).
void TemplateImageView::setDivisor(int divisor) {
  if (divisor != 4 && divisor != 8 && divisor != 16 && divisor != 32) return;
  divisor_ = divisor;
  clampPositions();
}

void TemplateImageView::setClientSize(int width, int height) {
  clientWidth_ = std::max(0, width);
  clientHeight_ = std::max(0, height);
  clampPositions();
}

int TemplateImageView::maximum(bool vertical) const {
  // At divisor 8 the drawing is 1375 pixels long, so a client of 400 scrolls up to 975. The floor
  // of 0 covers a client larger than the drawing and keeps the bounds of std::clamp in order.
  return std::max(0, kTemplateImageExtent / divisor_ - (vertical ? clientHeight_ : clientWidth_));
}

void TemplateImageView::clampPositions() {
  x_ = std::clamp(x_, 0, maximum(false));
  y_ = std::clamp(y_, 0, maximum(true));
}

quvel::ui::TemplateScrollBar TemplateImageView::scrollBar(bool vertical) const {
  return {vertical ? y_ : x_, maximum(vertical)};
}

bool TemplateImageView::scroll(bool vertical, ScrollAction action, int thumb) {
  int& position = vertical ? y_ : x_;
  int next = position;
  switch (action) {
    case ScrollAction::LineUp: next -= 20; break;
    case ScrollAction::LineDown: next += 20; break;
    case ScrollAction::PageUp: next -= 200; break;
    case ScrollAction::PageDown: next += 200; break;
    case ScrollAction::ThumbPosition:
    case ScrollAction::ThumbTrack: next = thumb; break;
    case ScrollAction::Top: next = 0; break;
    case ScrollAction::Bottom: next = kTemplateImageExtent / divisor_ - 200; break;
  }
  // The steps above may overshoot either end, so the change is judged after clamping: LineDown at
  // the maximum returns false.
  next = std::clamp(next, 0, maximum(vertical));
  const bool changed = next != position;
  position = next;
  return changed;
}

void TemplateImageView::reset() { x_ = y_ = 0; }

namespace {

TemplateDrawing shape(TemplateDrawing::Kind kind, int x1, int y1, int x2, int y2, std::uint32_t colour, int width = 1) {
  TemplateDrawing d;
  d.kind = kind;
  d.x1 = x1, d.y1 = y1, d.x2 = x2, d.y2 = y2;
  d.color = colour;
  d.width = width;
  return d;
}

struct Mapper {
  int s, x, y;
  TemplateDrawing rect(TemplateDrawing::Kind kind, const Fld& f, std::uint32_t colour, int inset = 0,
                       int width = 1) const {
    // x2 and y2 are the last pixels inside the field, hence the + 1 before dividing: x 80 to 159
    // at s = 8 gives 10 to 20, and a neighbour starting at 160 begins at 20 without a gap.
    return shape(kind, f.x1 / s - x + inset, f.y1 / s - y + inset, (f.x2 + 1) / s - x - inset,
                 (f.y2 + 1) / s - y - inset, colour, width);
  }
};

void drawOutlines(std::vector<TemplateDrawing>& out, const FieldsBox& box, const Mapper& m) {
  struct Page {
    int width, height;
    const char* label;
  };
  const Page pages[] = {{kA4Long, kA4Short, "A4横 400 DPI"}, {kA4Short, kA4Long, "A4縦 400 DPI"}};
  for (const Page& p : pages) {
    // A page is outlined only when the fields end inside it, so both, one or none may appear: x2 =
    // 4000, y2 = 3000 gives the landscape page only.
    if (!(box.x2 < p.width && box.y2 < p.height)) continue;
    const int right = p.width / m.s - m.x, bottom = p.height / m.s - m.y;
    out.push_back(shape(TemplateDrawing::Kind::DottedLine, right, -m.y, right, bottom, 0));
    out.push_back(shape(TemplateDrawing::Kind::DottedLine, right, bottom, -m.x, bottom, 0));
    TemplateDrawing label = shape(TemplateDrawing::Kind::Text, right, bottom, right, bottom, 0, -1);
    label.text = templateText(p.label);
    out.push_back(label);
  }
}

}  // namespace

std::vector<TemplateDrawing> TemplateImageView::draw(const Fld* fields, const Fld* selected,
                                                     const KeisenLists& lines) const {
  std::vector<TemplateDrawing> out;
  if (numberOfFldsIn(fields) == 0) return out;
  const Mapper m{divisor_, x_, y_};
  int number = 0;
  for (const Fld* f : listNodes(fields)) {
    ++number;
    out.push_back(m.rect(TemplateDrawing::Kind::FilledRect, *f, templateFieldColour(f->attr.code)));
    for (const Fld* c : listNodes(f->children)) {
      out.push_back(m.rect(TemplateDrawing::Kind::DottedOutline, *c, kTemplateCellColour, 1));
    }
    if (f == selected) {
      out.push_back(m.rect(TemplateDrawing::Kind::Outline, *f, kTemplateSelectedColour, 1, 2));
      // These fills would cover the dotted cell outlines pushed above, so each outline is pushed
      // again after its fill.
      for (const Fld* c : listNodes(f->children)) {
        out.push_back(m.rect(TemplateDrawing::Kind::FilledRect, *c, kTemplateCellColour, 1));
        out.push_back(m.rect(TemplateDrawing::Kind::DottedOutline, *c, kTemplateCellColour, 1));
      }
    }
    TemplateDrawing text = shape(TemplateDrawing::Kind::Text, f->x1 / m.s - m.x + 2, f->y1 / m.s - m.y + 2, 0, 0,
                                 0xFFFFFF);
    text.text = std::to_string(number);
    out.push_back(text);
  }
  for (const Keisen* list : {lines.horizontal, lines.vertical}) {
    for (const Keisen* k : listNodes(list)) {
      out.push_back(shape(TemplateDrawing::Kind::Line, k->x1 / m.s - m.x, k->y1 / m.s - m.y, k->x2 / m.s - m.x,
                          k->y2 / m.s - m.y, 0));
    }
  }
  FieldsBox box;
  fieldsBoundingBox(fields, box);
  drawOutlines(out, box, m);
  return out;
}

namespace {

// Edges do not count as inside, so a click exactly on a border shared by two fields hits neither.
bool holds(const Fld& f, std::int16_t x, std::int16_t y) {
  return static_cast<std::int16_t>(f.x1) < x && x < static_cast<std::int16_t>(f.x2) &&
         static_cast<std::int16_t>(f.y1) < y && y < static_cast<std::int16_t>(f.y2);
}

}  // namespace

Fld* TemplateImageView::pick(Fld* fields, int x, int y) const {
  // Undoes the mapping of draw: window x 50 with x_ = 100 at divisor 8 is page x 1200.
  const auto px = static_cast<std::int16_t>(divisor_ * (x + x_));
  const auto py = static_cast<std::int16_t>(divisor_ * (y + y_));
  Fld* remembered = nullptr;
  for (Fld* f : listNodes(fields)) {
    if (!holds(*f, px, py)) continue;
    bool childHolds = false;
    for (const Fld* c : listNodes(f->children)) childHolds = childHolds || holds(*c, px, py);
    if (!childHolds) return f;
    // A field hit inside a cell is only a fallback: the search goes on for one that holds the
    // point outside its cells.
    remembered = f;
  }
  return remembered;
}

bool drawFldList(quvel::ui::DrawTarget target, const Fld* fields, std::uint32_t colour, int s, int ox, int oy) {
  if (target == nullptr || s <= 0) return false;
  std::vector<quvel::Rect> rects;
  for (const Fld* f : listNodes(fields)) {
    // Corners may come in either order, and the rectangle passed on needs the smaller ones first.
    const std::int32_t x1 = std::min(f->x1, f->x2), x2 = std::max(f->x1, f->x2);
    const std::int32_t y1 = std::min(f->y1, f->y2), y2 = std::max(f->y1, f->y2);
    if (x1 == x2 || y1 == y2) continue;
    rects.push_back(quvel::Rect{x1 / s - ox, y1 / s - oy, x2 / s - ox, y2 / s - oy});
  }
  if (rects.empty()) return true;
  return quvel::ui::engineUi().fillRectsXor(target, rects, colour);
}

bool drawKeisenList(quvel::ui::DrawTarget target, const KeisenLists& lines, std::uint32_t colour, int s, int ox,
                    int oy) {
  // s divides every coordinate below, so zero has to be turned away first.
  if (target == nullptr || s <= 0) return false;
  std::vector<quvel::ui::LineSegment> segments;
  for (const Keisen* list : {lines.horizontal, lines.vertical}) {
    for (const Keisen* k : listNodes(list)) {
      segments.push_back({k->x1 / s - ox, k->y1 / s - oy, k->x2 / s - ox, k->y2 / s - oy});
    }
  }
  if (segments.empty()) return true;
  return quvel::ui::engineUi().drawLinesXor(target, segments, colour);
}

}  // namespace dorvane
