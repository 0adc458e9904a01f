/*
 * Connects the recognition conditions of a template field with a panel of controls that are looked
 * up by id. addConditionControls creates the controls, fillConditionsPanel shows a field in them,
 * and changeCondition writes one change back to the field and adjusts the controls that depend on
 * it. List positions and stored codes are converted by pairs of functions that undo each other for
 * valid values. What can be operated depends on area code, language and rule flags; these
 * dependencies appear both where the panel is filled and where a change is handled, so the two
 * must agree.
 */
#include "engine/templates/template_conditions.h"

#include <algorithm>
#include <array>

#include "platform/base/cp932.h"

namespace dorvane {

using quvel::ui::TemplateControl;
using quvel::ui::TemplateControlKind;
namespace ui = quvel::ui;

// Text that cannot be converted becomes an empty string instead of an error.
std::string templateText(const char* utf8) { return quvel::utf8ToCp932(utf8).value_or(std::string()); }

// Adding an id that already exists overwrites its kind, label and text but keeps its entries,
// selection and other state.
TemplateControl& TemplateControls::add(int id, TemplateControlKind kind, const char* utf8Label, const char* utf8Text) {
  TemplateControl& c = at(id);
  c.kind = kind;
  c.label = templateText(utf8Label);
  c.text = templateText(utf8Text);
  return c;
}

// Creates the control when the id is new, so a setter that goes through here cannot miss. Readers
// use find() instead, which adds nothing.
TemplateControl& TemplateControls::at(int id) {
  for (TemplateControl& c : list_) {
    if (c.id == id) return c;
  }
  list_.push_back(TemplateControl{});
  list_.back().id = id;
  return list_.back();
}

const TemplateControl* TemplateControls::find(int id) const {
  for (const TemplateControl& c : list_) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

// Replacing the entries drops the selection to -1, so callers have to select again afterwards.
void TemplateControls::setEntries(int id, std::initializer_list<const char*> utf8Entries) {
  TemplateControl& c = at(id);
  c.entries.clear();
  for (const char* e : utf8Entries) c.entries.push_back(templateText(e));
  c.selection = -1;
}

// An unknown id reads as disabled; checked() and text() likewise answer with false and an empty
// string.
bool TemplateControls::enabled(int id) const {
  const TemplateControl* c = find(id);
  return c != nullptr && c->enabled;
}

bool TemplateControls::checked(int id) const {
  const TemplateControl* c = find(id);
  return c != nullptr && c->checked;
}

// -1 stands both for no selection and for a missing control.
int TemplateControls::selection(int id) const {
  const TemplateControl* c = find(id);
  return c != nullptr ? c->selection : -1;
}

std::string TemplateControls::text(int id) const {
  const TemplateControl* c = find(id);
  return c != nullptr ? c->text : std::string();
}

namespace {

// Positions 3..57 of the language list.
constexpr std::array<const char*, 55> kEuropeanLanguages = {
    "ドイツ語", "フランス語", "スペイン語", "イタリア語", "オランダ語", "スウェーデン語", "ノルウェー語",
    "フィンランド語", "デンマーク語", "ポルトガル語", "ロシア語", "アイスランド語", "アイマラ語",
    "アフリカーンス語", "アルバニア語", "インドネシア語", "ウェールズ語", "ウクライナ語", "エストニア語",
    "カタロニア語", "ギリシア語", "グリーンランド語", "クルド語", "クロアチア語", "ゲール語(Irish)",
    "ゲール語(Scottish)", "ズールー語", "スロバキア語", "スロベニア語", "スワヒリ語", "セルビア語",
    "セルボクロアチア語", "タヒチ語", "チェコ語", "トルコ語", "バスク語", "ハワイ語", "ハンガリー語",
    "フェロー語", "フラマン語", "フリウリ語", "ブルガリア語", "ブルトン語", "ベラルーシ語", "ポーランド語",
    "マケドニア語", "マレー語", "ラテン語", "ラトビア語", "リトアニア語", "ルーマニア語",
    "英語（ニュージーランド）", "西フリースランド語", "南ソルビア語", "北ソルビア語",
};
// 55 names after the three fixed positions make 58. If the panel count differed,
// templateLanguageName could index past the table or leave names unreachable.
static_assert(kEuropeanLanguages.size() + 3 == kPanelLanguagesMultiLang);

constexpr int kFirstEuropeanCode = 1002;

// Position 0 is Japanese and 2 is Japanese mixed with other languages; both get the Japanese
// lists.
bool japanesePosition(int position) { return position == 0 || position == 2; }

// The direction list for the language: Japanese "自動", "横", "縦", other "横".
void fillDirections(TemplateControls& controls, bool japanese) {
  // Position 0 means automatic in the Japanese list but horizontal in the other one, so a position
  // is meaningful only together with the language. directionPosition and directionOf take the same
  // flag for this reason.
  if (japanese) {
    controls.setEntries(ui::kTplDirection, {"自動", "横", "縦"});
  } else {
    controls.setEntries(ui::kTplDirection, {"横"});
  }
}

// The third entry exists for Japanese only. A recogLevel of 2 therefore has no entry in the short
// list, and the callers fall back to 1.
void fillLineFeeds(TemplateControls& controls, bool japanese) {
  if (japanese) {
    controls.setEntries(ui::kTplLineFeed, {"ﾌﾞﾛｯｸ改行", "毎行改行", "自然改行"});
  } else {
    controls.setEntries(ui::kTplLineFeed, {"ﾌﾞﾛｯｸ改行", "毎行改行"});
  }
}

// An undecided direction ends at position 0, which the Japanese list shows as automatic.
int directionPosition(std::uint8_t direction, bool japanese) {
  if (!japanese) return 0;
  if (direction == kDirectionHorizontal) return 1;
  if (direction == kDirectionVertical) return 2;
  return 0;
}

std::uint8_t directionOf(int position, bool japanese) {
  if (!japanese) return kDirectionHorizontal;
  if (position == 1) return kDirectionHorizontal;
  if (position == 2) return kDirectionVertical;
  return kDirectionUndecided;
}

// Removal wins over insertion: with both flags set the result is 0. With neither set it is 2, the
// entry that leaves ruby as it is.
int rubyPosition(const AreaAttributes& a) {
  if (a.removeSmallLines != 0) return 0;
  if (a.insertRuby == 1) return 1;
  return 2;
}

// Replaces the low byte and keeps the high one: 0x0300 becomes 0x0301 when on. The unsigned step
// keeps the upper bits of a negative value intact.
void setLowByte(std::int16_t& value, bool on) {
  value = static_cast<std::int16_t>((static_cast<std::uint16_t>(value) & 0xFF00u) | (on ? 1u : 0u));
}

// The check boxes that store one byte as checked or as not checked.
struct CheckByte {
  int id;
  // A pointer to member, so one loop can read or write a different byte for each row.
  std::uint8_t AreaAttributes::*byte;
  // When true, a nonzero byte shows as an unchecked box.
  bool inverted;
};
// Used in both directions, by fillConditionsPanel to read the bytes and by changeCondition to
// write them. A new row is enough for that, but whether its box can be operated is decided
// elsewhere.
constexpr CheckByte kCheckBytes[] = {
    {ui::kTplOneField, &AreaAttributes::oneField, false},
    {ui::kTplBlankOutput, &AreaAttributes::outputSpaces, false},
    {ui::kTplHDotted, &AreaAttributes::hDottedLines, false},
    {ui::kTplVDotted, &AreaAttributes::vDottedLines, false},
    {ui::kTplHDottedCells, &AreaAttributes::hDottedSeparators, false},
    {ui::kTplVDottedCells, &AreaAttributes::vDottedSeparators, false},
    {ui::kTplCellMerge, &AreaAttributes::cellConnection, true},
    {ui::kTplTouchingRules, &AreaAttributes::removeTouchingRules, false},
    {ui::kTplUnderlines, &AreaAttributes::removeUnderlines, false},
};

bool isAutoOrTable(std::uint8_t code) { return code == 0 || code == 255; }

void enableByAreaCode(TemplateControls& c, const AreaAttributes& a, bool e) {
  switch (a.code) {
    case 0:
      for (const int id : {ui::kTplTextColumns, ui::kTplTableColumns, ui::kTplLineFeed, ui::kTplHDotted, ui::kTplVDotted})
        c.setEnabled(id, e);
      break;
    case 255:
      c.setEnabled(ui::kTplTextColumns, false);
      for (const int id : {ui::kTplTableColumns, ui::kTplHDotted, ui::kTplVDotted}) c.setEnabled(id, e);
      c.setEnabled(ui::kTplLineFeed, false);
      break;
    case 1:
    case 2:
      c.setEnabled(ui::kTplTextColumns, e);
      c.setEnabled(ui::kTplLineFeed, e);
      for (const int id : {ui::kTplTableColumns, ui::kTplHDotted, ui::kTplVDotted, ui::kTplHDottedCells,
                           ui::kTplVDottedCells})
        c.setEnabled(id, false);
      break;
    // Other codes leave the controls as the general switch set them.
    default:
      return;
  }
  // A cell separator box is usable only while dotted lines of its direction are turned on. Codes 1
  // and 2 have both boxes switched off above.
  if (isAutoOrTable(a.code)) {
    c.setEnabled(ui::kTplVDottedCells, e && a.vDottedLines == 1);
    c.setEnabled(ui::kTplHDottedCells, e && a.hDottedLines == 1);
  }
}

void enableForNonPicture(TemplateControls& c, const AreaAttributes& a, bool e) {
  // Mixed Japanese also has language 0 and differs only in mixedEuropean, so it counts as Japanese
  // here.
  const bool japanese = a.language == 0;
  c.setEnabled(ui::kTplLanguage, e);
  // callerTable is 0 while automatic rules are checked, so the row and column rule boxes open only
  // after that box is cleared.
  const bool rulesOpen = a.callerTable != 0 && isAutoOrTable(a.code);
  c.setEnabled(ui::kTplRuleMode, e && rulesOpen);
  c.setEnabled(ui::kTplColumnRules, e && rulesOpen);
  c.setEnabled(ui::kTplAutoRules, a.code != 1 && a.code != 2 && e);
  // Blank output needs a line feed position other than 0, the same condition that changeLineFeed
  // keeps.
  c.setEnabled(ui::kTplBlankOutput, e && a.recogLevel > 0 && japanese);
  c.setEnabled(ui::kTplRuby, e && japanese && a.code != 255 && a.code != 254);
  c.setEnabled(ui::kTplCharKindButton, e && japanese);
  c.setEnabled(ui::kTplTouchingRules, e && isAutoOrTable(a.code));
  // Cell merging is closed when table, findRows and findColumns are all set, that is, when all
  // three rule boxes are unchecked.
  c.setEnabled(ui::kTplCellMerge,
               e && isAutoOrTable(a.code) && !(a.table != 0 && a.findRows != 0 && a.findColumns != 0));
  c.setEnabled(ui::kTplUnderlines, e && (a.code == 0 || a.code == 1 || a.code == 2));
}

}  // namespace

// A position outside 0 to 4, such as the -1 of an empty selection, gives the first code.
std::uint8_t areaCodeOf(int position) {
  return position >= 0 && position < 5 ? kPanelAreaCodes[position] : kPanelAreaCodes[0];
}

// A code that is not in the table shows as position 0.
int areaPositionOf(std::uint8_t code) {
  for (int p = 0; p < 5; ++p) {
    if (kPanelAreaCodes[p] == code) return p;
  }
  return 0;
}

int templateLanguageCount(bool multiLang) { return multiLang ? kPanelLanguagesMultiLang : kPanelLanguagesJapanese; }

// Only position 2 has a name that depends on multiLang. Later positions are shifted by three, so
// position 3 reads table entry 0; the range check at the top keeps the index inside the table.
std::string templateLanguageName(int position, bool multiLang) {
  if (position < 0 || position >= templateLanguageCount(multiLang)) return {};
  if (position == 0) return templateText("日本語");
  if (position == 1) return templateText("英語");
  if (position == 2) return templateText(multiLang ? "日本語(欧文混在)" : "日本語(英語混在)");
  return templateText(kEuropeanLanguages[static_cast<std::size_t>(position - 3)]);
}

// European codes run on without gaps: position 3 gives 1002 and position 57 gives 1056. A position
// outside the list gives -1.
int languageCodeOf(int position) {
  if (position == 0 || position == 1) return position;
  if (position == 2) return kMixedJapaneseCode;
  if (position >= 3 && position < kPanelLanguagesMultiLang) return position + kFirstEuropeanCode - 3;
  return -1;
}

// Mixed Japanese is recognised by code 0 with the flag set, not by kMixedJapaneseCode, because
// changeLanguage stores it that way. Code 1002 gives 3, 1056 gives 57, and an unknown code falls
// back to Japanese.
int languagePositionOf(std::int16_t code, std::uint8_t mixed) {
  if (code == 0) return mixed != 0 ? 2 : 0;
  if (code == 1) return 1;
  if (code >= kFirstEuropeanCode && code < kFirstEuropeanCode + kPanelLanguagesMultiLang - 3) {
    return code - kFirstEuropeanCode + 3;
  }
  return 0;
}

std::string describeCharKinds(std::uint16_t mask) {
  // This bit outranks the others: the individual choice is named and the kinds are not listed.
  if ((mask & 0x80) != 0) return templateText("個別字種");
  // An empty mask means no restriction, so all six kinds are shown. The parameter is a copy, so
  // the field keeps its 0.
  if (mask == 0) mask = 0x3F;
  struct Kind {
    std::uint16_t bit;
    const char* letter;
  };
  // The order of the table is the order of display, not of the bits: a mask of 0x28 reads "記数"
  // although 8 is the lower bit.
  constexpr Kind kinds[] = {{1, "ひ"}, {2, "カ"}, {4, "漢"}, {0x20, "記"}, {8, "数"}, {0x10, "英"}};
  std::string text;
  for (const Kind& k : kinds) {
    if ((mask & k.bit) != 0) text += templateText(k.letter);
  }
  return text;
}

// Has to run once before a panel is filled, because it alone sets the kinds and labels and fills
// the language list.
void addConditionControls(TemplateControls& c, bool multiLang) {
  using K = TemplateControlKind;
  c.add(ui::kTplAreaNumber, K::Label, "領域番号");
  c.add(ui::kTplAreaKind, K::ComboBox, "領域");
  c.setEntries(ui::kTplAreaKind, {"自動", "表", "文章", "図", "文章＋図"});
  c.add(ui::kTplLanguage, K::ComboBox, "認識言語");
  TemplateControl& languages = c.at(ui::kTplLanguage);
  for (int p = 0; p < templateLanguageCount(multiLang); ++p) languages.entries.push_back(templateLanguageName(p, multiLang));
  c.add(ui::kTplMixRatio, K::ComboBox, "日欧混在度");
  c.setEntries(ui::kTplMixRatio, {"主に日本語", "日欧同程度", "主に欧米語"});
  c.add(ui::kTplDirection, K::ComboBox, "文字方向");
  // Starts with the Japanese lists; fillConditionsPanel replaces them to suit the language of the
  // field.
  fillDirections(c, true);
  c.add(ui::kTplTextColumns, K::ComboBox, "文章段数");
  c.setEntries(ui::kTplTextColumns, {"自動", "１段"});
  c.add(ui::kTplTableColumns, K::ComboBox, "表の列数");
  c.setEntries(ui::kTplTableColumns, {"自動", "１列"});
  c.add(ui::kTplLineFeed, K::ComboBox, "改行");
  fillLineFeeds(c, true);
  c.add(ui::kTplRuby, K::ComboBox, "ルビ");
  c.setEntries(ui::kTplRuby, {"削除", "文章中に挿入", "そのまま"});
  c.add(ui::kTplOneField, K::CheckBox, "", "フィールド統合");
  c.add(ui::kTplBlankOutput, K::CheckBox, "", "空白出力");
  c.add(ui::kTplAutoRules, K::CheckBox, "", "罫線自動");
  c.add(ui::kTplRuleMode, K::CheckBox, "", "横罫線");
  c.add(ui::kTplColumnRules, K::CheckBox, "", "縦罫線");
  c.add(ui::kTplHDotted, K::CheckBox, "", "横点線有");
  c.add(ui::kTplVDotted, K::CheckBox, "", "縦点線有");
  c.add(ui::kTplHDottedCells, K::CheckBox, "", "横点線ｾﾙ区切り");
  c.add(ui::kTplVDottedCells, K::CheckBox, "", "縦点線ｾﾙ区切り");
  c.add(ui::kTplCellMerge, K::CheckBox, "", "セル結合");
  c.add(ui::kTplTouchingRules, K::CheckBox, "", "接触罫線除去");
  c.add(ui::kTplUnderlines, K::CheckBox, "", "下線除去");
  c.add(ui::kTplCharKinds, K::Label, "字種");
  c.add(ui::kTplCharKindButton, K::Button, "", "変更...");
}

void enableConditionControls(TemplateControls& controls, bool on) {
  for (const int id : kConditionControls) controls.setEnabled(id, on);
}

// Writes values first and enabling last. The field is only read, so a value that has no entry is
// shown as a default without being corrected in the field.
void fillConditionsPanel(TemplateControls& c, const Fld& field, int number, bool editable) {
  const AreaAttributes& a = field.attr;
  const int language = languagePositionOf(a.language, a.mixedEuropean);
  const bool japanese = japanesePosition(language);
  c.setText(ui::kTplAreaNumber, std::to_string(number));
  c.select(ui::kTplAreaKind, areaPositionOf(a.code));
  c.select(ui::kTplLanguage, language);
  // Stored ratios run from 1 to 3 and positions from 0 to 2; anything else shows the first entry.
  c.select(ui::kTplMixRatio, a.mixedRatio >= 1 && a.mixedRatio <= 3 ? a.mixedRatio - 1 : 0);
  // Lists are refilled before they are selected from, since refilling clears the selection.
  fillDirections(c, japanese);
  c.select(ui::kTplDirection, directionPosition(a.direction, japanese));
  c.setEntries(ui::kTplTextColumns, {"自動", "1段"});
  c.select(ui::kTplTextColumns, a.textColumns == 1 ? 1 : 0);
  c.setEntries(ui::kTplTableColumns, {"自動", "1列"});
  c.select(ui::kTplTableColumns, a.tableColumns == 1 ? 1 : 0);
  fillLineFeeds(c, japanese);
  const int feeds = static_cast<int>(c.at(ui::kTplLineFeed).entries.size());
  // A European field with recogLevel 2 finds only two entries and shows position 1.
  c.select(ui::kTplLineFeed, a.recogLevel < feeds ? a.recogLevel : 1);
  c.select(ui::kTplRuby, rubyPosition(a));
  // Comparing the two flags turns the value round for inverted rows: a cellConnection of 1 leaves
  // its box unchecked, and 0 checks it.
  for (const CheckByte& b : kCheckBytes) c.setChecked(b.id, (a.*b.byte != 0) != b.inverted);
  // The three rule boxes store their opposite: 0 is checked.
  c.setChecked(ui::kTplAutoRules, a.table == 0);
  c.setChecked(ui::kTplRuleMode, a.findRows == 0);
  c.setChecked(ui::kTplColumnRules, a.findColumns == 0);
  c.setText(ui::kTplCharKinds, describeCharKinds(a.charKindMask));

  // Sets a common starting state that the calls below narrow down, so it must stay ahead of them.
  enableConditionControls(c, editable);
  // With this code only the area kind can still be changed, which leaves a way back to the other
  // kinds.
  if (a.code == 254) {
    enableConditionControls(c, false);
    c.setEnabled(ui::kTplAreaKind, editable);
    return;
  }
  c.setEnabled(ui::kTplMixRatio, editable && a.language == 0 && a.mixedEuropean != 0);
  c.setEnabled(ui::kTplDirection, editable);
  enableByAreaCode(c, a, editable);
  enableForNonPicture(c, a, editable);
}

namespace {

// Moves the field to another language, clears settings that the new one cannot use, and rebuilds
// the lists that depend on it.
void changeLanguage(TemplateControls& c, AreaAttributes& a, int position) {
  const int code = languageCodeOf(position);
  // A position outside the list gives -1 and is handled as plain Japanese.
  const bool japanese = code <= 0 || code == kMixedJapaneseCode;
  if (japanese) {
    c.setEnabled(ui::kTplBlankOutput, c.selection(ui::kTplLineFeed) != 0);
    const int area = c.selection(ui::kTplAreaKind);
    // The positions for automatic, text, and text with picture; ruby stays closed for the table
    // and picture kinds.
    c.setEnabled(ui::kTplRuby, area == 0 || area == 2 || area == 4);
    c.setEnabled(ui::kTplCharKindButton, true);
    c.setEnabled(ui::kTplMixRatio, code == kMixedJapaneseCode);
    // Both Japanese choices store language 0, and the flag on the next line tells them apart.
    a.language = 0;
    a.mixedEuropean = code == kMixedJapaneseCode ? 1 : 0;
  } else {
    c.setEnabled(ui::kTplMixRatio, false);
    // Japanese-only settings are reset in the field, not just greyed out, so no blank output or
    // ruby removal stays behind for a European language.
    a.outputSpaces = 0;
    c.setEnabled(ui::kTplBlankOutput, false);
    a.removeSmallLines = 0;
    c.setEnabled(ui::kTplRuby, false);
    c.setEnabled(ui::kTplCharKindButton, false);
    // The short list has no vertical entry. An undecided direction is kept, and it shows as
    // position 0.
    if (a.direction == kDirectionVertical) a.direction = kDirectionHorizontal;
    a.language = static_cast<std::int16_t>(code);
    a.mixedEuropean = 0;
  }
  fillDirections(c, japanese);
  c.select(ui::kTplDirection, directionPosition(a.direction, japanese));
  // Read before fillLineFeeds, which resets the selection to -1.
  const int feed = c.selection(ui::kTplLineFeed);
  fillLineFeeds(c, japanese);
  const int feeds = static_cast<int>(c.at(ui::kTplLineFeed).entries.size());
  if (a.recogLevel >= feeds) a.recogLevel = 1;
  // Keeps the current choice if the new list still has it. Going from Japanese with position 2 to
  // English leaves two entries, so recogLevel has dropped to 1 and position 1 is selected.
  c.select(ui::kTplLineFeed, feed >= 0 && feed < feeds ? feed : a.recogLevel);
  c.setChecked(ui::kTplBlankOutput, a.outputSpaces != 0);
  c.select(ui::kTplRuby, rubyPosition(a));
}

// Position 0 rules out blank output, so the byte is cleared as well as the box closed. Another
// position reopens the box only for Japanese, and does not turn the setting back on.
void changeLineFeed(TemplateControls& c, AreaAttributes& a, int position) {
  a.recogLevel = static_cast<std::uint8_t>(position);
  if (position != 0) {
    if (japanesePosition(c.selection(ui::kTplLanguage))) c.setEnabled(ui::kTplBlankOutput, true);
  } else {
    a.outputSpaces = 0;
    c.setEnabled(ui::kTplBlankOutput, false);
  }
  c.setChecked(ui::kTplBlankOutput, a.outputSpaces != 0);
}

// At most one flag is set, so rubyPosition returns the same position: 2 clears both and reads back
// as 2.
void changeRuby(AreaAttributes& a, int position) {
  a.removeSmallLines = position == 0 ? 1 : 0;
  a.insertRuby = position == 1 ? 1 : 0;
}

void changeRules(TemplateControls& c, AreaAttributes& a, int id, bool checked) {
  // A checked box means 0, as in fillConditionsPanel.
  const std::uint8_t value = checked ? 0 : 1;
  if (id == ui::kTplAutoRules) {
    // The working flag and the caller's copy are set together, because the panel reads `table` for
    // the check mark and callerTable for opening the rule boxes.
    a.table = a.callerTable = value;
    c.setEnabled(ui::kTplRuleMode, !checked);
    c.setEnabled(ui::kTplColumnRules, !checked);
    // This box was the last of the three to be cleared, the state in which enableForNonPicture
    // closes cell merging as well. The other two branches make the same test from their side.
    if (a.findColumns != 0 && a.findRows != 0 && !checked) c.setEnabled(ui::kTplCellMerge, false);
  } else if (id == ui::kTplRuleMode) {
    a.findRows = a.callerFindRows = value;
    if (a.findColumns != 0 && !checked && a.table != 0) c.setEnabled(ui::kTplCellMerge, false);
  } else {
    a.findColumns = value;
    // callerFindColumns is 16 bits wide and only its low byte is the flag, so the high byte has to
    // survive.
    setLowByte(a.callerFindColumns, value != 0);
    if (!checked && a.findRows != 0 && a.table != 0) c.setEnabled(ui::kTplCellMerge, false);
  }
}

}  // namespace

// `value` is a list position for combo boxes, and zero or nonzero for check boxes. The field is
// changed first, then the control itself. An id that is not a condition returns false with field
// and controls untouched.
bool changeCondition(TemplateControls& c, Fld& field, int id, int value) {
  AreaAttributes& a = field.attr;
  const bool on = value != 0;
  switch (id) {
    case ui::kTplLanguage: changeLanguage(c, a, value); break;
    // The reverse of the fill: position 2 is stored as 3, and a position of 5 is first limited to
    // 2.
    case ui::kTplMixRatio: a.mixedRatio = static_cast<std::uint8_t>(std::clamp(value, 0, 2) + 1); break;
    // The language comes from the panel, because the same position means different directions in
    // the two lists.
    case ui::kTplDirection: a.direction = directionOf(value, japanesePosition(c.selection(ui::kTplLanguage))); break;
    case ui::kTplTextColumns: a.textColumns = value == 1 ? 1 : 0; break;
    case ui::kTplTableColumns: a.tableColumns = value == 1 ? 1 : 0; break;
    case ui::kTplLineFeed: changeLineFeed(c, a, value); break;
    case ui::kTplRuby: changeRuby(a, value); break;
    case ui::kTplAutoRules:
    case ui::kTplRuleMode:
    case ui::kTplColumnRules: changeRules(c, a, id, on); break;
    default: {
      const auto b = std::find_if(std::begin(kCheckBytes), std::end(kCheckBytes),
                                  [id](const CheckByte& k) { return k.id == id; });
      if (b == std::end(kCheckBytes)) return false;
      // Mirrors the comparison used for filling: checking the inverted cell merge box stores 0,
      // checking any other stores 1.
      a.*b->byte = (on != b->inverted) ? 1 : 0;
      // The separator boxes follow their dotted-line box at once, matching the condition in
      // enableByAreaCode.
      if (id == ui::kTplHDotted) c.setEnabled(ui::kTplHDottedCells, on);
      if (id == ui::kTplVDotted) c.setEnabled(ui::kTplVDottedCells, on);
      break;
    }
  }
  const auto box = std::find_if(std::begin(kCheckBytes), std::end(kCheckBytes),
                                [id](const CheckByte& k) { return k.id == id; });
  // The three rule boxes are named here because they are check boxes without a row in the table;
  // the ids that remain are combo boxes.
  if (box != std::end(kCheckBytes) || id == ui::kTplAutoRules || id == ui::kTplRuleMode || id == ui::kTplColumnRules) {
    c.setChecked(id, on);
  } else {
    c.select(id, value);
  }
  return true;
}

}  // namespace dorvane
