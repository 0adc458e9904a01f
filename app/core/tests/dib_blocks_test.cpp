// Packed bitmaps in blocks: their measures for both headers, copies,
// palettes, and bitmap files read into blocks.

#include "app/core/dib_blocks.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "app/core/image_io_progress.h"
#include "app/core/headless_dialog_views.h"
#include "app/core/prog_show.h"
#include "app/core/tests/test_home.h"
#include "platform/base/byte_order.h"
#include "platform/base/dib.h"
#include "platform/imageio/imageio.h"
#include "platform/ui/headless_ui.h"

namespace quvel::app {
namespace {

using Bytes = std::vector<std::uint8_t>;

// An information-header bitmap of `bits` bits, 3 x 2 pixels.
Bytes infoBitmap(std::uint16_t bits, std::uint32_t colours) {
  // The result is a 40-byte header, the colour table at four bytes an entry, then two rows of
  // zeros. The caller picks the number of entries, so a table shorter than the depth allows can be
  // built.
  BitmapInfoHeader h;
  h.width = 3;
  h.height = 2;
  h.bitCount = bits;
  const Bytes palette(std::size_t(colours) * 4, 0x40);
  const Bytes rows(dibStride(3, bits) * 2, 0);
  Bytes dib = packDib(h, palette, rows);
  // Offset 32 holds the number of colours used, where 0 means the full table for the depth. So 256
  // colours at 8 bits are stored as 0, 5 colours as 5, and a 24-bit bitmap without a table as 0.
  writeLe32(dib.data() + 32, colours == (bits <= 8 ? 1u << bits : 0u) ? 0 : colours);  // default count left at 0
  return dib;
}

// A 1-bit core-header bitmap, 9 x 2: black, white entries.
Bytes coreBitmap() {
  // 12 bytes of header, two palette entries of three bytes, and two rows of four: 9 pixels at 1
  // bit need two bytes, padded to four. That makes 26 bytes.
  Bytes dib(12 + 6 + 2 * 4, 0);
  // The first field is the header's own size, and 12 marks the core header. Its width, height,
  // planes and bit count are 16-bit fields, unlike the 32-bit width and height of the information
  // header.
  writeLe32(dib.data(), 12);
  writeLe16(dib.data() + 4, 9);
  writeLe16(dib.data() + 6, 2);
  writeLe16(dib.data() + 8, 1);
  writeLe16(dib.data() + 10, 1);
  dib[15] = 0xFF, dib[16] = 0xFE, dib[17] = 0xFD;  // entry 1: blue, green, red
  return dib;
}

// Hands the caller a new block to free, which the tests do through UniqueGHandle. The lock is a
// temporary, so it ends with the copying statement, before the handle is returned.
GHandle blockOf(const Bytes& bytes) {
  GHandle block = ghAlloc(bytes.size());
  std::memcpy(GLockGuard(block).data(), bytes.data(), bytes.size());
  return block;
}

// Takes the length from the block itself, so a block of the wrong size fails a comparison just as
// wrong contents do.
Bytes bytesOf(GHandle block) {
  GLockGuard lock(block);
  return Bytes(lock.as<std::uint8_t>(), lock.as<std::uint8_t>() + ghSize(block));
}

// Puts the 14-byte file header before the bitmap: the letters BM, the whole size at offset 2 and
// the place of the pixels at offset 10. That place is always written as 54, which is right only
// for a 40-byte header without a colour table.
Bytes bmpFile(const Bytes& dib) {
  Bytes file = {'B', 'M'};
  file.resize(14, 0);
  writeLe32(file.data() + 2, std::uint32_t(14 + dib.size()));
  writeLe32(file.data() + 10, 14 + 40);  // not used by the reader
  file.insert(file.end(), dib.begin(), dib.end());
  return file;
}

TEST(DibBlocks, MeasuresOfBothHeaders) {
  struct Case {
    const char* name;
    Bytes dib;
    std::int32_t width, height;
    std::uint32_t colours;
    std::size_t paletteBytes;
    std::size_t bitsAt;
    int bitCount;
  };
  // The pixels start after the header and the table. Five used colours take 5 x 4 = 20 bytes, so
  // they start at 60; the core header's two take 2 x 3 = 6, so they start at 18.
  const Case cases[] = {
      {"8 bits, full table", infoBitmap(8, 256), 3, 2, 256, 1024, 40 + 1024, 8},
      {"8 bits, 5 colours used", infoBitmap(8, 5), 3, 2, 5, 20, 60, 8},
      {"4 bits", infoBitmap(4, 16), 3, 2, 16, 64, 104, 4},
      {"24 bits", infoBitmap(24, 0), 3, 2, 0, 0, 40, 24},
      {"core 1 bit", coreBitmap(), 9, 2, 2, 6, 12 + 6, 1},
  };
  for (const Case& c : cases) {
    const UniqueGHandle block(blockOf(c.dib));
    GLockGuard lock(block.get());
    // The pointer holds only while the block is locked, so the guard has to outlive the measures
    // below. GetDibBitCount takes the handle instead and is called with the lock still held.
    const void* header = lock.data();
    EXPECT_EQ(GetDibWidth(header), c.width) << c.name;
    EXPECT_EQ(GetDibHeight(header), c.height) << c.name;
    EXPECT_EQ(DibNumColors(header), c.colours) << c.name;
    EXPECT_EQ(GetDibPaletteSize(header), c.paletteBytes) << c.name;
    EXPECT_EQ(FindDibBits(header) - static_cast<const std::uint8_t*>(header), std::ptrdiff_t(c.bitsAt)) << c.name;
    EXPECT_EQ(GetDibBitCount(block.get()), c.bitCount) << c.name;
  }
  EXPECT_EQ(GetDibBitCount(nullptr), 0);
  // Eight bytes are too few for either header, so the count is 0, as for a null handle.
  const UniqueGHandle tiny(ghAlloc(8));
  EXPECT_EQ(GetDibBitCount(tiny.get()), 0);
}

TEST(DibBlocks, CopyIsAnEqualNewBlock) {
  EXPECT_EQ(CopyGlobalBlock(nullptr), nullptr);
  const UniqueGHandle block(blockOf(coreBitmap()));
  // The copy has its own handle and its own owner; both blocks are freed separately at the end of
  // the test.
  const UniqueGHandle copy(CopyGlobalBlock(block.get()));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy.get(), block.get());
  EXPECT_EQ(bytesOf(copy.get()), coreBitmap());
}

TEST(DibBlocks, PaletteFromTheColourTable) {
  DibPalette palette;
  const UniqueGHandle core(blockOf(coreBitmap()));
  ASSERT_EQ(CreateDibPalette(core.get(), palette), 1);
  EXPECT_EQ(palette.version, kLogicalPaletteVersion);
  // The file order blue, green, red is turned round: the bytes FF FE FD become red FD, green FE,
  // blue FF, with the flags at 0.
  EXPECT_EQ(palette.entries, (std::vector<PaletteEntry>{{0, 0, 0, 0}, {0xFD, 0xFE, 0xFF, 0}}));

  const DibPalette kept = palette;
  const UniqueGHandle rgb(blockOf(infoBitmap(24, 0)));
  // Only the last pixel byte is missing. The colour table is still whole, but the bitmap is
  // refused all the same.
  Bytes cut = coreBitmap();
  cut.pop_back();
  const UniqueGHandle truncated(blockOf(cut));
  EXPECT_EQ(CreateDibPalette(nullptr, palette), 0);
  EXPECT_EQ(CreateDibPalette(rgb.get(), palette), 0);        // no colour table
  EXPECT_EQ(CreateDibPalette(truncated.get(), palette), 0);  // does not validate
  // None of the three refusals may touch the palette filled by the earlier success.
  EXPECT_EQ(palette.entries, kept.entries);
}

class DibFileTest : public ::testing::Test {
 protected:
  // Reads each case twice, through a descriptor and from memory, and checks that both accept or
  // both refuse. The block returned belongs to the caller.
  GHandle readFile(const Bytes& file) {
    const auto path = home_.root() / "picture.bmp";
    test::writeFile(path, std::string(file.begin(), file.end()));
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    GHandle block = ReadDibFile(fd);
    ::close(fd);
    // The reading from memory agrees.
    const UniqueGHandle fromBytes(readDibFileBytes(file));
    EXPECT_EQ(block == nullptr, fromBytes == nullptr);
    return block;
  }
  test::TestHome home_;
};

TEST_F(DibFileTest, ReadsTheBitmapAfterTheFileHeader) {
  for (const Bytes& dib : {coreBitmap(), infoBitmap(8, 256), infoBitmap(24, 0)}) {
    const UniqueGHandle block(readFile(bmpFile(dib)));
    ASSERT_NE(block, nullptr);
    // The block holds exactly what follows the 14-byte file header, for a core header, a colour
    // table and a bitmap without one.
    EXPECT_EQ(bytesOf(block.get()), dib);
  }
}

TEST_F(DibFileTest, RefusesWhatIsNotAWholeBitmap) {
  const Bytes good = bmpFile(infoBitmap(8, 256));
  Bytes mz = good;
  mz[0] = 'M', mz[1] = 'Z';
  Bytes rle = good;
  // Offsets count from the start of the file: 14 bytes of file header, then 16 to the compression
  // field, where 1 means 8-bit run-length coding.
  writeLe32(rle.data() + 14 + 16, 1);
  Bytes wide = good;
  // The width field is at offset 4 of the header. At 8 bits this width asks for 0x10000000 bytes a
  // row, far beyond the few the file has.
  writeLe32(wide.data() + 14 + 4, 0x10000000);  // rows the file does not hold
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"starts with MZ", mz},
      {"truncated", Bytes(good.begin(), good.end() - 1)},
      {"file header only", Bytes(good.begin(), good.begin() + 14)},
      {"shorter than a file header", Bytes(good.begin(), good.begin() + 10)},
      {"run-length coded rows", rle},
      {"width past the rows", wide},
  };
  for (const auto& c : cases) {
    const UniqueGHandle block(readFile(c.file));
    EXPECT_EQ(block, nullptr) << c.name;
  }
}

TEST(ImageIoProgress, MovesTheBarOfTheDialog) {
  ui::HeadlessEngineUi port;
  HeadlessDialogViews views(port);
  CProgShow progress(views);
  ASSERT_TRUE(progress.Create());
  // The assignment makes the compiler check that the callback has exactly the signature the image
  // layer expects.
  const ImageIoProgressProc proc = &ImageIoProgressCallback;  // handed to the image layer as it is
  EXPECT_EQ(proc(nullptr, 30, 120, 1, &progress), 1);
  // 30 of 120 is 25 per cent. The bar stays there through the calls below, each of which still
  // returns 1.
  EXPECT_EQ(progress.bar.pos(), 25);
  EXPECT_EQ(port.pumps(), 1);
  EXPECT_EQ(ImageIoProgressCallback(nullptr, 5, 0, 1, &progress), 1);  // a total of 0 moves nothing
  EXPECT_EQ(progress.bar.pos(), 25);
  // In phase 1 these numbers would move the bar to 100; another phase leaves it at 25.
  EXPECT_EQ(ImageIoProgressCallback(nullptr, 120, 120, 2, &progress), 1);  // another phase
  EXPECT_EQ(progress.bar.pos(), 25);
  // Without a dialog as user data there is no bar to move, and the result is still 1.
  EXPECT_EQ(ImageIoProgressCallback(nullptr, 120, 120, 1, nullptr), 1);
  progress.DestroyWindow();
}

}  // namespace
}  // namespace quvel::app
