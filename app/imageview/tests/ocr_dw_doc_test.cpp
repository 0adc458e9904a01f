// The page image document: its image bookkeeping, the preparation and
// registration of new images, scanned images, showing a page and the
// page list's room, over a recording engine.

#include <gtest/gtest.h>

#include <cstring>

#include "app/core/dib_blocks.h"
#include "app/imageview/tests/image_doc_fixture.h"
#include "platform/base/cp932.h"
#include "platform/base/dib.h"

namespace quvel::app {
namespace {

using test::dibOf;
using test::ImageDocTest;
using test::makePicture;

// A fixture over doc_ with two helpers: one puts a picture of a given size through taking and
// registering, the other reads back the page that came out of it. The tests then compare what the
// document asked of its surroundings, logged in engine_.calls and in the host's pages, items,
// titles, commands and alerts.
class ImageDocument : public ImageDocTest {
 protected:
  // The document takes a new image and registers it as "<in>/page.tif".
  bool registerImage(std::int32_t width, std::int32_t height, int bits, std::int16_t source) {
    // release() gives up the temporary owner's claim, so the block outlives this statement and the
    // document has it from here on.
    doc_.TakeNewImage(dibOf(width, height, bits).release(), 300);
    return doc_.RegisterNewImage(input("page.tif"), source, nullptr);
  }
  PageRecord onlyRecord() const {
    // A function that returns a value cannot use ASSERT, so a wrong count is only noted here; the
    // next line then gives a default record for an empty list instead of indexing into it.
    EXPECT_EQ(host_.pages.size(), 1u);
    return host_.pages.records().empty() ? PageRecord{} : host_.pages.records()[0];
  }
};

TEST_F(ImageDocument, StartsAndEndsEmptyAndKeepsItsImageBookkeeping) {
  EXPECT_EQ(doc_.image(), nullptr);
  // An empty document reads as 1 bit and 400 dpi, not zero. DeleteContents has to bring back these
  // same values, which the end of the test checks.
  EXPECT_EQ(doc_.bitsPerPixel(), 1);
  EXPECT_EQ(doc_.resolution(), 400);
  doc_.TakeNewImage(dibOf(40, 30, 24).release(), 300);
  EXPECT_EQ(doc_.width(), 40);
  EXPECT_EQ(doc_.height(), 30);
  EXPECT_EQ(doc_.bitsPerPixel(), 24);
  EXPECT_EQ(doc_.palette(), nullptr) << "no colour table, no palette";

  // A null block changes nothing; a 1-bit image brings a two-colour palette.
  const GHandle before = doc_.image();
  doc_.ReplaceImage(nullptr);
  EXPECT_EQ(doc_.image(), before);
  doc_.ReplaceImage(dibOf(40, 30, 1).release());
  // The palette is read only after this call, made on the document's own new image. A 1-bit colour
  // table has two entries, which gives the two palette entries below.
  doc_.RefreshPalette(doc_.image());
  EXPECT_EQ(doc_.bitsPerPixel(), 1);
  ASSERT_NE(doc_.palette(), nullptr);
  EXPECT_EQ(doc_.palette()->entries.size(), 2u);

  struct Turn {
    int degrees;
    int expected;
  };
  // Rotation adds up and wraps at 360, so each row depends on the one before: 90, then 90 + 270 =
  // 360 gives 0, then 180, then 180 + 270 = 450 gives 90, and a full turn leaves 90. Rows cannot
  // be moved without new expected values.
  for (const Turn& t : {Turn{90, 90}, Turn{270, 0}, Turn{180, 180}, Turn{270, 90}, Turn{360, 90}}) {
    doc_.AddRotation(t.degrees);
    EXPECT_EQ(doc_.rotation(), t.expected) << t.degrees;
  }

  // The document enters this call with a 1-bit image, a palette and a rotation of 90, so each
  // zero, null or default below is a real change and not a leftover.
  EXPECT_EQ(doc_.DeleteContents(), 1);
  EXPECT_EQ(doc_.image(), nullptr);
  EXPECT_EQ(doc_.palette(), nullptr);
  EXPECT_EQ(doc_.width(), 0);
  EXPECT_EQ(doc_.bitsPerPixel(), 1);
  EXPECT_EQ(doc_.resolution(), 400);
  EXPECT_EQ(doc_.rotation(), 0);
}

TEST_F(ImageDocument, HandsTheImageToTheEngineByItsSourceAndSettings) {
  // The source picks which method counts: fileMethod for files, scanMethod for scanner and camera.
  // Method 2 without enlargement goes out as the plain call; method 4 or enlargement takes the Ex
  // call, which has one more argument in fourth place. That argument is 1 for files and camera
  // images with enlargement on, but 0 for the scanner even then.
  struct Case {
    std::int16_t source;
    int fileMethod, scanMethod, enlarge;
    const char* call;
  };
  // Files: reversal 0, photo 1; scanning: reversal 1, photo 0. Camera
  // images take the scanning settings.
  const Case cases[] = {
      {kPageSourceImageFile, 2, 4, 0, "SetLayoutImage(1,2,1,0,0,1,0)"},
      {kPageSourceImageFile, 4, 2, 0, "SetLayoutImageEx(1,4,1,0,0,0,1,0)"},
      {kPageSourceImageFile, 2, 4, 1, "SetLayoutImageEx(1,2,1,1,0,0,1,0)"},
      {kPageSourceScanner, 2, 4, 1, "SetLayoutImageEx(1,4,1,0,0,1,0,0)"},
      {kPageSourceScanner, 4, 2, 0, "SetLayoutImage(1,2,1,0,1,0,0)"},
      {kPageSourceCamera, 4, 2, 0, "SetLayoutImage(1,2,1,1,1,0,0)"},
      {kPageSourceCamera, 2, 4, 1, "SetLayoutImageEx(1,4,1,1,1,1,0,0)"},
  };
  for (const Case& c : cases) {
    engine_.calls.clear();
    // The three values are method, reversal and photo. Assigning the whole group also puts its
    // remaining choices back to their defaults.
    host_.settings.file = {c.fileMethod, 0, 1};
    host_.settings.scan = {c.scanMethod, 1, 0};
    host_.settings.enlargeSmallPrint = c.enlarge;
    doc_.TakeNewImage(dibOf(64, 48, 1).release(), 300);
    // The image is prepared before the path is judged, so the engine log is filled even though
    // registration fails. That lets seven cases run without adding a page.
    ASSERT_TRUE(doc_.RegisterNewImage("", c.source, nullptr) == false) << "an empty path registers nothing";
    // The layout call has to be the very first one, ahead of the other preparation steps, and the
    // ruled lines are fetched only when those are done.
    EXPECT_EQ(engine_.calls.front(), c.call) << c.source << " " << c.fileMethod << " " << c.enlarge;
    EXPECT_EQ(engine_.calls.back(), "GetLines") << "ruled lines last";
  }
  EXPECT_EQ(host_.pages.size(), 0u);
}

TEST_F(ImageDocument, RemovesNoiseOnlyFromOneBitImages) {
  struct Case {
    int bits, level;
    std::vector<std::string> expected;
  };
  // Levels map to a pair of equal sizes: 1 gives -1, 3 gives 25 and 4 gives 50, while 0 makes no
  // call. The 24-bit row uses level 3, which does work on a 1-bit image, so only the depth can be
  // what stops it.
  const Case cases[] = {
      {24, 3, {}},
      {1, 3, {"RemoveNoise(25,25)"}},
      {1, 1, {"RemoveNoise(-1,-1)"}},
      {1, 4, {"RemoveNoise(50,50)"}},
      {1, 0, {}},
  };
  for (const Case& c : cases) {
    engine_.calls.clear();
    host_.settings.file.noiseLevel = c.level;
    doc_.TakeNewImage(dibOf(64, 48, c.bits).release(), 300);
    doc_.RegisterNewImage("", kPageSourceImageFile, nullptr);
    // named() picks out the calls of one name, so the layout and line calls of the same
    // registration do not disturb the comparison.
    EXPECT_EQ(engine_.named("RemoveNoise"), c.expected) << c.bits << " bits, level " << c.level;
  }
}

TEST_F(ImageDocument, TurnsAndDeskewsByTheChoicesAndKeepsTheDegreesTurned) {
  // rotationChoice 1 turns by the angle the engine reports, 3 and 4 turn by a fixed amount.
  // skewChoice 1 sends RotateImage 5, or 10 with line distortion; 2 sends 12, or 11 with it. A
  // turn comes before the deskew, and only the turn counts in the rotation: choice 3 with skew 2
  // sends 3 and then 12 but keeps 90.
  struct Case {
    std::int16_t source;
    int rotationChoice, skewChoice, lineDistortion, paperAngle;
    std::vector<std::string> rotations;
    int rotation;
    bool swapped;
  };
  const Case cases[] = {
      {kPageSourceImageFile, 1, 0, 0, 0, {}, 0, false},  // upright already: nothing changes
      {kPageSourceImageFile, 1, 0, 0, 90, {"RotateImage(2)"}, 270, true},
      {kPageSourceImageFile, 1, 0, 0, 270, {"RotateImage(3)"}, 90, true},
      {kPageSourceImageFile, 4, 0, 0, 0, {"RotateImage(4)"}, 180, false},
      {kPageSourceImageFile, 0, 1, 0, 0, {"RotateImage(5)"}, 0, false},
      {kPageSourceImageFile, 0, 1, 1, 0, {"RotateImage(10)"}, 0, false},
      {kPageSourceImageFile, 3, 2, 0, 0, {"RotateImage(3)", "RotateImage(12)"}, 90, true},
      {kPageSourceImageFile, 0, 2, 1, 0, {"RotateImage(11)"}, 0, false},
  };
  for (const Case& c : cases) {
    engine_.calls.clear();
    engine_.paperAngle = c.paperAngle;
    host_.settings.file.rotationChoice = c.rotationChoice;
    host_.settings.file.skewChoice = c.skewChoice;
    host_.settings.file.lineDistortion = c.lineDistortion;
    doc_.TakeNewImage(dibOf(64, 48, 1).release(), 300);
    doc_.RegisterNewImage("", c.source, nullptr);
    EXPECT_EQ(engine_.named("RotateImage"), c.rotations) << c.rotationChoice << "/" << c.skewChoice;
    // The paper angle is asked for with choice 1 alone, and then once, even when the answer is 0
    // and no turn follows.
    EXPECT_EQ(engine_.named("AutoRotatePaper").size(), c.rotationChoice == 1 ? 1u : 0u);
    EXPECT_EQ(doc_.rotation(), c.rotation);
    // The picture is 64 × 48 and not square, so a quarter turn shows up as a width of 48; a half
    // turn or a deskew leaves 64.
    EXPECT_EQ(doc_.width(), c.swapped ? 48 : 64);
  }

  // Camera images turn by the files' choice and are never deskewed.
  engine_.calls.clear();
  // Clears the last row's deskew and line distortion, which would otherwise stay in the file
  // settings.
  host_.settings.file = {};
  host_.settings.file.rotationChoice = 2;
  host_.settings.scan.rotationChoice = 0;
  host_.settings.scan.skewChoice = 1;
  doc_.TakeNewImage(dibOf(64, 48, 1).release(), 300);
  doc_.RegisterNewImage("", kPageSourceCamera, nullptr);
  // One call proves both halves: the 2 comes from the file settings although scanning says 0, and
  // the scanning skew choice of 1 adds no RotateImage(5).
  EXPECT_EQ(engine_.named("RotateImage"), std::vector<std::string>{"RotateImage(2)"});
}

TEST_F(ImageDocument, RegistersThePageWithItsImageModeAndReversal) {
  // Method, reversal and photo differ between the two groups in method and reversal, so the record
  // shows which group was used: 4 and 0 for files, 2 and 1 for scanning.
  host_.settings.file = {4, 0, 1};
  host_.settings.scan = {2, 1, 1};
  ASSERT_TRUE(registerImage(64, 48, 24, kPageSourceImageFile));
  PageRecord record = onlyRecord();
  EXPECT_EQ(record.width, 64);
  EXPECT_EQ(record.height, 48);
  EXPECT_EQ(record.dpi, 300);
  EXPECT_EQ(record.multiLevel, 1);
  EXPECT_EQ(record.imageMode, 4);
  EXPECT_EQ(record.layoutParamA, 0);
  // The record holds two paths: sourcePath is just the name given by the caller, while imagePath
  // is the file that really exists on disk once the page is registered.
  EXPECT_EQ(record.sourcePath, input("page.tif"));
  EXPECT_TRUE(std::filesystem::exists(record.imagePath));
  EXPECT_EQ(host_.items, std::vector<int>{record.id});
  // The title is the file name without folder and extension.
  EXPECT_EQ(host_.titles.back(), "page");
  EXPECT_EQ(host_.pages.GetCurPageId(), record.id);
  EXPECT_FALSE(doc_.modified());

  // A camera image is marked as one, with the scanning reversal.
  host_.pages.DeleteAllPages();
  ASSERT_TRUE(registerImage(64, 48, 24, kPageSourceCamera));
  record = onlyRecord();
  // The camera mark takes the place of the method, so the scanning method 2 does not show up here;
  // the reversal below still comes from the scanning settings.
  EXPECT_EQ(record.imageMode, 99);
  EXPECT_EQ(record.layoutParamA, 1);
  EXPECT_EQ(record.sourceType, kPageSourceCamera);

  // A page the list refuses is not registered.
  host_.pages.DeleteAllPages();
  doc_.TakeNewImage(dibOf(64, 48, 1).release(), 300);
  // The name is 304 bytes long. The image itself is an ordinary one, so the refusal can only come
  // from the path.
  EXPECT_FALSE(doc_.RegisterNewImage(std::string(300, 'x') + ".tif", kPageSourceImageFile, nullptr));
  EXPECT_EQ(host_.pages.size(), 0u);
}

// A scanner's bitmap: information header, two-colour table, rows
// bottom-up with the first stored row all black.
std::vector<std::uint8_t> scannedBitmap(std::int32_t pixelsPerMetre, std::array<std::uint8_t, 8> table) {
  BitmapInfoHeader header;
  header.width = 16;
  header.height = 4;
  header.bitCount = 1;
  header.xPelsPerMeter = header.yPelsPerMeter = pixelsPerMetre;
  // Sixteen pixels at 1 bit take 2 bytes, and bitmap rows are padded to 4, so four rows need 16
  // bytes. Only the first two bytes of a row carry pixels.
  std::vector<std::uint8_t> rows(4 * 4, 0);
  std::fill(rows.begin(), rows.begin() + 2, 0xFF);  // first stored row: 16 set bits
  return packDib(header, table, rows);
}

TEST_F(ImageDocument, ScannedImagesGetBlackAndWhiteResolutionAndTopDownRows) {
  struct Case {
    std::int32_t pixelsPerMetre;
    std::array<std::uint8_t, 8> table;
    std::array<std::uint8_t, 8> expectedTable;
    int dpi;
  };
  // Pixels per metre × 0.0254 gives dpi, which is then brought to a fixed step: 11811 is 300, 7874
  // is 200, 15000 is 381 and becomes 400, 16535 is about 420 and becomes 600. A header with 0 gets
  // 400. In the colour table the second entry becomes four zero bytes, while the first stays as it
  // came, even its fourth byte of 7.
  const Case cases[] = {
      {11811, {0, 0, 0, 0, 10, 10, 10, 0}, {0, 0, 0, 0, 0, 0, 0, 0}, 300},
      {16535, {255, 255, 255, 0, 0, 0, 0, 0}, {255, 255, 255, 0, 0, 0, 0, 0}, 600},
      {0, {255, 255, 255, 7, 9, 9, 9, 9}, {255, 255, 255, 7, 0, 0, 0, 0}, 400},
      {7874, {255, 255, 255, 0, 0, 0, 0, 0}, {255, 255, 255, 0, 0, 0, 0, 0}, 200},
      {15000, {255, 255, 255, 0, 0, 0, 0, 0}, {255, 255, 255, 0, 0, 0, 0, 0}, 400},
  };
  for (const Case& c : cases) {
    host_.pages.DeleteAllPages();
    const std::vector<std::uint8_t> bytes = scannedBitmap(c.pixelsPerMetre, c.table);
    GHandle dib = ghAlloc(bytes.size());
    // The temporary lock lasts to the end of the statement, so the block stays locked for the
    // whole copy and is unlocked before the handle is passed on.
    std::memcpy(GLockGuard(dib).data(), bytes.data(), bytes.size());
    ASSERT_TRUE(doc_.RegisterScannedImage(input("scan00001.tif"), dib)) << c.pixelsPerMetre;
    EXPECT_EQ(doc_.resolution(), c.dpi) << c.pixelsPerMetre;
    EXPECT_EQ(onlyRecord().sourceType, kPageSourceScanner);
    // The lock ends with the loop body, before the next round gives the document another image.
    GLockGuard lock(doc_.image());
    const auto* block = lock.as<const std::uint8_t>();
    // The table follows the 40-byte header and takes 8 bytes, so the pixels begin at byte 48.
    EXPECT_EQ(std::vector<std::uint8_t>(block + 40, block + 48),
              std::vector<std::uint8_t>(c.expectedTable.begin(), c.expectedTable.end()));
    // The rows run the other way now and the picture is the same: the
    // black row is last in storage, and the header says top-down.
    EXPECT_EQ(GetDibHeight(block), -4);
    // The last stored row starts at 48 + 3 × 4 = 60. It holds the black row that scannedBitmap
    // stored first.
    EXPECT_EQ(block[48 + 3 * 4], 0xFF);
    EXPECT_EQ(block[48], 0x00);
  }
  EXPECT_FALSE(doc_.RegisterScannedImage(input("bad.tif"), nullptr));
}

TEST_F(ImageDocument, ShowsAPageFromItsRecord) {
  // A page is registered first so that the list has a current page, which StoreToPageList updates
  // at the end. Its 64 × 48 size differs from the shown image, so the update can be seen.
  doc_.TakeNewImage(dibOf(64, 48, 1).release(), 300);
  ASSERT_TRUE(doc_.RegisterNewImage(input("first.tif"), kPageSourceImageFile, nullptr));
  engine_.calls.clear();
  PageImageInfo info;
  info.path = input("other.png");
  info.image = dibOf(30, 20, 8).release();
  info.width = 30;
  info.height = 20;
  info.dpi = 200;
  info.rotation = 90;
  EXPECT_EQ(doc_.ShowPageImage(info), 1);
  // The same handle, not a copy: the document works on the very block the caller passed in.
  EXPECT_EQ(doc_.image(), info.image);
  EXPECT_EQ(doc_.width(), 30);
  EXPECT_EQ(doc_.height(), 20);
  EXPECT_EQ(doc_.resolution(), 200);
  EXPECT_EQ(doc_.rotation(), 90);
  EXPECT_EQ(doc_.bitsPerPixel(), 8);
  // Showing a page makes a single engine call. The recorded rotation of 90 is only noted, with no
  // RotateImage, and neither noise removal nor line search is run again.
  EXPECT_EQ(engine_.calls, std::vector<std::string>{"SetLayoutImage(4,2,1,0,0,0,0)"});
  EXPECT_EQ(host_.titles.back(), "other");

  PageImageInfo back;
  EXPECT_EQ(doc_.GetImageInfo(back), 1);
  EXPECT_EQ(back.image, info.image);
  EXPECT_EQ(back.dpi, 200);
  EXPECT_EQ(back.rotation, 90);
  // The current page takes the shown image's size and rotation.
  EXPECT_EQ(doc_.StoreToPageList(), 1);
  EXPECT_EQ(host_.pages.records()[0].width, 30);
  EXPECT_EQ(host_.pages.records()[0].rotation, 90);
}

TEST_F(ImageDocument, AddsNoPageToAFullListAndSaysSoUnlessQuiet) {
  EXPECT_TRUE(doc_.CanAddPage());
  // With room in the list, pending edits of the page image are committed as part of the question,
  // so CanAddPage is more than a plain query.
  EXPECT_EQ(host_.commands, std::vector<int>{kCmdCommitPageImageEdits});

  test::fillPageList(host_.pages, kImagePageLimit + 1);
  host_.commands.clear();
  EXPECT_FALSE(doc_.CanAddPage());
  ASSERT_EQ(host_.alerts.size(), 1u);
  // The alert is held in CP932 and compared as UTF-8. If the conversion fails, value_or gives an
  // empty text and the comparison fails instead of throwing.
  EXPECT_EQ(cp932ToUtf8(host_.alerts[0]).value_or(""),
            "画像がいっぱいになりました。これ以上処理できません。|::/エラーメッセージ/msg_07.htm");
  // A full list is refused before the commit command is sent, so pending edits are left alone.
  EXPECT_TRUE(host_.commands.empty());

  for (int quietMode : {kRunModeContinuous, kRunModeAutomatic}) {
    host_.runMode = quietMode;
    EXPECT_FALSE(doc_.CanAddPage());
  }
  // Still the one alert from the first refusal; the two quiet modes return false as well but add
  // nothing.
  EXPECT_EQ(host_.alerts.size(), 1u) << "no message while running automatically";
}

}  // namespace
}  // namespace quvel::app
