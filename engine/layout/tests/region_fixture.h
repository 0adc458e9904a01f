#pragma once
// A region for the segmentation tests: a LayoutState and the 1-bit page it
// lays out, built from a short description (lines of characters at a
// pitch, ruled lines, pictures, dots, attributes and statistics).
//
//   RegionFixture region(1400, 900);          // 400 dpi, fixed area, horizontal
//   region.chars(40, 40, 48, 64)              // 40 x 40 at pitch 48, line pitch 64
//         .column(40, 40, 6, 12)              // six lines of twelve characters
//         .vRule(700, 20, 600);
//   groupOutlineBySizeBand(region.state(), region.bandReach());
//
// Characters are hollow squares (a ring with strokes of an eighth of the
// size): one component each, drawn on the page and added to state.outlines
// with their pixel counts. Ruled lines go to state.hLines (kind 1) and
// state.vLines (kind 2) as boxes running between their ends; pictures to
// state.pictures (kind 101); dots to state.tinyOutlines. Every list is kept
// in the order the steps expect (outlines, hLines, pictures and dots by
// top edge, vLines by left edge). The layout thresholds are set up for the
// page's resolution by the constructor (they are process-wide).

#include <cstdint>

#include "engine/layout/measures/layout_state.h"
#include "records/records.h"

namespace segtest {

class RegionFixture {
 public:
  RegionFixture(std::int32_t width, std::int32_t height, std::int16_t dpi = 400);
  ~RegionFixture();
  RegionFixture(const RegionFixture&) = delete;
  RegionFixture& operator=(const RegionFixture&) = delete;

  LayoutState& state() { return state_; }
  CPICT_INFO& image() { return image_; }
  AreaAttributes& attrs() { return state_.attrs; }
  // Pixels per millimetre (dpi x 4 / 100).
  double unit() const;

  // ---- Statistics: character size w x h, pitch (w + hGap) and line pitch
  // (h + vGap); later characters are drawn at this size.
  RegionFixture& chars(std::int32_t w, std::int32_t h, std::int32_t pitch, std::int32_t linePitch);
  // The driver's band reach: pitch x bandPitchPercent / 100.
  std::int32_t bandReach() const;
  // The vertical thresholds at the page's resolution and the sizes of the
  // vertical-writing tests: characters 40 x 40, columns at a pitch of 64
  // (hGap 24), characters at a pitch of 48 down a column (vGap 8).
  RegionFixture& verticalSizes();

  // ---- Attributes
  RegionFixture& automatic();  // area code 255
  RegionFixture& european();   // European flag 1

  // ---- Contents (page coordinates, inclusive)
  // One character of the current size with its top left corner at (x, y).
  RegionFixture& character(std::int32_t x, std::int32_t y);
  // One solid component.
  RegionFixture& blob(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
  // `count` characters at the pitch from (x, y).
  RegionFixture& line(std::int32_t x, std::int32_t y, int count);
  // `lines` lines of `count` characters at the line pitch from (x, y).
  RegionFixture& column(std::int32_t x, std::int32_t y, int lines, int count);
  // A line of vertical writing: `count` characters down from (x, y) at the
  // line pitch.
  RegionFixture& verticalLine(std::int32_t x, std::int32_t y, int count);
  // Ruled lines `thickness` pixels thick, drawn and listed.
  RegionFixture& hRule(std::int32_t x1, std::int32_t x2, std::int32_t y, std::int32_t thickness = 3,
                       std::int16_t mark = 0);
  RegionFixture& vRule(std::int32_t x, std::int32_t y1, std::int32_t y2, std::int32_t thickness = 3,
                       std::int16_t mark = 0);
  // A picture component striped to about `percent` black (every row when
  // 100), with its exact pixel count.
  RegionFixture& picture(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, int percent,
                         std::int16_t mark = 0);
  // A solid dot of size x size pixels in the small-component list.
  RegionFixture& dot(std::int32_t x, std::int32_t y, std::int32_t size);

 private:
  Outline* add(Outline** list, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
               std::int32_t pixels, std::int16_t kind, std::int16_t mark);
  void fill(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

  CPICT_INFO image_{};
  LayoutState state_{};
  std::int32_t pitch_ = 0;
  std::int32_t linePitch_ = 0;
};

// A fixed region of vertical writing, its direction decided, with the
// vertical sizes (see verticalSizes()).
class VerticalRegion : public RegionFixture {
 public:
  VerticalRegion(std::int32_t width, std::int32_t height);
};

}  // namespace segtest
