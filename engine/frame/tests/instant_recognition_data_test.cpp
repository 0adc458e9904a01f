// InstantRecognize on a rendered A4 page of Japanese paragraphs and a
// picture, turned upside down and leaning by 1 degree, against GetLayout
// and GetRecg on the clean upright page, with the generated dictionary set
// ($QUVEL_DATA_DIR). Skipped without the face.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/frame/dorvane.h"
#include "engine/frame/fixtures/recognition_page.h"
#include "engine/frame/tests/started_engine.h"
#include "engine/imageprep/binary_rotation.h"
#include "engine/imageprep/bit_image.h"
#include "records/text_cells.h"
#include "platform/base/global_memory.h"
#include "platform/imageio/imageio.h"
#include "tools/dictbuild/tests/test_fonts.h"

namespace {

namespace rp = recognitionpage;

// The buffers of one instant reading, with room for `room` cells and
// rectangles and the capacities handed in.
struct InstantReading {
  // The size of the blocks is kept apart from the capacity told to the engine, so that a test can
  // claim more than the blocks hold.
  int room;
  // Both blocks belong to this object and are freed by its destructor, so it must not be copied.
  quvel::GHandle cells, rects;
  int cellCount, rectCount;
  explicit InstantReading(int roomFor, int capacity)
      : room(roomFor),
        cells(quvel::ghAlloc(kTextCellSize * static_cast<std::size_t>(roomFor))),
        rects(quvel::ghAlloc(sizeof(CellRect) * static_cast<std::size_t>(roomFor))),
        cellCount(capacity),
        rectCount(capacity) {}
  ~InstantReading() {
    quvel::ghFree(cells);
    quvel::ghFree(rects);
  }
  int read(CPICT_INFO* picture, const AreaAttributes& attributes) {
    // The counts go in as capacities and come back as the numbers written. A second read on the
    // same object would therefore start with the first one's results as its capacities.
    return InstantRecognize(picture, &attributes, 1, cells, &cellCount, rects, &rectCount, nullptr);
  }
  // Call this only after read: until then cellCount is the capacity handed in, and the span built
  // from it could run past the block.
  std::vector<std::uint16_t> characters() {
    const auto* first = static_cast<const TextCell*>(quvel::ghLock(cells));
    std::vector<std::uint16_t> out;
    for (const TextCellFields& c : readTextCells({first, static_cast<std::size_t>(cellCount)})) {
      // Only character cells are compared with the truth, and the codes 0x8140 and 0x20 are left
      // out so that spacing does not affect the accuracy.
      if (c.sort == TextCellSort::Character && c.code != 0x8140 && c.code != 0x20) out.push_back(c.code);
    }
    quvel::ghUnlock(cells);
    return out;
  }
};

class InstantRecognitionPage : public dorvane::test::StartedEngineTest {
 protected:
  InstantRecognitionPage() : StartedEngineTest("instant-page") {}
};

// The upright page is measured first and sets the standard for the turned one, so the test depends
// on how the two readings compare and not on a fixed accuracy.
TEST_F(InstantRecognitionPage, ReadsAnUpsideDownLeaningPageAsWellAsTheLaidOutUprightPage) {
  REQUIRE_FACE(face, "ipa-gothic");
  rp::Page page;
  rp::renderPage(*face, page);
  const std::vector<std::uint16_t> truth = rp::joined(page.truthLines);
  ASSERT_EQ(rp::layOutPage(page), 1);
  rp::Reading reading;
  ASSERT_EQ(reading.read(), 0);
  const double upright = rp::characterAccuracy(truth, rp::joined(reading.lines()));

  page.image.workResolution = 300;
  CPICT_INFO turned{}, leaning{};
  ASSERT_EQ(rotateBitImage180(&page.image, &turned), kBitImageOk);
  ASSERT_EQ(rotateBinaryByAngle(&leaning, &turned, 1.0, 0), kRotationOk);
  // The upside-down picture is only a step on the way to the leaning one, so its pixels are
  // released once the second rotation has made its own picture.
  ClearCPictInfo(&turned);
  InstantReading instant(20002, 20002);
  AreaAttributes attributes = rp::textAreaAttributes();
  ASSERT_EQ(instant.read(&leaning, attributes), 0);
  // This is also why the test does not clear the leaning picture itself.
  EXPECT_EQ(leaning.pixels, nullptr);  // the 1-bit picture was taken over
  EXPECT_GT(instant.cellCount, 0);
  const double accuracy = rp::characterAccuracy(truth, instant.characters());
  std::printf("character accuracy: upright page laid out %.4f, instant reading of the turned page %.4f\n", upright,
              accuracy);
  // The turned page may lose two hundredths: with 0.98 for the upright page, 0.96 is still enough.
  EXPECT_GE(accuracy, upright - 0.02);
}

TEST_F(InstantRecognitionPage, PictureAreasAndSmallBuffersWriteNoMoreThanTheyMay) {
  REQUIRE_FACE(face, "ipa-gothic");
  rp::Page page;
  rp::renderPage(*face, page);
  page.image.workResolution = 300;
  struct Case {
    const char* what;
    std::uint8_t code;
    int room, capacity;
    // Upper limit for cells and rectangles alike. With 50 places and a claimed capacity of 20002
    // it is 50, so the size of the blocks has to hold the engine back.
    int maxCells;
  };
  const Case cases[] = {
      {"picture area", kAreaCodePicture, 100, 100, 0},
      {"capacity beyond the blocks", kAreaCodeText, 50, 20002, 50},
      {"capacities 0", kAreaCodeText, 50, 0, 0},
  };
  for (const Case& c : cases) {
    // Each case needs its own copy, because a reading takes over a 1-bit picture and the page must
    // last for the next case.
    CPICT_INFO copy{};
    ASSERT_EQ(copyPictImage(&page.image, &copy), kBitImageOk);
    AreaAttributes attributes = rp::textAreaAttributes();
    attributes.code = c.code;
    InstantReading instant(c.room, c.capacity);
    EXPECT_EQ(instant.read(&copy, attributes), 0) << c.what;
    EXPECT_LE(instant.cellCount, c.maxCells) << c.what;
    EXPECT_LE(instant.rectCount, c.maxCells) << c.what;
    // Without this lower bound the case with too large a capacity would also pass if nothing were
    // written.
    if (c.maxCells > 0) {
      EXPECT_GT(instant.cellCount, 0) << c.what;
    }
    ClearCPictInfo(&copy);
  }
}

}  // namespace
