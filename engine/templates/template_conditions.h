#pragma once
// The conditions panel of the template dialog: the controls that show and
// edit the recognition conditions of one template field, each mapped onto
// bytes of the field's attribute block, and the rules that enable them.
//
// The dialog keeps its controls in a TemplateControls list; the panel
// fills its part from a field and turns a change of one of its controls
// into the field's new attributes. Texts are CP932.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/template_dialogs.h"
#include "records/records.h"

namespace dorvane {

// CP932 of a UTF-8 literal ("" when it has no CP932 form).
std::string templateText(const char* utf8);

// The dialog's controls by id, in the order they were added.
class TemplateControls {
 public:
  quvel::ui::TemplateControl& add(int id, quvel::ui::TemplateControlKind kind, const char* utf8Label = "",
                                  const char* utf8Text = "");
  // The control `id`; a control added on the spot when there is none.
  quvel::ui::TemplateControl& at(int id);
  const quvel::ui::TemplateControl* find(int id) const;
  const std::vector<quvel::ui::TemplateControl>& all() const { return list_; }

  void setEnabled(int id, bool on) { at(id).enabled = on; }
  void setVisible(int id, bool on) { at(id).visible = on; }
  void setChecked(int id, bool on) { at(id).checked = on; }
  void setText(int id, std::string text) { at(id).text = std::move(text); }
  // Replaces a combo box's entries (UTF-8 literals) and selects none.
  void setEntries(int id, std::initializer_list<const char*> utf8Entries);
  void select(int id, int entry) { at(id).selection = entry; }
  bool enabled(int id) const;
  bool checked(int id) const;
  int selection(int id) const;
  std::string text(int id) const;

 private:
  std::vector<quvel::ui::TemplateControl> list_;
};

// The controls of the panel (every one but the area number 1025).
inline constexpr int kConditionControls[] = {
    quvel::ui::kTplAreaKind,     quvel::ui::kTplLanguage,      quvel::ui::kTplMixRatio,     quvel::ui::kTplDirection,
    quvel::ui::kTplTextColumns,  quvel::ui::kTplTableColumns,  quvel::ui::kTplLineFeed,     quvel::ui::kTplRuby,
    quvel::ui::kTplOneField,     quvel::ui::kTplBlankOutput,   quvel::ui::kTplAutoRules,    quvel::ui::kTplRuleMode,
    quvel::ui::kTplColumnRules,  quvel::ui::kTplHDotted,       quvel::ui::kTplVDotted,      quvel::ui::kTplHDottedCells,
    quvel::ui::kTplVDottedCells, quvel::ui::kTplCellMerge,     quvel::ui::kTplTouchingRules, quvel::ui::kTplUnderlines,
    quvel::ui::kTplCharKinds,    quvel::ui::kTplCharKindButton,
};

// Area codes as the panel stores them, by position of the area list.
inline constexpr std::uint8_t kPanelAreaCodes[5] = {0, 255, 2, 254, 1};  // 自動 表 文章 図 文章＋図
std::uint8_t areaCodeOf(int position);
// The position of a stored code; other codes show as 自動 (0).
int areaPositionOf(std::uint8_t code);

// The language list: 58 entries with the multi-language engine, else 3.
inline constexpr int kPanelLanguagesMultiLang = 58;
inline constexpr int kPanelLanguagesJapanese = 3;
// The code stored for Japanese with Western words (position 2).
inline constexpr int kMixedJapaneseCode = 99;
int templateLanguageCount(bool multiLang);
// The name of a position (CP932); "" outside the list.
std::string templateLanguageName(int position, bool multiLang);
// Position -> code: 0 Japanese, 1 English, 99 (position 2) Japanese with
// Western words, 1002 + (position - 3) for the European languages; -1
// outside the list.
int languageCodeOf(int position);
// Code and mixed flag -> position; any code not listed shows position 0.
int languagePositionOf(std::int16_t code, std::uint8_t mixed);

// The text of the character-kind mask: "個別字種" with bit 0x80, else the
// kinds' letters in the order ひ カ 漢 記 数 英 (a mask of 0 shows all six).
std::string describeCharKinds(std::uint16_t mask);

// Adds the panel's controls, with their labels and lists, to `controls`.
void addConditionControls(TemplateControls& controls, bool multiLang);

// Enables or disables every control of the panel.
void enableConditionControls(TemplateControls& controls, bool on);

// Shows field number `number` (from 1) and its attributes, and sets which
// controls are enabled; `editable` in the modify and register modes.
void fillConditionsPanel(TemplateControls& controls, const Fld& field, int number, bool editable);

// The user changed panel control `id` to `value` (a combo box's entry, or
// 1/0 for a check box): the field's attributes and the controls follow.
// True when the field changed and is to be saved. The area combo box and
// 字種 are left to the dialog (the first refills the panel, the second runs
// a dialog).
bool changeCondition(TemplateControls& controls, Fld& field, int id, int value);

}  // namespace dorvane
