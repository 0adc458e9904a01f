// The English recogniser: its codes, its distance map, its box pictures, its
// boxes, the absent-data behaviour and Tesseract on a few rendered words.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
