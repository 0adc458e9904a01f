// The main frame's work without a window: what it refuses before writing
// anything.

#include "app/shell/main_frame_model.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/core/tests/test_home.h"
#include "app/shell/tests/fake_frame_host.h"
#include "platform/base/cp932.h"
#include "records/engine_mode_file.h"
#include "platform/profile/profile_store.h"
#include "platform/ui/headless_ui.h"

namespace quvel::app::shell {
namespace {

namespace fs = std::filesystem;

// Reads the bytes unconverted, so that comparing two readings shows a change of any byte. A file
// that can't be opened reads as an empty string.
std::string fileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class FrameModel : public ::testing::Test {
 protected:
  // The parent folders are made first because std::ofstream creates none itself.
  void touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
  }
  // The one message box shown, as UTF-8.
  std::string message() const {
    EXPECT_EQ(ui_.messages().size(), 1u);
    return ui_.messages().empty() ? "" : cp932ToUtf8(ui_.messages()[0].text).value_or("");
  }

  // The order of these members matters: host_ is built from home_'s profile and scoped_ from ui_,
  // so the objects they use must be constructed before them and are destroyed after them.
  test::TestHome home_;
  ui::HeadlessEngineUi ui_;
  ui::ScopedEngineUi scoped_{ui_};
  FakeFrameHost host_{home_.profile()};
};

TEST_F(FrameModel, AFolderWithoutADataSetIsNamedBeforeAnythingIsWritten) {
  MainFrameModel model(host_, nullptr);
  EXPECT_FALSE(model.Construct(false));
  // No "dict.version" was put into the data folder here. The other tests of this fixture create
  // that file to get past this refusal.
  EXPECT_EQ(message(), "認識パターン辞書が見つかりません\n" + home_.dataFolder().string());
  EXPECT_FALSE(fs::exists(home_.profile().file()));
}

TEST_F(FrameModel, NoWorkingFolderIsNamedBeforeAnythingIsWritten) {
  // Every place of a working folder is taken by a file: "_AppData_" in the
  // user data folder the profile names, the program (data) folder's
  // "VhoTemp" and the cache folder.
  const fs::path userData = home_.root() / "user-data";
  // A plain file standing where a folder is wanted makes creating that folder, or a folder below
  // it, fail.
  touch(userData / "_AppData_");
  ASSERT_TRUE(home_.profile().writeString("FolderPath", "UserDataFolder", userData.string()));
  touch(home_.dataFolder() / "dict.version");
  touch(home_.dataFolder() / "VhoTemp");
  touch(home_.root() / "cache");
  home_.setVariable("XDG_CACHE_HOME", (home_.root() / "cache").string());
  // The profile file exists already, because UserDataFolder was written above. The test therefore
  // compares its contents before and after, where the previous test could check that no file
  // exists.
  const std::string profileBefore = fileText(home_.profile().file());

  MainFrameModel model(host_, nullptr);
  EXPECT_FALSE(model.Construct(false));
  // The folder named is the one under the cache folder, not the user data or program folder that
  // is blocked as well.
  EXPECT_EQ(message(), "作業フォルダを作成できません。\n" + (home_.root() / "cache/quvel/VhoTemp").string());
  EXPECT_EQ(fileText(home_.profile().file()), profileBefore);
}

TEST_F(FrameModel, TheFrameLoadsItsSettingsAndKeepsTheWorkingFolder) {
  touch(home_.dataFolder() / "dict.version");
  MainFrameModel model(host_, nullptr);
  ASSERT_TRUE(model.Construct(false));
  EXPECT_TRUE(fs::is_directory(model.WorkFolder() + "/TEXT"));
  EXPECT_EQ(model.FrameSettings().intOf("Settings", "EnableRecoveryMode"), 1);
  EXPECT_TRUE(model.SaveAllSettings());
  // A second store reads the file afresh, so the value must have reached the disk. The default of
  // 0 tells a missing key from the saved 1.
  EXPECT_EQ(profile::ProfileStore(home_.profile().file()).getInt("Settings", "EnableRecoveryMode", 0), 1);
}

// What the engine's start was given.
struct StartSeen {
  std::string titleFile;
  int engineLevel = 0;
};
// recordStart has no parameter for a context, so it reaches the running test's StartSeen through
// this pointer. It must be set before InitEngine and is null again after the test.
StartSeen* startSeen = nullptr;

short recordStart(const char* title, const int*, int, const int*, int, int, int level) {
  startSeen->titleFile = title != nullptr ? title : "";
  startSeen->engineLevel = level;
  return 1;
}

TEST_F(FrameModel, TheEngineStartsInTheDataSetsModeUnlessTheProfileNamesALevel) {
  touch(home_.dataFolder() / "dict.version");
  std::ofstream(home_.dataFolder() / kEngineModeFileName) << engineModeFileText(1);
  StartSeen seen;
  startSeen = &seen;
  EngineCalls calls = realEngineCalls();
  calls.initLayoutParam = recordStart;
  // The order of the rounds matters, since the profile lives through both. With 0 nothing is
  // written and the level comes from the mode file, which gives 1; then 3 is stored and wins over
  // that 1.
  for (const int stored : {0, 3}) {
    SCOPED_TRACE(stored);
    if (stored != 0) {
      ASSERT_TRUE(home_.profile().writeInt("SpecialFeature", "JEngineLevel", stored));
    }
    CRecognize driver(calls);
    host_.driver = &driver;
    // host_ is shared by both rounds, and the trace expected below is that of one start.
    host_.trace.clear();
    MainFrameModel model(host_, nullptr);
    ASSERT_TRUE(model.Construct(false));
    ASSERT_TRUE(model.InitEngine());
    EXPECT_EQ(seen.engineLevel, stored != 0 ? stored : 1);
    EXPECT_EQ(model.FrameSettings().intOf("SpecialFeature", "JEngineLevel"), seen.engineLevel);
    EXPECT_EQ(seen.titleFile, model.FrameSettings().textOf("Settings", "CharspecFile"));
    EXPECT_EQ(driver.GetUserPatternFile(), model.FrameSettings().textOf("FilePath", "UserPatternFile"));
    EXPECT_EQ(host_.trace, (std::vector<std::string>{"-MainFrame InitEngine start.", "--InitRecog SetCharspec start.",
                                                     "--InitRecog initLayoutParam start.",
                                                     "--InitRecog SetUserPattern start."}));
    // The driver is local to this round, so the host must let go of it before it is destroyed.
    host_.driver = nullptr;
  }
  startSeen = nullptr;
}

}  // namespace
}  // namespace quvel::app::shell
