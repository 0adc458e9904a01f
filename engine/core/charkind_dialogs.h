#pragma once
// The character-kind dialogs of fields and table cells
// (charkind_dialogs.cpp), as models that the engine UI port shows:
// - AreaCharKindDialog, the field dialog: six kind boxes, "個別字種" with the
//   title list and "参照...", OK and Cancel;
// - CellCharKindDialog, the cell dialog: the same boxes applied to the
//   selected cells of a grid (the `AttrWnd` control), "全属性", "全解除",
//   seven range buttons and "終了";
// - attrGridScroll, the grid's scrolling;
// - editAreaCharKind and editTableCellCharKinds, the calls that open them.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/cell_charkind_grid.h"
#include "engine/core/charkind_host.h"
#include "engine/core/charkind_titles.h"
#include "records/records.h"
#include "platform/ui/charkind_dialogs.h"

namespace dorvane {

// What the two dialogs share: the current setting and the title list.
class CharKindSetting {
 public:
  // Mask 0 is shown as 63 (every kind).
  CharKindSetting(void* owner, const CharKindHost& host, std::string userPath, std::uint16_t mask,
                  std::uint16_t tableIndex);

  std::uint16_t currentMask() const { return mask_; }
  std::uint16_t currentTableIndex() const { return tableIndex_; }
  const std::vector<TitleEntry>& titles() const { return titles_; }
  int selected() const { return selected_; }
  bool listEnabled(bool needTitles) const;

  void setKind(std::uint16_t bit, bool on) { mask_ = on ? (mask_ | bit) : (mask_ & ~bit); }
  void setMask(std::uint16_t mask) { mask_ = mask; }
  // Makes `index` current and selects its title (else the first).
  void setTableIndex(std::uint16_t index) {
    tableIndex_ = index;
    showIndex(index);
  }
  // Choosing a title makes its index current.
  void selectEntry(int entry);
  // Selects the title of `index` (else the first) without changing the index.
  void showIndex(std::uint16_t index);
  // "参照...": the table editor in mode 5 on the selected title; then the
  // first title beginning with the one returned is chosen.
  void reference();

 private:
  void* owner_;
  const CharKindHost& host_;
  std::string userPath_;
  std::uint16_t mask_;
  std::uint16_t tableIndex_;
  std::vector<TitleEntry> titles_;
  int selected_ = -1;
};

// Dialog results.
inline constexpr int kDialogOk = 1;
inline constexpr int kDialogCancel = 0;

class AreaCharKindDialog final : public quvel::ui::AreaCharKindModel {
 public:
  AreaCharKindDialog(void* owner, const CharKindHost& host, std::string userPath, std::uint16_t mask,
                     std::uint16_t tableIndex, std::string caption);

  int result() const { return result_; }
  // After OK: the mask to write back (63 as 0) and the table index.
  std::uint16_t resultMask() const;
  std::uint16_t resultTableIndex() const { return setting_.currentTableIndex(); }

  std::string caption() const override { return caption_; }
  std::uint16_t mask() const override { return setting_.currentMask(); }
  bool kindsEnabled() const override { return !(setting_.currentMask() & quvel::ui::kIndividualTableBit); }
  bool individualEnabled() const override { return !setting_.titles().empty(); }
  bool listEnabled() const override { return setting_.listEnabled(true); }
  int entryCount() const override { return static_cast<int>(setting_.titles().size()); }
  std::string entryText(int entry) const override;
  int selectedEntry() const override { return setting_.selected(); }
  void setKind(std::uint16_t bit, bool on) override;
  void selectEntry(int entry) override { setting_.selectEntry(entry); }
  void pressReference() override { setting_.reference(); }
  void pressCancel() override { finish(kDialogCancel); }
  bool finished() const override { return finished_; }
  void pressOk() override { finish(kDialogOk); }

 private:
  void finish(int result);
  CharKindSetting setting_;
  std::string caption_;
  bool finished_ = false;
  int result_ = kDialogCancel;
};

class CellCharKindDialog final : public quvel::ui::CellCharKindModel {
 public:
  // Edits `grid` in place; it must not be empty.
  CellCharKindDialog(void* owner, const CharKindHost& host, std::string userPath, CellCharKindGrid& grid);

  int result() const { return result_; }
  // The selection, first and last row and column (in any order).
  int selectionRow1() const { return row1_; }
  int selectionRow2() const { return row2_; }
  int selectionColumn1() const { return column1_; }
  int selectionColumn2() const { return column2_; }

  std::string caption() const override;
  std::uint16_t mask() const override { return setting_.currentMask(); }
  bool kindsEnabled() const override { return !(setting_.currentMask() & quvel::ui::kIndividualTableBit); }
  bool individualEnabled() const override { return true; }
  bool listEnabled() const override { return setting_.listEnabled(false); }
  int entryCount() const override { return static_cast<int>(setting_.titles().size()); }
  std::string entryText(int entry) const override;
  int selectedEntry() const override { return setting_.selected(); }
  void setKind(std::uint16_t bit, bool on) override;
  void selectEntry(int entry) override;
  void pressReference() override;
  void pressCancel() override { finish(kDialogCancel); }
  bool finished() const override { return finished_; }

  int rows() const override { return grid_.rows; }
  int columns() const override { return grid_.columns; }
  int currentRow() const override { return row_; }
  int currentColumn() const override { return column_; }
  bool cellSelected(int row, int column) const override;
  quvel::ui::CellGridGeometry geometry(int fontMaxCharWidth, int fontHeight) const override;
  void releaseAt(const quvel::ui::CellGridGeometry& geometry, int x, int y, int xPosition, int yPosition) override;
  void pressAllKinds() override;
  void pressNoKinds() override;
  void pressRange(quvel::ui::CellRange range) override;
  void pressEnd() override { finish(kDialogOk); }

 private:
  void applyToSelection();
  void readCurrentCell();
  void finish(int result);

  CellCharKindGrid& grid_;
  CharKindSetting setting_;
  int row_ = 0;
  int column_ = 0;
  int row1_ = 0, row2_ = 0, column1_ = 0, column2_ = 0;
  bool finished_ = false;
  int result_ = kDialogCancel;
};

// The cell grid's scroll actions.
enum class AttrScroll { LineUp, LineDown, PageUp, PageDown, Thumb, Top, Bottom };

// The new scroll position: a line is 20 pixels, a page 200, the thumb goes to
// `thumb`, the top to 0 and the bottom to the content size less 200; kept
// within 0..range (the content size less the window's size, at least 0).
int attrGridScroll(int position, AttrScroll action, int thumb, int range, int contentSize);

// editAreaCharKind: dialog 107 on one setting, with the titles of the
// host's user title file. `mask` and `tableIndex` are read and, after OK,
// written (63 as 0; the index only with bit 128). `caption` null:
// "文章領域の文字種". 1 after OK, 0 after Cancel.
int editAreaCharKind(const CharKindHost& host, void* parent, std::uint16_t* mask, std::uint16_t* tableIndex,
                     const char* caption);

// editTableCellCharKinds: the cell dialog on table `tableNumber`: its grid
// from the field list while the template dialog registers a new template
// (`registering`), otherwise from the template's data file `dataFile`
// ("" when the template has none); stored back there after "終了". Without
// a grid the field's own setting is edited with dialog 107 ("表領域の文字種").
// The dialog's result.
int editTableCellCharKinds(const CharKindHost& host, void* parent, bool registering, const std::string& dataFile,
                           int tableNumber, Fld* list, Fld* field);

}  // namespace dorvane
