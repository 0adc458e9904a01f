// The image view's correction commands over a registered page, a recording
// engine and a fake image window: paper direction, noise removal, heading
// extraction, the automatic colour correction and its refusals.

#include "app/imageview/page_corrections.h"

#include <gtest/gtest.h>

#include "app/core/dib_blocks.h"
#include "app/core/dib_pictures.h"
#include "app/imageview/draw_edit.h"
#include "app/imageview/fixtures/fake_image_command_host.h"
#include "app/imageview/image_commands.h"
#include "app/imageview/tests/image_doc_fixture.h"

namespace quvel::app {
namespace {

using test::dibOf;

// The touch-up tool's view: nothing on a screen.
class QuietDrawView : public DrawEditView {
 public:
  RasterPoint ScrollPosition() override { return {}; }
  // Larger than the 64 × 40 page the tool is used on, so at scroll position zero the whole page
  // fits in the window.
  RasterPoint ClientSize() override { return {1000, 1000}; }
  void InvalidateClient(const Rect&) override {}
  void SetToolCursor(int) override {}
  void ShowStopMessage(const std::string&) override {}
  bool PutClipboardImage(const PageRaster&) override { return false; }
  std::optional<PageRaster> ClipboardImage() override { return std::nullopt; }
};

// A real document and real correction commands run between a logging engine and a fake view. A
// test registers a page, calls one correction, then compares the engine's calls, the view's calls,
// messages and undo copies, and the image the document ends up with.
class PageCorrectionsTest : public test::ImageDocTest {
 protected:
  // Registration itself makes engine and view calls, so both logs are emptied afterwards and a
  // test sees only those of its correction. Messages and the undo count are not reset here; tests
  // with several pages clear the messages themselves and let the count run on. A failed ASSERT
  // leaves only this helper, not the test.
  void page(UniqueGHandle dib) {
    doc_.TakeNewImage(dib.release(), 300);
    ASSERT_TRUE(doc_.RegisterNewImage(input("page.tif"), kPageSourceImageFile, nullptr));
    engine_.calls.clear();
    view_.calls.clear();
  }
  // A 24-bit page with a colour cast: reds high, blues low.
  UniqueGHandle castPage() {
    PictureHolder picture = test::makePicture(60, 40, 24);
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 60; ++x) {
        // Rows are bytesPerRow apart, which can be more than 3 × 60 because of padding, and each
        // pixel is stored blue, green, red.
        std::uint8_t* p = picture.p.pixels + y * picture.p.bytesPerRow + 3 * x;
        // Runs through 0, 16, 32, 48 and 64, so blue stays within 32 to 96 and red within 160 to
        // 224 without overflow. All five shades occur equally often, which gives means of 64 and
        // 192, a cast of 128.
        const int shade = (x + y) % 5 * 16;
        p[0] = static_cast<std::uint8_t>(32 + shade);   // blue
        p[1] = static_cast<std::uint8_t>(96 + shade);   // green
        p[2] = static_cast<std::uint8_t>(160 + shade);  // red
      }
    }
    return UniqueGHandle(ConvertPictToDibHandle(&picture.p));
  }

  // Members are built in the order they are declared and each takes the ones above it, so view_,
  // commands_ and corrections_ must keep this order.
  test::FakeImageCommandHost view_{host_.pages};
  ImageCommands commands_{doc_, engine_, view_};
  PageCorrections corrections_{doc_, engine_, view_, commands_};
};

TEST_F(PageCorrectionsTest, PaperDirectionTurnsByTheEnginesAngle) {
  page(dibOf(64, 40, 1));
  struct Case {
    int angle;
    int rotateResult;
    int result;
    const char* turn;  // null: none
  };
  // Only 90, 180 and 270 lead to a turn, with codes 3, 4 and 2. Other answers, such as 45 or the
  // failure value -1, are handed back unchanged with no turn. In the last row the turn is tried
  // but fails, and its -1 replaces the angle.
  const Case cases[] = {
      {0, 0, 0, nullptr},           {90, 0, 90, "RotateImage(3)"}, {180, 0, 180, "RotateImage(4)"},
      {270, 0, 270, "RotateImage(2)"}, {-1, 0, -1, nullptr},       {45, 0, 45, nullptr},
      {90, -1, -1, "RotateImage(3)"},
  };
  int languageSet = 0;
  corrections_.SetChineseLanguageSetter([&] { ++languageSet; });
  for (const Case& c : cases) {
    engine_.calls.clear();
    engine_.paperAngle = c.angle;
    engine_.rotateResult = c.rotateResult;
    EXPECT_EQ(corrections_.AutoRotatePaperNow(), c.result) << c.angle;
    EXPECT_EQ(engine_.named("RotateImage"), c.turn ? std::vector<std::string>{c.turn} : std::vector<std::string>{})
        << c.angle;
  }
  // The setter runs once for each of the seven cases, also where no turn is made or the turn
  // fails.
  EXPECT_EQ(languageSet, 7);
}

TEST_F(PageCorrectionsTest, NoiseRemovalTakesOnlyOneBitPages) {
  page(dibOf(64, 40, 24));
  GHandle before = doc_.image();
  // The depth is checked before anything else happens, so a refusal leaves no undo copy, no engine
  // call and the same image.
  EXPECT_FALSE(corrections_.RemoveImageNoise(25, 25));
  EXPECT_EQ(view_.undoCopies, 0) << "no undo copy of a colour page";
  EXPECT_TRUE(engine_.calls.empty());
  EXPECT_EQ(doc_.image(), before);

  page(dibOf(64, 40, 1));
  ASSERT_TRUE(corrections_.RemoveImageNoise(25, 30));
  EXPECT_EQ(view_.undoCopies, 1);
  EXPECT_EQ(engine_.calls, std::vector<std::string>{"RemoveNoise(25,30)"}) << "the whole page";
  view_.editMode = true;
  view_.selection = {4, 5, 20, 30};
  engine_.calls.clear();
  ASSERT_TRUE(corrections_.RemoveImageNoise(3, 3));
  // The selection's right and bottom edges lie outside it, while the engine takes the last pixels
  // inside: 20 and 30 become 19 and 29.
  EXPECT_EQ(engine_.calls, std::vector<std::string>{"RemoveNoise(3,3,4,5,19,29)"}) << "inside the selection";
  EXPECT_EQ(view_.undoCopies, 2);
}

TEST_F(PageCorrectionsTest, NoiseRemovalHandsAnEditedPageToTheEngineFirst) {
  page(dibOf(64, 40, 1));
  QuietDrawView drawView;
  CDrawEdit tool(doc_, engine_, view_, drawView, 1);
  // corrections_ keeps a pointer to a local object, which is why the test takes it back on its
  // last line: the fixture's members outlive the tool.
  corrections_.SetTouchUpTool(&tool);
  ASSERT_TRUE(corrections_.RemoveImageNoise(-1, -1));
  EXPECT_EQ(engine_.calls, std::vector<std::string>{"RemoveNoise(-1,-1)"}) << "the engine holds the page";
  // The removal marks the page as edited in the tool. This is what makes the second removal below
  // send the page to the engine again, while the first one could do without.
  EXPECT_EQ(tool.ImageEdited(), 1);
  engine_.calls.clear();
  ASSERT_TRUE(corrections_.RemoveImageNoise(-1, -1));
  EXPECT_EQ(engine_.calls, (std::vector<std::string>{"SetLayoutImage(2,2,1,0,1,0,0)", "RemoveNoise(-1,-1)"}))
      << "the touch-up tool's edits go to the engine first";
  // The other tools: 272 inverts the selection, any other code is the
  // touch-up tool's own.
  corrections_.SelectEditTool(kToolLine);
  EXPECT_EQ(tool.state(), kToolLine);
  corrections_.SetTouchUpTool(nullptr);
}

TEST_F(PageCorrectionsTest, AutomaticCorrectionNeedsMoreThanSixteenColours) {
  // Both depths share one fixture, so the messages are cleared in each round, while the undo count
  // must stay 0 throughout.
  for (const int bits : {1, 4}) {
    page(dibOf(64, 40, bits));
    GHandle before = doc_.image();
    view_.messages.clear();
    EXPECT_FALSE(corrections_.CorrectColourAndBlurAuto()) << bits;
    EXPECT_EQ(view_.messages, std::vector<std::string>{notFullColourMessage()}) << bits;
    EXPECT_EQ(doc_.image(), before) << bits;
    EXPECT_EQ(view_.undoCopies, 0) << bits;
    EXPECT_TRUE(engine_.calls.empty()) << bits;
  }
  EXPECT_EQ(notFullColourMessage().front(), ' ') << "the text begins with a space";
  // 256 colours: the tone correction only, and the page replaced.
  page(dibOf(64, 40, 8));
  GHandle grey = doc_.image();
  view_.messages.clear();
  EXPECT_TRUE(corrections_.CorrectColourAndBlurAuto());
  EXPECT_TRUE(view_.messages.empty());
  EXPECT_NE(doc_.image(), grey);
  EXPECT_EQ(view_.undoCopies, 1);
}

TEST_F(PageCorrectionsTest, AutomaticCorrectionBalancesAColourCastAndReplacesThePage) {
  page(castPage());
  view_.layout = {99, 3, 4};
  ASSERT_TRUE(corrections_.CorrectColourAndBlurAuto());
  EXPECT_TRUE(view_.messages.empty());
  EXPECT_EQ(view_.undoCopies, 1);
  // The layout values 99, 3 and 4 come back as the second, fifth and sixth arguments. Mode 99 also
  // sets the fourth to 1.
  EXPECT_EQ(engine_.named("SetLayoutImage"), std::vector<std::string>{"SetLayoutImage(2,99,1,1,3,4,0)"})
      << "a camera page's flag";
  EXPECT_EQ(engine_.named("GetLines").size(), 1u);
  // The areas found on the old image are cleared before the list item and the view are refreshed,
  // and the order is part of the check.
  EXPECT_EQ(view_.calls, (std::vector<std::string>{"ClearAllAreas(0)", "RefreshPageListItem", "RepaintView"}));
  EXPECT_EQ(view_.shownImage, doc_.image());
  PictureHolder result;
  ASSERT_TRUE(ConvertDibHandleToPict(doc_.image(), &result.p));
  long sums[3] = {0, 0, 0};
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x)
      for (int c = 0; c < 3; ++c) sums[c] += result.p.pixels[y * result.p.bytesPerRow + 3 * x + c];
  // sums[0] is blue and sums[2] red, and 60 × 40 = 2400 pixels turn the difference into one of
  // means. It starts at 128, so 20 or less needs a real correction.
  EXPECT_LE(std::abs(sums[2] - sums[0]) / 2400, 20) << "red and blue means close";
}

TEST_F(PageCorrectionsTest, CorrectionsOfColourPagesRefuseOneBitPages) {
  page(dibOf(64, 40, 1));
  EXPECT_FALSE(corrections_.CheckNotOneBit());
  EXPECT_EQ(view_.messages, std::vector<std::string>{oneBitCorrectionMessage()});
  page(dibOf(64, 40, 8));
  view_.messages.clear();
  EXPECT_TRUE(corrections_.CheckNotOneBit());
  EXPECT_TRUE(view_.messages.empty());
}

TEST_F(PageCorrectionsTest, HeadingExtractionReplacesThePageAndClearsTheSelection) {
  // A black box of 30 × 20 (reverse video) with a white letter inside.
  PictureHolder picture = test::makePicture(64, 40, 1);
  // The whole buffer is cleared, padding included, so that just the box drawn below has set bits.
  // A set bit is black here.
  for (int y = 0; y < 40; ++y) std::fill_n(picture.p.pixels + y * picture.p.bytesPerRow, picture.p.bytesPerRow, 0);
  // The box covers x 8 to 37 and y 5 to 24; the letter, x 20 to 23 and y 12 to 17, is left unset.
  // The leftmost pixel of a byte is its highest bit, hence 0x80 shifted right by x % 8.
  for (int y = 5; y < 25; ++y)
    for (int x = 8; x < 38; ++x)
      if (!(x >= 20 && x < 24 && y >= 12 && y < 18)) picture.p.pixels[y * picture.p.bytesPerRow + x / 8] |= 0x80 >> (x % 8);
  page(UniqueGHandle(ConvertPictToDibHandle(&picture.p)));
  view_.layout = {2, 1, 6};
  EXPECT_FALSE(corrections_.ExtractHeading()) << "no selection";
  view_.editMode = true;
  // Exactly the box, with the right and bottom edges one past its last pixels.
  view_.selection = {8, 5, 38, 25};
  // The extraction is started through its tool code this time, so the way from SelectEditTool to
  // ExtractHeading is covered too.
  corrections_.SelectEditTool(kToolExtractHeading);
  // One copy in all: the attempt without a selection made none.
  EXPECT_EQ(view_.undoCopies, 1);
  // From the layout {2, 1, 6} the 2 and the 6 are passed on, but the 1 goes out as 0. The new
  // image already has a black letter on white.
  EXPECT_EQ(engine_.named("SetLayoutImage"), std::vector<std::string>{"SetLayoutImage(2,2,1,0,0,6,0)"})
      << "without the reversal word";
  EXPECT_TRUE(rectIsEmpty(view_.selection));
  PictureHolder result;
  ASSERT_TRUE(ConvertDibHandleToPict(doc_.image(), &result.p));
  // Reads one pixel as 0 or 1. For x = 21 that is byte 2, shifted right by 7 - 5 = 2.
  const auto black = [&](int x, int y) { return (result.p.pixels[y * result.p.bytesPerRow + x / 8] >> (7 - x % 8)) & 1; };
  // The point (21, 14) lies inside the letter and (10, 6) in the box beside it, so together they
  // show that black and white have changed places.
  EXPECT_EQ(black(21, 14), 1) << "the letter is black now";
  EXPECT_EQ(black(10, 6), 0) << "the box is gone";
}

}  // namespace
}  // namespace quvel::app
