// A rendered page laid out and read by the engine with the generated data
// set, taken over by the document as a new page: its work files are
// written and its text reads back as the engine wrote it (after the same
// text corrector, when its data is there); saved as Shift-JIS and UTF-16
// text.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/core/cell_text.h"
#include "app/core/folder_slots.h"
#include "app/core/page_selection.h"
#include "app/document/page_layout_file.h"
#include "app/document/recognized_runs.h"
#include "app/document/result_layout_file.h"
#include "app/document/tests/engine_page_fixture.h"
#include "app/document/text_document.h"
#include "engine/frame/fixtures/recognition_page.h"
#include "engine/frame/tests/started_engine.h"
#include "platform/base/cp932.h"
#include "platform/base/regular_file.h"
#include "platform/ui/headless_ui.h"
#include "tools/dictbuild/tests/test_fonts.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;
namespace rp = recognitionpage;

// One page only: id 7 at position 1, and 0 for every other position or id. The id differs from the
// position on purpose of the checks below, where files are named after 7 while reads ask for page
// 1.
class OnePage : public RecognizedPages {
 public:
  std::uint16_t GetRecognizedPageIdByOrder(int position) override { return position == 1 ? 7 : 0; }
  int GetRecognizedPageOrder(std::uint16_t pageId) override { return pageId == 7 ? 1 : 0; }
  void AddPageUse(std::uint16_t) override {}
  void ReleasePageUse(std::uint16_t) override {}
};

class DocumentPage : public dorvane::test::StartedEngineTest {
 protected:
  DocumentPage() : StartedEngineTest("document-page") {}
};

// The buffer holds two bytes for each cell and two more, then is cut to the length CellsToTextCrLf
// returns. Both sides of a comparison go through this, so a difference shows as readable text.
std::string cellText(std::span<const TextCell> cells) {
  std::string text(cells.size() * 2 + 2, '\0');
  text.resize(static_cast<std::size_t>(CellsToTextCrLf(cells, text)));
  return text;
}

TEST_F(DocumentPage, ARecognisedPageEntersTheDocument) {
  REQUIRE_FACE(face, "ipa-gothic");
  rp::Page page;
  rp::renderPage(*face, page);
  std::vector<test::EngineArea> areas{{page.textArea, rp::textAreaAttributes()}};
  // The picture area copies the text attributes and changes only the code. It is added only when
  // the rendered page has a picture.
  AreaAttributes picture = rp::textAreaAttributes();
  picture.code = kAreaCodePicture;
  if (page.hasPicture) areas.push_back({page.picture, picture});
  ASSERT_EQ(test::layOutEnginePage(page.rendered.bits.bits.data(), page.image.width, page.image.height,
                                   page.image.xResolution, areas, rp::textAreaAttributes()),
            1);
  rp::Reading reading;
  ASSERT_EQ(reading.read(), 0);
  const std::span<const TextCell> engineCells(reading.cells.data(), static_cast<std::size_t>(reading.param.cellCount));
  std::vector<Rect> rects;
  // The bound is inclusive because rectCount is the last index: a value of 5 copies elements 0 to
  // 5. Element 0 has to come along, or the rectangle numbers in the cells would be off by one.
  for (int i = 0; i <= reading.param.rectCount; ++i) {
    const CellRect& r = reading.rects[static_cast<std::size_t>(i)];
    rects.push_back(Rect{r.x1, r.y1, r.x2, r.y2});
  }

  // What the engine wrote, through the corrector the document runs when
  // its data is there.
  const fs::path data = std::getenv("QUVEL_DATA_DIR");
  // Both files must be there. With just one of them the test takes the path without correction.
  const bool corrector = fs::exists(data / "THREAD.DIC") && fs::exists(data / "Kanji_ngram");
  NoTextCorrector unchanged;
  OcrThreadCorrector library;
  // A copy, because the corrector writes into the cells it is given. The engine's own cells must
  // reach the document unchanged, since the document corrects them itself.
  std::vector<TextCell> expected(engineCells.begin(), engineCells.end());
  if (corrector) {
    (void)prepareRecognizedCells(expected, RunPreparation{0, true, false});
    const CPICT_INFO* image = GetLayoutImage();
    ASSERT_EQ(library.Open(image->pixels, image->width, image->height, (data / "THREAD.DIC").string(),
                           (data / "Kanji_ngram").string(), page.image.xResolution),
              1);
    // Zero as the last argument is the accuracy priority. The document's own run has to choose the
    // same, or the two texts could differ.
    const int changed = library.Correct(expected, rects, 0);
    library.Close();
    std::printf("text corrector libocrthread: %d cells changed\n", changed);
  }

  // The process id keeps test processes that run at the same time out of each other's work folder.
  const fs::path work = fs::temp_directory_path() / ("document-page-work-" + std::to_string(::getpid()));
  for (const char* sub : {"TEXT", "FLT", "FLA"}) fs::create_directories(work / sub);
  // The slots are set up first and then pointed at the work folder, before the document exists, so
  // that nothing it writes goes elsewhere.
  ASSERT_TRUE(InitFolderSlots());
  ASSERT_TRUE(SetFolderSlot(kSlotWorkFolder, work.string()));
  ui::HeadlessEngineUi ui;
  ui::ScopedEngineUi scope(ui);
  OnePage pages;
  CTextPage textPage(pages);
  Settings settings;
  COcrTxDoc doc(settings, textPage);
  HeadlessTextView view;
  doc.AddView(&view);
  // Without the data files the document gets a corrector that changes nothing, so its text must
  // equal the plain copy in `expected`. With them it keeps its own corrector.
  if (!corrector) doc.SetCorrector(&unchanged);
  ASSERT_EQ(doc.OnNewDocument(), 1);

  RecognizedPageText in;
  // The request takes the engine's cells and the rectangles from above, so `reading` and `rects`
  // must live until the append returns.
  in.cells = engineCells;
  in.rects = rects;
  in.pageId = 7;
  in.image = {static_cast<std::uint16_t>(page.image.width), static_cast<std::uint16_t>(page.image.height),
              static_cast<std::uint16_t>(page.image.xResolution)};
  in.mode = kAppendNewPage;
  ASSERT_EQ(doc.AppendRecognizedText(in), 1);
  EXPECT_TRUE(ui.messages().empty());

  for (const char* file : {"TEXT/TEXT.0007", "FLT/TEXT.0007.flt", "FLA/TEXT.0007.fla"})
    EXPECT_TRUE(fs::exists(work / file)) << file;
  std::vector<LayoutAreaRecord> layoutAreas;
  EXPECT_GE(ReadLayoutAreaRecords(layoutAreas, (work / "FLT/TEXT.0007.flt").string()), 1);
  std::vector<std::uint8_t> bytes;
  ASSERT_EQ(readRegularFile((work / "FLA/TEXT.0007.fla").string(), 1 << 20, bytes), RegularFileError::kNone);
  std::vector<ResultLayoutEntry> entries;
  EXPECT_TRUE(readResultLayout(bytes, entries));
  EXPECT_FALSE(entries.empty());

  UniqueGHandle cells;
  const int count = doc.ReadPageCells(cells, 1);
  // One more than the engine's count, for the end-of-text cell that the document adds. The span
  // below leaves that cell out.
  ASSERT_EQ(count, reading.param.cellCount + 1);
  // Held to the end of the test, because `read` points into the locked block.
  GLockGuard lock(cells.get());
  const std::span<const TextCell> read(lock.as<const TextCell>(), static_cast<std::size_t>(count - 1));
  EXPECT_EQ(textCellKind(lock.as<const TextCell>()[count - 1]), TextCellKind::EndOfText);
  EXPECT_EQ(cellText(read), cellText(expected));
  // Guards against two empty or nearly empty texts comparing equal.
  EXPECT_GT(read.size(), 250u);

  // Saved as Shift-JIS and as UTF-16 text: the page's text (one text area,
  // its picture area gives nothing), CR LF line ends, the terminator.
  const std::string pageText = cellText(read);
  // Makes sure the page has a line end, so that the comparisons of the saved files really cover CR
  // LF.
  ASSERT_NE(pageText.find("\r\n"), std::string::npos);
  const SelectedPageEntry entry{1, 7, "page.tif"};
  const UniqueGHandle list(makePageSelectionBlock({&entry, 1}));
  const fs::path sjisPath = work / "page.txt", unicodePath = work / "page-unicode.txt";
  // The two saves differ only in path and output kind: 1 gives the Shift-JIS file, 14 the UTF-16
  // one.
  ASSERT_EQ(doc.SaveAsFormat(sjisPath.string(), 1, 1, list.get(), 0, 0, -1), 1);
  ASSERT_EQ(doc.SaveAsFormat(unicodePath.string(), 14, 1, list.get(), 0, 0, -1), 1);
  std::vector<std::uint8_t> saved;
  ASSERT_EQ(readRegularFile(sjisPath.string(), 1 << 20, saved), RegularFileError::kNone);
  EXPECT_EQ(std::string(saved.begin(), saved.end()),
            pageText + "---------------------[End of Page 1]---------------------\r\n");
  ASSERT_EQ(readRegularFile(unicodePath.string(), 1 << 20, saved), RegularFileError::kNone);
  // Starts with the little-endian byte order mark and ends with one more CR LF instead of the page
  // separator line. The explicit length 4 is needed because the literal contains zero bytes;
  // without it the string would stop after the first byte.
  EXPECT_EQ(std::string(saved.begin(), saved.end()),
            "\xFF\xFE" + cp932ToUtf16leBytes(pageText).value() + std::string("\r\0\n\0", 4));
  EXPECT_TRUE(ui.messages().empty());

  FreeFolderSlots();
  fs::remove_all(work);
}

}  // namespace
}  // namespace quvel::app
