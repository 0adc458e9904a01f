// A rendered page opened by the image document with the engine started on
// the generated data set, shown in the image view (offscreen) with its area
// editor, its recognition request from the view, and read by the
// recognition driver with the view as the engine's window: layout, then
// recognition into the program's buffers, with the character error rate of
// the page reader's end-to-end pages (label "data").

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/document/tests/engine_work_folder.h"
#include "app/imageview/page_engine.h"
#include "app/imageview/tests/image_doc_fixture.h"
#include "app/imageview/ui/ocr_dw_view.h"
#include "app/recognition/recg_area.h"
#include "app/settings/settings_values.h"
#include "app/recognition/recognize.h"
#include "engine/frame/fixtures/recognition_page.h"
#include "records/engine_mode_file.h"
#include "records/text_cells.h"
#include "tools/dictbuild/tests/test_fonts.h"

namespace quvel::app {
namespace {

namespace rp = recognitionpage;

// Highest character error rate, in percent: the page reader's floor for
// its end-to-end pages.
constexpr double kCerFloorPercent = 20.0;

class AreaHost : public RecgAreaHost {
 public:
  AreaAttributes DefaultAreaAttributes() const override { return {}; }
  void AreaAttributesReset(const AreaAttributes&) override {}
  void DeleteLaidOutField(int, std::uint8_t) override {}
};

// The image view's window as a test sees it: nothing of the frame.
class ViewHost : public ImageViewHost {
 public:
  int runMode() const override { return 0; }
  Settings& frameSettings() override { return settings; }
  int profileInt(const char*, int defaultValue) override { return defaultValue; }
  void writeProfileInt(const char*, int) override {}
  void onViewZoom(int) override {}
  void sendFrameCommand(int) override {}
  void setStatusResolution(int) override {}
  bool fullScreenText() const override { return false; }
  void scrollTextView(int, ImageViewPos) override {}
  void fillAreaNumberCombo() override {}
  Settings settings;
};

// The engine mode the data set names (2 when it names none).
int dataSetEngineMode() {
  std::ifstream in(std::filesystem::path(std::getenv("QUVEL_DATA_DIR")) / kEngineModeFileName);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  const int mode = parseEngineModeFile(text);
  return mode != 0 ? mode : 2;
}

class RecognizedPage : public test::EngineWorkFolderTest {
 protected:
  RecognizedPage() : EngineWorkFolderTest("recognize-page") {}
  ui::HeadlessEngineUi ui_;
  ui::ScopedEngineUi scope_{ui_};
};

TEST_F(RecognizedPage, LayoutThenRecognitionGiveThePagesText) {
  REQUIRE_FACE(face, "ipa-gothic");
  rp::Page page;
  rp::renderPage(*face, page);
  std::vector<PictureHolder> pictures(1);
  const Rect whole{0, 0, page.image.width - 1, page.image.height - 1};
  ASSERT_EQ(MakeSubPictImageFromPict(&page.image, &whole, &pictures[0].p), kImgOk);
  const std::filesystem::path in = user_ / "in";
  std::filesystem::create_directories(in);
  const std::string path = (in / "page.tif").string();
  test::writeImageFile(path, pictures);

  test::FakeHost host;
  DorvanePageEngine engine;
  COcrDwDoc doc(host, engine);
  bool ask = true;
  ASSERT_EQ(doc.OpenImageFile(path, ask, false, true, true, kPageSourceImageFile, nullptr), kOpenImageLoaded);

  // The page in the image view with its area editor; the request from the
  // view.
  ViewHost viewHost;
  COcrDwView view(viewHost, 4);
  view.resize(600, 450);
  view.SetPageImage(doc.image(), doc.width(), doc.height());
  view.SetPageResolution(doc.resolution());
  RecgAreaShared shared;
  shared.current = rp::textAreaAttributes();
  AreaHost areaHost;
  CRecgArea editor(shared, areaHost, 4, false);
  view.AttachAreaEditor(&editor);
  RecognitionRequest request;
  view.GetRecogInput(request, false);
  EXPECT_EQ(request.dib, doc.image());
  EXPECT_EQ(request.width, doc.width());
  EXPECT_EQ(request.resolution, doc.resolution());
  ASSERT_EQ(*request.areaList, nullptr) << "a page without areas is laid out whole";

  // The page loop's buffers: 20012 cells, the engine told of 20000.
  UniqueGHandle cells(ghAlloc(20012 * kTextCellSize));
  UniqueGHandle rects(ghAlloc(20012 * sizeof(CellRect)));
  request.cells = cells.get();
  request.rects = rects.get();
  request.engineMode = dataSetEngineMode();

  CRecognize driver;
  char folder[272] = "";
  const short added = driver.RecognizePage(&view, request, {folder, 0, kTemplateNone});
  ASSERT_GT(added, 0) << "result " << added;
  EXPECT_EQ(added, request.cellCount);
  EXPECT_GT(request.rectCount, 0);
  EXPECT_EQ(driver.LastTemplateResult(), 0);

  // The layout handed the editor's list its laid-out areas.
  ASSERT_NE(*request.areaList, nullptr);
  EXPECT_GT(numberOfFlds(*request.areaList), 0);

  GLockGuard lock(cells.get());
  std::vector<std::uint16_t> read;
  for (const TextCellFields& c :
       readTextCells({lock.as<TextCell>(), static_cast<std::size_t>(request.cellCount)})) {
    if (c.sort == TextCellSort::Character && c.code != 0x8140 && c.code != 0x20) read.push_back(c.code);
  }
  const double errorRate = 100.0 * (1.0 - rp::characterAccuracy(rp::joined(page.truthLines), read));
  EXPECT_LE(errorRate, kCerFloorPercent);

  // The boxes of the first twenty double-byte characters, read again one
  // by one on the layout image, tightened to their ink: the page's reading
  // is among the candidates of nearly every one.
  GLockGuard rectLock(rects.get());
  int boxes = 0, agreeing = 0;
  for (const TextCellFields& c :
       readTextCells({lock.as<TextCell>(), static_cast<std::size_t>(request.cellCount)})) {
    if (c.sort != TextCellSort::Character || c.code < 0x889F || c.rectIndex <= 0 || boxes == 20) continue;
    const CellRect& r = rectLock.as<CellRect>()[c.rectIndex];
    OneCharRequest one;
    one.box[0] = r.x1, one.box[1] = r.y1, one.box[2] = r.x2, one.box[3] = r.y2;
    one.tightenToInk = true;
    const int entries = driver.RecognizeOneChar(one, 0);
    ++boxes;
    const std::string code{static_cast<char>(c.code >> 8), static_cast<char>(c.code & 0xFF)};
    for (int i = 0; i < entries; ++i) {
      if (std::string(one.entries[static_cast<std::size_t>(i)].data()) == code) {
        ++agreeing;
        break;
      }
    }
  }
  EXPECT_EQ(boxes, 20);
  EXPECT_GE(agreeing, 16);
  EXPECT_TRUE(ui_.messages().empty());
  view.AttachAreaEditor(nullptr);
  freeFldList(request.areaList);
}

}  // namespace
}  // namespace quvel::app
