// AutoRotatePaper on the page held by the engine: the angle, and the
// recogniser's engine mode put back on every way out.

#include <gtest/gtest.h>

#include "engine/core/recognition_port.h"
#include "engine/frame/dorvane.h"
#include "engine/frame/tests/frame_test_util.h"
#include "engine/imageprep/tests/letter_pages.h"
#include "recog_jpn/kestrun.h"

namespace dorvane::test {
namespace {

using namespace lettertest;

struct Seen {
  std::uint32_t mode = 0;  // the engine mode during the last recognition
  bool fail = false;
};
// Shared at file level because the const recognizeChar cannot write to its own object.
Seen seen;

// Reads the corner letters, noting the engine mode of each reading.
class NotingLetters : public UnloadedRecognition {
 public:
  std::int16_t recognizeChar(const CPICT_INFO* image, Recg* box, const TextLine*, std::int32_t) const override {
    // Noted before the failure is decided, so the failing case records its mode too.
    seen.mode = GetRcgEngin();
    return seen.fail ? -111 : readCornerLetter(image, box);
  }
};

class AutoRotatePaperTest : public FrameTest {
 protected:
  AutoRotatePaperTest() {
    seen = Seen{};
    pageState().recognisers = &letters_;
    SetRcgEngin(kEngineCoarseFine);
  }
  ~AutoRotatePaperTest() override { SetRcgEngin(savedMode_); }

  // A count of 0 gives a blank page. The old image is cleared before the new one is drawn into the
  // same record.
  void setPage(int sides, int count = -1) {
    ClearCPictInfo(&pageState().layoutImage[0]);
    letterPage(pageState().layoutImage[0], sides, count);
  }

 private:
  NotingLetters letters_;
  // Initialised before the constructor body runs, so it holds the mode from before the switch to
  // kEngineCoarseFine.
  std::uint32_t savedMode_ = GetRcgEngin();
};

TEST_F(AutoRotatePaperTest, ReadsInCoarseModeAndPutsTheModeBackOnEveryPath) {
  struct Case {
    const char* what;
    int sides, count;
    bool fail;
    int expected;
  };
  // The angle is what is still needed to stand upright, so a quarter turn counter-clockwise
  // expects 270. A blank page and a failing recogniser both expect -1.
  const Case cases[] = {
      {"upright", kTop | kLeft, -1, false, 0},
      {"turned a quarter counter-clockwise", kLeft | kBottom, -1, false, 270},
      {"upside down", kBottom | kRight, -1, false, 180},
      {"blank", kTop | kLeft, 0, false, -1},
      {"recogniser fails", kTop | kLeft, -1, true, -1},
  };
  for (const Case& c : cases) {
    setPage(c.sides, c.count);
    seen.fail = c.fail;
    // Cleared so that the mode noted in the previous case cannot satisfy this one's check.
    seen.mode = 0;
    // Copies all rows, padding included, to show afterwards that finding the angle left the held
    // page unchanged.
    const std::vector<std::uint8_t> before(pageState().layoutImage[0].pixels,
                                           pageState().layoutImage[0].pixels +
                                               std::size_t(pageState().layoutImage[0].bytesPerRow) *
                                                   std::size_t(pageState().layoutImage[0].height));
    EXPECT_EQ(AutoRotatePaper(), c.expected) << c.what;
    EXPECT_EQ(GetRcgEngin(), std::uint32_t{kEngineCoarseFine}) << c.what;
    // A blank page has no letters to read, so no mode is expected to have been noted.
    if (c.count != 0) {
      EXPECT_EQ(seen.mode, std::uint32_t{kEngineCoarse}) << c.what;
    }
    EXPECT_TRUE(std::equal(before.begin(), before.end(), pageState().layoutImage[0].pixels)) << c.what;
  }
  // With no image held at all, the answer is also -1 and the mode stays as it was.
  ClearCPictInfo(&pageState().layoutImage[0]);
  EXPECT_EQ(AutoRotatePaper(), -1);
  EXPECT_EQ(GetRcgEngin(), std::uint32_t{kEngineCoarseFine});
}

}  // namespace
}  // namespace dorvane::test
