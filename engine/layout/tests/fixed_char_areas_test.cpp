// Character boxes of a caller's fixed-character area at 400 dpi
// (u = 16 pixels per millimetre).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "records/circular_list.h"
#include "records/fld_list.h"
#include "records/recg_list.h"
#include "engine/layout/segmentation/fixed_char_areas.h"
#include "engine/layout/tests/region_fixture.h"

namespace {

// No recogniser is loaded: the size classes see the Japanese mode.
const UnloadedRecognition noRecogniser;

using segtest::RegionFixture;

// The field lives inside this struct and not in a list, so only the character boxes hung on it
// have to be freed.
struct OneField {
  Fld field{};
  ~OneField() { freeRecgList(&field.recg); }
};

TEST(FixedCharAreas, AtMostFiftyBoxesInListOrderRelativeToTheArea) {
  RegionFixture region(1400, 900);
  // Characters are 40 by 40, with a pitch of 48 across and 64 down, in 5 lines of 12.
  region.chars(40, 40, 48, 64).column(100, 100, 5, 12);  // 60 characters
  OneField f;
  f.field.x1 = 80, f.field.y1 = 90, f.field.x2 = 700, f.field.y2 = 500;
  f.field.attr.fixedChars = 1;
  ASSERT_EQ(layoutUserfldChars(&f.field, &region.image(), nullptr, noRecogniser), 1);
  ASSERT_EQ(numberOfRecgs(f.field.recg), kMaxUserfldBoxes);
  std::vector<std::vector<std::int32_t>> boxes;
  for (const Recg* r : dorvane::listNodes(f.field.recg)) boxes.push_back({r->x1, r->y1, r->x2, r->y2});
  // Boxes are relative to the area's corner at (80, 90): the first character at (100, 100) becomes
  // (20, 10).
  EXPECT_EQ(boxes.front(), (std::vector<std::int32_t>{20, 10, 59, 49}));
  EXPECT_EQ(boxes[12], (std::vector<std::int32_t>{20, 74, 59, 113}));  // the second line's first
  // Four full lines give 48 boxes, so the fiftieth is the second in line five: x = 20 + 48 = 68
  // and y = 10 + 4 * 64 = 266. The last ten characters get no box.
  EXPECT_EQ(boxes.back(), (std::vector<std::int32_t>{68, 266, 107, 305}));  // the fifth line's second
}

TEST(FixedCharAreas, AnAutomaticAreaCatchesACharacterStickingOutByLessThanOneMillimetre) {
  for (const bool automatic : {true, false}) {
    RegionFixture region(1400, 900);
    // The last character covers columns 670 to 709; 10 pixels is less than the 16 of one
    // millimetre.
    region.chars(40, 40, 48, 64).line(500, 200, 3).character(670, 200);  // 10 pixels beyond x = 699
    OneField f;
    f.field.x1 = 100, f.field.y1 = 100, f.field.x2 = 699, f.field.y2 = 499;
    if (automatic) f.field.attr.code = kAreaCodeAuto;
    ASSERT_EQ(layoutUserfldChars(&f.field, &region.image(), nullptr, noRecogniser), 1) << automatic;
    std::int32_t right = 0;
    for (const Recg* r : dorvane::listNodes(f.field.recg)) right = std::max(right, r->x2);
    if (automatic) {
      // The automatic area keeps the whole character, although its box then goes beyond the area's
      // own edge at 599.
      EXPECT_EQ(right, 709 - 100);
    } else {
      // Otherwise no box may pass the area's right edge, 699 - 100 = 599.
      EXPECT_LE(right, 599);
    }
  }
}

TEST(FixedCharAreas, NothingToCut) {
  RegionFixture region(600, 400);
  OneField f;
  f.field.x1 = 10, f.field.y1 = 10, f.field.x2 = 300, f.field.y2 = 300;
  // A null area, a null image and an area without ink all give 0, which is distinct from the 1 of
  // success, and the field is left with no box list.
  EXPECT_EQ(layoutUserfldChars(nullptr, &region.image(), nullptr, noRecogniser), 0);
  EXPECT_EQ(layoutUserfldChars(&f.field, nullptr, nullptr, noRecogniser), 0);
  EXPECT_EQ(layoutUserfldChars(&f.field, &region.image(), nullptr, noRecogniser), 0);
  EXPECT_EQ(f.field.recg, nullptr);
}

}  // namespace
