/*
 * Checks the page list's commands: stepping to a neighbouring page, enabling, holding pages, the
 * mark an item shows and the selection a command works on. Each test fills a page list with
 * records of chosen status, mark and image and calls the command functions on it directly. What
 * the window would know, such as the selected ids, the run mode and full screen, is passed in as a
 * PageCommandFacts, so no window is needed.
 */
#include "app/shell/page_list_commands.h"

#include <gtest/gtest.h>

#include <map>

#include "app/shell/tests/page_list_fill.h"

namespace quvel::app::shell {
namespace {

using test::Page;

void fill(CDrawListDlg& list, const std::vector<Page>& pages, int current) { test::fillPages(list, pages, current); }

// The defaults describe an idle window outside full screen, without automation and without a
// reorder dialog, so a case names just what differs from that.
PageCommandFacts factsOf(std::vector<int> selected, int runMode = kRunIdle, bool automation = false,
                         bool fullScreen = false, bool reorder = false) {
  PageCommandFacts facts;
  facts.selectedIds = std::move(selected);
  facts.runMode = runMode;
  facts.automation = automation;
  facts.fullScreen = fullScreen;
  facts.reorderDialogAvailable = reorder;
  return facts;
}

// Keyed by command, so that the tests can look states up with at(), which throws when a command
// has no state at all.
std::map<int, bool> enabledOf(const std::vector<CommandUi>& states) {
  std::map<int, bool> out;
  for (const CommandUi& s : states) out[s.command] = s.enabled;
  return out;
}

TEST(PageListCommands, PreviousAndNextFollowTheCurrentPage) {
  // Page 2 has a result but no image; page 3 both.
  const std::vector<Page> pages{{1}, {2, kPageProcessed, 2, 0}, {3, kPageProcessed, 3}, {4}};
  struct Case {
    int current;
    bool fullScreen;
    int previous;
    int next;
  };
  // Ids are 0 where there is no page to go to. In full screen, page 1 steps to 3 because page 2
  // has no image (dpi 0), and page 3 has no next page because page 4 has no result. With no
  // current page (0) both directions give 0.
  const Case cases[] = {
      {1, false, 0, 2}, {4, false, 3, 0}, {2, false, 1, 3},
      // Full screen skips pages without a result or without an image.
      {1, true, 0, 3}, {4, true, 3, 0}, {3, true, 0, 0},
      {0, false, 0, 0},
  };
  for (const Case& c : cases) {
    CDrawListDlg list;
    fill(list, pages, c.current);
    EXPECT_EQ(adjacentPageId(list, -1, c.fullScreen), c.previous) << c.current << " " << c.fullScreen;
    EXPECT_EQ(adjacentPageId(list, 1, c.fullScreen), c.next) << c.current << " " << c.fullScreen;
    const auto states = enabledOf(pageListCommandStates(list, factsOf({}, kRunIdle, false, c.fullScreen)));
    EXPECT_EQ(states.at(kCmdPagePrevious), c.previous > 0) << c.current;
    EXPECT_EQ(states.at(kCmdPageNext), c.next > 0) << c.current;
  }
  CDrawListDlg list;
  fill(list, pages, 2);
  // Page 2 has neighbours on both sides, so being busy is what disables the two commands.
  const auto busy = enabledOf(pageListCommandStates(list, factsOf({}, kRunBusy)));
  EXPECT_FALSE(busy.at(kCmdPagePrevious));
  EXPECT_FALSE(busy.at(kCmdPageNext));
}

TEST(PageListCommands, EnablingBySelectionAndState) {
  CDrawListDlg list;
  // Page 1 is processed and has a result, page 2 is held, and page 3 is processed without a
  // result.
  fill(list, {{1, kPageProcessed, 1}, {2, kPageHeld}, {3, kPageProcessed}}, 1);
  struct Case {
    const char* name;
    PageCommandFacts facts;
    std::map<int, bool> expected;
  };
  const Case cases[] = {
      {"nothing selected", factsOf({}),
       {{kCmdPagesDelete, false}, {kCmdResultsDelete, false}, {kCmdPagesHold, false}, {kCmdPagesSelectAll, true},
        {kCmdPagesSortByName, true}, {kCmdPagesReorder, false}}},
      {"a recognised page", factsOf({1}),
       {{kCmdPagesDelete, true}, {kCmdResultsDelete, true}, {kCmdPagesHold, false}}},
      {"a held page", factsOf({2}), {{kCmdResultsDelete, false}, {kCmdPagesHold, true}}},
      {"an id the list lacks", factsOf({9}), {{kCmdPagesDelete, false}, {kCmdPagesHold, false}}},
      {"busy", factsOf({}, kRunBusy), {{kCmdPagesSortByName, false}}},
      {"automation", factsOf({}, kRunIdle, true), {{kCmdPagesSortByName, false}}},
      {"reorder dialog there", factsOf({}, kRunIdle, false, false, true),
       {{kCmdPagesReorder, true}, {kCmdPagesReorderButton, true}}},
  };
  for (const Case& c : cases) {
    const auto states = enabledOf(pageListCommandStates(list, c.facts));
    for (const auto& [command, enabled] : c.expected) EXPECT_EQ(states.at(command), enabled) << c.name << " " << command;
  }
  CDrawListDlg one;
  fill(one, {{1}}, 1);
  // Sorting needs more than one page.
  EXPECT_FALSE(enabledOf(pageListCommandStates(one, {})).at(kCmdPagesSortByName));
  CDrawListDlg none;
  EXPECT_FALSE(enabledOf(pageListCommandStates(none, {})).at(kCmdPagesSelectAll));
}

TEST(PageListCommands, HoldTogglesOnlyPagesNotProcessed) {
  CDrawListDlg list;
  fill(list, {{1}, {2, kPageHeld}, {3, kPageProcessed}}, 3);
  // The returned ids are the pages whose status changed. Page 3 is processed, so it is left alone
  // and not reported.
  EXPECT_EQ(toggleHold(list, {1, 2, 3}), (std::vector<int>{1, 2}));
  EXPECT_EQ(list.GetPageStatus(1), kPageHeld);
  EXPECT_EQ(list.GetPageStatus(2), kPageNotProcessed);
  EXPECT_EQ(list.GetPageStatus(3), kPageProcessed);
  // Without a selection the current page is the one, here processed.
  EXPECT_TRUE(toggleHold(list, {}).empty());
  EXPECT_EQ(list.GetPageStatus(3), kPageProcessed);
}

TEST(PageListCommands, ItemMarkShowsTheResultBeforeTheStatus) {
  // The last case has both a processed status and a mark above 0, and the mark decides.
  const std::pair<Page, PageItemMark> cases[] = {
      {{1}, PageItemMark::kNone},
      {{1, kPageProcessed}, PageItemMark::kProcessed},
      {{1, kPageHeld}, PageItemMark::kHeld},
      {{1, kPageProcessed, 1}, PageItemMark::kRecognized},
  };
  for (const auto& [page, mark] : cases) {
    CDrawListDlg list;
    fill(list, {page}, 1);
    EXPECT_EQ(pageItemMark(list.records()[0]), mark) << page.status << " " << page.mark;
  }
}

TEST(PageListCommands, UsableSelectionFallsBackToTheCurrentPage) {
  CDrawListDlg list;
  fill(list, {{1}, {2}, {5}}, 2);
  // The ids keep the order of the selection: 9 is dropped because the list lacks it, and the
  // second 5 because it is a repeat.
  EXPECT_EQ(usableSelectedIds(list, {5, 9, 1, 5}), (std::vector<int>{5, 1}));
  // With no id left after that, the current page 2 stands in.
  EXPECT_EQ(usableSelectedIds(list, {9}), (std::vector<int>{2}));
  CDrawListDlg noCurrent;
  // With 0 as the current id there is nothing to fall back to, so the result is empty.
  fill(noCurrent, {{1}}, 0);
  EXPECT_TRUE(usableSelectedIds(noCurrent, {}).empty());
}

}  // namespace
}  // namespace quvel::app::shell
