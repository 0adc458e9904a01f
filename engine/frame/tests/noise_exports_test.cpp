// RemoveNoise on the page and the border-noise switch.

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/bit_rows.h"
#include "engine/frame/dorvane.h"
#include "engine/frame/engine_strings.h"
#include "engine/frame/tests/frame_test_util.h"
#include "platform/alloc/alloc.h"
#include "platform/base/dib.h"
#include "platform/base/global_memory.h"
#include "platform/imageio/imageio.h"
#include "platform/imageio/tests/test_pictures.h"

namespace {

using dorvane::test::FrameTest;
using imgtest::Pict;

// Runs RemoveNoise on a small drawn bitmap and checks the binary page, the closed page and the
// caller's bitmap afterwards. makeBitmap packs the ink pattern in one of four row and colour
// orders, and bitmapBlack undoes the same two choices, so expectations stay in page coordinates.
// RemoveNoise needs a binary page in the shared page state first, which setUpPage supplies.
// Further tests cover refused calls, failing allocations and the separate border-noise switch.
constexpr int kW = 80, kH = 40;

// Black boxes of the test page: a 6 x 6 dot (w + h = 12), a 6 x 7 one and a
// bar.
bool ink(int x, int y) {
  return (x >= 10 && x < 16 && y >= 5 && y < 11) || (x >= 30 && x < 36 && y >= 5 && y < 12) ||
         (x >= 50 && x < 75 && y >= 20 && y < 30);
}

struct BitmapKind {
  bool topDown;
  bool blackFirst;  // colour table: index 0 black, so a set bit is white
};

// A 1-bit 300-dpi bitmap of the test page.
quvel::GHandle makeBitmap(BitmapKind kind) {
  // 80 pixels take 10 bytes, padded to the 4-byte DIB boundary, so a stored row is 12 bytes.
  const std::size_t stride = quvel::dibStride(kW, 1);
  std::vector<std::uint8_t> rows(stride * kH, 0);
  for (int y = 0; y < kH; ++y) {
    const int stored = kind.topDown ? y : kH - 1 - y;
    for (int x = 0; x < kW; ++x) {
      // Ink sets the bit when index 1 is black; with index 0 black the paper sets it instead, so
      // one comparison serves both colour tables.
      if (ink(x, y) != kind.blackFirst) rows[stored * stride + x / 8] |= std::uint8_t(0x80 >> (x % 8));
    }
  }
  std::vector<std::uint8_t> palette = {255, 255, 255, 0, 0, 0, 0, 0};
  if (kind.blackFirst) palette = {0, 0, 0, 0, 255, 255, 255, 0};
  quvel::BitmapInfoHeader header;
  header.width = kW;
  // A negative height is how a DIB header says that its rows run top-down.
  header.height = kind.topDown ? -kH : kH;
  header.bitCount = 1;
  header.xPelsPerMeter = header.yPelsPerMeter = quvel::dpiToPelsPerMeter(300);
  const std::vector<std::uint8_t> packed = quvel::packDib(header, palette, rows);
  quvel::GHandle block = quvel::ghAlloc(packed.size());
  std::memcpy(quvel::GLockGuard(block).data(), packed.data(), packed.size());
  return block;
}

// Whether the bitmap shows pixel (x, y) black.
bool bitmapBlack(quvel::GHandle block, BitmapKind kind, int x, int y) {
  quvel::GLockGuard lock(block);
  const auto* data = lock.as<std::uint8_t>();
  quvel::DibLayout layout;
  // EXPECT rather than ASSERT, because a fatal assertion cannot return from a function that yields
  // a value.
  EXPECT_EQ(quvel::validateDib({data, quvel::ghSize(block)}, layout), quvel::DibError::None);
  const std::uint8_t* bits = data + layout.paletteOffset + layout.colourCount * 4;
  const int stored = kind.topDown ? y : kH - 1 - y;
  const bool set = (bits[stored * layout.stride + x / 8] & (0x80 >> (x % 8))) != 0;
  return set != kind.blackFirst;
}

class RemoveNoiseTest : public FrameTest {
 protected:
  // The binary page that the set-up made: the test page, any content will do
  // since RemoveNoise replaces it.
  void setUpPage(bool closed) {
    // The layout page starts all white and the closed page all black, so content left over from
    // the set-up differs from what the tests expect.
    PageState& state = pageState();
    imgtest::make(state.layoutImage[0], kW, kH, 1, [](int, int) { return 0u; });
    if (closed) imgtest::make(state.closedImage[0], kW, kH, 1, [](int, int) { return 1u; });
  }
  // Both corners are inclusive: 10, 5 to 15, 10 covers the whole 6 x 6 dot.
  static int blackIn(const CPICT_INFO& p, int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) n += imgtest::pixel(p, x, y) != 0;
    }
    return n;
  }
};

TEST_F(RemoveNoiseTest, CleansThePageAndWritesItBackInTheBitmapsOwnOrder) {
  const BitmapKind kinds[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const BitmapKind& kind : kinds) {
    SCOPED_TRACE(std::string(kind.topDown ? "top-down" : "bottom-up") + (kind.blackFirst ? ", black first" : ""));
    // Each bitmap kind starts from a fresh state, so neither the page nor a closed image carries
    // over from the previous round.
    releasePageState();
    loadPageState();
    setUpPage(false);
    quvel::GHandle dib = makeBitmap(kind);
    // At 300 dpi these settings put the limit between the two small boxes: w + h = 12 goes, w + h
    // = 13 stays with all its 6 x 7 = 42 pixels.
    ASSERT_EQ(RemoveNoise(dib, 50, 50, nullptr), 1);
    const CPICT_INFO& page = pageState().layoutImage[0];
    EXPECT_EQ(blackIn(page, 10, 5, 15, 10), 0);
    EXPECT_EQ(blackIn(page, 30, 5, 35, 11), 42);
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        // Only the dot is missing from the expected picture; y needs no lower bound here because
        // ink is already false above row 5.
        const bool expected = ink(x, y) && !(x >= 10 && x < 16 && y < 11);
        ASSERT_EQ(bitmapBlack(dib, kind, x, y), expected) << x << "," << y;
      }
    }
    EXPECT_EQ(pageState().closedImage[0].pixels, nullptr);  // none is made
    quvel::ghFree(dib);
  }
}

TEST_F(RemoveNoiseTest, ClosedPageIsMadeAgainFromTheCleanedPage) {
  setUpPage(true);
  quvel::GHandle dib = makeBitmap({false, false});
  ASSERT_EQ(RemoveNoise(dib, 50, 50, nullptr), 1);
  const CPICT_INFO& closed = pageState().closedImage[0];
  ASSERT_NE(closed.pixels, nullptr);
  // The old closed page would count 21 x 21 = 441 black pixels here, so zero shows that it was
  // replaced and that the dot did not come back.
  EXPECT_EQ(blackIn(closed, 0, 0, 20, 20), 0);
  EXPECT_GT(blackIn(closed, 50, 20, 74, 29), 0);
  quvel::ghFree(dib);
}

TEST_F(RemoveNoiseTest, RefusesWithoutAPageOrWithABitmapThatIsNot1Bit) {
  quvel::GHandle dib = makeBitmap({false, false});
  // No page has been set up yet, so even a valid 1-bit bitmap is refused, with a different code
  // from the unsuitable bitmaps below.
  EXPECT_EQ(RemoveNoise(dib, 50, 50, nullptr), -1);
  quvel::ghFree(dib);

  setUpPage(false);
  // An 8-bit bitmap must not take the binary page's place.
  std::vector<std::uint8_t> palette;
  for (int i = 0; i < 256; ++i) palette.insert(palette.end(), {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), 0});
  quvel::BitmapInfoHeader header;
  header.width = 8;
  header.height = 4;
  header.bitCount = 8;
  // 8 pixels of 8 bits make an 8-byte row, already aligned, and 4 rows make 32 bytes.
  const std::vector<std::uint8_t> rows(32, 0);
  const std::vector<std::uint8_t> packed = quvel::packDib(header, palette, rows);
  quvel::GHandle grey = quvel::ghAlloc(packed.size());
  std::memcpy(quvel::GLockGuard(grey).data(), packed.data(), packed.size());
  // An unchanged pixel pointer shows that the refused call did not swap in another image.
  const std::uint8_t* before = pageState().layoutImage[0].pixels;
  EXPECT_EQ(RemoveNoise(grey, 50, 50, nullptr), -132);
  EXPECT_EQ(pageState().layoutImage[0].pixels, before);
  EXPECT_EQ(pageState().layoutImage[0].bitsPerPixel, 1);
  EXPECT_EQ(RemoveNoise(nullptr, 50, 50, nullptr), -132);
  quvel::ghFree(grey);
}

TEST_F(RemoveNoiseTest, OutOfMemoryShowsTheMemoryMessage) {
  if (!quvel::alloc::allocChecksEnabled()) GTEST_SKIP() << "allocation failures need the allocator's checks";
  const std::string text = engineText("メモリーが足りません ");
  int failures = 0;
  // Fails the first allocation, then the second and so on, rebuilding page and bitmap each time; a
  // result of 1 means the call finished before reaching the nth allocation, which ends the loop.
  for (unsigned long nth = 1; nth < 100; ++nth) {
    releasePageState();
    loadPageState();
    setUpPage(true);
    quvel::GHandle dib = makeBitmap({false, false});
    // Messages accumulate over the rounds, so each failure is checked as exactly one more than
    // before.
    const std::size_t shown = ui_.messages().size();
    // Armed only around the call and disarmed right after it, so the set-up and the checks cannot
    // use up or hit the failure.
    quvel::alloc::allocFailNth(nth);
    const short r = RemoveNoise(dib, 50, 50, nullptr);
    quvel::alloc::allocFailNth(0);
    quvel::ghFree(dib);
    if (r == 1) break;
    ASSERT_EQ(r, -111) << "allocation " << nth;
    ++failures;
    ASSERT_EQ(ui_.messages().size(), shown + 1) << "allocation " << nth;
    EXPECT_EQ(ui_.messages().back().text, text);
  }
  // Without this the test would pass even if the very first round succeeded and no failure was
  // ever exercised.
  EXPECT_GT(failures, 0);
}

TEST_F(FrameTest, BorderNoiseSwitchIsOnAtLoadAndStoresZeroOrOne) {
  EXPECT_EQ(GetBorderNoiseRemove(), 1);
  // The setter returns the value now stored, not the previous one: 0 here although 1 was set, and
  // 1 for the 5 below.
  EXPECT_EQ(SetBorderNoiseRemove(0), 0);
  EXPECT_EQ(GetBorderNoiseRemove(), 0);
  EXPECT_EQ(SetBorderNoiseRemove(5), 1);
  EXPECT_EQ(GetBorderNoiseRemove(), 1);
}

}  // namespace
