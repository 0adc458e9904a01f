/*
 * Checks that the calls succeed with a folder that need not exist, without a page image, and when
 * closing twice.
 */
#include "platform/pellory/pellory.h"

#include <gtest/gtest.h>

TEST(Pellory, OpensAndReportsItselfNotAvailable) {
  EXPECT_EQ(SetMVDicPath("/nonexistent/MV_DIC/"), kPelloryOk);
  EXPECT_EQ(OpenMVDic(), kPelloryOk);
  EXPECT_EQ(IsMVClassifierAvailable(), 0);
  std::uint16_t codes[10] = {};
  std::int32_t distances[10] = {};
  EXPECT_EQ(CharClassificationMultiValued(nullptr, 0, 0, 9, 9, codes, distances, nullptr, 1), 0);
  EXPECT_EQ(CloseMVDic(), kPelloryOk);
  EXPECT_EQ(CloseMVDic(), kPelloryOk);
}
