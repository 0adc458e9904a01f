// Page images written to files: the format table, the single-image
// writers and their colour question, the current page, every page (numbered
// files, multi-page TIFF), a list of pages, image PDFs through a recording
// writer, the transfer PDF and the layout engine's image.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/core/message_dialogs.h"
#include "app/core/picture_holder.h"
#include "app/core/small_dialogs.h"
#include "app/core/image_file_dialogs.h"
#include "app/imageview/image_save_commands.h"
#include "app/imageview/page_image_writers.h"
#include "app/imageview/tests/image_doc_fixture.h"
#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;
using test::dibOf;
using test::ImageDocTest;
using test::makePicture;

// value() throws for a text that has no CP932 form. An empty string instead would be found in
// every message and make the counts below meaningless.
std::string sjis(std::string_view utf8) { return utf8ToCp932(utf8).value(); }

// The description of page `page` of the file at `path`.
CPICT_INFO lookAt(const std::string& path, int page = 1) {
  CPICT_INFO info;
  InitCPictInfo(&info);
  // The description only borrows the caller's path for the length of the call. It is set back to
  // null before returning, as the path is often a temporary that is gone when the caller reads the
  // result.
  info.filePath = path.c_str();
  info.pageToLoad = static_cast<std::int16_t>(page);
  EXPECT_EQ(LookImageInfo(&info), kImgOk) << path;
  info.filePath = nullptr;
  return info;
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as an empty string, so a comparison with the old content
  // also notices a file that has vanished.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ImageFormats, CodesGiveTheImageLayersFieldsAndExtensions) {
  struct Case {
    int code;
    std::int16_t type, compression;
    bool multi, oneBit;
    const char* extension;
  };
  // The image layer's fields for each format code. oneBitOnly marks the TIFF codes that need a
  // 1-bit picture, and these are the ones that lead to the colour question. Code 10, the PDF, has
  // an entry for its extension but no file type.
  const Case cases[] = {
      {1, kPictFileBmp, 0, false, false, ".bmp"},
      {2, kPictFileTiff, kTiffCompressionNone, false, false, ".tif"},
      {3, kPictFileTiff, kTiffCompressionHuffman, false, true, ".tif"},
      {4, kPictFileTiff, kTiffCompressionG3, false, true, ".tif"},
      {5, kPictFileTiff, kTiffCompressionG4, false, true, ".tif"},
      {6, kPictFileTiff, kTiffCompressionNone, true, false, ".tif"},
      {9, kPictFileTiff, kTiffCompressionG4, true, true, ".tif"},
      {10, 0, 0, false, false, ".pdf"},
      {11, kPictFileJpeg, 0, false, false, ".jpg"},
      {12, kPictFilePng, 0, false, false, ".png"},
      {13, kPictFileTiff, kTiffCompressionLzw, false, false, ".tif"},
      {14, kPictFileTiff, kTiffCompressionLzw, true, false, ".tif"},
  };
  for (const Case& c : cases) {
    const auto fields = imageFormatFields(c.code);
    ASSERT_TRUE(fields) << c.code;
    EXPECT_EQ(fields->fileType, c.type) << c.code;
    EXPECT_EQ(fields->compression, c.compression) << c.code;
    EXPECT_EQ(fields->multiPage, c.multi) << c.code;
    EXPECT_EQ(fields->oneBitOnly, c.oneBit) << c.code;
    EXPECT_EQ(GetImageFileExtension(c.code), c.extension) << c.code;
  }
  // 0 and 15 are just outside the two ends of the table.
  EXPECT_FALSE(imageFormatFields(0));
  EXPECT_FALSE(imageFormatFields(15));

  PictureHolder picture = makePicture(8, 8, 24);
  ASSERT_TRUE(setPictureSaveFields(picture.p, 11));
  EXPECT_EQ(picture.p.jpegQuality, 75);
  ASSERT_TRUE(setPictureSaveFields(picture.p, 12));
  EXPECT_EQ(picture.p.pngInterlace, 0);
  EXPECT_EQ(picture.p.pngLevel, 6);
  // Having an entry in the table is not enough: code 10 passes imageFormatFields but is refused
  // here, which is why the single-image save returns 0 for it.
  EXPECT_FALSE(setPictureSaveFields(picture.p, 10)) << "the PDF has no picture writer";
}

// Every test writes into the "out" folder below the fixture's root and judges the result by
// reading the files back. Answers to message boxes come from ui_, answers to dialogs from
// host_.views.
class PageImageSaves : public ImageDocTest {
 protected:
  // An empty name gives the folder with a trailing separator. Some tests pass that as the folder
  // to save to.
  std::string out(const std::string& name) const { return (root_ / "out" / name).string(); }
  void SetUp() override {
    ImageDocTest::SetUp();
    fs::create_directories(root_ / "out");
  }
  // Registers `count` pages of `bits` bits, page i (from 1) 40 + i pixels wide.
  void addPages(int count, int bits) {
    // The widths 41, 42, 43 and so on let a test tell from a written file which page it came from.
    // The last page added becomes the current one.
    for (int i = 1; i <= count; ++i) {
      doc_.TakeNewImage(dibOf(40 + i, 30, bits).release(), 300);
      ASSERT_TRUE(doc_.RegisterNewImage(input("page" + std::to_string(i) + ".tif"), kPageSourceImageFile, nullptr));
    }
  }
  std::vector<std::string> outFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root_ / "out")) names.push_back(entry.path().filename().string());
    // Directory entries come in no fixed order, so the names are sorted before they are compared
    // with a list.
    std::sort(names.begin(), names.end());
    return names;
  }
  std::size_t questions(std::string_view utf8) const {
    // Counts the messages of the whole test so far that contain the text, so expected counts add
    // up from step to step: a second save without a question still gives 1.
    return std::count_if(ui_.messages().begin(), ui_.messages().end(),
                         [&](const auto& m) { return m.text.find(sjis(utf8)) != std::string::npos; });
  }
};

TEST_F(PageImageSaves, ColourPageAsG4AsksAndReducesAsLzwKeepsItsColours) {
  doc_.TakeNewImage(dibOf(40, 30, 24).release(), 300);
  // The answer stays in force until it is set again, so one call serves several questions.
  ui_.setAnswer(ui::MessageResult::Ok);
  ASSERT_EQ(doc_.SaveImageFile(out("g4.tif"), 5, false), 1);
  EXPECT_EQ(questions(kColourReductionQuestion), 1u);
  CPICT_INFO g4 = lookAt(out("g4.tif"));
  EXPECT_EQ(g4.bitsPerPixel, 1);
  EXPECT_EQ(g4.tiffCompression, 4);

  ASSERT_EQ(doc_.SaveImageFile(out("lzw.tif"), 13, false), 1);
  EXPECT_EQ(questions(kColourReductionQuestion), 1u) << "no question for LZW";
  CPICT_INFO lzw = lookAt(out("lzw.tif"));
  // LZW takes colour, so the page keeps its 24 bits. The reduction for G4 just before did not
  // touch the document's own image.
  EXPECT_EQ(lzw.bitsPerPixel, 24);
  EXPECT_EQ(lzw.tiffCompression, 5);

  // Cancel on the colour question writes nothing.
  ui_.setAnswer(ui::MessageResult::Cancel);
  EXPECT_EQ(doc_.SaveImageFile(out("no.tif"), 3, false), 0);
  // The question comes before the file is created, so Cancel leaves not even an empty file.
  EXPECT_FALSE(fs::exists(out("no.tif")));
}

TEST_F(PageImageSaves, CurrentPageOverwriteQuestionAndDialog) {
  EXPECT_EQ(doc_.SaveImageFile(out("none.png"), 12, true), 0) << "no image";
  doc_.TakeNewImage(dibOf(40, 30, 8).release(), 300);
  { std::ofstream(out("old.png")) << "old"; }
  // The question's default is Cancel: the old file stays.
  EXPECT_EQ(doc_.SaveImageFile(out("old.png"), 12, true), 0);
  // Returning 0 is not enough; the content shows that the old file was not opened for writing
  // before the answer.
  EXPECT_EQ(readAll(out("old.png")), "old");
  EXPECT_EQ(questions("old.png は既に存在します。\n上書きしますか？"), 1u);
  ui_.setAnswer(ui::MessageResult::Ok);
  ASSERT_EQ(doc_.SaveImageFile(out("old.png"), 12, true), 1);
  EXPECT_EQ(lookAt(out("old.png")).saveFileType, kPictFilePng);
  // The last progress dialog belongs to the save that went through. It has been shown and is
  // closed again by the time the call returns.
  const auto& dialog = host_.views.progressDialogs().back();
  EXPECT_EQ(dialog.caption, sjis("画像の保存中..."));
  EXPECT_TRUE(dialog.shown);
  EXPECT_FALSE(dialog.up);
  EXPECT_EQ(doc_.SaveImageFile(out("x.pdf"), 10, false), 0) << "no single-image writer";
}

TEST_F(PageImageSaves, RegionIsCutAndShrunk) {
  doc_.TakeNewImage(dibOf(40, 30, 8).release(), 300);
  // Both edges belong to the region here: 10 to 29 is 20 pixels, as is 4 to 23, and the divisor 2
  // makes it 10 × 10. The selection command further down counts its edges differently.
  ASSERT_EQ(doc_.SaveImageRegion(out("part.bmp"), 1, Rect{10, 4, 29, 23}, 2), 1);
  CPICT_INFO part = lookAt(out("part.bmp"));
  EXPECT_EQ(part.width, 10);
  EXPECT_EQ(part.height, 10);
  ASSERT_EQ(doc_.SaveImageRegion(out("whole.bmp"), 1, Rect{10, 4, 29, 23}, 1), 1);
  EXPECT_EQ(lookAt(out("whole.bmp")).width, 20);
  // A divisor of 0 is refused instead of being divided by.
  EXPECT_EQ(doc_.SaveImageRegion(out("zero.bmp"), 1, Rect{10, 4, 29, 23}, 0), 0);
}

TEST_F(PageImageSaves, EveryPageAsNumberedFiles) {
  addPages(3, 8);
  // The given name is only a pattern: a five-digit page number goes between its stem and its
  // extension, and "scan.jpg" itself is not written.
  ASSERT_EQ(doc_.SaveAllPagesToFile(out("scan.jpg"), 11), 1);
  EXPECT_EQ(outFiles(), (std::vector<std::string>{"scan00001.jpg", "scan00002.jpg", "scan00003.jpg"}));
  EXPECT_EQ(lookAt(out("scan00002.jpg")).width, 42) << "list order";

  // Existing files: no skips the first, overwrite all takes the rest without asking.
  const auto before = fs::last_write_time(out("scan00001.jpg"));
  // Answers are used up in the order given: No for the first file, All for the second. The third
  // is then overwritten without a question, which makes two dialogs for three pages.
  host_.views.answer(CJudgeDlg::kIdNoButton);
  host_.views.answer(CJudgeDlg::kIdAllButton);
  ASSERT_EQ(doc_.SaveAllPagesToFile(out("scan.jpg"), 11), 1);
  EXPECT_EQ(host_.views.modalDialogs().size(), 2u);
  // The unchanged time shows that No skipped the file; the run as a whole still counts as a
  // success.
  EXPECT_EQ(fs::last_write_time(out("scan00001.jpg")), before);
  host_.views.answer(CJudgeDlg::kIdCancelButton);
  // Cancel, unlike No, ends the whole run with 0.
  EXPECT_EQ(doc_.SaveAllPagesToFile(out("scan.jpg"), 11), 0);
}

TEST_F(PageImageSaves, EveryPageAsOneMultiPageTiff) {
  addPages(3, 24);
  ui_.setAnswer(ui::MessageResult::Ok);
  ASSERT_EQ(doc_.SaveAllPagesToFile(out("all.tif"), 9), 1);
  // All three pages are 24-bit and G4 needs one bit, yet one answer covers the whole file.
  EXPECT_EQ(questions(kColourReductionQuestion), 1u) << "asked once";
  CPICT_INFO first = lookAt(out("all.tif"));
  EXPECT_EQ(first.pageCount, 3);
  EXPECT_EQ(first.bitsPerPixel, 1);
  EXPECT_EQ(first.tiffCompression, 4);
  EXPECT_EQ(lookAt(out("all.tif"), 3).width, 43);
  const auto& bar = host_.views.progressDialogs().back().bar;
  EXPECT_EQ(bar.high(), 6) << "two steps a page";
  EXPECT_EQ(outFiles(), (std::vector<std::string>{"all.tif"})) << "no staged file left";

  // Cancel in the progress dialog: the old file stays.
  const std::string old = readAll(out("all.tif"));
  // Polls are counted over all dialogs of the test, so the next poll from here is the current
  // count plus one.
  host_.views.pressCancelAt(host_.views.polls() + 1);
  EXPECT_EQ(doc_.SaveAllPagesToFile(out("all.tif"), 14), 0);
  // The pages gathered before Cancel never reach the target. It keeps its bytes, and the listing
  // below shows that nothing else is left in the folder.
  EXPECT_EQ(readAll(out("all.tif")), old);
  EXPECT_EQ(outFiles(), (std::vector<std::string>{"all.tif"}));
}

TEST_F(PageImageSaves, LostPageFailsNamesItAndKeepsTheOldFile) {
  addPages(3, 8);
  std::string second;
  // A result of 0 means success here, and the path comes back in the second argument.
  ASSERT_EQ(host_.pages.GetPageImagePath(host_.pages.GetPageIdByOrder(2, true), second), 0);
  // Only the image file goes; the record stays in the list, so the save comes upon the loss while
  // it is running.
  fs::remove(second);
  { std::ofstream(out("all.tif")) << "old"; }
  // A multi-page file is all or nothing: with one page lost, the target keeps its old content.
  EXPECT_EQ(doc_.SaveAllPagesToFile(out("all.tif"), 6), 0);
  EXPECT_EQ(readAll(out("all.tif")), "old");
  EXPECT_EQ(questions("次のページを保存できませんでした: 2"), 1u);

  // Numbered files are separate, so pages 1 and 3 are still written. The result is 0 all the same,
  // and the message names the lost page.
  EXPECT_EQ(doc_.SaveAllPagesToFile(out("p.png"), 12), 0);
  EXPECT_TRUE(fs::exists(out("p00001.png")));
  EXPECT_TRUE(fs::exists(out("p00003.png")));
  // Two by now, one from the TIFF and one from this run.
  EXPECT_EQ(questions("次のページを保存できませんでした: 2"), 2u);
}

TEST_F(PageImageSaves, PageListToAFolderWithRoomForTheName) {
  addPages(2, 8);
  const std::vector<int> ids{host_.pages.GetPageIdByOrder(1, true), host_.pages.GetPageIdByOrder(2, true)};
  // A folder of 240 bytes and ".tif" leave 3 bytes for the name.
  fs::path folder = root_ / "f";
  while (folder.string().size() < 240) folder /= std::string(std::min<std::size_t>(100, 239 - folder.string().size()), 'd');
  // Each pass of the loop adds a separator and at most 100 letters. Taking the letters from 239
  // leaves one byte for the separator, so the last pass lands on 240 exactly; this line makes sure
  // of it.
  ASSERT_EQ(folder.string().size(), 240u);
  fs::create_directories(folder);
  ASSERT_EQ(doc_.SavePagesToFile(folder.string(), "scanned", 2, ids), 1);
  // 240 bytes of folder, one separator, 3 of name and 4 of extension make 248. "scanned" is
  // therefore cut to "sca".
  EXPECT_TRUE(fs::exists(folder / "sca.tif"));
  // The number that makes the name unique is added after the cut and is not counted in the room,
  // so this path is 3 bytes longer.
  EXPECT_TRUE(fs::exists(folder / "sca(2).tif")) << "the second page gets a unique name";

  // A name is never cut inside a character; no room at all: 0.
  fs::path narrow = root_ / "n";
  while (narrow.string().size() < 239) narrow /= std::string(std::min<std::size_t>(100, 238 - narrow.string().size()), 'n');
  ASSERT_EQ(narrow.string().size(), 239u);
  fs::create_directories(narrow);
  ASSERT_EQ(doc_.SavePagesToFile(narrow.string(), "あい", 12, {ids[0]}), 1);
  EXPECT_TRUE(fs::exists(narrow / "あ.png")) << "4 bytes of room: 'あ' takes 3, 'い' 3 more";
  // 243 bytes, a separator and ".tif" already make 248. With no byte left for the name the save is
  // refused.
  EXPECT_EQ(doc_.SavePagesToFile(std::string(243, 'x'), "a", 2, ids), 0);

  // One multi-page file, made unique beside an existing one.
  ASSERT_EQ(doc_.SavePagesToFile(out(""), "book", 14, ids), 1);
  // Saving the same name again must not replace the first file, so the second run writes
  // "book(2).tif".
  ASSERT_EQ(doc_.SavePagesToFile(out(""), "book", 14, ids), 1);
  EXPECT_EQ(lookAt(out("book(2).tif")).pageCount, 2);
}

TEST_F(PageImageSaves, PdfOfTheCurrentPageThroughTheWriter) {
  addPages(3, 8);
  host_.pdfAvailable = true;
  host_.withFrameSettings = true;
  // The resolution of the PDF pages comes from the frame's settings, not from the image, which was
  // registered at 300 dpi.
  host_.frameSettings.intOf("Settings", "ColorImageOutputDpi") = 150;
  ASSERT_EQ(doc_.SavePagesAsPdf(out("cur.pdf"), true), 1);
  const auto& bar = host_.views.progressDialogs().back().bar;
  EXPECT_EQ(bar.high(), 3);
  // The bar goes to 3 but ends at 2, so a full bar is no sign of success here.
  EXPECT_EQ(bar.pos(), 2) << "one step first, one for the page";
  ASSERT_EQ(host_.pdf.pages.size(), 1u);
  EXPECT_EQ(host_.pdf.pages[0].dpi, 150);
  EXPECT_EQ(host_.pdf.pages[0].quality, 30);
  EXPECT_EQ(host_.pdf.pages[0].rect, (Rect{0, 0, 43, 30})) << "the current page is the last one added";
  EXPECT_EQ(host_.pdf.creator, "Quorvel PRO v.15.0");
  EXPECT_EQ(host_.pdf.producer, "Quorvel PRO v.15.0");
  EXPECT_EQ(host_.pdf.saved, (std::vector<std::string>{out("cur.pdf")}));
  EXPECT_EQ(host_.commands.back(), 17008);

  // Every page in list order; Cancel after the first: stopped, nothing saved.
  host_.pdf = {};
  ASSERT_EQ(doc_.SavePagesAsPdf(out("all.pdf"), false), 1);
  ASSERT_EQ(host_.pdf.pages.size(), 3u);
  // The first page in the file is 41 wide, the first one registered, although the current page is
  // the last.
  EXPECT_EQ(host_.pdf.pages[0].rect.x2, 41);
  host_.pdf = {};
  host_.views.pressCancelAt(host_.views.polls() + 1);
  // Stopping has a result of its own, so a caller can tell it from a failure, which gives 0.
  EXPECT_EQ(doc_.SavePagesAsPdf(out("stop.pdf"), false), kPdfSaveStopped);
  // One page had been made when Cancel was noticed. It is dropped with the rest, since the file is
  // saved only after the last page.
  EXPECT_EQ(host_.pdf.pages.size(), 1u);
  EXPECT_TRUE(host_.pdf.saved.empty());

  // A writer failure is reported: 0.
  host_.pdf = {};
  host_.pdf.failSave = true;
  EXPECT_EQ(doc_.SavePagesAsPdf(out("bad.pdf"), true), 0);
  EXPECT_EQ(ui_.messages().back().icon, ui::MessageIcon::Error);
}

TEST_F(PageImageSaves, PdfNotAvailableWritesNothing) {
  addPages(1, 8);
  EXPECT_EQ(doc_.SavePagesAsPdf(out("x.pdf"), true), 0);
  EXPECT_EQ(questions("「画像PDF」形式の保存はまだ用意されていません。"), 1u);
  EXPECT_EQ(doc_.SavePagesToFile(out(""), "x", 10, {1}), 0);
  // The missing PDF support is found out before a writer is made, so there is nothing to clean up
  // and no file appears.
  EXPECT_EQ(host_.pdf.made, 0);
  EXPECT_TRUE(outFiles().empty());
}

TEST_F(PageImageSaves, TransferPdfOfTheSelection) {
  addPages(5, 8);
  host_.pdfAvailable = true;
  host_.withFrameSettings = true;
  const int current = host_.pages.GetCurPageId();
  host_.selected = {current};
  // TansPageMode 1 without the question: all five pages, then the current page again.
  host_.frameSettings.intOf("Settings", "ShowTansPageSelection") = 0;
  // Mode 1 takes every page and mode 0 the current one. With the question switched off, the stored
  // mode decides alone.
  host_.frameSettings.intOf("Settings", "TansPageMode") = 1;
  EXPECT_EQ(doc_.WritePageImagesPdf(out("t.pdf"), -1, nullptr, 0), kWritePdfWritten);
  EXPECT_EQ(host_.pdf.pages.size(), 5u);
  // To write all pages the selection is widened for a while, and afterwards it is put back to the
  // page that was current.
  EXPECT_EQ(host_.selectionCalls, (std::vector<std::string>{"all", "only " + std::to_string(current)}));

  // The question: its answer is stored; Cancel gives 99.
  host_.frameSettings.intOf("Settings", "ShowTansPageSelection") = 1;
  // The prepared answer ticks both boxes: current page only, and do not ask again. The settings
  // checked below show that both were stored.
  host_.views.answer(kIdOk, {{CSelectTrnPage::kIdCurrentPage, true}, {CSelectTrnPage::kIdDoNotShow, true}});
  host_.pdf = {};
  host_.transferName = out("hand.pdf");
  std::string name;
  // With an empty path the host supplies the name, and it comes back through the third argument.
  // The last argument is the room the caller has for it.
  EXPECT_EQ(doc_.WritePageImagesPdf("", 2, &name, 260), kWritePdfWritten);
  EXPECT_EQ(host_.pdf.pages.size(), 1u);
  EXPECT_EQ(name, out("hand.pdf"));
  EXPECT_EQ(host_.frameSettings.intOf("Settings", "TansPageMode"), 0);
  EXPECT_EQ(host_.frameSettings.intOf("Settings", "ShowTansPageSelection"), 0);
  // The answer before had switched the question off; it has to be on again for Cancel to have a
  // dialog to act on.
  host_.frameSettings.intOf("Settings", "ShowTansPageSelection") = 1;
  host_.views.answer(kIdCancel);
  EXPECT_EQ(doc_.WritePageImagesPdf(out("t.pdf"), -1, nullptr, 0), kWritePdfCancelled);
  host_.selected.clear();
  EXPECT_EQ(doc_.WritePageImagesPdf(out("t.pdf"), -1, nullptr, 0), kWritePdfFailed);
  // A transfer name longer than the buffer: -1, the selection given back.
  host_.selected = {current};
  host_.selectionCalls.clear();
  host_.frameSettings.intOf("Settings", "ShowTansPageSelection") = 0;
  host_.frameSettings.intOf("Settings", "TansPageMode") = 1;
  // The transfer name does not fit into 8 bytes, so the call fails instead of giving back a
  // shortened path.
  EXPECT_EQ(doc_.WritePageImagesPdf("", 2, &name, 8), kWritePdfFailed);
  // The selection is put back on the failing way out as well; without that a failed transfer would
  // leave every page selected.
  EXPECT_EQ(host_.selectionCalls, (std::vector<std::string>{"all", "only " + std::to_string(current)}));
}

TEST_F(PageImageSaves, LayoutImageReportsTheImageLayersResult) {
  PictureHolder layout = makePicture(20, 10, 8);
  engine_.layoutImage = &layout.p;
  ASSERT_EQ(doc_.SaveLayoutImage(out("layout.png"), 12), 1);
  EXPECT_EQ(lookAt(out("layout.png")).width, 20);
  // The file name needed for writing must not stay behind in a picture that belongs to the engine.
  EXPECT_EQ(layout.p.filePath, nullptr) << "the engine's picture is left as it was";
  // The layout picture has 8 bits. Where SaveImageFile offers to reduce the colours, this call
  // refuses and leaves no file.
  EXPECT_EQ(doc_.SaveLayoutImage(out("layout.tif"), 5), 0) << "G4 takes a 1-bit picture only";
  EXPECT_FALSE(fs::exists(out("layout.tif")));
  EXPECT_EQ(doc_.SaveLayoutImage((root_ / "missing" / "x.png").string(), 12), 0) << "a failed write is a failure";
  // The picture is a local of this test, so the engine's pointer to it is withdrawn; null then
  // also serves as the case without a layout image.
  engine_.layoutImage = nullptr;
  EXPECT_EQ(doc_.SaveLayoutImage(out("none.png"), 12), 0);
}

// The frame's side of the save commands: the dialog answers with a path
// and a type position, or Cancel.
struct FakeSaveHost : ImageSaveCommandHost {
  std::optional<std::string> path;
  int listPosition = 0;
  int dialogs = 0;
  bool allEnabled = true;
  std::string folder = "/last";
  int kind = kImageKindTiff;
  std::optional<std::string> RunImageSaveDialog(CDrawFileSaveDlg& dialog, const std::string&,
                                                const std::string&) override {
    ++dialogs;
    // Noted while the dialog is open, so a test can check afterwards whether the command offered
    // the choice of all pages.
    allEnabled = dialog.allEnabled;
    // The dialog counts its filters from 1 and the tests count positions from 0. An empty path
    // stands for Cancel.
    dialog.filterIndex = listPosition + 1;
    return path;
  }
  std::string LastImageFolder() override { return folder; }
  void SetLastImageFolder(const std::string& f) override { folder = f; }
  int LastImageKind() override { return kind; }
  void SetLastImageKind(int k) override { kind = k; }
};

TEST_F(PageImageSaves, SaveCommandsByKindAndScope) {
  addPages(2, 8);
  FakeSaveHost host;
  host.path = out("page.png");
  // The position in the dialog's list alone decides kind and scope; the extension in the path is
  // not what picks them.
  host.listPosition = 12;  // PNG, the current image
  ASSERT_EQ(OnImageSaveAs(doc_, host, host_.pages.GetCurPageId()), 1);
  EXPECT_EQ(lookAt(out("page.png")).width, 42);
  EXPECT_EQ(host.kind, kImageKindPng);
  // out("") ends in a separator and the remembered folder does not, so the last character is cut
  // off for the comparison.
  EXPECT_EQ(host.folder, out("").substr(0, out("").size() - 1));
  host.path = out("book.tif");
  host.listPosition = 10;  // multi-page LZW: every page
  ASSERT_EQ(OnImageSaveAs(doc_, host, host_.pages.GetCurPageId()), 1);
  EXPECT_EQ(lookAt(out("book.tif")).pageCount, 2);

  // The selection: nothing without one; a multi-page kind gives one TIFF of
  // the selection (right and bottom edges outside it).
  EXPECT_EQ(OnSaveImageSelection(doc_, host, Rect{5, 5, 5, 20}), 0);
  // Left and right edge are both 5, so the selection is empty. The count is still 2 from the saves
  // above, which shows that no dialog was opened for it.
  EXPECT_EQ(host.dialogs, 2);
  host.path = out("sel.tif");
  host.listPosition = 9;  // multi-page G4
  ui_.setAnswer(ui::MessageResult::Ok);
  ASSERT_EQ(OnSaveImageSelection(doc_, host, Rect{5, 4, 25, 14}), 1);
  EXPECT_FALSE(host.allEnabled);
  CPICT_INFO part = lookAt(out("sel.tif"));
  // Right and bottom lie outside the selection: 25 - 5 = 20 and 14 - 4 = 10. SaveImageRegion,
  // which counts both edges in, would make 21 × 11 of the same numbers.
  EXPECT_EQ(part.width, 20);
  EXPECT_EQ(part.height, 10);
  // One page although the list has two and the kind is multi-page: a selection belongs to the
  // shown image only.
  EXPECT_EQ(part.pageCount, 1);
  EXPECT_EQ(part.tiffCompression, 4);
  host.path = std::nullopt;
  EXPECT_EQ(OnSaveImageSelection(doc_, host, Rect{5, 4, 25, 14}), 0) << "Cancel";
}

}  // namespace
}  // namespace quvel::app
