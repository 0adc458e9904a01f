// Page image work files: the PackBits TIFF and the ".drw" file of ruled
// lines beside it, against the layout engine's lines.

#include "app/core/page_image_files.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/core/dib_pictures.h"
#include "app/core/picture_holder.h"
#include "app/core/tests/test_home.h"
#include "engine/frame/dorvane.h"
#include "platform/base/byte_order.h"
#include "platform/imageio/imageio.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// One ruled line as the tests write it: seven 16-bit values, 14 bytes per record.
struct Line {
  std::int16_t x1, y1, x2, y2, flag;
  std::uint16_t attribute;
  std::int16_t orientation;
};

// Writes each field at its own offset in little-endian order, so the expected bytes depend neither
// on struct padding nor on the host's byte order.
Bytes recordBytes(const std::vector<Line>& lines) {
  Bytes out(lines.size() * 14);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::uint8_t* p = out.data() + i * 14;
    const Line& l = lines[i];
    // The attribute passes through int16_t to share the list's value type and is turned back when
    // written, which keeps its 16 bits.
    for (const auto& [offset, value] : {std::pair{0, l.x1}, {2, l.y1}, {4, l.x2}, {6, l.y2}, {8, l.flag},
                                        {10, std::int16_t(l.attribute)}, {12, l.orientation}}) {
      writeLe16(p + offset, std::uint16_t(value));
    }
  }
  return out;
}

// The count is given apart from the lines, so a test can build a file whose header disagrees with
// its contents. A count of -2 is stored as the bytes FE FF.
Bytes drwFile(std::int16_t count, const std::vector<Line>& lines) {
  Bytes file(2);
  writeLe16(file.data(), std::uint16_t(count));
  const Bytes records = recordBytes(lines);
  file.insert(file.end(), records.begin(), records.end());
  return file;
}

// The engine's lines as record bytes.
Bytes engineLines() {
  std::int16_t count = 0;
  // The call hands over a block that is freed here and also sets count. The lock is declared after
  // the block, so it is released before the block is freed.
  const UniqueGHandle block(GetNativeKeisenData(&count));
  if (!block) return {};
  GLockGuard lock(block.get());
  return Bytes(lock.as<std::uint8_t>(), lock.as<std::uint8_t>() + std::size_t(count) * 14);
}

void setEngineLines(const std::vector<Line>& lines) {
  const Bytes bytes = recordBytes(lines);
  // Allocates at least one record, so an empty list still passes a real block together with a
  // count of 0.
  const UniqueGHandle block(ghAlloc(std::max<std::size_t>(bytes.size(), 14)));
  if (!bytes.empty()) std::memcpy(GLockGuard(block.get()).data(), bytes.data(), bytes.size());
  // ASSERT leaves only this helper, not the test that called it.
  ASSERT_EQ(SaveNativeKeisenData(block.get(), int(lines.size())), 0);
}

// One horizontal line (both y are 20) and one vertical line (both x are 40), differing in
// attribute and orientation so that swapped fields would show.
const std::vector<Line> kTwoLines = {{10, 20, 300, 20, 1, 0, 0}, {40, 5, 40, 200, 1, 1, 1}};

class PageImageFilesTest : public ::testing::Test {
 protected:
  // The engine keeps its lines outside this fixture, so they are emptied here to keep one test's
  // lines from reaching the next.
  void TearDown() override { (void)SaveNativeKeisenData(nullptr, 0); }
  std::string path(const char* name) const { return (home_.root() / name).string(); }
  void write(const char* name, const Bytes& bytes) {
    test::writeFile(home_.root() / name, std::string(bytes.begin(), bytes.end()));
  }
  test::TestHome home_;
};

TEST_F(PageImageFilesTest, DrwPathReplacesTheExtension) {
  EXPECT_EQ(drwPathOf("/work/p0001.tif"), "/work/p0001.drw");
  // The dot in the folder name is no extension, so ".drw" is appended instead of cutting the path
  // at "/work".
  EXPECT_EQ(drwPathOf("/work.d/page"), "/work.d/page.drw");
}

TEST_F(PageImageFilesTest, LinesWrittenAreReadBack) {
  setEngineLines(kTwoLines);
  ASSERT_EQ(WriteDrwFile(path("a.drw")), 1);
  Bytes expected = drwFile(2, kTwoLines);
  std::ifstream in(path("a.drw"), std::ios::binary);
  EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), expected);
  // Empties the engine first; otherwise the lines just written would still be there and the check
  // would pass without a read.
  setEngineLines({});
  EXPECT_EQ(ReadDrwFile(path("a.drw")), 1);
  EXPECT_EQ(engineLines(), recordBytes(kTwoLines));
  EXPECT_EQ(WriteDrwFile(path("no-such-folder/a.drw")), 0);
}

TEST_F(PageImageFilesTest, ReadingTakesOnlyWhatTheFileHolds) {
  const std::vector<Line> other = {{7, 7, 90, 7, 1, 0, 0}};
  struct Case {
    const char* name;
    Bytes file;
    int result;
    Bytes lines;  // the engine's lines after the read
  };
  // The smaller of the count and the whole records present decides: a count of 3 with one 14-byte
  // record gives one line, and a count of 1 with two records gives the first. A negative or
  // incomplete count changes nothing, yet the result is still 1.
  const Case cases[] = {
      {"count 0 empties the lines", drwFile(0, {}), 1, {}},
      {"short file: no zero-filled phantoms", drwFile(3, other), 1, recordBytes(other)},
      {"records past the count stay out", drwFile(1, {other[0], kTwoLines[0]}), 1, recordBytes(other)},
      {"negative count leaves the lines", drwFile(-2, other), 1, recordBytes(kTwoLines)},
      {"no count leaves the lines", Bytes{1}, 1, recordBytes(kTwoLines)},
  };
  for (const Case& c : cases) {
    // Starts each case from the same two lines, so that lines left alone, replaced and emptied can
    // be told apart.
    setEngineLines(kTwoLines);
    write("case.drw", c.file);
    EXPECT_EQ(ReadDrwFile(path("case.drw")), c.result) << c.name;
    EXPECT_EQ(engineLines(), c.lines) << c.name;
  }
  setEngineLines(kTwoLines);
  // Only a file that can't be opened answers 0; the damaged ones above answer 1.
  EXPECT_EQ(ReadDrwFile(path("missing.drw")), 0);
  EXPECT_EQ(engineLines(), recordBytes(kTwoLines));
}

// A 1-bit page at 300 dpi with a ruled table of 2 x 2 cells.
GHandle ruledTablePage() {
  PictureHolder page;
  page.p.width = 900;
  page.p.height = 700;
  page.p.bitsPerPixel = 1;
  page.p.xResolution = page.p.yResolution = page.p.workResolution = 300;
  // The size, depth and resolution must be set before this call, which makes the pixels that
  // black() then writes to.
  if (CreateNewImageToCPictInfo(&page.p) != kImgOk) return nullptr;
  // Sets the pixels of a rectangle, both ends included. The leftmost pixel is the highest bit: x =
  // 100 is byte 12, bit 0x80 >> 4 = 0x08.
  auto black = [&](int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) page.p.pixels[std::size_t(y) * page.p.bytesPerRow + x / 8] |= 0x80 >> (x % 8);
  };
  // Three rules each way, 4 pixels thick, enclose 2 x 2 cells. The vertical ones run to 603 to
  // cover the thickness of the bottom rule at 600.
  for (int y : {100, 350, 600}) black(100, y, 800, y + 3);
  for (int x : {100, 450, 800}) black(x, 100, x + 3, 603);
  return ConvertPictToDibHandle(&page.p);
}

bool samePixels(GHandle a, GHandle b) {
  PictureHolder pa;
  PictureHolder pb;
  // The holders are filled only as far as the conversions succeed, so a block that isn't a picture
  // counts as different.
  if (!ConvertDibHandleToPict(a, &pa.p) || !ConvertDibHandleToPict(b, &pb.p)) return false;
  return pa.p.width == pb.p.width && pa.p.height == pb.p.height && pa.p.bitsPerPixel == pb.p.bitsPerPixel &&
         std::memcmp(pa.p.pixels, pb.p.pixels, std::size_t(pa.p.bytesPerRow) * pa.p.height) == 0;
}

int tiffCompression(const std::string& file) {
  TIFF* tiff = TIFFOpen(file.c_str(), "r");
  // -1 for a file that can't be opened, which no compression tag equals.
  if (tiff == nullptr) return -1;
  std::uint16_t compression = 0;
  TIFFGetField(tiff, TIFFTAG_COMPRESSION, &compression);
  TIFFClose(tiff);
  return compression;
}

TEST_F(PageImageFilesTest, PageImageAndItsLinesRoundTrip) {
  // The success values differ: InitLayout and GetLines answer 1, SetLayoutImage 0. The order
  // matters too, since the lines are found in the image set before.
  ASSERT_EQ(InitLayout(nullptr, home_.root().c_str(), 0, 0), 1);  // the engine's defaults, no dictionaries
  const UniqueGHandle page(ruledTablePage());
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(SetLayoutImage(page.get(), 2, 0, 0, 0, 0, 0, 0), 0);
  std::int16_t horizontal = 0;
  std::int16_t vertical = 0;
  ASSERT_EQ(GetLines(nullptr, &horizontal, &vertical), 1);
  EXPECT_EQ(horizontal, 3);
  EXPECT_EQ(vertical, 3);
  const Bytes found = engineLines();
  // With no lines found, the comparison at the end would hold even if nothing had been saved.
  ASSERT_FALSE(found.empty());

  const std::string work = path("p0001.tif");
  ASSERT_EQ(SavePageImageFile(page.get(), work, 1), 1);
  // 32773 is the TIFF tag value for PackBits.
  EXPECT_EQ(tiffCompression(work), 32773);
  EXPECT_TRUE(fs::exists(path("p0001.drw")));
  (void)SaveNativeKeisenData(nullptr, 0);
  // Makes sure that the lines compared below come from the ".drw" file and not from the earlier
  // detection.
  ASSERT_TRUE(engineLines().empty());

  GHandle loaded = nullptr;
  ASSERT_EQ(LoadPageImageFile(&loaded, work, 1), 1);
  // Takes over the loaded block so that it is freed even when a check fails.
  const UniqueGHandle owned(loaded);
  EXPECT_TRUE(samePixels(page.get(), loaded));
  EXPECT_EQ(engineLines(), found);
}

TEST_F(PageImageFilesTest, FailuresLeaveTheCallersBlock) {
  // An address that no allocation would return, so any write to the handle shows in the comparison
  // below.
  GHandle kept = reinterpret_cast<GHandle>(this);  // never touched
  EXPECT_EQ(LoadPageImageFile(&kept, path("missing.tif"), 1), 0);
  EXPECT_EQ(kept, reinterpret_cast<GHandle>(this));
  // A block that is not a bitmap saves no image, but the lines still go.
  setEngineLines(kTwoLines);
  // 10 bytes are too few even for a bitmap header.
  const UniqueGHandle junk(ghAlloc(10));
  EXPECT_EQ(SavePageImageFile(junk.get(), path("bad.tif"), 1), 0);
  EXPECT_FALSE(fs::exists(path("bad.tif")));
  EXPECT_TRUE(fs::exists(path("bad.drw")));
}

}  // namespace
}  // namespace quvel::app
