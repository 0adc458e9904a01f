// The character-kind table editor.

#include "engine/core/charkind_editor.h"

#include <algorithm>
#include <cstring>

#include "platform/brennick/char_kind.h"
#include "platform/ui/engine_ui.h"

namespace dorvane {

namespace {

using quvel::ui::kEditorFirstCode;
using quvel::ui::kEditorLastCode;
using quvel::ui::kEditorLastFirstRow;

// Gives the position of a code in the flag array. Callers must first make sure the code is not
// below kEditorFirstCode, or the subtraction turns into a huge index.
std::size_t flagOf(std::uint16_t code) { return static_cast<std::size_t>(code - kEditorFirstCode); }

// Flag 0 belongs to kEditorFirstCode itself, which codeShown, isTarget and clickCode all leave
// out, so it is cleared whatever the defaults say.
void fillDefaults(KindTableWork& work) {
  GetDefaultRcgCharSpec(work.flags.data(), static_cast<std::int32_t>(work.flags.size()));
  work.flags[0] = 0;
}

}  // namespace

// Only stores the arguments. open() has to run next, since it fills the title list and loads the
// first table; charSpecset shows the editor only when open() returns true.
CharTableEditor::CharTableEditor(void* owner, const CharKindHost& host, std::string userPath, std::string callerTitle,
                                 int mode)
    : owner_(owner),
      host_(host),
      userPath_(std::move(userPath)),
      callerTitle_(std::move(callerTitle)),
      mode_(mode) {}

std::string CharTableEditor::caption() const {
  switch (mode_) {
    case kEditorRegister:
      return kindText("文字種テーブルの登録");
    case kEditorModify:
      return kindText("文字種テーブルの修正");
    case kEditorDelete:
      return kindText("文字種テーブルの削除");
    default:
      return kindText("文字種テーブルの参照");
  }
}

std::string CharTableEditor::okText() const {
  switch (mode_) {
    case kEditorRegister:
      return kindText("登録");
    case kEditorModify:
      return kindText("修正");
    case kEditorDelete:
      return kindText("削除");
    default:
      return kindText("使用");
  }
}

// Prepares the list, the selection and the table for the mode. False means the editor is already
// finished with kEditorCancel and must not be shown.
bool CharTableEditor::open() {
  // The list: system titles first in mode 5, then the user titles, shown
  // sorted as a sorted list shows them.
  std::vector<TitleEntry> all;
  bool userReadable = true;
  collectTitles(userPath_, all, userReadable);
  for (const TitleEntry& e : all) {
    if (!e.system || mode_ == kEditorReference) entries_.push_back(e);
  }
  // Compares folded titles, so upper and lower case sort together; titles that fold alike keep the
  // order in which they were collected.
  std::stable_sort(entries_.begin(), entries_.end(), [](const TitleEntry& a, const TitleEntry& b) {
    return foldTitleCase(a.title) < foldTitleCase(b.title);
  });
  if (mode_ == kEditorRegister) {
    titleBox_ = callerTitle_;
    fillDefaults(work_);
    // The table already holds the defaults, so that button starts disabled. OK waits for a title:
    // typing one enables it, and so does a click on a code when the caller passed a title.
    defaultsEnabled_ = false;
    okEnabled_ = false;
    return true;
  }
  const int entry = findEntry(callerTitle_);
  if (entry < 0 && entries_.empty()) {
    quvel::ui::engineUi().messageBox(owner_, kindText("登録されている文字種がありません。"), caption(),
                                     quvel::ui::MessageIcon::Warning, quvel::ui::MessageButtons::Ok);
    finish(kEditorCancel);
    return false;
  }
  // A caller title that is not in the list is no error; the first entry is shown instead.
  selected_ = entry >= 0 ? entry : 0;
  currentTitle_ = entries_[static_cast<std::size_t>(selected_)].title;
  loadEntry(selected_);
  return true;
}

std::string CharTableEditor::entryText(int entry) const {
  if (entry < 0 || entry >= entryCount()) return {};
  return entries_[static_cast<std::size_t>(entry)].title;
}

// Returns the first entry in sorted order whose title matches without regard to case, or -1.
int CharTableEditor::findEntry(const std::string& title) const {
  for (std::size_t k = 0; k < entries_.size(); ++k) {
    if (titlesEqualIgnoringCase(entries_[k].title, title)) return static_cast<int>(k);
  }
  return -1;
}

// Replaces the table being edited, unsaved changes included, so selectEntry asks about saving
// before it calls this. `entry` must be a valid position in the list.
int CharTableEditor::loadEntry(int entry) {
  const TitleEntry& e = entries_[static_cast<std::size_t>(entry)];
  // A table that cannot be read shows every code excluded.
  work_.flags.fill(0);
  const int r = e.system ? loadSystemTable(systemTitleFile(), e.position, work_)
                         : loadUserTable(userPath_, e.position, work_);
  // Entries of system tables have their sign turned for the record: index -3 becomes 3. User
  // entries keep their index.
  work_.record = TitleRecord{e.system ? static_cast<std::int16_t>(-e.index) : e.index, e.title};
  // The anchor is dropped so that a shift-click cannot span from a code clicked in the table shown
  // before.
  anchor_.reset();
  changed_ = false;
  firstRow_ = 0;
  return r;
}

// Leaves out kEditorFirstCode itself and the codes 0xA000 to 0xE03F in the middle of the range.
bool CharTableEditor::codeShown(std::uint16_t code) const {
  return code > kEditorFirstCode && code <= kEditorLastCode && !(code > 0x9FFF && code < 0xE040);
}

bool CharTableEditor::isTarget(std::uint16_t code) const {
  if (code <= kEditorFirstCode || code > kEditorLastCode) return false;
  return work_.flags[flagOf(code)] != 0;
}

// Keeps at least one row, even when the window is too small to show any.
void CharTableEditor::setVisibleRows(int rows) { visibleRows_ = std::max(rows, 1); }

void CharTableEditor::scrollToRow(int row) { firstRow_ = std::clamp(row, 0, kEditorLastFirstRow); }

// Toggles one code or, with shift and an anchor elsewhere, a run of codes. The bounds check comes
// first because flagOf does none.
void CharTableEditor::clickCode(std::uint16_t code, bool shift) {
  if (!mouseToggles() || code <= kEditorFirstCode || code > kEditorLastCode) return;
  if (!shift || !anchor_ || *anchor_ == code) {
    work_.flags[flagOf(code)] ^= 1;
  } else {
    // Every code between the anchor and the clicked one, the clicked one
    // included, the anchor itself left as it is.
    const std::uint16_t from = std::min(*anchor_, code);
    const std::uint16_t to = std::max(*anchor_, code);
    // Works in either direction: anchor 0x8145 and a shift-click on 0x8142 toggle 0x8142 to
    // 0x8144. The 32-bit counter lets the loop end even if `to` were 0xFFFF, where a 16-bit one
    // would wrap to 0.
    for (std::uint32_t c = from; c <= to; ++c) {
      if (c != *anchor_) work_.flags[flagOf(static_cast<std::uint16_t>(c))] ^= 1;
    }
  }
  // The clicked code becomes the anchor after a shift-click too, so the next run starts where this
  // one ended.
  anchor_ = code;
  changed_ = true;
  // After a click the table is no longer known to equal one of the three presets, so all three
  // buttons can be pressed again.
  noTargetsEnabled_ = allTargetsEnabled_ = defaultsEnabled_ = true;
  updateOk();
}

// Registering needs a title in the title box; the other modes need a selected entry with a title,
// and no selection (-1) gives an empty text.
void CharTableEditor::updateOk() {
  okEnabled_ = mode_ == kEditorRegister ? !titleBox_.empty() : !entryText(selected_).empty();
}

void CharTableEditor::setTitleText(const std::string& text) {
  if (mode_ != kEditorRegister) return;
  // Keeps at most kTitleTextSize - 1 bytes, which leaves room for a terminator.
  titleBox_ = text.substr(0, kTitleTextSize - 1);
  okEnabled_ = !titleBox_.empty();
}

// The pressed button is disabled, the other two enabled.
void CharTableEditor::tableButtonPressed(bool& pressed) {
  noTargetsEnabled_ = allTargetsEnabled_ = defaultsEnabled_ = true;
  // Must come last: `pressed` refers to one of the three members just set to true, and the other
  // order would enable it again.
  pressed = false;
}

void CharTableEditor::pressNoTargets() {
  if (!tableButtonsVisible() || !noTargetsEnabled_) return;
  work_.flags.fill(0);
  tableButtonPressed(noTargetsEnabled_);
}

void CharTableEditor::pressAllTargets() {
  if (!tableButtonsVisible() || !allTargetsEnabled_) return;
  work_.flags.fill(1);
  tableButtonPressed(allTargetsEnabled_);
}

void CharTableEditor::pressDefaults() {
  if (!tableButtonsVisible() || !defaultsEnabled_) return;
  fillDefaults(work_);
  tableButtonPressed(defaultsEnabled_);
}

int CharTableEditor::showMessage(int id) { return host_.showMessageId(owner_, id); }

// Saves the changed table of `entry` (the title shown before a new choice).
bool CharTableEditor::saveChangesOf(int entry) {
  // The title shown must still be in the list, because the save below goes by title.
  if (entry < 0 || findEntry(currentTitle_) < 0) {
    quvel::ui::engineUi().messageBox(owner_, kindText("変更の保存に失敗しました"), caption(),
                                     quvel::ui::MessageIcon::Warning, quvel::ui::MessageButtons::Ok);
    return false;
  }
  // The title record is saved first, and the table file is written only if that succeeded.
  if (saveTitleRecord(userPath_, currentTitle_, work_) != kCharKindOk ||
      writeTableFile(userPath_, work_) != kCharKindOk) {
    showMessage(kMsgCannotWriteTable);
    return false;
  }
  // The recognisers read the table again the next time they use it.
  UpdateCharSpecTable(work_.record.index);
  return true;
}

// With unsaved changes there are three ways on: OK with a successful save moves to the new entry,
// OK with a failed save stays on the old one with its changes, and Cancel drops the changes and
// moves on.
void CharTableEditor::selectEntry(int entry) {
  if (mode_ == kEditorRegister || entry < 0 || entry >= entryCount()) return;
  if (changed_) {
    const auto answer = quvel::ui::engineUi().messageBox(
        owner_, kindText("現在のテーブルは変更されています。変更を保存しますか"), caption(),
        quvel::ui::MessageIcon::Question, quvel::ui::MessageButtons::OkCancel);
    // Saving has to happen before selected_, currentTitle_ and work_ are replaced below, since it
    // uses all three.
    if (answer == quvel::ui::MessageResult::Ok && !saveChangesOf(selected_)) return;
  }
  selected_ = entry;
  currentTitle_ = entries_[static_cast<std::size_t>(entry)].title;
  loadEntry(entry);
  updateOk();
}

// Each failure shows a message and returns without finish(), so the editor stays open with the
// table and title as entered.
void CharTableEditor::okRegister() {
  if (findEntry(titleBox_) >= 0) {
    showMessage(kMsgTitleExists);
    return;
  }
  // Without a user title file nothing can be saved: that is a failure to
  // write, not a success.
  if (saveTitleRecord(userPath_, titleBox_, work_) != kCharKindOk || writeTableFile(userPath_, work_) != kCharKindOk) {
    showMessage(kMsgCannotWriteTable);
    return;
  }
  finish(kEditorOk);
}

void CharTableEditor::okModify() {
  if (isSystemDefinedTitle(currentTitle_)) {
    showMessage(kMsgSystemNoModify);
    return;
  }
  if (saveTitleRecord(userPath_, currentTitle_, work_) != kCharKindOk || writeTableFile(userPath_, work_) != kCharKindOk) {
    showMessage(kMsgCannotWriteTable);
    return;
  }
  // Reached only when both writes succeeded, so the recognisers are not told of a table that was
  // not stored.
  UpdateCharSpecTable(work_.record.index);
  finish(kEditorOk);
}

// Deletes by the index of the selected entry, not by title. A cancelled deletion shows no message
// and leaves the editor open, as the other failures do.
void CharTableEditor::okDelete() {
  if (isSystemDefinedTitle(currentTitle_)) {
    showMessage(kMsgSystemNoDelete);
    return;
  }
  const int r = deleteTable(owner_, userPath_, entries_[static_cast<std::size_t>(selected_)].index);
  if (r == kCharKindOk) {
    finish(kEditorOk);
  } else if (r == kCharKindNoRecord) {
    showMessage(kMsgTableNotFound);
  } else if (r != kCharKindCancelled) {
    showMessage(kMsgCannotDelete);
  }
}

void CharTableEditor::pressOk() {
  if (finished_ || !okEnabled_) return;
  // okDelete indexes entries_ with selected_ unchecked, so the position is verified here.
  // Registering has no selection and skips the test.
  if (mode_ != kEditorRegister && (selected_ < 0 || selected_ >= entryCount())) return;
  switch (mode_) {
    case kEditorRegister:
      okRegister();
      break;
    case kEditorModify:
      okModify();
      break;
    case kEditorDelete:
      okDelete();
      break;
    default:
      // In mode 5 nothing is saved; the chosen title is left in currentTitle_, where charSpecset
      // picks it up.
      currentTitle_ = entryText(selected_);
      finish(kEditorOk);
      break;
  }
}

void CharTableEditor::finish(int result) {
  finished_ = true;
  result_ = result;
}

// Runs the editor from start to end. `title` is input and output: it names the entry to start on
// and, after OK in modes other than registering, receives the chosen title, so its buffer must
// hold kCharKindPathMax bytes. Null is accepted and means no title.
int charSpecset(const CharKindHost& host, void* parent, const char* userPath, char* title, int mode) {
  // A path longer than a path buffer holds is refused, never cut into the
  // name of another file: the editor then has no user file.
  std::string path;
  // Looking one character past the limit tells a path of exactly kCharKindPathMax characters,
  // which is accepted, from a longer one, without scanning further.
  if (userPath != nullptr && strnlen(userPath, kCharKindPathMax + 1) <= kCharKindPathMax) path = userPath;
  setEditorUserTitleFile(path);
  std::string callerTitle = title ? std::string(title, strnlen(title, kCharKindPathMax - 1)) : std::string();
  if (mode != kEditorRegister && mode != kEditorModify && mode != kEditorDelete && mode != kEditorReference) {
    return kEditorCancel;
  }
  CharTableEditor editor(parent, host, path, callerTitle, mode);
  // open() has already shown its message and set the result, so it is passed on without running
  // the UI.
  if (!editor.open()) return editor.result();
  quvel::ui::engineUi().runCharTableEditor(parent, editor);
  if (editor.result() != kEditorOk) return kEditorCancel;
  if (mode != kEditorRegister && title != nullptr) {
    const std::string& chosen = editor.currentTitle();
    // Cuts the title to leave one byte for the terminator written below.
    const std::size_t n = std::min(chosen.size(), kCharKindPathMax - 1);
    std::memcpy(title, chosen.data(), n);
    title[n] = '\0';
  }
  return kEditorOk;
}

}  // namespace dorvane
