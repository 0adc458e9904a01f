// The character-kind dialogs of fields and table cells.

#include "engine/core/charkind_dialogs.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/core/charkind_editor.h"
#include "platform/ui/engine_ui.h"

namespace dorvane {

namespace {

using quvel::ui::kIndividualTableBit;

// 63 sets bits 0 to 5, one for each of the six kind boxes; bit 128 lies outside it.
constexpr std::uint16_t kEveryKind = 63;

// A stored mask of 0 means every kind, so it is turned into 63 to show all six boxes ticked. Other
// values pass unchanged, 128 included.
std::uint16_t shownMask(std::uint16_t mask) { return mask == 0 ? kEveryKind : mask; }

}  // namespace

// ---- CharKindSetting

CharKindSetting::CharKindSetting(void* owner, const CharKindHost& host, std::string userPath, std::uint16_t mask,
                                 std::uint16_t tableIndex)
    : owner_(owner), host_(host), userPath_(std::move(userPath)), mask_(shownMask(mask)), tableIndex_(tableIndex) {
  // The flag is only an output that collectTitles needs. It is not looked at: the dialog works
  // with whatever titles were collected.
  bool userReadable = true;
  collectTitles(userPath_, titles_, userReadable);
  // Selects without touching tableIndex_, so an index that no title has is kept until a title is
  // chosen.
  showIndex(tableIndex_);
}

// Without bit 128 the list is disabled. With it, an empty title list still disables the field
// dialog's list (needTitles true) but not the cell dialog's (false).
bool CharKindSetting::listEnabled(bool needTitles) const {
  return (mask_ & kIndividualTableBit) != 0 && (!needTitles || !titles_.empty());
}

// An entry out of range is ignored and leaves both the selection and the index. The index is
// stored unsigned, so a title with index -3 becomes 65533; showIndex casts it back before
// comparing.
void CharKindSetting::selectEntry(int entry) {
  if (entry < 0 || entry >= static_cast<int>(titles_.size())) return;
  selected_ = entry;
  tableIndex_ = static_cast<std::uint16_t>(titles_[static_cast<std::size_t>(entry)].index);
}

// Falls back to the first title when none has the index, and to -1 when there are no titles. The
// stored index is compared as i16: 65533 finds the title with index -3.
void CharKindSetting::showIndex(std::uint16_t index) {
  selected_ = titles_.empty() ? -1 : 0;
  for (std::size_t k = 0; k < titles_.size(); ++k) {
    if (titles_[k].index == static_cast<std::int16_t>(index)) {
      selected_ = static_cast<int>(k);
      break;
    }
  }
}

// One buffer carries the title both ways: charSpecset reads the selected title from it and, after
// OK, overwrites it with the chosen one. After Cancel the buffer still holds the title passed in,
// and the search below runs on that.
void CharKindSetting::reference() {
  std::array<char, kCharKindPathMax> title{};
  if (selected_ >= 0) {
    const std::string& t = titles_[static_cast<std::size_t>(selected_)].title;
    // At most size - 1 bytes are copied into the zeroed buffer, so the title stays terminated.
    std::memcpy(title.data(), t.data(), std::min(t.size(), title.size() - 1));
  }
  charSpecset(host_, owner_, userPath_.c_str(), title.data(), kEditorReference);
  const std::string chosen(title.data(), strnlen(title.data(), title.size()));
  for (std::size_t k = 0; k < titles_.size(); ++k) {
    // When no title begins with the returned one, the selection and index stay as they were.
    if (titleStartsWithIgnoringCase(titles_[k].title, chosen)) {
      selectEntry(static_cast<int>(k));
      return;
    }
  }
}

// ---- Dialog 107

AreaCharKindDialog::AreaCharKindDialog(void* owner, const CharKindHost& host, std::string userPath,
                                       std::uint16_t mask, std::uint16_t tableIndex, std::string caption)
    : setting_(owner, host, std::move(userPath), mask, tableIndex), caption_(std::move(caption)) {}

// Undoes shownMask for storing: 63 goes back as 0, while 59 (one box cleared) is returned as it
// is. A mask with bit 128 is returned unchanged too.
std::uint16_t AreaCharKindDialog::resultMask() const {
  return setting_.currentMask() == kEveryKind ? 0 : setting_.currentMask();
}

std::string AreaCharKindDialog::entryText(int entry) const {
  if (entry < 0 || entry >= entryCount()) return {};
  return setting_.titles()[static_cast<std::size_t>(entry)].title;
}

void AreaCharKindDialog::setKind(std::uint16_t bit, bool on) {
  // "個別字種" can be ticked only while there are titles to choose from.
  if (bit == kIndividualTableBit && on && !individualEnabled()) return;
  // Clearing "個別字種" gets here even with no titles, so a field stored with bit 128 can still be set
  // back to the kind boxes.
  setting_.setKind(bit, on);
}

// Only marks the dialog as done; editAreaCharKind reads the result and writes the setting back
// after the UI call returns.
void AreaCharKindDialog::finish(int result) {
  finished_ = true;
  result_ = result;
}

// ---- Dialog 106

CellCharKindDialog::CellCharKindDialog(void* owner, const CharKindHost& host, std::string userPath,
                                       CellCharKindGrid& grid)
    : grid_(grid), setting_(owner, host, std::move(userPath), grid.at(0, 0).mask, grid.at(0, 0).tableIndex) {}

std::string CellCharKindDialog::caption() const { return kindText("文字種ﾀﾞｲｱﾛｸﾞ"); }

std::string CellCharKindDialog::entryText(int entry) const {
  if (entry < 0 || entry >= entryCount()) return {};
  return setting_.titles()[static_cast<std::size_t>(entry)].title;
}

// The two corners may come in any order and both count: rows 3 and 1 select rows 1, 2 and 3.
bool CellCharKindDialog::cellSelected(int row, int column) const {
  return row >= std::min(row1_, row2_) && row <= std::max(row1_, row2_) && column >= std::min(column1_, column2_) &&
         column <= std::max(column1_, column2_);
}

// Runs after each change of the setting, so the grid always holds what the selected cells were
// given. Cancel needs no undo here, because editTableCellCharKinds stores its grid only after
// kDialogOk.
void CellCharKindDialog::applyToSelection() {
  const std::uint16_t mask = setting_.currentMask();
  for (int r = 0; r < grid_.rows; ++r) {
    for (int c = 0; c < grid_.columns; ++c) {
      if (!cellSelected(r, c)) continue;
      CellCharKind& cell = grid_.at(r, c);
      cell.mask = mask;
      // Without bit 128 the cell keeps its old table index; only the mask is replaced.
      if (mask & kIndividualTableBit) cell.tableIndex = setting_.currentTableIndex();
    }
  }
}

void CellCharKindDialog::setKind(std::uint16_t bit, bool on) {
  setting_.setKind(bit, on);
  applyToSelection();
}

void CellCharKindDialog::selectEntry(int entry) {
  setting_.selectEntry(entry);
  applyToSelection();
}

void CellCharKindDialog::pressReference() {
  setting_.reference();
  applyToSelection();
}

// Replaces the whole mask rather than adding bits, so bit 128 is cleared as well and the kind
// boxes become enabled again.
void CellCharKindDialog::pressAllKinds() {
  setting_.setMask(kEveryKind);
  applyToSelection();
}

void CellCharKindDialog::pressNoKinds() {
  setting_.setMask(0);
  applyToSelection();
}

// Ranges start from the current cell, which does not move; only the selection does. In a grid of 5
// rows with current cell (2, 1), both from 0, ColumnDown selects rows 2 to 4 of column 1, and
// ColumnUp rows 0 to 2.
void CellCharKindDialog::pressRange(quvel::ui::CellRange range) {
  using quvel::ui::CellRange;
  const int lastRow = grid_.rows - 1;
  const int lastColumn = grid_.columns - 1;
  switch (range) {
    case CellRange::Column:
      row1_ = 0, row2_ = lastRow, column1_ = column2_ = column_;
      break;
    case CellRange::ColumnDown:
      row1_ = row_, row2_ = lastRow, column1_ = column2_ = column_;
      break;
    case CellRange::ColumnUp:
      row1_ = 0, row2_ = row_, column1_ = column2_ = column_;
      break;
    case CellRange::Table:
      row1_ = 0, row2_ = lastRow, column1_ = 0, column2_ = lastColumn;
      break;
    case CellRange::Row:
      row1_ = row2_ = row_, column1_ = 0, column2_ = lastColumn;
      break;
    case CellRange::RowRight:
      row1_ = row2_ = row_, column1_ = column_, column2_ = lastColumn;
      break;
    case CellRange::RowLeft:
      row1_ = row2_ = row_, column1_ = 0, column2_ = column_;
      break;
  }
  // Choosing a range is itself an edit: the setting shown is copied at once to every cell of the
  // new selection.
  applyToSelection();
}

// Margins follow the font: a character width of 8 and a height of 16 give a left margin of 16 and
// a top margin of 18. releaseAt subtracts the same margins, so it must be given the geometry the
// grid was drawn with.
quvel::ui::CellGridGeometry CellCharKindDialog::geometry(int fontMaxCharWidth, int fontHeight) const {
  quvel::ui::CellGridGeometry g;
  g.leftMargin = 2 * fontMaxCharWidth;
  g.topMargin = fontHeight + 2;
  g.rows = grid_.rows;
  g.columns = grid_.columns;
  return g;
}

void CellCharKindDialog::readCurrentCell() {
  const CellCharKind& cell = grid_.at(row_, column_);
  setting_.setMask(shownMask(cell.mask));
  const auto index = static_cast<std::int16_t>(cell.tableIndex);
  if (index > 0 && cell.tableIndex != setting_.currentTableIndex()) setting_.setTableIndex(cell.tableIndex);
}

// Adds the scroll position to the window point and takes off the margins: x 10, scrolled by 40,
// with a left margin of 16 is 34 pixels into the table. A hit makes that cell both the current
// cell and the whole selection, and loads its setting without writing to the grid.
void CellCharKindDialog::releaseAt(const quvel::ui::CellGridGeometry& g, int x, int y, int xPosition, int yPosition) {
  using G = quvel::ui::CellGridGeometry;
  const int dx = x + xPosition - g.leftMargin;
  const int dy = y + yPosition - g.topMargin;
  // Left of or above the table is outside too (division would round it in).
  if (dx < 0 || dy < 0) return;
  const int row = dy / G::kCellHeight;
  const int column = dx / G::kCellWidth;
  // A point right of or below the last cell changes nothing, so row_ and column_ stay valid for
  // grid_.at.
  if (row >= grid_.rows || column >= grid_.columns) return;
  row_ = row1_ = row2_ = row;
  column_ = column1_ = column2_ = column;
  readCurrentCell();
}

void CellCharKindDialog::finish(int result) {
  finished_ = true;
  result_ = result;
}

// Works out the raw target first and limits it once at the end. From position 30, PageUp gives
// -170 and ends at 0; Bottom with a content of 900 gives 700, which a range of 500 cuts to 500.
int attrGridScroll(int position, AttrScroll action, int thumb, int range, int contentSize) {
  using G = quvel::ui::CellGridGeometry;
  int next = position;
  switch (action) {
    case AttrScroll::LineUp:
      next -= G::kLineStep;
      break;
    case AttrScroll::LineDown:
      next += G::kLineStep;
      break;
    case AttrScroll::PageUp:
      next -= G::kPageStep;
      break;
    case AttrScroll::PageDown:
      next += G::kPageStep;
      break;
    case AttrScroll::Thumb:
      next = thumb;
      break;
    case AttrScroll::Top:
      next = 0;
      break;
    case AttrScroll::Bottom:
      next = contentSize - G::kPageStep;
      break;
  }
  // std::clamp needs its upper bound not below the lower one, so a negative range is raised to 0
  // first.
  return std::clamp(next, 0, std::max(range, 0));
}

int editAreaCharKind(const CharKindHost& host, void* parent, std::uint16_t* mask, std::uint16_t* tableIndex,
                     const char* caption) {
  if (mask == nullptr || tableIndex == nullptr) return kDialogCancel;
  AreaCharKindDialog dialog(parent, host, host.userTitleFile(), *mask, *tableIndex,
                            caption != nullptr ? std::string(caption) : kindText("文章領域の文字種"));
  quvel::ui::engineUi().runAreaCharKindDialog(parent, dialog);
  // Any result but OK leaves both caller values untouched.
  if (dialog.result() != kDialogOk) return kDialogCancel;
  *mask = dialog.resultMask();
  // Tests the mask just written; without bit 128 the caller's index keeps its old value.
  if (*mask & kIndividualTableBit) *tableIndex = dialog.resultTableIndex();
  return kDialogOk;
}

// The dialog works on a local copy of the grid. `registering` decides both where the grid comes
// from and where it goes after OK, so the two choices must stay paired.
int editTableCellCharKinds(const CharKindHost& host, void* parent, bool registering, const std::string& dataFile,
                           int tableNumber, Fld* list, Fld* field) {
  CellCharKindGrid grid;
  const int found = registering ? buildCellCharKindGrid(list, tableNumber, grid)
                                : readCellCharKindGrid(dataFile, tableNumber, grid);
  // The empty check is needed besides the result: building from a null list returns 1 with no
  // cells, and the cell dialog's constructor reads cell (0, 0).
  if (found != 1 || grid.empty()) {
    if (field == nullptr) return kDialogCancel;
    // Here charKindMask2 of the field serves as the table index. editAreaCharKind writes straight
    // into the field, so there is nothing to store afterwards.
    return editAreaCharKind(host, parent, &field->attr.charKindMask, &field->attr.charKindMask2,
                            kindText("表領域の文字種").c_str());
  }
  CellCharKindDialog dialog(parent, host, host.userTitleFile(), grid);
  quvel::ui::engineUi().runCellCharKindDialog(parent, dialog);
  if (dialog.result() == kDialogOk) {
    if (registering) {
      storeCellCharKindGrid(list, tableNumber, grid);
    } else {
      updateCellCharKindGrid(dataFile, tableNumber, grid);
    }
  }
  return dialog.result();
}

}  // namespace dorvane
