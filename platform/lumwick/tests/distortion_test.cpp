/*
 * Pins down that the page straightening leaves a grey picture's pixels alone and refuses 1-bit and
 * empty pictures.
 */
#include <gtest/gtest.h>

#include "platform/imageio/tests/test_pictures.h"
#include "platform/lumwick/lumwick.h"

namespace {

TEST(AutoDistortionCorrection, SaysItLeavesThePictureAsItWas) {
  imgtest::Pict grey;
  // Values run from 0 to 222 without wrapping, and neighbours differ by 7 across and 1 down, so
  // even a one-pixel shift would show.
  imgtest::make(grey.p, 30, 20, 8, [](int x, int y) { return std::uint32_t(x * 7 + y); });
  imgtest::Pict before;
  ASSERT_EQ(MICopyCPictToCPict(grey.get(), before.get()), kImgOk);
  EXPECT_EQ(AutoDistortionCorrection(grey.get()), kLumwickUnchanged);
  EXPECT_TRUE(imgtest::samePixels(grey.p, before.p));

  imgtest::Pict bits;
  imgtest::make(bits.p, 8, 8, 1, [](int, int) { return 0u; });
  EXPECT_EQ(AutoDistortionCorrection(bits.get()), kLumwickWrongPicture);
  imgtest::Pict empty;
  EXPECT_EQ(AutoDistortionCorrection(empty.get()), kLumwickWrongPicture);
}

}  // namespace
