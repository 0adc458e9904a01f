/*
 * Paints a one-bit page and records the same content as component lists in a layout state, so that
 * a segmentation step can be run on input whose boxes and pixel counts are known. Each content
 * call draws through fill, adds a box through add and re-sorts the list it touched. line, column
 * and verticalLine all end in character and place it by pitch_ and linePitch_, so chars or
 * verticalSizes has to come first.
 */
#include "engine/layout/tests/region_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/bit_rows.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/measures/millimetres.h"
#include "records/circular_list.h"
#include "records/outline_lists.h"
#include "platform/imageio/imageio.h"

namespace segtest {

RegionFixture::RegionFixture(std::int32_t width, std::int32_t height, std::int16_t dpi) {
  LayoutThresholdInit();
  normalizeLayoutThreshold(dpi);
  InitCPictInfo(&image_);
  image_.width = width;
  image_.height = height;
  image_.bitsPerPixel = 1;
  image_.xResolution = image_.yResolution = image_.workResolution = dpi;
  EXPECT_EQ(CreateNewImageToCPictInfo(&image_), kImgOk);
  EXPECT_EQ(initLayoutState(state_), 1);
  // The state borrows this object's own image_, so it must not be used once the fixture is gone.
  state_.image = &image_;
  state_.workRect = state_.areaRect = {0, 0, width - 1, height - 1};
  state_.attrs.direction = kDirectionHorizontal;
  // Copied here, so later calls to automatic or european, or the direction set by VerticalRegion,
  // change attrs but leave origAttrs at the starting values.
  state_.origAttrs = state_.attrs;
}

RegionFixture::~RegionFixture() {
  // The state goes first, while the image it points to still exists.
  freeLayoutState(state_);
  ClearCPictInfo(&image_);
}

double RegionFixture::unit() const { return pixelsPerMillimetre(image_.workResolution); }

RegionFixture& RegionFixture::chars(std::int32_t w, std::int32_t h, std::int32_t pitch, std::int32_t linePitch) {
  state_.charWidth = w;
  state_.charHeight = h;
  state_.hGap = pitch - w;
  state_.vGap = linePitch - h;
  pitch_ = pitch;
  linePitch_ = linePitch;
  return *this;
}

// Multiplies before dividing, so the fraction is dropped once, at the end; the result is 0 until a
// pitch has been set.
std::int32_t RegionFixture::bandReach() const { return pitch_ * scaledLayoutThresholds.bandPitchPercent / 100; }

RegionFixture& RegionFixture::verticalSizes() {
  VLayoutThresholdInit();
  normalizeVLayoutThreshold(1, image_.workResolution);
  return chars(40, 40, 64, 48);
}

RegionFixture& RegionFixture::automatic() {
  state_.attrs.code = kAreaCodeAuto;
  return *this;
}

RegionFixture& RegionFixture::european() {
  state_.attrs.european = 1;
  return *this;
}

void RegionFixture::fill(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  const quvel::Rect r{x1, y1, x2, y2};
  fillImageRect(&image_, &r);
}

Outline* RegionFixture::add(Outline** list, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                            std::int32_t pixels, std::int16_t kind, std::int16_t mark) {
  Outline* o = createOutline(list);
  EXPECT_NE(o, nullptr);
  o->x1 = x1, o->y1 = y1, o->x2 = x2, o->y2 = y2;
  o->pixelCount = pixels;
  o->kind = kind;
  o->mark = mark;
  return o;
}

RegionFixture& RegionFixture::character(std::int32_t x, std::int32_t y) {
  const std::int32_t w = state_.charWidth, h = state_.charHeight;
  const std::int32_t s = std::max(1, std::min(w, h) / 8);
  fill(x, y, x + w - 1, y + s - 1);
  fill(x, y + h - s, x + w - 1, y + h - 1);
  fill(x, y, x + s - 1, y + h - 1);
  fill(x + w - s, y, x + w - 1, y + h - 1);
  // The strokes overlap at the corners, so the count is the box less its hollow: 40 x 40 gives s =
  // 5, a hollow of 30 x 30 and 1600 - 900 = 700 pixels, where adding up four strokes would give
  // 800. Each side is clamped for tiny sizes: at 1 x 1 both are -1, and their product would count
  // as one hollow pixel.
  const std::int32_t inner = std::max(0, w - 2 * s) * std::max(0, h - 2 * s);
  add(&state_.outlines, x, y, x + w - 1, y + h - 1, w * h - inner, kOutlineUnclassified, 0);
  sortOutlineByY(state_.outlines);
  return *this;
}

RegionFixture& RegionFixture::blob(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  fill(x1, y1, x2, y2);
  add(&state_.outlines, x1, y1, x2, y2, (x2 - x1 + 1) * (y2 - y1 + 1), kOutlineUnclassified, 0);
  sortOutlineByY(state_.outlines);
  return *this;
}

RegionFixture& RegionFixture::line(std::int32_t x, std::int32_t y, int count) {
  for (int i = 0; i < count; ++i) character(x + i * pitch_, y);
  return *this;
}

RegionFixture& RegionFixture::column(std::int32_t x, std::int32_t y, int lines, int count) {
  for (int i = 0; i < lines; ++i) line(x, y + i * linePitch_, count);
  return *this;
}

// Steps by linePitch_, not pitch_: after verticalSizes the characters start at y, y + 48, y + 96.
RegionFixture& RegionFixture::verticalLine(std::int32_t x, std::int32_t y, int count) {
  for (int i = 0; i < count; ++i) character(x, y + i * linePitch_);
  return *this;
}

RegionFixture& RegionFixture::hRule(std::int32_t x1, std::int32_t x2, std::int32_t y, std::int32_t thickness,
                                    std::int16_t mark) {
  fill(x1, y, x2, y + thickness - 1);
  add(&state_.hLines, x1, y, x2, y + thickness - 1, (x2 - x1 + 1) * thickness, 1, mark);
  sortOutlineByY(state_.hLines);
  return *this;
}

RegionFixture& RegionFixture::vRule(std::int32_t x, std::int32_t y1, std::int32_t y2, std::int32_t thickness,
                                    std::int16_t mark) {
  fill(x, y1, x + thickness - 1, y2);
  add(&state_.vLines, x, y1, x + thickness - 1, y2, (y2 - y1 + 1) * thickness, 2, mark);
  sortOutlineByX(state_.vLines);
  return *this;
}

RegionFixture& RegionFixture::picture(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                                      int percent, std::int16_t mark) {
  // Rows y with (y - y1) % 20 below percent / 5 are black; the first and
  // last rows always, so that the box is what was asked for.
  std::int32_t pixels = 0;
  const std::int32_t width = x2 - x1 + 1;
  for (std::int32_t y = y1; y <= y2; ++y) {
    // Integer division makes the share move in steps of 5 percent: 53 acts as 50, giving 10 black
    // rows in 20, and below 5 just the first and last rows are drawn.
    if ((y - y1) % 20 < percent / 5 || y == y1 || y == y2) {
      fill(x1, y, x2, y);
      pixels += width;
    }
  }
  add(&state_.pictures, x1, y1, x2, y2, pixels, 101, mark);
  sortOutlineByY(state_.pictures);
  return *this;
}

RegionFixture& RegionFixture::dot(std::int32_t x, std::int32_t y, std::int32_t size) {
  fill(x, y, x + size - 1, y + size - 1);
  add(&state_.tinyOutlines, x, y, x + size - 1, y + size - 1, size * size, kOutlineUnclassified, 0);
  sortOutlineByY(state_.tinyOutlines);
  return *this;
}

VerticalRegion::VerticalRegion(std::int32_t width, std::int32_t height) : RegionFixture(width, height) {
  // Runs after the base constructor, which set the resolution verticalSizes reads and the
  // horizontal direction replaced below.
  verticalSizes();
  attrs().direction = kDirectionDecidedVertical;
}

}  // namespace segtest
