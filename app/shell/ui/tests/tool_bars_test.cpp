// The frame's toolbars offscreen in a private home, and a picture of the
// bars in their rebar (toolbars-small.png, toolbars-large.png, toolbars-busy.png in
// $QUVEL_SCREENSHOT_DIR); the attribute toolbar's two sets with images by
// the attribute state and its language drop-down open (attr-toolbar.png,
// attr-language-menu.png).

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QMainWindow>
#include <QMenu>
#include <QTest>
#include <QPainter>
#include <QToolButton>
#include <cstdlib>
#include <filesystem>

#include "app/core/profile_access.h"
#include "app/core/tests/test_home.h"
#include "app/core/ui/tests/window_pictures.h"
#include "app/shell/ui/chev_bar.h"
#include "app/shell/ui/command_actions.h"
#include "app/shell/ui/cust_status_bar.h"
#include "app/shell/drop_down_menus.h"
#include "app/shell/ui/frame_attributes.h"
#include "app/shell/ui/frame_tool_bars.h"
#include "app/shell/ui/kouho_tool_bar.h"
#include "app/shell/ui/toolbar_pictures.h"
#include "platform/profile/profile_store.h"

namespace quvel::app::shell {
namespace {

// Whether the pixel at the centre of a cell is the strip's key colour.
bool keyedAt(const QImage& strip, int x, int y) { return strip.pixel(x, y) == kStripKey; }

// Checks the strips' sizes, then the cutting into cells at its edges: an unknown strip, a cell
// past the end, and more cells asked for than there are.
TEST(ToolBars, StripsHaveEveryCell) {
  struct Case {
    int bitmap;
    int width;
    int height;
  };
  // A width is the cell count times the cell width: 1160 is 58 * 20, so the small and the large
  // attribute strip hold the same 58 cells. A cell added to one size has to be added to the other.
  const Case cases[] = {{kBitmapAttrSmall, 1160, 20},    {kBitmapAttrLarge, 58 * 32, 32},
                        {kBitmapMainSmall, 15 * 48, 28}, {kBitmapMainLarge, 15 * 72, 39},
                        {kBitmapHelpSmall, 60, 20},      {kBitmapHelpLarge, 96, 32}};
  for (const Case& c : cases) {
    const QImage strip = toolbarStrip(c.bitmap);
    EXPECT_EQ(strip.size(), QSize(c.width, c.height)) << c.bitmap;
  }
  // An id without a strip gives a null image.
  EXPECT_TRUE(toolbarStrip(12345).isNull());
  // cell 38 is unused: all key; cell 0 is drawn, its corner keyed
  const QImage attr = toolbarStrip(kBitmapAttrSmall);
  // Cell 38 begins at x = 38 * 20 = 760, so its centre is (770, 10). Only this one pixel stands
  // for the whole cell.
  EXPECT_TRUE(keyedAt(attr, 38 * 20 + 10, 10));
  EXPECT_FALSE(keyedAt(attr, 10, 10));
  EXPECT_TRUE(keyedAt(attr, 0, 0));
  // Valid cells run from 0 to 57; 58 is the first one past the end and gives a null pixmap.
  EXPECT_EQ(attributeCell(57).size(), QSize(20, 20));
  EXPECT_TRUE(attributeCell(58).isNull());
  // the key is transparent in the cells
  EXPECT_EQ(attributeCell(0).toImage().pixelColor(0, 0).alpha(), 0);
  // The count is an upper limit: 100 are asked for, but 1160 / 20 leaves 58.
  EXPECT_EQ(keyedStripCells(attr, {20, 20}, 100).size(), 58u);
  // a keyed strip is no 32-bit strip: no shaded cells
  EXPECT_TRUE(shadedStripCells(attr, {20, 20}, 58).normal.empty());
}

// The disabled image is lighter than the normal one, the hot one darker.
TEST(ToolBars, MainToolBarShading) {
  // Shading needs the strip made for it; a keyed strip would give empty lists here, as the test
  // above shows.
  const ShadedCells cells = shadedStripCells(toolbarStrip(kBitmapMainShadedSmall), {48, 28}, kMainImages);
  ASSERT_EQ(cells.normal.size(), 15u);
  ASSERT_EQ(cells.disabled.size(), 15u);
  const QImage normal = cells.normal[8].toImage();
  const QImage disabled = cells.disabled[8].toImage();
  const QImage hot = cells.hot[8].toImage();
  const QPoint inside(3, 14);  // on the tile's body
  // A fully transparent pixel would make the colour comparisons below meaningless.
  ASSERT_GT(normal.pixelColor(inside).alpha(), 0);
  EXPECT_EQ(disabled.pixelColor(inside).red(), disabled.pixelColor(inside).blue());
  // The disabled cell is grey, so its red alone is its brightness. It is held against the weighted
  // grey of the normal pixel: for (40, 120, 200) qGray gives (440 + 1920 + 1000) / 32 = 105, and
  // the disabled red would have to exceed that.
  EXPECT_GT(disabled.pixelColor(inside).red(), qGray(normal.pixel(inside)));
  EXPECT_LT(hot.pixelColor(inside).green(), normal.pixelColor(inside).green());
  // Only the colour changes under the mouse; an equal alpha keeps the tile's outline the same.
  EXPECT_EQ(hot.pixelColor(inside).alpha(), normal.pixelColor(inside).alpha());
}

TEST(ToolBars, IconSizeIsKeptPerClass) {
  // The home comes before the bars because they read and store their icon size in the profile.
  // Declared first, it is also destroyed last.
  test::TestHome home;
  {
    // The block ends the first pair of bars before the profile is read, so the second pair can
    // only have its sizes from there.
    CAttrToolBar attr;
    CMainToolBar main;
    EXPECT_EQ(attr.iconSizeSetting(), kIconSmall);  // the attribute toolbar starts small
    EXPECT_EQ(main.iconSizeSetting(), kIconLarge);  // the main toolbar large
    attr.SetIconSize(kIconLarge);
    main.SetIconSize(kIconSmall);
  }
  // The default -1 tells a missing entry from a stored 0, which is the small size.
  EXPECT_EQ(programProfile().getInt("AttrToolBar", "IconSize", -1), 1);
  EXPECT_EQ(programProfile().getInt("MainToolBar", "IconSize", -1), 0);
  CAttrToolBar attr;
  CMainToolBar main;
  EXPECT_EQ(attr.iconSizeSetting(), kIconLarge);
  EXPECT_EQ(main.iconSizeSetting(), kIconSmall);
  // Written before the bar is made, as the setting is taken up at construction.
  ASSERT_TRUE(programProfile().writeInt("FaqToolBar", "IconSize", 5));
  CFaqToolBar faq;
  EXPECT_EQ(faq.iconSizeSetting(), kIconSmall);  // only 1 means large
}

TEST(ToolBars, ButtonsSizesAndStyles) {
  test::TestHome home;
  CAttrToolBar attr;
  attr.selectButtonSet(CAttrToolBar::ButtonSet::kJapaneseEuropean);
  // The bar is shown so that its layout settles the button sizes checked below.
  attr.show();
  EXPECT_EQ(attr.iconSize(), QSize(20, 20));
  QToolButton* area = attr.toolButtonFor(kCmdAreaKind);
  ASSERT_NE(area, nullptr);
  // The button is the image plus 7 by 6 pixels: 20 gives 27 x 26, and the large 32 gives 39 x 38
  // further down.
  EXPECT_EQ(area->size(), QSize(27, 26));
  EXPECT_EQ(area->popupMode(), QToolButton::InstantPopup);
  EXPECT_EQ(attr.buttonFor(kCmdAreaKind)->toolTip(), QStringLiteral("領域種別指定"));
  EXPECT_FALSE(attr.buttonFor(kCmdAreaKind)->icon().isNull());
  attr.SetIconSize(kIconLarge);
  // The pointer from before the change is used again: a new icon size resizes the buttons in place
  // and doesn't rebuild them.
  EXPECT_EQ(area->size(), QSize(39, 38));
  // Another set brings other buttons, so the area pointer of the first set is not used past this
  // call.
  attr.selectButtonSet(CAttrToolBar::ButtonSet::kAsianWithSettings);
  EXPECT_EQ(attr.actions().size(), 7);
  EXPECT_NE(attr.buttonFor(kCmdAsianSettings), nullptr);
  EXPECT_EQ(attr.buttonFor(kCmdRuby), nullptr);

  CMainToolBar main;
  main.SetIconSize(kIconSmall);
  main.setButtons(mainToolBarButtons(0, 0, true));
  EXPECT_EQ(main.iconSize(), QSize(48, 28));
  QToolButton* first = main.toolButtonFor(kCmdContinuous);
  ASSERT_NE(first, nullptr);
  // With this mode only the arrow opens the menu and the rest of the button runs the command; the
  // area button above opens its menu on any click.
  EXPECT_EQ(first->popupMode(), QToolButton::MenuButtonPopup);
  EXPECT_EQ(first->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
  main.SetIconSize(kIconLarge);
  EXPECT_EQ(main.iconSize(), QSize(72, 39));
  // The text moves with the size on the same button: beside the small image, under the large one.
  EXPECT_EQ(first->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);

  int ran = 0;
  // One handler serves the whole bar and is told the command's id; ran starts at 0, so a trigger
  // that never arrives fails the check.
  main.setCommandHandler([&ran](int command) { ran = command; });
  main.buttonFor(kCmdRecognize)->trigger();
  EXPECT_EQ(ran, kCmdRecognize);
}

TEST(ToolBars, TransferComboAndHelpToolBars) {
  test::TestHome home;
  CAppToolBar app;
  EXPECT_EQ(app.iconSizeSetting(), kIconLarge);
  app.SetIconSize(kIconSmall);
  EXPECT_EQ(app.iconSize(), QSize(16, 16));  // 16 pixels although it keeps 20
  EXPECT_TRUE(app.actions().isEmpty());
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::blue);
  app.setTargets({{32977, QIcon(pixmap)}, {33017, QIcon(pixmap)}});
  // Two targets make three actions: the dummy button stays in the bar, hidden.
  ASSERT_EQ(app.actions().size(), 3);
  EXPECT_FALSE(app.buttonFor(kCmdTransferDummy)->isVisible());
  EXPECT_EQ(app.toolButtonFor(32977)->popupMode(), QToolButton::InstantPopup);

  CNumComboToolBar numbers;
  ASSERT_TRUE(numbers.CreateComboWithNew());
  // The combo is looked up by its object name, so renaming it breaks this test.
  QComboBox* combo = numbers.findChild<QComboBox*>(QStringLiteral("combo106"));
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->currentText(), QStringLiteral("新規"));
  EXPECT_EQ(combo->width(), kAreaComboSeparatorWidth);
  EXPECT_EQ(combo->font().pixelSize(), 13);
  numbers.SetIconSize(kIconLarge);
  EXPECT_EQ(combo->font().pixelSize(), 22);
  numbers.setButtons(numComboButtons());  // the combo goes with the old buttons
  EXPECT_EQ(numbers.comboBox(), nullptr);
  // With the combo gone, a size change has to get by without one; reaching the next line is the
  // check.
  numbers.SetIconSize(kIconSmall);

  CFaqToolBar faq;
  SetupHelpToolBar(faq);
  ASSERT_EQ(faq.actions().size(), 2);
  EXPECT_EQ(faq.buttonFor(kCmdFaq)->text(), QStringLiteral("よくある質問"));
  EXPECT_EQ(faq.buttonFor(kCmdFaq)->toolTip(), QStringLiteral("よくある質問(Q&A)"));
  EXPECT_EQ(faq.buttonFor(kCmdHelp)->text(), QStringLiteral("操作説明"));
  EXPECT_EQ(faq.toolButtonFor(kCmdHelp)->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
}

TEST(ToolBars, ContextMenus) {
  test::TestHome home;
  // Separators are listed as 0, so the expected lists show the grouping too. The menu is built
  // without a parent, so the unique_ptr has to delete it.
  auto commands = [](CSizeToolBar& bar) {
    std::unique_ptr<QMenu> menu(bar.buildContextMenu(nullptr));
    std::vector<int> out;
    for (QAction* action : menu->actions()) out.push_back(action->isSeparator() ? 0 : commandId(action));
    return out;
  };
  CMainToolBar main;
  CAttrToolBar attr;
  // The main bar has one group more than the attribute bar, 33569, while both end in 33062; the
  // candidate bar ends in 33064 instead.
  EXPECT_EQ(commands(main), (std::vector<int>{33048, 33049, 0, 33569, 0, 33062}));
  EXPECT_EQ(commands(attr), (std::vector<int>{33046, 33047, 0, 33062}));
  CKouhoToolBar candidates(59403);
  EXPECT_EQ(commands(candidates), (std::vector<int>{33038, 33039, 0, 33064}));
}

// The candidate toolbar's fixed buttons and face follow the icon size; a
// strip it lacks leaves it with texts.
TEST(ToolBars, CandidateToolBarSizes) {
  test::TestHome home;
  CKouhoToolBar bar(59403);
  EXPECT_EQ(bar.iconSizeSetting(), kIconSmall);
  bar.setButtons({{41100, 0, ButtonStyle::kPlain, "　", 0}, {41101, 1, ButtonStyle::kPlain, "　", 0}});
  struct Case {
    int size;
    QSize button;
    int font;
  };
  // From small to large the button grows by 12 each way, 29 x 28 to 41 x 40, and the face by 12 as
  // well, from 13 to 25. The image keeps its 20 x 8 in both passes.
  for (const Case& c : {Case{kIconSmall, {29, 28}, 13}, Case{kIconLarge, {41, 40}, 25}}) {
    bar.SetIconSize(c.size);
    EXPECT_EQ(bar.toolButtonFor(41101)->size(), c.button) << c.size;
    EXPECT_EQ(bar.font().pixelSize(), c.font) << c.size;
    EXPECT_EQ(bar.imageSize(), (PixelSize{20, 8}));
    EXPECT_EQ(bar.toolButtonFor(41101)->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
  }
}

// The full-screen toolbar's gradient runs down the bar, across it when
// the bar stands at a side; equal colours fill it; off, the usual face.
TEST(ToolBars, FullScreenToolBarGradient) {
  CTxToolBar bar;
  bar.setColours(QColor(255, 0, 0), QColor(0, 0, 255));
  bar.resize(200, 40);
  QImage image = bar.grab().toImage();
  // One pixel in from the edge the colours are already mixed a little, so the bound is 200 and not
  // 255.
  EXPECT_GT(image.pixelColor(100, 1).red(), 200);
  EXPECT_GT(image.pixelColor(100, 38).blue(), 200);
  // Two far ends of one row must match, or the gradient would also run along the bar.
  EXPECT_EQ(image.pixelColor(1, 20), image.pixelColor(198, 20));
  bar.setOrientation(Qt::Vertical);
  bar.resize(40, 200);
  image = bar.grab().toImage();
  // Now the samples lie at the left and right edges, halfway down: red is at the left, blue at the
  // right.
  EXPECT_GT(image.pixelColor(1, 100).red(), 200);
  EXPECT_GT(image.pixelColor(38, 100).blue(), 200);
  bar.setColours(QColor(0, 128, 0), QColor(0, 128, 0));
  // Equal ends leave nothing to mix, so an exact match can be asked for, even far from the start.
  EXPECT_EQ(bar.grab().toImage().pixelColor(20, 180), QColor(0, 128, 0));
  bar.setGradient(false);
  // The green is still set but no longer painted. The usual face depends on the style, so only the
  // difference is checked.
  EXPECT_NE(bar.grab().toImage().pixelColor(20, 100), QColor(0, 128, 0));
}

// The five toolbars in the frame's rows and the status bar, idle, large and
// busy.
class ShellBarsScreenshots : public testing::Test {
 protected:
  // The window is held by value and owns the bars through their Qt parents, so the pointers hold
  // only as long as this struct lives. They are null until build has run.
  struct Bars {
    QMainWindow window;
    CMainToolBar* main = nullptr;
    CAppToolBar* app = nullptr;
    CAttrToolBar* attr = nullptr;
    CFaqToolBar* faq = nullptr;
    CNumComboToolBar* numbers = nullptr;
    CCustStatusBar* status = nullptr;
  };

  // Makes the bars, fills them, and only then puts them into the rebar. The caller needs a
  // TestHome first, since SetIconSize stores its value in the profile.
  static void build(Bars& bars, int iconSize) {
    bars.main = new CMainToolBar(&bars.window);
    bars.app = new CAppToolBar(&bars.window);
    bars.attr = new CAttrToolBar(&bars.window);
    bars.faq = new CFaqToolBar(&bars.window);
    bars.numbers = new CNumComboToolBar(&bars.window);
    for (CSizeToolBar* bar :
         std::initializer_list<CSizeToolBar*>{bars.main, bars.app, bars.attr, bars.faq, bars.numbers}) {
      bar->SetIconSize(iconSize);
    }
    bars.main->setButtons(mainToolBarButtons(0, 0, true));
    bars.attr->selectButtonSet(CAttrToolBar::ButtonSet::kJapaneseEuropean);
    SetupHelpToolBar(*bars.faq);
    bars.numbers->CreateComboWithNew();
    // The main window's rows: main and transfer, then attribute, help and
    // settings.
    auto* rebar = new CChevBar("MainToolBar");
    // The last argument starts a new row: true for main and attribute gives the two rows.
    rebar->AddBar(bars.main, {}, true);
    rebar->AddBar(bars.app, QStringLiteral("ワンタッチ転送"), false);
    rebar->AddBar(bars.attr, QStringLiteral("認識属性"), true);
    rebar->AddBar(bars.faq, QStringLiteral("ヘルプ"), false);
    rebar->AddBar(bars.numbers, QStringLiteral("認識設定"), false);
    for (CSizeToolBar* bar :
         std::initializer_list<CSizeToolBar*>{bars.main, bars.app, bars.attr, bars.faq, bars.numbers}) {
      // The bands are sized in a pass of their own, after the buttons and the combo are in,
      // because a band takes its width from its bar's content.
      rebar->SetBandSizeToBar(bar, 0);
    }
    rebar->SetBandBackground(defaultBandColours().start, defaultBandColours().end);
    // The rebar takes the menu bar's place above the window's content, and the window takes
    // ownership of it.
    bars.window.setMenuWidget(rebar);
    bars.app->hide();  // no transfer targets
    bars.status = new CCustStatusBar(&bars.window);
    bars.window.setStatusBar(bars.status);
    bars.status->SetPageNumber(1, 1);
    bars.status->UpdateDictionaryPane("USRPAT140.UPT", true);
    bars.window.resize(1400, 200);
  }

  // Expects a window already resized to 1400. The language menu test is only 700 wide and
  // therefore grabs its picture itself.
  static void save(QMainWindow& window, const char* name) {
    window.show();
    // Lets the event loop show, lay out and paint the window before it is grabbed.
    QTest::qWait(50);
    const QImage picture = window.grab().toImage();
    EXPECT_GE(picture.width(), 1400);
    test::savePictureIfAsked(picture, name);
  }

  static void apply(Bars& bars, const CommandStates& states) {
    for (CSizeToolBar* bar : std::initializer_list<CSizeToolBar*>{bars.main, bars.attr, bars.faq}) {
      applyCommandStates(states.toolbarButtons, bar->actions());
    }
    // An empty value means that the states say nothing about the combo, which then stays as it is.
    // The combo must exist, as it does after build.
    if (states.barControlsEnabled) bars.numbers->comboBox()->setEnabled(*states.barControlsEnabled);
  }
};

TEST_F(ShellBarsScreenshots, Idle) {
  test::TestHome home;
  Bars bars;
  build(bars, kIconSmall);
  // One page in a visible image view is enough for recognition to be offered.
  CommandSnapshot idle;
  idle.imageViewExists = true;
  idle.imageViewVisible = true;
  idle.pageCount = 1;
  apply(bars, commandStates(idle));
  EXPECT_TRUE(bars.main->buttonFor(kCmdRecognize)->isEnabled());
  save(bars.window, "toolbars-small.png");
}

TEST_F(ShellBarsScreenshots, Large) {
  test::TestHome home;
  Bars bars;
  build(bars, kIconLarge);
  // No command states are applied here, so the picture shows the buttons as build leaves them.
  save(bars.window, "toolbars-large.png");
}

TEST_F(ShellBarsScreenshots, Busy) {
  test::TestHome home;
  Bars bars;
  build(bars, kIconSmall);
  CommandSnapshot busy;
  busy.runMode = kRunBusy;
  busy.imageViewExists = true;
  apply(bars, commandStates(busy));
  EXPECT_FALSE(bars.main->buttonFor(kCmdContinuous)->isEnabled());
  EXPECT_FALSE(bars.faq->buttonFor(kCmdHelp)->isEnabled());
  // The combo is reached only through barControlsEnabled, so this also shows that the busy states
  // carry a value there.
  EXPECT_FALSE(bars.numbers->comboBox()->isEnabled());
  bars.status->SetResolution(300);
  save(bars.window, "toolbars-busy.png");
}

// The attribute toolbar's Japanese/European set and its Asian set with the
// settings button, their images following the state.
TEST_F(ShellBarsScreenshots, AttributeToolBarSets) {
  test::TestHome home;
  QMainWindow window;
  AttrState state;
  state.areaKind = kKindTable;
  state.language = kLangEnglish;
  state.direction = kDirHorizontal;
  state.lineBreaks = kBreakBlock;
  state.textColumns = kTextColumnsOne;
  auto* western = new CAttrToolBar(&window);
  western->selectButtonSet(CAttrToolBar::ButtonSet::kJapaneseEuropean);
  applyAttrImages(*western, state);
  EXPECT_EQ(western->buttonImage(41448), 2);
  EXPECT_EQ(western->buttonImage(35001), 8);
  EXPECT_EQ(western->buttonImage(41449), 27);
  EXPECT_EQ(western->buttonImage(51465), 32);  // not by the state
  // A copy with only language and area kind changed, so the other attributes are the same in both
  // rows of the picture.
  AttrState asian = state;
  asian.language = kLangKorean;
  asian.areaKind = kKindAuto;
  auto* asianBar = new CAttrToolBar(&window);
  asianBar->selectButtonSet(CAttrToolBar::ButtonSet::kAsianWithSettings);
  applyAttrImages(*asianBar, asian);
  // The same button showed image 8 above; 57 is the last of the strip's 58 cells.
  EXPECT_EQ(asianBar->buttonImage(35001), 57);
  EXPECT_NE(asianBar->buttonFor(33053), nullptr);
  EXPECT_EQ(asianBar->buttonFor(3035), nullptr);
  window.addToolBar(western);
  window.addToolBarBreak();
  window.addToolBar(asianBar);
  window.resize(1400, 120);
  save(window, "attr-toolbar.png");
}

// The language drop-down of the attribute toolbar open, the state's
// language ticked; in a picture area every language is greyed.
TEST_F(ShellBarsScreenshots, AttributeLanguageMenu) {
  test::TestHome home;
  QMainWindow window;
  auto* bar = new CAttrToolBar(&window);
  bar->selectButtonSet(CAttrToolBar::ButtonSet::kJapaneseEuropean);
  AttrRuleInput input;
  input.state.language = kLangGerman;
  applyAttrImages(*bar, input.state);
  window.addToolBar(bar);
  window.resize(700, 480);
  QMenu menu(&window);
  // The result is optional and is asserted before the loop takes it apart.
  const auto items = toolBarDropDownItems(kBtnLanguage, DropDownState{kLangGerman});
  ASSERT_TRUE(items.has_value());
  for (const MenuItem& item : *items) {
    // Command 0 marks a separator in the item list.
    if (item.command == 0) {
      menu.addSeparator();
    } else {
      // The id goes onto the action, where the lookup below finds it again, as the text alone
      // would not identify the command.
      setCommandId(menu.addAction(QString::fromStdString(item.text)), item.command);
    }
  }
  // Runs after the menu is filled, because it sets the states on the actions already there.
  applyAttrCommandStates(attrCommandStates(input), menu);
  auto action = [&menu](int command) {
    for (QAction* a : menu.actions())
      if (commandId(a) == command) return a;
    // The cast gives both returns the same type, which the lambda's deduced return type requires.
    return static_cast<QAction*>(nullptr);
  };
  ASSERT_NE(action(kLangGerman), nullptr);
  EXPECT_TRUE(action(kLangGerman)->isChecked());
  EXPECT_FALSE(action(kLangJapanese)->isChecked());
  EXPECT_TRUE(action(kLangSimplified)->isEnabled());

  window.show();
  QTest::qWait(50);
  QToolButton* button = bar->toolButtonFor(kBtnLanguage);
  ASSERT_NE(button, nullptr);
  const QPoint below = button->mapTo(&window, QPoint(0, button->height()));
  // popup returns at once, unlike exec, so the test goes on while the menu is open. It wants
  // global coordinates, whereas below is kept in the window's for the painting.
  menu.popup(window.mapToGlobal(below));
  QTest::qWait(50);
  QImage picture = window.grab().toImage();
  {
    // The menu is a window of its own and is missing from the grab, so it is painted in at the
    // same place. The block ends the painter before the picture is saved.
    QPainter painter(&picture);
    painter.drawPixmap(below, menu.grab());
  }
  test::savePictureIfAsked(picture, "attr-language-menu.png");
  menu.close();

  input.state.areaKind = kKindPicture;
  // The same menu is updated in place: its actions follow the new area kind without being filled
  // again.
  applyAttrCommandStates(attrCommandStates(input), menu);
  EXPECT_FALSE(action(kLangGerman)->isEnabled());
}

}  // namespace
}  // namespace quvel::app::shell
