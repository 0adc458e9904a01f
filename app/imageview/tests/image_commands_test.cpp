// The image view's page-image commands over a registered page, a recording
// engine and a fake image window: turns and skew corrections, the
// reference line, black and white, trimming, the edit commands and the
// reference-line tool.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/core/dib_blocks.h"
#include "app/core/message_switch.h"
#include "app/core/string_table.h"
#include "app/imageview/fixtures/fake_image_command_host.h"
#include "app/imageview/image_commands.h"
#include "app/imageview/tests/image_doc_fixture.h"

namespace quvel::app {
namespace {

using test::dibOf;

// Registers a 64 × 40 one-bit page and builds the commands over it with a recording engine and a
// fake view. A test issues a command, then checks three places that have to agree: the document,
// the page list's record and the calls the engine received.
class ImageCommandsTest : public test::ImageDocTest {
 protected:
  void SetUp() override {
    test::ImageDocTest::SetUp();
    // release() gives the handle up, so the document owns the image from here on.
    doc_.TakeNewImage(dibOf(64, 40, 1).release(), 300);
    ASSERT_TRUE(doc_.RegisterNewImage(input("page.tif"), kPageSourceImageFile, nullptr));
    engine_.calls.clear();
  }
  // Returns a copy of the first page's record, so it must be fetched again after a command to show
  // the change.
  PageRecord record() const { return host_.pages.records().at(0); }
  // A drawn line from (x1, y1) to (x2, y2).
  void drawLine(int x1, int y1, int x2, int y2) {
    // The press fixes the start of the line and the drag sets its end. No release is needed before
    // the line is measured.
    commands_.ReferenceLinePress(x1, y1);
    commands_.ReferenceLineDrag(x2, y2);
  }

  test::FakeImageCommandHost view_{host_.pages};
  // Built from view_, which therefore has to be declared first.
  ImageCommands commands_{doc_, engine_, view_};
};

TEST_F(ImageCommandsTest, ReferenceLinesAreMeasuredAndRefused) {
  struct Case {
    bool vertical;
    int x1, y1, x2, y2;
    int result;
    const char* message;  // null: none
  };
  const std::string tooLarge = skewTooLargeMessage();
  const std::string none = noSkewMessage();
  // The limit lies at 20 degrees from the reference: 363 in 1000 is atan(0.363) = 19.95, and 366
  // is 20.1. A vertical reference measures the same ratio from the upright, so 363 across and 1000
  // up passes too.
  const Case cases[] = {
      {false, 0, 0, 1000, 363, 1, nullptr},  // 19.95 degrees
      {false, 0, 0, 1000, 366, 0, "large"},  // 20.1 degrees
      {false, 0, 0, 1000, 0, 0, "none"},
      {false, 500, 10, 500, 900, 0, "large"},  // a horizontal reference drawn upright
      {true, 300, 0, 300, 900, 0, "none"},     // "垂直線(&V)", x1 = x2
      {true, 0, 1000, 363, 0, 1, nullptr},
      // Differences are 16-bit: 66536 pixels across count as 1000.
      {false, 0, 0, 66536, 363, 1, nullptr},
  };
  for (const Case& c : cases) {
    view_.messages.clear();
    engine_.calls.clear();
    commands_.StartReferenceLineTool();
    // Must follow the start of the tool, which sets the choice from the view's stored baseline and
    // would overwrite it.
    commands_.SetReferenceVertical(c.vertical);
    drawLine(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(commands_.RotatePageImageEx(kSkewReferenceLine), c.result) << c.x2 << "," << c.y2;
    EXPECT_EQ(view_.rotationBaseline, c.vertical ? 1 : 0);
    if (c.message == nullptr) {
      EXPECT_TRUE(view_.messages.empty());
      ASSERT_EQ(engine_.named("RotateImage").size(), 1u);
      // Only the size of the angle is compared, so the same number serves both reference
      // directions.
      EXPECT_NEAR(std::abs(engine_.lastAngle), 19.951, 0.001);
    } else {
      EXPECT_EQ(view_.messages, std::vector<std::string>{std::string(c.message) == "none" ? none : tooLarge});
      EXPECT_TRUE(engine_.named("RotateImage").empty()) << "refused before the engine";
    }
    // Closes the tool after a refused line as well. A tool still open would make the next start do
    // nothing.
    commands_.CancelReferenceLine();
  }
  // Without a line drawn there is nothing to measure.
  view_.messages.clear();
  commands_.StartReferenceLineTool();
  // RotateByType reports the missing line as -1, whereas RotatePageImageEx gave 0 for the refused
  // lines above.
  EXPECT_EQ(commands_.RotateByType(kSkewReferenceLine, nullptr), -1);
  EXPECT_EQ(view_.messages, std::vector<std::string>{none});
}

TEST_F(ImageCommandsTest, QuarterTurnsAddUpModulo360AndReachThePageList) {
  // Four turns add up to 360, which is stored as 0, in the document and in the page record.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(commands_.RotatePageImage(kRotateRight));
  EXPECT_EQ(doc_.rotation(), 0);
  EXPECT_EQ(record().rotation, 0);
  ASSERT_TRUE(commands_.RotatePageImage(kRotateRight));
  // The fifth turn leaves the page at 90 degrees, so 64 × 40 has become 40 × 64.
  EXPECT_EQ(doc_.width(), 40);
  EXPECT_EQ(doc_.height(), 64);
  EXPECT_EQ(record().rotation, 90);
  EXPECT_EQ(record().width, 40);
  EXPECT_EQ(view_.shownImage, doc_.image());
  EXPECT_EQ(view_.shownWidth, 40);
  ASSERT_TRUE(commands_.RotatePageImage(kRotateLeft));
  EXPECT_EQ(doc_.rotation(), 0) << "90 + 270";
  EXPECT_EQ(record().rotation, 0);
  // The work image on disk is the page as it is now.
  PictureHolder stored;
  // The path needs a variable of its own: filePath is a bare pointer, and the string from a
  // temporary record would be gone before the file is loaded.
  const std::string path = record().imagePath;
  stored.p.filePath = path.c_str();
  ASSERT_EQ(LoadImageFileProc(&stored.p, 0, 0), kImgOk);
  EXPECT_EQ(stored.p.width, 64);
  EXPECT_EQ(stored.p.height, 40);
  // Turns discard the undo copy; every step of the replacement ran.
  EXPECT_EQ(view_.undoDiscards, 6);
  EXPECT_EQ(view_.undoCopies, 0);
  EXPECT_EQ(engine_.named("GetLines").size(), 6u);
  EXPECT_TRUE(engine_.named("SetLayoutImage").empty()) << "the engine turned its own images";
}

TEST_F(ImageCommandsTest, AnotherPageShownHandsThisPageToTheEngineFirst) {
  // Showing a page leaves the engine's images as they were.
  PageImageInfo info;
  // Loading the page again and showing it changes the document but not the engine, so the engine
  // can no longer be taken to hold this page.
  ASSERT_EQ(host_.pages.LoadPage(record().id, info), 1);
  doc_.ShowPageImage(info);
  engine_.calls.clear();
  view_.layout = {2, 1, 0};
  ASSERT_TRUE(commands_.RotatePageImage(kSkewAuto));
  ASSERT_TRUE(commands_.RotatePageImage(kRotateRight));
  // The first correction hands the page over. After it the engine's image is the page again, so
  // the second needs no handover.
  EXPECT_EQ(engine_.named("SetLayoutImage"), std::vector<std::string>{"SetLayoutImage(2,2,1,0,1,0,0)"})
      << "once, before the first correction";
  EXPECT_EQ(engine_.named("RotateImage"), (std::vector<std::string>{"RotateImage(5)", "RotateImage(3)"}));
}

TEST_F(ImageCommandsTest, SkewTypesTakeTheirInputsAndKeepTheUndoCopy) {
  // Type 7 needs a selection: an empty one never reaches the engine.
  EXPECT_FALSE(commands_.RotatePageImage(kSkewSelection));
  EXPECT_TRUE(engine_.named("RotateImage").empty());
  view_.editMode = true;
  view_.selection = {4, 5, 20, 30};
  ASSERT_TRUE(commands_.RotatePageImage(kSkewSelection));
  // The view's right and bottom are exclusive, so 20 and 30 reach the engine as 19 and 29.
  EXPECT_EQ(engine_.lastRect, (std::vector<int>{4, 5, 19, 29})) << "inclusive for the engine";
  EXPECT_TRUE(rectIsEmpty(view_.selection)) << "cleared in image-edit mode";
  // Type 6: Cancel of the spread dialog changes nothing; OK splits at the
  // preview column times 16.
  engine_.calls.clear();
  // No spread column has been set yet, which the fake dialog answers as Cancel.
  EXPECT_FALSE(commands_.RotatePageImage(kSkewSpreadManual));
  EXPECT_TRUE(engine_.named("RotateImage").empty());
  view_.spreadColumn = 77;
  ASSERT_TRUE(commands_.RotatePageImage(kSkewSpreadManual));
  // 77 × 16 = 1232.
  EXPECT_EQ(engine_.lastSplit, 1232);
  // Only the two corrections that ran took an undo copy; the refused one and the cancelled one did
  // not.
  EXPECT_EQ(view_.undoCopies, 2);
  // Skew corrections leave the quarter-turn count alone.
  EXPECT_EQ(doc_.rotation(), 0);
  // Types outside 2..12.
  EXPECT_EQ(commands_.RotatePageImageEx(1), 0);
  EXPECT_EQ(commands_.RotatePageImageEx(13), 0);
}

TEST_F(ImageCommandsTest, EngineFailuresLeaveThePageAndOnlyMemoryIsReported) {
  const GHandle before = doc_.image();
  struct Case {
    int engineResult;
    bool messages;
    std::size_t shown;
  };
  // -111 is the result that brings up the out-of-memory message, and only while messages are
  // switched on. -1 fails silently even then.
  for (const Case& c : {Case{-111, true, 1}, Case{-111, false, 0}, Case{-1, true, 0}}) {
    setMessagesEnabled(c.messages);
    view_.messages.clear();
    engine_.rotateResult = c.engineResult;
    EXPECT_EQ(commands_.RotatePageImageEx(kSkewAuto), 0);
    EXPECT_EQ(view_.messages.size(), c.shown) << c.engineResult;
    // The same handle, not just an equal picture: a failed correction must not replace the image.
    EXPECT_EQ(doc_.image(), before);
    if (c.shown == 1) {
      EXPECT_EQ(view_.messages[0], loadString(kIdsOutOfMemory).value_or(""));
    }
  }
  // The switch is not part of the fixture, so it is put back for the tests that run after this
  // one.
  setMessagesEnabled(true);
}

TEST_F(ImageCommandsTest, AutomationCodesAndSkewByDelta) {
  struct Case {
    int dx, dy;
    int result;
  };
  // 36 in 100 is 19.8 degrees and passes in either direction; 37 in 100 is 20.3 and is refused. A
  // dx of 0 is an upright line and is refused as well.
  for (const Case& c : {Case{0, 5, -2}, Case{100, 36, 1}, Case{100, -36, 1}, Case{100, 37, -2}}) {
    view_.messages.clear();
    EXPECT_EQ(commands_.SkewByDelta(c.dx, c.dy), c.result) << c.dx << "," << c.dy;
    if (c.result == -2) {
      ASSERT_EQ(view_.messages.size(), 1u);
      const std::string prefix = "deltaX = " + std::to_string(c.dx) + ", deltaY = " + std::to_string(c.dy) + ", degree = ";
      // rfind with position 0 can match only at the start, which makes this a prefix test. The
      // degrees that follow are left unchecked.
      EXPECT_EQ(view_.messages[0].rfind(prefix, 0), 0u) << view_.messages[0];
    } else {
      EXPECT_NEAR(engine_.lastAngle, std::atan(c.dy / 100.0) * 180.0 / kSkewPi, 1e-9);
    }
  }
  engine_.rotateResult = -1;
  // -3 stands for a failure in the engine, apart from -2 for an angle that is too large and -1,
  // below, for no page.
  EXPECT_EQ(commands_.SkewByDelta(100, 5), -3);
  doc_.DeleteContents();
  EXPECT_EQ(commands_.RotatePageImageEx(kRotateRight), -1);
  EXPECT_EQ(commands_.SkewByDelta(100, 5), -1);
  EXPECT_FALSE(commands_.ReduceToBlackAndWhite());
}

TEST_F(ImageCommandsTest, BlackAndWhiteHandsThePageToTheEngineAgain) {
  // The registered page has one bit per pixel already, so a 24-bit image takes its place first to
  // give the command something to reduce.
  doc_.ReplaceImage(dibOf(64, 40, 24).release());
  doc_.RefreshPalette(doc_.image());
  view_.layout = {4, 1, 7};
  ASSERT_TRUE(commands_.ReduceToBlackAndWhite());
  EXPECT_EQ(doc_.bitsPerPixel(), 1);
  // Checks the image's own header as well as the document's field, since the two are kept
  // separately.
  EXPECT_EQ(GetDibBitCount(doc_.image()), 1);
  EXPECT_EQ(view_.undoCopies, 1);
  // The engine still has the colour image, so the reduced page has to be handed over, after which
  // its lines are read again.
  EXPECT_EQ(engine_.named("SetLayoutImage"), std::vector<std::string>{"SetLayoutImage(2,4,1,0,1,7,0)"});
  EXPECT_EQ(engine_.named("GetLines").size(), 1u);
}

TEST_F(ImageCommandsTest, TrimmingNeedsASelectionAndMakesTheWorkImageTheSource) {
  const GHandle before = doc_.image();
  view_.editMode = true;
  // Without a selection the trim fails even in image-edit mode, and it does so before an undo copy
  // is taken.
  EXPECT_FALSE(commands_.TrimToSelection());
  EXPECT_EQ(doc_.image(), before);
  EXPECT_EQ(doc_.width(), 64);
  EXPECT_EQ(view_.undoCopies, 0);

  view_.selection = {10, 4, 30, 24};
  ASSERT_TRUE(commands_.TrimToSelection());
  // 30 - 10 across and 24 - 4 down, both 20.
  EXPECT_EQ(doc_.width(), 20);
  EXPECT_EQ(doc_.height(), 20);
  EXPECT_EQ(record().width, 20);
  // The source still shows the untrimmed page, so the record is pointed at the work image.
  EXPECT_EQ(record().sourcePath, record().imagePath);
  EXPECT_EQ(engine_.named("SetLayoutImage"), std::vector<std::string>{"SetLayoutImage(2,2,1,0,1,0,0)"});
}

TEST_F(ImageCommandsTest, EditAndFrameCommands) {
  view_.runMode = 8;
  EXPECT_TRUE(commands_.OnImageEditCommand(kCmdEndImageTool, 0));
  EXPECT_EQ(view_.runMode, 0);
  EXPECT_TRUE(commands_.OnImageEditCommand(kCmdTemplateWindowDone, 1));
  EXPECT_TRUE(commands_.OnImageEditCommand(kCmdImageDelete, 0));
  // The whole list is compared, so the order counts: the run mode is reset before the tool bar is
  // enabled. The 1 given with the template command is passed on to ReadInTemplate.
  EXPECT_EQ(view_.calls, (std::vector<std::string>{"SetRunMode(0)", "EnableImageToolBar", "EnableImageToolBar",
                                                   "ReadInTemplate(1)", "SendDeleteKey"}));
  // False means the command does not belong to this handler.
  EXPECT_FALSE(commands_.OnImageEditCommand(kCmdReduceToBlackAndWhite, 0));
}

TEST_F(ImageCommandsTest, TheReferenceLineToolOpensOnceAndEndsOnSuccessOrCancel) {
  view_.rotationBaseline = 1;
  commands_.StartReferenceLineTool();
  EXPECT_TRUE(commands_.ReferenceLineDialogOpen());
  EXPECT_TRUE(commands_.ReferenceVertical()) << "the radios follow RotationBaseline";
  EXPECT_EQ(view_.runMode, kRunModeManualRotation);
  ASSERT_NE(commands_.referenceLine(), nullptr);
  // State 0 means that no line has been drawn yet.
  EXPECT_EQ(commands_.referenceLine()->state, 0);
  commands_.StartReferenceLineTool();  // already open: left as it is
  // Counted over both starts, so the second one did not open another dialog.
  EXPECT_EQ(std::count(view_.calls.begin(), view_.calls.end(), "OpenManualRotationDialog"), 1);

  // A refused line keeps the dialog open for another.
  commands_.SetReferenceVertical(false);
  // A level line has no skew against a horizontal reference, so there is nothing to correct.
  drawLine(0, 0, 100, 0);
  EXPECT_FALSE(commands_.ExecuteReferenceLine());
  EXPECT_TRUE(commands_.ReferenceLineDialogOpen());
  EXPECT_EQ(view_.runMode, kRunModeManualRotation);

  // 3 in 100 is about 1.7 degrees, well under the limit, so this line is carried out and closes
  // the tool.
  drawLine(0, 0, 100, 3);
  EXPECT_TRUE(commands_.ExecuteReferenceLine());
  EXPECT_FALSE(commands_.ReferenceLineDialogOpen());
  EXPECT_EQ(commands_.referenceLine(), nullptr) << "32884 forgot the line";
  EXPECT_EQ(view_.runMode, 0);

  // Cancel leaves the page as it was.
  const GHandle before = doc_.image();
  // The successful run above called RotateImage, so the record is cleared before checking that
  // Cancel does not.
  engine_.calls.clear();
  commands_.StartReferenceLineTool();
  drawLine(0, 0, 100, 3);
  commands_.CancelReferenceLine();
  EXPECT_TRUE(engine_.named("RotateImage").empty());
  EXPECT_EQ(doc_.image(), before);
  EXPECT_EQ(view_.runMode, 0);
  EXPECT_FALSE(commands_.ReferenceLineDialogOpen());
}

}  // namespace
}  // namespace quvel::app
