// The image view offscreen, driven by synthetic events: wheel, tools,
// anchor, edge scrolling, keys, run modes, the reduced image against the
// stretched page, the highlight, printing to PDF at 600 dpi, its MDI
// window.

#include "app/imageview/ui/ocr_dw_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/core/ui/dib_painting.h"
#include "app/imageview/fixtures/fake_image_command_host.h"
#include "app/imageview/image_commands.h"
#include "app/imageview/tests/image_doc_fixture.h"
#include "app/imageview/ui/tests/fake_view_host.h"
#include "app/imageview/ui/area_layer.h"
#include "app/recognition/recg_area.h"
#include "app/recognition/tests/area_list_fixture.h"
#include "app/settings/settings_values.h"
#include "engine/frame/dorvane.h"
#include "platform/base/dib.h"
#include "platform/ui/qt/qt_engine_ui.h"
#include "platform/ui/qt/view_marks.h"
#include "records/fld_list.h"

namespace quvel::app {
namespace {

using FakeHost = test::FakeViewHost;


// A page image as a block the test owns.
struct Page {
  // Owns the block and frees it with the Page. The view is given the plain handle and takes no
  // ownership.
  UniqueGHandle dib;
  int width = 0;
  int height = 0;
};

// The conversion gets no resolution, so it is written into the finished header afterwards: 300 dpi
// is about 11811 pixels per metre.
Page pageOf(const QImage& image, int bits, int dpi) {
  Page page{UniqueGHandle(BitmapToDib(image, kDibCompressionNone, bits)), image.width(), image.height()};
  GLockGuard lock(page.dib.get());
  BitmapInfoHeader header;
  auto* data = lock.as<std::uint8_t>();
  // The whole header is read, changed in two fields and written back, which keeps the size, depth
  // and other fields as the conversion left them.
  unpackBitmapInfoHeader({data, kBitmapInfoHeaderSize}, header);
  header.xPelsPerMeter = header.yPelsPerMeter = dpiToPelsPerMeter(dpi);
  packBitmapInfoHeader(header, data);
  return page;
}

// A white page with a 1-pixel checkerboard in the square (100, 100)-(300,
// 300): reduced by averaging it turns grey, stretched it stays black and
// white.
Page checkerPage(int bits) {
  QImage image(1200, 1600, QImage::Format_RGB32);
  image.fill(Qt::white);
  // Every second pixel is black, so a block of 4 x 4 holds 8 black and 8 white ones and averages
  // to 127.5.
  for (int y = 100; y < 300; ++y)
    for (int x = 100; x < 300; ++x)
      if ((x + y) % 2 == 0) image.setPixel(x, y, qRgb(0, 0, 0));
  return pageOf(image, bits, 300);
}

class ImageViewTest : public ::testing::Test {
 protected:
  // Creates the view at 1/divisor and waits until it is on screen, since sizes and scroll ranges
  // are settled only then. A failed wait ends this helper alone, not the calling test.
  void show(const Page& page, int divisor, QSize size = {600, 450}) {
    view = std::make_unique<COcrDwView>(host, divisor);
    // Lets the fake host carry out zoom commands on this view; without it they would only be
    // recorded.
    host.view = view.get();
    // Hidden bars take no room from the viewport but still hold the scroll values, so tests can
    // read and set them.
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->resize(size);
    view->SetPageImage(page.dib.get(), page.width, page.height);
    view->SetPageResolution(300);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  }
  QWidget* port() { return view->viewport(); }
  // The delta is in Qt's units of an eighth of a degree, where 120 is one notch of a common wheel;
  // positive turns away from the user.
  void wheel(QPoint at, int delta, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QWheelEvent event(at, port()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, keys,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(port(), &event);
  }
  void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, at, port()->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(port(), &event);
  }
  // grab() paints the widget anew, so the pixel shows what the present state produces and not what
  // was left on screen.
  QColor pixelAt(QPoint p) { return port()->grab().toImage().pixelColor(p); }

  // Declared before the view so that it is destroyed after it: the view still writes to the
  // profile while it is being destroyed.
  FakeHost host;
  std::unique_ptr<COcrDwView> view;
};

TEST_F(ImageViewTest, ControlWheelZoomsInAtTheCursor) {
  const Page page = checkerPage(24);  // 1200 x 1600
  show(page, 4, {250, 200});
  view->ScrollToImagePosition(40, 20, nullptr);
  // The path is indirect: the view sends a zoom command to the host, and the fake host turns it
  // into a divisor and calls ChangeZoom on the view.
  wheel({200, 100}, 120, Qt::ControlModifier);
  EXPECT_EQ(host.zoomCommands, std::vector<int>{32857});
  const ImageViewState& s = view->state();
  EXPECT_EQ(s.divisor(), 3);
  // Centred on 4 * (200 + 40) / 3 = 320, 4 * (100 + 20) / 3 = 160, within
  // the range of 400 x 533.
  EXPECT_EQ(s.scrollX(), std::clamp(320 - s.clientWidth() / 2, 0, s.maxScrollX()));
  EXPECT_EQ(s.scrollY(), std::clamp(160 - s.clientHeight() / 2, 0, s.maxScrollY()));
  EXPECT_EQ(view->horizontalScrollBar()->value(), s.scrollX());
  ASSERT_FALSE(host.textScrolls.empty());
  // The text view is told where the image went, and the last report has to match the final
  // position, after zooming and centring.
  EXPECT_EQ(host.textScrolls.back().second, s.viewPosition());
  // At 1/1 zooming in does nothing.
  view->ChangeZoom(1);
  // Drops the command of the first wheel turn, so an empty list afterwards proves that the second
  // turn sent nothing.
  host.zoomCommands.clear();
  wheel({10, 10}, 240, Qt::ControlModifier);
  EXPECT_TRUE(host.zoomCommands.empty());
}

TEST_F(ImageViewTest, WheelScrollsOneLinePerTurnOfANotchOrMore) {
  const Page page = checkerPage(24);
  show(page, 1);
  // Half a notch is below the threshold and moves nothing.
  wheel({10, 10}, -60);
  EXPECT_EQ(view->state().scrollY(), 0);
  // Two notches in one event still scroll a single line, and the earlier half notch is not added
  // to them.
  wheel({10, 10}, -240);
  EXPECT_EQ(view->state().scrollY(), view->state().lineStepY());
  // Shift turns the same wheel movement into horizontal scrolling.
  wheel({10, 10}, -120, Qt::ShiftModifier);
  EXPECT_EQ(view->state().scrollX(), view->state().lineStepX());
}

TEST_F(ImageViewTest, OneBitPageStretchedOrReducedByTheSetting) {
  const Page page = checkerPage(1);
  // 画像縮小表示色 1: no reduced image, the page is stretched and the
  // checkerboard stays black and white.
  host.settings.intOf("Settings", "画像縮小表示色") = 1;
  show(page, 4);
  EXPECT_FALSE(view->HasZoomedImage());
  // Client (50, 50) at 1/4 is image (200, 200), the middle of the checkerboard.
  const QColor stretched = pixelAt({50, 50});  // image (200, 200)
  // Stretching picks one of the source pixels; which one is left open, so either colour passes.
  EXPECT_TRUE(stretched == QColor(Qt::black) || stretched == QColor(Qt::white)) << stretched.name().toStdString();
  // 0: an 8-bit grey reduced image, the checkerboard grey.
  host.settings.intOf("Settings", "画像縮小表示色") = 0;
  // The divisor does not change, but the call makes the view prepare its image again, and that is
  // when the new setting takes effect.
  view->ChangeZoom(4);
  EXPECT_TRUE(view->HasZoomedImage());
  const QColor reduced = pixelAt({50, 50});
  // The average is 127.5; the tolerance allows for rounding and for the grey levels of the 8-bit
  // image.
  EXPECT_NEAR(reduced.red(), 128, 2);
  EXPECT_EQ(reduced.red(), reduced.blue());
  // At 1/1 there is nothing to reduce, so the reduced image is dropped whatever the setting says.
  view->ChangeZoom(1);
  EXPECT_FALSE(view->HasZoomedImage());
}

TEST_F(ImageViewTest, HighlightPartlyOutsideCentresAndIsDrawnFromState) {
  const Page page = checkerPage(24);
  show(page, 2);
  view->SetHighlightColor(0x00007F7F);  // red 127, green 127, blue 0
  // Shown (400..500, 700..720): below the client area.
  view->SetHighlightRect({800, 1400, 1000, 1440});
  // The highlight's shown centre is (450, 710). With a client height of 450, 710 - 225 = 485 is
  // past the end of the 800-pixel page and is cut to 800 - 450 = 350.
  const ImageViewState& s = view->state();
  EXPECT_EQ(s.scrollX(), std::clamp(450 - s.clientWidth() / 2, 0, s.maxScrollX()));
  EXPECT_EQ(s.scrollY(), std::clamp(710 - s.clientHeight() / 2, 0, s.maxScrollY()));
  EXPECT_GT(s.scrollY(), 0);
  // White under the highlight shows as white less its colour, every paint.
  const ViewPoint inside = s.imageToClient({900, 1420});
  // A second paint must give the same colour. Subtracting again from pixels already painted would
  // give (1, 1, 255) instead of (128, 128, 255).
  for (int paint = 0; paint < 2; ++paint) {
    EXPECT_EQ(pixelAt({inside.x, inside.y}), QColor(128, 128, 255));
    port()->repaint();
  }
  // The same row, but left of the highlight, which starts at image column 800.
  const ViewPoint outside = s.imageToClient({700, 1420});
  EXPECT_EQ(pixelAt({outside.x, outside.y}), QColor(Qt::white));
}

TEST_F(ImageViewTest, RunModesIgnorePressesAndReleases) {
  const Page page = checkerPage(24);
  show(page, 4);
  // With the zoom tool a left release would zoom in, so an unchanged divisor shows that the event
  // was ignored.
  view->SetMouseTool(kMouseToolZoom);
  for (int mode : {1, 4, 16, 32}) {
    host.mode = mode;
    mouse(QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {50, 50}, Qt::LeftButton, Qt::NoButton);
    // Outside these modes the middle button would set the scrolling anchor.
    mouse(QEvent::MouseButtonPress, {50, 50}, Qt::MiddleButton, Qt::MiddleButton);
    EXPECT_EQ(view->state().divisor(), 4) << mode;
    EXPECT_EQ(view->anchor().state(), kAnchorNone) << mode;
  }
  host.mode = 0;
  // A release is enough to zoom, with no press before it: left goes from 1/4 to 1/3, and right
  // goes back to 1/4.
  mouse(QEvent::MouseButtonRelease, {50, 50}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(view->state().divisor(), 3);
  mouse(QEvent::MouseButtonRelease, {50, 50}, Qt::RightButton, Qt::NoButton);
  EXPECT_EQ(view->state().divisor(), 4);
}

TEST_F(ImageViewTest, HandToolDragsThePage) {
  const Page page = checkerPage(24);
  show(page, 1);
  view->SetMouseTool(kMouseToolHand);
  mouse(QEvent::MouseButtonPress, {300, 300}, Qt::LeftButton, Qt::LeftButton);
  // The page follows the pointer, so the scroll position moves the other way: 50 left and 100 up
  // raise it from (0, 0) to (50, 100).
  mouse(QEvent::MouseMove, {250, 200}, Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(view->GetViewPosition(), (ImageViewPos{1, 50, 100}));
  // Measured from the press, this drag would lead to (-100, -100), which is held at the page's
  // corner.
  mouse(QEvent::MouseMove, {400, 400}, Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(view->GetViewPosition(), (ImageViewPos{1, 0, 0}));
  EXPECT_FALSE(view->edgeScrollRunning());
}

TEST_F(ImageViewTest, WheelButtonAnchorScrollsUntilAKeyIsReleased) {
  const Page page = checkerPage(24);
  show(page, 1);
  mouse(QEvent::MouseButtonPress, {200, 200}, Qt::MiddleButton, Qt::MiddleButton);
  // Releasing at the point of the press keeps the anchor set, so scrolling goes on with no button
  // held.
  mouse(QEvent::MouseButtonRelease, {200, 200}, Qt::MiddleButton, Qt::NoButton);
  EXPECT_EQ(view->anchor().state(), kAnchored);
  // The pointer is now 60 pixels below the anchor, which sets both the direction and the speed.
  mouse(QEvent::MouseMove, {200, 260}, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(view->anchor().state(), kAnchorDown);
  EXPECT_TRUE(view->edgeScrollRunning());
  const int first = view->state().scrollY();
  EXPECT_EQ(first, 12);  // the step, 60 / 5, at once
  QTest::qWait(3 * kEdgeScrollIntervalMs);
  // Timer ticks are not exact, so only further movement is checked, not a distance.
  EXPECT_GT(view->state().scrollY(), first);
  // PageDown is ignored while anchored; a key release ends the anchor.
  QTest::keyPress(view.get(), Qt::Key_PageDown);
  // Outside the anchor state PageDown would have sent the command for the next page.
  EXPECT_TRUE(host.frameCommands.empty());
  QTest::keyRelease(view.get(), Qt::Key_PageDown);
  EXPECT_EQ(view->anchor().state(), kAnchorNone);
  EXPECT_FALSE(view->edgeScrollRunning());
  const int stopped = view->state().scrollY();
  // Waiting longer than a timer interval shows that scrolling has really ended, not just that a
  // flag was cleared.
  QTest::qWait(2 * kEdgeScrollIntervalMs);
  EXPECT_EQ(view->state().scrollY(), stopped);
}

TEST_F(ImageViewTest, LeftButtonOutsideScrollsTowardsTheEdgeUntilReleased) {
  const Page page = checkerPage(24);
  show(page, 2);  // range 600 x 800
  mouse(QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
  // The point is far below the 450-pixel window. Qt goes on sending moves to the widget that took
  // the press, with coordinates outside it.
  mouse(QEvent::MouseMove, {100, 1000}, Qt::NoButton, Qt::LeftButton);
  EXPECT_TRUE(view->edgeScrollRunning());
  EXPECT_EQ(view->state().scrollY(), 12);  // 24 image pixels at 1/2
  mouse(QEvent::MouseButtonRelease, {100, 1000}, Qt::LeftButton, Qt::NoButton);
  EXPECT_FALSE(view->edgeScrollRunning());
  EXPECT_EQ(view->edgeScroll().flags(), 0);
}

TEST_F(ImageViewTest, PageKeysTurnPagesAndActivationShowsTheResolution) {
  const Page page = checkerPage(24);
  show(page, 1);
  // PageDown and PageUp turn to another page even though this one is taller than the window and
  // could be scrolled.
  QTest::keyClick(view.get(), Qt::Key_PageDown);
  QTest::keyClick(view.get(), Qt::Key_PageUp);
  EXPECT_EQ(host.frameCommands, (std::vector<int>{kCmdNextPage, kCmdPreviousPage}));
  view->OnActivateView();
  EXPECT_EQ(host.statusDpi, 300);
  // Resetting to -1 makes a new call visible: activation in full-screen text mode must leave the
  // value alone.
  host.statusDpi = -1;
  host.fullScreen = true;
  view->OnActivateView();
  EXPECT_EQ(host.statusDpi, -1);
}

TEST_F(ImageViewTest, EngineMarksFindTheScrollPosition) {
  const Page page = checkerPage(24);
  show(page, 1);
  view->ScrollToImagePosition(30, 70, nullptr);
  ui::QtEngineUi engineUi;
  // The engine side is given only the widget and still has to find the scroll position of the view
  // behind it.
  const ui::ViewOffset offset = engineUi.viewScrollOffset(view.get());
  EXPECT_EQ(offset.x, 30);
  EXPECT_EQ(offset.y, 70);
  EXPECT_TRUE(engineUi.invertViewRect(view.get(), {10, 10, 20, 20}));
  // The rectangle is kept as a mark on the viewport, although the view was passed in, so it can be
  // drawn again at each paint.
  EXPECT_EQ(ui::ViewMarkOverlay::of(port())->marks().size(), 1);
}

TEST_F(ImageViewTest, TheTemplateOverlayIsPaintedAfterTheLayers) {
  QImage white(1200, 1600, QImage::Format_RGB32);
  white.fill(Qt::white);
  const Page page = pageOf(white, 24, 300);
  show(page, 2, {400, 300});
  // The engine's overlay draws nothing without a template call.
  const QImage plain = port()->grab().toImage();
  struct Call {
    int divisor, x, y;
  };
  std::vector<Call> calls;
  // The overlay receives its painter as an untyped pointer and casts it back to QPainter. It also
  // records the divisor and scroll position it was called with.
  view->setTemplateOverlay([&calls](void* painter, int divisor, int x, int y) {
    calls.push_back({divisor, x, y});
    static_cast<QPainter*>(painter)->fillRect(0, 0, 10, 10, Qt::black);
    return 1;
  });
  // At 1/2 the page is 600 wide and the window 400, so a scroll position of 40 is within range.
  view->horizontalScrollBar()->setValue(40);
  const QImage shot = port()->grab().toImage();
  ASSERT_FALSE(calls.empty());
  // Setting the scroll bar may have caused paints before grab(), so the last call is the one that
  // belongs to the picture.
  EXPECT_EQ(calls.back().divisor, 2);
  EXPECT_EQ(calls.back().x, view->state().scrollX());
  // The square stays in the window's corner despite the scroll of 40, so the overlay draws in
  // client pixels; the scroll position is passed for it to apply itself.
  EXPECT_EQ(shot.pixelColor(5, 5), QColor(Qt::black));
  EXPECT_EQ(plain.pixelColor(5, 5), QColor(Qt::white));
}

TEST_F(ImageViewTest, TableCellSwitchIsWrittenBackAtTheEnd) {
  // Set before show() creates the view, because the switch takes its starting value from the
  // profile.
  host.profile["ShowTableCellNo"] = 1;
  const Page page = checkerPage(24);
  show(page, 1);
  EXPECT_TRUE(view->tableCellNumbers());
  view->setTableCellNumbers(false);
  // Changing the switch alone is not what this checks: the value is written when the view is
  // destroyed.
  view.reset();
  EXPECT_EQ(host.profile["ShowTableCellNo"], 0);
}

TEST_F(ImageViewTest, TheReferenceLineIsDrawnWhileItsDialogIsOpen) {
  QImage white(1200, 1600, QImage::Format_RGB32);
  white.fill(Qt::white);
  const Page page = pageOf(white, 24, 300);
  show(page, 1, {400, 300});
  view->horizontalScrollBar()->setValue(30);
  // Each object refers to those declared before it, so this order also destroys them safely,
  // commands first.
  test::FakeHost docHost;
  test::RecordingEngine engine;
  COcrDwDoc doc(docHost, engine);
  test::FakeImageCommandHost commandHost(docHost.pages);
  ImageCommands commands(doc, engine, commandHost);
  view->AttachImageCommands(&commands);

  // Without the dialog the left button draws nothing.
  mouse(QEvent::MouseButtonPress, {50, 40}, Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(commands.referenceLine(), nullptr);
  // Ends the first press, so that the part with the tool started begins with no button down.
  mouse(QEvent::MouseButtonRelease, {50, 40}, Qt::LeftButton, Qt::NoButton);

  // Puts the commands into the mode in which the left button draws a line instead of being left to
  // the view.
  commands.StartReferenceLineTool();
  mouse(QEvent::MouseButtonPress, {50, 40}, Qt::LeftButton, Qt::LeftButton);
  ASSERT_NE(commands.referenceLine(), nullptr);
  // State 1 is a line still being drawn with the button held; the release makes it 2.
  EXPECT_EQ(commands.referenceLine()->state, 1);
  mouse(QEvent::MouseMove, {250, 40}, Qt::NoButton, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, {250, 40}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(commands.referenceLine()->state, 2);
  // The horizontal scroll of 30 is added to the client points: 50 becomes 80 and 250 becomes 280,
  // while the vertical scroll is 0.
  EXPECT_EQ(commands.referenceLine()->points, (std::array<int, 4>{80, 40, 280, 40})) << "shown pixels";
  // Painted inverted from state on every paint.
  EXPECT_EQ(pixelAt({150, 40}), QColor(Qt::black));
  // The line is one pixel thick, so the row below it keeps the page's white.
  EXPECT_EQ(pixelAt({150, 41}), QColor(Qt::white));
  commands.CancelReferenceLine();
  // Cancelling removes the line from the state, so the next paint shows the page again with
  // nothing to undo.
  EXPECT_EQ(pixelAt({150, 40}), QColor(Qt::white));
}

TEST_F(ImageViewTest, TableCellsAreFramedByKindWhenTheSwitchIsOn) {
  QImage white(1200, 1600, QImage::Format_RGB32);
  white.fill(Qt::white);
  const Page page = pageOf(white, 24, 300);
  show(page, 2, {400, 300});
  Fld* list = nullptr;
  // The cells hang from the table's own list, not from the page list, so freeing the page list has
  // to come after all use of them.
  Fld* table = createFld(&list);
  table->attr.kind = kFldKindTable;
  for (int column = 0; column < 2; ++column) {
    Fld* cell = createFld(&table->cells);
    // The two cells adjoin: the first spans columns 100 to 299 and the second 300 to 499.
    cell->x1 = 100 + column * 200;
    cell->y1 = 100;
    cell->x2 = 299 + column * 200;
    cell->y2 = 299;
    cell->fieldNo = 1;
    cell->column = column + 1;
    // The first cell gets group 0 and counts as plain; the second gets 1 and is framed as merged.
    cell->mergeGroup = static_cast<std::int16_t>(column);
  }
  // The view asks for the list through this function, which holds a copy of the head pointer, so
  // it is set only after the table has been added.
  view->setResultFields([list] { return static_cast<const Fld*>(list); });
  EXPECT_EQ(pixelAt({100, 120}), QColor(Qt::white)) << "off by default";
  ASSERT_TRUE(view->OnCommand(kCmdToggleCellNumbers));
  // At 1/2 the cells' left edges at 100 and 300 are shown at 50 and 150, and row 120 is image row
  // 240, inside both cells.
  EXPECT_EQ(pixelAt({50, 120}), QColor(127, 127, 127)) << "a plain cell's left edge";
  EXPECT_EQ(pixelAt({150, 120}), QColor(Qt::red)) << "a merged cell's left edge";
  ASSERT_TRUE(view->OnCommand(kCmdToggleCellNumbers));
  EXPECT_EQ(pixelAt({50, 120}), QColor(Qt::white));
  // The source is removed before the list is freed, or a later paint would read freed cells.
  view->setResultFields(nullptr);
  freeFldList(&list);
}

TEST_F(ImageViewTest, PrintsAtRealSizeOnA600DpiPrinter) {
  QImage image(1700, 2200, QImage::Format_RGB32);
  image.fill(Qt::white);
  // The temporary painter ends with this statement, so the image is no longer being painted on
  // when it is converted.
  QPainter(&image).fillRect(100, 100, 400, 300, Qt::black);
  const Page page = pageOf(image, 1, 200);
  show(page, 4);
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  printer.setResolution(600);
  printer.setPageSize(QPageSize(QPageSize::Letter));
  // The sizes below are worked out for 600 dpi, so another resolution would make them meaningless.
  ASSERT_EQ(printer.resolution(), 600);
  const PrintPlacement placed = view->PrintPage(printer);
  // Real size scales by 600 / 200 = 3: 1700 becomes 5100 and 2200 becomes 6600, even where that
  // exceeds the printable area.
  EXPECT_EQ(placed.target.x2 - placed.target.x1, 5100);
  EXPECT_EQ(placed.target.y2 - placed.target.y1, 6600);
  const QRect printable = printer.pageLayout().paintRectPixels(600);
  // 10 mm at 600 dpi is 236 pixels from the paper's edge. The target counts from the printable
  // area, so its left margin is subtracted.
  EXPECT_EQ(placed.target.x1, 236 - printable.left());  // 10 mm from the paper edge
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.read(5).startsWith("%PDF"));
  // Fitted: the printable width.
  host.settings.intOf("Settings", "PrintPictRealSize") = 0;
  // With the real-size setting off the picture is scaled to end at the right edge of the printable
  // area.
  EXPECT_EQ(view->PrintPage(printer).target.x2, printable.width());
}

class AreaHost : public RecgAreaHost {
 public:
  AreaAttributes DefaultAreaAttributes() const override { return {}; }
  void AreaAttributesReset(const AreaAttributes&) override {}
  void DeleteLaidOutField(int, std::uint8_t) override {}
};

TEST_F(ImageViewTest, AreaEditorFollowsZoomAndScrollAndFillsTheRequest) {
  const Page page = checkerPage(24);  // 1200 x 1600, 300 dpi
  show(page, 4, {250, 200});
  Fld* head = nullptr;
  testing::addArea(&head, {100, 100, 300, 300}, kRecgAreaTable);
  testing::addArea(&head, {400, 400, 600, 600}, kRecgAreaPicture);
  AreaHost areaHost;
  RecgAreaShared shared;
  // The editor starts with divisor 1; attaching it to the view brings it to 4, as checked below.
  CRecgArea editor(shared, areaHost, 1, false);
  view->AttachAreaEditor(&editor);
  view->SetAreaList(head);
  EXPECT_EQ(view->GetAreaCount(), 2);
  EXPECT_EQ(editor.Divisor(), 4);

  view->ScrollToImagePosition(40, 20, nullptr);
  // The zoom changes both the divisor and the scroll position, and the editor needs both to match
  // client points to areas.
  wheel({200, 100}, 120, Qt::ControlModifier);
  const ImageViewState& s = view->state();
  ASSERT_EQ(s.divisor(), 3);
  EXPECT_EQ(editor.Divisor(), 3);
  EXPECT_EQ(editor.ScrollX(), s.scrollX());
  EXPECT_EQ(editor.ScrollY(), s.scrollY());
  // Each area's centre, in the view's client pixels, finds that area.
  EXPECT_EQ(editor.HitTestArea(200 / 3 - s.scrollX(), 200 / 3 - s.scrollY()), 1);
  // The second area's centre is image (500, 500), shown at 166 in whole pixels; taking off the
  // scroll gives the client point.
  EXPECT_EQ(editor.HitTestArea(500 / 3 - s.scrollX(), 500 / 3 - s.scrollY()), 2);

  RecognitionRequest request;
  view->GetRecogInput(request, false);
  // The request carries the view's own handle, not a copy of the page.
  EXPECT_EQ(request.dib, page.dib.get());
  EXPECT_EQ(request.width, 1200);
  EXPECT_EQ(request.height, 1600);
  EXPECT_EQ(request.resolution, 300);
  // The attributes are a pointer to the shared set, so the request sees later changes to it.
  EXPECT_EQ(request.attributes, &shared.current);
  ASSERT_NE(request.areaList, nullptr);
  // The request points at the list's head pointer, one level more than the list itself.
  EXPECT_EQ(*request.areaList, head);

  // Code 255 is the table: its right edge is stored negated.
  UniqueGHandle block(ghAlloc(1000 * kSpecialAreaRecordSize));
  // Both the table and the picture count as special areas. The block has room for the 1000 records
  // named in the call.
  ASSERT_EQ(view->GetSpecialAreaList(block.get(), 1000), 2);
  GLockGuard lock(block.get());
  const auto* bytes = lock.as<std::uint8_t>();
  // The four bytes at offset 10 are joined from the lowest up into a signed 32-bit number; the
  // table's right edge is 300.
  EXPECT_EQ(bytes[10] | bytes[11] << 8 | bytes[12] << 16 | bytes[13] << 24, -300);
  // The editor is local and ends before the fixture's view does, so it is detached first; the list
  // is freed once nobody uses it.
  view->AttachAreaEditor(nullptr);
  free_userfld_all(&head);
}

// The area colours of the default settings, numbers in IPA Mincho.
class AreaEnv : public AreaPaintEnvironment {
 public:
  LabelFontMetrics LabelFont(int pixelHeight) const override { return areaLabelMetrics(pixelHeight); }
  // The colours come from this object's own default settings and not from the host's, so changes
  // to the host's have no effect on them.
  ColorRef AreaColor(int kind, int direction) const override { return GetAreaColor(settings, kind, direction); }
  int EngineKind() const override { return 0; }
  int AsianLanguage() const override { return 0; }
  bool LayoutProcessing() const override { return false; }
  Settings settings;
};

TEST_F(ImageViewTest, AreasArePaintedOverThePageWithNumbersAndIcons) {
  QImage white(1200, 1600, QImage::Format_RGB32);
  white.fill(Qt::white);
  const Page page = pageOf(white, 24, 300);
  show(page, 2, {640, 840});
  Fld* head = nullptr;
  const std::pair<Rect, std::uint8_t> areas[] = {{{100, 100, 560, 700}, kRecgAreaText},
                                                 {{640, 100, 1100, 700}, kRecgAreaText},
                                                 {{100, 800, 600, 1200}, kRecgAreaTable},
                                                 {{700, 800, 1100, 1200}, kRecgAreaPicture}};
  for (const auto& [r, code] : areas) testing::addArea(&head, r, code);
  AreaHost areaHost;
  RecgAreaShared shared;
  AreaEnv env;
  CRecgArea editor(shared, areaHost, 2, false);
  AreaLayer layer(editor, env);
  // Must be set before the editor is attached, which is when the numbers switch is taken from the
  // profile.
  host.profile["ShowRecgAreaNo"] = 1;
  view->AttachAreaEditor(&editor);
  view->SetAreaList(head);
  // The layer does the drawing of the areas; attaching the editor alone does not add it.
  view->addLayer(&layer);
  const QImage shot = port()->grab().toImage();
  // Outlines in the area colours: text green, table blue, picture red.
  EXPECT_EQ(shot.pixelColor(50, 300), QColor(0, 255, 0));
  // The table's left edge, 100, is shown at 50, and row 500 is halfway between its shown top of
  // 400 and bottom of 600.
  EXPECT_EQ(shot.pixelColor(50, 500), QColor(0, 0, 255));
  EXPECT_EQ(shot.pixelColor(350, 500), QColor(255, 0, 0));
  // The first area's label: the box, then the kind icon right of it.
  const LabelFontMetrics font = areaLabelMetrics(labelFontHeight(2));
  // The label starts one pixel inside the area's corner: 100 / 2 + 1 = 51 in both directions.
  const int x = 100 / 2 + 1;
  const int y = 100 / 2 + 1;
  EXPECT_EQ(shot.pixelColor(x + labelWidth(font, 1) + 2, y + 2), QColor(255, 255, 224));
  EXPECT_EQ(shot.pixelColor(x + labelWidth(font, 1) + 60 + 4, y + 4), QColor(Qt::white));
  // The layer is local and the view outlives it, so it must leave before a later paint could call
  // it.
  view->removeLayer(&layer);
  // The switch goes back to the profile when the editor leaves the view.
  editor.SetShowRecgAreaNo(false);
  // The switch was turned off in the editor alone; detaching is what writes 0 over the profile's
  // 1.
  view->AttachAreaEditor(nullptr);
  EXPECT_EQ(host.profile["ShowRecgAreaNo"], 0);
  free_userfld_all(&head);
}

TEST(ImageViewFrame, ArrangedBesideTheTextViewAndRestored) {
  FakeHost host;
  const Page page = checkerPage(24);
  QMdiArea mdi;
  mdi.resize(800, 600);
  auto* view = new COcrDwView(host, 2);
  view->SetPageImage(page.dib.get(), page.width, page.height);
  // The sub-window takes over the view and the MDI area owns the sub-window, so the plain new
  // needs no delete. The host is declared first and outlives them all.
  QMdiSubWindow* child = mdi.addSubWindow(view);
  mdi.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&mdi));
  // This is the placement that RestoreArrangement has to bring back.
  child->setGeometry(20, 30, 300, 200);
  const QSize client = mdi.viewport()->size();
  view->ArrangeWithTextView(1, 2);
  // The right half takes what is left after rounding, so an odd width loses no pixel: 785 splits
  // into 392 and 393.
  EXPECT_EQ(child->geometry(), QRect(client.width() / 2, 0, client.width() - client.width() / 2, client.height()));
  view->ArrangeWithTextView(0, 1);  // the first placement stays the saved one
  EXPECT_EQ(child->geometry(), QRect(0, 0, client.width(), client.height() / 2));
  view->SetHighlightColor(0x0000FF);
  view->RestoreArrangement();
  // The result is the placement from before the first arrangement, not the right half that stood
  // before the second.
  EXPECT_EQ(child->geometry(), QRect(20, 30, 300, 200));
  // Restoring also switches off the highlight that setting a colour had prepared.
  EXPECT_FALSE(view->state().highlightOn());
}

TEST(ImageViewFrame, ZoomsToFitItsWindowThroughTheApplication) {
  FakeHost host;
  const Page page = checkerPage(24);  // 1200 x 1600
  QMdiArea mdi;
  auto* view = new COcrDwView(host, 1);
  host.view = view;
  view->SetPageImage(page.dib.get(), page.width, page.height);
  QMdiSubWindow* child = mdi.addSubWindow(view);
  mdi.resize(700, 500);
  mdi.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&mdi));
  child->showMaximized();
  // Maximizing delivers its resize through events; they must be handled before a fitting zoom is
  // worked out from the window's size.
  QApplication::processEvents();
  // Divisor 0 asks for the zoom that fits the window. It goes through the host as a command, like
  // a zoom by wheel.
  view->SetZoomAndScroll(0, 10, 20);
  const int fit = view->CalcFitZoom();
  EXPECT_EQ(host.zoomCommands, std::vector<int>{GetZoomCommandId(fit)});
  EXPECT_EQ(view->state().divisor(), fit);
  // A fitted page may leave little or nothing to scroll, so the requested 20 is limited to the
  // range.
  EXPECT_EQ(view->state().scrollY(), std::min(20, view->state().maxScrollY()));
  // The MDI area destroys the view before the host goes, so the host's pointer is cleared first.
  host.view = nullptr;
}

}  // namespace
}  // namespace quvel::app
