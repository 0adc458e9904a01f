// The page pass of recognition and the recognition of fields, with the
// recogniser's line driver faked: grouping, the messages of failed groups,
// a stop, fields already read, the grey-page check and the written text.

#include "engine/linerecog/recog_dispatch.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/layout/measures/recognition_switches.h"
#include "engine/linerecog/field_recognition.h"
#include "engine/linerecog/fixtures/lang_reject_fixture.h"
#include "engine/linerecog/fixtures/scripted_recognizer.h"
#include "engine/linerecog/lang_reject_dictionary.h"
#include "engine/linerecog/lang_reject_marks.h"
#include "engine/linerecog/multi_lang_engine.h"
#include "engine/linerecog/stop_window.h"
#include "engine/linerecog/tests/stream_test_util.h"
#include "platform/base/cp932.h"
#include "platform/brennick/common_state.h"
#include "platform/chinese/chinese_readers.h"
#include "platform/ui/headless_ui.h"
#include "records/box_corners.h"

using namespace linerecog::test;

namespace {

// The fake line driver: every line gets one chosen box, the line's
// rectangle read as 'あ'; each call is logged with its field.
struct FakeDriver {
  static inline std::vector<const Fld*> calls;
  static inline std::int16_t result = 1;
  static inline std::vector<std::pair<std::int32_t, std::uint8_t>> directions;  // argument, field's byte
  static inline std::vector<std::uint16_t> codes;  // the chosen boxes of every line, all on its rectangle
  static std::int16_t drive(const CPICT_INFO*, Fld* field, std::uint32_t, std::int32_t direction) {
    calls.push_back(field);
    directions.emplace_back(direction, field->attr.direction);
    if (result < 1) return result;
    for (TextLine* line = field->lines->next; line != field->lines; line = line->next) {
      freeRecgList(&line->chosen);
      for (std::uint16_t code : codes) {
        Recg* r = createRecg(&line->chosen);
        dorvane::copyCorners(*r, *line);
        r->codes[0] = code;
        r->distances[0] = 500;
        r->candidateCount = 1;
      }
    }
    return result;
  }
};

// "1" for each chosen box of the field's lines that the reject pass marked,
// "0" for the others.
std::string chosenMarks(const Fld& field) {
  std::string marks;
  for (const TextLine* line = field.lines->next; line != field.lines; line = line->next) {
    if (line->chosen == nullptr) continue;
    for (const Recg* r = line->chosen->next; r != line->chosen; r = r->next)
      marks += (r->confidence[0] & dorvane::kUnlikelyCharMark) != 0 ? '1' : '0';
  }
  return marks;
}

// The message box of the dispatch's page context: keeps what it shows.
struct Messages final : MessageBoxPort {
  static inline std::vector<std::string> shown;
  int showText(const char* text) const override {
    shown.push_back(quvel::cp932ToUtf8(text).value_or("?"));
    return 1;
  }
};

class Dispatch : public StreamTest {
 protected:
  Dispatch() : pixels_(kBytesPerRow * kHeight, 0) {
    FakeDriver::calls.clear();
    FakeDriver::directions.clear();
    FakeDriver::result = 1;
    FakeDriver::codes = {sjis("あ")};
    Messages::shown.clear();
    recognizer_.setLineDriver(FakeDriver::drive);
    image_.pixels = pixels_.data();
    image_.width = kBytesPerRow * 8;
    image_.height = kHeight;
    image_.bytesPerRow = kBytesPerRow;
    image_.bitsPerPixel = 1;
    image_.xResolution = image_.yResolution = 300;
  }
  ~Dispatch() override {
    closeStopWindow();
    for (Fld*& list : flds_.list) freeFldList(&list);
  }

  // A text field with one line of one work box on row y.
  Fld* addTextField(std::int32_t y, std::uint8_t code = kAreaCodeText) {
    Fld* f = addField(&flds_.list[kLayoutFields], code);
    f->y1 = y;
    f->y2 = y + 30;
    addWorkLine(f, y);
    return f;
  }
  static TextLine* addWorkLine(Fld* f, std::int32_t y) {
    TextLine* line = createTextLine(&f->lines);
    line->x1 = 10;
    line->y1 = y;
    line->x2 = 40;
    line->y2 = y + 30;
    Recg* box = createRecg(&line->recg);
    box->x1 = 10;
    box->y1 = y;
    box->x2 = 40;
    box->y2 = y + 30;
    return line;
  }

  // Reads the fields with the recogniser's page context and its grey page.
  short dispatch(const CPICT_INFO* greyPage = nullptr) {
    PageContext page = recognizer_.context();
    page.greyPage = greyPage;
    page.messages = &messages_;
    return dispatchRecgByLang(page, flds_.list[kLayoutFields], image_.width, image_.height, &flds_, nullptr, &image_,
                              nullptr, &owner_);
  }

  static constexpr int kBytesPerRow = 64;
  static constexpr int kHeight = 400;
  dorvane::testing::ScriptedRecognizer recognizer_;
  Messages messages_;
  Buffers buffers_{400, 100};
  std::vector<std::uint8_t> pixels_;
  CPICT_INFO image_{};
  LayoutFlds flds_{};
  int owner_ = 0;
};

TEST_F(Dispatch, NullAndEmptyListsReadNothing) {
  EXPECT_EQ(dispatchRecgByLang(recognizer_.context(), nullptr, 0, 0, &flds_, nullptr, &image_, nullptr), 0);
  createFld(&flds_.list[kLayoutFields]);
  freeFldBp(flds_.list[kLayoutFields]->next);
  EXPECT_EQ(dispatch(), 0);
  EXPECT_TRUE(FakeDriver::calls.empty());
  EXPECT_EQ(recgOutputState().cellCount, 0);
}

TEST_F(Dispatch, ReadsEveryFieldAndWritesItsText) {
  addTextField(20);
  addTextField(100);
  EXPECT_EQ(dispatch(), 0);
  EXPECT_EQ(FakeDriver::calls.size(), 2u);
  EXPECT_EQ(streamText(buffers_.written()), "あ\n<L><F>あ\n<L><F>");
  EXPECT_TRUE(Messages::shown.empty());
}

// The reject pass runs on every field, with the language reject dictionary
// loaded: its marks appear in reject output mode 2 only, and its result
// (0, nothing to report) is no failure of the field.
TEST_F(Dispatch, TheRejectPassMarksInModeTwoAndNeverFailsTheField) {
  using namespace dorvane::testing;
  dorvane::LangRejectContent content = smallLangRejectContent();
  fixtureBigram(content, kRjA, kRjI) = 0;  // あい is rare: あ is marked before いう
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("dispatch_reject_" + std::to_string(::getpid()) + ".dic");
  std::string error;
  ASSERT_TRUE(dorvane::writeLangRejectDic(path.string(), content, error)) << error;
  ASSERT_EQ(loadLangRejectDic(path.string().c_str()), 1);
  std::filesystem::remove(path);
  FakeDriver::codes = {kRjA, kRjI, kRjU};
  for (unsigned mode : {1u, 2u}) {
    for (Fld*& list : flds_.list) freeFldList(&list);
    Fld* fields[] = {addTextField(20), addTextField(100)};
    SetRejectoutRecog(mode);
    EXPECT_EQ(dispatch(), 0) << mode;
    SetRejectoutRecog(0);
    for (const Fld* f : fields) EXPECT_EQ(chosenMarks(*f), mode == 2 ? "100" : "000") << mode;
    EXPECT_TRUE(Messages::shown.empty()) << mode;
  }
  freeLangRejectDic();
}

// Fields join a group on equal area code, direction and language; a table
// always starts one; in an automatic area the (field, column) pair may not
// go back, and a group starts from the pair (1, 1).
TEST_F(Dispatch, GroupsOfFields) {
  Fld table1{}, table2{}, text{}, vertical{}, english{};
  table1.attr.kind = table2.attr.kind = kFldKindTable;
  text.attr.kind = vertical.attr.kind = english.attr.kind = kFldKindText;
  vertical.attr.direction = kDirectionVertical;
  english.attr.language = 1;
  const RecgGroupKey key = recgGroupKeyOf(table1);
  EXPECT_FALSE(joinsRecgGroup(key, table2));
  EXPECT_TRUE(joinsRecgGroup(key, text));
  EXPECT_FALSE(joinsRecgGroup(key, vertical));
  EXPECT_FALSE(joinsRecgGroup(key, english));

  Fld a{}, b{};
  a.attr.code = b.attr.code = kAreaCodeAuto;
  a.attr.kind = b.attr.kind = kFldKindText;
  a.fieldNo = b.fieldNo = 1;
  a.column = 1;
  b.column = -1;
  RecgGroupKey autoKey = recgGroupKeyOf(a);
  EXPECT_FALSE(joinsRecgGroup(autoKey, b));  // (1, -1) is before (1, 1)
  b.column = 1;
  b.attr.direction = kDirectionVertical;     // direction is not compared in automatic areas
  EXPECT_TRUE(joinsRecgGroup(autoKey, b));
}

// A failing group ends the page with its result and its message.
TEST_F(Dispatch, FailedGroupsShowTheirMessage) {
  struct Case {
    std::int16_t driverResult;
    short expected;
    const char* message;
  };
  for (const Case& c : {Case{-110, -110, "メモリーが足りません"}, Case{-111, -111, "メモリーが足りません"},
                        Case{-121, -121, "字種ファイルが開けません"}, Case{-77, -77, nullptr}}) {
    SCOPED_TRACE(c.driverResult);
    for (Fld*& list : flds_.list) freeFldList(&list);
    Messages::shown.clear();
    FakeDriver::calls.clear();
    addTextField(20);
    addTextField(100, kAreaCodeTextOnly);  // a second group, never reached
    FakeDriver::result = c.driverResult;
    EXPECT_EQ(dispatch(), c.expected);
    EXPECT_EQ(FakeDriver::calls.size(), 1u);
    if (c.message != nullptr) {
      EXPECT_EQ(Messages::shown, std::vector<std::string>{c.message});
    } else {
      EXPECT_TRUE(Messages::shown.empty());
    }
  }
}

TEST_F(Dispatch, AStopEndsThePageFreesTheLayoutAndClosesTheWindow) {
  quvel::ui::HeadlessEngineUi ui;
  quvel::ui::ScopedEngineUi scoped{ui};
  recgOutputState().showStopWindow = 1;
  ui.pressStopAt(2);  // during the first line of the first field
  addTextField(20);
  addTextField(100);
  createFld(&flds_.list[kLayoutHSeparators]);
  createFld(&flds_.list[kLayoutExtra]);
  EXPECT_EQ(dispatch(), kRecgStopped);
  EXPECT_FALSE(stopWindowShown());
  for (int i = kLayoutFields; i <= kLayoutExtra; ++i) EXPECT_EQ(flds_.list[i], nullptr) << i;
  EXPECT_EQ(recgOutputState().cellCount, 0);
}

TEST_F(Dispatch, FieldsAlreadyReadAreSkippedAndPartlyReadOnesReadAgain) {
  Fld* done = addTextField(20);
  addWorkLine(done, 60);
  Fld* partly = addTextField(100);
  addWorkLine(partly, 140);
  for (TextLine* line = done->lines->next; line != done->lines; line = line->next) createRecg(&line->chosen);
  createRecg(&partly->lines->next->chosen);  // the first line only
  const std::uint16_t kept = 0x8ABF;
  done->lines->next->chosen->next->codes[0] = kept;

  EXPECT_EQ(isFldAlreadyRecognized(done), 1);
  EXPECT_EQ(dispatch(), 0);
  EXPECT_EQ(FakeDriver::calls, std::vector<const Fld*>{partly});
  EXPECT_EQ(done->lines->next->chosen->next->codes[0], kept);
  for (TextLine* line = partly->lines->next; line != partly->lines; line = line->next) {
    ASSERT_NE(line->chosen, nullptr);
    EXPECT_EQ(line->chosen->next->codes[0], sjis("あ"));
  }
}

TEST_F(Dispatch, EngineModesOfTheGreyPageNeedOne) {
  addTextField(20);
  recognizer_.setEngineMode(10);
  CPICT_INFO grey{};
  EXPECT_EQ(dispatch(), kRecgNoGreyImage);  // a page without a grey image
  Messages::shown.clear();
  EXPECT_EQ(dispatch(&grey), kRecgNoGreyImage);
  EXPECT_EQ(Messages::shown, std::vector<std::string>{"グレースケール画像が存在しません"});
  EXPECT_TRUE(FakeDriver::calls.empty());

  std::uint8_t pixel = 0;
  grey.pixels = &pixel;
  EXPECT_EQ(dispatch(&grey), 0);
  EXPECT_EQ(FakeDriver::calls.size(), 1u);
}

// Without the recogniser's dictionaries the reading says why they did not
// open, not what a reading without them would report.
TEST_F(Dispatch, AClosedDictionarySetShowsItsOwnMessage) {
  addTextField(20);
  recognizer_.setJapaneseSetOpenResult([](const char** message) {
    *message = "\x8E\xAB\x8F\x91";  // 辞書
    return -121;
  });
  EXPECT_EQ(dispatch(), -121);
  EXPECT_EQ(Messages::shown, std::vector<std::string>{"辞書"});
  EXPECT_TRUE(FakeDriver::calls.empty());
}

// A group that cannot be read (result 0) says so and keeps its place; the
// page goes on. Without the English recogniser every European group is one.
TEST_F(Dispatch, AnUnreadGroupDoesNotEndThePage) {
  recgOutputState().englishEngine = 1;
  addTextField(20)->attr.language = 1002;
  addTextField(100);
  EXPECT_EQ(dispatch(), 0);
  EXPECT_EQ(Messages::shown, std::vector<std::string>{"認識を失敗しました "});
  EXPECT_EQ(FakeDriver::calls.size(), 1u);
  EXPECT_EQ(streamText(buffers_.written()), "<F>あ\n<L><F>");

  for (Fld*& list : flds_.list) freeFldList(&list);
  Messages::shown.clear();
  addTextField(20);
  addTextField(100, kAreaCodeTextOnly);
  FakeDriver::result = 0;
  EXPECT_EQ(dispatch(), 0);
  EXPECT_EQ(Messages::shown, (std::vector<std::string>{"認識を失敗しました ", "認識を失敗しました "}));
  EXPECT_EQ(FakeDriver::calls.size(), 3u);
}

// Without the multi-language engine's library every European group goes to
// the English recogniser, whatever its language, and the user is told once
// which library is missing.
TEST_F(Dispatch, WithoutTheMultiLanguageEngineEuropeanGroupsGoToTheEnglishRecogniser) {
  static std::vector<std::int16_t> languages;
  languages.clear();
  recognizer_.setEnglishFlds([](Fld* first, int, CPICT_INFO*, LayoutFlds*) {
    languages.push_back(first->attr.language);
    return 1;
  });
  addTextField(20)->attr.language = 1003;
  addTextField(100)->attr.language = 1;
  EXPECT_EQ(dispatch(), 0);
  EXPECT_EQ(dispatch(), 0);
  EXPECT_EQ(languages, (std::vector<std::int16_t>{1003, 1, 1003, 1}));
  EXPECT_EQ(multiLangEngineLoaded(), 0);
  ASSERT_EQ(Messages::shown.size(), 1u);
  EXPECT_NE(Messages::shown[0].find("libdunmarl.so is not installed"), std::string::npos) << Messages::shown[0];
}

// With the picture filter, fields lying wholly inside a picture are
// dropped and the picture advances the field numbers without text.
TEST_F(Dispatch, ThePictureFilterDropsFieldsInsidePictures) {
  recgOutputState().pictureFilter = 1;
  Fld* picture = addField(&flds_.list[kLayoutFields], kAreaCodeText, kFldKindPicture);
  picture->x1 = 0;
  picture->y1 = 0;
  picture->x2 = 500;
  picture->y2 = 90;
  addTextField(20);   // inside
  addTextField(200);  // below
  EXPECT_EQ(dispatch(), 0);
  EXPECT_EQ(numberOfFlds(flds_.list[kLayoutFields]), 2);
  EXPECT_EQ(FakeDriver::calls.size(), 1u);
  const std::vector<TextCellFields> cells = buffers_.written();
  EXPECT_EQ(streamText(cells), "あ\n<L><F>");
  EXPECT_EQ(cells.back().fieldNo, 2);
}

// Directions other than 0 take the vertical path; the line driver, which
// knows directions 0 and 1, sees 1 and the field keeps its own value.
TEST_F(Dispatch, EveryOtherDirectionIsReadVertically) {
  for (std::uint8_t d : {0, 1, 2, 3, 4}) addTextField(20 + 40 * d, kAreaCodeText)->attr.direction = d;
  EXPECT_EQ(dispatch(), 0);
  using D = std::pair<std::int32_t, std::uint8_t>;
  EXPECT_EQ(FakeDriver::directions, (std::vector<D>{{1, 0}, {2, 1}, {2, 1}, {2, 1}, {2, 1}}));
  std::vector<std::uint8_t> kept;
  for (Fld* f = flds_.list[kLayoutFields]->next; f != flds_.list[kLayoutFields]; f = f->next) kept.push_back(f->attr.direction);
  EXPECT_EQ(kept, (std::vector<std::uint8_t>{0, 1, 2, 3, 0}));  // 4: the wide field is written as horizontal
}

// The line steps of a field measure with the common library's size tests,
// which read the writing direction from the shared recognition state: while
// they run, it holds the field's own direction, whatever field was read
// before (the last one of an earlier page leaves its direction there, and
// the line driver, which sets it, runs only after these steps).
TEST_F(Dispatch, TheLineStepsSeeTheFieldsOwnDirectionWhateverWasReadBefore) {
  std::vector<std::int16_t> seen;
  recognizer_.setFallback([&seen](const Recg&) {
    seen.push_back(rcg__.direction);
    dorvane::testing::ScriptedAnswer a;
    a.candidates = {{sjis("あ"), 500}};
    return a;
  });
  for (const std::int16_t before : {0, 1}) {
    SCOPED_TRACE(before);
    for (Fld*& list : flds_.list) freeFldList(&list);
    addTextField(20)->attr.direction = kDirectionVertical;
    addTextField(100)->attr.direction = kDirectionHorizontal;
    addTextField(180)->attr.direction = kDirectionVertical;
    seen.clear();
    rcg__.direction = before;
    EXPECT_EQ(dispatch(), 0);
    EXPECT_EQ(seen, (std::vector<std::int16_t>{1, 0, 1}));
  }
  rcg__.direction = 0;
}

// The counts the multi-language engine reports are taken only up to the
// room it was offered, so later writes stay inside the caller's buffers.
TEST_F(Dispatch, MultiLanguageCountsAreCutToTheRoomOffered) {
  recgOutputState().cellCount = 10;
  recgOutputState().rectCount = 3;
  MultiLangPageBlock block;
  fillMultiLangBlock(block, image_, nullptr);
  EXPECT_EQ(block.freeCells, 390);
  EXPECT_EQ(block.freeRects, 97);
  EXPECT_EQ(block.nextCell, buffers_.cells.data() + 10);
  const std::uint16_t offeredCells = block.freeCells;
  const std::uint16_t offeredRects = block.freeRects;
  block.freeCells = 5000;  // over-reported
  block.freeRects = 7;
  takeMultiLangCounts(block, offeredCells, offeredRects);
  EXPECT_EQ(recgOutputState().cellCount, 400);
  EXPECT_EQ(recgOutputState().rectCount, 10);
  // No engine ships: the binding finds no library.
  EXPECT_EQ(bindMultiLangEngine(), 0);
  EXPECT_EQ(multiLangEngineLoaded(), 0);
}

TEST(FieldRecognition, MeanDistancesLeaveOutMarksAndStrokeLikeCharacters) {
  Fld* list = nullptr;
  Fld* f = addField(&list);
  TextLine* line = addLine(f, "漢字一ー、", 100, 600);
  line->chosen->next->distances[0] = 800;  // 漢
  TextLine* second = addLine(f, "あ", 140, 900);
  std::int32_t sum = 0, count = 0;
  EXPECT_EQ(fldMeanDistance(f, &sum, &count), (800 + 600 + 900) / 3);
  EXPECT_EQ(line->lineMeanDistance, 700);
  EXPECT_EQ(second->lineMeanDistance, 900);
  EXPECT_EQ(listMeanDistances(list), (800 + 600 + 900) / 3);
  EXPECT_EQ(f->noiseScore, (800 + 600 + 900) / 3);
  freeFldList(&list);
}

TEST(FieldRecognition, ModeSwitches) {
  // A Chinese mode without its language data is refused, and the user is
  // told which package is missing.
  const std::filesystem::path empty =
      std::filesystem::temp_directory_path() / ("mode_switch_tessdata_" + std::to_string(::getpid()));
  std::filesystem::create_directories(empty);
  quvel::chinese::setTessdataFolder(empty.c_str());
  const char* message = nullptr;
  EXPECT_EQ(setChineseMode(300, &message), 0);
  ASSERT_NE(message, nullptr);
  const std::string shown = quvel::cp932ToUtf8(message).value_or("");
  EXPECT_NE(shown.find("tesseract-ocr-kor"), std::string::npos) << shown;
  quvel::chinese::setTessdataFolder("");
  std::filesystem::remove_all(empty);
  EXPECT_EQ(setChineseMode(5, &message), 0);
  EXPECT_EQ(message, nullptr);
  EXPECT_EQ(GetGBKLang(), 0);
  // With Debian's packs the mode is taken.
  EXPECT_EQ(setChineseMode(100, &message), 1);
  EXPECT_EQ(message, nullptr);
  EXPECT_EQ(GetGBKLang(), 100);
  EXPECT_EQ(setChineseMode(0, nullptr), 1);
  EXPECT_EQ(SetObliqueRecog(7), 1);
  EXPECT_EQ(GetObliqueRecog(), 1);
  EXPECT_EQ(SetObliqueRecog(0), 0);
  for (auto [selector, kind] : {std::pair{10, 1}, {11, 2}, {12, 35}, {0, 3}, {13, 3}}) {
    EXPECT_EQ(altCharKindOf(selector), kind) << selector;
  }
}

}  // namespace
