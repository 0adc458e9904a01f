#pragma once
// An application object over a fake main frame, in a private home, with
// message boxes recorded.

#include <gtest/gtest.h>

#include <memory>

#include "app/core/headless_dialog_views.h"
#include "app/core/tests/test_home.h"
#include "app/document/tests/page_list_fixture.h"
#include "app/main/sap_ocr_app.h"
#include "app/main/tests/fake_frame.h"
#include "platform/ui/headless_ui.h"

namespace quvel::app::test {

class AppTest : public ::testing::Test {
 protected:
  AppTest() : scopedUi_(ui_) {}

  // The application object; step 10 makes a fake frame unless frameMade_
  // is cleared.
  CSapOcrApp& app(std::vector<std::string> arguments = {}) {
    if (!app_) {
      app_ = std::make_unique<CSapOcrApp>(std::move(arguments), home_.profile(), views_,
                                          [this](CSapOcrApp&) -> std::unique_ptr<MainFramePort> {
                                            if (!frameMade_) return nullptr;
                                            auto frame = std::make_unique<FakeFrame>();
                                            frame_ = frame.get();
                                            return frame;
                                          });
    }
    return *app_;
  }

  // A frame with both views and `count` recognised pages with images,
  // page `current` current.
  FakeFrame& frameWithViews(int count = 5, int current = 5) {
    EXPECT_TRUE(app().InitInstance());
    frame_->image = std::make_unique<FakeImageView>();
    frame_->text = std::make_unique<FakeTextView>();
    std::vector<PageRecord> records = numberedRecords(count);
    for (PageRecord& r : records) {
      r.mark = r.id;
      r.useCount = 1;
    }
    EXPECT_EQ(frame_->pages.ReadPageList(pageListBlock(records, static_cast<std::int16_t>(count),
                                                       static_cast<std::int16_t>(current))),
              current);
    return *frame_;
  }

  const std::vector<ui::HeadlessEngineUi::Message>& messages() const { return ui_.messages(); }

  TestHome home_;
  ui::HeadlessEngineUi ui_;
  ui::ScopedEngineUi scopedUi_;
  HeadlessDialogViews views_{ui_};
  std::unique_ptr<CSapOcrApp> app_;
  FakeFrame* frame_ = nullptr;
  bool frameMade_ = true;
};

}  // namespace quvel::app::test
