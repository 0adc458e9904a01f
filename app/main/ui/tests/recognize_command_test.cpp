// The recognise command in the program's main window over the generated
// data set (label "data"; skipped without it or without IPA Gothic): the
// page reader's rendered page opened from a PNG, the selected-image command
// run, and the page's text read back from the text document with the
// character error rate of the page reader's end-to-end pages; its picture,
// the page beside its text, is main-after-recognition.png in
// $QUVEL_SCREENSHOT_DIR (scripts/screenshots.sh).

#include <gtest/gtest.h>

#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QCoreApplication>
#include <QTest>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

#include "app/document/page_list.h"
#include "app/document/text_document.h"
#include "app/main/menu_state.h"
#include "app/main/ui/document_windows.h"
#include "app/main/ui/tests/read_text_rate.h"
#include "app/main/ui/tests/rendered_page_window.h"
#include "app/imageview/ui/ocr_dw_view.h"
#include "app/recognition/recg_area.h"
#include "app/shell/ui/page_image_window.h"
#include "engine/frame/fixtures/recognition_page.h"
#include "platform/base/cp932.h"
#include "platform/ui/qt/template_command_event.h"
#include "records/fld_list.h"
#include "records/text_cells.h"
#include "tools/dictbuild/tests/test_fonts.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;
namespace rp = recognitionpage;
using test::writePng;

bool anyFileUnder(const fs::path& root, const std::string& folderName) {
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(root, error)) {
    if (entry.is_regular_file() && entry.path().parent_path().filename() == folderName) return true;
  }
  return false;
}

class RecognizeCommand : public test::RenderedPageWindowTest {};

TEST_F(RecognizeCommand, SelectedImageIsReadIntoTheTextWindow) {
  rp::Page page;
  rp::renderPage(*face_, page);
  const fs::path file = writePng(page.image, home_->root() / "recognition-page.png");
  ASSERT_FALSE(file.empty());
  ASSERT_EQ(frame_->LoadImageToView(file.string(), 2, false), 0);
  const int id = frame_->GetCurPageId();
  ASSERT_GT(id, 0);

  frame_->resize(1400, 900);
  // The page laid out first: its areas are stored with the page and come
  // back after the recognition.
  CRecgArea& areas = frame_->ImageWindow()->AreaEditor();
  EXPECT_TRUE(frame_->OnCommand(kCmdLayoutAnalysis));
  const int laidOut = areas.GetAreaCount();
  ASSERT_GT(laidOut, 0);
  EXPECT_TRUE(frame_->OnCommand(kCmdRecognize));
  EXPECT_EQ(areas.GetAreaCount(), laidOut);
  EXPECT_EQ(frame_->GetRunMode(), 0);
  EXPECT_EQ(frame_->PageList().GetPageStatus(id), 1);

  COcrTxDoc* doc = frame_->TextDocument();
  ASSERT_NE(doc, nullptr);
  const std::vector<std::uint16_t> read = test::pageCodes(*doc);
  ASSERT_FALSE(read.empty());
  EXPECT_LE(test::errorRatePercent(page, read), test::kCerFloorPercent);

  // The text pane shows the page's text.
  auto* text = dynamic_cast<TextChild*>(frame_->TextView());
  ASSERT_NE(text, nullptr);
  EXPECT_FALSE(text->ShownText().isEmpty());
  const std::string firstLine = cp932ToUtf8(std::string{static_cast<char>(read.at(0) >> 8),
                                                        static_cast<char>(read.at(0) & 0xFF)})
                                    .value_or("");
  EXPECT_TRUE(text->ShownText().contains(QString::fromStdString(firstLine)));

  EXPECT_TRUE(anyFileUnder(home_->root(), "TEXT"));
  EXPECT_TRUE(anyFileUnder(home_->root(), "FLT"));

  // The page with its laid-out areas beside the recognised text: the
  // settings' arrangement, side by side with the image first, holds after
  // the idle retiling too.
  QTest::qWait(30);
  const QRect image = frame_->ImageWindow()->geometry();
  ASSERT_TRUE(text->isVisible());
  EXPECT_EQ(text->geometry().top(), image.top());
  EXPECT_GT(text->geometry().left(), image.right() - 1);
  EXPECT_GT(image.width(), frame_->MdiArea()->width() / 3);
  save(frame_->grab().toImage(), "main-after-recognition.png");
}

// All pages laid out, then all read: each page is laid out and read with
// its own stored areas, not with the ones the view held from the page
// before.
TEST_F(RecognizeCommand, EveryPageIsLaidOutAndReadWithItsOwnAreas) {
  rp::Page page;
  rp::renderPage(*face_, page);
  std::vector<int> ids;
  for (const char* name : {"first.png", "second.png"}) {
    const fs::path file = writePng(page.image, home_->root() / name);
    ASSERT_EQ(frame_->LoadImageToView(file.string(), 2, false), 0);
    ids.push_back(frame_->GetCurPageId());
  }
  CDrawListDlg& pages = frame_->PageList();
  auto storedAreas = [&](int id) {
    Fld* list = nullptr;
    (void)pages.LoadPageFld(id, &list);
    const int count = numberOfFlds(list);
    (void)freeAreaList(&list);
    return count;
  };
  EXPECT_TRUE(frame_->OnCommand(kCmdLayoutAnalysis2));
  const int laidOut = storedAreas(ids[0]);
  ASSERT_GT(laidOut, 0);
  EXPECT_EQ(storedAreas(ids[1]), laidOut);

  EXPECT_TRUE(frame_->OnCommand(kCmdRecognize2));
  EXPECT_EQ(frame_->GetRunMode(), 0);
  for (const int id : ids) EXPECT_EQ(pages.GetPageStatus(id), 1) << id;
  EXPECT_EQ(frame_->TextPages().GetRecognizedCount(), 2);
  EXPECT_EQ(frame_->ImageWindow()->AreaEditor().GetAreaCount(), laidOut);
  for (const int id : ids) EXPECT_EQ(storedAreas(id), laidOut) << id;
}

TEST_F(RecognizeCommand, TemplateCommandsReachTheEngineAndEndTheirModes) {
  rp::Page page;
  rp::renderPage(*face_, page);
  const fs::path file = writePng(page.image, home_->root() / "template-page.png");
  ASSERT_EQ(frame_->LoadImageToView(file.string(), 2, false), 0);
  // The headless template dialog is cancelled: nothing is taken over and
  // the view's clicks are its own again.
  EXPECT_TRUE(frame_->OnCommand(kCmdTemplateMatch));
  EXPECT_FALSE(app_->TemplateMouse());
  EXPECT_EQ(frame_->ImageWindow()->AreaEditor().GetAreaCount(), 0);
  // The read dialog's closing posted to the view ends the read's run mode.
  frame_->SetRunMode(18);
  QCoreApplication::postEvent(&frame_->ImageWindow()->View(), new ui::TemplateCommandEvent(2101, 0));
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(frame_->GetRunMode(), 0);
}

}  // namespace
}  // namespace quvel::app
