/*
 * Checks what the status bar's panes show and when a double-click on one reaches the host. The
 * setters fill the pane's text and tooltip together, and the bar asks its StatusBarHost for the
 * current modes before it opens the pattern manager.
 */
#include "app/shell/ui/cust_status_bar.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

namespace quvel::app::shell {
namespace {

class FakeHost : public StatusBarHost {
 public:
  int runMode() const override { return mode; }
  int multiLangMode() const override { return multi; }
  void openPatternManager() override { ++opened; }
  int mode = 0;
  int multi = 0;
  int opened = 0;
};

TEST(CustStatusBar, PagePaneTextIconAndTip) {
  CCustStatusBar bar;
  bar.SetResolution(300);
  EXPECT_EQ(bar.paneText(kPanePage)->text(), QStringLiteral("     300 DPI") + QString(15, QLatin1Char(' ')));
  EXPECT_EQ(bar.pane(kPanePage)->toolTip(), QStringLiteral("画像解像度"));
  bar.SetPageNumber(1, 1);
  // Page 1 of 1 puts four spaces before each number, and the text is padded behind with 13 more;
  // the page number replaces the resolution in the same pane.
  EXPECT_EQ(bar.paneText(kPanePage)->text(), QStringLiteral("    1/    1 ページ") + QString(13, QLatin1Char(' ')));
  EXPECT_EQ(bar.pane(kPanePage)->toolTip(), QStringLiteral("ページ番号"));
  // Only the file name of the path is shown. The false argument appears in the tooltip as learning
  // switched off.
  bar.UpdateDictionaryPane("/tmp/USRPAT140.UPT", false);
  EXPECT_TRUE(bar.paneText(kPaneDictionary)->text().startsWith(QStringLiteral("USRPAT140.UPT ")));
  EXPECT_EQ(bar.pane(kPaneDictionary)->toolTip(), QStringLiteral("文字パターン学習辞書名(自動学習オフ)"));
  EXPECT_EQ(bar.pane(kPaneDictionary)->width(), kDictionaryPaneWidth);
  EXPECT_EQ(bar.pane(1234), nullptr);
}

// A double-click opens the pattern manager only on the dictionary pane,
// while nothing runs and the multi-language engine is off.
TEST(CustStatusBar, DictionaryDoubleClick) {
  struct Case {
    bool onPane;
    int mode;
    int multi;
    int opened;
  };
  // The first row meets all three conditions; each later row breaks just one, so a failure names
  // the condition.
  const Case cases[] = {{true, 0, 0, 1}, {false, 0, 0, 0}, {true, 4, 0, 0}, {true, 0, 2, 0}};
  for (const Case& c : cases) {
    CCustStatusBar bar;
    bar.resize(700, 24);
    bar.UpdateDictionaryPane("USRPAT140.UPT", true);
    bar.show();
    QTest::qWait(10);
    FakeHost host;
    host.mode = c.mode;
    host.multi = c.multi;
    bar.setHost(&host);
    QWidget* target = c.onPane ? bar.pane(kPaneDictionary) : bar.pane(kPanePage);
    QTest::mouseDClick(target, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(host.opened, c.opened) << c.onPane << " " << c.mode << " " << c.multi;
  }
}

}  // namespace
}  // namespace quvel::app::shell
