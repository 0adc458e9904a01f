/*
 * Runs deblurDib on bitmaps built in global memory blocks, with two scripted functions standing in
 * for the correction library. A test sets the results and percentages in the global script, passes
 * the fakes in through fakeContext, then compares the block's bytes before and after, or reads
 * what the fakes recorded. The headless UI collects the percent window's openings, captions, texts
 * and closes. Script and UI records carry over between calls, so a test looping over cases resets
 * them whenever it depends on a fresh state.
 */
#include "engine/imageprep/deblur.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/dib.h"
#include "platform/ui/headless_ui.h"

namespace {

// A 24-bit bitmap of width x height (negative: top-down) whose bytes count
// up, padding included, in a global block.
quvel::UniqueGHandle makeDib(int width, int height, int bitCount = 24) {
  quvel::BitmapInfoHeader h;
  h.width = width;
  h.height = height;
  h.bitCount = std::uint16_t(bitCount);
  const std::size_t stride = quvel::dibStride(std::uint32_t(width), std::uint32_t(bitCount));
  std::vector<std::uint8_t> rows(stride * std::size_t(height < 0 ? -height : height));
  // The product wraps modulo 256. As 7 is odd, a value recurs only every 256 bytes, so rows or
  // bytes that were shifted would show up in a comparison.
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = std::uint8_t(i * 7);
  // 256 colour entries of 4 bytes each; a 24-bit bitmap has no palette.
  std::vector<std::uint8_t> palette(bitCount == 8 ? 1024 : 0);
  const auto bytes = quvel::packDib(h, palette, rows);
  quvel::UniqueGHandle g(quvel::ghAlloc(bytes.size()));
  // The guard takes the raw handle, because on return g is moved into the result before the guard
  // is destroyed and unlocks the block.
  quvel::GLockGuard lock(g.get());
  std::memcpy(lock.data(), bytes.data(), bytes.size());
  return g;
}

// Copies the whole block, header and padding included, so that two copies can be compared after
// the lock is gone.
std::vector<std::uint8_t> blockBytes(quvel::GHandle g) {
  quvel::GLockGuard lock(g);
  const auto* p = static_cast<const std::uint8_t*>(lock.data());
  return {p, p + quvel::ghSize(g)};
}

// A scripted library: records what it was handed and inverts the pixels.
struct Script {
  const std::uint8_t* handed = nullptr;
  int psfResult = kICorrectOk;
  int imageResult = kICorrectOk;
  std::vector<int> percents;  // sent to the progress callback
  std::vector<int> answers;
};
// Global because the fakes are plain functions, and the one pointer they receive is passed on to
// the progress callback.
Script script;

int fakePsf(const std::uint8_t* data, int, int, double* p1, double* p2, double* p3, ICorrectProgress cb, void* w) {
  script.handed = data;
  *p1 = 0;
  *p2 = 1;
  *p3 = 0;
  // The answers are recorded but not obeyed: a request to stop does not end the loop, so one
  // answer is stored per percentage.
  for (int p : script.percents) script.answers.push_back(cb(w, p));
  return script.psfResult;
}

int fakeImage(const std::uint8_t* data, std::uint8_t* out, int width, int height, double, double, double, double,
              double, ICorrectProgress, void*) {
  // Covers width * height * 3 bytes without row padding, so the height must arrive positive even
  // for a top-down bitmap. The output is written before a scripted failure is returned.
  for (std::size_t i = 0; i < std::size_t(width) * std::size_t(height) * 3; ++i) out[i] = std::uint8_t(~data[i]);
  return script.imageResult;
}

DeblurContext fakeContext(bool messagesOn = false, void* owner = nullptr) {
  DeblurContext c;
  c.owner = owner;
  c.messagesOn = messagesOn;
  c.library = {fakePsf, fakeImage};
  return c;
}

class DeblurTest : public ::testing::Test {
 protected:
  void SetUp() override { script = Script{}; }
  quvel::ui::HeadlessEngineUi ui_;
  // Declared after ui_, which it refers to, so it is destroyed first.
  quvel::ui::ScopedEngineUi scope_{ui_};
};

TEST_F(DeblurTest, RowsAreHandedOverInPlaceOrPackedAndUnpackedByTheirPadding) {
  // A row of 100 pixels takes 300 bytes, already a multiple of 4. One of 101 takes 303 and is
  // padded to 304, so its rows are not contiguous pixels.
  for (int width : {100, 101}) {
    for (int height : {3, -3}) {
      const auto dib = makeDib(width, height);
      const auto before = blockBytes(dib.get());
      const std::size_t front = quvel::kBitmapInfoHeaderSize;
      const std::size_t stride = quvel::dibStride(std::uint32_t(width), 24);
      const std::uint8_t* rows = nullptr;
      {
        quvel::GLockGuard lock(dib.get());
        // Kept past the unlock only to be compared with the pointer the library received; it is
        // not dereferenced.
        rows = static_cast<const std::uint8_t*>(lock.data()) + front;
      }
      ASSERT_EQ(deblurDib(dib.get(), 1, fakeContext()), 0);
      EXPECT_EQ(script.handed == rows, width == 100) << width;
      const auto after = blockBytes(dib.get());
      for (std::size_t y = 0; y < 3; ++y) {
        for (std::size_t x = 0; x < stride; ++x) {
          const std::size_t i = front + y * stride + x;
          // Pixel bytes inverted by the library, padding bytes untouched.
          const std::uint8_t expected = x < std::size_t(width) * 3 ? std::uint8_t(~before[i]) : before[i];
          ASSERT_EQ(after[i], expected) << width << " " << y << " " << x;
        }
      }
    }
  }
}

TEST_F(DeblurTest, FailuresLeaveThePixelsAsTheyWere) {
  struct Case {
    int psf;
    int image;
    int result;
  };
  // The third case shows that an estimate without edges goes on to the restoration, whose own
  // error is then the result.
  for (const Case& c : {Case{-7, kICorrectOk, -7}, Case{kICorrectOk, -9, -9}, Case{kICorrectNoEdges, -9, -9}}) {
    script = Script{};
    script.psfResult = c.psf;
    script.imageResult = c.image;
    const auto dib = makeDib(101, 4);
    const auto before = blockBytes(dib.get());
    EXPECT_EQ(deblurDib(dib.get(), 1, fakeContext()), c.result);
    EXPECT_EQ(blockBytes(dib.get()), before);
  }
  // The estimate's "no edges" is not a failure.
  script = Script{};
  script.psfResult = kICorrectNoEdges;
  const auto dib = makeDib(8, 2);
  EXPECT_EQ(deblurDib(dib.get(), 1, fakeContext()), 0);
}

TEST_F(DeblurTest, BadBitmapsAreRefusedBeforeAnyPixelIsRead) {
  EXPECT_EQ(deblurDib(nullptr, 1, fakeContext()), kDeblurNoPixels);
  const auto grey = makeDib(8, 2, 8);
  EXPECT_EQ(deblurDib(grey.get(), 1, fakeContext()), kDeblurNoPixels);
  // A header claiming more rows than the block holds.
  const auto dib = makeDib(8, 2);
  {
    quvel::GLockGuard lock(dib.get());
    auto* h = static_cast<std::uint8_t*>(lock.data());
    // Low byte of the little-endian height at offset 8. The header now claims 200 rows of 24
    // bytes, 4800 in all, while the block holds 48.
    h[8] = 200;  // biHeight
  }
  EXPECT_EQ(deblurDib(dib.get(), 1, fakeContext()), kDeblurNoPixels);
  // The script is not reset within this test, so this covers all three refusals.
  EXPECT_EQ(script.handed, nullptr);
}

TEST_F(DeblurTest, PercentWindowOnlyFromLevelTwoWithMessagesOnAndAlwaysClosed) {
  int owner = 0;
  struct Case {
    int level;
    bool messages;
    bool shown;
  };
  // The case that shows the window must stay last: the checks after the loop read the records it
  // leaves in ui_.
  for (const Case& c : {Case{1, true, false}, Case{2, false, false}, Case{2, true, true}}) {
    ui_.clear();
    script = Script{};
    const auto dib = makeDib(10, 2);
    ASSERT_EQ(deblurDib(dib.get(), c.level, fakeContext(c.messages, &owner)), 0);
    ASSERT_EQ(ui_.percentWindowOpenings().size(), c.shown ? 1u : 0u) << c.level << c.messages;
    EXPECT_EQ(ui_.percentWindowCloses(), c.shown ? 1 : 0);
  }
  const auto& opened = ui_.percentWindowOpenings()[0];
  EXPECT_EQ(opened.owner, &owner);
  EXPECT_EQ(opened.caption, "\x83\x8C\x83\x43\x83\x41\x83\x45\x83\x67\x8F\x88\x97\x9D\x92\x86");
  EXPECT_EQ(opened.label, "\x8F\x88\x97\x9D\x8D\xCF\x82\xDD");
  ASSERT_EQ(ui_.percentWindowCaptions().size(), 2u);  // estimating, then restoring
  EXPECT_NE(ui_.percentWindowCaptions()[0], ui_.percentWindowCaptions()[1]);

  // Closed on a failure too.
  ui_.clear();
  script = Script{};
  script.imageResult = -9;
  const auto dib = makeDib(10, 2);
  EXPECT_EQ(deblurDib(dib.get(), 2, fakeContext(true, &owner)), -9);
  EXPECT_EQ(ui_.percentWindowCloses(), 1);
  EXPECT_FALSE(ui_.percentWindowShown());
}

TEST_F(DeblurTest, ProgressCallbackShowsThePercentageAndStopsOutsideTheRange) {
  EXPECT_EQ(deblurProgress(nullptr, 101), 0);  // no window
  int owner = 0;
  // 0 and 100 are the inclusive ends of the range and are answered 0; 101 and -1 lie just outside
  // and are answered 1.
  script.percents = {0, 50, 100, 101, -1};
  const auto dib = makeDib(10, 2);
  ASSERT_EQ(deblurDib(dib.get(), 2, fakeContext(true, &owner)), 0);
  EXPECT_EQ(script.answers, (std::vector<int>{0, 0, 0, 1, 1}));
  ASSERT_EQ(ui_.percentWindowTexts().size(), 5u);
  EXPECT_EQ(ui_.percentWindowTexts()[1], "50 \x81\x93");
  // Without the window the callback is handed no window and answers 0.
  script = Script{};
  script.percents = {101};
  EXPECT_EQ(deblurDib(dib.get(), 1, fakeContext(true, &owner)), 0);
  EXPECT_EQ(script.answers, std::vector<int>{0});
}

}  // namespace
