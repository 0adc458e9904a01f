// The image commands in the main window over the generated data set (the
// tests skip without it): the rotation menu over the selected pages with
// its question, quarter turns that give the page back with its work
// image, the reference-line tool's run mode, black and white.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QTimer>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <cstring>
#include <filesystem>
#include <map>

#include "app/core/dib_blocks.h"
#include "app/core/dib_pictures.h"
#include "app/core/picture_holder.h"
#include "app/imageview/image_commands.h"
#include "app/imageview/merge_pages.h"
#include "app/imageview/page_corrections.h"
#include "app/imageview/ocr_dw_doc.h"
#include "app/imageview/rotate_selected_images.h"
#include "app/imageview/ui/ocr_dw_view.h"
#include "app/shell/ui/command_actions.h"
#include "app/shell/ui/frame_correction_commands.h"
#include "app/shell/ui/main_frame.h"
#include "app/shell/ui/page_image_window.h"
#include "app/shell/ui/page_list_bar.h"
#include "app/shell/ui/tests/frame_window_fixture.h"
#include "engine/frame/dorvane.h"
#include "platform/imageio/imageio.h"
#include "platform/ui/headless_ui.h"

namespace quvel::app::shell {
namespace {

namespace fs = std::filesystem;

// The pixels of a picture, row by row without the padding.
std::vector<std::uint8_t> rowsOf(const CPICT_INFO& p) {
  std::vector<std::uint8_t> out;
  // Bits rounded up to whole bytes: 480 pixels at 4 bits give 240 bytes, 300 pixels at 1 bit give
  // 38. Padding after them has no defined content and would make equal pictures compare unequal.
  const std::size_t used = (static_cast<std::size_t>(p.width) * p.bitsPerPixel + 7) / 8;
  for (int y = 0; y < p.height; ++y) {
    const std::uint8_t* row = p.pixels + static_cast<std::size_t>(y) * p.bytesPerRow;
    out.insert(out.end(), row, row + used);
  }
  return out;
}

std::vector<std::uint8_t> rowsOfDib(GHandle dib) {
  PictureHolder picture;
  // An empty vector means the conversion failed. Two failures would compare equal, so a caller has
  // to make sure its reference picture is not empty.
  if (!ConvertDibHandleToPict(dib, &picture.p)) return {};
  return rowsOf(picture.p);
}

std::vector<std::uint8_t> rowsOfFile(const std::string& path) {
  PictureHolder picture;
  // The holder only gets a pointer into path, which therefore has to stay alive and unchanged
  // during the load.
  picture.p.filePath = path.c_str();
  if (LoadImageFileProc(&picture.p, 0, 0) != kImgOk) return {};
  return rowsOf(picture.p);
}

class MainFrameImageCommands : public FrameWindowFixture<CMainFrame> {
 protected:
  // Opens 1-bit pages of 200 dpi, each with its name written on it; their
  // ids in order, the last current.
  std::vector<int> openPages(std::initializer_list<const char*> names) {
    std::vector<int> ids;
    for (const char* name : names) {
      QImage drawn(480, 360, QImage::Format_RGB32);
      drawn.fill(Qt::white);
      QPainter painter(&drawn);
      painter.drawText(40, 80, QString::fromUtf8(name));
      painter.fillRect(60, 120, 200, 30, Qt::black);
      painter.end();
      // Thresholding turns each pixel black or white by itself, without the scattered dots that
      // the default dithering can add.
      QImage image = drawn.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
      // 7874 dots per metre times 0.0254 is 200 dpi. The merge test relies on all pages having
      // this same value.
      image.setDotsPerMeterX(7874);
      image.setDotsPerMeterY(7874);
      const fs::path file = home_->root() / name;
      // EXPECT and not ASSERT, because the fatal macros need a function that returns void. The
      // helpers below do the same.
      EXPECT_TRUE(image.save(QString::fromStdString(file.string())));
      EXPECT_EQ(frame_->LoadImageToView(file.string(), 2, false), 0) << name;
      ids.push_back(frame_->GetCurPageId());
    }
    return ids;
  }
  int rotationOf(int id) {
    PageRecord record;
    // Mind the opposite conventions: GetPageRecord answers 1 when it has filled the record,
    // GetPageImagePath below answers 0 when it has the path.
    EXPECT_EQ(frame_->Model().PageList().GetPageRecord(id, record), 1);
    return record.rotation;
  }
  std::string workImage(int id) {
    std::string path;
    EXPECT_EQ(frame_->Model().PageList().GetPageImagePath(id, path), 0);
    return path;
  }

  // The texts of the messages shown since the last call.
  std::vector<std::string> newMessages() {
    // ui_ keeps every message of the test; messagesSeen_ marks how far earlier calls have read.
    // Calling this and dropping the result discards what opening the pages may have reported.
    std::vector<std::string> out;
    for (std::size_t i = messagesSeen_; i < ui_.messages().size(); ++i) out.push_back(ui_.messages()[i].text);
    messagesSeen_ = ui_.messages().size();
    return out;
  }

  // Has to stand before scopedUi_, which takes a reference to it when constructed and must be
  // destroyed first. Both exist before SetUp creates the frame and outlive its closing in
  // TearDown.
  ui::HeadlessEngineUi ui_;
  ui::ScopedEngineUi scopedUi_{ui_};
  std::size_t messagesSeen_ = 0;
};

TEST_F(MainFrameImageCommands, SeveralSelectedPagesAreTurnedAfterTheQuestion) {
  const std::vector<int> ids = openPages({"a.png", "b.png"});
  frame_->ListBar()->SelectPages(ids);

  ui_.setAnswer(ui::MessageResult::Cancel);
  // True means the command was handled, not that the pages were turned; it is also the answer
  // after Cancel. The stored rotations tell the difference.
  EXPECT_TRUE(frame_->OnCommand(kCmdRotateHalf));
  ASSERT_EQ(ui_.messages().size(), 1u);
  EXPECT_EQ(ui_.messages()[0].text, rotateManyPagesQuestion());
  EXPECT_EQ(rotationOf(ids[0]), 0);
  EXPECT_EQ(rotationOf(ids[1]), 0);

  ui_.setAnswer(ui::MessageResult::Ok);
  EXPECT_TRUE(frame_->OnCommand(kCmdRotateHalf));
  EXPECT_EQ(rotationOf(ids[0]), 180);
  EXPECT_EQ(rotationOf(ids[1]), 180);
  EXPECT_EQ(frame_->GetCurPageId(), ids[1]) << "the current page comes back";
  EXPECT_EQ(frame_->ListBar()->SelectedIds(), ids);
  EXPECT_EQ(frame_->GetRunMode(), 0);
}

TEST_F(MainFrameImageCommands, QuarterTurnsGiveThePageBackWithItsWorkImage) {
  const int id = openPages({"turn.png"}).at(0);
  const std::vector<std::uint8_t> original = rowsOfDib(frame_->ImageDoc().image());
  // Guards the comparisons below, which would mean nothing against a picture that could not be
  // read.
  ASSERT_FALSE(original.empty());

  EXPECT_TRUE(frame_->OnCommand(kCmdRotateRight));
  // The page was drawn 480 by 360, so a quarter turn makes the old height the new width.
  EXPECT_EQ(frame_->ImageDoc().width(), 360);
  EXPECT_EQ(frame_->ImageDoc().rotation(), 90);
  EXPECT_EQ(frame_->ImageWindow()->View().GetImageSummary().width, 360) << "the window shows the turned page";
  EXPECT_EQ(rotationOf(id), 90);
  EXPECT_NE(rowsOfFile(workImage(id)), original);

  EXPECT_TRUE(frame_->OnCommand(kCmdRotateLeft));
  EXPECT_EQ(frame_->ImageDoc().rotation(), 0);
  // The page exists three times: in the document, in the window and in the work file. All three
  // must match the original bit for bit, so a turn that updates only one of them fails here.
  EXPECT_EQ(rowsOfDib(frame_->ImageDoc().image()), original);
  EXPECT_EQ(rowsOfDib(frame_->ImageWindow()->Dib()), original);
  EXPECT_EQ(rowsOfFile(workImage(id)), original) << "the work file holds the page as it is";
  EXPECT_EQ(rotationOf(id), 0);
}

TEST_F(MainFrameImageCommands, TheReferenceLineToolHoldsTheRunModeUntilCancel) {
  openPages({"line.png"});
  EXPECT_TRUE(frame_->OnCommand(kCmdSkewReferenceLine));
  ImageCommands& commands = frame_->ImageWindow()->Commands();
  EXPECT_TRUE(commands.ReferenceLineDialogOpen());
  EXPECT_EQ(frame_->GetRunMode(), kRunModeManualRotation);
  // The menu is greyed while the tool runs.
  EXPECT_TRUE(frame_->OnCommand(kCmdRotateRight));
  EXPECT_EQ(frame_->ImageDoc().rotation(), 0);
  commands.CancelReferenceLine();
  EXPECT_EQ(frame_->GetRunMode(), 0);
  EXPECT_FALSE(commands.ReferenceLineDialogOpen());
}

// The menu is usable with a page shown and nothing running; what needs
// the touch-up selection stays grey.
TEST_F(MainFrameImageCommands, TheImageMenuFollowsThePageAndTheRunMode) {
  QMenu* menu = frame_->menuBar()->findChild<QMenu*>("ImageMenu");
  ASSERT_NE(menu, nullptr);
  // The items get their state when the menu is about to be shown, so the signal is emitted before
  // each reading. Goes one level into submenus and passes over entries without a command id, such
  // as separators.
  auto states = [menu] {
    emit menu->aboutToShow();
    std::map<int, bool> out;
    for (QAction* action : menu->actions()) {
      if (QMenu* sub = action->menu()) {
        for (QAction* item : sub->actions())
          if (commandId(item) != 0) out[commandId(item)] = item->isEnabled();
      } else if (commandId(action) != 0) {
        out[commandId(action)] = action->isEnabled();
      }
    }
    return out;
  };
  std::map<int, bool> before = states();
  // Counted before the lookups below, because operator[] on the map adds an entry for an id it
  // does not find.
  EXPECT_EQ(before.size(), 24u);
  EXPECT_FALSE(before[kCmdRotateLeft]) << "no page";
  openPages({"menu.png"});
  std::map<int, bool> shown = states();
  EXPECT_TRUE(shown[kCmdRotateLeft]);
  EXPECT_TRUE(shown[kCmdSkewSpreadManual]);
  EXPECT_TRUE(shown[kCmdReduceToBlackAndWhite]);
  EXPECT_FALSE(shown[kCmdTrimToSelection]);
  EXPECT_FALSE(shown[kCmdSkewSelection]);
  frame_->SetRunMode(4);
  EXPECT_FALSE(states()[kCmdSkewAuto]);
  frame_->SetRunMode(0);
}

// 32822 asks for the split in the spread dialog; Cancel changes nothing.
TEST_F(MainFrameImageCommands, TheSpreadDialogIsAskedAndCancelChangesNothing) {
  const int id = openPages({"spread.png"}).at(0);
  const GHandle before = frame_->ImageDoc().image();
  bool seen = false;
  // Has to be queued before the command: the modal dialog runs its own event loop inside
  // OnCommand, and the timer fires there. Set afterwards, it would never run, since OnCommand
  // would still be waiting for the dialog.
  QTimer::singleShot(0, [&seen] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()); dialog != nullptr) {
      seen = dialog->objectName() == "213";
      dialog->reject();
    }
  });
  EXPECT_TRUE(frame_->OnCommand(kCmdSkewSpreadManual));
  EXPECT_TRUE(seen);
  // The same handle, not just equal pixels: the page was not even replaced by a copy.
  EXPECT_EQ(frame_->ImageDoc().image(), before);
  EXPECT_EQ(rotationOf(id), 0);
}

TEST_F(MainFrameImageCommands, AColourPageIsReducedToBlackAndWhite) {
  const fs::path file = home_->root() / "colour.png";
  QImage image(300, 200, QImage::Format_RGB32);
  image.fill(QColor(250, 240, 200));
  // The temporary painter ends with this statement, so the image is no longer being painted on
  // when it is saved.
  QPainter(&image).fillRect(20, 20, 100, 40, QColor(40, 20, 120));
  ASSERT_TRUE(image.save(QString::fromStdString(file.string())));
  ASSERT_EQ(frame_->LoadImageToView(file.string(), 2, false), 0);
  // Without this the test could pass on a page that already came in with one bit.
  ASSERT_GT(frame_->ImageDoc().bitsPerPixel(), 1);
  EXPECT_TRUE(frame_->OnCommand(kCmdReduceToBlackAndWhite));
  EXPECT_EQ(frame_->ImageDoc().bitsPerPixel(), 1);
  // The window's picture is checked apart from the document's, as the reduction has to reach both.
  EXPECT_EQ(GetDibBitCount(frame_->ImageWindow()->Dib()), 1);
}

// The automatic correction of a 16-colour page says why it cannot run and
// leaves the page; the corrections of a 1-bit page say why; the windows
// this system does not have yet say so.
TEST_F(MainFrameImageCommands, CorrectionsOfFewColoursAndMissingWindowsSayWhy) {
  openPages({"bits.png"});
  const GHandle page = frame_->ImageDoc().image();
  ASSERT_EQ(GetDibBitCount(page), 4) << "the drawn page comes in with 16 colours";
  (void)newMessages();
  EXPECT_TRUE(frame_->OnCommand(kCmdCorrectColourAndBlurAuto));
  EXPECT_TRUE(newMessages().empty()) << "only in image-edit mode";
  // The same command now gets as far as the colour check and reports; before, in another view
  // mode, it returned true without a word.
  frame_->ImageWindow()->View().SetViewMode(kViewModeEdit);
  EXPECT_TRUE(frame_->OnCommand(kCmdCorrectColourAndBlurAuto));
  EXPECT_EQ(newMessages(), std::vector<std::string>{notFullColourMessage()});
  EXPECT_EQ(frame_->ImageDoc().image(), page);

  // Prepares the table below: the page came in with 4 bits, and the one-bit message needs a page
  // of 1 bit.
  EXPECT_TRUE(frame_->OnCommand(kCmdReduceToBlackAndWhite));
  ASSERT_EQ(GetDibBitCount(frame_->ImageDoc().image()), 1);
  struct Case {
    int command;
    std::string message;
  };
  const Case cases[] = {
      {kCmdCorrectRectangle, oneBitCorrectionMessage()},
      {kCmdCorrectBarrel, oneBitCorrectionMessage()},
      {kCmdCorrectColourManually, notAvailableMessage("色合い手動補整")},
      {kCmdCorrectBlurManually, notAvailableMessage("手ぶれ・ピンぼけ手動補整")},
      {kCmdAuxLineDialog, notAvailableMessage("補助線設定")},
  };
  // newMessages() empties the list for each row, so a row sees only its own message and a second
  // one would fail the comparison.
  for (const Case& c : cases) {
    EXPECT_TRUE(frame_->OnCommand(c.command)) << c.command;
    EXPECT_EQ(newMessages(), std::vector<std::string>{c.message}) << c.command;
  }
}

// The merge checks the selection and the resolutions before its window,
// which this system does not have yet.
TEST_F(MainFrameImageCommands, TheMergeWantsTwoPagesOfOneResolution) {
  const std::vector<int> ids = openPages({"m1.png", "m2.png"});
  (void)newMessages();
  frame_->ListBar()->SelectPages({ids[0]});
  EXPECT_TRUE(frame_->OnCommand(kCmdMergeTwoPages));
  EXPECT_EQ(newMessages(), std::vector<std::string>{mergeSelectTwoMessage()});
  frame_->ListBar()->SelectPages(ids);
  // Both pages were saved with 200 dpi, so the selection and resolution checks pass and the
  // command reaches the point where its window would open.
  EXPECT_TRUE(frame_->OnCommand(kCmdMergeTwoPages));
  EXPECT_EQ(newMessages(), std::vector<std::string>{notAvailableMessage("画像結合")});
  // Neither attempt may join or remove a page.
  EXPECT_EQ(frame_->Model().PageList().size(), 2u);
}

// Choosing the current sort order again does nothing; another one is
// kept as the frame's order.
TEST_F(MainFrameImageCommands, TheSortOrderIsKeptAndNotRepeated) {
  openPages({"sort.png"});
  frame_->SetImmediateLayoutMode(1);
  const int order = frame_->GetLayoutOrder();
  // The sort commands have consecutive ids, so the order is simply added to the first: order 2 is
  // kCmdLayoutSortAuto + 2.
  EXPECT_TRUE(frame_->OnCommand(kCmdLayoutSortAuto + order));
  EXPECT_EQ(frame_->GetLayoutOrder(), order);
  // Stays within 0 to 3 and always differs from the current order: 1 gives 2, and 3 wraps to 0.
  const int other = (order + 1) % 4;
  EXPECT_TRUE(frame_->OnCommand(kCmdLayoutSortAuto + other));
  EXPECT_EQ(frame_->GetLayoutOrder(), other);
  // The layout history has steps only while laying out pages; the merge
  // wants two pages selected; the corrections want image-edit mode.
  QMenu* menu = frame_->menuBar()->findChild<QMenu*>("ImageMenu");
  ASSERT_NE(menu, nullptr);
  emit menu->aboutToShow();
  const auto enabled = [menu](int command) {
    for (QAction* action : menu->actions())
      if (commandId(action) == command) return action->isEnabled();
    // A command that is not in the menu counts as enabled, so the check that the merge is grey
    // also fails if its entry is missing.
    return true;
  };
  EXPECT_EQ(enabled(kCmdLayoutUndo), IsEnableHistory(0) == 1);
  EXPECT_FALSE(enabled(kCmdMergeTwoPages));
  QMenu* corrections = frame_->menuBar()->findChild<QMenu*>("CorrectionMenu");
  ASSERT_NE(corrections, nullptr);
  emit corrections->aboutToShow();
  // Taken by position, the third entry of the submenu; inserting an entry before it changes what
  // is tested here.
  EXPECT_FALSE(corrections->actions().at(2)->isEnabled()) << "area mode";
  frame_->ImageWindow()->View().SetViewMode(kViewModeEdit);
  emit corrections->aboutToShow();
  EXPECT_TRUE(corrections->actions().at(2)->isEnabled());
  QMenu* sort = frame_->menuBar()->findChild<QMenu*>("LayoutSortMenu");
  ASSERT_NE(sort, nullptr);
  emit sort->aboutToShow();
  // Compares each entry, so the old order must have lost its mark as well as the new one gained
  // it.
  for (QAction* action : sort->actions()) EXPECT_EQ(action->isChecked(), commandId(action) == kCmdLayoutSortAuto + other);
}

}  // namespace
}  // namespace quvel::app::shell
