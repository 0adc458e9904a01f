/*
 * Checks which questions page deletion asks, what it does to the page list and which window
 * updates follow, in order. Each test fills a real page list, calls DeletePage,
 * DeleteSelectedPages or DeleteSelectedResults, and then reads both the list and the calls a fake
 * window port has recorded. A page that a result refers to keeps its list entry and loses its
 * image, while an unused page leaves the list.
 */
#include "app/shell/page_deletion.h"

#include <gtest/gtest.h>

#include "app/document/tests/page_list_fixture.h"
#include "app/shell/tests/page_list_fill.h"
#include "platform/base/cp932.h"

namespace quvel::app::shell {
namespace {

// Joins the calls into one string, so that a single comparison checks which updates ran and in
// what order. Questions and the title are kept apart from it and so don't appear in the log.
struct FakeWindows : PageDeletionWindows {
  bool Confirm(StringId question) override {
    questions.push_back(question);
    return answer;
  }
  void ClearShownPage() override { log += "clear;"; }
  void RefreshPageItem(int id) override { log += "refresh " + std::to_string(id) + ";"; }
  void TileWindows() override { log += "tile;"; }
  void RemovePageItem(int id) override { log += "remove " + std::to_string(id) + ";"; }
  // Left out of the log, so the expected strings say nothing about this call.
  void RefillAreaNumbers() override {}
  void HideTextWindow() override { log += "hide text;"; }
  void ShowPagePane(int current, int total) override {
    log += "pane " + std::to_string(current) + "/" + std::to_string(total) + ";";
  }
  void ShowCurrentResolution() override { log += "resolution;"; }
  void ClearTextDocument() override { log += "text cleared;"; }
  void ResetAttributeState() override { log += "attributes;"; }
  void SetTitle(const std::string& text) override { title = text; }
  void BackupWorkState() override { log += "backup;"; }

  bool answer = true;
  std::vector<StringId> questions;
  std::string log;
  std::string title;
};

class PageDeletionTest : public app::test::PageListTest {
 protected:
  void fill(const std::vector<test::Page>& pages, int current) { test::fillPages(list_, pages, current); }

  // Built from list_, which the base class owns and constructs first; text_ is in turn built from
  // this object.
  PageListRecognizedPages recognized_{list_};
  CTextPage text_{recognized_};
  FakeWindows windows_;
};

TEST_F(PageDeletionTest, QuestionsAndRefusalsByUseState) {
  struct Case {
    const char* name;
    test::Page page;
    bool answer;
    int result;
    std::vector<StringId> questions;
    bool stays;
  };
  // A page is given as id, status, mark and dpi. {1, 1, 1, 0} is thus a processed page in use
  // whose image is gone: DeletePage returns 0 for it without a question.
  const Case cases[] = {
      {"not recognised, OK", {1}, true, 1, {kIdsDeleteUnrecognisedImage}, false},
      {"not recognised, cancel", {1}, false, 0, {kIdsDeleteUnrecognisedImage}, true},
      {"processed, unused", {1, 1}, false, 1, {}, false},
      {"used with image, OK", {1, 1, 1}, true, 1, {kIdsDeleteReferencedImage}, true},
      {"used with image, cancel", {1, 1, 1}, false, 0, {kIdsDeleteReferencedImage}, true},
      {"used without image", {1, 1, 1, 0}, true, 0, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fill({c.page, {2}}, 2);
    // A new fake drops the questions and log of the case before.
    windows_ = FakeWindows{};
    windows_.answer = c.answer;
    EXPECT_EQ(DeletePage(list_, 1, true, windows_), c.result);
    EXPECT_EQ(windows_.questions, c.questions);
    EXPECT_EQ(list_.FindPageIndex(1) >= 0, c.stays);
  }
  // Neither 0 nor 9 is the id of a page in the list.
  EXPECT_EQ(DeletePage(list_, 0, true, windows_), 0);
  EXPECT_EQ(DeletePage(list_, 9, true, windows_), 0);
}

TEST_F(PageDeletionTest, PageAResultUsesKeepsItsItemWithoutImage) {
  fill({{1, 1, 1}, {2}}, 1);
  EXPECT_EQ(DeletePage(list_, 1, true, windows_), 1);
  EXPECT_EQ(windows_.log, "clear;tile;refresh 1;");
  EXPECT_EQ(list_.HasPageImage(1), 0);
  EXPECT_GT(list_.GetPageMark(1), 0);
}

TEST_F(PageDeletionTest, DeletingTheOnlyPageResetsTitleAndPanes) {
  fill({{1}}, 1);
  windows_.title = "old";
  EXPECT_EQ(DeleteSelectedPages(list_, text_, {1}, windows_), 1);
  // DeleteSelectedPages asks nothing here, although DeletePage in the first test asks about the
  // same kind of page.
  EXPECT_TRUE(windows_.questions.empty());
  EXPECT_EQ(list_.size(), 0u);
  EXPECT_EQ(windows_.log, "text cleared;hide text;pane 0/0;clear;remove 1;attributes;backup;");
  EXPECT_EQ(cp932ToUtf8(windows_.title).value_or("?"), "Quorvel PRO");
}

TEST_F(PageDeletionTest, NothingSelectedChangesNothing) {
  fill({{1}, {2}}, 1);
  EXPECT_EQ(DeleteSelectedPages(list_, text_, {}, windows_), 0);
  // Page 7 isn't in the list, so this selection counts as empty.
  EXPECT_EQ(DeleteSelectedPages(list_, text_, {7}, windows_), 0);
  EXPECT_EQ(DeleteSelectedResults(list_, text_, {}, windows_), 0);
  EXPECT_EQ(windows_.log, "");
  EXPECT_EQ(list_.size(), 2u);
}

TEST_F(PageDeletionTest, KeepsTheCurrentPageWhenAnotherGoes) {
  fill({{1}, {2}, {3}}, 2);
  // The result is 1 although two pages go, so it tells success and is not a count.
  EXPECT_EQ(DeleteSelectedPages(list_, text_, {3, 1}, windows_), 1);
  EXPECT_EQ(list_.size(), 1u);
  EXPECT_EQ(list_.GetCurPageId(), 2);
  EXPECT_EQ(windows_.log.find("attributes"), std::string::npos);
  EXPECT_EQ(windows_.log.find("clear;"), std::string::npos);
  EXPECT_TRUE(windows_.title.empty());
}

}  // namespace
}  // namespace quvel::app::shell
