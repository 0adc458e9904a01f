// The application object's accessors, zoom, disk-space check and the
// linked display of image and text, over fake views.

#include <gtest/gtest.h>

#include "app/core/string_table.h"
#include "app/main/tests/app_fixture.h"
#include "platform/base/cp932.h"

namespace quvel::app::test {
namespace {

using LinkedDisplay = AppTest;

// Every accessor is called after a start that failed, so the app has no frame to ask. Pointer
// getters answer null and the int ones -1, which callers have to tell apart from 0, a result
// SyncImageToTextCursor can also give.
TEST_F(LinkedDisplay, AccessorsGiveNullOrMinusOneWithoutTheirObjects) {
  // Must be cleared before InitInstance, whose false result depends on it.
  frameMade_ = false;
  EXPECT_FALSE(app().InitInstance());
  EXPECT_EQ(app().GetImageDoc(), nullptr);
  EXPECT_EQ(app().GetTextView(), nullptr);
  EXPECT_EQ(app().GetImageFrameMode(), -1);
  UniqueGHandle cells;
  EXPECT_EQ(app().GetPageText(cells, 0), -1);
  EXPECT_EQ(app().SyncImageToTextCursor(), -1);
  EXPECT_EQ(app().RefreshTextCaret(1), -1);
  EXPECT_EQ(app().ExitInstance(), 1);
}

// Removing the fake image document forces the first GetOrCreateImageDoc call to make one; the
// second has to hand back the same pointer. The raise count is 1 after both calls, so they do not
// each raise the window.
TEST_F(LinkedDisplay, DocumentsAreMadeOnlyWhenMissing) {
  FakeFrame& frame = frameWithViews();
  frame.image.reset();
  ImageDocumentPort* made = app().GetOrCreateImageDoc();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(app().GetOrCreateImageDoc(), made);
  EXPECT_EQ(frame.image->raised, 1);
  EXPECT_EQ(app().GetOrCreateTextDoc(true), nullptr);
  EXPECT_EQ(frame.createdTextTitle, "TEXT");
  int position = 0;
  // The same position variable goes into both calls. The first gives the frame's single text view
  // and the second null, which is how a walk over the text views ends.
  EXPECT_EQ(app().GetNextTextView(position), frame.text.get());
  EXPECT_EQ(app().GetNextTextView(position), nullptr);
}

// The image always takes the new divisor; the text view follows only if it is visible, the display
// mode is 1 and SyncScale is 1. Rows three to five break one of these conditions each and expect
// the text view untouched.
TEST_F(LinkedDisplay, ZoomReachesTheTextViewOnlyInLayoutDisplayWithSyncScale) {
  struct Case {
    int command;
    bool textVisible;
    int displayMode;
    int syncScale;
    int divisor, textScale, textZoom;
  };
  // Text commands are no fixed offset from the image commands: 32858 gives 33948 and 32863 gives
  // 33953, both 1090 higher, but 32864 gives 33945, only 1081 higher.
  const Case cases[] = {
      {32858, true, 1, 1, 4, 33948, 4},
      {32863, true, 1, 1, 16, 33953, 16},
      {32861, true, 1, 0, 8, 0, 1},
      {32858, false, 1, 1, 4, 0, 1},
      {32858, true, 0, 1, 4, 0, 1},
      {32864, true, 1, 1, 1, 33945, 1},
  };
  FakeFrame& frame = frameWithViews();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    frame.text->visible = c.textVisible;
    // Zoom 1 and scale command 0 mark an untouched text view. The last row expects zoom 1 as well,
    // so there only the scale command proves that the view was reached.
    frame.text->zoom = 1;
    frame.textDisplayMode = c.displayMode;
    frame.textScaleCommand = 0;
    frame.settings.intOf("Settings", "SyncScale") = c.syncScale;
    app().OnViewZoom(c.command);
    EXPECT_EQ(app().GetZoomDivisor(), c.divisor);
    EXPECT_EQ(frame.image->zoom, c.divisor);
    EXPECT_EQ(frame.textScaleCommand, c.textScale);
    EXPECT_EQ(frame.text->zoom, c.textZoom);
  }
}

// The probe reports 5 * 1048576 bytes and the request counts in units of 1048576. Asking for 10
// fails with 0, while asking for 5 is an exact fit and passes with 1.
TEST_F(LinkedDisplay, DiskSpaceIsShortOnlyWhenTheSystemSaysSo) {
  frameWithViews();
  app().SetFreeSpaceProbe([](const std::string&) { return std::optional<std::uint64_t>(5u * 1048576u); });
  EXPECT_EQ(app().CheckDiskSpace(10, true), 0);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(cp932ToUtf8(messages()[0].text).value_or(""), stringUtf8(kIdsDiskSpaceLow));
  EXPECT_EQ(app().CheckDiskSpace(10, false), 0);
  EXPECT_EQ(app().CheckDiskSpace(5, true), 1);
  // An empty optional means the free space could not be found out; the check then passes rather
  // than stopping the user.
  app().SetFreeSpaceProbe([](const std::string&) { return std::optional<std::uint64_t>(); });
  EXPECT_EQ(app().CheckDiskSpace(10, true), 1);
  // Still the one message from the first call: the call with false stays silent, and neither the
  // exact fit nor the unknown size reports anything.
  EXPECT_EQ(messages().size(), 1u);
}

// The text page is already the current one, so no page is activated. The arrangement is stored
// with the page list as 2 for stacked, and switching the display off sets it back to 0.
TEST_F(LinkedDisplay, TilingTheTextPageShowsItsImageAndRemembersTheArrangement) {
  FakeFrame& frame = frameWithViews(5, 5);
  frame.text->page = 5;
  app().OnTileStacked();
  EXPECT_EQ(app().SyncMode(), kSyncStacked);
  EXPECT_EQ(app().SyncPartner(), frame.text.get());
  EXPECT_EQ(frame.pages.GetPageArrange(0), 2);
  EXPECT_TRUE(frame.activated.empty());
  EXPECT_EQ(frame.image->highlights, 1);
  // The frame's default ｼﾝｸﾛ設定 "1,1,0": the image first, zoom 1/2.
  EXPECT_EQ(frame.image->place, 1);
  EXPECT_EQ(frame.text->place, 2);
  EXPECT_EQ(app().GetZoomDivisor(), 2);

  app().OnSyncDisplayOff();
  EXPECT_EQ(app().SyncMode(), kSyncOff);
  EXPECT_EQ(app().SyncPartner(), nullptr);
  EXPECT_EQ(frame.pages.GetPageArrange(0), 0);
  // One end for the one highlight begun by tiling; the two counts have to stay paired.
  EXPECT_EQ(frame.image->highlightEnds, 1);
}

TEST_F(LinkedDisplay, TilingATextPageThatIsNotCurrentMakesItCurrentFirst) {
  FakeFrame& frame = frameWithViews(5, 5);
  frame.text->page = 3;
  // Tiling out of image-edit mode first stores the edited image, then puts the frame into area
  // mode.
  frame.image->mode = kImageModeEdit;
  app().OnTileSideBySide();
  EXPECT_EQ(frame.activated, std::vector<int>{3});
  EXPECT_EQ(frame.image->storedImages, 1);
  EXPECT_EQ(frame.image->mode, kImageModeArea);
  EXPECT_EQ(app().SyncMode(), kSyncSideBySide);
  // Side by side is stored as 1, for page 3, which the command has just made current.
  EXPECT_EQ(frame.pages.GetPageArrange(3), 1);

  // A page that cannot be shown ends the command.
  app().OnSyncDisplayOff();
  frame.activateSucceeds = false;
  frame.text->page = 2;
  app().OnTileStacked();
  // The display was switched off beforehand, so kSyncOff shows that the failed activation stopped
  // the command before it set a mode.
  EXPECT_EQ(app().SyncMode(), kSyncOff);
}

TEST_F(LinkedDisplay, TextOnImageNeedsAreaModeToStartButEndsInAnyMode) {
  FakeFrame& frame = frameWithViews();
  frame.image->mode = kImageModeEdit;
  app().OnShowTextOnImage();
  EXPECT_FALSE(app().TextOnImage());
  frame.image->mode = kImageModeArea;
  app().OnShowTextOnImage();
  EXPECT_TRUE(app().TextOnImage());
  EXPECT_TRUE(frame.image->overlay);
  // While the overlay is on, a changed text range is passed to the image view unaltered, as 4 and
  // 9, to be redrawn there.
  app().OnTextChanged(4, 9);
  EXPECT_EQ(frame.image->redrawn, (std::vector<std::pair<int, int>>{{4, 9}}));
  frame.image->mode = kImageModeEdit;
  app().OnTileStacked();
  // One call ends both displays, the text on the image and the tiling.
  app().EndLinkedDisplays();
  EXPECT_FALSE(app().TextOnImage());
  EXPECT_FALSE(frame.image->overlay);
  EXPECT_EQ(app().SyncMode(), kSyncOff);
}

TEST_F(LinkedDisplay, AGonePartnerIsNeverAsked) {
  FakeFrame& frame = frameWithViews();
  app().OnTileStacked();
  ASSERT_EQ(app().SyncMode(), kSyncStacked);
  // The new view is built before the old one is destroyed, so their addresses differ and the
  // remembered partner matches no living view.
  frame.text = std::make_unique<FakeTextView>();
  app().OnSyncDisplayOff();
  // With its partner gone the command does nothing: the mode stays stacked, and the old pointer
  // must not be followed.
  EXPECT_EQ(app().SyncMode(), kSyncStacked);
  EXPECT_EQ(app().SyncImageToTextCursor(), 0);
}

TEST_F(LinkedDisplay, PageUseMarksFollowThePageList) {
  FakeFrame& frame = frameWithViews(2, 1);
  app().AddPageUse(2);
  app().ReleasePageUse(2);
  EXPECT_EQ(frame.useMarks, (std::vector<std::pair<int, bool>>{{2, true}, {2, false}}));
  // A page without image goes with its last use.
  std::vector<PageRecord> records = numberedRecords(1);
  records[0].dpi = 0;
  records[0].mark = 1;
  // One use is left, so the single release below brings the count to zero and the page is removed.
  records[0].useCount = 1;
  ASSERT_EQ(frame.pages.ReadPageList(pageListBlock(records, 1, 1)), 1);
  app().ReleasePageUse(1);
  EXPECT_EQ(frame.removedItems, std::vector<int>{1});
}

TEST_F(LinkedDisplay, TheOcrFileHostAnswersThroughTheAppAndItsFrame) {
  FakeFrame& frame = frameWithViews();
  OcrFileHost& host = app().OcrHost();
  host.ApplyArrangement(kSyncStacked);
  EXPECT_EQ(host.CurrentArrangement(), kSyncStacked);
  // Arrangement 0 is the same as kSyncOff, so applying it ends the linked display.
  host.ApplyArrangement(0);
  EXPECT_EQ(app().SyncMode(), kSyncOff);
  EXPECT_TRUE(host.PrepareImageDocument());
  EXPECT_TRUE(host.ImageFrameVisible());
  host.SetImageDocumentPath("/d/a.quv");
  EXPECT_EQ(frame.image->pathName, "/d/a.quv");
  EXPECT_EQ(&host.PageList(), &frame.pages);
  EXPECT_EQ(&host.TextPages(), &frame.textPages);
  host.SendFrameCommand(kCmdStoreImagePageState);
  EXPECT_EQ(frame.commands, std::vector<int>{kCmdStoreImagePageState});
  frame.image.reset();
  EXPECT_FALSE(host.ImageFrameVisible());
  // Called with no image document present, which the host has to tolerate; PrepareImageDocument
  // then succeeds again.
  host.ClearImageAreas();
  EXPECT_TRUE(host.PrepareImageDocument());
}

}  // namespace
}  // namespace quvel::app::test
