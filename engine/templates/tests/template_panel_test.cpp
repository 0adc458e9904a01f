// The conditions panel (mappings, enabling, the language list, the kinds'
// text) and the template image window (scale, scrolling, drawing, picking)
// with the overlay.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/templates/template_conditions.h"
#include "engine/templates/template_image_view.h"
#include "engine/templates/tests/template_test_util.h"
#include "platform/ui/headless_ui.h"

namespace dorvane {
namespace {

namespace ui = quvel::ui;
using test::cp932;
using test::OwnedFlds;
using test::OwnedKeisen;

// Checks that the conditions panel and a field's attributes stay in step, and that the image view
// and the overlay turn page coordinates into the right drawings. Panel joins a set of controls to
// one field of area code 0: fill carries the attributes into the controls, while changeCondition
// stores one control's value in the field and adjusts the controls that depend on it. A test that
// sets attributes directly must therefore call fill before it reads the controls. The view tests
// need no window, since draw returns its drawings as a list; the overlay tests install a headless
// UI that records them.
struct Panel {
  TemplateControls controls;
  OwnedFlds fields;
  Fld* field;
  explicit Panel(bool multiLang = false) {
    // The controls have to exist before fill or changeCondition can look them up by id.
    addConditionControls(controls, multiLang);
    field = fields.add(100, 100, 900, 500);
    field->attr.code = 0;
  }
  void fill(bool editable = true) { fillConditionsPanel(controls, *field, 1, editable); }
  std::vector<std::string> entries(int id) { return controls.at(id).entries; }
};

// Starts from settings English does not offer, vertical text, the third line feed and blank
// output, so the change of language has to correct the stored attributes as well as shorten the
// lists.
TEST(TemplatePanel, LanguageChangesFollowTheLanguage) {
  Panel p;
  p.field->attr.direction = kDirectionVertical;
  p.field->attr.recogLevel = 2;  // 自然改行
  p.field->attr.outputSpaces = 1;
  p.fill();
  EXPECT_EQ(p.controls.selection(ui::kTplDirection), 2);
  EXPECT_EQ(p.entries(ui::kTplLineFeed).size(), 3u);
  // English: horizontal, one direction, two line feeds, no blanks, no ruby.
  EXPECT_TRUE(changeCondition(p.controls, *p.field, ui::kTplLanguage, 1));
  EXPECT_EQ(p.field->attr.direction, kDirectionHorizontal);
  EXPECT_EQ(p.field->attr.language, 1);
  EXPECT_EQ(p.entries(ui::kTplDirection), std::vector<std::string>{cp932("横")});
  EXPECT_EQ(p.entries(ui::kTplLineFeed).size(), 2u);
  EXPECT_EQ(p.field->attr.outputSpaces, 0);
  EXPECT_FALSE(p.controls.enabled(ui::kTplRuby));
  EXPECT_FALSE(p.controls.enabled(ui::kTplCharKindButton));
  // Japanese with Western words: code 0, the mixed flag, the ratio open.
  EXPECT_TRUE(changeCondition(p.controls, *p.field, ui::kTplLanguage, 2));
  // Plain and mixed Japanese share language code 0; only mixedEuropean tells them apart.
  EXPECT_EQ(p.field->attr.language, 0);
  EXPECT_EQ(p.field->attr.mixedEuropean, 1);
  EXPECT_TRUE(p.controls.enabled(ui::kTplMixRatio));
  EXPECT_EQ(p.entries(ui::kTplDirection).size(), 3u);
}

TEST(TemplatePanel, EnablingFollowsTheAreaAndTheRuleBoxes) {
  // A picture: every condition control but the area's is disabled.
  Panel p;
  p.field->attr.code = 254;
  p.fill();
  for (const int id : kConditionControls) EXPECT_EQ(p.controls.enabled(id), id == ui::kTplAreaKind) << id;
  // Outside the modify and register modes nothing can be changed.
  p.field->attr.code = 0;
  p.fill(false);
  for (const int id : kConditionControls) EXPECT_FALSE(p.controls.enabled(id)) << id;

  // 罫線自動 unchecked: its bytes set, the two rule boxes open.
  p.field->attr.table = p.field->attr.callerTable = 0;
  p.fill();
  EXPECT_TRUE(p.controls.checked(ui::kTplAutoRules));
  EXPECT_FALSE(p.controls.enabled(ui::kTplRuleMode));
  // The stored bytes are the inverse of the box: checked is 0, unchecked is 1. Both copies must
  // change together.
  changeCondition(p.controls, *p.field, ui::kTplAutoRules, 0);
  EXPECT_EQ(p.field->attr.table, 1);
  EXPECT_EQ(p.field->attr.callerTable, 1);
  EXPECT_TRUE(p.controls.enabled(ui::kTplRuleMode));
  EXPECT_TRUE(p.controls.enabled(ui::kTplColumnRules));
  // 縦罫線 writes byte 21 and only the low byte of the short.
  p.field->attr.callerFindColumns = 0x0300;
  changeCondition(p.controls, *p.field, ui::kTplColumnRules, 0);
  EXPECT_EQ(p.field->attr.findColumns, 1);
  // 0x0300 keeps its high byte 3, and only the low byte becomes 1.
  EXPECT_EQ(p.field->attr.callerFindColumns, 0x0301);

  // Text areas: columns and line feeds, not the table's controls.
  struct Case {
    std::uint8_t code;
    bool textColumns, tableColumns, lineFeed, dotted;
  };
  // Code 0 opens both groups of controls, 255 only the table's, and 1 and 2 only the text's. The
  // panel is filled again for each code, because the attribute is set directly.
  for (const Case c : {Case{0, true, true, true, true}, Case{255, false, true, false, true},
                       Case{2, true, false, true, false}, Case{1, true, false, true, false}}) {
    p.field->attr.code = c.code;
    p.fill();
    EXPECT_EQ(p.controls.enabled(ui::kTplTextColumns), c.textColumns) << int(c.code);
    EXPECT_EQ(p.controls.enabled(ui::kTplTableColumns), c.tableColumns) << int(c.code);
    EXPECT_EQ(p.controls.enabled(ui::kTplLineFeed), c.lineFeed) << int(c.code);
    EXPECT_EQ(p.controls.enabled(ui::kTplHDotted), c.dotted) << int(c.code);
    EXPECT_EQ(p.controls.selection(ui::kTplAreaKind), areaPositionOf(c.code)) << int(c.code);
  }
}

TEST(TemplatePanel, CombosAndBoxesStoreTheirBytes) {
  Panel p;
  p.fill();
  struct Case {
    int id, value;
    std::uint8_t AreaAttributes::*byte;
    std::uint8_t expected;
  };
  // The rows run in order on one field. Ruby 0 sets removeSmallLines, and ruby 1 must clear it
  // again while setting insertRuby, so that value appears twice to check both bytes. Positions are
  // not always the stored value: mix ratio 2 stores 3, and cell merge stores its inverse.
  const Case cases[] = {
      {ui::kTplMixRatio, 2, &AreaAttributes::mixedRatio, 3},
      {ui::kTplDirection, 0, &AreaAttributes::direction, kDirectionUndecided},
      {ui::kTplDirection, 2, &AreaAttributes::direction, kDirectionVertical},
      {ui::kTplRuby, 0, &AreaAttributes::removeSmallLines, 1},
      {ui::kTplRuby, 1, &AreaAttributes::insertRuby, 1},
      {ui::kTplRuby, 1, &AreaAttributes::removeSmallLines, 0},
      {ui::kTplCellMerge, 1, &AreaAttributes::cellConnection, 0},
      {ui::kTplCellMerge, 0, &AreaAttributes::cellConnection, 1},
      {ui::kTplUnderlines, 1, &AreaAttributes::removeUnderlines, 1},
      {ui::kTplOneField, 1, &AreaAttributes::oneField, 1},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(changeCondition(p.controls, *p.field, c.id, c.value));
    EXPECT_EQ(p.field->attr.*c.byte, c.expected) << c.id << " " << c.value;
  }
  // Block line feeds clear and close the blank output.
  p.field->attr.outputSpaces = 1;
  changeCondition(p.controls, *p.field, ui::kTplLineFeed, 0);
  EXPECT_EQ(p.field->attr.recogLevel, 0);
  EXPECT_EQ(p.field->attr.outputSpaces, 0);
  EXPECT_FALSE(p.controls.enabled(ui::kTplBlankOutput));
  changeCondition(p.controls, *p.field, ui::kTplTextColumns, 1);
  EXPECT_EQ(p.field->attr.textColumns, 1);
}

TEST(TemplatePanel, LanguageListKindsTextAndAreaCodes) {
  EXPECT_EQ(templateLanguageCount(false), 3);
  EXPECT_EQ(templateLanguageName(2, false), cp932("日本語(英語混在)"));
  EXPECT_EQ(templateLanguageCount(true), 58);
  EXPECT_EQ(templateLanguageName(2, true), cp932("日本語(欧文混在)"));
  EXPECT_EQ(templateLanguageName(57, true), cp932("北ソルビア語"));
  Panel multi(true);
  EXPECT_EQ(multi.entries(ui::kTplLanguage).size(), 58u);
  EXPECT_EQ(Panel(false).entries(ui::kTplLanguage).size(), 3u);

  struct Lang {
    int position, code;
    std::uint8_t mixed;
  };
  // In the rows from 3 on the code is the position plus 999, so 57 gives 1056. Position 2 is left
  // out because it has its own code and is found again by the mixed flag.
  for (const Lang l : {Lang{0, 0, 0}, Lang{1, 1, 0}, Lang{3, 1002, 0}, Lang{13, 1012, 0}, Lang{57, 1056, 0}}) {
    EXPECT_EQ(languageCodeOf(l.position), l.code);
    EXPECT_EQ(languagePositionOf(static_cast<std::int16_t>(l.code), l.mixed), l.position);
  }
  EXPECT_EQ(languageCodeOf(2), kMixedJapaneseCode);
  EXPECT_EQ(languagePositionOf(0, 1), 2);
  // By the plus-999 rule 1001 would fall on position 2, but that place is taken by mixed Japanese,
  // so the code falls back to 0.
  EXPECT_EQ(languagePositionOf(1001, 0), 0);  // not listed

  struct Kinds {
    std::uint16_t mask;
    const char* text;
  };
  // An empty mask means no restriction and lists all six kinds. Bit 0x80 replaces the list by one
  // fixed text, whatever else is set. The kinds print in a fixed order that is not the order of
  // their bits: 0x20 belongs to 記 or 数, yet both come before 英.
  for (const Kinds k : {Kinds{0, "ひカ漢記数英"}, Kinds{0x80 | 1, "個別字種"}, Kinds{0x28, "記数"}, Kinds{0x11, "ひ英"}}) {
    EXPECT_EQ(describeCharKinds(k.mask), cp932(k.text)) << k.mask;
  }
  for (int p = 0; p < 5; ++p) EXPECT_EQ(areaPositionOf(areaCodeOf(p)), p);
  EXPECT_EQ(areaCodeOf(0), 0);
  EXPECT_EQ(areaCodeOf(1), 255);
  EXPECT_EQ(areaPositionOf(100), 0);  // other codes show as 自動
}

TEST(TemplateImage, ScaleScrollAndDrawing) {
  TemplateImageView view;
  view.setDivisor(8);
  view.setClientSize(400, 300);
  OwnedFlds fields;
  Fld* f = fields.add(800, 800, 1599, 1599);
  f->attr.code = 255;
  test::addChild(f, 800, 800, 1199, 1599);
  OwnedKeisen lines;
  lines.h(800, 1600, 800);
  auto drawing = view.draw(fields.list, nullptr, lines.lists);
  ASSERT_FALSE(drawing.empty());
  const ui::TemplateDrawing& fill = drawing[0];
  EXPECT_EQ(fill.kind, ui::TemplateDrawing::Kind::FilledRect);
  // 800 / 8 is 100; the far edge 1599 becomes 200 and not 199, so the last page pixel is still
  // inside the fill.
  EXPECT_EQ((std::array{fill.x1, fill.y1, fill.x2, fill.y2}), (std::array{100, 100, 200, 200}));
  EXPECT_EQ(fill.color, kTemplateTableColour);
  EXPECT_EQ(drawing[1].kind, ui::TemplateDrawing::Kind::DottedOutline);  // the cell, inset by one
  EXPECT_EQ(drawing[1].x1, 101);
  EXPECT_EQ(drawing[2].text, "1");
  EXPECT_EQ(drawing[2].x1, 102);
  // Both A4 outlines: fields within 3,360 x 3,360.
  const auto labels = std::count_if(drawing.begin(), drawing.end(), [](const ui::TemplateDrawing& d) {
    return d.kind == ui::TemplateDrawing::Kind::Text && d.width == -1;
  });
  EXPECT_EQ(labels, 2);

  // Scrolled: everything moves by the position.
  view.scroll(false, ui::ScrollAction::ThumbPosition, 30);
  drawing = view.draw(fields.list, f, lines.lists);
  EXPECT_EQ(drawing[0].x1, 70);
  // The bottom at divisor 4 in a window 600 high.
  view.setDivisor(4);
  view.setClientSize(400, 600);
  view.scroll(true, ui::ScrollAction::Bottom, 0);
  EXPECT_EQ(view.scrollBar(true).position, 2150);
  // Already at the end, so the position is held at 2150 instead of running past it; the line step
  // after it is 20.
  view.scroll(true, ui::ScrollAction::PageDown, 0);
  EXPECT_EQ(view.scrollBar(true).position, 2150);
  view.scroll(true, ui::ScrollAction::LineUp, 0);
  EXPECT_EQ(view.scrollBar(true).position, 2130);
}

TEST(TemplateImage, PickingPrefersAFieldWithoutACellThere) {
  TemplateImageView view;
  view.setDivisor(4);
  OwnedFlds fields;
  Fld* table = fields.add(400, 400, 1200, 1200);
  test::addChild(table, 400, 400, 800, 800);
  Fld* inner = fields.add(600, 600, 1000, 1000);
  struct Case {
    int x, y;
    Fld* picked;
  };
  // Client points are multiplied by the divisor 4. 175 becomes 700, inside the table's cell and
  // the inner field: the table comes first in the list but is only remembered, and the inner field
  // wins. 110 becomes 440, where nothing else is found and the remembered table is the answer.
  // (100, 200) becomes x 400, and an edge does not count as inside.
  for (const Case c : {Case{175, 175, inner},   // inside the cell and the inner field
                       Case{110, 110, table},   // only the cell: the table remembered
                       Case{280, 280, table},   // the table outside its cell
                       Case{100, 200, nullptr}, // on the table's border
                       Case{10, 10, nullptr}}) {
    EXPECT_EQ(view.pick(fields.list, c.x, c.y), c.picked) << c.x << "," << c.y;
  }
  // Coordinates are 16-bit: a page point past 32,767 wraps.
  view.setDivisor(32);
  // 1100 x 32 is 35,200, which as a signed 16-bit value is -30,336.
  EXPECT_EQ(view.pick(fields.list, 1100, 1100), nullptr);
}

TEST(TemplateOverlay, FieldsAreNormalisedAndEmptyOnesSkipped) {
  ui::HeadlessEngineUi headless;
  // Installs the recording UI for this scope; headless is declared first so that it outlives the
  // scope.
  ui::ScopedEngineUi scope(headless);
  OwnedFlds fields;
  fields.add(400, 80, 40, 800);   // x1 > x2
  fields.add(100, 100, 100, 200); // empty
  int target = 0;
  EXPECT_TRUE(drawFldList(&target, fields.list, kTemplateOverlayFieldColour, 4, 5, 10));
  ASSERT_EQ(headless.xorDrawings().size(), 1u);
  // The x values are swapped first, then divided by 4 and moved by the scroll position: 40 / 4 - 5
  // = 5, 80 / 4 - 10 = 10, 400 / 4 - 5 = 95, 800 / 4 - 10 = 190.
  EXPECT_EQ(headless.xorDrawings()[0].rects, (std::vector<quvel::Rect>{{5, 10, 95, 190}}));
  EXPECT_EQ(headless.xorDrawings()[0].color, 0x7F007Fu);
  OwnedKeisen lines;
  lines.h(40, 400, 80, 0);
  lines.v(40, 80, 400);
  EXPECT_TRUE(drawKeisenList(&target, lines.lists, kTemplateOverlayRuleColour, 4, 0, 0));
  EXPECT_EQ(headless.xorDrawings()[1].lines.size(), 2u);  // long or not
  // A missing target or a divisor of 0 is refused with false; the divisor could not be divided by.
  EXPECT_FALSE(drawFldList(nullptr, fields.list, 0, 4, 0, 0));
  EXPECT_FALSE(drawFldList(&target, fields.list, 0, 0, 0, 0));
}

}  // namespace
}  // namespace dorvane
