// A rendered page registered, laid out and read by the engine with the
// generated data set, saved into an OCR document file, the work folder
// emptied, and the file opened again: the page's field file loads and its
// text reads as before.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/core/page_selection.h"
#include "app/document/headless_ocr_file_host.h"
#include "app/document/ocr_file.h"
#include "app/document/tests/engine_work_folder.h"
#include "app/document/tests/page_list_fixture.h"
#include "engine/frame/fixtures/recognition_page.h"
#include "platform/ui/headless_ui.h"
#include "tools/dictbuild/tests/test_fonts.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;
namespace rp = recognitionpage;

// The work subfolders are made by a method of their own because the test needs them twice: at
// set-up, and again after it has deleted the whole work folder.
class OcrFilePage : public test::EngineWorkFolderTest {
 protected:
  OcrFilePage() : EngineWorkFolderTest("ocr-file-page") {}
  void SetUp() override {
    EngineWorkFolderTest::SetUp();
    makeWorkFolder();
  }
  void makeWorkFolder() {
    for (const char* sub : {"TEXT", "FLT", "FLA", "FLD/Image"}) fs::create_directories(work_ / sub);
  }
};

// Copies the cells of the first page out as raw bytes, so the result outlives the handle and the
// document it came from. A count of zero or less gives an empty vector. The lock is declared after
// the handle, so it is released first, once the returned vector has been built.
std::vector<std::uint8_t> documentCells(COcrTxDoc& doc) {
  UniqueGHandle cells;
  const int count = doc.ReadPageCells(cells, 1);
  if (count <= 0) return {};
  GLockGuard lock(cells.get());
  const auto* bytes = static_cast<const std::uint8_t*>(lock.data());
  return {bytes, bytes + static_cast<std::size_t>(count) * kTextCellSize};
}

TEST_F(OcrFilePage, ARecognisedPageComesBackFromItsFile) {
  REQUIRE_FACE(face, "ipa-gothic");
  rp::Page page;
  rp::renderPage(*face, page);
  const std::string tiff = (user_ / "in" / "letter.tif").string();
  fs::create_directories(user_ / "in");
  test::writeBilevelTiff(tiff, page.image.width, page.image.height, page.image.xResolution, page.image.pixels,
                         static_cast<std::size_t>(page.image.bytesPerRow), 1);
  ui::HeadlessEngineUi ui;
  ui::ScopedEngineUi scope(ui);
  // Its address is given to the document below. Declared before the host, it is destroyed after
  // it.
  NoTextCorrector unchanged;

  auto host = std::make_unique<HeadlessOcrFileHost>();
  {
    const UniqueGHandle image = test::readTiffPage(tiff, 1);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(host->pageList.AddPage(image.get(),
                                     {static_cast<std::int16_t>(page.image.width),
                                      static_cast<std::int16_t>(page.image.height)},
                                     page.image.xResolution, tiff, 0, kPageSourceImageFile, 0),
              1);
  }
  // Laid out from its work image, its field file saved, then read.
  PageImageInfo loaded;
  ASSERT_EQ(host->pageList.LoadPage(1, loaded), 1);
  // LoadPage hands back a plain handle; the wrapper frees it at the end of the test.
  const UniqueGHandle pageImage(loaded.image);
  Fld* areas = test::layOutTextArea(pageImage.get(), page);
  ASSERT_NE(areas, nullptr);
  // Counted now because the list is freed before the file is written and opened again.
  const int laidOut = numberOfFlds(areas);
  std::array<char, 256> name{"letter"};
  ASSERT_EQ(test::saveAreaState(host->pageList, areas, name.data(), 1), 1);
  freeFldList(&areas);

  rp::Reading reading;
  ASSERT_EQ(reading.read(), 0);
  std::vector<Rect> rects;
  // The bound is inclusive: with a rectCount of 3, entries 0 to 3 are copied. Dropping entry 0
  // would shift the rectangle numbers by one.
  for (int i = 0; i <= reading.param.rectCount; ++i) {
    const CellRect& r = reading.rects[static_cast<std::size_t>(i)];
    rects.push_back(Rect{r.x1, r.y1, r.x2, r.y2});
  }
  COcrTxDoc* doc = host->GetOrCreateTextDoc();
  ASSERT_NE(doc, nullptr);
  doc->SetCorrector(&unchanged);
  RecognizedPageText in;
  in.cells = std::span<const TextCell>(reading.cells.data(), static_cast<std::size_t>(reading.param.cellCount));
  in.rects = rects;
  in.pageId = 1;
  in.image = {static_cast<std::uint16_t>(page.image.width), static_cast<std::uint16_t>(page.image.height),
              static_cast<std::uint16_t>(page.image.xResolution)};
  ASSERT_EQ(doc->AppendRecognizedText(in), 1);
  const std::vector<std::uint8_t> before = documentCells(*doc);
  // documentCells returns an empty vector on failure, so without this check two failed reads would
  // compare equal at the end.
  ASSERT_GT(before.size(), 250 * kTextCellSize);

  const fs::path target = user_ / "letter.quv";
  UniqueGHandle block(makePageSelectionBlock(std::vector<SelectedPageEntry>{{1, 1, "letter.tif"}}));
  ASSERT_EQ(COcrFile(*host).Write(target.string(), 1, block.get(), 0), 1);

  // The program starts again on an empty work folder and opens the file.
  host = std::make_unique<HeadlessOcrFileHost>();
  // With the work files gone, what loads below must come from letter.quv. The pointer doc belonged
  // to the host just replaced and must not be used from here on; the text is fetched from the new
  // host instead.
  fs::remove_all(work_);
  makeWorkFolder();
  ASSERT_EQ(COcrFile(*host).Load(target.string(), 0), kOcrLoadDone);
  EXPECT_TRUE(ui.messages().empty());
  std::array<char, 256> readName{};
  PageImageInfo fresh;
  // The name buffer has to be handed over before LoadPage, which is expected to leave the saved
  // name, "letter", in it.
  fresh.areaData = readName.data();
  host->pageList.SetCurFldState(fresh);
  PageImageInfo again;
  ASSERT_EQ(host->pageList.LoadPage(1, again), 1) << "the work image and its field file load";
  const UniqueGHandle againImage(again.image);
  Fld* read = again.areaList;
  EXPECT_EQ(numberOfFlds(read), laidOut);
  EXPECT_STREQ(readName.data(), "letter");
  freeFldList(&read);
  ASSERT_NE(host->textDocument(), nullptr);
  EXPECT_EQ(documentCells(*host->textDocument()), before);
}

}  // namespace
}  // namespace quvel::app
