#include "tools/dictbuild/render_step.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/base/fixtures/test_folder.h"
#include "platform/imageio/imageio.h"
#include "tools/dictbuild/contact_sheet.h"
#include "tools/dictbuild/degrade.h"
#include "tools/dictbuild/picture_output.h"
#include "tools/dictbuild/print_weight.h"
#include "tools/dictbuild/tests/test_fonts.h"

namespace quvel::dictbuild {
namespace {

namespace fs = std::filesystem;

class RenderStepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::openTestFace("ipa-gothic") || !testing::openTestFace("ipa-mincho")) {
      GTEST_SKIP() << "IPA fonts are not installed (scripts/install-deps.sh)";
    }
  }

  // ー ∞ あ ぃ in both IPA faces, with the held-out face and touching pairs.
  RenderOptions tinyRun(const std::string& sub, int threads) {
    RenderOptions o = testing::smallRender(dir_ / sub, "815B,8187,82A0-82A1", {"ipa-gothic", "ipa-mincho"}, 3);
    o.withHeldOut = true;
    o.threads = threads;
    o.pairSamples = 3;
    return o;
  }

  static std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  quvel::testing::TestFolder folder_{"dictbuild_render"};
  const fs::path& dir_ = folder_.path();
};

TEST_F(RenderStepTest, SameBytesWhateverTheThreadCount) {
  RenderSummary one, three;
  std::string error;
  ASSERT_TRUE(runRender(tinyRun("one", 1), one, &error)) << error;
  ASSERT_TRUE(runRender(tinyRun("three", 3), three, &error)) << error;
  EXPECT_EQ(one.samples, three.samples);
  EXPECT_EQ(one.settingsHash, three.settingsHash);
  const std::string a = contents(dir_ / "one" / kSampleStoreName);
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, contents(dir_ / "three" / kSampleStoreName));
  EXPECT_EQ(contents(dir_ / "one" / kCoverageReportName), contents(dir_ / "three" / kCoverageReportName));
  // Another seed gives other samples.
  RenderOptions other = tinyRun("other", 2);
  other.seed = 2;
  RenderSummary s;
  ASSERT_TRUE(runRender(other, s, &error)) << error;
  EXPECT_NE(contents(dir_ / "other" / kSampleStoreName), a);
}

TEST_F(RenderStepTest, StoreHoldsEveryKindOfSample) {
  RenderSummary summary;
  std::string error;
  RenderOptions options = tinyRun("run", 2);
  options.contactSheet = true;
  ASSERT_TRUE(runRender(options, summary, &error)) << error;
  ASSERT_EQ(summary.fonts.size(), 2u);
  EXPECT_EQ(summary.classes, 4u);

  SampleStoreReader reader;
  ASSERT_TRUE(reader.open(dir_ / "run" / kSampleStoreName, &error)) << error;
  EXPECT_EQ(reader.settingsHash(), summary.settingsHash);
  ASSERT_EQ(reader.fonts().size(), 2u);
  EXPECT_EQ(reader.fonts()[0].key, "ipa-gothic");
  // Each face's full-size kanji, measured over all classes whatever the subset.
  for (const StoreFont& f : reader.fonts()) {
    EXPECT_GT(f.kanjiInkWidth, 850) << f.key;
    EXPECT_LT(f.kanjiInkHeight, 960) << f.key;
  }
  std::vector<std::uint16_t> codes;
  int vertical = 0, pairs = 0, clean = 0, total = 0;
  SampleBlock block;
  while (reader.next(block, &error)) {
    codes.push_back(block.code);
    for (const SampleRecord& s : block.samples) {
      ++total;
      vertical += (s.flags & kSampleVertical) ? 1 : 0;
      pairs += (s.flags & kSampleTouchingPair) ? 1 : 0;
      if (s.variant == 0 && !(s.flags & kSampleTouchingPair)) {
        EXPECT_TRUE(s.degradation.isClean());
        ++clean;
      }
      EXPECT_GE(s.emPx, 12);
      EXPECT_LE(s.emPx, 96);
      EXPECT_TRUE(s.dpi == 200 || s.dpi == 300 || s.dpi == 400);
    }
  }
  ASSERT_EQ(error, "");
  EXPECT_EQ(codes, (std::vector<std::uint16_t>{0x815B, 0x8187, 0x82A0, 0x82A1}));
  EXPECT_EQ(vertical, 2 * 2 * 3);  // ー and ぃ in both faces, 3 variants each
  EXPECT_EQ(pairs, 2 * 3);
  EXPECT_EQ(clean, 2 * 6);         // variant 0 of four classes and of two vertical forms
  EXPECT_EQ(static_cast<std::uint64_t>(total), summary.samples);

  const std::string report = contents(dir_ / "run" / kCoverageReportName);
  EXPECT_NE(report.find("ipa-gothic"), std::string::npos);
  EXPECT_NE(report.find("4/4"), std::string::npos) << report;  // nonkanji classes mapped
  EXPECT_NE(report.find("2/2"), std::string::npos) << report;  // vertical forms of ー and ぃ

  // The contact sheet reads back as a grey picture with a row per face.
  const std::string sheetPath = (dir_ / "run" / kContactSheetName).string();
  PictureRecord sheet;
  sheet.get()->filePath = sheetPath.c_str();
  ASSERT_EQ(LoadImageFileProc(sheet.get(), 0, 0), kImgOk);
  EXPECT_EQ(sheet.get()->bitsPerPixel, 8);
  EXPECT_EQ(sheet.get()->height, 2 * 104 + 4);
}

TEST_F(RenderStepTest, HeldOutAndValidationFacesGetOnlyTheReadingTests) {
  if (!testing::openTestFace("ume-mincho")) GTEST_SKIP() << "Ume Mincho is not installed";
  if (!testing::openTestFace("migmix-1p")) GTEST_SKIP() << "MigMix 1P is not installed";
  RenderOptions o = tinyRun("held", 3);
  o.fontKeys = {"ipa-gothic", "migmix-1p", "ume-mincho"};
  o.withHeldOut = true;
  o.pairSamples = 2;
  RenderSummary summary;
  std::string error;
  ASSERT_TRUE(runRender(o, summary, &error)) << error;
  SampleStoreReader reader;
  ASSERT_TRUE(reader.open(dir_ / "held" / kSampleStoreName, &error)) << error;
  ASSERT_EQ(reader.fonts().size(), 3u);
  EXPECT_EQ(reader.fonts()[0].role, FontRole::Training);
  EXPECT_EQ(reader.fonts()[1].role, FontRole::HeldOut);  // the catalogue's order
  EXPECT_EQ(reader.fonts()[2].role, FontRole::Validation);
  // Per reading-test face: clean text sizes, degraded text sizes, small print.
  std::map<std::uint16_t, std::array<int, 3>> tests;
  int trainingVariants = 0, degraded = 0;
  SampleBlock block;
  while (reader.next(block, &error)) {
    for (const SampleRecord& s : block.samples) {
      if (s.font == 0) {
        EXPECT_EQ(s.flags & (kSampleTextSize | kSampleSmallPrint), 0) << "no reading test in a training face";
        trainingVariants += !(s.flags & kSampleTouchingPair);
        continue;
      }
      EXPECT_FALSE(s.flags & kSampleTouchingPair) << "touching pairs are training samples";
      EXPECT_FALSE(s.degradation.emboldened()) << "reading tests print the face's own weight";
      EXPECT_EQ(s.dpi, 300);
      if (s.flags & kSampleSmallPrint) {
        ++tests[s.font][2];
        EXPECT_TRUE(s.degradation.isClean());
        EXPECT_GE(s.emPx, 25);  // 6 to 7 pt at 300 dpi
        EXPECT_LE(s.emPx, 29);
        continue;
      }
      ASSERT_TRUE(s.flags & kSampleTextSize) << "no training variants in a held-out or validation face";
      EXPECT_GE(s.emPx, 33);  // 8 to 14 pt at 300 dpi
      EXPECT_LE(s.emPx, 58);
      ++tests[s.font][s.variant == 0 ? 0 : 1];
      if (s.variant == 0) {
        EXPECT_TRUE(s.degradation.isClean());
      }
      degraded += !s.degradation.isClean();
    }
  }
  ASSERT_EQ(error, "");
  EXPECT_GE(trainingVariants, 3 * 4);
  EXPECT_GE(degraded, 4);  // a threshold alone leaves a degraded sample looking clean
  for (std::uint16_t face : {1, 2}) {
    EXPECT_GE(tests[face][0], 4) << face;
    EXPECT_EQ(tests[face][1], tests[face][0]) << face;  // once per class and orientation, each
    EXPECT_EQ(tests[face][2], tests[face][0]) << face;
  }
}

TEST_F(RenderStepTest, BadRequestsAreRefused) {
  RenderSummary summary;
  std::string error;
  RenderOptions o = tinyRun("bad", 1);
  o.fontKeys = {"ipa-gothic", "biz-ud-gothic"};
  EXPECT_FALSE(runRender(o, summary, &error));
  EXPECT_NE(error.find("unknown font: biz-ud-gothic"), std::string::npos);
  o = tinyRun("bad", 1);
  o.codeRanges = {{0xED40, 0xEEFC}};
  EXPECT_FALSE(runRender(o, summary, &error));
  EXPECT_NE(error.find("no character class"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "bad" / kSampleStoreName));
}

TEST(FontCatalogTest, ReservedFacesAreNeverOpened) {
  struct Case {
    const char* family;
    const char* path;
    bool reserved;
  };
  const Case cases[] = {
      {"BIZ UDGothic", "/usr/share/fonts/truetype/fonts-morisawa-bizud-gothic/BIZUDGothic-Regular.ttf", true},
      {"BIZ UDMincho", "/x/y.ttf", true},
      {"Klee One", "/usr/share/fonts/opentype/klee/KleeOne-Regular.otf", true},
      {"Hanazono Mincho A", "/usr/share/fonts/truetype/hanazono/HanaMinA.ttf", true},
      {"Motoya L Cedar", "/usr/share/fonts/truetype/motoya-l-cedar/MTLc3m.ttf", true},
      {"IPAGothic", "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", false},
      {"Noto Sans CJK JP", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isReservedFont(c.family, c.path), c.reserved) << c.family;
  for (const FontSpec& entry : fontCatalog()) EXPECT_FALSE(isReservedFont(entry.family, entry.package)) << entry.key;
  FontFile file{"x", "BIZ UDGothic", "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", 0, FontRole::Training};
  std::string error;
  EXPECT_EQ(FontFace::open(file, &error), nullptr);
  EXPECT_NE(error.find("reserved"), std::string::npos);
}

// Training samples of kana, kanji and the Japanese marks take the scan
// kinds in about kScanSampleShare of their degradations; Latin letters,
// digits and Latin punctuation keep drawDegradation's mix alone (no paper
// noise, thresholds from 70 to 190).
TEST(RenderScanKindsTest, OnlyJapaneseScriptClassesLearnTheScanKinds) {
  REQUIRE_FACE(face, "ipa-gothic");
  std::vector<std::unique_ptr<FontFace>> faces;
  faces.push_back(std::move(face));
  SamplePlan plan;
  plan.variants = 200;
  plan.pairSamples = 0;
  const std::pair<std::uint16_t, bool> cases[] = {
      {0x82A0, true},  {0x8ABF, true},  {0x8175, true},    // あ 漢 「
      {0x8260, false}, {0x8256, false}, {0x8149, false},   // Ａ ７ ！
  };
  const std::vector<CharClass> all = enumerateCharset();
  for (const auto& [code, japanese] : cases) {
    auto cls = std::find_if(all.begin(), all.end(), [&](const CharClass& c) { return c.code == code; });
    ASSERT_NE(cls, all.end());
    int degraded = 0, paper = 0, outsidePlain = 0;
    for (const SampleRecord& s : renderClassSamples(faces, *cls, plan, all).samples) {
      if (s.variant == 0 || (s.flags & kSampleVertical)) continue;
      ++degraded;
      paper += s.degradation.paperNoise > 0;
      outsidePlain += s.degradation.threshold < 70 || s.degradation.threshold > 190;
    }
    ASSERT_GT(degraded, 150) << std::hex << code;
    if (!japanese) {
      EXPECT_EQ(paper, 0) << std::hex << code;
      EXPECT_EQ(outsidePlain, 0) << std::hex << code;
      continue;
    }
    // Speckle, fax and photocopy scans always carry paper noise, heavy
    // ones nearly always (20 of 21), light ones never.
    const double expected = degraded * kScanSampleShare * (4.0 - 1.0 / 21) / 5;
    EXPECT_NEAR(paper, expected, expected * 0.35) << std::hex << code;
    EXPECT_GT(outsidePlain, 0) << std::hex << code;
  }
}

// A fax-look store is all faxes of body text at 200 dpi: variant 0, kana,
// kanji and Latin letters alike; the odd variants one weight heavier.
TEST(RenderScanKindsTest, FaxLookSamplesAreAllStretchedFaxes) {
  REQUIRE_FACE(face, "ipa-mincho");
  std::vector<std::unique_ptr<FontFace>> faces;
  faces.push_back(std::move(face));
  SamplePlan plan;
  plan.variants = 6;
  plan.pairSamples = 0;
  plan.faxLook = true;
  const std::vector<CharClass> all = enumerateCharset();
  for (const std::uint16_t code : {0x82A0, 0x8ABF, 0x8260}) {  // あ 漢 Ａ
    auto cls = std::find_if(all.begin(), all.end(), [&](const CharClass& c) { return c.code == code; });
    ASSERT_NE(cls, all.end());
    const std::vector<SampleRecord> samples = renderClassSamples(faces, *cls, plan, all).samples;
    ASSERT_GE(samples.size(), 6u) << std::hex << code;  // six variants, and vertical forms where there are any
    for (const SampleRecord& s : samples) {
      EXPECT_TRUE(s.degradation.fax) << std::hex << code << " variant " << int(s.variant);
      EXPECT_EQ(s.dpi, 200) << std::hex << code;
      EXPECT_EQ(s.degradation.emboldened(), s.variant % 2 == 1) << std::hex << code << " variant " << int(s.variant);
    }
  }
}

// A heavy-fax store is drawn as the fax-look one, but of every three
// variants one is at the face's weight, one a weight step heavier and one
// three steps heavier (a bold master two, being a step beyond Bold).
TEST(RenderScanKindsTest, HeavyFaxLookSamplesAreFaxesOfHeavierPrint) {
  struct Case {
    const char* face;
    StemGrowth step;
    int steps[3];
  };
  const Case cases[] = {{"ipa-mincho", kMinchoWeightStep, {0, 1, 3}},
                        {"noto-sans-bold", kGothicWeightStep, {0, 1, 2}}};
  const std::vector<CharClass> all = enumerateCharset();
  auto cls = std::find_if(all.begin(), all.end(), [](const CharClass& c) { return c.code == 0x8ABF; });  // 漢
  ASSERT_NE(cls, all.end());
  for (const Case& c : cases) {
    REQUIRE_FACE(face, c.face);
    std::vector<std::unique_ptr<FontFace>> faces;
    faces.push_back(std::move(face));
    SamplePlan plan;
    plan.variants = 6;
    plan.pairSamples = 0;
    plan.heavyFaxLook = true;
    const std::vector<SampleRecord> samples = renderClassSamples(faces, *cls, plan, all).samples;
    ASSERT_GE(samples.size(), 6u) << c.face;
    for (const SampleRecord& s : samples) {
      const int steps = c.steps[s.variant % 3];
      EXPECT_TRUE(s.degradation.fax) << c.face << " variant " << int(s.variant);
      EXPECT_EQ(s.dpi, 200) << c.face;
      EXPECT_EQ(s.degradation.emboldenX, steps * c.step.x) << c.face << " variant " << int(s.variant);
      EXPECT_EQ(s.degradation.emboldenY, steps * c.step.y) << c.face << " variant " << int(s.variant);
    }
  }
}

// A blurred-look store is all blurred body text at 200 or 300 dpi at full
// vertical resolution, variant 0 too.
TEST(RenderScanKindsTest, BlurLookSamplesAreAllBlurredSmallPrint) {
  REQUIRE_FACE(face, "ipa-mincho");
  std::vector<std::unique_ptr<FontFace>> faces;
  faces.push_back(std::move(face));
  SamplePlan plan;
  plan.variants = 8;
  plan.pairSamples = 0;
  plan.blurLook = true;
  const std::vector<CharClass> all = enumerateCharset();
  for (const std::uint16_t code : {0x82A0, 0x8ABF}) {  // あ 漢
    auto cls = std::find_if(all.begin(), all.end(), [&](const CharClass& c) { return c.code == code; });
    ASSERT_NE(cls, all.end());
    const std::vector<SampleRecord> samples = renderClassSamples(faces, *cls, plan, all).samples;
    ASSERT_GE(samples.size(), 8u) << std::hex << code;
    for (const SampleRecord& s : samples) {
      EXPECT_FALSE(s.degradation.fax) << std::hex << code << " variant " << int(s.variant);
      EXPECT_GE(s.degradation.blurTenths, 9) << std::hex << code << " variant " << int(s.variant);
      EXPECT_TRUE(s.dpi == 200 || s.dpi == 300) << std::hex << code << " dpi " << s.dpi;
    }
  }
}

// The samples of the class `code` in the one face `face`, drawn by `plan`.
std::vector<SampleRecord> oneFaceSamples(std::unique_ptr<FontFace> face, const SamplePlan& plan, std::uint16_t code) {
  std::vector<std::unique_ptr<FontFace>> faces;
  faces.push_back(std::move(face));
  const std::vector<CharClass> all = enumerateCharset();
  auto cls = std::find_if(all.begin(), all.end(), [&](const CharClass& c) { return c.code == code; });
  return cls == all.end() ? std::vector<SampleRecord>{} : renderClassSamples(faces, *cls, plan, all).samples;
}

// A light-look store is light print of body text at 300 dpi, every
// variant grown: the even ones by one pixel, the odd ones by two.
TEST(RenderScanKindsTest, LightLookSamplesAreGrownLightPrint) {
  REQUIRE_FACE(face, "ipa-mincho");
  SamplePlan plan;
  plan.variants = 4;
  plan.pairSamples = 0;
  plan.lightLook = true;
  const std::vector<SampleRecord> samples = oneFaceSamples(std::move(face), plan, 0x8ABF);  // 漢
  ASSERT_GE(samples.size(), 4u);
  for (const SampleRecord& s : samples) {
    SCOPED_TRACE(int(s.variant));
    EXPECT_EQ(s.dpi, 300);
    EXPECT_GE(s.degradation.threshold, 175);
    EXPECT_EQ(s.degradation.morph, s.variant % 2 == 1 ? 2 : 1);
    EXPECT_EQ(s.degradation.morphPercent, 100);
    EXPECT_FALSE(s.degradation.emboldened());
  }
}

// A heavy-look store is body text at 300 dpi scanned as the page set's
// heavy scans are (blurred, thresholded dark), every variant degraded and
// of every four three printed heavier (one, three and two weight steps),
// the third at the face's weight; a bold master goes at most two steps
// beyond. A step of ipa-gothic widens stems by 48 and horizontal strokes
// by 54 thousandths of an em.
TEST(RenderScanKindsTest, HeavyLookSamplesAreSwollenPrint) {
  struct Case {
    const char* face;
    std::array<int, 4> steps;  // per variant
    int stepY;                 // a step's growth of horizontal strokes; 0: not checked
  };
  for (const Case& c : {Case{"ipa-gothic", {1, 3, 0, 2}, 54}, Case{"noto-sans-bold", {1, 2, 0, 2}, 0}}) {
    SCOPED_TRACE(c.face);
    REQUIRE_FACE(face, c.face);
    SamplePlan plan;
    plan.variants = 4;
    plan.pairSamples = 0;
    plan.heavyLook = true;
    const std::vector<SampleRecord> samples = oneFaceSamples(std::move(face), plan, 0x8ABF);  // 漢
    ASSERT_EQ(samples.size(), 4u);  // one per variant
    const Degradation& oneStep = samples[0].degradation;
    ASSERT_GT(oneStep.emboldenX, 0);
    if (c.stepY != 0) EXPECT_EQ(oneStep.emboldenY, c.stepY);
    for (const SampleRecord& s : samples) {
      SCOPED_TRACE(int(s.variant));
      const Degradation& d = s.degradation;
      EXPECT_EQ(s.dpi, 300);
      EXPECT_GE(d.blurTenths, 8);
      EXPECT_LE(d.threshold, 80);
      EXPECT_FALSE(d.fax);
      EXPECT_EQ(d.emboldenX, oneStep.emboldenX * c.steps[s.variant]);
      EXPECT_EQ(d.emboldenY, oneStep.emboldenY * c.steps[s.variant]);
    }
  }
}

// A fifth of the degraded variants of a training face are printed one
// weight step heavier (never variant 0): Gothic faces with every stroke
// thicker, Mincho faces with thicker vertical stems only; a third of those
// carry no other degradation. Half of the variants drawn as a heavy scan are
// printed two steps heavier instead, and no other variant is.
TEST(RenderScanKindsTest, AShareOfTrainingSamplesIsPrintedHeavier) {
  REQUIRE_FACE(gothic, "ipa-gothic");
  REQUIRE_FACE(mincho, "ipa-mincho");
  std::vector<std::unique_ptr<FontFace>> faces;
  faces.push_back(std::move(gothic));
  faces.push_back(std::move(mincho));
  SamplePlan plan;
  plan.variants = 250;
  plan.pairSamples = 0;
  const std::vector<CharClass> all = enumerateCharset();
  std::vector<SampleRecord> samples;
  for (const std::uint16_t code : {0x8ABF, 0x8E9A, 0x82A0}) {  // 漢 字 あ
    const auto cls = std::find_if(all.begin(), all.end(), [&](const CharClass& c) { return c.code == code; });
    ASSERT_NE(cls, all.end());
    std::vector<SampleRecord> more = renderClassSamples(faces, *cls, plan, all).samples;
    samples.insert(samples.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  }
  constexpr std::array<std::array<int, 2>, 2> kStep{{{48, 54}, {61, 0}}};  // x, y per face
  std::array<int, 2> degradedVariants{}, emboldened{}, sharp{}, heavyScans{}, swollen{};
  for (const SampleRecord& s : samples) {
    const Degradation& d = s.degradation;
    if (s.variant == 0) {
      EXPECT_TRUE(d.isClean());
      continue;
    }
    const std::array<int, 2>& step = kStep[s.font];
    if (d.scan == ScanKind::Heavy) {
      ++heavyScans[s.font];
      const bool two = d.emboldenX == 2 * step[0] && d.emboldenY == 2 * step[1];
      swollen[s.font] += two;
      if (!two && d.emboldened()) {
        EXPECT_TRUE(d.emboldenX == step[0] && d.emboldenY == step[1]);
      }
      continue;
    }
    ++degradedVariants[s.font];
    if (!d.emboldened()) continue;
    ++emboldened[s.font];
    // Sharp print is two steps heavier, print with a degradation one.
    const bool two = d.emboldenX == 2 * step[0] && d.emboldenY == 2 * step[1];
    EXPECT_TRUE(two || (d.emboldenX == step[0] && d.emboldenY == step[1]));
    Degradation rest = d;
    rest.emboldenX = rest.emboldenY = 0;
    if (two) EXPECT_TRUE(rest.isClean() && rest.threshold == 128) << "only sharp print is two steps heavier";
    sharp[s.font] += two;
  }
  for (int f = 0; f < 2; ++f) {
    ASSERT_GT(degradedVariants[f], 600) << f;
    ASSERT_GT(heavyScans[f], 40) << f;
    // The sharp emboldened variants draw no scan, so the share among the
    // rest is a little above a fifth.
    EXPECT_NEAR(emboldened[f], degradedVariants[f] * 0.2, degradedVariants[f] * 0.05) << f;
    EXPECT_NEAR(sharp[f], emboldened[f] / 3.0, emboldened[f] * 0.12) << f;
    EXPECT_NEAR(swollen[f], heavyScans[f] * 0.5, heavyScans[f] * 0.25) << f;
  }
}

TEST(ContactSheetTest, OneRowPerFontWithGlyphs) {
  REQUIRE_FACE(face, "ipa-gothic");
  const std::vector<CharClass> all = enumerateCharset();
  std::vector<std::unique_ptr<FontFace>> faces;
  faces.push_back(std::move(face));
  SamplePlan plan;
  plan.variants = 2;
  plan.pairSamples = 2;
  ContactSheetCollector sheet(1);
  for (const CharClass& c : all) {
    if (c.code != 0x8ABF && c.code != 0x815B && c.code != 0x8187) continue;
    for (const SampleRecord& s : renderClassSamples(faces, c, plan, all).samples) sheet.add(s);
  }
  const StoreFont fonts[] = {{"ipa-gothic", "", 0, FontRole::Training}};
  const GreyRaster picture = sheet.compose(fonts, faces[0].get());
  // Label column, then cells of 100 px: 3 horizontal, 1 vertical, 2 variants, 2 pairs with gaps.
  EXPECT_GT(picture.width, 8 * 100);
  EXPECT_EQ(picture.height, 108);
  int inked = 0;
  for (std::uint8_t v : picture.ink) inked += v == 255 ? 1 : 0;
  EXPECT_GT(inked, 1000);
}

}  // namespace
}  // namespace quvel::dictbuild
