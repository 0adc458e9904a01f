// AutoRotatePaper on whole A4 pages at 300 dpi drawn by the dictionary
// builder's renderer in a training face and in the held-out face, each
// upright and turned counter-clockwise by 90, 180 and 270 degrees, with the
// generated dictionary set open ($QUVEL_DATA_DIR). Also reports how many
// upright samples the recogniser accepts. Skipped without the set or the
// fonts.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/frame/page_context.h"
#include "engine/frame/dorvane.h"
#include "engine/frame/fixtures/recognition_page.h"
#include "engine/frame/tests/rendered_data_page.h"
#include "engine/imageprep/bit_image.h"
#include "engine/imageprep/paper_direction.h"
#include "tools/dictbuild/font_catalog.h"
#include "tools/dictbuild/page_text.h"
#include "tools/dictbuild/raster.h"
#include "tools/dictbuild/text_render.h"
#include "platform/imageio/imageio.h"

namespace {

namespace db = quvel::dictbuild;

// Returns null when the face is not found, which makes SetUp skip the test. The error text from
// opening is dropped.
std::unique_ptr<db::FontFace> openHeldOutFace() {
  const std::string keys[] = {"ume-mincho"};
  const db::FontDiscovery d = db::discoverFonts(keys, true);
  if (d.found.empty()) return nullptr;
  std::string error;
  return db::FontFace::open(d.found.front(), &error);
}

// Distances of the first readings of every sample (d = 0), and the calls
// made so far.
struct Tally {
  int calls = 0;
  bool upright = false;
  int face = 0;  // 0 training, 1 held-out
  int uprightSamples[2] = {}, uprightAccepted[2] = {};
};
// Kept outside the recogniser because recognizeChar is const, and because the test sets the page's
// face and turn here while the recogniser does the counting.
Tally tally;

// The library's recognisers, counting the one-box readings.
class CountingRecognition : public LoadedRecognition {
 public:
  std::int16_t recognizeChar(const CPICT_INFO* image, Recg* box, const TextLine* line,
                             std::int32_t mask) const override {
    // The real reading comes first, since it fills the distances looked at below.
    const std::int16_t r = LoadedRecognition::recognizeChar(image, box, line, mask);
    // Counts calls 0, 4, 8 and so on, which relies on each sample being read four times in a row
    // with the upright reading first. Pages that were turned add nothing.
    if (tally.upright && tally.calls % 4 == 0) {
      ++tally.uprightSamples[tally.face];
      if (box->distances[0] < 1100) ++tally.uprightAccepted[tally.face];
    }
    ++tally.calls;
    return r;
  }
};

class PaperDirectionDataTest : public dorvane::test::RenderedDataPageTest {
 protected:
  void SetUp() override {
    RenderedDataPageTest::SetUp();
    // A skip inside the base set-up returns only from that function, so it has to be asked for
    // here before going on.
    if (IsSkipped()) return;
    heldOut_ = openHeldOutFace();
    if (!heldOut_) GTEST_SKIP() << "the held-out face is not installed (scripts/install-deps.sh)";
    tally = Tally{};
    // Done last, so a skipped set-up never installs the pointer.
    pageState().recognisers = &counting_;
  }
  void TearDown() override {
    // The state holds a plain pointer to a member of this fixture, so it is cleared before the
    // fixture is destroyed.
    pageState().recognisers = nullptr;
    RenderedDataPageTest::TearDown();
  }

  CountingRecognition counting_;
  std::unique_ptr<db::FontFace> heldOut_;
};

TEST_F(PaperDirectionDataTest, PagesInFourTurnsGiveTheAngleThatPutsThemUpright) {
  // The text is doubled so that each page, wherever it starts in the first copy, still has more
  // than one full copy to draw from.
  const std::vector<std::uint16_t> text = db::codesFromUtf8(std::string(recognitionpage::kText) +
                                                            recognitionpage::kText);
  const std::size_t pagesPerFace = 10;
  int right = 0, total = 0;
  for (db::FontFace* face : {face_.get(), heldOut_.get()}) {
    for (std::size_t p = 0; p < pagesPerFace; ++p) {
      // Spreads the starts evenly over the first copy: with 1000 codes in one copy, page 3 starts
      // at code 300.
      const std::size_t start = p * (text.size() / 2) / pagesPerFace;
      const std::vector<std::uint16_t> codes(text.begin() + static_cast<std::ptrdiff_t>(start), text.end());
      const db::RenderedText rendered = db::renderPage(*face, codes, db::PageSpec{}, db::Degradation{}, false);
      const CPICT_INFO upright = db::bitPicture(rendered.bits, 300);
      struct Turn {
        int (*rotate)(const CPICT_INFO*, CPICT_INFO*);
        int expected;
      };
      // The expected angle completes the turn: a page turned left by 90 needs 270 more. A null
      // function stands for the page left as drawn.
      const Turn turns[] = {{nullptr, 0}, {rotateBitImageLeft, 270}, {rotateBitImage180, 180}, {rotateBitImageRight, 90}};
      for (const Turn& t : turns) {
        CPICT_INFO& page = pageState().layoutImage[0];
        ClearCPictInfo(&page);
        if (t.rotate == nullptr) {
          ASSERT_EQ(copyPictImage(&upright, &page), kBitImageOk);
        } else {
          ASSERT_EQ(t.rotate(&upright, &page), kBitImageOk);
        }
        tally.upright = t.rotate == nullptr;
        tally.face = face == face_.get() ? 0 : 1;
        // The count starts anew for each page, or the choice of every fourth call could slip out
        // of step with the samples.
        tally.calls = 0;
        const int angle = AutoRotatePaper();
        ++total;
        if (angle == t.expected) {
          ++right;
          continue;
        }
        // A wrong angle is only printed; the share of right ones decides at the end. The turn is
        // worked back from the expected angle: 360 - 270 = 90.
        std::printf("face %s page %zu turned %d: %d, wrong\n", face == face_.get() ? "training" : "held-out", p,
                    (360 - t.expected) % 360, angle);
      }
    }
  }
  std::printf("right %d of %d; upright samples under the accept limit: training %d of %d, held-out %d of %d\n",
              right, total, tally.uprightAccepted[0], tally.uprightSamples[0], tally.uprightAccepted[1],
              tally.uprightSamples[1]);
  // Two faces, ten pages and four turns make 80 results, so at least 76 must be right (7600 >=
  // 7600).
  EXPECT_GE(right * 100, total * 95);
}

}  // namespace
