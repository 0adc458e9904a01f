/*
 * Checks the text, tip and icon that StatusBarPanes builds for its page and dictionary panes, and
 * the condition for opening the dictionary by double-click. Resolution and page number share one
 * pane, so the order of those calls decides what it shows. Japanese pane strings are held as CP932
 * and converted to UTF-8 before they are compared.
 */
#include "app/shell/status_bar_panes.h"

#include <gtest/gtest.h>

#include "platform/base/cp932.h"

namespace quvel::app::shell {
namespace {

// A failed conversion becomes "?", which shows up as a mismatch in the comparison.
std::string utf8(const std::string& cp932) { return cp932ToUtf8(cp932).value_or("?"); }

TEST(StatusBarPanes, PagePaneShowsTheLatestCall) {
  struct Case {
    const char* name;
    void (*apply)(StatusBarPanes&);
    std::string text;
    std::string tip;
    PaneIcon icon;
  };
  // Page and total are right-aligned in five columns, and -1 is shown as 0. 123456 takes six
  // columns and widens the text instead of being cut.
  const Case cases[] = {
      {"resolution", [](StatusBarPanes& p) { p.SetResolution(300); }, "     300 DPI" + std::string(15, ' '),
       "画像解像度", PaneIcon::kResolution},
      {"page", [](StatusBarPanes& p) { p.SetPageNumber(1, 1); }, "    1/    1 ページ" + std::string(13, ' '),
       "ページ番号", PaneIcon::kPage},
      {"negative page and total", [](StatusBarPanes& p) { p.SetPageNumber(-1, -1); },
       "    0/    0 ページ" + std::string(13, ' '), "ページ番号", PaneIcon::kPage},
      {"wider than the field", [](StatusBarPanes& p) { p.SetPageNumber(123456, 7); },
       "123456/    7 ページ" + std::string(13, ' '), "ページ番号", PaneIcon::kPage},
      {"page, then resolution",
       [](StatusBarPanes& p) {
         p.SetPageNumber(2, 5);
         // Replaces text, tip and icon together, leaving nothing of page 2/5.
         p.SetResolution(600);
       },
       "     600 DPI" + std::string(15, ' '), "画像解像度", PaneIcon::kResolution},
  };
  for (const Case& c : cases) {
    StatusBarPanes panes;
    c.apply(panes);
    EXPECT_EQ(utf8(panes.pagePane().text), c.text) << c.name;
    EXPECT_EQ(utf8(panes.pagePane().tip), c.tip) << c.name;
    EXPECT_EQ(panes.pagePane().icon, c.icon) << c.name;
  }
}

TEST(StatusBarPanes, DictionaryPaneNamesTheFileAndTheLearning) {
  StatusBarPanes panes;
  panes.UpdateDictionaryPane("/home/u/.local/share/USRPAT140.UPT", true);
  // The directories are dropped and 35 blanks are appended whatever the name's length, so an empty
  // path leaves just the blanks.
  EXPECT_EQ(panes.dictionaryPane().text, "USRPAT140.UPT" + std::string(35, ' '));
  EXPECT_EQ(utf8(panes.dictionaryPane().tip), "文字パターン学習辞書名(自動学習オン)");
  EXPECT_EQ(panes.dictionaryPane().icon, PaneIcon::kDictionary);
  panes.UpdateDictionaryPane("", false);
  EXPECT_EQ(panes.dictionaryPane().text, std::string(35, ' '));
  EXPECT_EQ(utf8(panes.dictionaryPane().tip), "文字パターン学習辞書名(自動学習オフ)");
}

TEST(StatusBarPanes, DictionaryDoubleClick) {
  EXPECT_TRUE(dictionaryDoubleClickOpens(true, 0, 0));
  EXPECT_FALSE(dictionaryDoubleClickOpens(false, 0, 0));
  EXPECT_FALSE(dictionaryDoubleClickOpens(true, 4, 0));  // during recognition
  EXPECT_FALSE(dictionaryDoubleClickOpens(true, 0, 1));  // multi-language engine on
}

}  // namespace
}  // namespace quvel::app::shell
