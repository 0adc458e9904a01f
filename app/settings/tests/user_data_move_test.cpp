// Moving the user data folder: a whole move, the refusals, and a copy that
// fails half way.

#include "app/settings/user_data_move.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>

#include "app/core/folder_slots.h"
#include "app/core/profile_access.h"
#include "app/core/tests/test_home.h"
#include "platform/base/cp932.h"
#include "platform/profile/profile_store.h"
#include "platform/ui/headless_ui.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;

// Runs ChangeUserDataFolder on a real folder tree in a private home. The fixture fills the old
// folder with small files and points the working folder slot into it; RecordingPeers and the
// headless UI note what the move asks for. The tests then compare the disk, the slot, the stored
// profile and the settings for a full move, for refusals and for a copy that fails part way. In
// the last two, the old data must be whole and the stored folder unset.
std::string sjis(std::string_view utf8) { return utf8ToCp932(utf8).value(); }

// Records what the move asked of the program.
class RecordingPeers : public UserDataMovePeers {
 public:
  void beginWaitCursor() override { calls += "wait;"; }
  void endWaitCursor() override { calls += "end;"; }
  void watchLogMoved(const std::string& path) override { calls += "log " + path + ";"; }
  void reopenUserPatterns() override { calls += "patterns;"; }
  // One string for all calls, so a comparison checks their order as well as their number.
  std::string calls;
};

class UserDataMove : public ::testing::Test {
 protected:
  // The path members are set before this body runs, so the files can be written through old_
  // straight away.
  UserDataMove() {
    InitFolderSlots();
    SetFolderSlot(kSlotWorkFolder, (old_ / "_AppData_" / "15.0" / "Temp").string());
    test::writeFile(old_ / "Dic" / "Udic", "user dictionary");
    test::writeFile(old_ / "HTML" / "page.htm", "<p>");
    test::writeFile(old_ / "WFRCGLOG.TXT", "log");
    test::writeFile(old_ / "regparam.prm", "scanner");
    test::writeFile(old_ / "_AppData_" / "15.0" / "Temp" / "PRV" / "p1.bmp", "preview");
    // Lies beside the version folder, not in it. The move copies it, but leaves the original where
    // it is.
    test::writeFile(old_ / "_AppData_" / "loose.ini", "loose");
    // The target must exist before the refusal test asks whether it is empty.
    fs::create_directories(new_);
  }
  ~UserDataMove() override { FreeFolderSlots(); }

  std::string slot8() const {
    std::string path;
    GetFolderSlot(kSlotWorkFolder, path);
    return path;
  }
  std::optional<std::string> storedFolder() const { return readProfileString("FolderPath", "UserDataFolder"); }
  // The old user data folder holds everything it held at the start.
  void expectOldDataWhole() const {
    EXPECT_EQ(test::readFile(old_ / "Dic" / "Udic"), "user dictionary");
    EXPECT_EQ(test::readFile(old_ / "HTML" / "page.htm"), "<p>");
    EXPECT_EQ(test::readFile(old_ / "WFRCGLOG.TXT"), "log");
    EXPECT_EQ(test::readFile(old_ / "regparam.prm"), "scanner");
    EXPECT_EQ(test::readFile(old_ / "_AppData_" / "15.0" / "Temp" / "PRV" / "p1.bmp"), "preview");
  }

  test::TestHome home_;
  // The default user data folder, which GetUserDataFolder makes.
  fs::path old_ = home_.documents() / "varnholt" / "Quorvel PRO User Data";
  fs::path new_ = home_.root() / "bigger disk";
  Settings settings_;
  RecordingPeers peers_;
  ui::HeadlessEngineUi ui_;
  ui::ScopedEngineUi scopedUi_{ui_};
};

TEST_F(UserDataMove, MovesEverythingAndPointsTheProgramThere) {
  // No answer is set, so the question gets the headless UI's own reply, and the move goes ahead.
  ASSERT_EQ(ChangeUserDataFolder(new_.string(), settings_, peers_), 1);
  ASSERT_EQ(ui_.messages().size(), 1u) << "only the question";
  EXPECT_EQ(ui_.messages()[0].text,
            sjis("作業フォルダを" + old_.string() + "から" + new_.string() +
                 "に変更します。\n\rなお、元の作業用サブフォルダ、ファイルは新しいフォルダに移動します。"));

  EXPECT_EQ(test::readFile(new_ / "Dic" / "Udic"), "user dictionary");
  EXPECT_EQ(test::readFile(new_ / "HTML" / "page.htm"), "<p>");
  EXPECT_EQ(test::readFile(new_ / "WFRCGLOG.TXT"), "log");
  EXPECT_EQ(test::readFile(new_ / "regparam.prm"), "scanner");
  EXPECT_EQ(test::readFile(new_ / "_AppData_" / "15.0" / "Temp" / "PRV" / "p1.bmp"), "preview");
  EXPECT_EQ(test::readFile(new_ / "_AppData_" / "loose.ini"), "loose");

  const fs::path work = new_ / "_AppData_" / "15.0" / "Temp";
  EXPECT_EQ(slot8(), work.string());
  EXPECT_TRUE(fs::is_directory(work / "FLD" / "Image")) << "the whole working tree";
  // Text in the profile is CP932, while the slot and the settings are compared as plain paths.
  EXPECT_EQ(storedFolder(), sjis(new_.string()));
  EXPECT_EQ(readProfileString("HtmlEditor", "DIR_NAME"), sjis((new_ / "HTML").string()));
  EXPECT_EQ(settings_.dictionaryPaths[6], (new_ / "Dic" / "Udic").string());
  EXPECT_EQ(settings_.textOf("Settings", "CharspecFile"), (new_ / "Dic" / "DefCharSpec.csp").string());
  // The new log path is passed on before the patterns are reopened, and both happen while the wait
  // cursor is shown.
  EXPECT_EQ(peers_.calls, "wait;log " + (new_ / "WFRCGLOG.TXT").string() + ";patterns;end;");

  // The old copies are in the trash; the folder keeps only what is not ours.
  const fs::path trash = home_.dataHome() / "Trash" / "files";
  // The version folder is expected in the trash under its own name. _AppData_ is not listed
  // because loose.ini keeps it in place.
  for (const char* name : {"Dic", "HTML", "WFRCGLOG.TXT", "regparam.prm", "15.0"}) {
    EXPECT_TRUE(fs::exists(trash / name)) << name;
    EXPECT_FALSE(fs::exists(old_ / name)) << name;
  }
  EXPECT_TRUE(fs::exists(old_ / "_AppData_" / "loose.ini")) << "not empty: kept";
}

TEST_F(UserDataMove, RefusalsAndCancelChangeNothing) {
  struct Case {
    fs::path folder;
    std::optional<ui::MessageResult> answer;
    // How many messages the case must show; moving to the same folder is turned down silently.
    std::size_t messages;
  };
  const Case cases[] = {
      {new_, ui::MessageResult::Cancel, 1},  // the question, answered Cancel
      {old_, std::nullopt, 0},               // the same folder: nothing to move
      {old_ / "inside", std::nullopt, 1},    // inside the old one
      {old_.parent_path(), std::nullopt, 1},  // containing it
  };
  for (const Case& c : cases) {
    ui_.clear();
    ui_.setAnswer(c.answer);
    EXPECT_EQ(ChangeUserDataFolder(c.folder.string(), settings_, peers_), 0) << c.folder;
    EXPECT_EQ(ui_.messages().size(), c.messages) << c.folder;
    EXPECT_TRUE(fs::is_empty(new_));
    EXPECT_FALSE(fs::exists(old_ / "inside"));
    EXPECT_EQ(storedFolder(), std::nullopt);
  }
  // The messages are cleared before each case, so this is the text from the last one, the folder
  // that contains the old one.
  EXPECT_EQ(ui_.messages()[0].text, sjis("現在のフォルダを含むフォルダに作業フォルダを設定することはできません。"));
  EXPECT_TRUE(peers_.calls.empty());
  expectOldDataWhole();
}

TEST_F(UserDataMove, ACopyThatHitsAFullDiskKeepsTheOldData) {
  const std::string large(256 * 1024, 'd');
  // At 256 KiB this is the file that passes the child's 64 KiB limit; the fixture's own files are
  // only a few bytes long.
  test::writeFile(old_ / "Dic" / "large.dic", large);
  // The move runs in a child process whose files may not grow past 64 KiB;
  // it reports its result, slot 8 and its messages through a pipe.
  int channel[2];
  ASSERT_EQ(::pipe(channel), 0);
  // The limit goes into a child because a lowered hard limit cannot be raised again without
  // privilege, and it would hamper the tests that follow. The child works on copies of ui_ and
  // peers_, so its results have to be sent back.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(channel[0]);
    // By default this signal ends the process. Ignored, it lets the write fail with an error,
    // which the move then sees much as it would a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{64 * 1024, 64 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // The result is on the first line, slot 8 on the second, and the messages follow.
    std::string report = std::to_string(ChangeUserDataFolder(new_.string(), settings_, peers_)) + "\n" + slot8();
    for (const auto& message : ui_.messages()) report += "\n" + message.text;
    // The limit concerns files, not pipes. The child leaves through _exit so that it neither runs
    // the fixture's destructors nor carries on with the test run.
    const bool sent = ::write(channel[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
    ::_exit(sent ? 0 : 1);
  }
  ::close(channel[1]);
  std::string report;
  char buffer[4096];
  // Reading ends when no write end is open, so the parent had to close its own first. It reads
  // before waiting, because a child blocked on a full pipe would never exit.
  for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<std::size_t>(n));
  ::close(channel[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Also rules out a child ended by a signal, whose report could be missing or cut short.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  const std::string oldWork = (old_ / "_AppData_" / "15.0" / "Temp").string();
  // "0\n" fills positions 0 and 1, so a search from 2 finds the end of the slot's line, and the
  // comparison covers exactly the first two lines.
  EXPECT_EQ(report.substr(0, report.find('\n', 2) + 1), "0\n" + oldWork + "\n");
  EXPECT_NE(report.find(sjis((old_ / "Dic" / "large.dic").string())), std::string::npos) << "the file is named";
  EXPECT_NE(report.find(sjis("解析辞書作業フォルダのコピーに失敗しました")), std::string::npos);

  // The profile on disk, the old folder and the target's name are as before.
  EXPECT_EQ(profile::ProfileStore(home_.profile().file()).getString("FolderPath", "UserDataFolder", "none"), "none");
  expectOldDataWhole();
  EXPECT_EQ(test::readFile(old_ / "Dic" / "large.dic"), large);
  EXPECT_FALSE(fs::exists(new_ / "Dic" / "large.dic")) << "no half file under its name";
  // No trash folder at all means that no original was thrown away before the copying had
  // succeeded.
  EXPECT_FALSE(fs::exists(home_.dataHome() / "Trash"));
}

}  // namespace
}  // namespace quvel::app
