// The recognition areas of a real page in the program's main window, over
// the generated data set (label "data"; skipped without it or without IPA
// Gothic): an A4 page at 300 dpi with two columns of text, a ruled table
// and a dithered picture, drawn by the data builder's renderer, opened in
// the image window, its areas drawn and laid out by GetLayout through the
// view's recognition request, the laid-out list installed again; its
// picture with numbers and icons is areas.png in $QUVEL_SCREENSHOT_DIR
// (scripts/screenshots.sh). Then the areas reordered from the context
// menu and in order mode and one deleted, the engine's fields and the text
// GetRecg reads following (area-context-menu.png, area-order-mode.png).
// Last, areas drawn, band-selected, resized and deleted with the mouse
// and Delete, and the one left recognised by its command (area-drawing.png
// mid-band, area-selected.png).

#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QToolButton>
#include <QApplication>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/document/text_document.h"
#include "app/imageview/ui/ocr_dw_view.h"
#include "app/main/menu_state.h"
#include "app/main/ui/tests/main_window_fixture.h"
#include "app/main/ui/tests/read_text_rate.h"
#include "app/recognition/area_list.h"
#include "app/recognition/recg_area.h"
#include "app/shell/ui/frame_correction_commands.h"
#include "app/shell/ui/page_image_window.h"
#include "app/shell/ui/command_actions.h"
#include "app/shell/ui/frame_attributes.h"
#include "app/shell/ui/size_tool_bar.h"
#include "app/recognition/recognize.h"
#include "engine/frame/dorvane.h"
#include "records/engine_mode_file.h"
#include "records/text_cells.h"
#include "tools/dictbuild/page_text.h"
#include "tools/dictbuild/text_render.h"
#include "tools/dictbuild/tests/test_fonts.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;
namespace db = quvel::dictbuild;

constexpr int kDpi = 300;
constexpr int kWidth = 2480;  // A4
constexpr int kHeight = 3508;
constexpr double kEm = 10.5 / 72 * kDpi;

// Where the page's parts are drawn (inclusive pixels).
constexpr Rect kLeftColumn{150, 330, 1180, 1480};
constexpr Rect kRightColumn{1280, 330, 2330, 1480};
constexpr int kTableLeft = 300, kTableTop = 1700, kCellWidth = 450, kCellHeight = 200, kRule = 4;
constexpr Rect kTable{kTableLeft - 30, kTableTop - 30, kTableLeft + 4 * kCellWidth + kRule + 30,
                      kTableTop + 3 * kCellHeight + kRule + 30};
constexpr Rect kPicture{700, 2550, 1700, 3250};

const char* const kLines[] = {"本日は晴天なり。明日の天気は曇りのち雨と", "会議は午後二時から第三会議室で開かれ",
                              "資料は前日までに各自で印刷しておいて", "出席者は部長、課長、担当者の三名を予",
                              "議題は来期の予算案と新しい製品の発売"};
const char* const kCells[3][4] = {
    {"品名", "数量", "単価", "金額"}, {"机", "二台", "四万円", "八万円"}, {"棚", "一台", "三万円", "三万円"}};

void placeLine(db::FontFace& face, std::vector<db::PlacedChar>& chars, const std::string& text, double x,
               double baseline, int line) {
  const auto run = db::shapeCodes(face, db::codesFromUtf8(text), false);
  const auto placed = db::placeRun(face, run, kEm, false, x, baseline, 0, line);
  chars.insert(chars.end(), placed.begin(), placed.end());
}

void fill(db::BitImage& bits, int x1, int y1, int x2, int y2) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) bits.set(x, y, true);
}

// The page as a 1-bit PNG in `folder`; empty when it cannot be written.
fs::path renderAreaPage(db::FontFace& face, const fs::path& folder) {
  std::vector<db::PlacedChar> chars;
  int line = 0;
  for (int i = 0; i < 15; ++i) {
    placeLine(face, chars, kLines[i % 5], kLeftColumn.x1 + 40, kLeftColumn.y1 + 70 + i * 75, line++);
    placeLine(face, chars, kLines[(i + 2) % 5], kRightColumn.x1 + 40, kRightColumn.y1 + 70 + i * 75, line++);
  }
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c)
      placeLine(face, chars, kCells[r][c], kTableLeft + c * kCellWidth + 60, kTableTop + r * kCellHeight + 120,
                line++);
  db::RenderedText page = db::renderPlaced(face, chars, kEm, kWidth, kHeight, {}, false);
  db::BitImage& bits = page.bits;
  for (int r = 0; r <= 3; ++r)
    fill(bits, kTableLeft, kTableTop + r * kCellHeight, kTableLeft + 4 * kCellWidth + kRule - 1,
         kTableTop + r * kCellHeight + kRule - 1);
  for (int c = 0; c <= 4; ++c)
    fill(bits, kTableLeft + c * kCellWidth, kTableTop, kTableLeft + c * kCellWidth + kRule - 1,
         kTableTop + 3 * kCellHeight + kRule - 1);
  // An ordered dither of a shade growing darker to the right.
  static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  for (int y = kPicture.y1; y <= kPicture.y2; ++y)
    for (int x = kPicture.x1; x <= kPicture.x2; ++x)
      bits.set(x, y, 4 + (x - kPicture.x1) * 10 / (kPicture.x2 - kPicture.x1 + 1) > kBayer[y % 4][x % 4]);

  QImage image(kWidth, kHeight, QImage::Format_Mono);
  image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  const int rowBytes = std::min(static_cast<int>(image.bytesPerLine()), bits.bytesPerRow);
  for (int y = 0; y < kHeight; ++y)
    std::memcpy(image.scanLine(y), &bits.bits[static_cast<std::size_t>(y) * bits.bytesPerRow], rowBytes);
  const int dotsPerMeter = static_cast<int>(kDpi / 0.0254 + 0.5);
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  const fs::path file = folder / "areas-page.png";
  return image.save(QString::fromStdString(file.string())) ? file : fs::path();
}

class AreaPage : public test::MainWindowTest {
 protected:
  AreaPage() { delayStart_ = true; }
  void SetUp() override {
    face_ = db::testing::openTestFace("ipa-gothic");
    if (!face_) GTEST_SKIP() << "IPA Gothic is not installed (scripts/install-deps.sh)";
    MainWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Numbers and icons on, as the profile keeps the switch.
    ASSERT_TRUE(home_->profile().writeInt("Settings", "ShowRecgAreaNo", 1));
    start();
  }

  std::unique_ptr<db::FontFace> face_;
};

// The page's areas as the user draws them: the two columns as text, the
// table and the picture.
void drawAreas(Fld** list, const AreaAttributes& current) {
  const std::pair<Rect, std::uint8_t> areas[] = {{kLeftColumn, kRecgAreaText},
                                                 {kRightColumn, kRecgAreaText},
                                                 {kTable, kRecgAreaTable},
                                                 {kPicture, kRecgAreaPicture}};
  int position = 0;
  for (const auto& [r, code] : areas) {
    Fld* area = create_userfld(list);
    ASSERT_NE(area, nullptr);
    area->x1 = r.x1;
    area->y1 = r.y1;
    area->x2 = r.x2;
    area->y2 = r.y2;
    area->attr = current;
    area->attr.code = code;
    area->fieldNo = ++position;
  }
}

// The point of an image position in the view's client pixels.
int viewX(const COcrDwView& view, int x) { return imageToView(x, view.state().divisor(), view.state().scrollX()); }
int viewY(const COcrDwView& view, int y) { return imageToView(y, view.state().divisor(), view.state().scrollY()); }

TEST_F(AreaPage, LaidOutAreasAreFoundAtTheirCentresAndHandedToTheEngine) {
  const fs::path file = renderAreaPage(*face_, home_->root());
  ASSERT_FALSE(file.empty());
  ASSERT_EQ(frame_->LoadImageToView(file.string(), 2, false), 0);
  shell::PageImageWindow* window = frame_->ImageWindow();
  ASSERT_NE(window, nullptr);
  COcrDwView& view = window->View();
  CRecgArea& editor = window->AreaEditor();
  EXPECT_TRUE(editor.ShowRecgAreaNo());

  // The request carries the page and the editor's own list slot.
  RecognitionRequest request;
  view.GetRecogInput(request, false);
  EXPECT_EQ(request.dib, window->Dib());
  EXPECT_EQ(request.width, kWidth);
  EXPECT_EQ(request.height, kHeight);
  EXPECT_EQ(request.resolution, kDpi);
  EXPECT_EQ(request.attributes, &app_->RecgAreas().current);
  ASSERT_EQ(request.areaList, editor.AreaListSlot());
  drawAreas(request.areaList, *request.attributes);
  view.SetAreaList(*request.areaList);
  ASSERT_EQ(view.GetAreaCount(), 4);

  // The layout replaces the list with one laid-out area per field, in the
  // order drawn, each within its drawn rectangle.
  ASSERT_EQ(GetLayout(nullptr, request.attributes, request.areaList, "", -1, 0), 1);
  view.SetAreaList(*request.areaList);
  ASSERT_EQ(view.GetAreaCount(), 4);
  const Rect drawn[] = {kLeftColumn, kRightColumn, kTable, kPicture};
  const std::uint8_t codes[] = {kRecgAreaText, kRecgAreaText, kRecgAreaTable, kRecgAreaPicture};
  std::vector<Rect> laidOut;
  forEachArea(editor.GetAreaList(), [&](Fld* area, int position) {
    const auto i = static_cast<std::size_t>(position - 1);
    EXPECT_EQ(area->attr.code, codes[i]) << position;
    EXPECT_NE(area->laidOut, 0) << position;
    const Rect r = areaRect(*area);
    EXPECT_TRUE(r.x1 >= drawn[i].x1 && r.y1 >= drawn[i].y1 && r.x2 <= drawn[i].x2 && r.y2 <= drawn[i].y2)
        << position << ": " << r.x1 << "," << r.y1 << "," << r.x2 << "," << r.y2;
    laidOut.push_back(r);
    return true;
  });
  ASSERT_EQ(laidOut.size(), 4u);
  // The area-number list follows the installed list.
  auto* numbers = dynamic_cast<shell::CComboToolBar*>(frame_->ToolBar(2));
  ASSERT_NE(numbers, nullptr);
  EXPECT_EQ(numbers->comboBox()->count(), 5);

  // Each area's centre finds it, fitted and at 1/2 scrolled to the table.
  frame_->resize(1100, 1050);
  QTest::qWait(20);
  app_->OnViewZoom(GetZoomCommandId(view.CalcFitZoom()));
  QImage shot;
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) {
      app_->OnViewZoom(GetZoomCommandId(2));
      view.ScrollToImagePosition(kTable.x1, kTable.y1, nullptr);
      ASSERT_GT(view.state().scrollY(), 0);
    }
    EXPECT_EQ(editor.Divisor(), view.state().divisor());
    EXPECT_EQ(editor.ScrollY(), view.state().scrollY());
    for (std::size_t i = 0; i < laidOut.size(); ++i) {
      const Rect& r = laidOut[i];
      EXPECT_EQ(editor.HitTestArea(viewX(view, (r.x1 + r.x2) / 2), viewY(view, (r.y1 + r.y2) / 2)),
                static_cast<int>(i) + 1)
          << "pass " << pass;
    }
    if (pass == 0) {
      QTest::qWait(20);
      shot = view.viewport()->grab().toImage();
    }
  }
  // The outlines in the area colours: text green, table blue, picture red.
  const QColor colours[] = {QColor(0, 255, 0), QColor(0, 255, 0), QColor(0, 0, 255), QColor(255, 0, 0)};
  const int divisor = view.CalcFitZoom();
  for (std::size_t i = 0; i < laidOut.size(); ++i) {
    const Rect& r = laidOut[i];
    EXPECT_EQ(shot.pixelColor(r.x1 / divisor, (r.y1 + r.y2) / 2 / divisor), colours[i]) << i + 1;
  }
  save(shot, "areas.png");

  // The request hands over that same list; with only the table chosen the
  // other areas go, and their fields leave the engine's layout.
  RecognitionRequest again;
  view.GetRecogInput(again, false);
  EXPECT_EQ(again.areaList, editor.AreaListSlot());
  EXPECT_EQ(*again.areaList, editor.GetAreaList());
  editor.Mark(editor.GetArea(3), true);
  view.GetRecogInput(again, true);
  ASSERT_EQ(view.GetAreaCount(), 1);
  EXPECT_EQ(editor.GetArea(1)->attr.code, kRecgAreaTable);
  Fld* fields = nullptr;
  ASSERT_EQ(getRcgS_fld(&fields), 1);
  ASSERT_EQ(numberOfFlds(fields), 1);
  EXPECT_EQ(fields->next->attr.kind, kFldKindTable);

  // The list is the page's: it goes with the page.
  Fld* list = editor.GetAreaList();
  view.SetAreaList(nullptr);
  free_userfld_all(&list);
}

// Picture of the view with the pop-ups laid over it where they stand.
QImage composeOver(QWidget* base, const std::vector<QWidget*>& popups) {
  QImage picture = base->grab().toImage();
  QPainter painter(&picture);
  for (QWidget* popup : popups) painter.drawPixmap(base->mapFromGlobal(popup->mapToGlobal(QPoint())), popup->grab());
  return picture;
}

void rightClick(QWidget* port, QPoint at) {
  QMouseEvent release(QEvent::MouseButtonRelease, at, port->mapToGlobal(at), Qt::RightButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(port, &release);
}

// The engine mode the data set names (2 when it names none).
int dataSetEngineMode() {
  std::ifstream in(std::filesystem::path(std::getenv("QUVEL_DATA_DIR")) / kEngineModeFileName);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  const int mode = parseEngineModeFile(text);
  return mode != 0 ? mode : 2;
}

class AreaText : public AreaPage {
 protected:
  // The page opened and its four areas drawn and laid out afresh.
  void layOut() {
    if (file_.empty()) {
      file_ = renderAreaPage(*face_, home_->root());
      ASSERT_FALSE(file_.empty());
      ASSERT_EQ(frame_->LoadImageToView(file_.string(), 2, false), 0);
      frame_->SetImmediateLayoutMode(0);
    }
    view().SetAreaList(nullptr);
    RecognitionRequest request;
    view().GetRecogInput(request, false);
    // The engine's layout goes with the old list.
    (void)free_Sfld_all(request.areaList, 0);
    drawAreas(request.areaList, *request.attributes);
    ASSERT_EQ(GetLayout(nullptr, request.attributes, request.areaList, "", -1, 0), 1);
    view().SetAreaList(*request.areaList);
    ASSERT_EQ(view().GetAreaCount(), 4);
  }
  // The characters GetRecg reads over the laid-out areas, in order.
  std::vector<std::uint16_t> read() {
    RecognitionRequest request;
    view().GetRecogInput(request, false);
    UniqueGHandle cells(ghAlloc(20012 * kTextCellSize));
    UniqueGHandle rects(ghAlloc(20012 * sizeof(CellRect)));
    request.cells = cells.get();
    request.rects = rects.get();
    request.engineMode = dataSetEngineMode();
    char folder[272] = "";
    const short added = app_->Recognizer().RecognizePage(&view(), request, {folder, 0, kTemplateNone});
    EXPECT_GT(added, 0);
    std::vector<std::uint16_t> codes;
    if (added <= 0) return codes;
    GLockGuard lock(cells.get());
    for (const TextCellFields& c :
         readTextCells({lock.as<TextCell>(), static_cast<std::size_t>(request.cellCount)})) {
      if (c.sort == TextCellSort::Character && c.code != 0x8140 && c.code != 0x20) codes.push_back(c.code);
    }
    return codes;
  }
  void TearDown() override {
    if (frame_ != nullptr && frame_->ImageWindow() != nullptr) {
      Fld* list = view().AreaEditor()->GetAreaList();
      view().SetAreaList(nullptr);
      free_userfld_all(&list);
    }
    AreaPage::TearDown();
  }
  COcrDwView& view() { return frame_->ImageWindow()->View(); }

  fs::path file_;
};

TEST_F(AreaText, DeletingAndReorderingLaidOutAreasKeepTheEngineInStep) {
  ASSERT_NO_FATAL_FAILURE(layOut());
  COcrDwView& view = this->view();
  CRecgArea& editor = *view.AreaEditor();
  frame_->resize(1100, 1050);
  QTest::qWait(20);
  app_->OnViewZoom(GetZoomCommandId(view.CalcFitZoom()));
  auto centre = [&](int n) {
    Rect r;
    EXPECT_EQ(editor.GetAreaViewRect(n, r), 1);
    return QPoint((r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2);
  };
  auto fieldRects = [] {
    std::vector<Rect> out;
    Fld* fields = nullptr;
    if (getRcgS_fld(&fields) != 1) return out;
    forEachArea(fields, [&](Fld* f, int) {
      out.push_back(areaRect(*f));
      return true;
    });
    return out;
  };
  const std::vector<Rect> before = fieldRects();
  ASSERT_EQ(before.size(), 4u);

  // The right column clicked to the front through the menu's first number.
  rightClick(view.viewport(), centre(2));
  QMenu* menu = view.AreaContextMenu();
  ASSERT_NE(menu, nullptr);
  auto* sub = menu->findChild<QMenu*>("areaReorderMenu");
  ASSERT_NE(sub, nullptr);
  menu->popup(view.viewport()->mapToGlobal(centre(2)));
  sub->popup(menu->mapToGlobal(QPoint(menu->width(), menu->actionGeometry(sub->menuAction()).top())));
  QTest::qWait(20);
  save(composeOver(view.viewport(), {menu, sub}), "area-context-menu.png");
  sub->close();
  auto* first = menu->findChild<QToolButton*>("reorder19000");
  ASSERT_NE(first, nullptr);
  first->click();
  const std::vector<Rect> reordered = fieldRects();
  ASSERT_EQ(reordered.size(), 4u);
  EXPECT_EQ(reordered[0], before[1]);
  EXPECT_EQ(reordered[1], before[0]);
  EXPECT_EQ(areaRect(*editor.GetArea(1)), before[1]);

  // Order mode from the image window's command: the picture clicked to
  // position 1, then numbered red.
  ASSERT_TRUE(frame_->OnCommand(shell::kCmdAreaOrder));
  ASSERT_TRUE(view.IsAreaOrderMode());
  QMouseEvent press(QEvent::MouseButtonPress, centre(4), view.viewport()->mapToGlobal(centre(4)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view.viewport(), &press);
  EXPECT_EQ(editor.OrderPosition(), 2);
  EXPECT_EQ(fieldRects()[0], before[3]);
  QTest::qWait(20);
  save(view.viewport()->grab().toImage(), "area-order-mode.png");
  ASSERT_TRUE(frame_->OnCommand(shell::kCmdAreaOrder));
  EXPECT_FALSE(view.IsAreaOrderMode());

  // Deleting the left column (now third) drops exactly its field.
  ASSERT_EQ(view.SelectAreaByNo(3), 0);
  EXPECT_EQ(areaRect(*editor.GetSelectedArea()), before[0]);
  ASSERT_TRUE(frame_->OnCommand(shell::kCmdDeleteAreas));
  EXPECT_EQ(view.GetAreaCount(), 3);
  const std::vector<Rect> left = fieldRects();
  ASSERT_EQ(left.size(), 3u);
  EXPECT_EQ(std::count(left.begin(), left.end(), before[0]), 0);
  EXPECT_EQ(std::count(left.begin(), left.end(), before[1]), 1);
}

TEST_F(AreaText, InLayoutProcessingADeletedAreaIsCutFromTheLayout) {
  ASSERT_NO_FATAL_FAILURE(layOut());
  frame_->SetImmediateLayoutMode(1);
  Fld* fields = nullptr;
  ASSERT_EQ(getRcgS_fld(&fields), 1);
  ASSERT_EQ(numberOfFlds(fields), 4);
  ASSERT_EQ(view().SelectAreaByNo(2), 0);
  ASSERT_EQ(view().DeleteSelectedAreas(), 0);
  // The right column's field is gone and the list is the layout's again.
  ASSERT_EQ(getRcgS_fld(&fields), 1);
  EXPECT_EQ(numberOfFlds(fields), 3);
  EXPECT_EQ(view().GetAreaCount(), 3);
  forEachArea(view().AreaEditor()->GetAreaList(), [&](Fld* area, int position) {
    EXPECT_NE(area->laidOut, 0) << position;
    const bool inRightColumn = area->x1 >= kRightColumn.x1 && area->y2 <= kRightColumn.y2;
    EXPECT_FALSE(inRightColumn) << position;
    return true;
  });
  EXPECT_EQ(view().GetSelectedAreaIndex(), 1);
}

// An area laid out at once is taken back by the layout undo, which brings
// back the areas as they were, and put back by the redo.
TEST_F(AreaText, LayoutUndoAfterAnImmediateLayoutRestoresTheAreas) {
  ASSERT_NO_FATAL_FAILURE(layOut());
  frame_->SetImmediateLayoutMode(1);
  const auto rects = [this] {
    std::vector<Rect> out;
    forEachArea(view().AreaEditor()->GetAreaList(), [&](Fld* area, int) {
      out.push_back(Rect{area->x1, area->y1, area->x2, area->y2});
      return true;
    });
    return out;
  };
  const std::vector<Rect> before = rects();
  ASSERT_EQ(before.size(), 4u);
  AreaAttributes attributes = app_->RecgAreas().current;
  // The lower half of the left column laid out as an area of its own.
  const Rect lower{kLeftColumn.x1, (kLeftColumn.y1 + kLeftColumn.y2) / 2, kLeftColumn.x2, kLeftColumn.y2};
  (void)view().LayoutAreaNow(attributes, lower, 1);
  const std::vector<Rect> laidOut = rects();
  ASSERT_NE(laidOut, before) << "the immediate layout changed the areas";

  ASSERT_TRUE(frame_->OnCommand(shell::kCmdLayoutUndo));
  EXPECT_EQ(rects(), before);
  ASSERT_TRUE(frame_->OnCommand(shell::kCmdLayoutRedo));
  EXPECT_EQ(rects(), laidOut);
}

TEST_F(AreaText, DeletingAColumnLosesItsTextAndReorderingPutsTheOtherFirst) {
  ASSERT_NO_FATAL_FAILURE(layOut());
  const std::vector<std::uint16_t> all = read();
  ASSERT_GT(all.size(), 300u);

  // The left column (area 1) deleted: the rest reads as before.
  ASSERT_NO_FATAL_FAILURE(layOut());
  ASSERT_EQ(view().SelectAreaByNo(1), 0);
  ASSERT_EQ(view().DeleteSelectedAreas(), 0);
  ASSERT_EQ(view().GetAreaCount(), 3);
  const std::vector<std::uint16_t> rest = read();
  ASSERT_LT(rest.size(), all.size());
  const std::size_t left = all.size() - rest.size();
  // Fifteen lines of 17 to 20 characters.
  EXPECT_GE(left, 15u * 17 * 9 / 10);
  EXPECT_LE(left, 15u * 20 * 11 / 10);
  EXPECT_TRUE(std::equal(rest.begin(), rest.end(), all.begin() + static_cast<std::ptrdiff_t>(left)));

  // The right column (area 2) chosen first from the reorder sub-menu: the
  // text starts with it, then the left column follows.
  ASSERT_NO_FATAL_FAILURE(layOut());
  Rect r;
  ASSERT_EQ(view().AreaEditor()->GetAreaViewRect(2, r), 1);
  rightClick(view().viewport(), QPoint((r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2));
  ASSERT_NE(view().AreaContextMenu(), nullptr);
  view().AreaContextMenu()->close();
  ASSERT_TRUE(view().OnAreaCommand(19000));
  const std::vector<std::uint16_t> ordered = read();
  ASSERT_EQ(ordered.size(), all.size());
  // all = left column, right column, table; ordered = right, left, table.
  const auto leftEnd = all.begin() + static_cast<std::ptrdiff_t>(left);
  const auto half = static_cast<std::ptrdiff_t>(left / 2);
  EXPECT_TRUE(std::equal(ordered.begin(), ordered.begin() + half, leftEnd));
  const auto leftAt = std::search(ordered.begin(), ordered.end(), all.begin(), leftEnd);
  ASSERT_NE(leftAt, ordered.end());
  const auto rightLength = leftAt - ordered.begin();
  EXPECT_TRUE(std::equal(ordered.begin(), leftAt, leftEnd));
  EXPECT_TRUE(std::equal(leftAt + static_cast<std::ptrdiff_t>(left), ordered.end(), leftEnd + rightLength));
}

// Left-button events at client points, the button held between press and
// release; `mid` runs before the release.
void mouseDrag(QWidget* port, const std::vector<QPoint>& points, Qt::KeyboardModifiers keys,
               const std::function<void()>& mid = {}) {
  auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, at, port->mapToGlobal(at), button, held, keys);
    QApplication::sendEvent(port, &e);
  };
  send(QEvent::MouseMove, points.front(), Qt::NoButton, Qt::NoButton);
  send(QEvent::MouseButtonPress, points.front(), Qt::LeftButton, Qt::LeftButton);
  for (std::size_t i = 1; i < points.size(); ++i) send(QEvent::MouseMove, points[i], Qt::NoButton, Qt::LeftButton);
  if (mid) mid();
  send(QEvent::MouseButtonRelease, points.back(), Qt::LeftButton, Qt::NoButton);
}

TEST_F(AreaText, AreasDrawnWithTheMouseAreReadAlone) {
  file_ = renderAreaPage(*face_, home_->root());
  ASSERT_FALSE(file_.empty());
  ASSERT_EQ(frame_->LoadImageToView(file_.string(), 2, false), 0);
  frame_->SetImmediateLayoutMode(0);
  COcrDwView& view = this->view();
  CRecgArea& editor = *view.AreaEditor();
  view.SetAreaList(nullptr);
  frame_->resize(1100, 1050);
  QTest::qWait(20);
  app_->OnViewZoom(GetZoomCommandId(view.CalcFitZoom()));
  QWidget* port = view.viewport();
  auto at = [&](int x, int y) { return QPoint(viewX(view, x), viewY(view, y)); };

  // The left column's upper half and the right column, drawn.
  const QPoint leftTop = at(kLeftColumn.x1, kLeftColumn.y1), leftHalf = at(kLeftColumn.x2, kLeftColumn.y1 + 500);
  mouseDrag(port, {leftTop, (leftTop + leftHalf) / 2, leftHalf}, Qt::NoModifier);
  const QPoint rightTop = at(kRightColumn.x1, kRightColumn.y1), rightEnd = at(kRightColumn.x2, kRightColumn.y2);
  mouseDrag(port, {rightTop, (rightTop + rightEnd) / 2, rightEnd}, Qt::NoModifier);
  ASSERT_EQ(editor.GetAreaCount(), 2);
  EXPECT_EQ(editor.GetSelectedIndex(), 2);

  // A Shift band round both marks them.
  mouseDrag(port, {leftTop - QPoint(10, 10), rightEnd / 2, rightEnd + QPoint(10, 10)}, Qt::ShiftModifier, [&] {
    QTest::qWait(20);
    save(port->grab().toImage(), "area-drawing.png");
  });
  EXPECT_EQ(editor.CountSelected(), 2);
  QTest::qWait(20);
  save(port->grab().toImage(), "area-selected.png");

  // The left one chosen and grown by its bottom-right handle to the whole
  // column.
  Rect r;
  ASSERT_EQ(editor.GetAreaViewRect(1, r), 1);
  mouseDrag(port, {QPoint((r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2)}, Qt::NoModifier);
  ASSERT_EQ(editor.GetSelectedIndex(), 1);
  const QPoint grownTo = at(kLeftColumn.x2, kLeftColumn.y2);
  mouseDrag(port, {QPoint(r.x2, r.y2), (QPoint(r.x2, r.y2) + grownTo) / 2, grownTo}, Qt::NoModifier);
  ASSERT_EQ(editor.GetAreaViewRect(1, r), 1);
  EXPECT_EQ(QPoint(r.x2, r.y2), grownTo);

  // The right one clicked and deleted.
  mouseDrag(port, {(rightTop + rightEnd) / 2}, Qt::NoModifier);
  ASSERT_EQ(editor.GetSelectedIndex(), 2);
  QTest::keyClick(&view, Qt::Key_Delete);
  ASSERT_EQ(editor.GetAreaCount(), 1);
  EXPECT_EQ(editor.GetSelectedIndex(), 1);

  // The selected area read: the left column's fifteen lines, no more.
  ASSERT_TRUE(frame_->OnCommand(kCmdRecognizeArea));
  COcrTxDoc* doc = frame_->TextDocument();
  ASSERT_NE(doc, nullptr);
  const std::vector<std::uint16_t> codes = test::pageCodes(*doc);
  EXPECT_GE(codes.size(), 15u * 17 * 9 / 10);
  EXPECT_LE(codes.size(), 15u * 20 * 11 / 10);
  // It starts with the left column's first line (the right one starts
  // with another).
  ASSERT_GE(codes.size(), 2u);
  EXPECT_EQ(codes[0], 0x967B);  // 本
  EXPECT_EQ(codes[1], 0x93FA);  // 日
}

}  // namespace
}  // namespace quvel::app

namespace quvel::app {
namespace {

// An area chosen in the area-number combo takes the area kind chosen from
// the attribute toolbar's drop-down; the button shows the kind, and the
// choice is there again after a restart.
TEST_F(AreaText, AreaKindFromTheDropDownGoesToTheAreaChosenInTheCombo) {
  layOut();
  if (HasFatalFailure()) return;
  auto* numbers = dynamic_cast<shell::CComboToolBar*>(frame_->ToolBar(2));
  ASSERT_NE(numbers, nullptr);
  QComboBox* combo = numbers->comboBox();
  // Refilled as it opens.
  combo->clear();
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), combo->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(combo, &press);
  combo->hidePopup();
  ASSERT_EQ(combo->count(), 5);
  combo->setCurrentIndex(2);
  emit combo->activated(2);
  EXPECT_EQ(view().GetSelectedAreaIndex(), 2);
  ASSERT_NE(view().AreaEditor()->GetArea(2)->laidOut, 0);

  auto* attr = dynamic_cast<shell::CSizeToolBar*>(frame_->ToolBar(3));
  ASSERT_NE(attr, nullptr);
  QToolButton* button = attr->toolButtonFor(shell::kBtnAreaKind);
  ASSERT_NE(button, nullptr);
  ASSERT_NE(button->menu(), nullptr);
  emit button->menu()->aboutToShow();
  QAction* table = nullptr;
  for (QAction* action : button->menu()->actions())
    if (shell::commandId(action) == shell::kKindTable) table = action;
  ASSERT_NE(table, nullptr);
  ASSERT_TRUE(table->isEnabled());
  table->trigger();

  Fld* area = view().AreaEditor()->GetArea(2);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->attr.code, 255);
  EXPECT_EQ(area->laidOut, 0);
  EXPECT_EQ(attr->buttonImage(shell::kBtnAreaKind), 2);
  EXPECT_EQ(frame_->AttributeState().areaKind, shell::kKindTable);

  // Restarted: the state and the button's image come back.
  Fld* list = view().AreaEditor()->GetAreaList();
  view().SetAreaList(nullptr);
  free_userfld_all(&list);
  stop();
  start();
  ASSERT_NE(frame_, nullptr);
  EXPECT_EQ(frame_->AttributeState().areaKind, shell::kKindTable);
  EXPECT_EQ(frame_->Model().DefaultAreaAttributes().code, 255);
  attr = dynamic_cast<shell::CSizeToolBar*>(frame_->ToolBar(3));
  ASSERT_NE(attr, nullptr);
  EXPECT_EQ(attr->buttonImage(shell::kBtnAreaKind), 2);
}

}  // namespace
}  // namespace quvel::app
