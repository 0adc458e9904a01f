// The command line, the shell requests of later starts and the recent-file
// list, against a fake main frame.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/core/headless_dialog_views.h"
#include "app/core/tests/test_home.h"
#include "app/main/command_line.h"
#include "app/main/command_line_actions.h"
#include "app/main/recent_files.h"
#include "app/main/shell_requests.h"
#include "app/main/tests/fake_open_host.h"
#include "platform/base/cp932.h"
#include "platform/profile/profile_store.h"
#include "platform/ui/headless_ui.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;
using Calls = std::vector<std::string>;

// A text that does not convert becomes "?", so a comparison fails visibly instead of matching an
// empty string.
std::string utf8Of(const std::string& cp932) { return cp932ToUtf8(cp932).value_or("?"); }
// Relative words are expected to be resolved against the current folder of the test process, so
// the tests must not change it between building a path and using it.
std::string here(const std::string& name) { return (fs::current_path() / name).string(); }

class OpenRoutesTest : public ::testing::Test {
 protected:
  // The engine's messages are CP932 while the expected texts in this source are UTF-8, hence the
  // conversion.
  std::vector<std::string> messages() const {
    std::vector<std::string> texts;
    for (const auto& message : ui_.messages()) texts.push_back(utf8Of(message.text));
    return texts;
  }

  ui::HeadlessEngineUi ui_;
  // Holds a reference to ui_, so it must be declared after it: members are destroyed in reverse
  // order, and the scope ends while ui_ still exists.
  ui::ScopedEngineUi scope_{ui_};
  test::FakeOpenHost host_;
};

// Words are handled in order. "clear" comes once, before any opener, even for "/dde"; a print
// request and a lone "/FolderWatch" leave it out, and "/folderwatch" followed by a file opens the
// file instead of watching.
TEST_F(OpenRoutesTest, CommandLineWalk) {
  struct Case {
    std::vector<std::string> words;
    Calls calls;
    std::vector<std::string> messages;
  };
  // After "/SQV" in either case, the next word counts if it contains ".sqv" anywhere, so
  // "night.sqv.bak" is accepted. A bare name is passed on as it stands, while a word with a folder
  // goes the "sqv-path" way, made absolute if it was relative.
  const Case cases[] = {
      // A "/"-led word that is no switch is an absolute path.
      {{"/srv/scans/p.tif"}, {"clear", "image /srv/scans/p.tif 0"}, {}},
      // An unsupported file is reported and the walk goes on.
      {{"x.xyz", "a.quv"}, {"clear", "ocr " + here("a.quv")}, {"このファイルには対応していません。\n\nx.xyz"}},
      {{"/SQV", "job.sqv"}, {"clear", "sqv job.sqv"}, {}},
      {{"/sqv", "/srv/jobs/job.sqv"}, {"clear", "sqv-path /srv/jobs/job.sqv"}, {}},
      {{"/SQV", "jobs/night.sqv.bak"}, {"clear", "sqv-path " + here("jobs/night.sqv.bak")}, {}},
      // Without ".sqv" nothing is loaded; "/SQV" last is skipped.
      {{"/SQV", "job"}, {"clear"}, {}},
      {{"a.tif", "/SQV"}, {"clear", "image " + here("a.tif") + " 1"}, {}},
      {{"/FolderWatch"}, {"watch"}, {}},
      {{"/folderwatch", "b.pdf"}, {"clear", "pdf " + here("b.pdf") + " 1"}, {}},
      {{"--nologo", "-x", "/nologo", "c.PNG"}, {"clear", "image " + here("c.PNG") + " 1"}, {}},
      {{"h.xdw", "i.bmp"},
       {"clear", "image " + here("i.bmp") + " 1"},
       {"Fuji Xerox DocuWorks6.0以降がインストールされていないため、読み込むことが出来ません。"}},
      // A print request opens nothing.
      {{"/p", "a.tif"}, {}, {}},
      {{"/dde"}, {"clear"}, {}},
  };
  for (const Case& c : cases) {
    // Host and messages are both reset, or the calls of earlier rows would be counted in this one.
    host_ = {};
    ui_.clear();
    RunCommandLineActions(host_, parseCommandLine(c.words));
    EXPECT_EQ(host_.calls, c.calls) << c.words.front();
    EXPECT_EQ(messages(), c.messages) << c.words.front();
  }
}

TEST_F(OpenRoutesTest, OpenerResultOneEndsTheWalk) {
  // Results are keyed by the full path the opener receives, not by the word typed. Result 1 stops
  // the walk before "b.tif", unlike an unsupported file, which is only reported.
  host_.results[here("a.quv")] = 1;
  RunCommandLineActions(host_, parseCommandLine({"a.quv", "b.tif"}));
  EXPECT_EQ(host_.calls, (Calls{"clear", "ocr " + here("a.quv")}));
}

TEST_F(OpenRoutesTest, CameraCard) {
  test::TestHome home;
  const fs::path card = home.root() / "card";
  fs::create_directories(card / "DCIM");
  // Here "D:" is just the last part of a path and is never created. The folder above it is
  // searched for "DCIM" and is what the camera call receives; "a.tif" after it is not opened.
  RunCommandLineActions(host_, parseCommandLine({(card / "D:").string(), "a.tif"}));
  EXPECT_EQ(host_.calls, (Calls{"clear", "camera " + card.string()}));
  EXPECT_TRUE(ui_.messages().empty());

  // No "DCIM": the question, whose Yes closes the program; the walk ends.
  for (const auto answer : {ui::MessageResult::Yes, ui::MessageResult::No}) {
    host_ = {};
    ui_.clear();
    ui_.setAnswer(answer);
    RunCommandLineActions(host_, parseCommandLine({(home.root() / "D:").string(), "a.tif"}));
    ASSERT_EQ(ui_.messages().size(), 1u);
    EXPECT_EQ(utf8Of(ui_.messages()[0].caption), "デジカメ読込");
    EXPECT_EQ(ui_.messages()[0].buttons, ui::MessageButtons::YesNo);
    // Either answer ends the walk before "a.tif"; Yes only adds the call that closes the program.
    EXPECT_EQ(host_.calls, answer == ui::MessageResult::Yes ? (Calls{"clear", "close"}) : (Calls{"clear"}));
  }
}

// Of eight words two remain. Switches, the settings file after "/SQV" and the camera word are
// dropped, and "a.tif" becomes absolute because the running program may have another current
// folder.
TEST(CommandLineFiles, WhatALaterStartHandsOver) {
  const CommandLineInfo info =
      parseCommandLine({"/SQV", "job.sqv", "a.tif", "/srv/b.quv", "-x", "/FolderWatch", "/media/c/D:", "/nologo"});
  EXPECT_EQ(commandLineFiles(info), (std::vector<std::string>{here("a.tif"), "/srv/b.quv"}));
}

TEST_F(OpenRoutesTest, ShellRequests) {
  test::TestHome home;
  const fs::path folder = home.root() / "srv";
  fs::create_directories(folder / "dir.tif");
  // The files have to exist, since a request is checked against the disk. "dir.tif" is a folder
  // with a supported ending, so the ending alone is not enough.
  for (const char* name : {"a.quv", "p.tif", "x.xyz", "h.xdw"}) test::writeFile(folder / name, "x");
  const std::string srv = folder.string();
  struct Case {
    std::string command;
    bool result;
    Calls calls;
  };
  const Case cases[] = {
      {"[open(\"" + srv + "/a.quv\")]", true, {"show", "clear", "ocr " + srv + "/a.quv"}},
      {"[open(\"" + srv + "/p.tif\")]", true, {"show", "clear", "image " + srv + "/p.tif 0"}},
      // A kind the shell route leaves alone: taken without a message.
      {"[open(\"" + srv + "/h.xdw\")]", true, {"show", "clear"}},
      // Unknown kinds, relative, missing or not regular files: refused.
      {"[open(\"" + srv + "/x.xyz\")]", false, {}},
      {"[open(\"srv/p.tif\")]", false, {}},
      {"[open(\"" + srv + "/missing.tif\")]", false, {}},
      {"[open(\"" + srv + "/dir.tif\")]", false, {}},
      // No quote, no closing quote, another case, print: refused.
      {"[open(" + srv + "/a.quv)]", false, {}},
      {"[open(\"" + srv + "/a.quv", false, {}},
      {"[OPEN(\"" + srv + "/a.quv\")]", false, {}},
      {"[print(\"" + srv + "/p.tif\")]", false, {}},
      {"[printto(\"" + srv + "/p.tif\")]", false, {}},
  };
  for (const Case& c : cases) {
    host_ = {};
    // True means the request was taken, not that a file was opened: the ".xdw" row returns true
    // without any opener call.
    EXPECT_EQ(OnDDECommand(host_, c.command), c.result) << c.command;
    EXPECT_EQ(host_.calls, c.calls) << c.command;
  }
  // Refused requests stay silent too; the false result is the only sign of them.
  EXPECT_TRUE(ui_.messages().empty());

  // Busy, or still starting: taken and ignored.
  for (const auto& [runMode, started] : {std::pair{3, true}, std::pair{0, false}}) {
    host_ = {};
    // Each pair breaks one condition, 3 being busy with startup finished and 0 idle but still
    // starting. The request returns true, yet not even "show" is called.
    host_.runMode = runMode;
    host_.startupFinished = started;
    EXPECT_TRUE(OnDDECommand(host_, "[open(\"" + srv + "/a.quv\")]"));
    EXPECT_TRUE(host_.calls.empty());
  }
  // The builder must produce exactly the form that OnDDECommand accepts: lower-case "open", quotes
  // round the path, spaces left as they are.
  EXPECT_EQ(shellOpenRequest("/a b/c.quv"), "[open(\"/a b/c.quv\")]");
}

TEST(RecentFileList, OrderSizeAndProfile) {
  test::TestHome home;
  RecentFileList list(3);
  // With room for three, adding "/a.quv" again moves it to the front instead of listing it twice.
  // "/c.pdf" then gives c, a, b, and "/d.png" pushes out "/b.tif", leaving d, c, a.
  for (const char* path : {"/a.quv", "/b.tif", "/a.quv", "/c.pdf", "/d.png"}) list.Add(path);
  EXPECT_EQ(list.count(), 3);
  EXPECT_EQ(list.entry(0), "/d.png");
  EXPECT_EQ(list.entry(1), "/c.pdf");
  EXPECT_EQ(list.entry(2), "/a.quv");
  EXPECT_EQ(list.entry(3), "");
  // A larger size is cut to 16.
  EXPECT_EQ(RecentFileList(40).size(), 16);

  profile::ProfileStore& store = home.profile();
  // An entry beyond the list's three, as a longer list would leave behind. WriteList has to delete
  // it, so the read below returns its default, "gone".
  ASSERT_TRUE(store.writeString(kRecentFileSection, "File5", "/stale.quv"));
  list.Add("/日本語 & co.tif");
  ASSERT_TRUE(list.WriteList(store));
  EXPECT_EQ(store.getString(kRecentFileSection, "File5", "gone"), "gone");
  RecentFileList read(3);
  read.ReadList(store);
  EXPECT_EQ(read.entry(0), "/日本語 & co.tif");
  EXPECT_EQ(read.count(), 3);
  const auto menu = read.menuEntries();
  ASSERT_EQ(menu.size(), 3u);
  EXPECT_EQ(menu[0].command, kCmdRecentFileFirst);
  // The "&" of the file name is doubled so that the menu shows it as a character; the single one
  // in front makes the digit the access key.
  EXPECT_EQ(menu[0].text, "&1 /日本語 && co.tif");
  EXPECT_EQ(menu[2].command, kCmdRecentFileFirst + 2);
}

TEST_F(OpenRoutesTest, OpenRecentFile) {
  test::TestHome home;
  const fs::path kept = home.root() / "kept.quv";
  test::writeFile(kept, "x");
  const std::string gone = (home.root() / "gone.tif").string();
  RecentFileList list(5);
  list.Add(kept.string());
  // Added last, so the missing file is entry 0 and the first command opens it.
  list.Add(gone);
  HeadlessDialogViews views(ui_);

  OnOpenRecentFile(host_, views, list, kCmdRecentFileFirst);
  EXPECT_EQ(messages(), (std::vector<std::string>{"ファイルが見つかりません。ファイルが存在するか確認してください。\n\n"
                                                  "ファイル名 : " + gone}));
  // The missing file was taken off the list, though "clear" had already been called before the
  // file was found to be missing.
  EXPECT_EQ(list.count(), 1);
  EXPECT_EQ(host_.calls, (Calls{"clear"}));

  // The same command now means the kept file, which moved up to entry 0. Opening it leaves the
  // count at 1, so it is not listed twice.
  OnOpenRecentFile(host_, views, list, kCmdRecentFileFirst);
  EXPECT_EQ(host_.calls, (Calls{"clear", "clear", "ocr " + kept.string()}));
  EXPECT_EQ(list.count(), 1);
  // Past the list: nothing opened.
  OnOpenRecentFile(host_, views, list, kCmdRecentFileFirst + 1);
  // The fourth call is one more "clear": documents are cleared even when the command points past
  // the end of the list.
  EXPECT_EQ(host_.calls.size(), 4u);
  // One progress dialog each time, shown and taken down again.
  ASSERT_EQ(views.progressDialogs().size(), 3u);
  for (const auto& dialog : views.progressDialogs()) {
    EXPECT_TRUE(dialog.shown);
    EXPECT_FALSE(dialog.up);
  }
}

TEST_F(OpenRoutesTest, DocuWorksFailureLeavesTheRecentList) {
  test::TestHome home;
  const fs::path document = home.root() / "d.xdw";
  test::writeFile(document, "x");
  RecentFileList list(5);
  list.Add(document.string());
  // Lets the opener be reached; the command-line case for "h.xdw" above shows the message given
  // when DocuWorks is not installed.
  host_.xdwAvailable = true;
  host_.results[document.string()] = 2;
  HeadlessDialogViews views(ui_);
  OnOpenRecentFile(host_, views, list, kCmdRecentFileFirst);
  EXPECT_EQ(host_.calls, (Calls{"clear", "xdw " + document.string(), "alert ::/エラーメッセージ/msg_11.htm"}));
  EXPECT_TRUE(host_.progressGiven);
  // The file exists, but opener result 2 removes its entry all the same, after the help page has
  // been shown.
  EXPECT_EQ(list.count(), 0);
}

}  // namespace
}  // namespace quvel::app
