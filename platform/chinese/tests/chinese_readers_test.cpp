// The Chinese and Korean readers on Tesseract: modes refused without their
// language data, lines and columns read in each direction, one box read.

#include "platform/chinese/chinese_readers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/chinese/fixtures/cjk_page.h"
#include "records/recg_list.h"
#include "records/text_line_list.h"
#include "platform/base/cp932.h"
#include "platform/chinese/chinese_distances.h"
#include "platform/base/code_pages.h"
#include "platform/chinese/reading_modes.h"

namespace quvel::chinese {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDebianTessdata = "/usr/share/tesseract-ocr/5/tessdata";

CodePage codePageOf(int mode) { return readingMode(mode)->codePage; }

// The text of a chosen list in the mode's code page.
std::u32string textOf(const Recg* list, int mode) {
  std::u32string out;
  if (list == nullptr) return out;
  for (const Recg* r = list->next; r != list; r = r->next)
    if (r->candidateCount > 0 || r->codes[0] == 0x8140) out.push_back(codeToUnicode(codePageOf(mode), r->codes[0]));
  return out;
}

// Every test leaves the readers at Debian's data and mode 0.
class ChineseReaders : public ::testing::Test {
 protected:
  void TearDown() override {
    setTessdataFolder("");
    quellinSetLanguage(0);
    quellinSetDirection(0);
    quellinOpenDic(nullptr);
    static_cast<void>(quellinTakeMessage());
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
  }
  // A tessdata folder of this process holding links to the named data.
  fs::path tessdataWith(const std::vector<std::string>& languages) {
    folder_ = fs::temp_directory_path() / ("chinese_tessdata_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    for (const std::string& l : languages)
      fs::create_symlink(fs::path(kDebianTessdata) / (l + ".traineddata"), folder_ / (l + ".traineddata"));
    return folder_;
  }
  fs::path folder_;
};

TEST_F(ChineseReaders, AModeWithoutItsLanguageDataIsRefusedNamingThePackages) {
  struct Case {
    std::vector<std::string> present;
    int mode;
    std::vector<std::string> named;
  };
  const Case cases[] = {
      {{}, 100, {"tesseract-ocr-chi-sim", "tesseract-ocr-chi-sim-vert"}},
      {{"chi_tra"}, 200, {"tesseract-ocr-chi-tra-vert"}},
      {{"chi_sim", "chi_sim_vert", "kor_vert"}, 300, {"tesseract-ocr-kor"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    setTessdataFolder(tessdataWith(c.present).c_str());
    ASSERT_EQ(quellinSetLanguage(0), kChineseOk);
    EXPECT_LT(quellinSetLanguage(c.mode), 0);
    const char* message = quellinTakeMessage();
    ASSERT_NE(message, nullptr);
    const std::string text = cp932ToUtf8(message).value_or("");
    for (const std::string& package : c.named) EXPECT_NE(text.find(package), std::string::npos) << text;
    EXPECT_EQ(quellinTakeMessage(), nullptr);  // said once
    // The mode in force stays off: nothing is read.
    Recg box{};
    box.x2 = box.y2 = 10;
    const CPICT_INFO empty{};
    EXPECT_EQ(zanthelRecognizeBox(&empty, &box, nullptr), 0);
  }
  // With every pack present the mode is taken; other values never are.
  setTessdataFolder(tessdataWith({"chi_sim", "chi_sim_vert"}).c_str());
  EXPECT_EQ(quellinSetLanguage(100), kChineseOk);
  EXPECT_EQ(quellinTakeMessage(), nullptr);
  EXPECT_EQ(quellinSetLanguage(150), kChineseBadArgument);
  EXPECT_EQ(quellinSetDirection(2), kChineseBadArgument);
}

TEST_F(ChineseReaders, LinesAndColumnsAreReadInTheirDirection) {
  for (const cjkpage::Script& script : cjkpage::scripts()) {
    SCOPED_TRACE(script.language);
    std::unique_ptr<dictbuild::FontFace> face = cjkpage::openFace(script);
    ASSERT_NE(face, nullptr) << script.face << " is not installed (fonts-noto-cjk)";
    ASSERT_EQ(quellinSetLanguage(script.mode), kChineseOk);
    for (const bool vertical : {false, true}) {
      SCOPED_TRACE(vertical ? "vertical" : "horizontal");
      const std::vector<std::u32string> lines{script.lines[0]};
      const cjkpage::Page page = cjkpage::renderPage(*face, lines, vertical, vertical ? 400 : 2000,
                                                     vertical ? 2200 : 400);
      Fld field{};
      field.attr.direction = vertical ? kDirectionVertical : kDirectionHorizontal;
      TextLine* line = createTextLine(&field.lines);
      ASSERT_NE(line, nullptr);
      const Rect& r = page.lineRects[0];
      line->x1 = r.x1, line->y1 = r.y1, line->x2 = r.x2, line->y2 = r.y2;
      ASSERT_EQ(zanthelRecognizeFld(&page.image, &field), 1);
      const std::u32string read = textOf(line->chosen, script.mode);
      EXPECT_LE(cjkpage::characterErrorRate(lines, read), vertical ? 0.05 : 0.0);
      // Boxes lie inside the line, in reading order. A vertical line may
      // lose a punctuation sign.
      for (const Recg* b = line->chosen->next; b != line->chosen; b = b->next) {
        EXPECT_GE(b->x1, r.x1);
        EXPECT_LE(b->y2, r.y2);
        if (b->prev != line->chosen) {
          EXPECT_GE(vertical ? b->y1 : b->x1, vertical ? b->prev->y1 : b->prev->x1);
        }
      }
      // Hangul keeps its word spaces.
      EXPECT_EQ(read.find(U'\u3000') != std::u32string::npos, script.mode == kModeHangul);
      freeTextLineList(&field.lines);
    }
  }
}

TEST_F(ChineseReaders, OneBoxIsReadIntoItsCandidates) {
  const cjkpage::Script& script = cjkpage::scripts()[0];
  std::unique_ptr<dictbuild::FontFace> face = cjkpage::openFace(script);
  ASSERT_NE(face, nullptr);
  const cjkpage::Page page = cjkpage::renderPage(*face, {U"书"}, false, 400, 300);
  Recg box{};
  const Rect& r = page.lineRects[0];
  box.x1 = r.x1, box.y1 = r.y1, box.x2 = r.x2, box.y2 = r.y2;
  // The mode off: no reader.
  EXPECT_EQ(zanthelRecognizeBox(&page.image, &box, nullptr), 0);
  ASSERT_EQ(quellinSetLanguage(kModeSimplified), kChineseOk);
  ASSERT_EQ(zanthelRecognizeBox(&page.image, &box, nullptr), 1);
  EXPECT_EQ(box.codes[0], 0xCAE9);  // 书 in CP936
  EXPECT_GE(box.candidateCount, 1);
  EXPECT_LT(box.distances[0], 1200);
  for (int i = 1; i < box.candidateCount; ++i) EXPECT_GE(box.distances[i], box.distances[i - 1]);
  EXPECT_EQ(box.x1, r.x1);
  // A blank box: read, with no candidate and the distance of nothing.
  Recg blank{};
  blank.x1 = 10, blank.y1 = 10, blank.x2 = 60, blank.y2 = 60;
  ASSERT_EQ(zanthelRecognizeBox(&page.image, &blank, nullptr), 1);
  EXPECT_EQ(blank.candidateCount, 0);
  EXPECT_EQ(blank.distances[0], kNothingDistance);
}

TEST_F(ChineseReaders, TheChineseFolderMayReplaceTheDistanceMap) {
  const cjkpage::Script& script = cjkpage::scripts()[0];
  std::unique_ptr<dictbuild::FontFace> face = cjkpage::openFace(script);
  ASSERT_NE(face, nullptr);
  const cjkpage::Page page = cjkpage::renderPage(*face, {U"书"}, false, 400, 300);
  ASSERT_EQ(quellinSetLanguage(kModeSimplified), kChineseOk);
  auto firstDistance = [&page] {
    Recg box{};
    const Rect& r = page.lineRects[0];
    box.x1 = r.x1, box.y1 = r.y1, box.x2 = r.x2, box.y2 = r.y2;
    EXPECT_EQ(zanthelRecognizeBox(&page.image, &box, nullptr), 1);
    return box.distances[0];
  };
  const fs::path folder = tessdataWith({});  // a folder of this process
  // A map that puts every confidence at 1234.
  const ferrisk::DistanceMap flat{{"chi_sim"}, {{0, 1234}, {1000, 1234}}};
  const std::vector<std::uint8_t> bytes = ferrisk::serializeDistanceMap(flat);
  std::ofstream(folder / "distance.lin", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ASSERT_EQ(quellinOpenDic(folder.c_str()), kChineseOk);
  EXPECT_EQ(firstDistance(), 1234);
  // A broken map is said and the built-in one holds; so it does without one.
  std::ofstream(folder / "distance.lin", std::ios::binary) << "QVEN";
  EXPECT_EQ(quellinOpenDic(folder.c_str()), kChineseBadData);
  const std::uint16_t builtIn = firstDistance();
  EXPECT_LT(builtIn, 1200);
  EXPECT_EQ(quellinOpenDic((folder / "missing").c_str()), kChineseOk);
  EXPECT_EQ(firstDistance(), builtIn);
}

}  // namespace
}  // namespace quvel::chinese
