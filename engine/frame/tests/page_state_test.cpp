// The page state: its reset, its release at unload and the start-up that
// cannot open the recognition dictionaries.

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "records/fld_list.h"
#include "engine/frame/lifecycle.h"
#include "platform/brennick/brennick.h"
#include "platform/ferrisk/ferrisk.h"
#include "recog_jpn/kestrun.h"
#include "engine/layout/rules/keisen_detection.h"
#include "engine/layout/rules/keisen_params.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/measures/recg_thresholds.h"
#include "records/text_line_list.h"
#include "engine/frame/tests/frame_test_util.h"
#include "engine/frame/dorvane.h"
#include "engine/frame/page_context.h"
#include "engine/frame/recog_dictionaries.h"
#include "engine/templates/template_dialog.h"
#include "engine/templates/template_names.h"
#include "platform/alloc/alloc.h"
#include "platform/imageio/imageio.h"

using dorvane::test::FrameTest;

namespace {

// Size and depth are set first because the creation call gets nothing but the record. A failed
// assertion leaves only this helper; the calling test carries on.
void makeImage(CPICT_INFO& record, int width, int height, int bits) {
  record.width = width;
  record.height = height;
  record.bitsPerPixel = static_cast<std::int16_t>(bits);
  ASSERT_EQ(CreateNewImageToCPictInfo(&record), kImgOk);
}

// Each pass hands over the same list head, so the new lines gather on one list.
void addKeisen(Keisen** list, int count) {
  for (int i = 0; i < count; ++i) ASSERT_NE(createKeisen(list), nullptr);
}

// Fills every image slot, ruled-line list and field list that the page state
// holds, and the values a reset sets.
void fillPageState() {
  PageState& state = pageState();
  makeImage(state.layoutImage[0], 64, 40, 1);
  // One eighth of the 64 x 40 page each way: 64 / 8 = 8 and 40 / 8 = 5.
  makeImage(state.layoutImage[kShrinkImageRecord], 8, 5, 1);
  makeImage(state.gimg0[0], 64, 40, 8);
  makeImage(state.colorImage[0], 64, 40, 24);
  makeImage(state.rcgImage[0], 64, 40, 1);
  makeImage(state.closedImage[0], 64, 40, 1);
  addKeisen(&state.keisenLists.horizontal, 2);
  addKeisen(&state.keisenLists.vertical, 1);
  addKeisen(&state.templ.keisenLists.horizontal, 1);
  addKeisen(&state.templ.keisenLists.vertical, 3);
  // The loop variable is a reference to the pointer, so createFld writes the new head into the
  // state itself. With a plain copy the state would stay empty and the block would be lost. The
  // text line and the reading hung on each field make the release go below the field level.
  for (Fld*& list : state.curLayout.list) {
    Fld* field = createFld(&list);
    ASSERT_NE(field, nullptr);
    ASSERT_NE(createTextLine(&field->lines), nullptr);
    ASSERT_NE(createRecg(&field->recg), nullptr);
  }
  // From here on the values differ from those expectResetState looks for (mode 2 against 8,
  // direction 0 against 4, colour 0 against 0x7F7FFF), so a reset that misses one of them shows
  // up.
  state.selectedRect = {1, 2, 3, 4};
  state.templ.mode = 2;
  std::strcpy(state.templ.folder, "/t");
  std::strcpy(state.templ.tablePath, "/t/template.tbl");
  std::strcpy(state.templ.nameBuffer, "form");
  state.recgBrushColor = 0;
  state.charKindData = nullptr;
  // Puts non-empty texts into the built-in record; otherwise the later check for empty strings
  // would pass without the reset having cleared anything.
  setCharKindTexts(CharKindData{{"\x81\x62", "(", ")"}});
  state.defaultAttributes.direction = 0;
}

// One record that still has pixels, a height or a row size makes the whole slot count as filled.
// Width and depth are not looked at.
bool slotEmpty(const PageImageSlot& slot) {
  for (const CPICT_INFO& record : slot) {
    if (record.pixels != nullptr || record.height != 0 || record.bytesPerRow != 0) return false;
  }
  return true;
}

// Counterpart of fillPageState. The checks do not stop at the first mismatch, so one run lists
// every value the reset left wrong.
void expectResetState() {
  const PageState& state = pageState();
  for (const PageImageSlot* slot :
       {&state.layoutImage, &state.gimg0, &state.colorImage, &state.rcgImage, &state.closedImage}) {
    EXPECT_TRUE(slotEmpty(*slot));
  }
  EXPECT_EQ(state.keisenLists.horizontal, nullptr);
  EXPECT_EQ(state.keisenLists.vertical, nullptr);
  EXPECT_EQ(state.templ.keisenLists.horizontal, nullptr);
  EXPECT_EQ(state.templ.keisenLists.vertical, nullptr);
  for (Fld* list : state.curLayout.list) EXPECT_EQ(list, nullptr);

  EXPECT_EQ(state.charKindData, builtinCharKindData());
  // The entries must be empty strings, not null pointers: EXPECT_STREQ tells the two apart.
  for (const void* text : builtinCharKindData()->entries) EXPECT_STREQ(static_cast<const char*>(text), "");
  // The braces zero the whole record, so attributes not named below are expected to be zero after
  // a reset.
  AreaAttributes defaults{};
  defaults.direction = 4;
  defaults.zoomLevel = 2;
  defaults.splitAtIndent = 1;
  defaults.splitAtRole = 1;
  EXPECT_EQ(state.defaultAttributes, defaults);
  EXPECT_EQ(state.selectedRect.x1, 0);
  EXPECT_EQ(state.selectedRect.y2, 0);
  EXPECT_EQ(state.templ.mode, 8);
  EXPECT_STREQ(state.templ.folder, "");
  EXPECT_STREQ(state.templ.tablePath, "");
  EXPECT_STREQ(state.templ.nameBuffer, "");
  EXPECT_EQ(state.recgBrushColor, 0x7F7FFFu);
}

// Sets QUVEL_DATA_DIR for one test and restores it after.
class DataDir {
 public:
  explicit DataDir(const std::string& value) {
    // getenv points into the environment, which the setenv below changes, so the old value is
    // copied into a string first.
    if (const char* old = std::getenv("QUVEL_DATA_DIR")) saved_ = old;
    setenv("QUVEL_DATA_DIR", value.c_str(), 1);
  }
  // Restoring in the destructor also covers a test that leaves early through a failed ASSERT.
  ~DataDir() { setenv("QUVEL_DATA_DIR", saved_.c_str(), 1); }

 private:
  std::string saved_;
};

using PageStateTest = FrameTest;

TEST_F(PageStateTest, ResetReleasesWhatTheStateHeldEveryTime) {
  const std::size_t liveBefore = quvel::alloc::allocLiveBlocks();
  // Repeating the fill shows that a reset state can be filled and released again, and that no
  // round leaves blocks behind for the next.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    fillPageState();
    EXPECT_EQ(InitLayout(nullptr, "/home/u/data", 0, 0), 1);
    expectResetState();
    // The count was taken before the first fill, so equality means that all blocks of this round's
    // images, lists and fields are gone.
    EXPECT_EQ(quvel::alloc::allocLiveBlocks(), liveBefore);
  }
}

TEST_F(PageStateTest, ResetKeepsFoldersMessagesAndUnconnectedFields) {
  PageState& state = pageState();
  ASSERT_EQ(SetFolderPath(4, "/home/u/templates"), 0);
  ShowMessage(0);
  ASSERT_NE(createFld(&state.unconnectedFlds), nullptr);
  // The address is kept so that the last check can tell the same node from a new one. This list
  // outlives a reset and goes only at unload, as the next test expects.
  Fld* unconnected = state.unconnectedFlds;
  std::strcpy(state.charKindTitleFile, "/home/u/titles");

  EXPECT_EQ(resetPageState(), 1);
  EXPECT_STREQ(state.templateFolder, "/home/u/templates");
  EXPECT_STREQ(state.charKindTitleFile, "/home/u/titles");
  EXPECT_EQ(state.messagesOn, 0);
  EXPECT_EQ(state.unconnectedFlds, unconnected);
}

TEST_F(PageStateTest, UnloadReleasesEverythingAndLoadStartsEmpty) {
  PageState& state = pageState();
  const std::size_t liveBefore = quvel::alloc::allocLiveBlocks();
  fillPageState();
  // A reset would keep this field, so the block count after the unload also proves that the
  // unconnected list was released.
  ASSERT_NE(createFld(&state.unconnectedFlds), nullptr);
  ASSERT_EQ(SetFolderPath(2, "/home/u/data"), 0);
  ShowMessage(0);

  engineUnload();
  EXPECT_EQ(quvel::alloc::allocLiveBlocks(), liveBefore);
  EXPECT_EQ(state.unconnectedFlds, nullptr);
  EXPECT_TRUE(slotEmpty(state.layoutImage));
  engineUnload();  // once only

  // Loading must undo both settings made above, the folder path and the switched-off messages.
  engineLoad();
  EXPECT_STREQ(state.userDataFolder, "");
  EXPECT_EQ(state.messagesOn, 1);
}

TEST_F(PageStateTest, ResetSetsTheRuledLineDefaults) {
  // Zeroed first, so that the values checked below must come from this reset and not from an
  // earlier one.
  rawKeisenParams = {};
  EXPECT_EQ(resetPageState(), 1);
  EXPECT_EQ(rawKeisenParams.minRunFill, 4);
  EXPECT_EQ(rawKeisenParams.minHLength, 60);
  EXPECT_EQ(rawKeisenParams.vMatchTolerance, 10);
}

TEST_F(PageStateTest, TheRecognisersServeTheLayoutJudgements) {
  // The page is handed down with the library's recognisers; the Chinese
  // mode is line recognition's (0: the Japanese recogniser).
  EXPECT_EQ(framePageContext().recognition, &loadedRecognition());
  EXPECT_EQ(loadedRecognition().chineseMode(), 0);
  // The English recogniser is present as its language data is.
  EXPECT_EQ(loadedRecognition().englishRecogniserPresent(), ::isEnglishRecogAvailable());
}

// Field recognition reads with the library's recognisers: the engine mode
// and the dictionary set's state are the Japanese recogniser's own, not the
// answers of a recogniser that is not loaded.
TEST_F(PageStateTest, TheRecognisersReadFieldsWithTheLibrarysRecogniser) {
  // The mode belongs to the recogniser and outlasts the test, so it is saved here and put back
  // after the check.
  const std::uint32_t saved = GetRcgEngin();
  ASSERT_GE(SetRcgEngin(3), 0);
  EXPECT_EQ(loadedRecognition().engineMode(), 3u);
  SetRcgEngin(saved);
  const char* direct = nullptr;
  const char* through = nullptr;
  // Both the result and the text handed out through the pointer must agree between the two routes.
  // Two null texts also count as equal.
  EXPECT_EQ(loadedRecognition().japaneseSetOpenResult(&through), japaneseSetOpenResult(&direct));
  EXPECT_STREQ(through, direct);
}

TEST_F(PageStateTest, StartUpFailsCleanlyWhenTheDictionariesCannotBeOpened) {
  // The process id in the name keeps test runs going on at the same time out of each other's
  // directory.
  const std::filesystem::path empty =
      std::filesystem::temp_directory_path() / ("quvel-empty-data-" + std::to_string(getpid()));
  std::filesystem::create_directories(empty);
  DataDir dataDir(empty.string());
  PageState& state = pageState();
  // Serves as a marker: a reset would turn the 2 into 8.
  state.templ.mode = 2;

  EXPECT_EQ(initLayoutParam("/home/u/titles", nullptr, 0, nullptr, 0, 1, 0), 0);
  EXPECT_EQ(InitLayout(empty.c_str(), "/home/u/data", 1, 0), 0);
  EXPECT_EQ(state.templ.mode, 2);  // the state was not reset
  // The first call was given a title file, yet the field is still empty, so a failed start-up
  // stores nothing there.
  EXPECT_STREQ(state.charKindTitleFile, "");
  std::filesystem::remove_all(empty);
}

TEST(PageStateReset, PageStateResetFillsBothRawTables) {
  rawLayoutThresholds = {};
  rawVLayoutThresholds = {};
  EXPECT_EQ(resetPageState(), 1);
  EXPECT_EQ(rawLayoutThresholds.minOutlineSize, 35);
  EXPECT_EQ(rawLayoutThresholds.captionSpanPercent, 130);
  EXPECT_EQ(rawVLayoutThresholds.vDotSize, 40);
  EXPECT_EQ(rawVLayoutThresholds.vFldGapXPercent, 200);
  // This test runs without the fixture, so it releases the state itself.
  releasePageState();
}

TEST_F(PageStateTest, ResetWritesTheLineRecognitionDefaultsThatApplyActivates) {
  EXPECT_EQ(resetPageState(), 1);
  // The checks read the active thresholds, so both apply calls have to come after the reset and
  // before the reads.
  applyHRecgThreshold();
  applyVRecgThreshold();
  EXPECT_EQ(hRecgThreshold()[kHUnionWidth], 120);
  EXPECT_EQ(vRecgThreshold()[kVPitchLimit], 135);
}

TEST(CharKindTexts, TheFieldsRecordHoldsCopiesOfTheCallersTexts) {
  std::string open = "\x81\x69";
  // A null text must be stored as an empty string. Changing the caller's string afterwards shows
  // that the record does not point into it.
  setCharKindTexts(CharKindData{{nullptr, open.c_str(), "\x81\x6A"}});
  open = "changed";
  const CharKindData* record = builtinCharKindData();
  EXPECT_STREQ(static_cast<const char*>(record->entries[0]), "");
  EXPECT_STREQ(static_cast<const char*>(record->entries[1]), "\x81\x69");
  EXPECT_STREQ(static_cast<const char*>(record->entries[2]), "\x81\x6A");
  // A text longer than the record's buffer is cut at 2047 codes.
  const std::string longText(5000, '\x81');
  setCharKindTexts(CharKindData{{longText.c_str(), "", ""}});
  // A code here takes two bytes: 5000 bytes are 2500 codes, cut to 2047, which leaves 4094 bytes.
  EXPECT_EQ(std::strlen(static_cast<const char*>(record->entries[0])), 2u * 2047u);
  // The built-in record outlives the test, so its texts are emptied again.
  setCharKindTexts(CharKindData{{"", "", ""}});
}

}  // namespace
