// The text page manager over a private work folder and a faked page list.

#include "app/document/text_page.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "app/core/folder_slots.h"
#include "app/document/tests/fake_pages.h"
#include "platform/base/byte_order.h"
#include "platform/base/cp932.h"
#include "platform/ui/headless_ui.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;

using test::FakePages;

// Runs the manager on real files in a temporary folder that the work folder slot points to.
// Members are declared in the order they depend on each other: pageText_ refers to pages_, and
// scope_ to ui_, so each user is destroyed before what it uses.
class TextPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/text-page-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    work_ = pattern;
    // The manager's text, flt and fla files each go into a subfolder of their own, which has to
    // exist before a page is written.
    for (const char* sub : {"TEXT", "FLT", "FLA"}) fs::create_directory(work_ / sub);
    ASSERT_TRUE(InitFolderSlots());
    ASSERT_TRUE(SetFolderSlot(kSlotWorkFolder, work_.string()));
  }
  void TearDown() override {
    FreeFolderSlots();
    fs::remove_all(work_);
  }

  // Adds and writes a page of `cellCount - 1` characters whose first cell
  // code is `code`, with `rects` rectangles and, when asked, confidences.
  void addPage(std::uint16_t id, std::uint16_t code, int rects, bool confidences,
               std::vector<PictureAreaRecord> areas = {}) {
    // The id goes into the list first, because writeCurrent looks it up by the current position,
    // and AddPage makes the new page current.
    pages_.ids.push_back(id);
    pageText_.AddPage(id);
    ASSERT_EQ(writeCurrent(code, rects, confidences, areas), 1);
  }
  // Writes the current page, so there must be one: GetCurrentPage gives -1 without it, and the
  // index into ids would be out of range. Areas and confidences are given anew at each call,
  // nothing is taken over from the stored file.
  int writeCurrent(std::uint16_t code, int rectCount, bool withConfidences,
                   const std::vector<PictureAreaRecord>& areas) {
    writeCharacterCell(cells_[0], CharacterCell{code, 1});
    // The second cell is the end cell. It is included in the cell count, so one character makes a
    // count of 2.
    writeControlCell(cells_[1], 0);
    header_.cellCount = 2;
    header_.pageId = pages_.ids[static_cast<std::size_t>(pageText_.GetCurrentPage() - 1)];
    header_.cells = cells_.data();
    std::vector<Rect> rects(static_cast<std::size_t>(rectCount), Rect{1, 2, 3, 4});
    std::vector<std::uint16_t> confidences(rects.size());
    // Rising values from 10 let a test tell which confidences survived a rewrite and in which
    // order.
    for (std::size_t i = 0; i < confidences.size(); ++i) confidences[i] = static_cast<std::uint16_t>(i + 10);
    return pageText_.WritePageText({&header_, 1, areas, rects, withConfidences ? &confidences : nullptr});
  }
  // Position 0 means the current page; others count from 1.
  std::vector<std::uint8_t> fileBytes(int position) {
    std::string path;
    EXPECT_EQ(pageText_.GetTextFileName(path, position), 1);
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void putFileBytes(int position, const std::vector<std::uint8_t>& bytes) {
    std::string path;
    ASSERT_EQ(pageText_.GetTextFileName(path, position), 1);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
  }

  fs::path work_;
  FakePages pages_;
  CTextPage pageText_{pages_};
  // Sized for the largest page, since a test also reads stored pages into it.
  std::vector<TextCell> cells_ = std::vector<TextCell>(kMaxPageCells);
  TextPageHeader header_;
  ui::HeadlessEngineUi ui_;
  ui::ScopedEngineUi scope_{ui_};
};

// The negative right edge makes the second record an automatic area; the other two are picture
// areas.
const std::vector<PictureAreaRecord> kThreeAreas{
    {0, 1, 1, 50, 50}, {1, 60, 60, -300, 90}, {3, 100, 100, 200, 200}};

TEST_F(TextPageTest, NamesThePageFilesByPageId) {
  std::string path;
  EXPECT_EQ(pageText_.GetTextFileName(path, 0), 0) << "no current page";
  pages_.ids = {12};
  // SetCurrentPage takes a page id, while the file name calls take a position. Page 12 is at
  // position 1, and its id, padded to four digits, forms the name.
  pageText_.SetCurrentPage(12);
  ASSERT_EQ(pageText_.GetTextFileName(path, 0), 1);
  EXPECT_EQ(path, (work_ / "TEXT" / "TEXT.0012").string());
  ASSERT_EQ(pageText_.GetFltFileName(path, 1), 1);
  EXPECT_EQ(path, (work_ / "FLT" / "TEXT.0012.flt").string());
  ASSERT_EQ(pageText_.GetFlaFileName(path, 1), 1);
  EXPECT_EQ(path, (work_ / "FLA" / "TEXT.0012.fla").string());
  EXPECT_EQ(pageText_.GetTextFileName(path, 2), 0) << "no recognised page there";

  // The folder alone stays 11 bytes under the limit, but "/FLT/TEXT.0012.flt" adds 18, so the full
  // name ends 7 bytes over it.
  ASSERT_TRUE(SetFolderSlot(kSlotWorkFolder, "/" + std::string(kMaxPathBytes - 12, 'w')));
  EXPECT_EQ(pageText_.GetFltFileName(path, 1), 0) << "a name reaching the path limit";
}

TEST_F(TextPageTest, RewriteKeepsAreasAndFitsConfidencesToTheNewRectangles) {
  addPage(4, 0x82A0, 5, true, kThreeAreas);
  std::vector<Rect> rects(6, Rect{7, 7, 9, 9});
  // The call passes neither areas nor confidences, so both have to come from the stored file. Five
  // confidences meet six rectangles: the five keep their places and the sixth becomes
  // kNoConfidence.
  ASSERT_EQ(pageText_.RewritePageFormat({&header_, rects}), 1);
  EXPECT_EQ(pageText_.GetPictureAreaCount(0), 3);
  std::vector<std::uint16_t> confidences;
  ASSERT_EQ(pageText_.ReadRectList(0, &confidences), 6);
  EXPECT_EQ(confidences, (std::vector<std::uint16_t>{10, 11, 12, 13, 14, kNoConfidence}));

  // Fewer rectangles: the file shrinks to what it holds, no stale tail.
  rects.resize(2);
  ASSERT_EQ(pageText_.RewritePageFormat({&header_, rects}), 1);
  // This is 576 bytes, against 648 with six rectangles: each of the four dropped ones takes 16
  // bytes and its 2-byte confidence with it.
  EXPECT_EQ(fileBytes(0).size(), 262u + 3 * 18 + 2 + 2 * 16 + 2 + 2 * 2 + 184 + 2 * 18);
  EXPECT_EQ(pageText_.ReadRectList(0, &confidences), 2);

  // Written again with no areas: none are left.
  ASSERT_EQ(writeCurrent(0x82A0, 5, false, {}), 1);
  EXPECT_EQ(pageText_.GetPictureAreaCount(0), 0);
  // The page now has five rectangles and no confidences. Asking for confidences then gives 0, and
  // the value 1 shows that the caller's list is not even cleared.
  confidences = {1};
  EXPECT_EQ(pageText_.ReadRectList(0, &confidences), 0) << "m = 5, k = 0";
  EXPECT_EQ(confidences, std::vector<std::uint16_t>{1}) << "no block handed out";
}

TEST_F(TextPageTest, PictureAndAutomaticAreasAreSplitBySign) {
  addPage(4, 0x82A0, 2, false, kThreeAreas);
  std::vector<PictureAreaRecord> pictures;
  EXPECT_EQ(pageText_.GetPictureAreas(pictures, 1), 2);
  EXPECT_EQ(pictures[1].ordinal, 3);
  std::vector<Rect> autos;
  ASSERT_EQ(pageText_.GetAutoAreas(autos, 1), 1);
  // The sign is only the mark of an automatic area: -300 is handed out as the edge 300.
  EXPECT_EQ(autos[0], (Rect{60, 60, 300, 90}));
  std::vector<PictureAreaRecord> block;
  // The second argument asks for spare records behind the stored ones: 3 + 2 = 5, the spare ones
  // zero. COcrTxDoc copies the new areas there when it appends to a page.
  EXPECT_EQ(pageText_.ReadPictureAreaBlock(block, 2), 3);
  EXPECT_EQ(block.size(), 5u);
  EXPECT_EQ(block[4], PictureAreaRecord{});
}

TEST_F(TextPageTest, LoadsTheLastPageIntoTheCallersBuffers) {
  // The page at position n gets id n * 10, first code 0x8240 + n and n + 1 rectangles, so each
  // value checked below identifies its page.
  for (std::uint16_t id = 1; id <= 4; ++id) addPage(static_cast<std::uint16_t>(id * 10), 0x8240 + id, id + 1, false);
  pageText_.SetCurrentPage(10);
  std::vector<TextCell> buffer(kMaxPageCells);
  std::uint16_t lines[4] = {};
  TextPageHeader header;
  header.cells = buffer.data();
  header.lineTable = lines;
  std::vector<Rect> rects;
  // Position -1 loads the last page and makes it current, although page 10 was current before. The
  // result is its rectangle count.
  EXPECT_EQ(pageText_.LoadPage(header, -1, rects, nullptr), 5);
  EXPECT_EQ(pageText_.GetCurrentPage(), 4);
  EXPECT_EQ(header.pageId, 40);
  EXPECT_EQ(cellCode(buffer[0]), 0x8244);
  EXPECT_EQ(header.cells, buffer.data());
  EXPECT_EQ(header.lineTable, lines);

  // A forged cell count: the read fails, the header stays as it was.
  auto bytes = fileBytes(2);
  // Page 2 has no areas, three rectangles and no confidences, so its header starts at 314, and the
  // cell count is the header's first word.
  writeLe16(&bytes[262 + 2 + 3 * 16 + 2], 30000);
  putFileBytes(2, bytes);
  // The two calls report failure differently: LoadPage gives 0, ReadPageFormat -1. Either way the
  // header, the rectangles and the current page stay those of page 4.
  EXPECT_EQ(pageText_.LoadPage(header, 2, rects, nullptr), 0);
  EXPECT_EQ(pageText_.ReadPageFormat(header, 2, nullptr, nullptr), -1);
  EXPECT_EQ(header.pageId, 40);
  EXPECT_EQ(rects.size(), 5u);
  EXPECT_EQ(pageText_.GetCurrentPage(), 4);

  // Switching stores the shown page first.
  header.caret = 1;
  ASSERT_EQ(pageText_.SwitchPage(header, rects, 1), 1);
  EXPECT_EQ(header.pageId, 10);
  EXPECT_EQ(pageText_.SwitchPage(header, rects, 5), 0);
  TextPageHeader page4;
  // This read overwrites the cells of the page loaded in the same buffer, which is harmless here
  // because only header fields are checked afterwards.
  page4.cells = buffer.data();
  EXPECT_EQ(pageText_.ReadPageFormat(page4, 4, nullptr, nullptr), 5);
  EXPECT_EQ(page4.caret, 1);
}

TEST_F(TextPageTest, DeletingPagesLowersTheCountAndReleasesUses) {
  for (std::uint16_t id : {3, 5, 7}) addPage(id, 0x8240, 2, false);
  std::string flt;
  ASSERT_EQ(pageText_.GetFltFileName(flt, 3), 1);
  std::ofstream(flt) << "x";
  // These are page ids, not positions. Id 7 was added last and is therefore current, so deleting
  // it leaves no current page.
  const std::uint16_t doomed[] = {3, 7};
  EXPECT_EQ(pageText_.DeletePages(doomed), 1);
  EXPECT_EQ(pageText_.GetRecognizedCount(), 1);
  EXPECT_EQ(pageText_.GetCurrentPage(), -1);
  EXPECT_FALSE(fs::exists(flt));
  EXPECT_EQ(pages_.uses[3], 0);
  EXPECT_EQ(pages_.uses[5], 1);
  EXPECT_EQ(pages_.uses[7], 0);
  EXPECT_EQ(pageText_.DeleteCurrentPage(), -1) << "no current page";
}

TEST_F(TextPageTest, FailedWritesSayWhichFileAndKeepTheOldOne) {
  addPage(6, 0x82A0, 2, false);
  const auto before = fileBytes(1);
  // Without write permission on the folder no file can be created in it, and the stored page must
  // survive the failed write.
  fs::permissions(work_ / "TEXT", fs::perms::owner_read | fs::perms::owner_exec);
  const bool writable = ::access((work_ / "TEXT").c_str(), W_OK) == 0;  // root ignores the bits
  if (!writable) {
    EXPECT_EQ(writeCurrent(0x82A2, 3, false, {}), 0);
    EXPECT_EQ(fileBytes(1), before);
  }
  // Write permission is needed again to remove the folder. With the folder gone the write fails
  // for root too, so the message is checked in every environment.
  fs::permissions(work_ / "TEXT", fs::perms::owner_all);
  fs::remove_all(work_ / "TEXT");
  EXPECT_EQ(writeCurrent(0x82A2, 3, false, {}), 0);
  ASSERT_FALSE(ui_.messages().empty());
  // Message texts are kept in code page 932 and converted before comparing with UTF-8 literals.
  // The last message is taken because the earlier failed write may have left one too.
  const auto text = cp932ToUtf8(ui_.messages().back().text).value();
  EXPECT_NE(text.find("ファイルが作成できません。"), std::string::npos);
  EXPECT_NE(text.find((work_ / "TEXT" / "TEXT.0006").string()), std::string::npos);
}

TEST_F(TextPageTest, FontsGoIntoEveryPageHeader) {
  addPage(1, 0x8240, 2, false);
  addPage(2, 0x8240, 2, false);
  TextPageFontChoice font1{"Mincho", -16, 128, 400, 1};
  EXPECT_EQ(pageText_.ApplyFontsToAllPages(font1, {}, {}, 0, 0), 0) << "no screen to size by";
  ASSERT_EQ(pageText_.ApplyFontsToAllPages(font1, {}, {}, 0, 96), 1);
  TextPageHeader header;
  header.cells = cells_.data();
  ASSERT_EQ(pageText_.ReadPageFormat(header, 2, nullptr, nullptr), 2);
  EXPECT_EQ(std::string(header.fonts[0].faceName.data()), "Mincho");
  // The point size follows from the height and the resolution: 16 * 72 / 96 = 12. That is why a
  // resolution of 0 is refused above.
  EXPECT_EQ(header.pointSize, 12);
  EXPECT_EQ(header.fontHeight, -16);
  EXPECT_EQ(header.fonts[0].italic, 1);
}

}  // namespace
}  // namespace quvel::app
