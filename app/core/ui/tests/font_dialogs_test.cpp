// The font chooser and the Asian-language font dialog on the offscreen
// platform: locked lists, a face chosen through the dialogs, and a picture
// of each for review (font-dialog-ex.png, asian-lang-font.png).

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/core/tests/mincho_font.h"
#include "app/core/ui/asian_lang_font.h"
#include "app/core/ui/font_dialog_ex.h"
#include "app/core/ui/tests/dialog_driver.h"
#include "app/core/ui/tests/screenshot_file.h"

namespace quvel::app {
namespace {

using test::mincho12;

// Drives the font chooser and the Asian-language font dialog through their control ids and checks
// which font comes out. The tests pick rows by their text, then read the chooser's log font or,
// for the Asian dialog, its table of choices. A font button there opens the chooser modally, so
// the code that works the chooser is handed over before the click. The cast gives null when the id
// is not a list, and callers use the result without a check.
QListWidget* listOf(const CFontDialogEx& d, int id) { return qobject_cast<QListWidget*>(d.control(id)); }

// Selects the row `text` of a list as a click would; false when it has none.
bool selectText(QListWidget* list, const QString& text) {
  // An exact match is needed, and with duplicates the first row wins. The list must not be null.
  const auto found = list->findItems(text, Qt::MatchExactly);
  if (found.isEmpty()) return false;
  // Setting the current item from code also works on a disabled list, which lets the tests try a
  // locked one.
  list->setCurrentItem(found.front());
  return true;
}

TEST(FontDialogEx, ALockedSizeListIsGreyedAndTheInitialSizeStays) {
  CFontDialogEx dialog(mincho12(), AsianLangFonts::kChooserFlags, nullptr, /*sizeAllowed=*/0, /*styleAllowed=*/1);
  EXPECT_FALSE(dialog.control(FontChooser::kIdSizeList)->isEnabled());
  EXPECT_FALSE(dialog.control(FontChooser::kIdSizeLabel)->isEnabled());
  EXPECT_TRUE(dialog.control(FontChooser::kIdStyleList)->isEnabled());
  EXPECT_TRUE(dialog.control(FontChooser::kIdStyleLabel)->isEnabled());
  QListWidget* faces = listOf(dialog, CFontDialogEx::kIdFaceList);
  ASSERT_NE(faces->currentItem(), nullptr) << "the initial face is selected";
  EXPECT_EQ(faces->currentItem()->text(), QStringLiteral("IPAMincho"));
  // 12 points at 96 pixels per inch is 12 * 96 / 72 = 16 pixels, hence the height -16 below;
  // GetSize() counts tenths of a point, hence 120.
  EXPECT_EQ(listOf(dialog, FontChooser::kIdSizeList)->currentItem()->text(), QStringLiteral("12"));

  ASSERT_TRUE(selectText(faces, QStringLiteral("Noto Sans CJK JP")));
  // The size list is locked, so picking a row from code must leave height and size as they were,
  // while the new face is taken.
  selectText(listOf(dialog, FontChooser::kIdSizeList), QStringLiteral("24"));
  EXPECT_EQ(dialog.chosenLogFont().faceName, "Noto Sans CJK JP");
  EXPECT_EQ(dialog.chosenLogFont().height, -16);
  EXPECT_EQ(dialog.GetSize(), 120);

  // The opposite lock: the style is fixed and the size free, so 24 points gives 24 * 96 / 72 = 32
  // pixels, stored as -32.
  CFontDialogEx sizeFree(mincho12(), AsianLangFonts::kChooserFlags, nullptr, 1, 0);
  EXPECT_FALSE(sizeFree.control(FontChooser::kIdStyleList)->isEnabled());
  selectText(listOf(sizeFree, FontChooser::kIdSizeList), QStringLiteral("24"));
  EXPECT_EQ(sizeFree.chosenLogFont().height, -32);
}

TEST(AsianLangFont, AButtonChoosesItsFontAndCancelKeepsIt) {
  CAsianLangFont dialog;
  dialog.show();
  test::whenModalShows<CFontDialogEx>([](CFontDialogEx* chooser) {
    EXPECT_TRUE(chooser->control(FontChooser::kIdSizeList)->isEnabled());
    EXPECT_TRUE(selectText(listOf(*chooser, CFontDialogEx::kIdFaceList), QStringLiteral("Noto Serif CJK TC")));
    qobject_cast<QPushButton*>(chooser->control(1))->click();
  });
  // Control 1 of the chooser confirms, so slot 1 takes the new face, keeps its Big5 character set,
  // and the change is flagged.
  qobject_cast<QPushButton*>(dialog.control(AsianLangFonts::kIdTraditional))->click();
  EXPECT_EQ(dialog.fonts.choices[1].faceName, "Noto Serif CJK TC");
  EXPECT_EQ(dialog.fonts.choices[1].charSet, kChineseBig5Charset);
  EXPECT_EQ(dialog.fonts.changed, 1);

  // Reset, or the flag left by the first choice would hide whether the cancelled one sets it.
  dialog.fonts.changed = 0;
  test::whenModalShows<CFontDialogEx>([](CFontDialogEx* chooser) {
    selectText(listOf(*chooser, CFontDialogEx::kIdFaceList), QStringLiteral("DejaVu Sans"));
    qobject_cast<QPushButton*>(chooser->control(2))->click();
  });
  qobject_cast<QPushButton*>(dialog.control(AsianLangFonts::kIdHangul))->click();
  // Control 2 cancels, so slot 2 keeps the face it started with although another row was selected.
  EXPECT_EQ(dialog.fonts.choices[2].faceName, "Guilm");
  EXPECT_EQ(dialog.fonts.changed, 0);
}

TEST(FontDialogScreenshots, Both) {
  CFontDialogEx chooser(mincho12(), AsianLangFonts::kChooserFlags, nullptr, 0, 1);
  chooser.show();
  // Runs the event loop for a moment so that the window is laid out and painted before its picture
  // is taken.
  QTest::qWait(50);
  test::saveScreenshot(chooser, "font-dialog-ex");

  CAsianLangFont asian;
  for (AsianFontChoice& c : asian.fonts.choices) c.height = -20;
  asian.fonts.choices[0].faceName = "Noto Sans CJK SC";
  asian.fonts.choices[1].faceName = "Noto Serif CJK TC";
  asian.fonts.choices[2].faceName = "Noto Sans CJK KR";
  asian.fonts.backgroundColour = 0xFFFFF0;
  asian.fonts.textColour = 0x202080;
  asian.show();
  QTest::qWait(50);
  test::saveScreenshot(asian, "asian-lang-font");
}

}  // namespace
}  // namespace quvel::app
