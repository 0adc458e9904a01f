// The English recogniser: its codes, its distance map, its box pictures, its
// boxes, the absent-data behaviour and Tesseract on a few rendered words.

#include <gtest/gtest.h>
#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "records/recg_list.h"
#include "records/text_line_list.h"
#include "platform/base/cp932.h"
#include "platform/ferrisk/box_image.h"
#include "platform/ferrisk/distance_map.h"
#include "platform/ferrisk/english_boxes.h"
#include "platform/ferrisk/english_codes.h"
#include "platform/ferrisk/ferrisk.h"
#include "platform/ferrisk/letter_spans.h"
#include "platform/ferrisk/picture_pix.h"
#include "platform/ferrisk/reading_memo.h"
#include "platform/ferrisk/tess_reader.h"
#include "platform/ferrisk/tess_library.h"
#include "tools/dictbuild/font_face.h"
#include "tools/dictbuild/text_render.h"

namespace quvel::ferrisk {
namespace {

using dictbuild::BitImage;

const DistanceMap kMap{{"eng"}, {{0, 2000}, {500, 1400}, {900, 800}, {1000, 100}}};

std::filesystem::path tempFolder(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() / ("ferrisk_" + name + "_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}

std::string writeMap(const std::filesystem::path& dir, const DistanceMap& map) {
  const auto path = dir / "brevik10english.lin";
  const std::vector<std::uint8_t> bytes = serializeDistanceMap(map);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  return path.string();
}

std::vector<std::uint16_t> firstCodes(const Recg* list) {
  std::vector<std::uint16_t> out;
  if (list == nullptr) return out;
  for (const Recg* b = list->next; b != list; b = b->next) out.push_back(b->codes[0]);
  return out;
}

BoxPicture memoPicture(int width, int height, std::uint8_t seed) {
  BoxPicture p;
  p.width = width;
  p.height = height;
  p.bytesPerLine = (width + 7) / 8;
  p.bits.resize(static_cast<std::size_t>(p.bytesPerLine) * height);
  for (std::size_t i = 0; i < p.bits.size(); ++i) p.bits[i] = static_cast<std::uint8_t>(seed + i * 7);
  return p;
}

std::vector<ReadWord> memoWords(std::uint32_t code) {
  return {ReadWord{{ReadLetter{1, 2, 3, 4, {{code, 90.0f}, {code + 1, 40.0f}}}}}};
}

bool sameWords(const std::vector<ReadWord>& a, const std::vector<ReadWord>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t w = 0; w < a.size(); ++w) {
    if (a[w].letters.size() != b[w].letters.size()) return false;
    for (std::size_t l = 0; l < a[w].letters.size(); ++l) {
      const ReadLetter &x = a[w].letters[l], &y = b[w].letters[l];
      if (x.left != y.left || x.top != y.top || x.right != y.right || x.bottom != y.bottom) return false;
      if (x.choices.size() != y.choices.size()) return false;
      for (std::size_t c = 0; c < x.choices.size(); ++c)
        if (x.choices[c].code != y.choices[c].code || x.choices[c].confidence != y.choices[c].confidence) return false;
    }
  }
  return true;
}

TEST(ReadingMemo, AnswersOnlyTheSamePictureInTheSameLayout) {
  ReadingMemo memo;
  const BoxPicture kept = memoPicture(40, 10, 3);
  memo.keep(kept, PictureLayout::Line, memoWords('A'));
  const auto hit = memo.find(memoPicture(40, 10, 3), PictureLayout::Line);
  ASSERT_TRUE(hit.has_value());
  EXPECT_TRUE(sameWords(*hit, memoWords('A')));

  BoxPicture flipped = kept;
  flipped.bits.back() ^= 1;
  BoxPicture narrower = kept;  // the same bytes read as another size
  narrower.width = 39;
  BoxPicture reshaped = kept;
  reshaped.width = 80, reshaped.height = 5, reshaped.bytesPerLine = 10;
  struct Case {
    const char* what;
    const BoxPicture& picture;
    PictureLayout layout;
  } misses[] = {
      {"one bit differs", flipped, PictureLayout::Line},
      {"another layout", kept, PictureLayout::Character},
      {"another width", narrower, PictureLayout::Line},
      {"another shape of the same bytes", reshaped, PictureLayout::Line},
  };
  for (const Case& c : misses) EXPECT_FALSE(memo.find(c.picture, c.layout).has_value()) << c.what;
  EXPECT_FALSE(memo.find(kept, PictureLayout::Line, LetterAlternatives::LeftOut).has_value())
      << "a reading without the alternatives is kept apart";
}

TEST(ReadingMemo, ForgetsTheOldestPastItsBoundsAndKeepsNoHugePicture) {
  ReadingMemo memo;
  memo.keep(memoPicture(16, 4, 0), PictureLayout::Line, memoWords('A'));
  for (std::size_t i = 1; i < kMemoPictures; ++i)
    memo.keep(memoPicture(16, 4 + static_cast<int>(i), 0), PictureLayout::Line, memoWords('B'));
  EXPECT_TRUE(memo.find(memoPicture(16, 4, 0), PictureLayout::Line).has_value());
  memo.keep(memoPicture(8, 1, 9), PictureLayout::Line, memoWords('C'));
  EXPECT_EQ(memo.size(), kMemoPictures);
  EXPECT_FALSE(memo.find(memoPicture(16, 4, 0), PictureLayout::Line).has_value());
  EXPECT_TRUE(memo.find(memoPicture(8, 1, 9), PictureLayout::Line).has_value());

  // A picture of more bytes than the whole memo is read every time; two of
  // five eighths of the memo's bytes each do not fit together.
  const int side = 4096;
  memo.keep(memoPicture(side * 8 + 8, side, 1), PictureLayout::Line, memoWords('D'));
  EXPECT_FALSE(memo.find(memoPicture(side * 8 + 8, side, 1), PictureLayout::Line).has_value());
  const int rows = static_cast<int>(kMemoBytes * 5 / 8 / 512);
  memo.keep(memoPicture(512 * 8, rows, 2), PictureLayout::Line, memoWords('E'));
  memo.keep(memoPicture(512 * 8, rows, 3), PictureLayout::Line, memoWords('F'));
  EXPECT_FALSE(memo.find(memoPicture(512 * 8, rows, 2), PictureLayout::Line).has_value());
  EXPECT_TRUE(memo.find(memoPicture(512 * 8, rows, 3), PictureLayout::Line).has_value());
  memo.clear();
  EXPECT_EQ(memo.size(), 0u);
}

TEST(EnglishCodes, BecomeFullWidthShiftJis) {
  const struct {
    std::uint32_t code;
    std::uint16_t sjis;
  } cases[] = {{'A', 0x8260}, {'z', 0x829A}, {'0', 0x824F}, {' ', 0x8140}, {'(', 0x8169}, {0xA5, 0x818F},
               {0xB0, 0x818B}, {0x2014, 0x815D}, {0x2026, 0x8163}, {0x203A, 0x8172}, {0x20AC, 0x8140},
               {0xE9, 0x00E9}};
  for (const auto& c : cases) EXPECT_EQ(englishCodeToSjis(c.code), c.sjis) << std::hex << c.code;
  EXPECT_EQ(firstCodePoint("\xE2\x80\xA6x"), 0x2026u);
  EXPECT_EQ(firstCodePoint("\xE2\x80"), 0u);
  EXPECT_EQ(firstCodePoint(""), 0u);
}

TEST(DistanceMapFile, RoundTripsAndInterpolates) {
  const std::vector<std::uint8_t> bytes = serializeDistanceMap(kMap);
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(parseDistanceMap(bytes), kMap);
  EXPECT_EQ(languageArgument(DistanceMap{{"eng", "deu"}, kMap.points}), "eng+deu");
  EXPECT_EQ(distanceOfConfidence(kMap, 95.0f), 450);
  EXPECT_EQ(distanceOfConfidence(kMap, 100.0f), 100);
  EXPECT_EQ(distanceOfConfidence(kMap, -3.0f), 2000);
}

TEST(DistanceMapFile, RefusesBrokenFiles) {
  const std::vector<std::uint8_t> good = serializeDistanceMap(kMap);
  auto changed = [&](std::size_t at, std::uint8_t value) {
    std::vector<std::uint8_t> b = good;
    b[at] = value;
    return b;
  };
  std::vector<std::uint8_t> longer = good;
  longer.push_back(0);
  const std::vector<std::vector<std::uint8_t>> broken = {
      {},
      {good.begin(), good.end() - 1},
      longer,
      changed(0, 'X'),                // magic
      changed(6, 0),                  // no language
      changed(8, 40),                 // name longer than the file
      changed(good.size() - 4, 0x00),  // last confidence below the one before
      changed(good.size() - 1, 0x7F),  // last distance rises
  };
  for (std::size_t i = 0; i < broken.size(); ++i) EXPECT_FALSE(parseDistanceMap(broken[i])) << i;
  EXPECT_TRUE(serializeDistanceMap(DistanceMap{{"eng"}, {{10, 5}}}).empty());
}

TEST(BoxPicture, PixelsGoBothWaysUprightAndTurned) {
  BitImage bits(64, 40);
  bits.set(21, 13, true);
  CPICT_INFO page = dictbuild::bitPicture(bits);
  const Rect box{10, 5, 49, 24};  // 40 x 20
  for (bool turned : {false, true}) {
    SCOPED_TRACE(turned);
    const BoxPicture p = cutBoxPicture(page, box, turned);
    ASSERT_GT(p.width, 0);
    int found = 0, px = 0, py = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        if ((p.bits[static_cast<std::size_t>(y) * p.bytesPerLine + x / 8] & (0x80 >> (x % 8))) == 0) {
          if (found++ == 0) px = x, py = y;
        }
    EXPECT_EQ(found, p.scale * p.scale);  // one page pixel, enlarged; the rest white (1)
    EXPECT_EQ(pictureRectToPage(p, px, py, px + 1, py + 1), (Rect{21, 13, 21, 13}));
    // Turned left: the box's left column is the picture's bottom row.
    if (turned) {
      EXPECT_GT(py, p.height / 2);
    }
  }
  EXPECT_EQ(cutBoxPicture(page, Rect{70, 0, 80, 10}, false).width, 0);
}

// English runs of a page at 300 dpi or more go over at their size from a
// lower height than other boxes; turned runs and coarser pages as before.
TEST(BoxPicture, RunsOfFinePagesAreEnlargedLess) {
  BitImage bits(80, 40);
  bits.set(20, 10, true);
  CPICT_INFO page = dictbuild::bitPicture(bits);
  const Rect box{10, 5, 69, 34};  // 60 x 30
  struct Case {
    int xDpi, yDpi;
    bool turned;
    int target, scale;
  };
  for (const Case c : {Case{300, 300, false, kFinePageTextHeight, 1}, Case{400, 400, false, kFinePageTextHeight, 1},
                       Case{300, 300, true, kTargetTextHeight, 1}, Case{200, 200, false, kTargetTextHeight, 2},
                       Case{300, 200, false, kTargetTextHeight, 2}, Case{0, 0, false, kTargetTextHeight, 2}}) {
    SCOPED_TRACE(::testing::Message() << c.xDpi << "x" << c.yDpi << (c.turned ? " turned" : ""));
    page.xResolution = static_cast<std::int16_t>(c.xDpi);
    page.yResolution = static_cast<std::int16_t>(c.yDpi);
    const int target = runTargetTextHeight(page, c.turned);
    EXPECT_EQ(target, c.target);
    // Turned, the box stands on its 60-pixel side.
    EXPECT_EQ(cutBoxPicture(page, box, c.turned, PictureStrokes::AsPrinted, target).scale, c.scale);
  }
  EXPECT_EQ(cutBoxPicture(page, box, false).scale, 2);  // other readers' boxes: enlarged to kTargetTextHeight
}

// Thinned, a stroke loses a page pixel on every side, also where its
// neighbour lies outside the box; a hairline and the page's edge go.
TEST(BoxPicture, ThinnedStrokesLoseOnePagePixelOnEverySide) {
  BitImage bits(64, 40);
  for (int y = 10; y < 15; ++y)
    for (int x = 5; x < 45; ++x) bits.set(x, y, true);  // a bar 5 pixels high
  for (int x = 5; x < 45; ++x) bits.set(x, 30, true);   // a hairline
  for (int y = 0; y < 40; ++y) bits.set(0, y, true);    // ink on the page's edge
  CPICT_INFO page = dictbuild::bitPicture(bits);
  const auto blackRows = [](const BoxPicture& p, int column) {
    std::vector<int> rows;
    for (int y = 0; y < p.height; ++y)
      if ((p.bits[static_cast<std::size_t>(y) * p.bytesPerLine + column / 8] & (0x80 >> (column % 8))) == 0)
        rows.push_back(y);
    return rows;
  };
  const Rect box{0, 0, 63, 39};
  const BoxPicture printed = cutBoxPicture(page, box, false);
  const BoxPicture thinned = cutBoxPicture(page, box, false, PictureStrokes::Thinned);
  ASSERT_EQ(thinned.scale, printed.scale);
  const int s = thinned.scale, m = kPictureMargin;
  const auto scaled = [&](int first, int last) {
    std::vector<int> rows;
    for (int y = first * s; y < (last + 1) * s; ++y) rows.push_back(m + y);
    return rows;
  };
  const int middle = m + 20 * s;
  std::vector<int> printedRows = scaled(10, 14);
  for (int row : scaled(30, 30)) printedRows.push_back(row);
  EXPECT_EQ(blackRows(printed, middle), printedRows);
  EXPECT_EQ(blackRows(thinned, middle), scaled(11, 13));
  EXPECT_TRUE(blackRows(thinned, m).empty());  // the page's edge column
  // The bar's end, cut at the box: its neighbour on the page counts.
  const BoxPicture cut = cutBoxPicture(page, Rect{20, 5, 50, 20}, false, PictureStrokes::Thinned);
  EXPECT_EQ(blackRows(cut, kPictureMargin).size(), static_cast<std::size_t>(3 * cut.scale));
  EXPECT_TRUE(blackRows(cut, kPictureMargin + (44 - 20) * cut.scale).empty());
}

// The picture handed to Tesseract as a Leptonica image holds the same
// pixels (black where the picture's bit is clear) and, past the width, the
// clear bits Tesseract's own pixel loop leaves: across the edges of bytes
// and 32-bit words, and for rows that end inside a word.
TEST(PicturePix, HoldsThePicturesPixelsAndClearPadding) {
  for (const int width : {1, 7, 8, 9, 31, 32, 33, 64, 70}) {
    SCOPED_TRACE(width);
    BoxPicture picture;
    picture.width = width;
    picture.height = 3;
    picture.bytesPerLine = (width + 7) / 8;
    picture.bits.assign(static_cast<std::size_t>(picture.bytesPerLine) * picture.height, 0xFF);
    // A pattern unlike itself from row to row; the padding bits stay white.
    for (int y = 0; y < picture.height; ++y)
      for (int x = 0; x < width; ++x)
        if ((x * 7 + y * 3) % 5 < 2)
          picture.bits[static_cast<std::size_t>(y) * picture.bytesPerLine + x / 8] &=
              static_cast<std::uint8_t>(~(0x80 >> (x % 8)));
    const PixPtr pix = pictureToPix(picture);
    ASSERT_NE(pix, nullptr);
    ASSERT_EQ(pixGetWidth(pix.get()), width);
    ASSERT_EQ(pixGetHeight(pix.get()), picture.height);
    ASSERT_EQ(pixGetDepth(pix.get()), 1);
    const int wpl = pixGetWpl(pix.get());
    for (int y = 0; y < picture.height; ++y) {
      const l_uint32* row = pixGetData(pix.get()) + static_cast<std::size_t>(y) * wpl;
      for (int x = 0; x < wpl * 32; ++x) {
        const bool black = x < width && (x * 7 + y * 3) % 5 < 2;
        ASSERT_EQ(GET_DATA_BIT(row, x) != 0, black) << "x " << x << " y " << y;
      }
    }
  }
  EXPECT_EQ(pictureToPix(BoxPicture{}), nullptr);
}

TEST(LetterBoxes, CandidatesFollowTheKindMapAndKeepTheirOrder) {
  const ReadLetter letter{0, 0, 1, 1, {{'l', 92.0f}, {'1', 95.0f}, {'I', 40.0f}, {'l', 30.0f}}};
  std::vector<std::uint8_t> map(65536, 1);
  Recg box{};
  fillLetterCandidates(box, letter, kMap, map.data());
  ASSERT_EQ(box.candidateCount, 3);
  EXPECT_EQ(box.codes[0], 0x828C);  // ｌ
  EXPECT_EQ(box.codes[1], 0x8250);  // １
  EXPECT_EQ(box.codes[2], 0x8268);  // Ｉ
  EXPECT_LE(box.distances[0], box.distances[1]);
  EXPECT_LE(box.distances[1], box.distances[2]);

  map[0x828C] = 0;  // ｌ refused
  fillLetterCandidates(box, letter, kMap, map.data());
  EXPECT_EQ(box.candidateCount, 2);
  EXPECT_EQ(box.codes[0], 0x8250);

  std::fill(map.begin(), map.end(), 0);
  fillLetterCandidates(box, letter, kMap, map.data());
  EXPECT_EQ(box.candidateCount, 0);
  EXPECT_EQ(box.codes[0], 0x8140);
  EXPECT_EQ(box.distances[0], kRefusedDistance);
}

TEST(LetterBoxes, ConfidenceLevelOfTheErrorScale) {
  EXPECT_EQ(letterConfidenceLevel(100, 1), 5);  // error value 0
  EXPECT_EQ(letterConfidenceLevel(500, 1), 1);  // error value 20
  EXPECT_EQ(letterConfidenceLevel(100, 0), 0);
}

// A white picture (1 = white) with black rectangles, right/bottom exclusive.
BoxPicture inkPicture(int width, int height, std::initializer_list<LetterSpan> ink) {
  BoxPicture p;
  p.width = width;
  p.height = height;
  p.bytesPerLine = (width + 7) / 8;
  p.bits.assign(static_cast<std::size_t>(p.bytesPerLine) * height, 0xFF);
  p.box = {0, 0, width - 1, height - 1};
  for (const LetterSpan& r : ink)
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        p.bits[static_cast<std::size_t>(y) * p.bytesPerLine + x / 8] &= static_cast<std::uint8_t>(~(0x80 >> (x % 8)));
  return p;
}

ReadWord wordOf(std::initializer_list<LetterSpan> boxes) {
  ReadWord w;
  for (const LetterSpan& b : boxes) w.letters.push_back({b.left, b.top, b.right, b.bottom, {{'x', 90.0f}}});
  return w;
}

bool sameSpan(const LetterSpan& a, const LetterSpan& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Letters that run together in heavy print: the line reader gives one of
// them the box of the whole run of touching ink. Ink: a tall letter at
// 10-20, a short one at 20-30 (rows 8-16), a tall one at 30-40.
TEST(LetterSpans, ABoxOverItsNeighboursIsCutBackToThemAndFittedToItsInk) {
  const BoxPicture p = inkPicture(50, 20, {{10, 2, 20, 16}, {20, 8, 30, 16}, {30, 2, 40, 16}});
  struct Case {
    const char* what;
    std::vector<LetterSpan> given, expected;
  };
  const std::vector<Case> cases{
      {"middle box over the run", {{10, 2, 20, 16}, {10, 2, 40, 16}, {30, 2, 40, 16}},
       {{10, 2, 20, 16}, {20, 8, 30, 16}, {30, 2, 40, 16}}},
      {"middle box over the one before", {{10, 2, 20, 16}, {10, 2, 30, 16}, {30, 2, 40, 16}},
       {{10, 2, 20, 16}, {20, 8, 30, 16}, {30, 2, 40, 16}}},
      {"first box over the run", {{10, 2, 40, 16}, {20, 8, 30, 16}, {30, 2, 40, 16}},
       {{10, 2, 20, 16}, {20, 8, 30, 16}, {30, 2, 40, 16}}},
      {"small overlaps stay", {{10, 2, 22, 16}, {19, 8, 31, 16}, {29, 2, 40, 16}},
       {{10, 2, 22, 16}, {19, 8, 31, 16}, {29, 2, 40, 16}}},
      {"the same box twice stays", {{10, 2, 40, 16}, {10, 2, 40, 16}}, {{10, 2, 40, 16}, {10, 2, 40, 16}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReadWord word;
    for (const LetterSpan& b : c.given) word.letters.push_back({b.left, b.top, b.right, b.bottom, {{'x', 90.0f}}});
    const std::vector<ReadWord> words{word};
    const std::vector<LetterSpan> spans = separateLetterSpans(words, p);
    ASSERT_EQ(spans.size(), c.expected.size());
    for (std::size_t k = 0; k < spans.size(); ++k) EXPECT_TRUE(sameSpan(spans[k], c.expected[k])) << k;
  }
}

// Across words too, and the page boxes of a reading follow the cut.
TEST(LetterSpans, PageBoxesOfAReadingCoverOneLetterEach) {
  BitImage bits(60, 50);  // tall enough to be read unscaled
  for (int y = 5; y < 20; ++y)
    for (int x = 10; x < 40; ++x) bits.set(x, y, true);
  CPICT_INFO page = dictbuild::bitPicture(bits);
  const BoxPicture p = cutBoxPicture(page, Rect{0, 0, 59, 49}, false);
  ASSERT_EQ(p.scale, 1);
  const int m = kPictureMargin;
  const std::vector<ReadWord> words{wordOf({{m + 10, m + 5, m + 20, m + 20}}),
                                    wordOf({{m + 10, m + 5, m + 40, m + 20}, {m + 30, m + 5, m + 40, m + 20}})};
  std::vector<std::uint8_t> map(65536, 1);
  Recg* list = nullptr;
  ASSERT_EQ(appendLetterBoxes(&list, words, p, kMap, map.data(), false), 1);
  std::vector<Rect> boxes;
  for (Recg* b = list->next; b != list; b = b->next) boxes.push_back({b->x1, b->y1, b->x2, b->y2});
  freeRecgList(&list);
  EXPECT_EQ(boxes, (std::vector<Rect>{{10, 5, 19, 19}, {20, 5, 29, 19}, {30, 5, 39, 19}}));
}

// Without its data the recogniser is absent, says which file once, and every
// reader leaves the caller's reading alone.
TEST(EnglishRecogniser, AbsentDataIsReportedOnceAndReadsNothing) {
  const auto empty = tempFolder("empty_tessdata");
  const auto data = tempFolder("map");
  const std::string map = writeMap(data, kMap);
  setTessdataFolder(empty.c_str());
  EXPECT_EQ(openEnglishRecogDic(map.c_str(), nullptr, 0, "", ""), kEnglishNoData);
  const char* first = takeEnglishRecogDicMessage();
  ASSERT_NE(first, nullptr);
  EXPECT_NE(std::string(first).find("eng.traineddata"), std::string::npos);
  EXPECT_EQ(takeEnglishRecogDicMessage(), nullptr);
  EXPECT_EQ(openEnglishRecogDic(map.c_str(), nullptr, 0, "", ""), kEnglishNoData);
  EXPECT_EQ(takeEnglishRecogDicMessage(), nullptr);  // the same file is named once
  EXPECT_EQ(isEnglishRecogAvailable(), 0);

  BitImage bits(32, 32);
  CPICT_INFO page = dictbuild::bitPicture(bits);
  const Rect r{0, 0, 31, 31};
  Recg* reading = nullptr;
  EXPECT_EQ(recogOneBoxEnglish(&page, &r, nullptr, &reading), 1);
  EXPECT_EQ(vrecogOneBoxEnglish(&page, &r, nullptr, &reading), 1);
  EXPECT_EQ(reading, nullptr);
  Recg box{};
  EXPECT_EQ(recognizeEnglishChar(&page, &box, nullptr), 0);
  EXPECT_EQ(recognizeEnglishAllForWin(nullptr, 1, &page, nullptr), 0);

  setTessdataFolder(nullptr);
  EXPECT_EQ(openEnglishRecogDic((data / "missing.lin").c_str(), nullptr, 0, "", ""), kEnglishNoData);
  EXPECT_NE(takeEnglishRecogDicMessage(), nullptr);
  std::filesystem::remove_all(empty);
  std::filesystem::remove_all(data);
}

std::vector<std::string>& startReports() {
  static std::vector<std::string> reports;
  return reports;
}
void recordStartReport(const char* message) { startReports().emplace_back(message); }

// Tesseract started at first use checks its language data then, as the open
// would have: data that went missing or do not load are reported once,
// naming the file, and the recogniser reads nothing from then on.
TEST(EnglishRecogniser, AStartThatFailsAtFirstUseIsReportedOnceAndReadsNothing) {
  const struct {
    const char* what;
    bool removed;     // the data removed after the open, else they do not load
    const char* text;  // the start of the message
  } cases[] = {{"missing", true, "英語認識のデータがありません: "}, {"damaged", false, "英語認識のデータが壊れています: "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto tessdata = tempFolder(std::string("first_use_") + c.what);
    const auto language = tessdata / "eng.traineddata";
    std::ofstream(language, std::ios::binary) << "not language data";
    const std::string map = writeMap(tessdata, kMap);
    setTessdataFolder(tessdata.c_str());
    startReports().clear();
    ASSERT_EQ(openEnglishRecogDicAtFirstUse(map.c_str(), nullptr, 0, "", "", recordStartReport), kEnglishOk);
    EXPECT_EQ(takeEnglishRecogDicMessage(), nullptr);
    if (c.removed) std::filesystem::remove(language);

    BitImage bits(32, 32);
    CPICT_INFO page = dictbuild::bitPicture(bits);
    const Rect r{0, 0, 31, 31};
    Recg* reading = nullptr;
    EXPECT_EQ(recogOneBoxEnglish(&page, &r, nullptr, &reading), 1);
    EXPECT_EQ(reading, nullptr);
    ASSERT_EQ(startReports().size(), 1u);
    EXPECT_EQ(startReports()[0], *utf8ToCp932(c.text + language.string(), Unconvertible::Replace));
    Recg box{};
    EXPECT_EQ(recognizeEnglishChar(&page, &box, nullptr), 0);
    EXPECT_EQ(isEnglishRecogAvailable(), 0);
    EXPECT_EQ(startReports().size(), 1u);
    EXPECT_EQ(takeEnglishRecogDicMessage(), nullptr);

    // Opened at once, the same data fail the open as they always did; the
    // file is not named twice.
    if (!c.removed) {
      EXPECT_EQ(openEnglishRecogDic(map.c_str(), nullptr, 0, "", ""), kEnglishBadData);
      EXPECT_EQ(takeEnglishRecogDicMessage(), nullptr);
    }
    closeEnglishRecogDic();
    setTessdataFolder(nullptr);
    std::filesystem::remove_all(tessdata);
  }
}

// Tesseract's part of the reader is a library loaded by the first start:
// one that is missing, is no library or lacks the entry points is told
// apart (the start then fails naming it); the built one loads.
TEST(TesseractPart, TheLibraryIsFoundOrTheProblemNamed) {
  const auto folder = tempFolder("tess_library");
  const auto missing = folder / kTessEnglishLibraryName;
  TessEnglishLibrary l = loadTessEnglish({missing, folder / "lib" / kTessEnglishLibraryName});
  EXPECT_EQ(l.status, TessStart::kNoLibrary);
  EXPECT_EQ(l.problem, missing.string());

  std::ofstream(missing, std::ios::binary) << "no library";
  l = loadTessEnglish({missing});
  EXPECT_EQ(l.status, TessStart::kBrokenLibrary);
  EXPECT_NE(l.problem.find(missing.string()), std::string::npos) << l.problem;
  l = loadTessEnglish({BASE_LIBRARY});
  EXPECT_EQ(l.status, TessStart::kBrokenLibrary) << "no entry points";
  EXPECT_EQ(l.problem, BASE_LIBRARY);

  l = loadTessEnglish({missing.parent_path() / "absent", TESSENGLISH_LIBRARY});
  ASSERT_EQ(l.status, TessStart::kStarted) << l.problem;
  void* reader = l.entries.open("/nonexistent-tessdata", "eng");
  EXPECT_EQ(reader, nullptr) << "no language data";
  std::filesystem::remove_all(folder);
}

// Language data that Tesseract cannot load fail the start without a word
// of the library on the program's output, whether they are read by path (a
// file that is no language data) or from the mapped file (a table that
// names no component, or whose offsets run backwards). Each start runs in a
// process of its own: the library's message sink, once set, holds for the
// whole process.
TEST(TessReaderStart, DataThatFailToLoadLeaveNoMessage) {
  const auto tessdata = tempFolder("silent_start");
  const std::string noLanguageData = "not language data";
  // One component (u32), its offset -1 (i64): nothing in it to load.
  const std::string emptyTable{"\x01\0\0\0\xff\xff\xff\xff\xff\xff\xff\xff", 12};
  // Two components at 28 and 20: the first would end before it starts.
  const std::string backwardTable{"\x02\0\0\0\x1c\0\0\0\0\0\0\0\x14\0\0\0\0\0\0\0abcdefgh", 28};
  for (const std::string& bytes : {noLanguageData, emptyTable, backwardTable}) {
    SCOPED_TRACE(bytes.size());
    std::ofstream(tessdata / "eng.traineddata", std::ios::binary) << bytes;
    EXPECT_EXIT(
        {
          TessReader reader;
          std::exit(reader.open(tessdata.string(), "eng") ? 1 : 0);
        },
        testing::ExitedWithCode(0), "^$");
  }
  std::filesystem::remove_all(tessdata);
}

// Tesseract on rendered Latin words.
class RenderedWords : public ::testing::Test {
 protected:
  void SetUp() override {
    dictbuild::FontFile file{"dejavu", "DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0};
    std::string error;
    face_ = dictbuild::FontFace::open(file, &error);
    if (face_ == nullptr) GTEST_SKIP() << error;
    dir_ = tempFolder("words");
    setTessdataFolder(nullptr);
    ASSERT_EQ(openEnglishRecogDic(writeMap(dir_, kMap).c_str(), nullptr, 0, "", ""), kEnglishOk);
  }
  void TearDown() override {
    closeEnglishRecogDic();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  // The text drawn on one line; *ink is the union of its letters' ink.
  BitImage render(const std::string& text, Rect* ink) {
    std::vector<std::uint16_t> codes(text.begin(), text.end());
    dictbuild::LineStyle style;
    style.emPx = 36;
    dictbuild::RenderedText r = dictbuild::renderLine(*face_, codes, style, 16, dictbuild::Degradation{}, false);
    bool any = false;
    for (const auto& c : r.chars) {
      if (!c.ink) continue;
      *ink = any ? Rect{std::min(ink->x1, c.ink->x1), std::min(ink->y1, c.ink->y1), std::max(ink->x2, c.ink->x2),
                        std::max(ink->y2, c.ink->y2)}
                 : *c.ink;
      any = true;
    }
    return r.bits;
  }
  std::unique_ptr<dictbuild::FontFace> face_;
  std::filesystem::path dir_;
};

const std::vector<std::uint16_t> kLinux{0x826B, 0x8289, 0x828E, 0x8295, 0x8298};  // Ｌｉｎｕｘ

TEST_F(RenderedWords, ARunIsReadAsFullWidthLettersInPageCoordinates) {
  Rect ink;
  BitImage bits = render("Linux", &ink);
  CPICT_INFO page = dictbuild::bitPicture(bits);
  Recg* reading = nullptr;
  ASSERT_EQ(recogOneBoxEnglish(&page, &ink, nullptr, &reading), 1);
  EXPECT_EQ(firstCodes(reading), kLinux);
  for (const Recg* b = reading->next; b != reading; b = b->next) {
    EXPECT_GE(b->x1, ink.x1);
    EXPECT_LE(b->x2, ink.x2);
    EXPECT_LT(b->distances[0], 800);
    EXPECT_EQ(b->workMark, 0);
    if (b->prev != reading) {
      EXPECT_GT(b->x1, b->prev->x1);
    }
  }
  freeRecgList(&reading);
}

// The same word twice on a page: Tesseract reads it once, and the second
// reading lies where the second word is.
TEST_F(RenderedWords, AWordReadAgainIsAnsweredWithoutTesseractInItsOwnPlace) {
  Rect ink;
  const BitImage one = render("Linux", &ink);
  BitImage two(one.bytesPerRow * 8 * 2, one.height);
  ASSERT_EQ(two.bytesPerRow, one.bytesPerRow * 2);
  for (int y = 0; y < one.height; ++y)
    for (int half = 0; half < 2; ++half)
      std::copy_n(&one.bits[static_cast<std::size_t>(y) * one.bytesPerRow], one.bytesPerRow,
                  &two.bits[static_cast<std::size_t>(y) * two.bytesPerRow + half * one.bytesPerRow]);
  CPICT_INFO page = dictbuild::bitPicture(two);
  const int shift = one.bytesPerRow * 8;
  const Rect inks[2] = {ink, Rect{ink.x1 + shift, ink.y1, ink.x2 + shift, ink.y2}};

  TessReader reader;
  ASSERT_TRUE(reader.open(tessdataFolderOr(""), "eng"));
  const std::vector<ReadWord> first = reader.read(cutBoxPicture(page, inks[0], false), PictureLayout::Line);
  const std::vector<ReadWord> again = reader.read(cutBoxPicture(page, inks[1], false), PictureLayout::Line);
  EXPECT_EQ(reader.tesseractReads(), 1u);
  EXPECT_FALSE(first.empty());
  EXPECT_TRUE(sameWords(first, again));
  reader.close();
  ASSERT_TRUE(reader.open(tessdataFolderOr(""), "eng"));
  (void)reader.read(cutBoxPicture(page, inks[1], false), PictureLayout::Line);
  EXPECT_EQ(reader.tesseractReads(), 1u) << "a new open reads again";

  Recg* readings[2] = {nullptr, nullptr};
  for (int k = 0; k < 2; ++k) ASSERT_EQ(recogOneBoxEnglish(&page, &inks[k], nullptr, &readings[k]), 1);
  EXPECT_EQ(firstCodes(readings[0]), kLinux);
  EXPECT_EQ(firstCodes(readings[1]), kLinux);
  for (const Recg *a = readings[0]->next, *b = readings[1]->next; a != readings[0] && b != readings[1];
       a = a->next, b = b->next) {
    EXPECT_EQ(b->x1, a->x1 + shift);
    EXPECT_EQ(b->x2, a->x2 + shift);
    EXPECT_EQ(b->y1, a->y1);
    EXPECT_EQ(std::vector<std::uint16_t>(a->distances, a->distances + 3),
              std::vector<std::uint16_t>(b->distances, b->distances + 3));
  }
  for (Recg*& r : readings) freeRecgList(&r);
}

// A line read with its letters' alternatives right after a reading without
// them is decoded from the line network's outputs of that reading: it
// reads as a fresh reader reads it, letter for letter, with every
// alternative and confidence. Another line read in between, and a line
// read after another, read as fresh ones too (a line of its own and
// a thinned copy of the same line, whose prepared images differ).
TEST_F(RenderedWords, ALineReadAgainWithItsAlternativesReadsAsAFreshReading) {
  Rect ink;
  const BitImage bits = render("Debian 12 kernel", &ink);
  const CPICT_INFO page = dictbuild::bitPicture(bits);
  const BoxPicture line = cutBoxPicture(page, ink, false);
  const BoxPicture other = cutBoxPicture(page, ink, false, PictureStrokes::Thinned);
  const auto fresh = [](const BoxPicture& picture) {
    TessReader reader;
    return reader.open(tessdataFolderOr(""), "eng") ? reader.read(picture, PictureLayout::Line)
                                                    : std::vector<ReadWord>{};
  };
  const std::vector<ReadWord> freshLine = fresh(line), freshOther = fresh(other);
  ASSERT_FALSE(freshLine.empty());
  ASSERT_FALSE(sameWords(freshLine, freshOther));

  TessReader reader;
  ASSERT_TRUE(reader.open(tessdataFolderOr(""), "eng"));
  const std::vector<ReadWord> ownLetters = reader.read(line, PictureLayout::Line, LetterAlternatives::LeftOut);
  ASSERT_FALSE(ownLetters.empty());
  EXPECT_TRUE(sameWords(reader.read(line, PictureLayout::Line), freshLine));
  EXPECT_TRUE(sameWords(reader.read(other, PictureLayout::Line), freshOther));
  (void)reader.read(line, PictureLayout::Line, LetterAlternatives::LeftOut);  // answered by the memo
  (void)reader.read(other, PictureLayout::Line, LetterAlternatives::LeftOut);
  reader.close();
  ASSERT_TRUE(reader.open(tessdataFolderOr(""), "eng"));
  (void)reader.read(other, PictureLayout::Line, LetterAlternatives::LeftOut);
  EXPECT_TRUE(sameWords(reader.read(line, PictureLayout::Line), freshLine));
  EXPECT_EQ(reader.tesseractReads(), 2u);
}

TEST_F(RenderedWords, ARotatedRunIsTurnedBackAndMarked) {
  Rect ink;
  BitImage flat = render("Linux", &ink);
  // Set in a vertical line: the word turned a quarter turn right.
  BitImage bits(flat.height, flat.width);
  for (int y = 0; y < flat.height; ++y)
    for (int x = 0; x < flat.width; ++x)
      if (flat.black(x, y)) bits.set(flat.height - 1 - y, x, true);
  const Rect turned{flat.height - 1 - ink.y2, ink.x1, flat.height - 1 - ink.y1, ink.x2};
  CPICT_INFO page = dictbuild::bitPicture(bits);
  Recg* reading = nullptr;
  ASSERT_EQ(vrecogOneBoxEnglish(&page, &turned, nullptr, &reading), 1);
  EXPECT_EQ(firstCodes(reading), kLinux);
  for (const Recg* b = reading->next; b != reading; b = b->next) {
    EXPECT_EQ(b->workMark, kReadRotated);
    EXPECT_GE(b->y1, turned.y1);
    EXPECT_LE(b->y2, turned.y2);
    if (b->prev != reading) {
      EXPECT_GT(b->y1, b->prev->y1);
    }
  }
  freeRecgList(&reading);
}

TEST_F(RenderedWords, AFieldGetsWordSpacesAndLineFeeds) {
  Rect ink;
  BitImage bits = render("free software", &ink);
  CPICT_INFO page = dictbuild::bitPicture(bits);
  Fld field{};
  TextLine* line = createTextLine(&field.lines);
  ASSERT_NE(line, nullptr);
  line->x1 = ink.x1, line->y1 = ink.y1, line->x2 = ink.x2, line->y2 = ink.y2;
  ASSERT_EQ(recognizeEnglishAllForWin(&field, 1, &page, nullptr), 1);
  const std::vector<std::uint16_t> expected{0x8286, 0x8292, 0x8285, 0x8285, 0x8140, 0x8293, 0x828F, 0x8286,
                                            0x8294, 0x8297, 0x8281, 0x8292, 0x8285};
  EXPECT_EQ(firstCodes(line->chosen), expected);
  const Recg* space = line->chosen->next->next->next->next->next;
  EXPECT_EQ(space->attribute, 2);
  EXPECT_EQ(space->distances[0], 0);
  EXPECT_GT(space->x1, space->prev->x2);
  EXPECT_EQ(line->lineFeed, 1);
  freeTextLineList(&field.lines);
}

// What a reading holds, box by box.
std::vector<std::vector<int>> boxesOf(const Recg* list) {
  std::vector<std::vector<int>> out;
  if (list == nullptr) return out;
  for (const Recg* b = list->next; b != list; b = b->next) {
    std::vector<int> box{b->x1, b->y1, b->x2, b->y2, b->candidateCount, b->attribute, b->workMark};
    for (int i = 0; i < b->candidateCount; ++i) box.insert(box.end(), {b->codes[i], b->distances[i]});
    out.push_back(std::move(box));
  }
  return out;
}

TEST_F(RenderedWords, AStartAtFirstUseReadsAsAStartAtTheOpen) {
  Rect ink;
  BitImage bits = render("Linux 2.6", &ink);
  CPICT_INFO page = dictbuild::bitPicture(bits);
  Recg* atOpen = nullptr;
  ASSERT_EQ(recogOneBoxEnglish(&page, &ink, nullptr, &atOpen), 1);
  ASSERT_EQ(openEnglishRecogDicAtFirstUse(writeMap(dir_, kMap).c_str(), nullptr, 0, "", "", nullptr), kEnglishOk);
  Recg* atFirstUse = nullptr;
  ASSERT_EQ(recogOneBoxEnglish(&page, &ink, nullptr, &atFirstUse), 1);
  EXPECT_FALSE(boxesOf(atOpen).empty());
  EXPECT_EQ(boxesOf(atFirstUse), boxesOf(atOpen));
  freeRecgList(&atOpen);
  freeRecgList(&atFirstUse);
}

// The reader's start (the mapped language file, its settings given to
// Init) reads a run as Tesseract started plainly by path does: the same
// letters, boxes and confidences.
TEST_F(RenderedWords, TheReadersStartReadsAsAPlainStart) {
  Rect ink;
  const BitImage bits = render("Debian 12 kernel", &ink);
  const CPICT_INFO page = dictbuild::bitPicture(bits);
  const BoxPicture picture = cutBoxPicture(page, ink, false);
  TessReader reader;
  ASSERT_TRUE(reader.open(tessdataFolderOr(""), "eng"));
  std::vector<std::vector<float>> ours;
  for (const ReadWord& w : reader.read(picture, PictureLayout::Line))
    for (const ReadLetter& l : w.letters)
      ours.push_back({float(l.left), float(l.top), float(l.right), float(l.bottom), float(l.choices[0].code),
                      l.choices[0].confidence});

  tesseract::TessBaseAPI api;
  ASSERT_EQ(api.Init(tessdataFolderOr("").c_str(), "eng", tesseract::OEM_LSTM_ONLY), 0);
  api.SetVariable("lstm_choice_mode", "2");
  api.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
  api.SetImage(picture.bits.data(), picture.width, picture.height, 0, picture.bytesPerLine);
  api.SetSourceResolution(300);
  ASSERT_EQ(api.Recognize(nullptr), 0);
  std::vector<std::vector<float>> plain;
  std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
  ASSERT_NE(it, nullptr);
  do {
    int left, top, right, bottom;
    it->BoundingBox(tesseract::RIL_SYMBOL, &left, &top, &right, &bottom);
    const std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_SYMBOL));
    plain.push_back({float(left), float(top), float(right), float(bottom), float(text != nullptr ? firstCodePoint(text.get()) : 0),
                     it->Confidence(tesseract::RIL_SYMBOL)});
  } while (it->Next(tesseract::RIL_SYMBOL));
  it.reset();
  api.End();
  EXPECT_GE(ours.size(), 12u);
  EXPECT_EQ(ours, plain);
}

// Without the alternatives a turned run reads into the same boxes, each
// with the first candidate of the full reading alone, whichever of the two
// readings comes first.
TEST_F(RenderedWords, OwnLettersAreTheFirstCandidatesOfTheFullReading) {
  Rect ink;
  const BitImage flat = render("Debian 12 kernel", &ink);
  BitImage turnedBits(flat.height, flat.width);
  for (int y = 0; y < flat.height; ++y)
    for (int x = 0; x < flat.width; ++x)
      if (flat.black(x, y)) turnedBits.set(flat.height - 1 - y, x, true);
  const Rect turned{flat.height - 1 - ink.y2, ink.x1, flat.height - 1 - ink.y1, ink.x2};
  for (const bool ownFirst : {true, false}) {
    SCOPED_TRACE(ownFirst ? "own letters first" : "full reading first");
    ASSERT_EQ(openEnglishRecogDic(writeMap(dir_, kMap).c_str(), nullptr, 0, "", ""), kEnglishOk);
    CPICT_INFO page = dictbuild::bitPicture(turnedBits);
    Recg* own = nullptr;
    Recg* full = nullptr;
    if (ownFirst) ASSERT_EQ(vrecogOneBoxEnglishOwnLetters(&page, &turned, nullptr, &own), 1);
    ASSERT_EQ(vrecogOneBoxEnglish(&page, &turned, nullptr, &full), 1);
    if (!ownFirst) ASSERT_EQ(vrecogOneBoxEnglishOwnLetters(&page, &turned, nullptr, &own), 1);
    std::vector<std::vector<int>> firsts = boxesOf(full);
    bool anyAlternative = false;
    for (std::vector<int>& box : firsts) {
      anyAlternative = anyAlternative || box[4] > 1;
      box[4] = 1;
      box.resize(9);
    }
    EXPECT_GE(firsts.size(), 12u);
    EXPECT_TRUE(anyAlternative);
    EXPECT_EQ(boxesOf(own), firsts);
    freeRecgList(&own);
    freeRecgList(&full);
  }
}

TEST_F(RenderedWords, OneLetterIsReadIntoItsBox) {
  Rect ink;
  BitImage bits = render("Q", &ink);
  CPICT_INFO page = dictbuild::bitPicture(bits);
  Recg box{};
  box.x1 = ink.x1, box.y1 = ink.y1, box.x2 = ink.x2, box.y2 = ink.y2;
  ASSERT_EQ(recognizeEnglishChar(&page, &box, nullptr), 1);
  EXPECT_EQ(box.codes[0], 0x8270);  // Ｑ
  EXPECT_EQ(box.x1, ink.x1);
}

}  // namespace
}  // namespace quvel::ferrisk
