// The touch-up tool over a registered white page, a recording engine, a
// fake image window and a fake clipboard: pens and zoom, strokes and undo,
// the moving selection, the selection operations, paste and drop, and what
// the view paints.

#include <gtest/gtest.h>

#include <vector>

#include "app/core/dib_blocks.h"
#include "app/imageview/area_preview.h"
#include "app/imageview/draw_edit.h"
#include "app/imageview/fixtures/fake_image_command_host.h"
#include "app/imageview/image_commands.h"
#include "app/imageview/text_drag.h"
#include "app/imageview/tests/image_doc_fixture.h"
#include "platform/base/dib.h"

namespace quvel::app {
namespace {

// Drives CDrawEdit with mouse, key and command calls, then reads the page back from the document
// to see what was written. The fixture registers a 100 × 60 one-bit page holding a single black
// square of 100 pixels, so most results can be checked by counting ink in a rectangle. Undo is
// checked by comparing the image's whole memory block with a copy taken earlier. The fake view
// supplies scroll position, client size and clipboard, and keeps the cursor and messages it is
// given.
constexpr std::uint32_t kInk = 0;    // black in the page's colour table
// Both values are indexes into the table that whiteRaster builds, so its order, black then white,
// must stay. In the 24-bit preview further down, white is 0xFFFFFF instead.
constexpr std::uint32_t kPaper = 1;  // white

// Answers the tool's questions from public fields that a test can set beforehand, and stores what
// the tool sends in the same way. Repaint requests are dropped, so painting is checked through
// Draw() instead.
class FakeDrawEditView : public DrawEditView {
 public:
  RasterPoint scroll;
  RasterPoint client{1000, 1000};
  std::vector<std::string> messages;
  // Serves both directions: Copy and Cut fill it, Paste reads it, and a test may assign it
  // directly to act as another program's picture. It is empty until then, which shows that no copy
  // took place.
  std::optional<PageRaster> clipboard;
  int cursor = -1;

  RasterPoint ScrollPosition() override { return scroll; }
  RasterPoint ClientSize() override { return client; }
  void InvalidateClient(const Rect&) override {}
  void SetToolCursor(int id) override { cursor = id; }
  void ShowStopMessage(const std::string& text) override { messages.push_back(text); }
  bool PutClipboardImage(const PageRaster& piece) override {
    clipboard = piece;
    return true;
  }
  std::optional<PageRaster> ClipboardImage() override { return clipboard; }
};

// A 1-bit raster with black and white in its colour table, all white.
PageRaster whiteRaster(int width, int height) {
  PageRaster raster = *makeRaster(width, height, 1, {{0, 0, 0}, {255, 255, 255}});
  // Index 0 is black in this table, so the raster has to be filled with index 1 to be a white
  // page.
  fillRasterRect(raster, Rect{0, 0, width, height}, kPaper);
  return raster;
}

// Holds the tool and its fakes over one registered page. The helpers act through the tool's public
// calls, and the readers take the page from the document, so a test sees only what the tool has
// really stored there.
class DrawEditTest : public test::ImageDocTest {
 protected:
  void SetUp() override {
    test::ImageDocTest::SetUp();
    PageRaster page = whiteRaster(100, 60);
    // Right and bottom are exclusive, so this is 10 × 10 = 100 ink pixels, the number the counts
    // below start from.
    fillRasterRect(page, Rect{10, 10, 20, 20}, kInk);  // a black square to move about
    doc_.TakeNewImage(packRaster(page, 0), 400);
    ASSERT_TRUE(doc_.RegisterNewImage(input("page.tif"), kPageSourceImageFile, nullptr));
    // Registering the page may leave engine calls behind; clearing them lets a test compare the
    // whole list with its own calls.
    engine_.calls.clear();
    tool_.Begin();
  }
  // Unpacks the document's current image on every call, so a raster taken before an edit does not
  // show that edit.
  PageRaster page() const { return *rasterFromDib(doc_.image()); }
  // The bytes are copied while the lock is held, so the result stays usable after the document's
  // image is changed or replaced. It covers the whole block, header and colour table included.
  std::vector<std::uint8_t> pageBytes() const {
    GLockGuard lock(doc_.image());
    const auto* bytes = lock.as<const std::uint8_t>();
    return {bytes, bytes + ghSize(doc_.image())};
  }
  // A drag of the left button from one client point to another.
  void drag(int x1, int y1, int x2, int y2) {
    // A single move goes straight to the end point, so a pen stroke made this way is one straight
    // segment.
    tool_.OnLButtonDown(x1, y1);
    tool_.OnMouseMove(true, x2, y2);
    tool_.OnLButtonUp(x2, y2);
  }
  void select(int x1, int y1, int x2, int y2) {
    tool_.SetTool(kToolSelect);
    drag(x1, y1, x2, y2);
  }
  // Counts over a half-open rectangle that must lie within the page. The page is unpacked once,
  // not for each pixel.
  int inkIn(const Rect& r) const {
    const PageRaster p = page();
    int count = 0;
    for (int y = r.y1; y < r.y2; ++y) {
      for (int x = r.x1; x < r.x2; ++x) count += p.pixel(x, y) == kInk ? 1 : 0;
    }
    return count;
  }

  test::FakeImageCommandHost host_view_{host_.pages};
  FakeDrawEditView view_;
  // Built from the members above it, so it must stay declared after them.
  CDrawEdit tool_{doc_, engine_, host_view_, view_, 1};
};

TEST_F(DrawEditTest, PenWidthsAndZoomedPens) {
  // The stored widths are 1, 3, 5, 7 and 15, and a request between two of them takes the lower, so
  // 14 gives 7 and not 13. Zero gives 3, and 100 is held at 15.
  const std::pair<int, int> widths[] = {{0, 3}, {1, 1}, {2, 1}, {4, 3}, {6, 5}, {14, 7}, {100, 15}};
  for (const auto& [asked, stored] : widths) {
    tool_.SetPenWidth(asked);
    EXPECT_EQ(tool_.penWidth(), stored) << asked;
  }
  tool_.SetPenWidth(5);
  tool_.SetZoom(4);
  tool_.SetTool(kToolEraser);
  EXPECT_EQ(tool_.screenPenWidth(), 5);
  // Only the width on the image grows with the zoom divisor: 5 × 4 = 20, while the pen on the
  // screen stays at 5.
  EXPECT_EQ(tool_.imagePenWidth(), 20);
  EXPECT_EQ(view_.cursor, 267);
  tool_.SetZoom(0);  // ignored
  EXPECT_EQ(tool_.zoomDivisor(), 4);
}

TEST_F(DrawEditTest, PencilAtZoomFourInksOffsetPointsAndUndoGivesThePageBack) {
  const std::vector<std::uint8_t> before = pageBytes();
  host_view_.layout = {99, 5, 6};  // a camera page
  tool_.SetZoom(4);
  tool_.SetTool(kToolPencil);  // width 3: 12 image pixels
  drag(10, 10, 12, 10);
  const PageRaster p = page();
  // Client point 10 at zoom 4 becomes 10 × 4 + 1 = 41, and 12 becomes 49. The pen is 3 × 4 = 12
  // wide and reaches 6 pixels from the line, so row 47 is ink and row 48 is not.
  EXPECT_EQ(p.pixel(41, 41), kInk);
  EXPECT_EQ(p.pixel(49, 41), kInk);
  EXPECT_EQ(p.pixel(41, 47), kInk);    // half the pen's width below
  EXPECT_EQ(p.pixel(41, 48), kPaper);  // past it
  EXPECT_EQ(p.pixel(40, 41 - 7), kPaper);
  EXPECT_EQ(tool_.ImageEdited(), 1);
  EXPECT_TRUE(tool_.strokePoints().empty());
  ASSERT_TRUE(tool_.CanUndo());

  tool_.Undo();
  EXPECT_EQ(pageBytes(), before);
  EXPECT_EQ(tool_.ImageEdited(), 0);
  // Undo also hands the restored page to the engine. The layout's 99 arrives as 0 with the fourth
  // argument set to 1, while 5 and 6 pass through unchanged.
  EXPECT_EQ(engine_.named("SetLayoutImage"), std::vector<std::string>{"SetLayoutImage(2,0,1,1,5,6,0)"});
  EXPECT_EQ(host_view_.shownImage, doc_.image());
  tool_.Undo();  // nothing is left to undo
  EXPECT_EQ(engine_.named("SetLayoutImage").size(), 1u);
}

TEST_F(DrawEditTest, AClickLeavesThePageButReplacesTheUndoCopy) {
  const std::vector<std::uint8_t> before = pageBytes();
  tool_.SetTool(kToolPencil);
  tool_.OnLButtonDown(50, 30);
  tool_.OnLButtonUp(50, 30);
  EXPECT_EQ(pageBytes(), before);
  // The undo copy exists although the page did not change, so an undo at this point gives back the
  // same bytes.
  EXPECT_TRUE(tool_.CanUndo());
  // Off the image nothing starts.
  EXPECT_FALSE(tool_.OnLButtonDown(500, 30));
}

TEST_F(DrawEditTest, EraserAndLineDrawTheirColours) {
  tool_.SetPenWidth(1);
  tool_.SetTool(kToolEraser);
  drag(10, 15, 19, 15);
  // The stroke includes its end point: x 10 to 19 is ten pixels, the full width of the square at
  // that row.
  EXPECT_EQ(inkIn(Rect{10, 15, 20, 16}), 0);
  tool_.SetTool(kToolLine);
  tool_.OnLButtonDown(30, 40);
  tool_.OnMouseMove(true, 35, 40);
  tool_.OnMouseMove(true, 40, 40);  // the rubber line follows: one segment
  EXPECT_EQ(tool_.strokePoints().size(), 2u);
  const DrawState shown = tool_.Draw(true);
  EXPECT_TRUE(shown.rubberLine);
  EXPECT_EQ(shown.lineTo, (RasterPoint{40, 40}));
  tool_.OnLButtonUp(40, 40);
  // Both ends are inked, so 30 to 40 makes 11 pixels. The turning point at 35 was replaced while
  // dragging and leaves nothing of its own.
  EXPECT_EQ(inkIn(Rect{30, 40, 41, 41}), 11);
}

TEST_F(DrawEditTest, SelectionIsClampedAndMovesStopAtTheRightEdge) {
  tool_.SetTool(kToolSelect);
  tool_.OnLButtonDown(8, 8);
  // x 100 is accepted on a page 100 wide because the selection's right side is exclusive.
  EXPECT_TRUE(tool_.OnMouseMove(true, 100, 22));
  EXPECT_FALSE(tool_.OnMouseMove(true, 300, 30));  // off the page: kept
  EXPECT_EQ(tool_.selection(), (Rect{8, 8, 100, 22}));
  tool_.OnLButtonUp(300, 30);
  // The first selection contains (10, 10), where the next drag begins. Dropping it lets that drag
  // mark a new area and not pick up the old one.
  tool_.EraseSelection();
  select(10, 10, 20, 20);
  EXPECT_EQ(tool_.GetSelRect(), (Rect{10, 10, 20, 20}));
  EXPECT_EQ(tool_.Draw(false).tinted, (Rect{10, 10, 20, 20}));
  tool_.OnLButtonDown(15, 15);  // inside: the piece is lifted
  EXPECT_EQ(tool_.state(), kToolFloating);
  tool_.OnMouseMove(true, 60, 15);
  tool_.OnMouseMove(true, 99, 15);  // would run past the right edge
  // The piece was gripped 5 pixels from its left side, so at 99 it would span 94 to 104. It is
  // held at 90 to 100, keeping its full width.
  EXPECT_EQ(tool_.selection(), (Rect{90, 10, 100, 20}));
  EXPECT_EQ(tool_.Draw(true).lifted, (Rect{10, 10, 20, 20}));
  tool_.OnLButtonUp(99, 15);
  // The drop blanks the place the piece was lifted from as well as writing the new one, so the ink
  // is moved and not doubled.
  EXPECT_EQ(inkIn(Rect{10, 10, 20, 20}), 0);
  EXPECT_EQ(inkIn(Rect{90, 10, 100, 20}), 100);
  EXPECT_TRUE(tool_.liftRect() == Rect{});
  EXPECT_FALSE(tool_.pieceLifted());
}

TEST_F(DrawEditTest, ArrowKeysMoveTheSelectionAndDropItOnRelease) {
  select(10, 10, 20, 20);
  // The second argument selects the large step: true moves 10 pixels, false moves one. The first
  // arrow key also lifts the piece, as a press inside the selection does.
  tool_.OnKeyDown(kKeyRight, true);
  EXPECT_EQ(tool_.state(), kToolFloating);
  EXPECT_EQ(tool_.selection(), (Rect{20, 10, 30, 20}));
  tool_.OnKeyDown(kKeyDown, false);
  EXPECT_EQ(tool_.selection(), (Rect{20, 11, 30, 21}));
  // Letting go of an arrow key writes the piece into the page and returns the tool to plain
  // selecting.
  tool_.OnKeyUp(kKeyDown);
  EXPECT_EQ(tool_.state(), kToolSelect);
  EXPECT_EQ(inkIn(Rect{20, 11, 30, 21}), 100);
  // The whole page still holds 100 ink pixels, so nothing was lost or left behind on the way.
  EXPECT_EQ(inkIn(Rect{0, 0, 100, 60}), 100);
}

TEST_F(DrawEditTest, InvertDeleteAndCutChangeTheSelectionAndClearIt) {
  struct Case {
    const char* name;
    void (*run)(CDrawEdit&);
    int inkAfter;  // in the selection (10, 10, 30, 20)
  };
  // The selection is 20 × 10 with ink in its left half, so inverting it moves the 100 ink pixels
  // to the right half and the count stays 100.
  const Case cases[] = {
      {"invert", [](CDrawEdit& t) { t.InvertSelection(); }, 100},
      {"delete", [](CDrawEdit& t) { t.OnKeyDown(kKeyDelete, false); }, 0},
      {"cut", [](CDrawEdit& t) { t.Cut(); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> before = pageBytes();
    select(10, 10, 30, 20);
    c.run(tool_);
    EXPECT_EQ(inkIn(Rect{10, 10, 30, 20}), c.inkAfter);
    EXPECT_TRUE(rectIsEmpty(tool_.selection()));
    // The rows share one page, so this undo is also what gives the next row its black square back.
    tool_.Undo();
    EXPECT_EQ(pageBytes(), before);
  }
  // Undo restores the page but not the clipboard, which still holds the 20-pixel-wide piece from
  // the cut, the last row.
  EXPECT_EQ(view_.clipboard->width, 20);
  EXPECT_EQ(view_.clipboard->pixel(0, 0), kInk);
}

TEST_F(DrawEditTest, CopyAndPasteElsewhereAndALargerPictureIsClipped) {
  select(10, 10, 20, 20);
  tool_.Copy();
  EXPECT_EQ(tool_.selection(), (Rect{10, 10, 20, 20}));  // the selection stays
  select(50, 30, 55, 35);
  tool_.Paste();
  // Only the selection's top-left corner matters for a paste: the 10 × 10 piece lands whole at
  // (50, 30) although the selection there is 5 × 5.
  EXPECT_EQ(inkIn(Rect{50, 30, 60, 40}), 100);
  EXPECT_TRUE(rectIsEmpty(tool_.selection()));

  // 150 × 80 with one black column at x 50: pasted at (20, 20) it starts
  // 50 pixels left of the page, so the column lands on x 0.
  PageRaster large = whiteRaster(150, 80);
  fillRasterRect(large, Rect{50, 0, 51, 80}, kInk);
  view_.clipboard = large;
  select(20, 20, 30, 30);
  // The picture is shifted left until its right side meets the page's: 100 - 150 = -50.
  tool_.Paste();
  EXPECT_EQ(inkIn(Rect{0, 0, 1, 60}), 60);
  // The pasted picture covers the page, so its white also replaces the square and the copy pasted
  // earlier.
  EXPECT_EQ(inkIn(Rect{1, 0, 100, 60}), 0);
}

TEST_F(DrawEditTest, DropsAreConvertedAndPlacedAtThePoint) {
  PageRaster colour = *makeRaster(4, 3, 24, {});  // black, 24 bits
  view_.scroll = {5, 0};
  tool_.SetZoom(2);
  ASSERT_TRUE(tool_.PasteAt(colour, 20, 10));  // display (25, 10): image (50, 20)
  EXPECT_EQ(inkIn(Rect{50, 20, 54, 23}), 12);
  // The 4 × 3 drop adds 12 pixels to the square's 100, so nothing else on the page was touched.
  EXPECT_EQ(inkIn(Rect{0, 0, 100, 60}), 112);
}

TEST_F(DrawEditTest, DraggedOutSelectionCarriesThePageResolution) {
  select(10, 10, 20, 20);
  // The caller owns the returned handle, so it goes into a UniqueGHandle at once.
  UniqueGHandle dib(tool_.GetSelectionImage());
  ASSERT_NE(dib, nullptr);
  GLockGuard lock(dib.get());
  BitmapInfoHeader header;
  ASSERT_TRUE(unpackBitmapInfoHeader({lock.as<const std::uint8_t>(), 40}, header));
  // Pixels per metre: 400 / 0.0254 is 15748.03, truncated.
  EXPECT_EQ(header.xPelsPerMeter, 15748);  // 400 dpi
  EXPECT_EQ(header.width, 10);
  EXPECT_EQ(header.bitCount, 1);
}

TEST_F(DrawEditTest, NoSelectionOrNoImageChangesNothing) {
  const std::vector<std::uint8_t> before = pageBytes();
  tool_.InvertSelection();
  tool_.Cut();
  tool_.Copy();
  view_.clipboard = whiteRaster(5, 5);
  // Even with a picture on the clipboard, Paste does nothing without a selection, as that is where
  // its position comes from.
  tool_.Paste();
  tool_.OnKeyDown(kKeyDelete, false);
  EXPECT_EQ(tool_.GetSelectionImage(), nullptr);
  EXPECT_EQ(pageBytes(), before);
  EXPECT_FALSE(tool_.CanUndo());
  EXPECT_TRUE(view_.messages.empty());

  doc_.DeleteContents();
  // A drop brings its own point and needs no selection, but it does need a page, so it fails here.
  EXPECT_FALSE(tool_.PasteAt(whiteRaster(5, 5), 1, 1));
  select(1, 1, 5, 5);
  tool_.InvertSelection();
  EXPECT_FALSE(tool_.CanUndo());
}

TEST_F(DrawEditTest, TheEditCommandsReachTheToolInImageEditModeOnly) {
  ImageCommands commands(doc_, engine_, host_view_);
  commands.SetTouchUpTool(&tool_);
  select(10, 10, 20, 20);
  // The command returns true although nothing is copied: it counts as handled in either mode, and
  // only the edit mode lets it through to the tool.
  EXPECT_TRUE(commands.OnImageEditCommand(kCmdImageCopy, 0));
  EXPECT_FALSE(view_.clipboard.has_value());  // area mode
  host_view_.editMode = true;
  EXPECT_TRUE(commands.OnImageEditCommand(kCmdImageCut, 0));
  EXPECT_EQ(view_.clipboard->width, 10);
  EXPECT_EQ(inkIn(Rect{10, 10, 20, 20}), 0);
  select(40, 40, 45, 45);
  EXPECT_TRUE(commands.OnImageEditCommand(kCmdImagePaste, 0));
  EXPECT_EQ(inkIn(Rect{40, 40, 50, 50}), 100);
  // Takes back the paste alone. The undo copy is the page as it stood just before the last change,
  // after the cut.
  EXPECT_TRUE(commands.OnImageEditCommand(kCmdImageUndo, 0));
  EXPECT_EQ(inkIn(Rect{40, 40, 50, 50}), 0);
}

TEST(AreaPreview, BoxesByShapeAndTheRectangleStretchedIntoThem) {
  // A tall or a wide area gets a box of 48 × 12 pixels the matching way round, and a nearly square
  // one gets 48 × 48. The box is centred in 60 × 60 and not scaled to the exact proportions.
  const std::pair<Rect, Rect> cases[] = {
      {Rect{0, 0, 10, 100}, Rect{24, 6, 36, 54}},
      {Rect{0, 0, 100, 10}, Rect{6, 24, 54, 36}},
      {Rect{0, 0, 50, 40}, Rect{6, 6, 54, 54}},
  };
  for (const auto& [area, box] : cases) EXPECT_EQ(AreaPreviewBox(area), box);

  PageRaster page = whiteRaster(100, 60);
  fillRasterRect(page, Rect{20, 10, 25, 20}, kInk);  // the left half of the rectangle below
  // The area's corners are inclusive here: 20 to 29 is ten columns, of which the ink fills the
  // first five.
  const std::optional<PageRaster> preview = MakeAreaPreview(page, Rect{20, 10, 29, 19});
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->pixel(0, 0), 0xFFFFFFu);
  EXPECT_EQ(preview->pixel(6, 6), 0u);    // the box's first column is ink
  // 53 is the last column and row inside the box, whose right and bottom sides at 54 are
  // exclusive.
  EXPECT_EQ(preview->pixel(53, 53), 0xFFFFFFu);
  // An area running past the 100 × 60 page is refused, not cut down to fit.
  EXPECT_FALSE(MakeAreaPreview(page, Rect{90, 50, 120, 70}));
}

TEST(TextDrag, UnflaggedRequestsGetTheProbeWithoutRecognisingThePage) {
  int recognised = 0;
  // Counts its calls, so the test can tell whether a request went as far as recognising the page.
  const DragTextSource source = [&](bool rtf) -> std::optional<std::string> {
    ++recognised;
    return rtf ? "{\\rtf1 x}" : "text";
  };
  const std::optional<std::vector<std::uint8_t>> probe = RenderDragText(false, DragTextMimeType(true), source);
  ASSERT_TRUE(probe);
  EXPECT_EQ(probe->size(), 1000u);
  // Reading the buffer as a C string works because a zero byte follows the text within the 1000
  // bytes.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(probe->data())), "Ocr Delay Render Test");
  EXPECT_EQ(recognised, 0);
  // The type made with true asks the source for plain text, the one made with false for RTF.
  EXPECT_EQ(RenderDragText(true, DragTextMimeType(true), source), (std::vector<std::uint8_t>{'t', 'e', 'x', 't'}));
  EXPECT_EQ(RenderDragText(true, DragTextMimeType(false), source)->front(), '{');
  EXPECT_EQ(recognised, 2);
  // When the source has no text the result is empty as an optional, not a buffer of length zero.
  EXPECT_FALSE(RenderDragText(true, "text/plain", [](bool) { return std::optional<std::string>(); }));
}

}  // namespace
}  // namespace quvel::app
