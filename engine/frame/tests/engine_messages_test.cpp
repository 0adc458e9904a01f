// The engine's message boxes, their switch and the progress dialog.

#include "engine/frame/engine_messages.h"

#include "engine/frame/engine_strings.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/frame/tests/frame_test_util.h"
#include "engine/frame/dorvane.h"
#include "engine/frame/page_context.h"
#include "engine/frame/recog_dictionaries.h"
#include "platform/chinese/chinese_readers.h"
#include "platform/ferrisk/ferrisk.h"

using dorvane::test::FrameTest;
using dorvane::test::kCaptionCp932;
using quvel::ui::MessageIcon;
using quvel::ui::MessageResult;

namespace {

const std::string kNoMemoryCp932 = "\x83\x81\x83\x82\x83\x8A\x81\x5B\x82\xAA\x91\xAB\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
const std::string kFallbackCp932 =
    "\x8F\x88\x97\x9D\x92\x86\x82\xC9\x83\x47\x83\x89\x81\x5B\x82\xAA\x94\xAD\x90\xB6\x82\xB5\x82\xDC\x82\xB5\x82\xBD";

// A box as the engine shows every one: its caption and the warning icon.
void expectEngineBox(const quvel::ui::HeadlessEngineUi::Message& box, const void* owner, const std::string& text) {
  EXPECT_EQ(box.owner, owner);
  EXPECT_EQ(box.text, text);
  EXPECT_EQ(box.caption, kCaptionCp932);
  EXPECT_EQ(box.icon, MessageIcon::Warning);
}

using EngineMessages = FrameTest;

TEST_F(EngineMessages, SwitchedOffTheyShowNothingAndAnswerOne) {
  int window = 0;
  ui_.setAnswer(MessageResult::Cancel);
  EXPECT_EQ(ShowMessage(0), 0);
  EXPECT_EQ(showMessageText("text"), 1);
  EXPECT_EQ(showMessageId(&window, kStringNoMemory), 1);
  EXPECT_TRUE(ui_.messages().empty());

  // Any value but 0 switches them on again, and is handed back.
  EXPECT_EQ(ShowMessage(7), 7);
  EXPECT_EQ(showMessageText("text"), 2);
  EXPECT_EQ(ui_.messages().size(), 1u);
}

// The English recogniser's data missing: the open fails with -121 and says
// which file once, through the engine's switchable boxes.
TEST_F(EngineMessages, AMissingEnglishDataFileIsNamedOnce) {
  EXPECT_EQ(ShowMessage(1), 1);
  const std::string path = "/nonexistent/" + std::to_string(getpid()) + "/brevik10english.lin";
  for (int attempt = 0; attempt < 2; ++attempt)
    EXPECT_EQ(openEnglishRecogDicWithMessage(path.c_str(), nullptr, 0, "", ""), -121);
  ASSERT_EQ(ui_.messages().size(), 1u);
  EXPECT_NE(ui_.messages()[0].text.find(path), std::string::npos);
}

// Tesseract starts at the English recogniser's first use: damaged language
// data are found then, named once in a box owned by the running call's
// window, and the engine's recognition reads without the recogniser.
TEST_F(EngineMessages, EnglishDataDamagedIsNamedAtTheFirstUse) {
  namespace fs = std::filesystem;
  EXPECT_EQ(ShowMessage(1), 1);
  const fs::path folder = fs::temp_directory_path() / ("english_first_use_" + std::to_string(getpid()));
  fs::create_directories(folder);
  // A distance map naming "eng" (two points) and language data that do not load.
  const char map[] = "QVEN\x01\x00\x01\x00\x03"
                     "eng\x02\x00\x00\x00\xD0\x07\xE8\x03\x64\x00";
  std::ofstream(folder / "brevik10english.lin", std::ios::binary).write(map, sizeof map - 1);
  std::ofstream(folder / "eng.traineddata", std::ios::binary) << "not language data";
  quvel::ferrisk::setTessdataFolder(folder.c_str());

  EXPECT_EQ(openEnglishRecogDicWithMessage((folder / "brevik10english.lin").c_str(), nullptr, 0, "", ""), 1);
  EXPECT_TRUE(ui_.messages().empty());
  int window = 0;
  pageState().callerWnd = &window;
  for (int use = 0; use < 2; ++use) EXPECT_EQ(loadedRecognition().englishRecogniserPresent(), 0);
  ASSERT_EQ(ui_.messages().size(), 1u);
  expectEngineBox(ui_.messages()[0], &window, ui_.messages()[0].text);
  EXPECT_NE(ui_.messages()[0].text.find((folder / "eng.traineddata").string()), std::string::npos);

  quvel::ferrisk::setTessdataFolder(nullptr);
  fs::remove_all(folder);
}

TEST_F(EngineMessages, TextBoxesAreOwnedByTheCallersWindow) {
  int callerWindow = 0;
  pageState().callerWnd = &callerWindow;
  EXPECT_EQ(showMessageText("\x82\xA0"), 1);
  ui_.setAnswer(MessageResult::Cancel);
  EXPECT_EQ(showMessageText("second"), 2);

  ASSERT_EQ(ui_.messages().size(), 2u);
  expectEngineBox(ui_.messages()[0], &callerWindow, "\x82\xA0");
}

// The steps below the frame reach the same boxes through the page context,
// and a Chinese mode refused for missing language data names the package.
TEST_F(EngineMessages, ThePageContextAndTheChineseModeShowTheEnginesBoxes) {
  namespace fs = std::filesystem;
  int callerWindow = 0;
  pageState().callerWnd = &callerWindow;
  const PageContext page = framePageContext();
  ASSERT_NE(page.messages, nullptr);
  EXPECT_EQ(showPageMessage(page, "\x82\xA0"), 1);
  ASSERT_EQ(ui_.messages().size(), 1u);
  expectEngineBox(ui_.messages()[0], &callerWindow, "\x82\xA0");

  ui_.clear();
  const fs::path empty = fs::temp_directory_path() / ("gbk_mode_tessdata_" + std::to_string(getpid()));
  fs::create_directories(empty);
  quvel::chinese::setTessdataFolder(empty.c_str());
  EXPECT_EQ(SetGBKLang(300), 0);
  quvel::chinese::setTessdataFolder("");
  fs::remove_all(empty);
  ASSERT_EQ(ui_.messages().size(), 1u);
  EXPECT_NE(ui_.messages()[0].text.find("tesseract-ocr-kor"), std::string::npos) << ui_.messages()[0].text;
  EXPECT_EQ(GetGBKLang(), 0);
}

TEST_F(EngineMessages, StringIdsShowTheirTextOrTheFallback) {
  int window = 0;
  struct Case {
    int id;
    const std::string& text;
  };
  const Case cases[] = {{kStringNoMemory, kNoMemoryCp932}, {9999, kFallbackCp932}, {0, kFallbackCp932}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ui_.clear();
    EXPECT_EQ(showMessageId(&window, c.id), 1);
    ASSERT_EQ(ui_.messages().size(), 1u);
    expectEngineBox(ui_.messages()[0], &window, c.text);
  }
}

TEST_F(EngineMessages, ProgressShowsFirstAfterThreeSecondsThenEveryTwo) {
  int window = 0;
  PageState& state = pageState();
  state.callerWnd = &window;
  startLayoutProgress();
  EXPECT_EQ(state.progressOn, 1);
  EXPECT_EQ(ui_.progressOwner(), &window);
  EXPECT_EQ(ui_.progressTexts().caption, "\x83\x8C\x83\x43\x83\x41\x83\x45\x83\x67\x8F\x88\x97\x9D\x92\x86");
  EXPECT_EQ(ui_.progressTexts().elapsedSuffix, "\x95\x62\x8C\x6F\x89\xDF");

  const std::uint32_t start = now_;
  for (std::uint32_t at : {2999u, 3000u, 4999u, 5000u, 7000u, 9500u}) {
    now_ = start + at;
    pumpEngineMessages();
  }
  ASSERT_EQ(ui_.progressTicks().size(), 4u);
  const int seconds[] = {3, 5, 7, 9};
  const int pictures[] = {1, 2, 3, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(ui_.progressTicks()[i].elapsedSeconds, seconds[i]);
    EXPECT_EQ(ui_.progressTicks()[i].shownPicture, pictures[i]);
    EXPECT_EQ(ui_.progressTicks()[i].dialogCreated, i == 0);
  }

  endLayoutProgress();
  EXPECT_EQ(state.progressOn, 0);
  EXPECT_EQ(ui_.progressEnds(), 1);
  // Once ended, the pump leaves the port alone and a second end does nothing.
  const int pumps = ui_.pumps();
  pumpEngineMessages();
  endLayoutProgress();
  EXPECT_EQ(ui_.pumps(), pumps);
  EXPECT_EQ(ui_.progressEnds(), 1);
}

TEST_F(EngineMessages, ACallEndingWithinThreeSecondsShowsNoDialog) {
  startLayoutProgress();
  now_ += 2500;
  pumpEngineMessages();
  endLayoutProgress();
  EXPECT_TRUE(ui_.progressTicks().empty());
  EXPECT_EQ(ui_.progressStarts(), 1);
  EXPECT_EQ(ui_.progressEnds(), 1);
}

}  // namespace
