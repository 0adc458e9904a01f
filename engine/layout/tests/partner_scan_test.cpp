#include "engine/layout/segmentation/partner_scan.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "records/circular_list.h"

namespace {

// A list of boxes on the stack, in the order given.
template <std::size_t N>
struct BoxList {
  Outline head{};
  std::array<Outline, N> nodes{};
  explicit BoxList(const std::array<std::array<std::int32_t, 4>, N>& boxes) {
    dorvane::listMakeEmpty(&head);
    for (std::size_t i = 0; i < N; ++i) {
      nodes[i].x1 = boxes[i][0], nodes[i].y1 = boxes[i][1], nodes[i].x2 = boxes[i][2], nodes[i].y2 = boxes[i][3];
      dorvane::listLinkBefore(&head, &nodes[i]);
    }
  }
};

constexpr std::int64_t kNoSlack = 0;

TEST(PartnerScan, HorizontalStartsAtTheFirstElementReachingTheBandOrStoppingTheWalk) {
  // Lines by top: three short ones above, then the growing element's line.
  BoxList<6> l({{{0, 0, 50, 20}, {0, 30, 50, 50}, {0, 60, 50, 80}, {0, 100, 50, 120}, {60, 100, 90, 120}, {0, 400, 50, 420}}});
  const PartnerScan scan(&l.head, kHorizontalLine);
  const Outline& g = l.nodes[3];
  // Band from 95: the first three bottoms (20, 50, 80) stay above it.
  EXPECT_EQ(scan.firstPlace(g, 95, kNoSlack, 1000), 3u);
  EXPECT_EQ(scan.firstPlace(g, 75, kNoSlack, 1000), 2u);
  EXPECT_EQ(scan.firstPlace(g, 0, kNoSlack, 1000), 0u);
  // A band below everything: the walk's stop decides (element 5 lies 280
  // ahead of g's bottom; the slack counts as ahead).
  EXPECT_EQ(scan.firstPlace(g, 5000, kNoSlack, 1000), 6u);
  EXPECT_EQ(scan.firstPlace(g, 5000, kNoSlack, 279), 5u);
  EXPECT_EQ(scan.firstPlace(g, 5000, 2, 280), 5u);
  // With a depth of 0 the walk stops at the first element whose top lies
  // below g's bottom: element 5.
  EXPECT_EQ(scan.firstPlace(g, 5000, kNoSlack, 0), 5u);
}

TEST(PartnerScan, ATallElementNearTheHeadKeepsTheStartAtIt) {
  // The first element reaches down to 200 (a tall picture piece).
  BoxList<4> l({{{0, 0, 50, 200}, {0, 30, 50, 50}, {0, 60, 50, 80}, {0, 100, 50, 120}}});
  const PartnerScan scan(&l.head, kHorizontalLine);
  EXPECT_EQ(scan.firstPlace(l.nodes[3], 95, kNoSlack, 1000), 0u);
}

TEST(PartnerScan, GrowingAndLeavingAreSeenByLaterScans) {
  BoxList<4> l({{{0, 0, 50, 20}, {0, 30, 50, 50}, {0, 60, 50, 80}, {0, 100, 50, 120}}});
  PartnerScan scan(&l.head, kHorizontalLine);
  EXPECT_EQ(scan.firstPlace(l.nodes[3], 95, kNoSlack, 1000), 3u);
  l.nodes[1].y2 = 110;  // element 1 grew down into the band
  scan.grew(1);
  EXPECT_EQ(scan.firstPlace(l.nodes[3], 95, kNoSlack, 1000), 1u);
  scan.leave(2);
  EXPECT_EQ(scan.at(2), nullptr);
  EXPECT_EQ(scan.at(1), &l.nodes[1]);
  EXPECT_EQ(scan.placeOf(l.nodes[3]), 3u);
  EXPECT_EQ(scan.placeOf(l.nodes[1]), 1u);  // also behind the place found last
  EXPECT_EQ(scan.placeOf(l.nodes[2]), scan.size());
  scan.leave(scan.size());
  scan.grew(2);  // a place left empty stays as it was
  EXPECT_EQ(scan.firstPlace(l.nodes[3], 95, kNoSlack, 1000), 1u);
}

TEST(PartnerScan, VerticalReadsRightToLeftByTheNegatedEdges) {
  // Vertical lines by right edge descending; the growing one is at x 100..120.
  BoxList<4> l({{{300, 0, 320, 500}, {250, 0, 270, 500}, {100, 0, 120, 500}, {0, 0, 20, 500}}});
  const PartnerScan scan(&l.head, kVerticalLine);
  const Outline& g = l.nodes[2];
  // The band's right end at 125: lines whose left edge lies right of it
  // (300, 250) cannot reach it.
  EXPECT_EQ(scan.firstPlace(g, -125, kNoSlack, 1000), 2u);
  EXPECT_EQ(scan.firstPlace(g, -260, kNoSlack, 1000), 1u);
  // A band left of every line: the walk's stop decides, and the last line
  // lies 80 ahead (g's left 100 less its right 20).
  EXPECT_EQ(scan.firstPlace(g, 10, kNoSlack, 79), 3u);
  EXPECT_EQ(scan.firstPlace(g, 10, kNoSlack, 80), 4u);
}

}  // namespace
