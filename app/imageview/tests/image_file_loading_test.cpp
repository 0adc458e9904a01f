// Image files opened into pages: multi-page files page by page, the size,
// duplicate, disk and page-count rules, resolutions and the fax stretch,
// colours, and damaged files, over small files the tests write.

#include <gtest/gtest.h>

#include <tiffio.h>

#include <fstream>

#include "app/core/message_switch.h"
#include "app/imageview/tests/image_doc_fixture.h"
#include "platform/base/cp932.h"
#include "platform/base/dib.h"

namespace quvel::app {
namespace {

using test::ImageDocTest;
using test::makePicture;
using test::writeImageFile;

// Opens files through the document and reads back what the user would see: the messages, and the
// source path of each page in list order.
class ImageFiles : public ImageDocTest {
 protected:
  int open(const std::string& path, CProgShow* progress = nullptr) {
    // A fresh variable for each call, so every open starts with the duplicate question switched
    // on.
    bool ask = true;
    return doc_.OpenImageFile(path, ask, false, false, false, kPageSourceImageFile, progress);
  }
  std::vector<std::string> shownTexts() const {
    std::vector<std::string> out;
    // Messages are kept in code page 932 and turned into UTF-8 to match the literals here. Text
    // that can't be converted becomes "?", which fails the comparison instead of stopping the
    // test.
    for (const auto& m : ui_.messages()) out.push_back(cp932ToUtf8(m.text).value_or("?"));
    return out;
  }
  std::vector<std::string> sources() const {
    std::vector<std::string> out;
    for (const PageRecord& r : host_.pages.records()) out.push_back(r.sourcePath);
    return out;
  }
  // A three-page TIFF of 1-bit pages; `secondWidth` for page 2.
  std::string threePages(const std::string& name, std::int32_t secondWidth = 64) {
    // The three pages differ in size (64 x 48, secondWidth x 24 and 80 x 40), so a page's record
    // shows which one was really read.
    std::vector<PictureHolder> pages;
    pages.push_back(makePicture(64, 48, 1));
    pages.push_back(makePicture(secondWidth, 16 + 8, 1));
    pages.push_back(makePicture(80, 40, 1));
    const std::string path = input(name);
    writeImageFile(path, pages);
    return path;
  }
};

TEST_F(ImageFiles, TakesTheChosenPagesOfAMultiPageFileUnderTheirPageNames) {
  const std::string path = threePages("form.tif");
  host_.chosenPages = {1, 3};
  EXPECT_EQ(open(path), kOpenImageLoaded);
  ASSERT_EQ(host_.pages.size(), 2u);
  // The number in the name is the page's place in the file, not a running count: the second page
  // loaded is formpage3.
  EXPECT_EQ(sources(), (std::vector<std::string>{(work_ / "formpage1.tif").string(), (work_ / "formpage3.tif").string()}));
  EXPECT_EQ(workImages(), (std::vector<std::string>{"formpage1.tif", "formpage3.tif"}));
  EXPECT_EQ(host_.pages.records()[1].width, 80) << "page 3 itself";
  EXPECT_TRUE(ui_.messages().empty());

  // Opened again, every page is taken already: nothing is added.
  host_.chosenPages = {};
  // The empty choice now offers all three pages. With the question off, pages 1 and 3 are passed
  // over silently and page 2 is added, which still counts as loaded. The next call finds nothing
  // new and returns skipped.
  bool ask = false;
  EXPECT_EQ(doc_.LoadImageFile(path, nullptr, kPageSourceImageFile, ask, false), kLoadImageLoaded)
      << "page 2 is still free";
  EXPECT_EQ(host_.pages.size(), 3u);
  EXPECT_EQ(doc_.LoadImageFile(path, nullptr, kPageSourceImageFile, ask, false), kLoadImageSkipped);
  EXPECT_EQ(host_.pages.size(), 3u);

  // A page choice that is cancelled stops.
  host_.selectAnswer = 2;
  EXPECT_EQ(doc_.LoadImageFile(path, nullptr, kPageSourceImageFile, ask, false), kLoadImageStopped);
}

TEST_F(ImageFiles, SkipsAPageTooWideAndKeepsTheOthers) {
  // Page 2 is one pixel over the limit. The file still counts as loaded because pages 1 and 3 came
  // in, and the one message names the page by its number.
  const std::string path = threePages("wide.tif", kMaxPageImageSide + 1);
  EXPECT_EQ(open(path), kOpenImageLoaded);
  EXPECT_EQ(sources(), (std::vector<std::string>{(work_ / "widepage1.tif").string(), (work_ / "widepage3.tif").string()}));
  EXPECT_EQ(shownTexts(), std::vector<std::string>{"2ページ目の画像は読み込み可能最大サイズをオーバーしています。"});
}

// A side of 16 pixels is the smallest accepted: 15 fails as width and as height, and one pixel
// over kMaxPageImageSide fails both ways too. The 40 x 40 picture has a good size and is refused
// for its name alone.
TEST_F(ImageFiles, RefusesImagesTooSmallOrTooLargeAndPathsWithAQuestionMark) {
  struct Case {
    const char* name;
    std::int32_t width, height;
    int result;
    std::size_t pages;
  };
  const Case cases[] = {
      {"small.png", 16, 16, kOpenImageLoaded, 1},
      {"tiny.png", 15, 40, kOpenImageFailed, 0},
      {"flat.png", 40, 15, kOpenImageFailed, 0},
      {"long.tif", 8, kMaxPageImageSide + 1, kOpenImageFailed, 0},
      {"broad.tif", kMaxPageImageSide + 1, 16, kOpenImageFailed, 0},
      {"what?.png", 40, 40, kOpenImageFailed, 0},
  };
  for (const Case& c : cases) {
    // Pages and messages from the case before would spoil the page count and the text check.
    host_.pages.DeleteAllPages();
    ui_.clear();
    std::vector<PictureHolder> pictures;
    pictures.push_back(makePicture(c.width, c.height, 1));
    const std::string path = input(c.name);
    writeImageFile(path, pictures, std::string(c.name).ends_with(".png") ? kPictFilePng : kPictFileTiff);
    EXPECT_EQ(open(path), c.result) << c.name;
    EXPECT_EQ(host_.pages.size(), c.pages) << c.name;
    if (c.result == kOpenImageFailed) {
      const std::vector<std::string> texts = shownTexts();
      ASSERT_FALSE(texts.empty()) << c.name;
      // Only the last message is compared, so a message about the size may come before the one
      // that names the file.
      EXPECT_EQ(texts.back(), path + " は読めません。");
    }
  }
}

// The fax page has 200 dpi across and 100 down, so its 48 rows become 96 and both directions count
// as 200 dpi. Equal resolutions leave the size alone, and 1200 dpi is replaced by the default of
// 300.
TEST_F(ImageFiles, StretchesAFaxPageAndFollowsTheResolutionRules) {
  struct Case {
    const char* name;
    int xDpi, yDpi;
    int dpi;
    std::int32_t width, height;
  };
  host_.settings.defaultResolution = 300;
  const Case cases[] = {
      {"fax.tif", 200, 100, 200, 64, 96},
      {"plain.tif", 400, 400, 400, 64, 48},
      {"odd.tif", 1200, 1200, 300, 64, 48},  // beyond 600: the default
  };
  for (const Case& c : cases) {
    host_.pages.DeleteAllPages();
    std::vector<PictureHolder> pictures;
    pictures.push_back(makePicture(64, 48, 1, c.xDpi, c.yDpi));
    const std::string path = input(c.name);
    writeImageFile(path, pictures);
    ASSERT_EQ(open(path), kOpenImageLoaded) << c.name;
    const PageRecord record = host_.pages.records().at(0);
    EXPECT_EQ(record.dpi, c.dpi) << c.name;
    EXPECT_EQ(record.width, c.width) << c.name;
    EXPECT_EQ(record.height, c.height) << c.name;
  }
}

TEST_F(ImageFiles, ACameraPictureTakesItsResolutionFromItsPixelSize) {
  // Neither expected result, 200 or 72, equals this default, so a fallback to it would show.
  host_.settings.defaultResolution = 300;
  PictureHolder photo = makePicture(400, 500, 24, 72);
  ASSERT_EQ(Convert24BitColorImageTo8BitGrayscaleImage(&photo.p, &photo.p), kImgOk);
  std::vector<PictureHolder> pictures;
  pictures.push_back(std::move(photo));
  const std::string plain = input("plain.jpg");
  writeImageFile(plain, pictures, kPictFileJpeg);
  // The same file with an Exif segment after SOI.
  std::ifstream in(plain, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The length 24 is given because the bytes contain zeros that would end a plain C string. The
  // segment's own length field is 0x16 = 22, which counts everything after the two marker bytes.
  // The literal is split before "Exif" so that the E is not read as part of the hex escape.
  const std::string exif("\xFF\xE1\x00\x16" "Exif\0\0" "II*\0\x08\0\0\0" "\0\0\0\0\0\0", 24);
  const std::string camera = input("camera.jpg");
  // The segment goes in right after the first two bytes, the SOI marker. The temporary stream is
  // closed at the end of this statement, so the file is complete before it is opened below.
  std::ofstream(camera, std::ios::binary) << bytes.substr(0, 2) << exif << bytes.substr(2);

  struct Case {
    std::string path;
    int dpi;
  };
  for (const Case& c : {Case{camera, 200}, Case{plain, 72}}) {
    host_.pages.DeleteAllPages();
    ASSERT_EQ(open(c.path), kOpenImageLoaded) << c.path;
    EXPECT_EQ(host_.pages.records().at(0).dpi, c.dpi) << c.path;
    EXPECT_EQ(doc_.resolution(), c.dpi);
    // The bitmap the engine is given says the same.
    BitmapInfoHeader header;
    // The lock guard is a temporary that lives until the whole expression ends, so the memory
    // stays locked while the header is unpacked.
    ASSERT_TRUE(unpackBitmapInfoHeader({GLockGuard(doc_.image()).as<const std::uint8_t>(), kBitmapInfoHeaderSize}, header));
    // A DIB stores pixels per metre, so the expected dpi is converted before comparing.
    EXPECT_EQ(header.xPelsPerMeter, dpiToPelsPerMeter(c.dpi)) << c.path;
  }
}

TEST_F(ImageFiles, ReducesColoursByTheSetting) {
  struct Case {
    int maxColours;
    int bits;
  };
  // The same 24-bit picture comes out with 1, 8 or 24 bits for the settings 0, 1 and 2. Its 10
  // dark rows out of 40 give the 1-bit case both black and white. multiLevel is 1 for anything
  // deeper than 1 bit.
  for (const Case& c : {Case{0, 1}, Case{1, 8}, Case{2, 24}}) {
    host_.pages.DeleteAllPages();
    host_.settings.maxColorNum = c.maxColours;
    std::vector<PictureHolder> pictures;
    pictures.push_back(makePicture(40, 40, 24));
    const std::string path = input("colour" + std::to_string(c.maxColours) + ".png");
    writeImageFile(path, pictures, kPictFilePng);
    ASSERT_EQ(open(path), kOpenImageLoaded) << c.maxColours;
    EXPECT_EQ(doc_.bitsPerPixel(), c.bits) << c.maxColours;
    EXPECT_EQ(host_.pages.records().at(0).multiLevel, c.bits > 1 ? 1 : 0);
  }
}

TEST_F(ImageFiles, DamagedFilesAreUnreadableAndLeaveThePagesBeforeTheFault) {
  // A header that claims 100000 x 100000 pixels is refused before any
  // pixel is read.
  {
    std::vector<PictureHolder> pictures;
    pictures.push_back(makePicture(64, 48, 24));
    const std::string path = input("huge.png");
    writeImageFile(path, pictures, kPictFilePng);
    // Opening for both input and output keeps the existing contents, so only the eight bytes
    // written below change.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    const unsigned char size[8] = {0, 1, 0x86, 0xA0, 0, 1, 0x86, 0xA0};  // IHDR width, height
    // The width starts at byte 16, after the 8-byte signature, 4 bytes of chunk length and 4 of
    // chunk type. PNG numbers are big-endian: 0x000186A0 is 100000.
    file.seekp(16);
    file.write(reinterpret_cast<const char*>(size), 8);
  }
  EXPECT_EQ(open(input("huge.png")), kOpenImageFailed);
  EXPECT_EQ(host_.pages.size(), 0u);

  // A three-page file whose last page's compressed rows are garbage: the
  // first two pages stay.
  std::vector<PictureHolder> pages;
  for (int i = 0; i < 3; ++i) pages.push_back(makePicture(64, 48, 8));
  // Compression makes the damage visible to the reader: in an uncompressed page, bytes of 0xFF
  // would simply be pixels.
  pages[2].p.tiffCompression = kTiffCompressionLzw;
  const std::string path = input("broken.tif");
  writeImageFile(path, pages);
  {
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(tiff, nullptr);
    // Directories count from 0, so 2 is the third page.
    ASSERT_EQ(TIFFSetDirectory(tiff, 2), 1);
    std::uint64_t* offsets = nullptr;
    std::uint64_t* counts = nullptr;
    ASSERT_EQ(TIFFGetField(tiff, TIFFTAG_STRIPOFFSETS, &offsets), 1);
    ASSERT_EQ(TIFFGetField(tiff, TIFFTAG_STRIPBYTECOUNTS, &counts), 1);
    // The two arrays belong to the TIFF handle, so the values needed are copied out before it is
    // closed.
    const std::uint64_t at = offsets[0];
    const std::uint64_t bytes = counts[0];
    TIFFClose(tiff);
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(at));
    // The garbage is exactly as long as the first strip, so the directories and the other pages'
    // data stay intact.
    const std::string garbage(static_cast<std::size_t>(bytes), '\xFF');
    file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
  }
  ui_.clear();
  // The result is a failure for the file as a whole, although the images of the first two pages
  // stay in the work folder.
  EXPECT_EQ(open(path), kOpenImageFailed);
  EXPECT_EQ(workImages(), (std::vector<std::string>{"brokenpage1.tif", "brokenpage2.tif"}));
  EXPECT_EQ(shownTexts().back(), path + " は読めません。");

  // Garbage with an image name.
  std::ofstream(input("noise.jpg"), std::ios::binary) << "not a picture at all";
  EXPECT_EQ(open(input("noise.jpg")), kOpenImageFailed);
}

// Silence must not change the results: the same codes come back as in a run with messages. Two
// ways to silence are covered, the host's run mode and the message switch.
TEST_F(ImageFiles, QuietRunModesShowNoMessage) {
  std::ofstream(input("noise.jpg"), std::ios::binary) << "not a picture at all";
  const std::string wide = threePages("wide.tif", kMaxPageImageSide + 1);
  for (int mode : {kRunModeContinuous, kRunModeAutomatic}) {
    host_.runMode = mode;
    EXPECT_EQ(open(input("noise.jpg")), kOpenImageFailed);
    // Without this the second round would find the pages of the wide file already in the list.
    host_.pages.DeleteAllPages();
    EXPECT_EQ(open(wide), kOpenImageLoaded);
  }
  host_.runMode = 0;
  setMessagesEnabled(false);
  EXPECT_EQ(open(input("noise.jpg")), kOpenImageFailed);
  // The switch is not part of the fixture, so it has to be turned on again or later tests would
  // run without messages.
  setMessagesEnabled(true);
  EXPECT_TRUE(ui_.messages().empty());
}

TEST_F(ImageFiles, StopsOnTheDiskCheckAndOnAFullPageList) {
  const std::string path = threePages("form.tif");
  // A failed disk check stops the open before any page is added, and the same file loads once
  // there is space.
  host_.diskSpace = false;
  EXPECT_EQ(open(path), kOpenImageStopped);
  EXPECT_EQ(host_.pages.size(), 0u);
  host_.diskSpace = true;

  // Room for one more page: page 1 comes, pages 2 and 3 are left out.
  test::fillPageList(host_.pages, kImagePageLimit);
  EXPECT_EQ(open(path), kOpenImageLoaded);
  EXPECT_EQ(host_.pages.size(), kImagePageLimit + 1);
  EXPECT_EQ(workImages(), std::vector<std::string>{"formpage1.tif"});
  ASSERT_EQ(host_.alerts.size(), 1u);
  // The alert names page 2, the first one left out. The fake host keeps the text and the help page
  // in one string, divided by a bar.
  EXPECT_EQ(cp932ToUtf8(host_.alerts[0]).value_or(""),
            "画像がいっぱいになりました。\n" + path + " の2ページ以降は読み込むことが出来ません。|::/エラーメッセージ/msg_07.htm");

  // Full now: the file is not even looked at.
  EXPECT_EQ(open(path), kOpenImageStopped);
}

// A TIFF of `pages` 16 x 16 bilevel pages, all sharing one white strip:
// header, strip, then one directory per page.
void writeManyPageTiff(const std::string& path, int pages) {
  // The last four header bytes point to the first directory at 40, which is the 8-byte header plus
  // 32 bytes of strip.
  std::vector<std::uint8_t> b = {'I', 'I', 42, 0, 40, 0, 0, 0};
  b.resize(40, 0);  // the strip: 16 rows of 2 bytes at offset 8
  auto put16 = [&b](std::uint16_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
  };
  auto put32 = [&b, &put16](std::uint32_t v) {
    put16(std::uint16_t(v));
    put16(std::uint16_t(v >> 16));
  };
  // Tag and value pairs in rising tag order, as TIFF requires. Each directory points to the same
  // strip (273: offset 8, 279: 32 bytes), and 262 set to 0 makes zero bits white.
  const std::uint16_t tags[][2] = {{256, 16}, {257, 16}, {258, 1}, {259, 1}, {262, 0},
                                   {273, 8},  {277, 1},  {278, 16}, {279, 32}};
  for (int page = 0; page < pages; ++page) {
    put16(9);
    for (const auto& tag : tags) {
      put16(tag[0]);
      put16(3);  // SHORT
      put32(1);
      // The SHORT value sits in the first two bytes of a four-byte field. Written low byte first,
      // the 32-bit number puts it there and leaves zeros behind it.
      put32(tag[1]);
    }
    // The size is taken before the four-byte link is written, so adding 4 gives the start of the
    // next directory. Each one takes 2 + 9 * 12 + 4 = 114 bytes, so the second starts at 40 + 114
    // = 154. A link of 0 ends the chain.
    const auto next = static_cast<std::uint32_t>(b.size() + 4);
    put32(page + 1 < pages ? next : 0);
  }
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

TEST_F(ImageFiles, AFileOfCountlessPagesFillsThePageListAndStops) {
  const std::string path = input("many.tif");
  writeManyPageTiff(path, 65535);
  // One page below the limit leaves room for two more, so pages 1 and 2 come in and the alert
  // starts at page 3, with 65533 pages left in the file.
  test::fillPageList(host_.pages, kImagePageLimit - 1);
  EXPECT_EQ(open(path), kOpenImageLoaded);
  EXPECT_EQ(host_.pages.size(), kImagePageLimit + 1);
  EXPECT_EQ(workImages(), (std::vector<std::string>{"manypage1.tif", "manypage2.tif"}));
  ASSERT_EQ(host_.alerts.size(), 1u);
  EXPECT_NE(cp932ToUtf8(host_.alerts[0]).value_or("").find(path + " の3ページ以降"), std::string::npos);
}

TEST_F(ImageFiles, FollowsTheDuplicateQuestionAndTheCancelButton) {
  const std::string path = threePages("form.tif");
  host_.chosenPages = {1};
  ASSERT_EQ(open(path), kOpenImageLoaded);
  host_.chosenPages = {};
  // Page 1 is taken: OK skips it, the other pages come.
  host_.views.answer(kIdOk);
  EXPECT_EQ(open(path), kOpenImageLoaded);
  EXPECT_EQ(host_.pages.size(), 3u);
  // Every page taken: Cancel at the first question stops.
  host_.views.answer(kIdCancel);
  EXPECT_EQ(open(path), kOpenImageStopped);
  EXPECT_EQ(host_.pages.size(), 3u);
  EXPECT_EQ(host_.views.answersLeft(), 0u);

  // Cancel pressed on the caller's progress dialog before the page is
  // registered.
  std::vector<PictureHolder> one;
  one.push_back(makePicture(40, 40, 1));
  writeImageFile(input("one.tif"), one);
  CProgShow progress(host_.views);
  ASSERT_TRUE(progress.Create());
  // Cancel is pressed before the open starts, so the document finds it already set and returns
  // stopped with the list still at 3 pages.
  progress.OnCancel();
  bool ask = true;
  EXPECT_EQ(doc_.OpenImageFile(input("one.tif"), ask, false, false, true, kPageSourceImageFile, &progress),
            kOpenImageStopped);
  EXPECT_EQ(host_.pages.size(), 3u);
  // The test created this dialog, so the test also takes it down.
  progress.DestroyWindow();
}

TEST_F(ImageFiles, ShowsItsOwnProgressDialogWhenAsked) {
  const std::string path = threePages("form.tif");
  bool ask = true;
  // With no dialog passed in, the document makes its own and closes it before returning; the
  // record kept by the fake views outlives it.
  EXPECT_EQ(doc_.OpenImageFile(path, ask, false, true, true, kPageSourceImageFile, nullptr), kOpenImageLoaded);
  ASSERT_EQ(host_.views.progressDialogs().size(), 1u);
  const auto& record = host_.views.progressDialogs()[0];
  EXPECT_FALSE(record.up) << "destroyed at the end";
  EXPECT_EQ(cp932ToUtf8(record.texts.front()).value_or(""), path);
  // The recorded texts are code page 932, so the literal is converted to that. The search accepts
  // any position; only the path is required to come first.
  EXPECT_NE(std::find(record.texts.begin(), record.texts.end(), *utf8ToCp932("画像の読み込み中...")), record.texts.end());
  EXPECT_NE(std::find(record.texts.begin(), record.texts.end(), *utf8ToCp932("画像の登録処理中...")), record.texts.end());
  EXPECT_EQ(host_.pages.size(), 3u);
}

}  // namespace
}  // namespace quvel::app
