// The application object's settings calls and its load of whole
// recognition-settings files.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/core/headless_dialog_views.h"
#include "app/main/app_trace.h"
#include "app/main/sap_ocr_app.h"
#include "app/main/settings_file_load.h"
#include "app/settings/settings_io.h"
#include "app/settings/settings_values.h"
#include "app/settings/tests/settings_file_fixture.h"
#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;

// The first tests go through the application object to a settings file or the profile, and through
// the settings' peers to the recognition driver. The fixture tests load whole settings files and
// compare four results: the returned code, the messages, the hooks called and the trace. A refused
// file must leave settings and hooks untouched, so its version is judged before its values are
// applied.
TEST(SettingsAccess, ProfileAndFiles) {
  test::TestHome home;
  HeadlessDialogViews views;
  CSapOcrApp app({}, home.profile(), views, [](CSapOcrApp&) { return nullptr; });
  const std::string file = (home.root() / "job.sqv").string();

  EXPECT_EQ(app.WriteSettingInt("Settings", "Count", 7, file), 1);
  EXPECT_EQ(app.GetSettingInt("Settings", "Count", 3, file), 7);
  app.WriteSettingString("Settings", "Name", "abc", file);
  // In a file an entry that is present but not numeric gives 0; the default of 3 is used only when
  // the entry is absent. The profile differs, as the typed reads below show.
  EXPECT_EQ(app.GetSettingInt("Settings", "Name", 3, file), 0) << "letters read as 0";
  EXPECT_EQ(app.GetSettingInt("Settings", "Absent", 3, file), 3);
  EXPECT_EQ(app.GetSettingString("Settings", "Name", "", file), "abc");
  EXPECT_EQ(test::readFile(file), "[Settings]\r\nCount=7\r\nName=abc\r\n");

  // No file: the profile, typed.
  EXPECT_EQ(app.WriteSettingInt("Settings", "Count", 9), 1);
  app.WriteSettingString("Settings", "Name", "xyz");
  EXPECT_EQ(app.GetSettingInt("Settings", "Count", 3), 9);
  EXPECT_EQ(app.GetSettingString("Settings", "Name", ""), "xyz");
  EXPECT_EQ(app.GetSettingInt("Settings", "Name", 3), 3) << "a string entry is no integer";
  // The value is read from the profile itself, which shows that the call without a file wrote to
  // the same store.
  EXPECT_EQ(home.profile().getInt("Settings", "Count", 0), 9);
}

// The ruby strings go from the settings' load into the recognition driver,
// and its strings are what the save writes.
TEST(SettingsAccess, TheRecognitionDriverTakesAndGivesTheRubyStrings) {
  test::TestHome home;
  HeadlessDialogViews views;
  CSapOcrApp app({}, home.profile(), views, [](CSapOcrApp&) { return nullptr; });
  const std::string section = utf8ToCp932("認識条件").value_or("");
  const std::string startKey = utf8ToCp932("ルビ開始文字").value_or("");
  // Only the start string is stored, so the other two come back as their defaults, "" and ")".
  ASSERT_TRUE(home.profile().writeString(section, startKey, "<"));
  Settings settings;
  SettingsPeers& peers = app.FrameHostOf().Peers();
  LoadSettings(settings, home.profile(), nullptr, 0xFFFF, peers);
  std::string target, start, end;
  app.Recognizer().GetRubyStrings(target, start, end);
  EXPECT_EQ(target, "");
  EXPECT_EQ(start, "<");
  EXPECT_EQ(end, ")");

  // `settings` is not told of the new strings; the "[" found after the save can only have come
  // from the driver through `peers`.
  app.Recognizer().SetRubyStrings("*", "[", "]");
  ASSERT_TRUE(SaveSettings(settings, home.profile(), nullptr, 0xFFFF, peers));
  EXPECT_EQ(home.profile().getString(section, startKey, ""), "[");
}

// Adds a trace file to the settings fixture. It lives under `home_` of the base class, which is
// built before the members here.
class SettingsFileLoadTest : public test::SettingsFileFixture {
 protected:
  SettingsFileLoadTest() { EXPECT_TRUE(trace_.open(traceFile_.string())); }

  std::vector<std::string> traceTexts() {
    std::vector<std::string> texts;
    std::string all = test::readFile(traceFile_);
    // Each line is cut down to what follows its first " - ", so that part must be present in every
    // trace line. A last line without a line feed is still taken: `end` is then npos and the
    // substring runs to the end.
    for (std::size_t start = 0; start < all.size();) {
      const std::size_t end = all.find('\n', start);
      const std::string line = all.substr(start, end - start);
      texts.push_back(line.substr(line.find(" - ") + 3));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return texts;
  }
  std::vector<std::string> messageTexts() const {
    std::vector<std::string> texts;
    for (const auto& message : messages()) texts.push_back(cp932ToUtf8(message.text).value_or("?"));
    return texts;
  }

  fs::path traceFile_ = home_.root() / "trace.txt";
  AppTrace trace_;
};

TEST_F(SettingsFileLoadTest, VersionsAndMissingFiles) {
  const fs::path file = home_.root() / "job.sqv";
  struct Case {
    const char* text;  // null: no file
    SettingsFileLoad result;
    const char* message;
  };
  // A version that is absent or not a number means no settings file at all; a number other than
  // the supported one means another version. A missing file gives no message.
  const Case cases[] = {
      {nullptr, SettingsFileLoad::kMissing, nullptr},
      {"[Settings]\r\nImageSaveQuality=55\r\n", SettingsFileLoad::kNotSettingsFile,
       "認識設定ファイルではありません。\nこのファイルは読み込めません。"},
      {"[@]\r\nSettingListVer=abc\r\n", SettingsFileLoad::kNotSettingsFile,
       "認識設定ファイルではありません。\nこのファイルは読み込めません。"},
      {"[@]\r\nSettingListVer=2\r\n[Settings]\r\nImageSaveQuality=55\r\n", SettingsFileLoad::kOtherVersion,
       "認識設定ファイルのバージョンが違います。\nこの認識設定ファイルは読み込めません。"},
  };
  for (const Case& c : cases) {
    // Removed in each round, so that the null case really finds nothing.
    fs::remove(file);
    if (c.text != nullptr) test::writeFile(file, c.text);
    ui_.clear();
    EXPECT_EQ(loadRecognitionSettingsFile(context_, file, trace_), c.result) << c.text;
    EXPECT_EQ(messageTexts(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
  }
  EXPECT_TRUE(hooks_.calls.empty());
  // Two of the refused files held 55; the value of 30 shows that nothing was taken from them.
  EXPECT_EQ(settings_.intOf("Settings", "ImageSaveQuality"), 30);
  // One start line for each of the four cases, the missing file included, and no end line, since
  // no load was completed.
  EXPECT_EQ(traceTexts(), std::vector<std::string>(4, "認識設定ファイル読込み開始"));
}

TEST_F(SettingsFileLoadTest, VersionOneIsLoaded) {
  const fs::path file = home_.root() / "job.sqv";
  test::writeFile(file,
                  "[@]\r\nSettingListVer=1\r\n[Settings]\r\nImageSaveQuality=55\r\nLowQualityImageRecog=1\r\n");
  EXPECT_EQ(loadRecognitionSettingsFile(context_, file, trace_), SettingsFileLoad::kLoaded);
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(settings_.intOf("Settings", "ImageSaveQuality"), 55);
  // The recognition conditions go to the profile too.
  EXPECT_EQ(store().getInt("Settings", "LowQualityImageRecog", 0), 1);
  // The order counts: the rebuild comes before the toolbars.
  EXPECT_EQ(hooks_.calls, (std::vector<std::string>{"rebuild", "toolbars"}));
  // The line about the image quality follows the end line, so it is written after the load proper.
  EXPECT_EQ(traceTexts(), (std::vector<std::string>{"認識設定ファイル読込み開始", "認識設定ファイル読込み終了",
                                                    " 画像の出力品質を55に設定されました"}));
}

}  // namespace
}  // namespace quvel::app
