#pragma once
// The character-kind dialogs as the engine UI port sees them: the state and
// the events of each dialog, with no toolkit and no engine record in sight.
// - CharTableEditorModel: the table editor (a grid of every double-byte code,
//   a title list or title box, three table buttons, OK and Cancel);
// - CharKindSettingModel: what the field dialog and the cell dialog share
//   (six kind boxes, "individual table" with its title list and reference
//   button);
// - AreaCharKindModel: the field dialog (OK, Cancel);
// - CellCharKindModel: the cell dialog with its cell grid, the current
//   cell's labels, two mask buttons and seven range buttons.
//
// The engine implements these interfaces (engine/core); a port shows them
// (EngineUi::runCharTableEditor and friends) and turns user input into the
// event calls, then redraws from the state. A dialog ends when its model says
// finished(); its result is the model's. Texts are CP932. Every call runs on
// the caller's thread.

#include <cstdint>
#include <string>

namespace quvel::ui {

// ---- The table editor

// The grid: 16 codes per row from 0x8140 on, up to 0xEAA5.
inline constexpr int kEditorGridColumns = 16;
inline constexpr std::uint16_t kEditorFirstCode = 0x8140;
inline constexpr std::uint16_t kEditorLastCode = 0xEAA5;
inline constexpr int kEditorGridRows = (kEditorLastCode - kEditorFirstCode) / kEditorGridColumns + 1;  // 1687
// The greatest first visible row (the scroll range is 0..this).
inline constexpr int kEditorLastFirstRow = kEditorGridRows - 1;

class CharTableEditorModel {
 public:
  virtual ~CharTableEditorModel() = default;

  // ---- State
  virtual std::string caption() const = 0;
  virtual std::string okText() const = 0;
  virtual bool listVisible() const = 0;
  virtual bool titleBoxVisible() const = 0;
  virtual bool tableButtonsVisible() const = 0;  // "すべて対象外", "すべて対象", "既定値に戻す"
  virtual int entryCount() const = 0;
  virtual std::string entryText(int entry) const = 0;
  virtual int selectedEntry() const = 0;  // -1: none
  virtual std::string titleText() const = 0;
  virtual bool okEnabled() const = 0;
  virtual bool noTargetsEnabled() const = 0;   // "すべて対象外"
  virtual bool allTargetsEnabled() const = 0;  // "すべて対象"
  virtual bool defaultsEnabled() const = 0;    // "既定値に戻す"
  // The grid: whether a code's cell shows its character (unassigned blocks
  // stay empty) and whether the code is a recognition target (cells of
  // excluded codes are shaded).
  virtual bool codeShown(std::uint16_t code) const = 0;
  virtual bool isTarget(std::uint16_t code) const = 0;
  virtual int firstVisibleRow() const = 0;

  // ---- Events
  // The view shows this many whole rows (for paging).
  virtual void setVisibleRows(int rows) = 0;
  // The scroll bar: a line or a page up (negative) or down, or the thumb.
  virtual void scrollLines(int lines) = 0;
  virtual void scrollPages(int pages) = 0;
  virtual void scrollToRow(int row) = 0;
  // A left-button press on the grid cell of `code` (shift: range click).
  virtual void clickCode(std::uint16_t code, bool shift) = 0;
  virtual void selectEntry(int entry) = 0;
  virtual void setTitleText(const std::string& text) = 0;
  virtual void pressNoTargets() = 0;
  virtual void pressAllTargets() = 0;
  virtual void pressDefaults() = 0;
  virtual void pressOk() = 0;
  virtual void pressCancel() = 0;  // Cancel, Escape or closing the window

  virtual bool finished() const = 0;
};

// ---- The field and cell dialogs

// The six kinds in the order of their boxes, with their mask bits.
struct KindBox {
  std::uint16_t bit;
  const char* utf8Label;
};
inline constexpr KindBox kKindBoxes[6] = {
    {1, "ひらがな"}, {2, "カタカナ"}, {4, "漢字"}, {32, "記号"}, {8, "数字"}, {16, "英字"},
};
inline constexpr std::uint16_t kIndividualTableBit = 128;

class CharKindSettingModel {
 public:
  virtual ~CharKindSettingModel() = default;

  virtual std::string caption() const = 0;
  virtual std::uint16_t mask() const = 0;  // the boxes show its bits
  virtual bool kindsEnabled() const = 0;
  virtual bool individualEnabled() const = 0;
  virtual bool listEnabled() const = 0;    // the title list and "参照..."
  virtual int entryCount() const = 0;
  virtual std::string entryText(int entry) const = 0;
  virtual int selectedEntry() const = 0;  // -1: none

  virtual void setKind(std::uint16_t bit, bool on) = 0;  // a kind box or "個別字種"
  virtual void selectEntry(int entry) = 0;
  // "参照...": runs the table editor through the port, nested.
  virtual void pressReference() = 0;
  virtual void pressCancel() = 0;  // Cancel or Escape

  virtual bool finished() const = 0;
};

class AreaCharKindModel : public CharKindSettingModel {
 public:
  virtual void pressOk() = 0;
};

// The range buttons of the cell dialog, in the order of their pictures.
enum class CellRange { Column, ColumnDown, ColumnUp, Table, Row, RowRight, RowLeft };

// The geometry of the cell grid (the `AttrWnd` control), in pixels.
struct CellGridGeometry {
  static constexpr int kCellWidth = 30;
  static constexpr int kCellHeight = 20;
  static constexpr int kLineStep = 20;   // scroll by a line
  static constexpr int kPageStep = 200;  // scroll by a page
  int leftMargin = 0;                    // twice the font's widest character
  int topMargin = 0;                     // the font's height + 2
  int rows = 0;
  int columns = 0;

  int contentWidth() const { return columns * kCellWidth + 2 * leftMargin; }
  int contentHeight() const { return rows * kCellHeight + 2 * topMargin; }
};

class CellCharKindModel : public CharKindSettingModel {
 public:
  virtual int rows() const = 0;
  virtual int columns() const = 0;
  virtual int currentRow() const = 0;  // from 0; the labels show it + 1
  virtual int currentColumn() const = 0;
  virtual bool cellSelected(int row, int column) const = 0;
  // The grid's geometry for the font the view paints with.
  virtual CellGridGeometry geometry(int fontMaxCharWidth, int fontHeight) const = 0;

  // The left button released at (x, y) of the grid's window with the
  // scroll positions (xPosition, yPosition): the cell there becomes current
  // and selected; outside the table nothing changes.
  virtual void releaseAt(const CellGridGeometry& geometry, int x, int y, int xPosition, int yPosition) = 0;
  virtual void pressAllKinds() = 0;  // "全属性"
  virtual void pressNoKinds() = 0;   // "全解除"
  virtual void pressRange(CellRange range) = 0;
  virtual void pressEnd() = 0;       // "終了"
};

}  // namespace quvel::ui
