/*
 * Runs the template dialog, which reads, registers, deletes, modifies, matches or shows templates
 * depending on its mode. open() fills the controls and picks a starting slot, and loadForDialog()
 * then brings that slot's fields and long lines into fields_ and displayLines_ and refreshes the
 * panel. Presses, selections and edits work on the control set in controls_;
 * context_.currentNumber says which slot they concern, so pending changes have to be written
 * before it moves. Lines meant for the page travel in context_.keisenLists, apart from the copies
 * drawn in the dialog. end() stores the result and sets finished_, after which presses, selections
 * and edits do nothing. The read dialog is modeless and is kept in a static holder; the other
 * modes run to their end inside runTemplateDialog().
 */
#include "engine/templates/template_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/base/cp932.h"

#include "engine/core/charkind_dialogs.h"
#include "engine/templates/template_conversion.h"
#include "engine/templates/template_data_file.h"
#include "engine/templates/template_matching.h"
#include "engine/templates/template_params.h"
#include "engine/templates/template_store.h"
#include "engine/templates/template_table.h"
#include "platform/base/global_memory.h"
#include "records/circular_list.h"
#include "records/fld_list.h"
#include "records/recg_list.h"
#include "records/engine_results.h"

namespace dorvane {

namespace ui = quvel::ui;
using ui::TemplateControlKind;

namespace {

// Result of nextTemplateCandidate() that nextCandidate() passes over without a message.
constexpr int kNoCandidate = -170;
// okRegister() holds both the templates in use and the slots of the table against this number.
constexpr int kMaxTemplates = 300;
// Counted in bytes, since editText() cuts with substr: 78 bytes hold 39 double-byte characters.
constexpr std::size_t kNameLimit = 78;

// Engine string ids of the template messages.
enum : int {
  kMsgNoArea = 2103,
  kMsgNoFileName = 2104,
  kMsgCannotOpen = 2105,
  kMsgCannotRead = 2106,
  kMsgCannotWrite = 2107,
  kMsgNoMemory = 2108,
  kMsgTemplateOpen = 2109,
  kMsgTemplateRead = 2110,
  kMsgTemplateMatch = 2111,
  kMsgBadNumber = 2112,
  kMsgTemplateWrite = 2113,
  kMsgNoTableYet = 2114,
  kMsgTooLarge = 2115,
  kMsgNoValidTemplate = 2116,
};

// Turns a result of registering into a string id. A result without a text gives 0, which say()
// drops, so the return value can be handed straight to it.
int registrationMessage(int result) {
  switch (result) {
    case kEngineBadArgument: return kMsgNoArea;
    case kEngineTemplateName: return kMsgNoFileName;
    case kEngineFileRead: return kMsgCannotRead;
    case kEngineFileWrite: return kMsgCannotWrite;
    case kEngineFileOpen: return kMsgCannotOpen;
    case kEngineNoMemory: return kMsgNoMemory;
    default: return 0;
  }
}

// The counterpart of registrationMessage() for matching, also used when an area is saved. The same
// file errors lead to other texts here: a failed read gives kMsgTemplateRead, not kMsgCannotRead.
int matchingMessage(int result) {
  switch (result) {
    case kEngineNoTemplate: return kMsgTemplateMatch;
    case kEngineFileRead: return kMsgTemplateRead;
    case kEngineFileOpen: return kMsgTemplateOpen;
    case kEngineNoMemory: return kMsgNoMemory;
    case kEngineFileWrite: return kMsgTemplateWrite;
    default: return 0;
  }
}

// Also used just before a list is filled again, so both pointers must stand for empty lists
// afterwards.
void emptyLines(KeisenLists* lines) {
  freeKeisenList(&lines->horizontal);
  freeKeisenList(&lines->vertical);
}

void copyLine(const Keisen& line, Keisen** list) {
  Keisen* k = createKeisen(list);
  if (k == nullptr) return;
  k->x1 = line.x1, k->x2 = line.x2, k->y1 = line.y1, k->y2 = line.y2;
  k->attribute = line.attribute;
  k->flag = line.flag;
}

// Empties `out` and appends copies of the long lines of `in`.
void copyLongRules(const KeisenLists* in, KeisenLists* out, const TemplateScaledParams& params) {
  // Emptied before the null test, so a page without line lists leaves `out` empty and not with the
  // lines of the template shown before.
  emptyLines(out);
  if (in == nullptr) return;
  for (const Keisen* k : listNodes(in->horizontal)) {
    // The thresholds are those scaled to the image resolution, so loadForDialog() derives them
    // before it copies lines.
    if (isLongHorizontal(*k, params.minH)) copyLine(*k, &out->horizontal);
  }
  for (const Keisen* k : listNodes(in->vertical)) {
    if (isLongVertical(*k, params.minV)) copyLine(*k, &out->vertical);
  }
}

// The name with ASCII letters folded to lower case, double-byte characters
// kept whole.
std::string foldCase(const std::string& name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(name[i]);
    // The second byte of a CP932 character can lie in the range of the ASCII capitals: the
    // katakana ア is 0x83 0x41, and folding its 0x41 would make another character. Both bytes are
    // therefore copied together. A lead byte at the very end has no partner and goes through the
    // other branch, unchanged because it is above 'Z'.
    if (quvel::isSjisLeadByte(b) && i + 1 < name.size()) {
      out += name[i];
      out += name[++i];
    } else {
      out += static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b);
    }
  }
  return out;
}

std::string numberedName(int n) { return templateText("テンプレート") + " " + std::to_string(n); }

// Owns the read dialog, which has to live on after runTemplateDialog() has returned. A finished
// one stays here until releaseTemplateReadDialog() or the next read dialog replaces it.
std::unique_ptr<TemplateDialog>& modelessDialog() {
  static std::unique_ptr<TemplateDialog> dialog;
  return dialog;
}

// Borrowed pointer to the open dialog, modal or modeless. end() clears it if it still points at
// the ending dialog, so a finished dialog no longer counts as running.
TemplateDialog*& runningDialog() {
  static TemplateDialog* running = nullptr;
  return running;
}

}  // namespace

// Static, so a scale chosen in one dialog is still set in the next one. It starts at 8, the entry
// "1/8".
int& TemplateDialog::viewDivisor() {
  static int divisor = 8;
  return divisor;
}

// Builds the controls but loads nothing; open() has to follow before the dialog shows a template.
TemplateDialog::TemplateDialog(TemplateContext& context, TemplatePage page, int mode)
    : context_(context), page_(std::move(page)), mode_(mode) {
  view_.setDivisor(viewDivisor());
  addControls();
}

// Several endings have freed these lists already, so this relies on the free functions leaving an
// empty list behind. The lines in context_.keisenLists are not freed here, as they may still be
// wanted after the dialog.
TemplateDialog::~TemplateDialog() {
  freeFldList(&fields_);
  emptyLines(&displayLines_);
}

void TemplateDialog::addControls() {
  using K = TemplateControlKind;
  controls_.add(ui::kTplFolder, K::Edit, "ﾃﾞｨﾚｸﾄﾘ");
  controls_.add(ui::kTplChangeFolder, K::Button, "", "変更...");
  controls_.add(ui::kTplInUse, K::Label, "登録数");
  controls_.add(ui::kTplNamesLabel, K::Label, "", "名称");
  controls_.add(ui::kTplNames, K::ComboBox, "名称");
  controls_.add(ui::kTplLevelLabel, K::Label, "", "照合度:");
  controls_.add(ui::kTplLevelEdit, K::Edit);
  controls_.add(ui::kTplLevelScroll, K::ScrollBar);
  controls_.add(ui::kTplShow, K::Button, "", "画像に表示");
  controls_.add(ui::kTplShrink, K::Button, "", "▼▼");
  controls_.add(ui::kTplPrevious, K::Button, "", "前へ");
  controls_.add(ui::kTplNext, K::Button, "", "次へ");
  controls_.add(ui::kTplScale, K::ComboBox, "縮尺");
  // The order must agree with kDivisors in select() and with the entry chosen in open().
  controls_.setEntries(ui::kTplScale, {"1/4", "1/8", "1/16", "1/32"});
  controls_.add(ui::kTplName, K::Edit, "名称");
  controls_.add(ui::kTplSlot, K::Edit, "管理番号");
  controls_.add(ui::kTplExcluded, K::CheckBox, "", "ﾏｯﾁﾝｸﾞ対象外");
  controls_.add(ui::kTplUseRules, K::CheckBox, "", "ﾃﾝﾌﾟﾚｰﾄの罫線を使用");
  controls_.add(ui::kTplNoAdjust, K::CheckBox, "", "位置調整をしない");
  addConditionControls(controls_, page_.multiLang);
  controls_.add(ui::kTplOk, K::Button, "", "OK");
  controls_.add(ui::kTplCancel, K::Button, "", "キャンセル");
}

// An id that was never added gives an invisible control, so a caller needs no test for a missing
// one.
ui::TemplateControl TemplateDialog::control(int id) const {
  if (const ui::TemplateControl* c = controls_.find(id)) return *c;
  ui::TemplateControl none;
  none.visible = false;
  return none;
}

std::vector<ui::TemplateDrawing> TemplateDialog::imageDrawing() const {
  return view_.draw(fields_, selected_, displayLines_);
}

void TemplateDialog::box(const char* utf8Text, const char* utf8Caption, ui::MessageIcon icon) {
  ui::engineUi().messageBox(page_.owner, templateText(utf8Text), templateText(utf8Caption), icon);
}

// Id 0 means that there is nothing to tell; a page without a message callback stays silent as
// well.
void TemplateDialog::say(int stringId) {
  if (stringId != 0 && page_.message) page_.message(stringId);
}

// Frees no list: the callers do that, or the destructor. A second call would post the closing
// command of a read dialog again, which the finished_ tests of the event methods help to prevent.
void TemplateDialog::end(int result) {
  result_ = result;
  finished_ = true;
  if (runningDialog() == this) runningDialog() = nullptr;
  // The read dialog runs modeless: its owner hears of the end by a command.
  if (mode_ == kTemplateDialogRead) ui::engineUi().postCommand(page_.owner, kTemplateReadClosedCommand, result);
}

void TemplateDialog::setTitle() {
  static constexpr const char* kTitles[] = {"テンプレート読込 : ", "テンプレート登録 : ", "テンプレート削除 : ",
                                           "テンプレート修正 : ", "テンプレート照合 : ", "テンプレート参照: "};
  // Modes count from 1 and the titles from 0: mode 5 takes kTitles[4]. The clamp keeps a mode
  // outside 1 to 6 within the array.
  caption_ = templateText(kTitles[std::clamp(mode_, 1, 6) - 1]) + context_.folder;
}

// ---- Opening

bool TemplateDialog::open() {
  pending_ = shrunk_ = false;
  controls_.setText(ui::kTplFolder, context_.folder);
  // May move context_.currentNumber to the first listed slot when the present one has no name
  // entry, so it runs before setUpMode() searches from that number.
  reloadNames(context_.currentNumber);
  enableNameControls(!names_.empty());
  // The entry for the divisor: 4 gives 0, 16 gives 2, 32 gives 3, and 8 or anything else gives 1.
  const int divisorEntry = viewDivisor() == 4 ? 0 : viewDivisor() == 16 ? 2 : viewDivisor() == 32 ? 3 : 1;
  controls_.select(ui::kTplScale, divisorEntry);
  context_.accepted = 0;
  setUpMode();
  return !finished_;
}

void TemplateDialog::setUpMode() {
  const bool match = mode_ == kTemplateDialogMatch;
  for (const int id : {ui::kTplLevelLabel, ui::kTplLevelEdit, ui::kTplLevelScroll}) controls_.setVisible(id, match);
  if (match) setLevel(templateMatchLevel);
  setTitle();
  // Settles the slot that the dialog starts with. The warning box is for -2, no template in use
  // from the current number on; a table that cannot be opened or read has already been reported by
  // findSlot(). Without a slot the number falls back to 0 and the caller loads nothing.
  const auto lookUp = [this](const char* caption) {
    const int slot = findSlot(0);
    if (slot >= 0) {
      context_.currentNumber = slot;
      return true;
    }
    context_.currentNumber = 0;
    if (slot == -2) box("有効なテンプレートがありません。", caption, ui::MessageIcon::Warning);
    return false;
  };
  bool haveTemplate = true;
  switch (mode_) {
    case kTemplateDialogRead:
      // OK and the shrink button stay off until showOnPage() has put a template on the page that
      // fits it.
      enableConditionControls(controls_, false);
      controls_.setEnabled(ui::kTplShrink, false);
      controls_.setEnabled(ui::kTplOk, false);
      haveTemplate = lookUp("テンプレート読込");
      focus_ = ui::kTplShow;
      break;
    case kTemplateDialogRegister:
      // The template has no slot in the table yet, so there is nothing to step through or to pick
      // by name.
      for (const int id : {ui::kTplPrevious, ui::kTplNext, ui::kTplNamesLabel, ui::kTplNames})
        controls_.setVisible(id, false);
      controls_.setText(ui::kTplOk, templateText("登録"));
      controls_.setVisible(ui::kTplShow, false);
      controls_.setVisible(ui::kTplShrink, false);
      focus_ = ui::kTplName;
      break;
    case kTemplateDialogDelete:
      controls_.setText(ui::kTplOk, templateText("削除"));
      enableConditionControls(controls_, false);
      haveTemplate = lookUp("テンプレート削除");
      controls_.setEnabled(ui::kTplOk, haveTemplate);
      controls_.setEnabled(ui::kTplPrevious, haveTemplate);
      break;
    case kTemplateDialogModify:
      controls_.setText(ui::kTplOk, templateText("終了"));
      // There is nothing for a cancel to take back: saveSelected() writes changed conditions to
      // the data file as they are made.
      controls_.setVisible(ui::kTplCancel, false);
      haveTemplate = lookUp("テンプレート修正");
      if (!haveTemplate) {
        controls_.setText(ui::kTplInUse, "0");
        enableConditionControls(controls_, false);
      }
      break;
    case kTemplateDialogMatch:
      // No slot is current until matchPage() finds one. haveTemplate stays true, so
      // loadForDialog() still runs and fills in the number of templates, then stops because
      // matched_ is not set.
      context_.currentNumber = -1;
      controls_.setText(ui::kTplShow, templateText("照合"));
      for (const int id : {ui::kTplNames, ui::kTplNamesLabel, ui::kTplPrevious}) controls_.setVisible(id, false);
      controls_.setText(ui::kTplNext, templateText("次候補"));
      controls_.setEnabled(ui::kTplNext, false);
      enableConditionControls(controls_, false);
      controls_.setEnabled(ui::kTplOk, false);
      controls_.setVisible(ui::kTplShrink, false);
      break;
    default:  // refer
      enableConditionControls(controls_, false);
      controls_.setEnabled(ui::kTplOk, false);
      haveTemplate = lookUp("テンプレート参照");
      break;
  }
  if (mode_ != kTemplateDialogRead) controls_.setVisible(ui::kTplShrink, false);
  if (!haveTemplate) return;
  if (loadForDialog() == 0) end(0);
}

// The slot in use nearest to the current number: 0 it or the next one, 1
// the next one after it, -1 the previous one.
int TemplateDialog::findSlot(int direction) {
  TemplateTable table;
  if (const int loaded = loadTemplateTable(context_.tablePath, table); loaded != kEngineOk) {
    if (loaded == kEngineFileOpen || loaded == kEngineFileRead) {
      say(kMsgTemplateOpen);
      return kEngineFileOpen;
    }
    return -1;
  }
  const int count = table.slotCount();
  const int current = context_.currentNumber;
  // The search does not wrap around. With 6 slots of which 0, 2 and 5 are in use, direction 0 from
  // 3 gives 5, direction 1 from 0 gives 2, and direction -1 from 2 gives 0. Direction 1 from 5
  // ends here with -1. Failures are all negative, so callers test for a slot with >= 0.
  if (direction == 1 && current == count - 1) return -1;
  // Also catches an empty table, where no number is in range; the opening search then reports that
  // there is no valid template.
  if (current < 0 || current >= count) return -2;
  const auto inUse = [&table](int s) {
    const std::uint8_t st = table.status(s);
    return st == kTemplateExcluded || st == kTemplateMatchTarget;
  };
  if (direction < 0) {
    for (int s = current - 1; s >= 0; --s) {
      if (inUse(s)) return s;
    }
    return -1;
  }
  for (int s = direction == 0 ? current : current + 1; s < count; ++s) {
    if (inUse(s)) return s;
  }
  return -2;
}

// A failed load gives its result code in place of the count and leaves *slotCount as it was, so
// the caller has to test the sign before using either.
int TemplateDialog::countInUse(int* slotCount) {
  TemplateTable table;
  const int loaded = loadTemplateTable(context_.tablePath, table);
  if (loaded != kEngineOk) return loaded;
  if (slotCount != nullptr) *slotCount = table.slotCount();
  return table.countInUse();
}

// Works on copies, so edits of the conditions do not reach the page's own fields. Of each field
// the rectangle, attributes and boxes are taken, and of its children the rectangles alone.
void TemplateDialog::copyForRegistration() {
  freeFldList(&fields_);
  for (const Fld* f : listNodes(page_.current != nullptr ? *page_.current : nullptr)) {
    Fld* copy = createFld(&fields_);
    if (copy == nullptr) return;
    copy->x1 = f->x1, copy->y1 = f->y1, copy->x2 = f->x2, copy->y2 = f->y2;
    copy->column = -1;
    copy->attr = f->attr;
    for (const Recg* r : listNodes(f->recg)) {
      if (Recg* box = createRecg(&copy->recg)) box->x1 = r->x1, box->y1 = r->y1, box->x2 = r->x2, box->y2 = r->y2;
    }
    for (const Fld* c : listNodes(f->children)) {
      if (Fld* child = createFld(&copy->children)) child->x1 = c->x1, child->y1 = c->y1, child->x2 = c->x2, child->y2 = c->y2;
    }
  }
}

// Loads whatever the mode shows for the current slot. The result is kEngineFileOpen if the table
// is needed and cannot be loaded, otherwise 1, even where a message was given and nothing was
// loaded; a caller cannot take 1 as proof that fields_ is filled.
int TemplateDialog::loadForDialog() {
  makeTablePath(context_);
  const bool registering = mode_ == kTemplateDialogRegister;
  TemplateTable table;
  const int loaded = loadTemplateTable(context_.tablePath, table);
  // Sets the thresholds that copyLongRules() uses below. Without an image the values from an
  // earlier call stay in force.
  if (page_.image != nullptr) deriveTemplateParams(templateResolution(*page_.image));
  const TemplateScaledParams& params = scaledTemplateParams;
  if (loaded != kEngineOk) {
    if (!registering) {
      say(kMsgTemplateOpen);
      return kEngineFileOpen;
    }
    // Registering may start in a folder without a table: the template becomes slot 0 with the
    // suggested name number 1, and okRegister() creates the table later.
    say(kMsgNoTableYet);
    copyForRegistration();
    copyLongRules(page_.pageLines, &displayLines_, params);
    context_.currentNumber = 0;
    shownName_ = numberedName(1);
    context_.status = kTemplateMatchTarget;
    controls_.setText(ui::kTplInUse, "0");
    showLoaded();
    return 1;
  }
  controls_.setText(ui::kTplInUse, std::to_string(table.countInUse()));
  // Nothing can be shown before the first match, or in a folder with no template left to modify.
  // The fields are not touched here, so a caller that needs them empty frees them itself.
  if ((mode_ == kTemplateDialogMatch && !matched_) || (mode_ == kTemplateDialogModify && table.countInUse() == 0)) {
    return 1;
  }
  if (registering) {
    copyForRegistration();
    copyLongRules(page_.pageLines, &displayLines_, params);
    // A new template is offered the slot behind the last one: with 12 slots, numbered 0 to 11, it
    // gets slot 12 and the suggested name number 13.
    context_.currentNumber = table.slotCount();
    shownName_ = numberedName(context_.currentNumber + 1);
    context_.status = kTemplateMatchTarget;
    showLoaded();
    return 1;
  }
  const int slot = context_.currentNumber;
  if (slot < 0 || slot >= table.slotCount()) {
    say(kMsgBadNumber);
    return 1;
  }
  freeFldList(&fields_);
  context_.status = table.status(slot);
  // Holds the stored lines just long enough to filter them into displayLines_. They stay out of
  // context_.keisenLists, which carries the lines meant for the page.
  KeisenLists lines{};
  if (readTemplate(context_, table, slot, nullptr, &fields_, &lines, context_.nameBuffer) != kEngineOk) {
    freeFldList(&fields_);
    say(kMsgTemplateRead);
    return 1;
  }
  copyLongRules(&lines, &displayLines_, params);
  emptyLines(&lines);
  TemplateNameRecord record;
  // Set before the read, whose result is not tested: this name is the one shown unless the name
  // record supplies another.
  record.name = numberedName(slot);
  readTemplateNameRecord(context_.folder, slot, record);
  shownName_ = record.name;
  controls_.setChecked(ui::kTplUseRules, record.useRules == 1);
  controls_.setChecked(ui::kTplNoAdjust, record.noAdjust == 1);
  showLoaded();
  return 1;
}

void TemplateDialog::showLoaded() {
  // The list is circular and the selection starts at the node after the list pointer. An empty
  // list has no such node, hence the count first; selected_ is then null and refillPanel() leaves
  // the panel alone.
  selected_ = listCount(fields_) > 0 ? fields_->next : nullptr;
  controls_.setText(ui::kTplSlot, std::to_string(context_.currentNumber));
  controls_.setText(ui::kTplName, shownName_);
  // Any status other than kTemplateMatchTarget shows as excluded, not kTemplateExcluded alone.
  controls_.setChecked(ui::kTplExcluded, context_.status != kTemplateMatchTarget);
  if (mode_ == kTemplateDialogRegister) {
    controls_.setChecked(ui::kTplUseRules, false);
    controls_.setChecked(ui::kTplNoAdjust, false);
  }
  refillPanel();
}

void TemplateDialog::refillPanel() {
  if (selected_ == nullptr) return;
  const bool editable = mode_ == kTemplateDialogModify || mode_ == kTemplateDialogRegister;
  fillConditionsPanel(controls_, *selected_, selectedNumber(), editable);
}

// Position counted from 1, as saveTemplateArea() expects it: the third field gives 3. If selected_
// is not in the list the result is one more than the number of fields, so callers test the
// selection first.
int TemplateDialog::selectedNumber() const {
  int number = 1;
  for (const Fld* f : listNodes(fields_)) {
    if (f == selected_) break;
    ++number;
  }
  return number;
}

// Rebuilds names_ and the combo box from the block that listTemplateNames() hands over, which is
// unlocked and freed here. `slot` is the entry to select; -1 stands for none in particular and
// ends at the first entry.
void TemplateDialog::reloadNames(int slot) {
  names_.clear();
  quvel::GHandle block = nullptr;
  const int count = listTemplateNames(context_, &block);
  if (count > 0 && block != nullptr) {
    const auto* bytes = static_cast<const std::uint8_t*>(quvel::ghLock(block));
    const std::span<const std::uint8_t> all(bytes, quvel::ghSize(block));
    for (int i = 0; i < count; ++i) {
      TemplateNameRecord record;
      // A record that cannot be decoded is skipped, so names_ may be shorter than the count.
      // Entries of the box and of names_ keep the same index, which select() relies on.
      if (decodeTemplateNameRecord(all, i, record)) names_.push_back(record);
    }
    quvel::ghUnlock(block);
  }
  if (block != nullptr) quvel::ghFree(block);
  ui::TemplateControl& list = controls_.at(ui::kTplNames);
  list.entries.clear();
  list.selection = -1;
  for (std::size_t i = 0; i < names_.size(); ++i) {
    list.entries.push_back(names_[i].name);
    if (names_[i].slot == slot) list.selection = static_cast<int>(i);
  }
  if (list.selection < 0 && !names_.empty()) {
    list.selection = 0;
    // Keeps the current number in step with the entry just selected. Registering and matching are
    // left out because their number comes from the end of the table or from the match, not from
    // this list.
    if (mode_ != kTemplateDialogRegister && mode_ != kTemplateDialogMatch) context_.currentNumber = names_[0].slot;
  }
}

// Follows a step through the slots without reading the names again. Unlike reloadNames() it never
// changes the current number, even when it falls back to the first entry.
void TemplateDialog::selectCurrentName() {
  ui::TemplateControl& list = controls_.at(ui::kTplNames);
  list.selection = names_.empty() ? -1 : 0;
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (names_[i].slot == context_.currentNumber) list.selection = static_cast<int>(i);
  }
}

void TemplateDialog::enableTemplateControls(bool on) {
  for (const int id : {ui::kTplName, ui::kTplExcluded, ui::kTplUseRules, ui::kTplNoAdjust}) controls_.setEnabled(id, on);
  enableConditionControls(controls_, on);
}

void TemplateDialog::enableNameControls(bool on) {
  for (const int id : {ui::kTplShow, ui::kTplNames, ui::kTplNext}) controls_.setEnabled(id, on);
}

// A slot does not collide with its own name, so renaming "Form" to "FORM" is possible. For a new
// template ownSlot is -1 and every listed name counts.
bool TemplateDialog::nameInUse(const std::string& name, int ownSlot) const {
  const std::string folded = foldCase(name);
  return std::any_of(names_.begin(), names_.end(), [&](const TemplateNameRecord& r) {
    return r.slot != ownSlot && foldCase(r.name) == folded;
  });
}

void TemplateDialog::saveNameRecord() {
  TemplateNameRecord record;
  // The slot comes from the edit control, not from the context, so this has to run before the
  // control shows another slot.
  record.slot = std::atoi(controls_.text(ui::kTplSlot).c_str());
  record.name = controls_.text(ui::kTplName);
  record.useRules = controls_.checked(ui::kTplUseRules) ? 1 : 0;
  record.noAdjust = controls_.checked(ui::kTplNoAdjust) ? 1 : 0;
  writeTemplateNameRecord(context_.folder, record);
}

// Writes the name and the two check boxes that only mark themselves as changed. Whatever leaves
// the slot calls this first: stepping, picking a name, changing the folder and OK. In the other
// modes pending_ has no effect.
void TemplateDialog::savePending() {
  if (mode_ != kTemplateDialogModify || !pending_) return;
  saveNameRecord();
  pending_ = false;
}

// ---- Events

void TemplateDialog::press(int id) {
  if (finished_) return;
  switch (id) {
    case ui::kTplOk: pressOk(); break;
    case ui::kTplCancel: pressCancel(); break;
    case ui::kTplPrevious: step(-1); break;
    case ui::kTplNext:
      // Two buttons change their meaning in match mode: this one fetches the next candidate, and
      // the show button starts the match.
      if (mode_ == kTemplateDialogMatch) {
        nextCandidate();
      } else {
        step(1);
      }
      break;
    case ui::kTplShow:
      if (mode_ == kTemplateDialogMatch) {
        matchPage();
      } else {
        showOnPage();
      }
      break;
    case ui::kTplShrink: toggleShrunk(); break;
    case ui::kTplChangeFolder: changeFolder(); break;
    case ui::kTplCharKindButton: editCharKinds(); break;
    default: break;
  }
}

void TemplateDialog::closeBox() {
  // Closing the window confirms only where there is nothing to undo: the
  // modify and refer modes save as they go.
  if (mode_ == kTemplateDialogModify || mode_ == kTemplateDialogConfirm) {
    pressOk();
  } else {
    pressCancel();
  }
}

// Deleting, reading and registering finish in their own methods, and deleting and registering may
// return with the dialog still open. The remaining modes free their fields and end with 1.
void TemplateDialog::pressOk() {
  switch (mode_) {
    case kTemplateDialogDelete: okDelete(); return;
    case kTemplateDialogRead: okRead(); return;
    case kTemplateDialogRegister: okRegister(); return;
    case kTemplateDialogModify:
      savePending();
      emptyLines(&context_.keisenLists);
      break;
    default: break;
  }
  freeFldList(&fields_);
  end(1);
}

void TemplateDialog::okDelete() {
  const std::string number = controls_.text(ui::kTplSlot);
  char* endPtr = nullptr;
  const long slot = std::strtol(number.c_str(), &endPtr, 10);
  // The whole text has to be a number; an empty text or one with anything behind the digits
  // returns before the question is asked.
  if (number.empty() || *endPtr != '\0') return;
  const ui::MessageResult answer =
      ui::engineUi().messageBox(page_.owner, templateText("削除してよろしいですか?"), templateText("ﾃﾝﾌﾟﾚｰﾄ削除"),
                                ui::MessageIcon::Question, ui::MessageButtons::OkCancel);
  if (answer != ui::MessageResult::Ok) return;
  // setTemplateStatus() has no slot parameter, so the slot to free is passed through the context.
  context_.currentNumber = static_cast<int>(slot);
  const int done = setTemplateStatus(context_, kTemplateFree, false);
  if (done != kTemplateStatusDone) say(done);
  emptyLines(&context_.keisenLists);
  freeFldList(&fields_);
  end(1);
}

void TemplateDialog::okRead() {
  context_.accepted = 1;
  if (controls_.checked(ui::kTplUseRules) && page_.pageLines != nullptr) {
    // The page's old lines are freed before the pointers are overwritten, as nothing else would
    // reach those nodes any more.
    emptyLines(page_.pageLines);
    *page_.pageLines = context_.keisenLists;
    // The nodes now belong to the page. Left in the context as well, they would be freed under the
    // page by the next emptyLines() on context_.keisenLists.
    context_.keisenLists = KeisenLists{};
    sortHKeisen(page_.pageLines->horizontal);
    sortVKeisen(page_.pageLines->vertical);
  } else {
    emptyLines(&context_.keisenLists);
  }
  emptyLines(&displayLines_);
  end(1);
}

// Checks first and writes afterwards: the name must be free, the table must exist or be creatable,
// and there must be room. Then the name record is written, and after it the template. A return
// before end() leaves the dialog open for another try.
void TemplateDialog::okRegister() {
  const std::string name = controls_.text(ui::kTplName);
  if (nameInUse(name, -1)) {
    box("この名称は既に使用されています。別の名前にしてください", "テンプレート登録", ui::MessageIcon::Warning);
    return;
  }
  makeTablePath(context_);
  int slotCount = 0;
  int inUse = countInUse(&slotCount);
  // The first registration in a folder creates the table and counts again. A table that exists but
  // cannot be read is not replaced; its negative result goes on to the warning below.
  if (inUse == kEngineFileOpen && createTemplateTable(context_.tablePath) == kEngineOk) inUse = countInUse(&slotCount);
  if (inUse < 0) {
    box("テンプレートのファイルが作成もしくは開けません。", "テンプレート登録", ui::MessageIcon::Warning);
    return;
  }
  // With 299 templates in use one more is accepted, with 300 it is refused.
  if (inUse > kMaxTemplates - 1) {
    box("テンプレートの登録が最大数300を超えています。\r\n別のテンプレートフォルダに保存するか、\r\n"
        "不要なテンプレートを削除してから登録してください。",
        "テンプレート登録", ui::MessageIcon::Warning);
    return;
  }
  int slot = std::atoi(controls_.text(ui::kTplSlot).c_str());
  // The table has reached its full length although fewer templates are in use, for example 300
  // slots with 298 in use. The number behind the last slot would pass the limit, so the name
  // record takes a free slot.
  if (slotCount > kMaxTemplates - 1) {
    TemplateTable table;
    if (loadTemplateTable(context_.tablePath, table) == kEngineOk && table.findFreeSlot() >= 0) {
      slot = table.findFreeSlot();
    }
  }
  const TemplateNameRecord record{slot, static_cast<std::int16_t>(controls_.checked(ui::kTplUseRules) ? 1 : 0),
                                  static_cast<std::uint8_t>(controls_.checked(ui::kTplNoAdjust) ? 1 : 0), name};
  if (const int written = writeTemplateNameRecord(context_.folder, record); written != 1) {
    say(registrationMessage(written));
    return;
  }
  std::snprintf(context_.nameBuffer, sizeof context_.nameBuffer, "%s", name.c_str());
  // Stands in for the image when the page has none, since registerTemplate() is given the image by
  // value or reference and not by pointer.
  CPICT_INFO none{};
  int got = -1;
  const int registered =
      registerTemplate(context_, fields_, page_.pageLines, page_.image != nullptr ? *page_.image : none, &got);
  if (registered != 1) {
    // A failed registration keeps the dialog open with its message.
    say(registrationMessage(registered));
    return;
  }
  TemplateTable table;
  if (loadTemplateTable(context_.tablePath, table) == kEngineOk) context_.currentNumber = table.slotCount();
  freeFldList(&fields_);
  end(1);
}

void TemplateDialog::pressCancel() {
  context_.accepted = 0;
  freeFldList(&fields_);
  emptyLines(&context_.keisenLists);
  end(0);
}

void TemplateDialog::step(int direction) {
  // Comes first because the name record is written under the slot number still shown in the
  // control.
  savePending();
  const int slot = findSlot(direction);
  if (slot < 0) return;
  context_.currentNumber = slot;
  controls_.setText(ui::kTplSlot, std::to_string(slot));
  loadForDialog();
  selectCurrentName();
}

void TemplateDialog::matchPage() {
  context_.accepted = 0;
  if (page_.current == nullptr || page_.image == nullptr) return;
  makeTablePath(context_);
  double score = 0;
  // The level set by the user is put back after the match, so a change made to the global during
  // matchTemplates() does not last.
  const int level = templateMatchLevel;
  const int matched = matchTemplates(page_.current, &context_.keisenLists, context_, page_.pageLines, *page_.image,
                                     page_.kinds, level, &score);
  templateMatchLevel = level;
  if (matched != kEngineOk) {
    say(matchingMessage(matched));
    if (matched == kEngineNoTemplate) controls_.setText(ui::kTplSlot, "XXX");
    return;
  }
  context_.currentNumber = context_.matchedSlot;
  context_.accepted = 1;
  // Has to be set before loadForDialog(), which otherwise returns early in match mode and shows no
  // fields.
  matched_ = true;
  ui::engineUi().invalidateWindow(page_.owner, true);
  controls_.setEnabled(ui::kTplNext, true);
  controls_.setEnabled(ui::kTplOk, true);
  loadForDialog();
}

// Continues from the match made by matchPage(), which is what enables this button. matched_ is
// already set, so loadForDialog() can show the new slot at once.
void TemplateDialog::nextCandidate() {
  context_.accepted = 0;
  if (page_.current == nullptr) return;
  double score = 0;
  const int next = nextTemplateCandidate(page_.current, &context_.keisenLists, context_, page_.pageLines, page_.kinds,
                                         templateMatchLevel, &score);
  if (next != kEngineOk) {
    if (next != kNoCandidate) say(matchingMessage(next));
    return;
  }
  context_.currentNumber = context_.matchedSlot;
  context_.accepted = 1;
  ui::engineUi().invalidateWindow(page_.owner, true);
  loadForDialog();
}

void TemplateDialog::showOnPage() {
  if (page_.current == nullptr || page_.image == nullptr) return;
  const int slot = std::atoi(controls_.text(ui::kTplSlot).c_str());
  const int read = readTemplateForShow(context_, slot, !controls_.checked(ui::kTplNoAdjust), page_.current,
                                       &context_.keisenLists, page_.pageLines, *page_.image);
  // kEngineNoTemplate is let through here; the fields that arrived on the page are judged by the
  // test below.
  if (read != kEngineOk && read != kEngineNoTemplate) {
    say(kMsgTemplateRead);
    return;
  }
  // Every field has to lie within the page, edges included: on a page 1000 wide an x2 of 1000
  // passes and 1001 does not. A list without fields counts as not fitting. On failure the fields
  // are taken off the page again and OK goes off.
  bool onPage = listCount(*page_.current) > 0;
  for (const Fld* f : listNodes(*page_.current)) {
    onPage = onPage && f->x1 >= 0 && f->y1 >= 0 && f->x2 <= page_.pageWidth && f->y2 <= page_.pageHeight;
  }
  if (!onPage) {
    say(kMsgTooLarge);
    freeFldList(page_.current);
    ui::engineUi().invalidateWindow(page_.owner, true);
    controls_.setEnabled(ui::kTplOk, false);
    return;
  }
  controls_.setEnabled(ui::kTplOk, true);
  // Runs at the first successful show, while the button is still disabled. Later shows leave the
  // state chosen with toggleShrunk() alone.
  if (!controls_.enabled(ui::kTplShrink)) {
    shrunk_ = true;
    controls_.setText(ui::kTplShrink, templateText("▼▼"));
    controls_.setEnabled(ui::kTplShrink, true);
  }
}

void TemplateDialog::toggleShrunk() {
  shrunk_ = !shrunk_;
  controls_.setText(ui::kTplShrink, templateText(shrunk_ ? "▼▼" : "▲▲"));
}

void TemplateDialog::changeFolder() {
  savePending();
  std::string chosen;
  if (!ui::engineUi().chooseFolder(page_.owner, "Directory", context_.folder, chosen)) return;
  // Slot numbers belong to a folder, so the search in the new one starts at 0. Each way out that
  // keeps the old folder restores this number.
  const int remembered = context_.currentNumber;
  context_.currentNumber = 0;
  TemplateContext probe = context_;
  // The copy would otherwise hold the same line nodes as context_, and two holders could both free
  // them.
  probe.keisenLists = KeisenLists{};
  if (!setTemplateFolder(probe, nullptr, probe.mode, chosen.c_str())) {
    context_.currentNumber = remembered;
    return;
  }
  // A folder of an older version is converted before its table is read
  // (in place, or into a folder the user picks); one without a table goes
  // on as before.
  const int checked = checkTemplateFolderVersion(page_.owner, probe.folder, sizeof probe.folder);
  if (checked != 0 && checked != kEngineFileOpen) {
    if (checked != -1 && checked != kTemplateConversionCancelled) say(kMsgTemplateOpen);
    context_.currentNumber = remembered;
    return;
  }
  if (!makeTablePath(probe)) {
    context_.currentNumber = remembered;
    return;
  }
  // Read back from the probe because the version check may have put another folder in its place,
  // such as the target of a conversion.
  chosen = probe.folder;
  TemplateTable table;
  const int loaded = loadTemplateTable(probe.tablePath, table);
  // Registering accepts a folder without a table, as okRegister() creates one. The other modes
  // need a table with at least one template in use and otherwise keep the old folder.
  if (mode_ == kTemplateDialogRegister) {
    takeFolder(chosen);
    return;
  }
  if (loaded != kEngineOk) {
    say(kMsgTemplateOpen);
    context_.currentNumber = remembered;
    return;
  }
  if (table.countInUse() == 0) {
    say(kMsgNoValidTemplate);
    context_.currentNumber = remembered;
    return;
  }
  takeFolder(chosen);
}

void TemplateDialog::takeFolder(const std::string& folder) {
  void* owner = context_.ownerWindow;
  setTemplateFolder(context_, owner, context_.mode, folder.c_str());
  controls_.setText(ui::kTplFolder, context_.folder);
  if (mode_ != kTemplateDialogRegister) {
    const int slot = findSlot(0);
    if (slot >= 0) context_.currentNumber = slot;
    if (mode_ == kTemplateDialogDelete) {
      controls_.setEnabled(ui::kTplOk, slot >= 0);
      controls_.setEnabled(ui::kTplPrevious, slot >= 0);
    }
  }
  freeFldList(&fields_);
  // Points into the list just freed. loadForDialog() does not set it again on every path, for
  // instance in match mode, so it must not keep the old address.
  selected_ = nullptr;
  enableConditionControls(controls_, mode_ == kTemplateDialogModify || mode_ == kTemplateDialogRegister);
  // Makes loadForDialog() stop after the count, because a match from the old folder says nothing
  // about the new one.
  if (mode_ == kTemplateDialogMatch) matched_ = false;
  loadForDialog();
  reloadNames(-1);
  controls_.setText(ui::kTplInUse, std::to_string(names_.size()));
  enableNameControls(!names_.empty());
  // Must follow enableNameControls(), which turns the next button on when there are names; in
  // match mode it waits for a new match.
  if (mode_ == kTemplateDialogMatch) {
    controls_.setEnabled(ui::kTplNext, false);
    controls_.setEnabled(ui::kTplOk, false);
  }
  setTitle();
}

void TemplateDialog::setChecked(int id, bool checked) {
  if (finished_) return;
  switch (id) {
    case ui::kTplExcluded: {
      controls_.setChecked(id, checked);
      // The status is written at once, unlike the two check boxes below, which wait for
      // savePending().
      const int done = setTemplateStatus(context_, checked ? kTemplateExcluded : kTemplateMatchTarget,
                                         mode_ == kTemplateDialogRegister);
      if (done != kTemplateStatusDone) say(done);
      break;
    }
    case ui::kTplUseRules:
    case ui::kTplNoAdjust:
      controls_.setChecked(id, checked);
      pending_ = true;
      break;
    default:
      if (selected_ != nullptr && changeCondition(controls_, *selected_, id, checked ? 1 : 0)) saveSelected();
      break;
  }
}

void TemplateDialog::select(int id, int entry) {
  if (finished_ || entry < 0) return;
  // Picking the entry already selected does nothing, so the template is not loaded again over the
  // current selection.
  if (controls_.selection(id) == entry) return;
  switch (id) {
    case ui::kTplNames: {
      if (mode_ == kTemplateDialogRegister || entry >= static_cast<int>(names_.size())) return;
      savePending();
      controls_.select(id, entry);
      context_.currentNumber = names_[static_cast<std::size_t>(entry)].slot;
      loadForDialog();
      break;
    }
    case ui::kTplScale: {
      // In the order of the scale entries: entry 2, "1/16", gives 16. The static divisor is set
      // too, so the next dialog opens with the same scale.
      static constexpr int kDivisors[] = {4, 8, 16, 32};
      if (entry > 3) return;
      controls_.select(id, entry);
      viewDivisor() = kDivisors[entry];
      view_.setDivisor(kDivisors[entry]);
      break;
    }
    case ui::kTplAreaKind:
      if (selected_ == nullptr) return;
      // The code decides what the panel shows, so the panel is filled again after the change is
      // saved.
      selected_->attr.code = areaCodeOf(entry);
      saveSelected();
      refillPanel();
      break;
    default:
      if (selected_ != nullptr && changeCondition(controls_, *selected_, id, entry)) saveSelected();
      break;
  }
}

void TemplateDialog::saveSelected() {
  // While registering, the edits live in fields_ until okRegister() hands them to
  // registerTemplate(); there is no stored area to rewrite yet.
  if (mode_ == kTemplateDialogRegister || selected_ == nullptr) return;
  const int saved = saveTemplateArea(context_, context_.currentNumber, selectedNumber(), *selected_);
  if (saved != kEngineOk) say(matchingMessage(saved));
}

void TemplateDialog::editText(int id, const std::string& text) {
  if (finished_) return;
  switch (id) {
    case ui::kTplName:
      controls_.setText(id, text.substr(0, kNameLimit));
      // An empty name blocks OK. The read dialog is left out because its OK depends on a template
      // having been shown on the page.
      if (mode_ != kTemplateDialogRead) controls_.setEnabled(ui::kTplOk, !text.empty());
      pending_ = true;
      break;
    case ui::kTplFolder:
      controls_.setText(id, text);
      setTemplateFolder(context_, context_.ownerWindow, context_.mode, text.c_str());
      break;
    case ui::kTplSlot:
    case ui::kTplLevelEdit: controls_.setText(id, text); break;
    default: break;
  }
}

void TemplateDialog::leaveEdit(int id) {
  if (finished_) return;
  // The rename waits until the edit is left, so the table is not rewritten and names are not
  // compared at each keystroke.
  if (id == ui::kTplName && mode_ == kTemplateDialogModify) leaveName();
  if (id == ui::kTplLevelEdit) leaveLevel();
}

// Renames the template in the table first and in its name record second. An empty or used name, or
// a failed rename, puts the last valid name back in the control, so shownName_ always matches what
// was last loaded or stored.
void TemplateDialog::leaveName() {
  const std::string name = controls_.text(ui::kTplName);
  if (name.empty()) {
    controls_.setText(ui::kTplName, shownName_);
    return;
  }
  const int slot = std::atoi(controls_.text(ui::kTplSlot).c_str());
  if (name == shownName_) return;
  if (nameInUse(name, slot)) {
    box("この名称は既に使用されています。別の名前にしてください", "テンプレート修正", ui::MessageIcon::Warning);
    controls_.setText(ui::kTplName, shownName_);
    return;
  }
  if (renameTemplate(context_, name.c_str(), slot) != 0) {
    controls_.setText(ui::kTplName, shownName_);
    return;
  }
  TemplateNameRecord record;
  // Reads the stored record first to keep its two flags; slot and name are set afterwards so that
  // the read cannot overwrite them.
  readTemplateNameRecord(context_.folder, slot, record);
  record.slot = slot;
  record.name = name;
  writeTemplateNameRecord(context_.folder, record);
  shownName_ = name;
  // names_ must hold the new name before nameInUse() is asked again.
  reloadNames(slot);
}

// Keeps the global level, the edit and the scroll bar alike. It does not check the range itself;
// leaveLevel() and scroll() pass values from 1 to 99.
void TemplateDialog::setLevel(int level) {
  templateMatchLevel = level;
  controls_.setText(ui::kTplLevelEdit, std::to_string(level));
  ui::TemplateControl& bar = controls_.at(ui::kTplLevelScroll);
  bar.minimum = 1;
  bar.maximum = 99;
  bar.selection = level;
}

void TemplateDialog::leaveLevel() {
  const std::string text = controls_.text(ui::kTplLevelEdit);
  char* endPtr = nullptr;
  const long value = std::strtol(text.c_str(), &endPtr, 10);
  // The text must be a whole number from 1 to 99. An empty text, "50x" or "100" brings the level
  // in force back into the edit.
  if (!text.empty() && *endPtr == '\0' && value >= 1 && value <= 99) {
    setLevel(static_cast<int>(value));
  } else {
    setLevel(templateMatchLevel);
  }
}

void TemplateDialog::scroll(int id, ui::ScrollAction action, int thumb) {
  if (finished_ || id != ui::kTplLevelScroll) return;
  int level = templateMatchLevel;
  switch (action) {
    case ui::ScrollAction::LineUp: level -= 1; break;
    case ui::ScrollAction::LineDown: level += 1; break;
    case ui::ScrollAction::PageUp: level -= 10; break;
    case ui::ScrollAction::PageDown: level += 10; break;
    case ui::ScrollAction::ThumbPosition:
    case ui::ScrollAction::ThumbTrack: level = thumb; break;
    case ui::ScrollAction::Top: level = 1; break;
    case ui::ScrollAction::Bottom: level = 99; break;
  }
  // Steps past an end stop at it: a page up from 5 gives -5 and becomes 1, a page down from 95
  // gives 105 and becomes 99.
  setLevel(std::clamp(level, 1, 99));
}

void TemplateDialog::clickImage(int x, int y) {
  if (finished_) return;
  Fld* picked = view_.pick(fields_, x, y);
  // A click beside the fields keeps the selection, so the panel goes on showing the last field.
  if (picked == nullptr) return;
  selected_ = picked;
  refillPanel();
}

void TemplateDialog::editCharKinds() {
  if (selected_ == nullptr) return;
  int tableIndex = 0;
  bool isTable = false;
  for (const Fld* f : listNodes(fields_)) {
    // The cell editor wants the position among the tables, not among the fields. With the fields
    // text, table, text, table and the last one selected, tableIndex ends at 1. Kind and code are
    // both tested, as either marks a table.
    const bool table = f->attr.kind == kFldKindTable || f->attr.code == 255;
    if (f == selected_) {
      isTable = table;
      break;
    }
    if (table) ++tableIndex;
  }
  static const QuietCharKindHost noHost;
  const CharKindHost& host = page_.charKinds != nullptr ? *page_.charKinds : noHost;
  int confirmed = 0;
  if (isTable) {
    // A template being registered has its cells in the fields; another
    // one in its data file.
    const bool registering = mode_ == kTemplateDialogRegister;
    std::string dataFile;
    if (!registering) (void)templateDataFilePath(context_.folder, context_.currentNumber, dataFile);
    confirmed = editTableCellCharKinds(host, page_.owner, registering, dataFile, tableIndex, fields_, selected_);
  } else {
    // The editor works on copies, so the field keeps its values unless the user confirms.
    std::uint16_t mask = selected_->attr.charKindMask, index = selected_->attr.charKindMask2;
    confirmed = editAreaCharKind(host, page_.owner, &mask, &index, nullptr);
    if (confirmed == 1) {
      selected_->attr.charKindMask = mask;
      selected_->attr.charKindMask2 = index;
    }
  }
  if (confirmed != 1) return;
  saveSelected();
  controls_.setText(ui::kTplCharKinds, describeCharKinds(selected_->attr.charKindMask));
}

// ---- Running

int runTemplateDialog(TemplateContext& context, TemplatePage page, int mode) {
  // Fetched before `page` is moved into the dialog, as the window calls below still need it.
  void* owner = page.owner;
  if (mode == kTemplateDialogRead) {
    std::unique_ptr<TemplateDialog>& held = modelessDialog();
    // One dialog at a time: a read dialog still open is not replaced.
    if (held != nullptr && !held->finished()) return -1;
    held = std::make_unique<TemplateDialog>(context, std::move(page), mode);
    runningDialog() = held.get();
    // On failure the borrowed pointer is cleared before its dialog is destroyed. On success the
    // call returns 0 while the dialog is open, and the result reaches the owner later with
    // kTemplateReadClosedCommand.
    if (!held->open() || !ui::engineUi().openTemplateDialog(owner, *held)) {
      runningDialog() = nullptr;
      held.reset();
      return -1;
    }
    return 0;
  }
  TemplateDialog dialog(context, std::move(page), mode);
  runningDialog() = &dialog;
  if (dialog.open()) ui::engineUi().runTemplateDialog(owner, dialog);
  // Needed if open() or the window returns without end() having run; the pointer would otherwise
  // outlive the local dialog.
  runningDialog() = nullptr;
  return dialog.result();
}

// end() runs inside the dialog and cannot destroy it, so it is released from outside once it has
// finished. A dialog still open is left alone, and a call with none held does nothing.
void releaseTemplateReadDialog() {
  if (modelessDialog() != nullptr && modelessDialog()->finished()) modelessDialog().reset();
}

// 0 means that no dialog is running; modes count from 1.
int runningTemplateDialogMode() { return runningDialog() != nullptr ? runningDialog()->mode() : 0; }

}  // namespace dorvane
