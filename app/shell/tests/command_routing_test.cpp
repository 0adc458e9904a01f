// Command routing with 17002 and 17008, the paste-back result, the frame's
// messages and the requests of other programs.

#include "app/shell/command_routing.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/shell/frame_messages.h"
#include "app/shell/tests/fake_frame_requests.h"

namespace quvel::app::shell {
namespace {

namespace fs = std::filesystem;

// The queries answer from the public fields and leave no entry, while the actions append their own
// name to calls. A test can therefore compare the whole list and check the order of the actions as
// well as their presence. Opening the document does not set the document field, so the state a row
// sets holds for the whole route.
class FakePageState : public PageStatePort {
 public:
  bool AreaOrderMode() override { return areaOrder; }
  void EndAreaOrderMode() override { calls.emplace_back("EndAreaOrderMode"); }
  bool HasImageDocument() override { return document; }
  void OpenImageDocument() override { calls.emplace_back("OpenImageDocument"); }
  void StoreFieldState() override { calls.emplace_back("StoreFieldState"); }
  bool ImageEdited() override { return edited; }
  void CommitEditedImage() override { calls.emplace_back("CommitEditedImage"); }
  void StorePageImage() override { calls.emplace_back("StorePageImage"); }
  bool areaOrder = false;
  bool document = true;
  bool edited = false;
  std::vector<std::string> calls;
};

// No target is set and no handler registered, so a true result has to come from the router's own
// handling of 17002 and 17008.
TEST(CommandRouting, CommitAndStoreCommands) {
  struct Case {
    const char* name;
    bool areaOrder, document, edited;
    int command;
    std::vector<std::string> calls;
  };
  // Order counts in the expected lists: area order mode ends before the document is opened, and
  // the field state is stored before an edited image is committed. The last row has edited set
  // too, yet 17008 stores the page image and commits nothing.
  const std::vector<Case> cases = {
      {"no image document", false, false, false, 17002, {"OpenImageDocument"}},
      {"area order, no document", true, false, false, 17002, {"EndAreaOrderMode", "OpenImageDocument"}},
      {"unedited", false, true, false, 17002, {"StoreFieldState"}},
      {"edited", false, true, true, 17002, {"StoreFieldState", "CommitEditedImage"}},
      {"store page state", false, true, true, 17008, {"StorePageImage"}},
  };
  for (const Case& c : cases) {
    FakePageState state;
    state.areaOrder = c.areaOrder;
    state.document = c.document;
    state.edited = c.edited;
    CommandRouter router(state);
    EXPECT_TRUE(router.Route(c.command)) << c.name;
    EXPECT_EQ(state.calls, c.calls) << c.name;
  }
}

// Accepts one command id and returns false for others, which lets the router go on to the next
// level. The log is held by reference, so it has to outlive the target, and several targets can
// write to one log to show who was reached first.
class Target : public CommandTarget {
 public:
  Target(std::string name, int command, std::vector<std::string>& log) : name_(std::move(name)), command_(command), log_(log) {}
  bool OnCommand(int command) override {
    if (command != command_) return false;
    log_.push_back(name_);
    return true;
  }

 private:
  std::string name_;
  int command_;
  std::vector<std::string>& log_;
};

TEST(CommandRouting, LevelsInOrderAndRegisteredHandlersFirst) {
  FakePageState state;
  CommandRouter router(state);
  std::vector<std::string> log;
  // Child and view both take 100, so the name in the log tells which of them the router asked
  // first.
  Target child("child", 100, log), view("view", 100, log), app("app", 200, log);
  router.SetTarget(CommandLevel::kChild, &child);
  router.SetTarget(CommandLevel::kView, &view);
  router.SetTarget(CommandLevel::kApplication, &app);
  EXPECT_TRUE(router.Route(100));  // the child comes before its view
  EXPECT_TRUE(router.Route(200));
  router.Register(CommandLevel::kApplication, 300, [&](int) { log.emplace_back("app handler"); });
  // The child target still takes 100, so this handler shows that a registered one wins even over a
  // target of an earlier level.
  router.Register(CommandLevel::kFrame, 100, [&](int) { log.emplace_back("frame handler"); });
  EXPECT_TRUE(router.Route(100));
  EXPECT_TRUE(router.Route(300));
  EXPECT_FALSE(router.Route(400));
  // Traced: 100 reaches the child, 200 the application target, the second 100 the frame handler
  // and 300 the application handler. The unhandled 400 returns false and adds no entry.
  EXPECT_EQ(log, (std::vector<std::string>{"child", "app", "frame handler", "app handler"}));
  // The 17002 pre-filter comes before any handler of the same id.
  router.Register(CommandLevel::kFrame, 17002, [&](int) { log.emplace_back("wrong"); });
  // The state has an image document, so the route runs the page steps and returns true while the
  // log keeps its last entry.
  EXPECT_TRUE(router.Route(17002));
  EXPECT_EQ(log.back(), "app handler");
}

class FakeCancel : public PasteBackCancelPort {
 public:
  bool HasActiveTextView() override { return textView; }
  bool ConfirmDiscard() override {
    ++questions;
    return answer;
  }
  void DiscardPages() override { ++discards; }
  bool textView = false;
  bool answer = true;
  int questions = 0;
  int discards = 0;
};

// Follows the result and the signal together: seen collects what the callback is given, so a
// result that is set without a signal, or signalled twice, changes the final list.
TEST(PasteBackMode, ResultsAndSignal) {
  std::vector<int> seen;
  PasteBack pasteBack([&](int result) { seen.push_back(result); });
  FakeCancel cancel;
  cancel.textView = true;
  cancel.answer = false;
  cancelPasteBack(pasteBack, cancel);  // Cancel in the question
  // A refused question leaves the result at 0, discards no pages and sends no signal; the first
  // entry in seen comes from the second cancel.
  EXPECT_EQ(pasteBack.Result(), 0);
  EXPECT_EQ(cancel.discards, 0);
  cancel.answer = true;
  cancelPasteBack(pasteBack, cancel);
  EXPECT_EQ(pasteBack.Result(), -1);
  EXPECT_EQ(cancel.discards, 1);
  FakeCancel noText;
  // Setting 0 signals as well, which is the second entry in seen. It also takes the result away
  // from -1 before the next cancel.
  pasteBack.SetResult(0);
  cancelPasteBack(pasteBack, noText);  // no text view: no question
  EXPECT_EQ(noText.questions, 0);
  pasteBack.OnPaste();
  // In order: the confirmed cancel gives -1, the reset 0, the cancel without a text view -1 and
  // the paste 1.
  EXPECT_EQ(seen, (std::vector<int>{-1, 0, -1, 1}));
  EXPECT_TRUE(PasteBack::PasteEnabled(true, false));
  EXPECT_TRUE(PasteBack::PasteEnabled(false, true));
  EXPECT_FALSE(PasteBack::PasteEnabled(false, false));
}

// Entries that carry a value hold it as text, such as "text 65" or "page 65", so one string
// comparison checks both the call and its argument.
class FakeMessages : public FrameMessagePort {
 public:
  void SetInputByMessage() override { calls.emplace_back("flag"); }
  bool HasActiveTextView() override { return textView; }
  void TextViewInputChar(int code) override { calls.push_back("text " + std::to_string(code)); }
  bool TextOverImageInput() override { return overlay; }
  void ImageViewInputChar(int code) override { calls.push_back("image " + std::to_string(code)); }
  void ClearSoftKeyboardRegistered() override { calls.emplace_back("unregistered"); }
  void ChangePage(int page) override { calls.push_back("page " + std::to_string(page)); }
  void OnScanEnded(FrameMessage) override { calls.emplace_back("scan"); }
  void OnFolderQueue() override { calls.emplace_back("queue"); }
  void OnUpdateCheckDone() override { calls.emplace_back("update"); }
  bool textView = false;
  bool overlay = false;
  std::vector<std::string> calls;
};

TEST(FrameMessages, CharacterInputAndOthers) {
  struct Case {
    bool textView, overlay;
    FrameMessage message;
    std::vector<std::string> calls;
  };
  // The flag is set even when no view takes the character. With a text view and an overlay both
  // present, the text view gets it and the image view does not. The same 65 serves as a character
  // code in the input rows and as a page number in the page row.
  const std::vector<Case> cases = {
      {false, false, FrameMessage::kCharInput, {"flag"}},
      {true, true, FrameMessage::kCharInput, {"flag", "text 65"}},
      {false, true, FrameMessage::kCharInput, {"flag", "image 65"}},
      {false, false, FrameMessage::kCharInputClosed, {"unregistered"}},
      {false, false, FrameMessage::kChangePage, {"page 65"}},
      {false, false, FrameMessage::kScanEndedOther, {"scan"}},
  };
  for (const Case& c : cases) {
    FakeMessages port;
    port.textView = c.textView;
    port.overlay = c.overlay;
    EXPECT_EQ(handleFrameMessage(port, c.message, 65), 0);
    EXPECT_EQ(port.calls, c.calls) << static_cast<int>(c.message);
  }
}

TEST(FrameRequests, ExecuteByLengthAndWindowState) {
  FakeFrameRequests port;
  // The limit falls between 519 and 520 characters: 520 are refused and nothing is run.
  EXPECT_FALSE(executeRequest(port, std::string(520, 'a')));
  // 519 characters of two bytes each are still short enough.
  std::string japanese;
  // The two bytes are one UTF-8 character, so the string has 519 characters in 1038 bytes. A limit
  // counted in bytes would refuse it.
  for (int i = 0; i < 519; ++i) japanese += "\xC3\xA9";
  EXPECT_TRUE(executeRequest(port, japanese));
  port.enabled = false;
  // A disabled window still answers true, but the command is not run; the call count stays at 1.
  EXPECT_TRUE(executeRequest(port, "[open(\"/p.png\")]"));
  ASSERT_EQ(port.calls.size(), 1u);
  EXPECT_EQ(port.calls[0], "run " + japanese);
}

TEST(FrameRequests, OpenImageFilePaths) {
  // The process id keeps test processes that run at the same time out of each other's folder.
  const fs::path folder = fs::temp_directory_path() / ("quvel-requests-" + std::to_string(::getpid()));
  // A folder with an image extension shows that the extension alone does not make a path
  // acceptable.
  fs::create_directories(folder / "dir.png");
  std::ofstream(folder / "p.png") << "x";
  std::ofstream(folder / "notes.txt") << "x";
  FakeFrameRequests port;
  // The bare name is refused although a file of that name lies in the test folder.
  EXPECT_FALSE(openImageFileRequest(port, "p.png"));
  EXPECT_FALSE(openImageFileRequest(port, (folder / "notes.txt").string()));
  EXPECT_FALSE(openImageFileRequest(port, (folder / "dir.png").string()));
  EXPECT_FALSE(openImageFileRequest(port, (folder / "missing.png").string()));
  // With a run mode other than 0 even the path that is accepted later is refused, and so is the
  // camera import. The empty call list then covers the earlier refusals too.
  port.runMode = 1;
  EXPECT_FALSE(openImageFileRequest(port, (folder / "p.png").string()));
  EXPECT_FALSE(cameraImportRequest(port, "/media/card"));
  EXPECT_TRUE(port.calls.empty());
  port.runMode = 0;
  EXPECT_TRUE(openImageFileRequest(port, (folder / "p.png").string()));
  EXPECT_TRUE(cameraImportRequest(port, "/media/card"));
  EXPECT_EQ(port.calls, (std::vector<std::string>{"open " + (folder / "p.png").string(), "camera /media/card"}));
  fs::remove_all(folder);
}

}  // namespace
}  // namespace quvel::app::shell
