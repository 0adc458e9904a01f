// Boxes of characters printed too dark (blurred and thresholded low, so that
// their strokes swell and their counters close), read with the generated
// dictionary set: a box read poorly whose strokes are thick is read again
// thinned. Characters drawn alone by the dictionary builder's renderer
// (IPA Mincho, 10.5 pt at 300 dpi). Fails when the set is missing; skipped
// when the face is not installed.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/linerecog/tests/data_test_support.h"
#include "recog_jpn/box_reading_memo.h"
#include "recog_jpn/box_thinning.h"
#include "recog_jpn/dictionary_set.h"
#include "recog_jpn/kestrun.h"
#include "tools/dictbuild/degrade.h"
#include "tools/dictbuild/tests/test_fonts.h"

namespace {

constexpr double kEmPx = 44;  // 10.5 pt at 300 dpi

// One character drawn alone, and its box.
struct DrawnChar {
  quvel::dictbuild::RenderedText text;
  CPICT_INFO image{};
  Recg box{};
};

std::unique_ptr<DrawnChar> drawChar(quvel::dictbuild::FontFace& face, std::uint16_t code,
                                    const quvel::dictbuild::Degradation& degradation) {
  auto d = std::make_unique<DrawnChar>();
  quvel::dictbuild::LineStyle style;
  style.emPx = kEmPx;
  const std::uint16_t codes[] = {code};
  d->text = quvel::dictbuild::renderLine(face, codes, style, 16, degradation, false);
  d->image = datatest::pictureOf(d->text);
  const std::vector<quvel::Rect> parts = datatest::componentBoxes(d->image);
  if (parts.empty()) return d;
  const quvel::Rect u = datatest::unionOf(parts);
  d->box.x1 = u.x1, d->box.y1 = u.y1, d->box.x2 = u.x2, d->box.y2 = u.y2;
  return d;
}

// Print blurred and thresholded too dark: strokes about three times their
// width, counters closing.
quvel::dictbuild::Degradation swollenPrint() {
  quvel::dictbuild::Degradation d;
  d.blurTenths = 18;
  d.threshold = 50;
  return d;
}

std::int32_t widthOf(const Recg& r) { return r.x2 - r.x1 + 1; }
std::int32_t heightOf(const Recg& r) { return r.y2 - r.y1 + 1; }

class SwollenBoxData : public ::testing::Test {
 protected:
  void SetUp() override { datatest::openDataSet(&recognizer_); }
  std::unique_ptr<datatest::OpenRecognizer> recognizer_;
};

// 認 swollen reads poorly as printed; thinned it reads right, and the box
// keeps the better reading: the thinned one, unless its own reading is
// within the thinned reading's required gain (data that learnt swollen
// print may read it right directly).
TEST_F(SwollenBoxData, ASwollenGlyphReadsRightFromItsThinnedPixels) {
  REQUIRE_FACE(face, "ipa-mincho");
  constexpr std::uint16_t kNin = 0x9446;
  auto d = drawChar(*face, kNin, swollenPrint());
  ASSERT_EQ(recognizeChar(&d->image, &d->box, nullptr, 1), 1);
  EXPECT_EQ(d->box.codes[0], kNin);

  quvel::kestrun::ThinnedBox thinned;
  ASSERT_TRUE(quvel::kestrun::thinnedBoxPicture(d->image, d->box.x1, d->box.y1, widthOf(d->box), heightOf(d->box),
                                                thinned));
  Recg direct{};
  direct.x1 = direct.y1 = quvel::kestrun::kThinnedBoxMargin;
  direct.x2 = direct.x1 + widthOf(d->box) - 1;
  direct.y2 = direct.y1 + heightOf(d->box) - 1;
  ASSERT_EQ(recognizeChar(&thinned.picture, &direct, nullptr, 1), 1);
  EXPECT_EQ(direct.codes[0], kNin);
  EXPECT_LE(d->box.distances[0], direct.distances[0] + quvel::kestrun::kThinnedReadingGain);
}

// A box read once (the paper direction vote's samples) keeps its own
// reading, and that reading is not kept for its pixels: a later full
// reading of the box reads its changed copies again, as a fresh one does; a
// box read in full first is given its kept full reading.
TEST_F(SwollenBoxData, ABoxReadOnceIsNotReadAgainNorKeptForItsPixels) {
  REQUIRE_FACE(face, "ipa-mincho");
  constexpr std::uint16_t kYomu = 0x93FA;  // 読, blurred further than swollenPrint
  quvel::dictbuild::Degradation blurred = swollenPrint();
  blurred.blurTenths = 22;
  auto d = drawChar(*face, kYomu, blurred);
  auto readBox = [&](auto read) {
    Recg r = d->box;
    EXPECT_EQ(read(&d->image, &r, nullptr, 1), 1);
    return r;
  };
  quvel::kestrun::forgetBoxReadings(quvel::kestrun::dictionarySet());
  const Recg fresh = readBox(recognizeChar);
  quvel::kestrun::forgetBoxReadings(quvel::kestrun::dictionarySet());
  const Recg once = readBox(recognizeCharOnce);
  ASSERT_GT(once.distances[0], quvel::kestrun::kPoorReadingDistance);
  ASSERT_LT(fresh.distances[0], once.distances[0]);  // a changed copy reads better
  const Recg full = readBox(recognizeChar);
  EXPECT_EQ(full.codes[0], fresh.codes[0]);
  EXPECT_EQ(full.distances[0], fresh.distances[0]);
  const Recg onceAfterFull = readBox(recognizeCharOnce);
  EXPECT_EQ(onceAfterFull.distances[0], fresh.distances[0]);
}

// Characters printed clean read well and are not thick: none is read again.
TEST_F(SwollenBoxData, CleanGlyphsAreNeverReadAgain) {
  REQUIRE_FACE(face, "ipa-mincho");
  for (const std::uint16_t code : {0x93FA, 0x967B, 0x8CEA, 0x9446, 0x8EAF, 0x8ABF, 0x82DE, 0x8341, 0x8393}) {
    auto d = drawChar(*face, code, quvel::dictbuild::Degradation{});
    ASSERT_EQ(recognizeChar(&d->image, &d->box, nullptr, 1), 1);
    // A lone ア cannot show whether it is full-size or small: either reading
    // is right here.
    const bool smallTwin = code == 0x8341 && d->box.codes[0] == 0x8340;
    if (!smallTwin) EXPECT_EQ(d->box.codes[0], code);
    const quvel::kestrun::BoxStrokes strokes =
        quvel::kestrun::measureBoxStrokes(d->image, d->box.x1, d->box.y1, widthOf(d->box), heightOf(d->box));
    EXPECT_FALSE(quvel::kestrun::thinnedReadingWanted(d->box.distances[0], strokes)) << std::hex << code;
  }
}

}  // namespace

// A box read against named codes: the distance the recogniser lists for its
// reading, the glyph's own code nearer than a dense kanji (swollen too), a
// code without a class at the far end, and a box off the bitmap not read.
TEST_F(SwollenBoxData, ABoxReadsAgainstNamedCodesOnTheCandidatesScale) {
  REQUIRE_FACE(face, "ipa-mincho");
  constexpr std::uint16_t kYou = 0x9776, kRei = 0x97ED, kNoClass = 0x81AD;  // 要, 麗, an unassigned code
  for (const bool swollen : {false, true}) {
    SCOPED_TRACE(swollen);
    auto d = drawChar(*face, kYou, swollen ? swollenPrint() : quvel::dictbuild::Degradation{});
    const auto width = static_cast<std::int16_t>(d->image.bytesPerRow * 8);
    const auto height = static_cast<std::int16_t>(d->image.height);
    const std::int32_t rect[4] = {d->box.x1, d->box.y1, d->box.x2, d->box.y2};
    std::uint16_t listed[10] = {}, listedDistances[10] = {};
    ASSERT_GT(Rcg_Char_Dist(d->image.pixels, width, height, rect, listed, listedDistances, 10), 0);
    const std::uint16_t asked[] = {listed[0], kYou, kRei, kNoClass};
    std::uint16_t distances[4] = {};
    ASSERT_EQ(Rcg_Code_Dist(d->image.pixels, width, height, rect, asked, distances, 4, 0, 0), 4);
    // Both read 要 first; its distance is the one the reading lists.
    EXPECT_EQ(listed[0], kYou);
    EXPECT_EQ(distances[0], listedDistances[0]);
    EXPECT_LT(distances[1], distances[2]);
    EXPECT_EQ(distances[3], 32767);
    // Read within a reach of the first code: a code inside it reads as in
    // full, one well beyond it at the far end.
    ASSERT_GT(distances[2], distances[0] + 2);
    const auto gap = static_cast<std::uint16_t>(distances[2] - distances[0]);
    for (const std::uint16_t reach : {gap, static_cast<std::uint16_t>(gap - 2)}) {
      std::uint16_t within[4] = {};
      ASSERT_EQ(Rcg_Code_Dist(d->image.pixels, width, height, rect, asked, within, 4, 1, reach), 4);
      EXPECT_EQ(within[0], distances[0]);
      EXPECT_EQ(within[2], reach == gap ? distances[2] : 32767) << reach;
    }
    const std::int32_t off[4] = {d->box.x1, d->box.y1, width, d->box.y2};
    EXPECT_EQ(Rcg_Code_Dist(d->image.pixels, width, height, off, asked, distances, 4, 0, 0), 0);
    EXPECT_EQ(Rcg_Code_Dist(d->image.pixels, width, height, rect, asked, distances, 4, 5, 0), 0);
  }
}

// A box read against named codes takes the features an earlier reading of
// the same pixels kept, and gets what it would get without them; the same
// rectangle over other pixels (the box's right half cleared) is featured
// afresh, never served the first box's.
TEST_F(SwollenBoxData, NamedCodesReadTheKeptFeaturesOfTheSamePixelsOnly) {
  REQUIRE_FACE(face, "ipa-mincho");
  constexpr std::uint16_t kYou = 0x9776, kRei = 0x97ED, kIchi = 0x88EA;  // 要, 麗, 一
  const std::uint16_t asked[] = {kYou, kRei, kIchi};
  for (const bool swollen : {false, true}) {
    SCOPED_TRACE(swollen);
    auto a = drawChar(*face, kYou, swollen ? swollenPrint() : quvel::dictbuild::Degradation{});
    quvel::dictbuild::RenderedText halfText = a->text;
    for (int y = a->box.y1; y <= a->box.y2; ++y)
      for (int x = (a->box.x1 + a->box.x2) / 2; x <= a->box.x2; ++x) halfText.bits.set(x, y, false);
    CPICT_INFO half = datatest::pictureOf(halfText);
    const auto width = static_cast<std::int16_t>(a->image.bytesPerRow * 8);
    const auto height = static_cast<std::int16_t>(a->image.height);
    const std::int32_t rect[4] = {a->box.x1, a->box.y1, a->box.x2, a->box.y2};
    const auto codeDistances = [&](const CPICT_INFO& image) {
      std::vector<std::uint16_t> d(std::size(asked));
      EXPECT_EQ(Rcg_Code_Dist(image.pixels, width, height, rect, asked, d.data(), 3, 0, 0), 3);
      return d;
    };
    const auto readBox = [&](const CPICT_INFO& image) {
      std::uint16_t codes[10] = {}, distances[10] = {};
      EXPECT_GT(Rcg_Char_Dist(image.pixels, width, height, rect, codes, distances, 10), 0);
    };
    const std::vector<std::uint16_t> whole = codeDistances(a->image);
    readBox(a->image);
    EXPECT_EQ(codeDistances(a->image), whole);
    const std::vector<std::uint16_t> halved = codeDistances(half);
    EXPECT_NE(halved[0], whole[0]);
    readBox(half);
    EXPECT_EQ(codeDistances(half), halved);
  }
}
