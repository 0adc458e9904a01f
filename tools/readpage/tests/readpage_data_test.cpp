// End to end: pages rendered in a held-out face from prose no recognition
// data learns from, read by the readpage program with the generated data:
// every image format (an RLE8 BMP of ImageMagick's among them), pages of
// the same name in two folders, a corrupt file and one too large.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>

#include "platform/base/cp932.h"
#include "platform/base/set_manifest.h"
#include "platform/imageio/imageio.h"
#include "tools/dictbuild/evaluation_pages.h"
#include "tools/dictbuild/font_catalog.h"
#include "tools/dictbuild/font_face.h"
#include "tools/dictbuild/page_text.h"
#include "tools/dictbuild/picture_output.h"
#include "tools/dictbuild/text_render.h"
#include "tools/readpage/page_score.h"
#include "tools/readpage/tests/program_run.h"

namespace quvel::readpage {
namespace {

namespace fs = std::filesystem;
using namespace quvel::dictbuild;

// Highest character error rate a page may have, in percent. With the
// reduced data set the PNG pages read at 5.6, 14.1 (the vertical page)
// and 6.6 %.
constexpr double kCerFloorPercent = 20.0;

struct RenderedPage {
  fs::path png;
  std::string truth;
};

// A 10.5 pt page at 300 dpi of two paragraphs, horizontal or vertical.
RenderedPage renderTestPage(FontFace& face, const std::string& prose, bool vertical, const fs::path& png,
                            const Degradation& degradation = {}) {
  PageSpec pageSetup;
  pageSetup.vertical = vertical;
  pageSetup.heightInch = 5.0;  // a short page keeps the test quick
  const std::vector<std::uint16_t> codes = codesFromUtf8(prose);
  const RenderedText page = renderPage(face, codes, pageSetup, degradation, false);
  std::string error;
  EXPECT_TRUE(saveBitPng(page.bits, pageSetup.dpi, png, &error)) << error;
  std::string truth;
  for (std::size_t i = 0; i < page.placed; ++i) {
    const std::uint16_t c = codes[i];
    if (c == kNewlineCode) {
      truth += '\n';
      continue;
    }
    std::string sjis;
    if (c > 0xFF) sjis += char(c >> 8);
    sjis += char(c & 0xFF);
    truth += cp932ToUtf8(sjis, Unconvertible::Replace).value_or("");
  }
  return {png, truth};
}

// Saves a PNG page in another format (JPEG pages become grey).
void convertPage(const fs::path& png, const fs::path& out, std::int16_t fileType) {
  CPICT_INFO picture;
  InitCPictInfo(&picture);
  picture.filePath = png.c_str();
  ASSERT_EQ(LoadImageFileProc(&picture, 0, 0), kImgOk);
  picture.filePath = out.c_str();
  picture.saveFileType = fileType;
  picture.jpegQuality = 90;
  EXPECT_EQ(SaveImageFileProc(&picture), kImgOk);
  picture.filePath = nullptr;
  ClearCPictInfo(&picture);
}

// Copies PNG pages into one multi-page TIFF.
void writeTiff(const std::vector<fs::path>& pages, const fs::path& tiff) {
  ASSERT_EQ(MTIFFOpen(tiff.c_str()), kImgOk);
  for (const fs::path& p : pages) {
    CPICT_INFO picture;
    InitCPictInfo(&picture);
    picture.filePath = p.c_str();
    ASSERT_EQ(LoadImageFileProc(&picture, 0, 0), kImgOk);
    picture.filePath = nullptr;
    picture.tiffCompression = 4;  // G4
    EXPECT_EQ(AppendToMultiPageTiffFileFromCPict(&picture), kImgOk);
    ClearCPictInfo(&picture);
  }
  ASSERT_EQ(MTIFFClose(), kImgOk);
}

// A PNG whose header, sound to its CRC, claims 100000 x 100000 pixels.
void writeHugePng(const fs::path& small, const fs::path& huge) {
  std::string png = fileText(small);
  ASSERT_GT(png.size(), 33u);
  const char side[4] = {0, 0x01, char(0x86), char(0xA0)};  // 100000, big-endian
  png.replace(16, 4, side, 4);
  png.replace(20, 4, side, 4);
  const std::uint32_t crc = crc32Of(std::span(reinterpret_cast<const std::uint8_t*>(png.data()) + 12, 17));
  for (int i = 0; i < 4; ++i) png[29 + i] = char(crc >> (24 - 8 * i));
  std::ofstream(huge, std::ios::binary) << png;
}

// A held-out face: `preferred` when it is installed, else the first found;
// null with `error` set when none opens.
std::unique_ptr<FontFace> openHeldOutFace(std::string* error, const std::string& preferred = "") {
  std::vector<std::string> heldOut;
  for (const FontSpec& f : fontCatalog()) {
    if (f.role == FontRole::HeldOut) heldOut.push_back(f.key);
  }
  const FontDiscovery fonts = discoverFonts(heldOut, true);
  if (fonts.found.empty()) {
    *error = "no held-out face installed";
    return nullptr;
  }
  const auto chosen = std::find_if(fonts.found.begin(), fonts.found.end(),
                                   [&](const FontFile& f) { return f.key == preferred; });
  return FontFace::open(chosen != fonts.found.end() ? *chosen : fonts.found.front(), error);
}

TEST(ReadpageData, PagesOfEveryFormatAreReadBesideACorruptFile) {
  const char* data = std::getenv("QUVEL_DATA_DIR");
  ASSERT_NE(data, nullptr);
  std::string error;
  const auto face = openHeldOutFace(&error);
  ASSERT_TRUE(face) << error;
  const std::vector<std::string> prose = proseParagraphs(evaluationTextSource());
  ASSERT_GE(prose.size(), 6u) << "debian-reference-ja is not installed";

  const fs::path dir = fs::path(testing::TempDir()) / ("readpage-data-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const RenderedPage a = renderTestPage(*face, prose[0] + "\n" + prose[1], false, dir / "a.png");
  const RenderedPage b = renderTestPage(*face, prose[2] + "\n" + prose[3], true, dir / "b.png");
  const RenderedPage c = renderTestPage(*face, prose[4] + "\n" + prose[5], false, dir / "scan.png");
  writeTiff({a.png, b.png}, dir / "letter.tif");
  convertPage(c.png, dir / "photo.jpg", kPictFileJpeg);
  convertPage(a.png, dir / "fax.bmp", kPictFileBmp);
  // A PNG cut in the middle of its pixels.
  const std::string whole = fileText(c.png);
  {
    std::ofstream cut(dir / "cut.png", std::ios::binary);
    cut << whole.substr(0, whole.size() / 2);
  }

  // A page of the same name in another folder.
  fs::create_directories(dir / "second");
  fs::copy_file(a.png, dir / "second" / "scan.png");
  // ImageMagick writes a palette page run-length coded (RLE8).
  const std::string convert = "convert " + shellQuoted(c.png.string()) + " -compress RLE " +
                              shellQuoted((dir / "rle.bmp").string()) + " 2>&1";
  ASSERT_EQ(std::system(convert.c_str()), 0) << "ImageMagick's convert is needed (scripts/install-deps.sh)";
  const std::string rle = fileText(dir / "rle.bmp");
  ASSERT_GT(rle.size(), 34u);
  EXPECT_EQ(rle[28], 8) << "8 bits per pixel";
  EXPECT_EQ(rle[30], 1) << "RLE8";
  writeHugePng(c.png, dir / "huge.png");

  const ProgramRun run = runProgram({"--data", data, "--jobs", "2", "--out", (dir / "out").string(),
                                     (dir / "letter.tif").string(), (dir / "cut.png").string(), c.png.string(),
                                     (dir / "photo.jpg").string(), (dir / "fax.bmp").string(),
                                     (dir / "second" / "scan.png").string(), (dir / "rle.bmp").string(),
                                     (dir / "huge.png").string()});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find((dir / "cut.png").string() + ": is truncated or corrupt"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find((dir / "huge.png").string() + ": is too large: the reader takes at most 65535 x 65535"),
            std::string::npos)
      << run.err;
  // The cut file passes the header check and fails at its pixels; the huge
  // one fails at its header: eight pages.
  EXPECT_NE(run.err.find("page 8 of 8"), std::string::npos) << run.err;

  const std::pair<fs::path, const RenderedPage*> outputs[] = {
      {dir / "out" / "letter-p1.txt", &a}, {dir / "out" / "letter-p2.txt", &b}, {dir / "out" / "scan.txt", &c},
      {dir / "out" / "photo.txt", &c},     {dir / "out" / "fax.txt", &a},       {dir / "out" / "scan-2.txt", &a},
      {dir / "out" / "rle.txt", &c}};
  for (const auto& [file, page] : outputs) {
    ASSERT_TRUE(fs::exists(file)) << file;
    const PageScore s = scorePage(page->truth, fileText(file));
    ASSERT_GT(s.truthChars, 100u);
    EXPECT_LE(100.0 * double(s.errors) / double(s.truthChars), kCerFloorPercent) << file;
  }
  EXPECT_FALSE(fs::exists(dir / "out" / "cut.txt"));
  // The coded BMP holds the PNG's pixels: the same page, the same text.
  EXPECT_EQ(fileText(dir / "out" / "rle.txt"), fileText(dir / "out" / "scan.txt"));
}

// ASCII letters and full-width Latin letters in UTF-8 text.
std::pair<std::size_t, std::size_t> latinLetters(const std::string& text) {
  std::size_t ascii = 0, wide = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    ascii += std::isalpha(c) ? 1 : 0;
    // U+FF21..U+FF3A and U+FF41..U+FF5A: EF BC A1..BA, EF BD 81..9A.
    if (c == 0xEF && i + 2 < text.size()) {
      const unsigned char b = static_cast<unsigned char>(text[i + 1]), d = static_cast<unsigned char>(text[i + 2]);
      wide += (b == 0xBC && d >= 0xA1 && d <= 0xBA) || (b == 0xBD && d >= 0x81 && d <= 0x9A) ? 1 : 0;
    }
  }
  return {ascii, wide};
}

// The program's defaults: Latin letters come out half-width and a page
// skewed by most of a degree is straightened; a settings file that turns
// the half-width output off gives full-width letters.
TEST(ReadpageData, DefaultsWriteLatinHalfWidthAndStraightenASkewedPage) {
  const char* data = std::getenv("QUVEL_DATA_DIR");
  ASSERT_NE(data, nullptr);
  std::string error;
  const auto face = openHeldOutFace(&error);
  ASSERT_TRUE(face) << error;
  // Two paragraphs with Latin words in them.
  std::string prose;
  for (const std::string& p : proseParagraphs(evaluationTextSource())) {
    if (latinLetters(p).first < 12) continue;
    prose += (prose.empty() ? "" : "\n") + p;
    if (prose.size() > 400) break;
  }
  ASSERT_GT(latinLetters(prose).first, 20u) << "debian-reference-ja is not installed";

  const fs::path dir = fs::path(testing::TempDir()) / ("readpage-defaults-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  Degradation skew;
  skew.rotationHundredths = 90;
  const RenderedPage page = renderTestPage(*face, prose, false, dir / "latin.png", skew);
  {
    std::ofstream settings(dir / "fullwidth.sqv", std::ios::binary);
    settings << "[" << utf8ToCp932("解析設定").value() << "]\r\n" << utf8ToCp932("半角字種").value() << "=0,\r\n";
  }

  const ProgramRun defaults = runProgram({"--data", data, page.png.string()});
  ASSERT_EQ(defaults.status, 0) << defaults.err;
  const PageScore s = scorePage(page.truth, defaults.out);
  ASSERT_GT(s.truthChars, 100u);
  EXPECT_LE(100.0 * double(s.errors) / double(s.truthChars), kCerFloorPercent) << defaults.out;

  // The recogniser's own text: the text corrector may still put back a
  // full-width candidate.
  const ProgramRun recognised = runProgram({"--data", data, "--no-correction", page.png.string()});
  ASSERT_EQ(recognised.status, 0) << recognised.err;
  const auto [ascii, wide] = latinLetters(recognised.out);
  EXPECT_GT(ascii, latinLetters(prose).first / 2) << recognised.out;
  EXPECT_EQ(wide, 0u) << recognised.out;

  const ProgramRun fullWidth = runProgram(
      {"--data", data, "--no-correction", "--settings", (dir / "fullwidth.sqv").string(), page.png.string()});
  ASSERT_EQ(fullWidth.status, 0) << fullWidth.err;
  const auto [asciiOff, wideOff] = latinLetters(fullWidth.out);
  EXPECT_GT(wideOff, latinLetters(prose).first / 2) << fullWidth.out;
  EXPECT_LT(asciiOff * 10, wideOff) << fullWidth.out;

  const ProgramRun missing = runProgram({"--data", data, "--settings", (dir / "none.sqv").string(), page.png.string()});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find((dir / "none.sqv").string() + ": does not exist"), std::string::npos) << missing.err;
  EXPECT_TRUE(missing.out.empty());
}

// The paragraphs with the most katakana long-vowel marks (ー) first: the
// mark's size differs most between the writing directions.
std::vector<std::string> byLongVowelMarks(std::vector<std::string> paragraphs) {
  const auto marks = [](const std::string& p) {
    std::size_t n = 0;
    for (std::size_t i = p.find("\u30FC"); i != std::string::npos; i = p.find("\u30FC", i + 1)) ++n;
    return n;
  };
  std::stable_sort(paragraphs.begin(), paragraphs.end(),
                   [&](const std::string& a, const std::string& b) { return marks(a) > marks(b); });
  return paragraphs;
}

// A page comes out of a process that read other pages before it as it does
// read alone: nothing of one page's reading carries over to the next. A
// vertical page left its writing direction in the recogniser's shared
// state, and the first lines of the next page were measured with it: a
// poorly printed long-vowel mark was split on one reading and not on the
// other.
TEST(ReadpageData, APageReadsAsAloneAfterAnotherPage) {
  const char* data = std::getenv("QUVEL_DATA_DIR");
  ASSERT_NE(data, nullptr);
  std::string error;
  const auto face = openHeldOutFace(&error, "kiloji");
  ASSERT_TRUE(face) << error;
  const std::vector<std::string> prose = byLongVowelMarks(proseParagraphs(evaluationTextSource()));
  ASSERT_GE(prose.size(), 6u) << "debian-reference-ja is not installed";

  const fs::path dir = fs::path(testing::TempDir()) / ("readpage-order-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Two vertical 9 pt pages, blurred and thinly printed.
  PageSpec pageSetup;
  pageSetup.vertical = true;
  pageSetup.heightInch = 5.0;
  pageSetup.pointSize = 9.0;
  Degradation scan;
  scan.blurTenths = 12;
  scan.threshold = 104;
  scan.edgeNoise = 55;
  const auto render = [&](const std::string& text, std::uint64_t seed, const fs::path& png) {
    scan.seed = seed;
    const RenderedText page = renderPage(*face, codesFromUtf8(text), pageSetup, scan, false);
    EXPECT_TRUE(saveBitPng(page.bits, pageSetup.dpi, png, &error)) << error;
  };
  render(prose[2] + "\n" + prose[3], 101, dir / "first.png");
  render(prose[4] + "\n" + prose[5], 102, dir / "second.png");

  // Each page in a process of its own, then both orders in one process.
  const auto read = [&](const std::string& out, const std::vector<std::string>& pages) {
    std::vector<std::string> args{"--data", data, "--jobs", "1", "--out", (dir / out).string()};
    for (const std::string& p : pages) args.push_back((dir / (p + ".png")).string());
    const ProgramRun run = runProgram(args);
    EXPECT_EQ(run.status, 0) << out << ": " << run.err;
  };
  read("first-alone", {"first"});
  read("second-alone", {"second"});
  read("first-then-second", {"first", "second"});
  read("second-then-first", {"second", "first"});
  const std::string first = fileText(dir / "first-alone" / "first.txt");
  const std::string second = fileText(dir / "second-alone" / "second.txt");
  ASSERT_GT(first.size(), 100u);
  ASSERT_GT(second.size(), 100u);
  EXPECT_EQ(fileText(dir / "first-then-second" / "first.txt"), first);
  EXPECT_EQ(fileText(dir / "first-then-second" / "second.txt"), second);
  EXPECT_EQ(fileText(dir / "second-then-first" / "second.txt"), second);
  EXPECT_EQ(fileText(dir / "second-then-first" / "first.txt"), first);
  if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
}  // namespace quvel::readpage
