// The message formatter and the message boxes by string id.

#include "app/core/message_boxes.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/core/message_format.h"
#include "platform/base/cp932.h"
#include "platform/ui/headless_ui.h"

namespace quvel::app {
namespace {

using ui::MessageButtons;
using ui::MessageIcon;

// The result is unwrapped with value(), so pass only text that CP932 can hold.
std::string sjis(std::string_view utf8) { return utf8ToCp932(utf8).value(); }

// Plain inserts such as %s take the values in order, while numbered ones pick by position from 1:
// "%2!d! of %1!s!" with {"file.txt", -12} takes the second value first and gives "-12 of
// file.txt". %u reads -12 as 32 unsigned bits, 4294967296 - 12 = 4294967284.
TEST(MessageFormat, FillsBothInsertFormsFromValuesOnly) {
  struct Case {
    std::string format;
    std::vector<MessageArg> values;
    std::string expected;
  } const cases[] = {
      {"%s: %d", {"file.txt", -12}, "file.txt: -12"},
      {"%05d|%-5s|%5s|%x|%X|%u", {-12, "abc", "abc", 255, 255, -12}, "-0012|abc  |  abc|ff|FF|4294967284"},
      {"%2!d! of %1!s!", {"file.txt", -12}, "-12 of file.txt"},
      {"%1 and %%1", {"file.txt"}, "file.txt and %1"},
      {"%5d!", {-12}, "  -12!"},
      {"%.3s", {"file.txt"}, "fil"},
      {"%s %s %d %d", {"file.txt", -12}, "file.txt -12 0 0"},  // missing values: nothing, 0
      {"%d %s", {"file.txt", -12}, "0 -12"},                   // the wrong kinds
      {"100% %q %", {"file.txt"}, "100% %q %"},                // no insert: copied
  };
  for (const auto& c : cases) EXPECT_EQ(formatMessage(c.format, c.values), c.expected) << c.format;
  // A value that looks like a format is inserted as it stands.
  EXPECT_EQ(formatMessage("[%s]", {"%s%d%n"}), "[%s%d%n]");
}

// scope_ is built from ui_, so ui_ must be declared first; members are destroyed in reverse order,
// which ends the scope while ui_ still exists.
class MessageBoxes : public ::testing::Test {
 protected:
  ui::HeadlessEngineUi ui_;
  ui::ScopedEngineUi scope_{ui_};
  const std::string title_ = sjis("Quorvel PRO");
};

TEST_F(MessageBoxes, WarningsByIdCarryTheTitleAndTheirOwner) {
  int mainWindowObject = 0;
  int dialog = 0;
  // ShowWarningById takes no owner, so its box gets the window registered here. The address of a
  // local int is enough, because the test compares it only as an identity.
  setMainWindow(&mainWindowObject);
  ShowWarningById(kIdsCannotOpenFile);
  EXPECT_EQ(ShowWarningByIdFor(kIdsCannotOpenFile, &dialog), kIdOk);
  ShowWarningByIdFor(99999, nullptr);
  // Takes back the pointer to a local variable before the test returns and the variable is gone.
  setMainWindow(nullptr);

  const auto& m = ui_.messages();
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(m[0].owner, &mainWindowObject);
  EXPECT_EQ(m[0].text, sjis("ファイルが開けません。"));
  EXPECT_EQ(m[0].caption, title_);
  EXPECT_EQ(m[0].icon, MessageIcon::Warning);
  EXPECT_EQ(m[1].owner, &dialog);
  EXPECT_EQ(m[2].owner, nullptr);
  EXPECT_EQ(m[2].text, "") << "an id without text: an empty error box";
  EXPECT_EQ(m[2].icon, MessageIcon::Error);
}

TEST_F(MessageBoxes, FormattedMessagesAndConfirmations) {
  // 80 double-byte characters, three times as a prefix: the confirmation is
  // cut to 387 bytes on a character boundary.
  std::string longValue;
  // 80 characters of 2 bytes are 160 bytes, so the tripled prefix has 480, well over the limit.
  for (int i = 0; i < 80; ++i) longValue += sjis("あ");
  ui_.setAnswer(ui::MessageResult::No);
  EXPECT_EQ(ShowFormattedMessage(nullptr, kMbYesNo | kMbIconQuestion, kIdsAppTitle), kIdNo);
  // Drops the scripted No, so the boxes from here on answer with their own default button.
  ui_.setAnswer(std::nullopt);
  ShowFormattedMessage(nullptr, kMbOk | kMbIconError, kIdsCannotOpenFile);
  ASSERT_EQ(ui_.messages().size(), 2u);
  EXPECT_EQ(ui_.messages()[0].buttons, MessageButtons::YesNo);
  EXPECT_EQ(ui_.messages()[0].icon, MessageIcon::Question);
  EXPECT_EQ(ui_.messages()[1].icon, MessageIcon::Error);

  // The confirmation defaults to Cancel; its prefix stands before the text.
  EXPECT_EQ(ConfirmWithPrefixedText(nullptr, kIdsCannotOpenFile, sjis("a.tif\n")), kIdCancel);
  EXPECT_EQ(ui_.messages().back().text, sjis("a.tif\nファイルが開けません。"));
  EXPECT_EQ(ui_.messages().back().buttons, MessageButtons::OkCancelDefaultCancel);
  EXPECT_EQ(ui_.messages().back().icon, MessageIcon::Warning);
  // Without text the answer is 0 and not kIdCancel, so a caller can tell this case from a user's
  // Cancel.
  EXPECT_EQ(ConfirmWithPrefixedText(nullptr, 99999, "x"), 0);
  EXPECT_EQ(ui_.messages().size(), 3u) << "no box for an id without text";
  ConfirmWithPrefixedText(nullptr, kIdsCannotOpenFile, longValue + longValue + longValue);
  // 387 is odd and each character takes 2 bytes, so 193 whole characters, 386 bytes, remain. The
  // prefix alone fills the limit and nothing of the message text is left.
  EXPECT_EQ(ui_.messages().back().text.size(), 386u) << "387 bytes would split a character";
}

// The codes sit on both sides of the range ends: 11 still shows the message and 12 does not, and
// likewise 0x100B and 0x100C, 0x3003 and 0x3004.
TEST_F(MessageBoxes, CommonDialogErrorsShowOneMessage) {
  struct Case {
    std::uint32_t code;
    bool shown;
  } const cases[] = {{0, false}, {1, true}, {11, true}, {12, false}, {0x100B, true}, {0x100C, false},
                     {0x2001, true}, {0x3003, true}, {0x3004, false}, {0xFFFF, true}};
  for (const auto& c : cases) {
    // Empties the recorded list so that the count below belongs to this code alone.
    ui_.clear();
    ShowCommonDialogError(nullptr, c.code);
    EXPECT_EQ(ui_.messages().size(), c.shown ? 1u : 0u) << c.code;
    if (c.shown) {
      EXPECT_EQ(ui_.messages()[0].text, sjis("ﾀﾞｲｱﾛｸﾞが開けません"));
    }
  }
}

}  // namespace
}  // namespace quvel::app
