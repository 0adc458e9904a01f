/*
 * Runs the image document with no window and no real engine, so its results can be read from plain
 * data. ImageDocTest builds a COcrDwDoc over a FakeHost and a RecordingEngine and points the work
 * folder slot at a fresh temporary directory. A test makes pictures with makePicture, saves them
 * with writeImageFile or turns one into a DIB with dibOf, and calls the document. It then checks
 * the host's page list, the engine's call strings and the files in the work folder. SetUp fills
 * the folder slots after the document is built, and TearDown frees them before it is destroyed.
 */
#pragma once
// The image document over a fake main window and a recording engine, a
// private work folder, and small pictures and files made by the tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/core/dib_pictures.h"
#include "app/core/folder_slots.h"
#include "app/core/picture_holder.h"
#include "app/document/page_list.h"
#include "app/imageview/fixtures/fake_image_doc_host.h"
#include "app/imageview/ocr_dw_doc.h"
#include "app/imageview/page_engine.h"
#include "platform/imageio/imageio.h"
#include "platform/ui/headless_ui.h"

namespace quvel::app::test {

// The engine's page exports as calls written down; quarter turns turn the
// picture, skew corrections leave it.
class RecordingEngine : public PageEngine {
 public:
  // Entries stand in call order as name(value,value). AutoRotatePaper and GetLines are written
  // without brackets, and GetLayoutImage leaves no entry.
  std::vector<std::string> calls;
  int paperAngle = 0;
  // This and the next two fields hold what the latest RotateImage call was given, even when that
  // call reported a failure. A null rectangle leaves the vector empty, and a null angle is stored
  // as 0.
  std::vector<int> lastRect;
  int lastSplit = 0;
  double lastAngle = 0.0;

  // The handle and the three int pointers are neither read nor written, so the caller's variables
  // keep their values. The entry holds the eight numbers from type on.
  int SetLayoutImageEx(GHandle*, int*, int*, int*, int type, int method, int colourLines, int enlarge, int camera,
                       int reverse, int makeClosed, int deblur) override {
    calls.push_back(args("SetLayoutImageEx", {type, method, colourLines, enlarge, camera, reverse, makeClosed, deblur}));
    return 0;
  }
  int SetLayoutImage(GHandle, int type, int method, int colourLines, int camera, int reverse, int makeClosed,
                     int deblur) override {
    calls.push_back(args("SetLayoutImage", {type, method, colourLines, camera, reverse, makeClosed, deblur}));
    return 0;
  }
  // The engine's layout picture (borrowed), or null.
  CPICT_INFO* layoutImage = nullptr;
  CPICT_INFO* GetLayoutImage() override { return layoutImage; }
  int AutoRotatePaper() override {
    calls.push_back("AutoRotatePaper");
    return paperAngle;
  }
  // The result of the next RotateImage calls (0 done).
  int rotateResult = 0;
  int RotateImage(void*, std::int16_t type, CPICT_INFO* picture, const AreaAttributes*, const std::int32_t* rect,
                  int splitX, double* angle) override {
    calls.push_back(args("RotateImage", {type}));
    lastRect = rect != nullptr ? std::vector<int>(rect, rect + 4) : std::vector<int>{};
    lastSplit = splitX;
    lastAngle = angle != nullptr ? *angle : 0.0;
    // A forced failure returns before the picture is turned, so the caller gets its picture back
    // unchanged while the call is still on record.
    if (rotateResult != 0) return rotateResult;
    if (type == 2) Make270DegreeRotatedImage(picture);
    if (type == 3) Make90DegreeRotatedImage(picture);
    if (type == 4) Make180DegreeRotatedImage(picture);
    return 0;
  }
  short RemoveNoise(GHandle, int level, int extra) override {
    calls.push_back(args("RemoveNoise", {level, extra}));
    return 1;
  }
  short RemoveNoiseInRect(GHandle, int level, int extra, const std::int32_t* rect) override {
    // A null rectangle gives the same entry as RemoveNoise, such as RemoveNoise(2,0). With a
    // rectangle its four values follow: RemoveNoise(2,0,10,20,30,40).
    if (rect == nullptr) {
      calls.push_back(args("RemoveNoise", {level, extra}));
    } else {
      calls.push_back(args("RemoveNoise", {level, extra, rect[0], rect[1], rect[2], rect[3]}));
    }
    return 1;
  }
  int GetLines(void*) override {
    calls.push_back("GetLines");
    return 1;
  }

  // The calls named `name`.
  std::vector<std::string> named(const std::string& name) const {
    std::vector<std::string> out;
    for (const std::string& c : calls) {
      // This matches a prefix, not the whole name: "SetLayoutImage" also finds the
      // SetLayoutImageEx entries, while "SetLayoutImage(" finds just the shorter call.
      if (c.rfind(name, 0) == 0) out.push_back(c);
    }
    return out;
  }

 private:
  static std::string args(const char* name, std::initializer_list<int> values) {
    std::string out = std::string(name) + "(";
    bool first = true;
    for (int v : values) {
      out += (first ? "" : ",") + std::to_string(v);
      first = false;
    }
    return out + ")";
  }
};

// A document over the fakes, a work folder and a folder for input files.
class ImageDocTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique name over the X letters, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/image-doc-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    work_ = root_ / "work";
    in_ = root_ / "in";
    std::filesystem::create_directories(work_);
    std::filesystem::create_directories(in_);
    ASSERT_TRUE(InitFolderSlots());
    ASSERT_TRUE(SetFolderSlot(kSlotWorkFolder, work_.string()));
  }
  void TearDown() override {
    FreeFolderSlots();
    std::filesystem::remove_all(root_);
  }
  std::string input(const std::string& name) const { return (in_ / name).string(); }
  // Directory iteration has no fixed order, so the names are sorted to let tests compare them with
  // a literal list. Files with other extensions are left out.
  std::vector<std::string> workImages() const {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(work_)) {
      if (entry.path().extension() == ".tif") out.push_back(entry.path().filename().string());
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  // Members are built in this order and destroyed in reverse. The UI must come before the scope
  // that uses it, and the host and engine before the document built on them.
  ui::HeadlessEngineUi ui_;
  ui::ScopedEngineUi scope_{ui_};
  std::filesystem::path root_;
  std::filesystem::path work_;
  std::filesystem::path in_;
  FakeHost host_;
  RecordingEngine engine_;
  COcrDwDoc doc_{host_, engine_};
};

// A white picture (black for 1 bit: zero bytes) of the given geometry, with
// a few dark pixels so binarisation has two classes.
inline PictureHolder makePicture(std::int32_t width, std::int32_t height, int bits, int xDpi = 300, int yDpi = 0) {
  PictureHolder picture;
  picture.p.width = width;
  picture.p.height = height;
  picture.p.bitsPerPixel = static_cast<std::int16_t>(bits);
  // The size, depth and palette count have to be set before the image is created from them: 16
  // entries for 4 bits, 256 for 8.
  if (bits == 4 || bits == 8) picture.p.colorCount = static_cast<std::int16_t>(1 << bits);
  EXPECT_EQ(CreateNewImageToCPictInfo(&picture.p), kImgOk);
  if (bits != 1) {
    for (std::int32_t y = 0; y < height; ++y) {
      std::uint8_t* row = picture.p.pixels + std::size_t(y) * picture.p.bytesPerRow;
      // The top quarter of the rows is filled with 0 and the rest with 255, so a picture 48 rows
      // high has 12 dark rows.
      std::fill(row, row + picture.p.bytesPerRow, std::uint8_t(y < height / 4 ? 0 : 255));
    }
    for (int i = 0; i < picture.p.colorCount; ++i) {
      // Levels spread evenly over 0 to 255: steps of 17 with 16 entries, steps of 1 with 256. The
      // third component runs the other way, so the palette is not a grey ramp.
      const auto level = static_cast<std::uint16_t>(i * 255 / (picture.p.colorCount - 1));
      picture.p.colorTable[i] = {level, level, static_cast<std::uint16_t>(255 - level)};
    }
  }
  picture.p.xResolution = static_cast<std::int16_t>(xDpi);
  // A yDpi of 0 means the same as xDpi. Passing 200 and 100 gives the uneven resolution of a fax
  // page.
  picture.p.yResolution = static_cast<std::int16_t>(yDpi != 0 ? yDpi : xDpi);
  picture.p.workResolution = picture.p.xResolution;
  return picture;
}

inline UniqueGHandle dibOf(std::int32_t width, std::int32_t height, int bits) {
  PictureHolder picture = makePicture(width, height, bits);
  return UniqueGHandle(ConvertPictToDibHandle(&picture.p));
}

// The page list holds `count` pages without files (ids 1..count).
inline void fillPageList(CDrawListDlg& pages, std::size_t count) {
  // The block starts with the count in two bytes, low byte first, and two zero bytes; the records
  // follow. A count of 300 is stored as 0x2C, 0x01.
  std::vector<std::uint8_t> block(4);
  block[0] = static_cast<std::uint8_t>(count & 0xFF);
  block[1] = static_cast<std::uint8_t>(count >> 8);
  for (std::size_t i = 0; i < count; ++i) {
    PageRecord r;
    r.id = static_cast<std::int16_t>(i + 1);
    r.dpi = 300;
    r.imagePath = "/w/p" + std::to_string(i + 1) + ".tif";
    r.sourcePath = r.imagePath;
    // The position is kept as an offset because resize may move the storage; the record's pointer
    // is taken after it.
    const std::size_t at = block.size();
    block.resize(at + kPageRecordSize);
    writePageRecord(r, PageRecordBytes(block.data() + at, kPageRecordSize));
  }
  ASSERT_EQ(pages.ReadPageList(block), 0);
}

// Writes the pictures as one file (a multi-page TIFF for several).
inline void writeImageFile(const std::string& path, std::vector<PictureHolder>& pictures,
                           std::int16_t type = kPictFileTiff) {
  // The type counts for a single picture only; several pictures become a TIFF whatever it says.
  // filePath borrows the caller's string, which must outlive any later use of that picture's path.
  if (pictures.size() == 1) {
    pictures[0].p.filePath = path.c_str();
    pictures[0].p.saveFileType = type;
    ASSERT_EQ(SaveImageFileProc(&pictures[0].p), kImgOk) << path;
    return;
  }
  ASSERT_EQ(MTIFFOpen(path.c_str()), kImgOk);
  for (PictureHolder& picture : pictures) ASSERT_EQ(AppendToMultiPageTiffFileFromCPict(&picture.p), kImgOk);
  ASSERT_EQ(MTIFFClose(), kImgOk);
}

}  // namespace quvel::app::test
