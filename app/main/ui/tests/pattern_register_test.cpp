// Teaching the recogniser a character cut from the page, end to end over
// the generated data set (label "data"; skipped without it or without IPA
// Gothic): a rendered page opened and recognised in the main window, one of
// its characters registered in automatic mode as "Ａ" through the started
// recogniser into the user-pattern file, and the same rectangle read again
// with "Ａ" among its candidates.

#include <gtest/gtest.h>

#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

#include "app/main/menu_state.h"
#include "app/main/pat_rgst.h"
#include "app/main/ui/tests/rendered_page_window.h"
#include "app/userpattern/ui/upat_man_dialog.h"
#include "app/userpattern/user_patterns.h"
#include "engine/frame/fixtures/recognition_page.h"
#include "platform/base/byte_order.h"
#include "platform/base/cp932.h"
#include "platform/compound/compound_file.h"
#include "records/recg_param.h"
#include "records/text_cells.h"
#include "tools/dictbuild/tests/test_fonts.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;
namespace rp = recognitionpage;
using test::writePng;

class AppCommandsWindow : public test::RenderedPageWindowTest {};

TEST_F(AppCommandsWindow, ACharacterOfThePageIsLearnedAndReadAgain) {
  rp::Page page;
  rp::renderPage(*face_, page);
  const fs::path file = writePng(page.image, home_->root() / "pattern-page.png");
  ASSERT_FALSE(file.empty());
  ASSERT_EQ(frame_->LoadImageToView(file.string(), 2, false), 0);
  frame_->resize(1200, 800);
  ASSERT_TRUE(frame_->OnCommand(kCmdRecognize));

  // The first double-byte character's box on the page.
  UniqueGHandle cells;
  UniqueGHandle rects;
  const int count = app_->GetPageTextAndRects(cells, rects, 1);
  ASSERT_GT(count, 0);
  Rect box{};
  {
    GLockGuard cellLock(cells.get());
    GLockGuard rectLock(rects.get());
    const auto* c = static_cast<const TextCell*>(cellLock.data());
    const auto* r = static_cast<const std::uint8_t*>(rectLock.data());
    for (int i = 0; i < count && box.x2 == 0; ++i) {
      const std::int16_t index = static_cast<std::int16_t>(readLe16(c[i].bytes + kCellRectOffset));
      if (c[i].bytes[0] == 0 || index <= 0) continue;
      const std::uint8_t* at = r + static_cast<std::size_t>(index) * sizeof(CellRect);
      box = {static_cast<std::int32_t>(readLe32(at)), static_cast<std::int32_t>(readLe32(at + 4)),
             static_cast<std::int32_t>(readLe32(at + 8)), static_cast<std::int32_t>(readLe32(at + 12))};
    }
  }
  ASSERT_GT(box.x2, box.x1);

  // The program's user-pattern file, attached to the started recogniser.
  app_->UserPatternStoreOf().SetHost(std::make_unique<QtUserPatternHost>());
  UserPatterns* patterns = app_->UserPatternStoreOf().Patterns();
  ASSERT_NE(patterns, nullptr);
  const std::string upt = (home_->root() / "learned.upt").string();
  ASSERT_TRUE(patterns->SetUserPatternFile(upt));
  ASSERT_EQ(patterns->LoadUserPatterns(nullptr, true, false), kLoadOk);

  const std::string wide = *utf8ToCp932("Ａ");
  std::vector<std::string> codes;
  ASSERT_EQ(app_->RecognizeCharInRect(box, nullptr, codes), 0);
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(std::find(codes.begin(), codes.end(), wide), codes.end()) << "not a candidate before it is learned";

  std::string text = "A";
  ASSERT_EQ(app_->RegisterCharPattern(text, box, CPatRgst::kModeAutomatic), 1);
  EXPECT_EQ(text, wide);
  const auto block = compound::CompoundReader::readStreamOf(upt, kImageStream);
  ASSERT_TRUE(block);
  const auto records = parsePatternBlock(*block);
  ASSERT_TRUE(records);
  ASSERT_EQ(records->size(), 1u);
  EXPECT_EQ((*records)[0].codeString(), wide);
  EXPECT_TRUE(inkBox((*records)[0].image).has_value());

  ASSERT_EQ(app_->RecognizeCharInRect(box, nullptr, codes), 0);
  EXPECT_NE(std::find(codes.begin(), codes.end(), wide), codes.end());
}

QStringList menuTexts(QMenu* menu) {
  QStringList texts;
  for (QAction* action : menu->actions()) texts << action->text();
  return texts;
}

TEST_F(AppCommandsWindow, MenusCarryTheApplicationsCommands) {
  auto* templates = frame_->menuBar()->findChild<QMenu*>("TemplateMenu");
  ASSERT_NE(templates, nullptr);
  EXPECT_EQ(templates->actions().size(), 5);
  ASSERT_NE(frame_->menuBar()->findChild<QMenu*>("HelpMenu"), nullptr);
  auto* file = frame_->menuBar()->findChild<QMenu*>("FileMenu");
  ASSERT_NE(file, nullptr);
  const QString item = QStringLiteral("訂正プログラム／書籍構造設定データのエクスポート(&J)...");
  app_->SetCorrectionExportMenu(true);
  EXPECT_TRUE(menuTexts(file).contains(item));
  emit file->aboutToShow();
  EXPECT_EQ(menuTexts(file).count(item), 1) << "kept when the menu is filled again";
  app_->SetCorrectionExportMenu(false);
  EXPECT_FALSE(menuTexts(file).contains(item));
  emit file->aboutToShow();
  EXPECT_FALSE(menuTexts(file).contains(item));
  // A scan with no scanner layer brings nothing: the image window it made
  // is closed again.
  ASSERT_EQ(frame_->ImageWindow(), nullptr);
  EXPECT_EQ(app_->ScanImages(1, 0, 1), 0);
  QTest::qWait(10);
  EXPECT_TRUE(frame_->ImageWindow() == nullptr || !frame_->ImageWindow()->isVisible());
  EXPECT_EQ(frame_->GetRunMode(), 0);
  EXPECT_TRUE(frame_->isEnabled());
}

}  // namespace
}  // namespace quvel::app
