/*
 * Builds a contour whose ring holds three points and checks by the allocator's live-block count
 * that freeing the contour frees them too.
 */
#include "engine/core/components.h"

#include <gtest/gtest.h>

#include "records/circular_list.h"
#include "records/tests/record_test_util.h"

using namespace dorvane::test;

namespace {

TEST(ContourRecords, NodesFreeWhatHangsOnThem) {
  NoLeaks noLeaks;
  Contour* contour = allocContour();
  ASSERT_NE(contour, nullptr);
  ContourPoint* sentinel = allocContourPoint();
  // A sentinel linked to itself is the empty ring listLinkBefore needs.
  sentinel->prev = sentinel->next = sentinel;
  contour->points = sentinel;
  for (int i = 0; i < 3; ++i) {
    ContourPoint* point = allocContourPoint();
    dorvane::listLinkBefore(sentinel, point);
  }
  freeContour(contour);
  freeContour(nullptr);
}

}  // namespace
