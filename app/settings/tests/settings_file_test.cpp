// Recognition-settings files through real files on a private profile: the
// written file, the commands with a scripted file dialog, the refusals and
// folder watching's saved settings.

#include "app/settings/settings_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "app/core/folder_slots.h"
#include "app/settings/settings_file_commands.h"
#include "app/settings/tests/settings_file_fixture.h"
#include "platform/base/cp932.h"
#include "platform/profile/ini_file.h"
#include "platform/profile/setting_calls.h"
#include "platform/profile/tests/profile_test_support.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;
using profile::ProfileStore;

// Row names passed to intOf and textOf are UTF-8, but the store, the written files and the message
// texts use CP932, so literals compared with those go through here.
std::string sjis(std::string_view utf8) { return utf8ToCp932(utf8).value(); }

using profile::testing::readBytes;

// Uses EXPECT because ASSERT needs a function that returns void; after a failed load the caller
// goes on with whatever the document holds.
profile::IniDocument readIni(const fs::path& path) {
  profile::IniDocument document;
  EXPECT_EQ(profile::loadIniFile(path, document), profile::IniFileStatus::kOk) << path;
  return document;
}

// A file dialog that answers with a scripted path (nullopt: cancelled) and
// remembers how it was opened.
struct ScriptedDialogs : SettingsFileDialogs {
  std::optional<std::string> answer;
  std::string folder;
  std::string suggestedName;
  bool chooseSaveFile(ui::WindowRef, const std::string& start, const std::string& name, std::string& path) override {
    folder = start;
    suggestedName = name;
    // On cancel the path is left as it was, and only the return value tells the caller.
    if (answer) path = *answer;
    return answer.has_value();
  }
  bool chooseOpenFile(ui::WindowRef, const std::string& start, std::string& path) override {
    folder = start;
    if (answer) path = *answer;
    return answer.has_value();
  }
};

// dialogs_ must be declared before commands_, which is built with it; context_ belongs to the base
// class and so is ready before both.
class SettingsFile : public test::SettingsFileFixture {
 protected:
  ScriptedDialogs dialogs_;
  SettingsFileCommands commands_{context_, dialogs_};
};

TEST_F(SettingsFile, WrittenFileHoldsTheMarkTheProfileAndEverySavedKey) {
  const std::uint8_t position[] = {0x2c, 0, 0, 0, 2, 0};
  ASSERT_TRUE(store().writeString("", "RootValue", "root"));
  ASSERT_TRUE(store().writeBinary("Settings", "WindowPos", position));
  ASSERT_TRUE(store().writeInt("Other", "Negative", -5));
  ASSERT_TRUE(store().writeString("Settings\\ManualDDEApp", "App", sjis("表計算")));
  // Passwords in the profile (PdfPasswordClear off) stay there.
  settings_.intOf("Settings", "PdfPasswordClear") = 0;
  settings_.textOf("Settings", "data1") = "secret";
  ASSERT_TRUE(SaveSettings(settings_, store(), nullptr, 0xFFFF, peers_));
  // Proves that the profile really holds a password now; otherwise its absence from the file below
  // would prove nothing.
  ASSERT_NE(store().getString("Settings", "data1", ""), "");

  const fs::path file = home_.root() / "all.sqv";
  ASSERT_TRUE(WriteSettingsFile(context_, file));
  const std::string bytes = readBytes(file);
  EXPECT_TRUE(bytes.starts_with("[@]\r\nSettingListVer=1\r\nRootValue=root\r\n")) << bytes.substr(0, 80);
  // The six bytes of a binary value are not carried over; the file gets a fixed note in their
  // place.
  EXPECT_NE(bytes.find("\r\nWindowPos=" + sjis("(データ再現不可能 フォーマット 3)") + "\r\n"), std::string::npos);
  EXPECT_EQ(bytes.find("data1"), std::string::npos);
  EXPECT_EQ(bytes.find("data2"), std::string::npos);
  // Sub-keys follow their key, before the next key of the root.
  const std::size_t settings = bytes.find("[Settings]"), dde = bytes.find("[Settings\\ManualDDEApp]"),
                    other = bytes.find("[Other]");
  ASSERT_NE(dde, std::string::npos);
  EXPECT_LT(settings, dde);
  EXPECT_LT(dde, other);

  const profile::IniDocument document = readIni(file);
  EXPECT_EQ(*document.findValue("Other", "Negative", false), "-5");
  EXPECT_EQ(*document.findValue("Settings\\ManualDDEApp", "App", false), sjis("表計算"));
  // Rows that are not saved and password rows are left out, since the file has no key for them;
  // every other catalogue row must be there.
  for (const CatalogueEntry& e : catalogue()) {
    if (!e.row->saved || e.row->conversion == Conversion::kPassword) continue;
    EXPECT_NE(document.findValue(e.section, e.key, false), nullptr) << e.row->section << "\\" << e.row->key;
  }
}

// The file is built anew and not merged: an unknown section and an unknown key both vanish, while
// ImageSaveQuality appears although the old file lacked it.
TEST_F(SettingsFile, WritingReplacesTheOldFileWhole) {
  const fs::path file = home_.root() / "old.sqv";
  test::writeFile(file, "[@]\r\nSettingListVer=1\r\n[Gone]\r\nStale=1\r\n[Settings]\r\nRemoved=2\r\n");
  ASSERT_TRUE(WriteSettingsFile(context_, file));
  const profile::IniDocument document = readIni(file);
  EXPECT_EQ(document.findSection("Gone", false), nullptr);
  EXPECT_EQ(document.findValue("Settings", "Removed", false), nullptr);
  EXPECT_NE(document.findValue("Settings", "ImageSaveQuality", false), nullptr);
}

TEST_F(SettingsFile, SaveCommandSuggestsANameAndAsksBeforeOverwriting) {
  const fs::path file = home_.root() / "job.sqv";
  const std::string old = "[@]\r\nSettingListVer=1\r\n";
  struct Case {
    const char* name;
    bool exists;
    std::optional<ui::MessageResult> answer;  // nullopt: the default button
    bool written;
  } const cases[] = {
      {"new file", false, std::nullopt, true},
      {"existing, default answer", true, std::nullopt, false},
      {"existing, No", true, ui::MessageResult::No, false},
      {"existing, Yes", true, ui::MessageResult::Yes, true},
  };
  dialogs_.answer = file.string();
  for (const Case& c : cases) {
    // Each round sets the file up again, because an earlier round may have written it.
    fs::remove(file);
    if (c.exists) test::writeFile(file, old);
    ui_.clear();
    ui_.setAnswer(c.answer);
    commands_.OnSaveSettingsFile(nullptr);
    // Unchanged bytes mean that the answer stopped the write. Without a scripted answer the
    // default button counts, which is No, so the old file stays.
    EXPECT_EQ(readBytes(file) != old, c.written) << c.name;
    ASSERT_EQ(messages().size(), c.exists ? 1u : 0u) << c.name;
    if (!c.exists) continue;
    const auto& question = messages().front();
    EXPECT_EQ(question.text, sjis(file.string() + " は既に存在します。\n上書きしますか？")) << c.name;
    EXPECT_EQ(question.caption, sjis("認識設定ファイルの保存"));
    EXPECT_EQ(question.buttons, ui::MessageButtons::YesNoDefaultNo);
    EXPECT_EQ(question.icon, ui::MessageIcon::Warning);
  }
  EXPECT_EQ(fs::path(dialogs_.folder), home_.dataHome() / "Varnholt" / "Quorvel PRO");
  // The start folder has to exist by the time the dialog opens, even in this fresh home.
  EXPECT_TRUE(fs::is_directory(dialogs_.folder));
  EXPECT_EQ(dialogs_.suggestedName, "Untitled");
  // With a folder-watch settings file the suggestion is its name without the extension, quvFolder
  // for quvFolder.sqv, in place of "Untitled".
  hooks_.watchFileName = "quvFolder.sqv";
  dialogs_.answer.reset();  // cancelled: nothing happens
  ui_.clear();
  commands_.OnSaveSettingsFile(nullptr);
  EXPECT_EQ(dialogs_.suggestedName, "quvFolder");
  EXPECT_TRUE(messages().empty());
}

// The failure is forced in a child process, because a lowered hard limit cannot be raised again
// without privilege and would hit the tests that follow. The child checks its own messages and
// reports by exit status: 0 is success, 99 means the limit could not be set, 2 a wrong number of
// messages, 3 a wrong last message.
TEST_F(SettingsFile, AFailedWriteSaysSoAndLeavesTheOldFile) {
  const fs::path file = home_.root() / "full.sqv";
  const std::string old = "[@]\r\nSettingListVer=1\r\n[Settings]\r\nImageSaveQuality=10\r\n";
  test::writeFile(file, old);
  dialogs_.answer = file.string();
  const std::string expected = sjis("ファイルが書き込めません。\n" + file.string());
  // The file system refuses more than 4 KiB, as a full disk would.
  const int status = profile::testing::runInChild([&] {
    // Going over the limit raises SIGXFSZ, which ends the process by default; when it is ignored,
    // the write fails with an error that the command can report.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 99;
    ui_.setAnswer(ui::MessageResult::Yes);
    commands_.OnSaveSettingsFile(nullptr);
    // The first message is the question about overwriting, answered Yes; the second is the error.
    if (messages().size() != 2) return 2;
    return messages().back().text == expected && messages().back().icon == ui::MessageIcon::Error ? 0 : 3;
  });
  EXPECT_EQ(status, 0);
  // The old content must survive a write that broke off partway, so the target may not be cut
  // short or replaced before the new content is complete.
  EXPECT_EQ(readBytes(file), old);
  EXPECT_EQ(profile::testing::folderNames(home_.root()), (std::vector<std::string>{
      "config-home", "data-home", "full.sqv", "home", "runtime", "share"})) << "no temporary file left";
}

// Each bad file must bring exactly one message and leave the settings, the profile file and the
// main window untouched. A missing mark and version 0 both count as no settings file; only another
// version number, here 2, gets the version message.
TEST_F(SettingsFile, LoadRefusesWhatIsNoSettingsFileOfThisVersion) {
  const std::string notSettings = sjis("認識設定ファイルではありません。\nこのファイルは読み込めません。");
  const std::string otherVersion =
      sjis("認識設定ファイルのバージョンが違います。\nこの認識設定ファイルは読み込めません。");
  const fs::path folder = home_.root() / "bad";
  fs::create_directories(folder / "folder.sqv");
  // The value 99 is there to be noticed: if a refused file were loaded after all, the comparison
  // of the settings would show it.
  test::writeFile(folder / "plain.sqv", "[Settings]\r\nImageSaveQuality=99\r\n");
  test::writeFile(folder / "zero.sqv", "[@]\r\nSettingListVer=0\r\n[Settings]\r\nImageSaveQuality=99\r\n");
  test::writeFile(folder / "v2.sqv", "[@]\r\nSettingListVer=2\r\n[Settings]\r\nImageSaveQuality=99\r\n");
  // The mark with its line ends takes 23 bytes, and the length of 25 keeps the zero byte and the
  // 0x01 after it, so a correct mark alone is not enough.
  test::writeFile(folder / "binary.sqv", std::string("[@]\r\nSettingListVer=1\r\n\0\x01", 25));
  test::writeFile(folder / "large.sqv", "[@]\r\nSettingListVer=1\r\n");
  // One byte over the limit; resize_file fills the added part with zeros, so nothing that large
  // has to be written out.
  fs::resize_file(folder / "large.sqv", profile::kMaxIniFileBytes + 1);
  test::writeFile(folder / "unreadable.sqv", "[@]\r\nSettingListVer=1\r\n");
  fs::permissions(folder / "unreadable.sqv", fs::perms::none);
  struct Case {
    const char* name;
    const std::string* message;
  } const cases[] = {
      {"plain.sqv", &notSettings}, {"zero.sqv", &notSettings},     {"v2.sqv", &otherVersion},
      {"binary.sqv", &notSettings}, {"large.sqv", &notSettings},   {"folder.sqv", &notSettings},
      {"unreadable.sqv", &notSettings},
  };
  // Saves first so that the profile file exists with its full content, and any later difference
  // must come from a load.
  ASSERT_TRUE(SaveSettings(settings_, store(), nullptr, 0xFFFF, peers_));
  const std::string profileBefore = readBytes(store().file());
  const Settings settingsBefore = settings_;
  for (const Case& c : cases) {
    if (std::string_view(c.name) == "unreadable.sqv" && ::geteuid() == 0) continue;  // root reads anything
    ui_.clear();
    dialogs_.answer = (folder / c.name).string();
    commands_.OnLoadSettingsFile(nullptr);
    ASSERT_EQ(messages().size(), 1u) << c.name;
    EXPECT_EQ(messages()[0].text, *c.message) << c.name;
    EXPECT_EQ(messages()[0].caption, sjis("認識設定ファイルの読込")) << c.name;
    EXPECT_EQ(messages()[0].buttons, ui::MessageButtons::Ok) << c.name;
    EXPECT_TRUE(settings_ == settingsBefore) << c.name;
    EXPECT_EQ(readBytes(store().file()), profileBefore) << c.name;
    EXPECT_TRUE(hooks_.calls.empty()) << c.name;
  }
}

TEST_F(SettingsFile, LoadTakesRecognitionAndOutputSettingsAndOnlyPathsThatExist) {
  // The file: picture-area mode, other values in each group, paths of which
  // only some exist here.
  const fs::path list = home_.root() / "mine.lst";
  test::writeFile(list, "");
  // A copy to write the file from, so that settings_ keeps its own values and the load has
  // something to change.
  Settings source = settings_;
  source.intOf("認識条件", "ﾓｰﾄﾞ") = 51733;
  source.intOf("Settings", "UseImageName") = 1;         // output
  source.intOf("Settings", "ﾃｷｽﾄｻｲｽﾞ") = 20;            // environment
  source.textOf("FolderPath", "AutoSaveFolder") = (home_.root() / "gone").string();
  source.textOf("FilePath", "ReplaceListFile") = list.string();
  const fs::path file = home_.root() / "job.sqv";
  SettingsContext sourceContext{source, store(), peers_, hooks_};
  ASSERT_TRUE(WriteSettingsFile(sourceContext, file));
  // These three keys are added to the finished file one by one; a return value of 1 means the key
  // was written.
  ASSERT_EQ(profile::writeSettingString(store(), "XML", "TemplateFile", "/no/such/template.xml", &file), 1);
  ASSERT_EQ(profile::writeSettingString(store(), "XML", "DTDExternalSubsetURL", "http://x/ocr.dtd", &file), 1);
  ASSERT_EQ(profile::writeSettingInt(store(), "XML", "KindOfDomSetup", 2, &file), 1);
  // Remembered because the load must leave both alone: the folder in the file does not exist, and
  // the text size belongs to the environment group.
  const std::string autoSaveBefore = settings_.textOf("FolderPath", "AutoSaveFolder");
  const int textSizeBefore = settings_.intOf("Settings", "ﾃｷｽﾄｻｲｽﾞ");
  // The profile's own value has to survive, because the template path in the file leads nowhere.
  // The DTD address is not a path, so it is taken over without a check.
  ASSERT_TRUE(store().writeString("XML", "TemplateFile", "kept.xml"));

  dialogs_.answer = file.string();
  commands_.OnLoadSettingsFile(nullptr);
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(settings_.intOf("認識条件", "ﾓｰﾄﾞ"), 51733) << "the picture-area mode is in effect";
  // The load also stores the new settings in the profile, without the exact area mode, so the mode
  // in effect and the stored one differ here. The default of -1 would show if nothing had been
  // stored.
  EXPECT_EQ(store().getInt(sjis("認識条件"), sjis("ﾓｰﾄﾞ"), -1), 0) << "and stored as automatic";
  EXPECT_EQ(settings_.intOf("Settings", "UseImageName"), 1);
  EXPECT_EQ(settings_.intOf("Settings", "ﾃｷｽﾄｻｲｽﾞ"), textSizeBefore);
  EXPECT_EQ(settings_.textOf("FolderPath", "AutoSaveFolder"), autoSaveBefore);
  EXPECT_EQ(settings_.textOf("FilePath", "ReplaceListFile"), list.string());
  EXPECT_EQ(store().getString("XML", "TemplateFile", ""), "kept.xml");
  EXPECT_EQ(store().getString("XML", "DTDExternalSubsetURL", ""), "http://x/ocr.dtd");
  EXPECT_EQ(store().getInt("XML", "KindOfDomSetup", -1), 2);
  // Nothing in this test sets this key, and the default of -1 would show through if the command
  // had not stored 1.
  EXPECT_EQ(store().getInt("XML", "ShowSetupSelect", -1), 1);
  EXPECT_EQ(hooks_.calls, (std::vector<std::string>{"rebuild", "toolbars"}));
}

TEST_F(SettingsFile, FolderWatchingSavesLoadsByPathAndRestores) {
  const fs::path work = home_.root() / "work";
  fs::create_directories(work);
  // The saved file's path is made from the work folder slot, so the slot must be set before any of
  // the watch calls.
  ASSERT_TRUE(SetFolderSlot(kSlotWorkFolder, work.string()));
  EXPECT_FALSE(commands_.LoadSettingsFile(work / "missing.sqv")) << "nothing saved yet";
  EXPECT_TRUE(hooks_.calls.empty());

  settings_.intOf("Settings", "UseImageName") = 1;
  ASSERT_TRUE(commands_.saveWatchSettings());
  const fs::path saved = work / "$SysSavedSQV.sqv";
  EXPECT_EQ(commands_.watchSavedFile(), saved);
  EXPECT_EQ(checkSettingsFile(saved), SettingsFileKind::kSettingsFile);

  // While watching: other settings, and the watch's own.
  settings_.intOf("Settings", "UseImageName") = 0;
  // The saved file was written while this was 0, so the value after each load tells whether that
  // load touched the folder-watch settings.
  settings_.intOf("WatchFolder", "WriteLogFile") = 1;
  EXPECT_TRUE(commands_.LoadSettingsFile(work / "missing.sqv")) << "falls back to the saved file";
  EXPECT_EQ(settings_.intOf("Settings", "UseImageName"), 1);
  EXPECT_EQ(settings_.intOf("WatchFolder", "WriteLogFile"), 1) << "the watch keeps its settings";
  // A load by path writes a log line and leaves the tool bars alone, and the line names the file
  // really loaded, the saved one, not the missing one asked for.
  EXPECT_EQ(hooks_.calls,
            (std::vector<std::string>{"rebuild", "log " + sjis("認識設定ファイル[ " + saved.string() + " ]をロードしました")}));

  hooks_.calls.clear();
  settings_.intOf("Settings", "UseImageName") = 0;
  // Restoring reads the same saved file but takes the folder-watch settings too, so WriteLogFile
  // goes back to 0; it refreshes the tool bars and logs nothing.
  EXPECT_TRUE(commands_.restoreWatchSettings());
  EXPECT_EQ(settings_.intOf("Settings", "UseImageName"), 1);
  EXPECT_EQ(settings_.intOf("WatchFolder", "WriteLogFile"), 0) << "restored as the load command does";
  EXPECT_EQ(hooks_.calls, (std::vector<std::string>{"rebuild", "toolbars"}));

  // A damaged file is refused, not loaded as defaults.
  const fs::path damaged = work / "damaged.sqv";
  // The length of 4 keeps the zero byte in the file. The file exists, so there is no fall back to
  // the saved settings as there was for the missing one.
  test::writeFile(damaged, std::string("[@]\0", 4));
  hooks_.calls.clear();
  EXPECT_FALSE(commands_.LoadSettingsFile(damaged));
  EXPECT_TRUE(hooks_.calls.empty());
  // One message in all also shows that the earlier loads, including the failed one at the start,
  // raised none.
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text, sjis("認識設定ファイルではありません。\nこのファイルは読み込めません。"));
}

}  // namespace
}  // namespace quvel::app
