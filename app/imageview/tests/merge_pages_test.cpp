// The merge of two pages over a fake window: the refusals, the margin, the
// name, the second image's place and the delayed opening.

#include "app/imageview/merge_pages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/imageview/tests/image_doc_fixture.h"

namespace quvel::app {
namespace {

class FakeMergeHost : public MergePagesHost {
 public:
  explicit FakeMergeHost(CDrawListDlg& pages) : pages_(pages) {}
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void SetWaitCursor(bool) override {}
  std::vector<int> SelectedImagePages() override { return selected; }
  CDrawListDlg& PageList() override { return pages_; }
  MergeArrangement RunMergeDialog(const MergeSource& first, const MergeSource& second, const std::string& output,
                                  int margin) override {
    dialogOutput = output;
    dialogMargin = margin;
    dialogFirst = first.path;
    dialogSecond = second.path;
    if (answer.arrangement != kMergeCancelled) std::ofstream(output) << "merged";
    return answer;
  }
  void RunLater(int milliseconds, std::function<void()> then) override {
    delay = milliseconds;
    later = std::move(then);
  }
  bool LoadMergedPage(const std::string& path) override {
    loadedExisted = std::filesystem::exists(path);
    return loads;
  }
  void SelectInTouchUp(const Rect& display) override { selection = display; }
  int ZoomDivisor() override { return 2; }

  std::vector<std::string> messages;
  std::vector<int> selected{1, 2};
  MergeArrangement answer{2, 0, 90};
  bool loads = true;
  std::string dialogOutput, dialogFirst, dialogSecond;
  int dialogMargin = 0;
  int delay = 0;
  std::function<void()> later;
  bool loadedExisted = false;
  Rect selection{};

 private:
  CDrawListDlg& pages_;
};

class MergePagesTest : public test::ImageDocTest {
 protected:
  void SetUp() override {
    test::ImageDocTest::SetUp();
    test::fillPageList(pages_, 3);
  }
  // Page `id` made `width` × `height` at `dpi`.
  void sizePage(int id, int width, int height, int dpi) {
    std::vector<std::uint8_t> block;
    pages_.WritePageList(block);
    std::vector<PageRecord> records = pages_.records();
    for (PageRecord& r : records) {
      if (r.id != id) continue;
      r.width = static_cast<std::int16_t>(width);
      r.height = static_cast<std::int16_t>(height);
      r.dpi = static_cast<std::int16_t>(dpi);
    }
    block.assign(4, 0);
    block[0] = static_cast<std::uint8_t>(records.size());
    for (const PageRecord& r : records) {
      const std::size_t at = block.size();
      block.resize(at + kPageRecordSize);
      writePageRecord(r, PageRecordBytes(block.data() + at, kPageRecordSize));
    }
    ASSERT_EQ(pages_.ReadPageList(block), 0);
  }

  CDrawListDlg pages_;
  FakeMergeHost merge_{pages_};
  MergeTwoPages command_{merge_};
};

TEST_F(MergePagesTest, MarginNameAndSecondImagesPlace) {
  EXPECT_EQ(mergeMargin(300), 236);
  EXPECT_EQ(mergeMargin(200), 157);
  EXPECT_EQ(mergedPageName(7), "画像結合00007.tif");
  const MergeSource first{"a", 100, 50};
  const MergeSource second{"b", 30, 20};
  struct Case {
    MergeArrangement choice;
    Rect place;
  };
  const Case cases[] = {
      {{1, 0, 0}, {10, 10, 40, 30}},  {{4, 0, 0}, {10, 10, 40, 30}},  {{2, 0, 0}, {110, 10, 140, 30}},
      {{3, 0, 0}, {10, 60, 40, 80}},  {{2, 90, 0}, {60, 10, 90, 30}}, {{3, 0, 270}, {10, 60, 30, 90}},
  };
  for (const Case& c : cases) EXPECT_EQ(mergedSecondRect(c.choice, first, second, 10), c.place) << c.choice.arrangement;
}

TEST_F(MergePagesTest, RefusesAnythingButTwoPagesOfOneResolution) {
  merge_.selected = {1};
  EXPECT_FALSE(command_.Run());
  EXPECT_EQ(merge_.messages, std::vector<std::string>{mergeSelectTwoMessage()});
  merge_.messages.clear();
  merge_.selected = {1, 2};
  sizePage(2, 100, 100, 200);
  EXPECT_FALSE(command_.Run());
  EXPECT_EQ(merge_.messages, std::vector<std::string>{mergeDpiMessage()});
  EXPECT_TRUE(merge_.dialogOutput.empty()) << "the dialog never opened";
}

TEST_F(MergePagesTest, TheMergedFileOpensAfterThePauseAndIsDeleted) {
  sizePage(1, 1000, 1400, 300);
  sizePage(2, 800, 600, 300);
  bool outcome = false;
  ASSERT_TRUE(command_.Run([&](bool loaded) { outcome = loaded; }));
  EXPECT_EQ(merge_.dialogMargin, 236);
  EXPECT_EQ(merge_.dialogFirst, "/w/p1.tif");
  EXPECT_EQ(std::filesystem::path(merge_.dialogOutput), work_ / "画像結合00004.png");
  EXPECT_EQ(merge_.delay, kMergeLoadDelayMs);
  ASSERT_TRUE(merge_.later) << "nothing opens before the pause";
  merge_.later();
  EXPECT_TRUE(outcome);
  EXPECT_TRUE(merge_.loadedExisted);
  EXPECT_FALSE(std::filesystem::exists(merge_.dialogOutput));
  // Arrangement 2, the second turned by 90: 600 × 800 right of the first,
  // halved for the view's 1/2.
  EXPECT_EQ(merge_.selection, (Rect{(236 + 1000) / 2, 118, (236 + 1000 + 600) / 2, (236 + 800) / 2}));

  merge_.loads = false;
  merge_.later = nullptr;
  ASSERT_TRUE(command_.Run([&](bool loaded) { outcome = loaded; }));
  merge_.later();
  EXPECT_FALSE(outcome);
  EXPECT_FALSE(std::filesystem::exists(merge_.dialogOutput)) << "a file that did not open is deleted too";

  merge_.answer.arrangement = kMergeCancelled;
  merge_.later = nullptr;
  EXPECT_TRUE(command_.Run());
  EXPECT_FALSE(merge_.later) << "cancelled: nothing scheduled";
}

}  // namespace
}  // namespace quvel::app
