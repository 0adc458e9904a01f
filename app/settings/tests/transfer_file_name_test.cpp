// Names of the files handed to other programs and services.

#include "app/settings/transfer_file_name.h"

#include <gtest/gtest.h>

#include "app/core/folder_slots.h"
#include "platform/ui/headless_ui.h"

namespace quvel::app {
namespace {

// Checks the path that MakeTransferFileName builds in the working folder for a file to be handed
// on. The TransFileName setting picks the source of the name: the image title when left alone, the
// user's answer for 1, a base name and time for 2. The fixture sets the working folder slot and a
// fixed time, SetAnswerAsker plays the dialog, and the headless UI collects messages. Results are
// compared as text.
constexpr const char* kWork = "/work/_AppData_/15.0/Temp";

// Answers the name dialog with a set name, or Cancel; remembers what it was
// shown.
class SetAnswerAsker : public TransferNameAsker {
 public:
  explicit SetAnswerAsker(std::optional<std::string> answer) : answer_(std::move(answer)) {}
  std::optional<std::string> askTransferName(const std::string& proposed, std::string_view extension) override {
    shown = proposed + "|" + std::string(extension);
    return answer_;
  }
  // Stays empty until the dialog is asked for, which is how a test proves that it was not.
  std::string shown;

 private:
  std::optional<std::string> answer_;
};

// tm counts years from 1900 and months from 0, so 2013 and 5 are held as 113 and 4.
std::tm at(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

class TransferFileName : public ::testing::Test {
 protected:
  TransferFileName() {
    InitFolderSlots();
    SetFolderSlot(kSlotWorkFolder, kWork);
  }
  ~TransferFileName() override { FreeFolderSlots(); }

  int make(int kind, SetAnswerAsker& asker, std::size_t size = 260) {
    return MakeTransferFileName(settings_, kind, "page 1", time_, asker, name_, size);
  }

  Settings settings_;
  std::tm time_ = at(2013, 5, 7, 9, 4, 3);
  std::string name_;
  ui::HeadlessEngineUi ui_;
  // Declared after ui_, so it is built from a live object and destroyed before it.
  ui::ScopedEngineUi scopedUi_{ui_};
};

TEST_F(TransferFileName, ImageTitleWithTheTargetsExtension) {
  settings_.intOf("Settings", "EvernoteFSpec") = 2;
  SetAnswerAsker asker(std::nullopt);
  EXPECT_EQ(make(kTransferEvernote, asker), 1);
  EXPECT_EQ(name_, std::string(kWork) + "/page 1.rtf");
  EXPECT_EQ(make(9, asker), 1) << "another kind: format 1";
  EXPECT_EQ(name_, std::string(kWork) + "/page 1.txt");
  EXPECT_TRUE(asker.shown.empty());

  name_ = "untouched";
  // "/page 1.rtf" has 11 characters, so this size fits the path but not its closing zero byte; 12
  // more than the folder would do.
  EXPECT_EQ(make(kTransferEvernote, asker, std::string(kWork).size() + 11), 0) << "one byte short";
  EXPECT_EQ(name_, "untouched");
}

TEST_F(TransferFileName, BaseNameAndTime) {
  settings_.intOf("Settings", "TransFileName") = 2;
  SetAnswerAsker asker(std::nullopt);
  EXPECT_EQ(make(kTransferDropbox, asker), 1);
  EXPECT_EQ(name_, std::string(kWork) + "/Quv20130507090403.pdf");

  // A settings file may carry the base name: it cannot lead out of the
  // working folder.
  settings_.textOf("Settings", "CloudBaseName") = "../../up";
  // The refused base name returns 0 with one message, yet name_ has already been given the title's
  // name.
  EXPECT_EQ(make(kTransferDropbox, asker), 0);
  EXPECT_EQ(name_, std::string(kWork) + "/page 1.pdf");
  EXPECT_EQ(ui_.messages().size(), 1u);
}

TEST_F(TransferFileName, EnteredNames) {
  settings_.intOf("Settings", "TransFileName") = 1;
  struct Case {
    std::optional<std::string> answer;
    int result;
    std::string name;  // after the working folder
  };
  const Case cases[] = {
      {"mine", 1, "/mine.pdf"},
      {std::nullopt, 0, "/page 1.pdf"},  // Cancel: the first name stays
      {"a/b", 0, "/page 1.pdf"},         // refused with a message
      {"../outside", 0, "/page 1.pdf"},
      {".hidden", 0, "/page 1.pdf"},
      {"", 0, "/page 1.pdf"},
      {std::string(300, 'x'), 1, "/page 1.pdf"},  // too long: the first name stays
  };
  for (const Case& c : cases) {
    SetAnswerAsker asker(c.answer);
    // Clears the messages so that the count below belongs to this case alone.
    ui_.clear();
    EXPECT_EQ(make(kTransferSmartPhone, asker), c.result) << c.answer.value_or("(cancel)");
    EXPECT_EQ(name_, std::string(kWork) + c.name);
    EXPECT_EQ(asker.shown, "page 1|.pdf");
    // Cancel also returns 0 but shows no message. An empty answer is still an answer, so it counts
    // as refused.
    const bool refused = c.answer && c.result == 0;
    EXPECT_EQ(ui_.messages().size(), refused ? 1u : 0u) << c.answer.value_or("(cancel)");
  }
  CancellingTransferNameAsker cancelling;
  EXPECT_EQ(MakeTransferFileName(settings_, 0, "page 1", time_, cancelling, name_, 260), 0);
}

}  // namespace
}  // namespace quvel::app
