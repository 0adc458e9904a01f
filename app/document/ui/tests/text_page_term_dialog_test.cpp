// The page terminator dialog driven offscreen, and its picture
// (text-page-term.png in $QUVEL_SCREENSHOT_DIR).

#include "app/document/ui/text_page_term_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <cstdlib>
#include <filesystem>

#include "app/core/ui/tests/window_pictures.h"

namespace quvel::app {
namespace {

// Borrowed pointers: the dialog owns the widgets, and an entry is null when its name is not found.
struct Controls {
  QCheckBox* insert;
  QLineEdit* term;
  QPushButton* restore;
};

// Relies on the object names that the dialog's constructor gives its widgets.
Controls controlsOf(const TextPageTermDialog& dialog) {
  return {dialog.findChild<QCheckBox*>(QStringLiteral("insert")), dialog.findChild<QLineEdit*>(QStringLiteral("term")),
          dialog.findChild<QPushButton*>(QStringLiteral("default"))};
}

// Starts with the box clear but a term present, to show that the box alone governs the edit and
// the button.
TEST(TextPageTermDialog, TheBoxEnablesTheEditAndTheDefaultButton) {
  CTextPageTermDlg model;
  model.insertTerm = 0;
  model.term = "--- %PAGE% ---";
  TextPageTermDialog dialog(model);
  const Controls c = controlsOf(dialog);
  ASSERT_TRUE(c.insert && c.term && c.restore);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("テキスト保存ページ区切り設定"));
  EXPECT_FALSE(c.term->isEnabled());
  EXPECT_FALSE(c.restore->isEnabled());
  EXPECT_EQ(c.term->maxLength(), 80);
  c.insert->click();
  EXPECT_TRUE(c.term->isEnabled());
  EXPECT_TRUE(c.restore->isEnabled());
  c.restore->click();
  EXPECT_EQ(c.term->text(), QStringLiteral("---------------------[End of Page %PAGE%]---------------------"));
  // With the default text selected, the first key replaces it and the whole length limit is free
  // for the typing.
  c.term->selectAll();
  // Real key events are needed because the dialog listens to textEdited, which setText does not
  // emit. Of the 90 keys the edit takes 80 and drops the last ten.
  QTest::keyClicks(c.term, QString(90, QLatin1Char('x')));
  EXPECT_EQ(dialog.model().term, std::string(80, 'x'));
  EXPECT_EQ(dialog.model().insertTerm, 1);
  EXPECT_EQ(model.insertTerm, 0) << "the caller's copy waits for OK";
}

// Uses the default terminator, the text the edit's minimum width is measured for.
TEST(TextPageTermDialog, ScreenshotOfTheDialog) {
  CTextPageTermDlg model;
  model.restoreDefault();
  TextPageTermDialog dialog(model);
  dialog.show();
  QTest::qWait(20);
  const QImage picture = dialog.grab().toImage();
  EXPECT_GE(picture.width(), 400);
  test::savePictureIfAsked(picture, "text-page-term.png");
  dialog.hide();
}

}  // namespace
}  // namespace quvel::app
