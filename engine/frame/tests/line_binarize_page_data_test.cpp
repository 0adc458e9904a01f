// Page set-up of photographed and unevenly lit pages, judged by reading the
// renderer's own character boxes on the binary page with the generated
// dictionary set: line-driven binarisation (mode 4) of a grey page whose
// light falls off towards the bottom, and camera-shake correction of a
// blurred 24-bit camera page.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/fixtures/synthetic_page.h"
#include "engine/frame/page_context.h"
#include "engine/frame/fixtures/recognition_page.h"
#include "engine/frame/tests/started_engine.h"
#include "platform/imageio/imageio.h"
#include "tools/dictbuild/tests/test_fonts.h"

namespace {

namespace rp = recognitionpage;

constexpr int kMargin = 40;

// The part of the rendered page that holds the text (from the page's top
// left corner, so the renderer's boxes stay where they are).
struct TextPage {
  rp::Page page;
  int width = 0;
  int height = 0;
  bool ink(int x, int y) const { return page.rendered.bits.black(x, y); }
};

void renderTextPage(quvel::dictbuild::FontFace& face, TextPage& t) {
  rp::renderPage(face, t.page);
  t.width = std::min(t.page.rendered.bits.width, t.page.textArea.x2 + kMargin);
  t.height = std::min(t.page.rendered.bits.height, t.page.textArea.y2 + kMargin);
}

// A picture of the text part, `bits` deep, with pixels from f(x, y).
template <class F>
void makePicture(CPICT_INFO& p, const TextPage& t, int bits, F f) {
  ASSERT_TRUE(pagetest::makeBlankPicture(p, t.width, t.height, bits));
  for (int y = 0; y < t.height; ++y) {
    std::uint8_t* row = p.pixels + std::ptrdiff_t(y) * p.bytesPerRow;
    for (int x = 0; x < t.width; ++x) f(row, x, y);
  }
}

// Share of the renderer's character boxes whose first candidate on the
// engine's binary page is the drawn character.
double readBoxes(const TextPage& t) {
  int drawn = 0;
  int right = 0;
  for (const quvel::dictbuild::CharTruth& c : t.page.rendered.chars) {
    if (!c.ink || c.code == quvel::dictbuild::kNewlineCode) continue;
    ++drawn;
    Recg box{};
    box.x1 = c.ink->x1;
    box.y1 = c.ink->y1;
    box.x2 = c.ink->x2;
    box.y2 = c.ink->y2;
    if (loadedRecognition().recognizeChar(GetLayoutImage(), &box, nullptr, 3) >= 1 && box.codes[0] == c.code) ++right;
  }
  return drawn == 0 ? 0 : double(right) / drawn;
}

// Sets the picture up with the given mode, camera flag and deblur level
// and reads the boxes; -1 when the set-up failed.
double setUpAndRead(const CPICT_INFO& picture, const TextPage& t, int mode, int camera, int deblur) {
  const quvel::GHandle dib = dorvane::makeDibFromPicture(picture);
  if (dib == nullptr) return -1;
  const int r = SetLayoutImage(dib, 1, mode, 0, camera, 0, 0, deblur);
  if (r != 0) ADD_FAILURE() << "set-up " << r << " in mode " << mode;
  quvel::ghFree(dib);
  return r == 0 ? readBoxes(t) : -1;
}

class SetUpPages : public dorvane::test::StartedEngineTest {
 protected:
  SetUpPages() : StartedEngineTest("setup-pages") {}
};

TEST_F(SetUpPages, LineDrivenBinarisationReadsAnUnevenlyLitPageLikeTheCleanOne) {
  REQUIRE_FACE(face, "ipa-gothic");
  TextPage t;
  renderTextPage(*face, t);
  CPICT_INFO clean{};
  makePicture(clean, t, 1, [&](std::uint8_t* row, int x, int y) {
    if (t.ink(x, y)) row[x / 8] |= std::uint8_t(0x80 >> (x % 8));
  });
  // Paper 230 at the top falling to 110 at the bottom, print 40 below it.
  CPICT_INFO grey{};
  makePicture(grey, t, 8, [&](std::uint8_t* row, int x, int y) {
    const int paper = 230 - 120 * y / (t.height - 1);
    row[x] = std::uint8_t(t.ink(x, y) ? paper - 40 : paper);
  });
  const double cleanRead = setUpAndRead(clean, t, 0, 0, 0);
  const double byLines = setUpAndRead(grey, t, 4, 0, 0);
  const double global = setUpAndRead(grey, t, 0, 0, 0);
  ClearCPictInfo(&clean);
  ClearCPictInfo(&grey);
  RecordProperty("clean", std::to_string(cleanRead));
  RecordProperty("mode4", std::to_string(byLines));
  RecordProperty("mode0", std::to_string(global));
  ASSERT_GT(cleanRead, 0.9);
  EXPECT_GE(byLines, cleanRead - 0.01);
  EXPECT_LT(global, cleanRead - 0.2);  // the dark part of the page is lost
}

// A grey sheet without any text: the line-driven binarisation finds no line
// and the page keeps the binary image made on the way.
TEST_F(SetUpPages, AGreyPageWithoutTextKeepsABinaryPageInModeFour) {
  TextPage t;
  t.width = 1200;
  t.height = 900;
  CPICT_INFO photo{};
  makePicture(photo, t, 8, [&](std::uint8_t* row, int x, int) { row[x] = 150; });
  const quvel::GHandle dib = dorvane::makeDibFromPicture(photo);
  ClearCPictInfo(&photo);
  ASSERT_NE(dib, nullptr);
  EXPECT_EQ(SetLayoutImage(dib, 1, 4, 0, 0, 0, 0, 0), 0);
  quvel::ghFree(dib);
  ASSERT_NE(GetLayoutImage(), nullptr);
  EXPECT_NE(GetLayoutImage()->pixels, nullptr);
}

TEST_F(SetUpPages, DeblurringReadsABlurredCameraPageBetter) {
  REQUIRE_FACE(face, "ipa-gothic");
  TextPage t;
  renderTextPage(*face, t);
  // The page blurred by a Gaussian of 1.5 pixels, rows then columns.
  const double sigma = 1.5;
  const int radius = 5;
  std::vector<double> k(2 * radius + 1);
  double sum = 0;
  for (int i = -radius; i <= radius; ++i) sum += k[i + radius] = std::exp(-0.5 * i * i / (sigma * sigma));
  for (double& v : k) v /= sum;
  const int w = t.width;
  const int h = t.height;
  std::vector<double> level(std::size_t(w) * h), pass(level.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) level[std::size_t(y) * w + x] = t.ink(x, y) ? 30 : 235;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double a = 0;
      for (int i = -radius; i <= radius; ++i) a += k[i + radius] * level[std::size_t(y) * w + std::clamp(x + i, 0, w - 1)];
      pass[std::size_t(y) * w + x] = a;
    }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double a = 0;
      for (int i = -radius; i <= radius; ++i) a += k[i + radius] * pass[std::size_t(std::clamp(y + i, 0, h - 1)) * w + x];
      level[std::size_t(y) * w + x] = a;
    }
  CPICT_INFO camera{};
  makePicture(camera, t, 24, [&](std::uint8_t* row, int x, int y) {
    const auto v = std::uint8_t(std::lround(level[std::size_t(y) * w + x]));
    row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = v;
  });
  const double plain = setUpAndRead(camera, t, 0, 1, 0);
  const double deblurred = setUpAndRead(camera, t, 0, 1, 1);
  ClearCPictInfo(&camera);
  RecordProperty("blurred", std::to_string(plain));
  RecordProperty("deblurred", std::to_string(deblurred));
  ASSERT_GE(plain, 0);
  EXPECT_GT(deblurred, plain);
}

}  // namespace
