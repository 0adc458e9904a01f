#pragma once
// The user character-pattern manager (dialog 278, "文字パターン辞書管理"),
// its window-free model: the rows of the current user-pattern file's
// patterns, the focused and selected rows, finding a row by its text,
// switching patterns off and on, deleting them, switching to another file
// and choosing the extension dictionary among the system patterns.
//
// The Qt dialog (ui/upat_man_dialog.h) shows this state and forwards the
// user's actions. Texts are CP932.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/core/string_table.h"
#include "app/userpattern/pattern_records.h"

namespace quvel::app {

class UserPatterns;

// One entry of the system-pattern list (108 bytes as the caller keeps it):
// the dictionary's number, whether it is chosen and its CP932 name.
struct SystemPattern {
  std::int32_t id = 0;
  std::int32_t selected = 0;
  std::array<char, 100> name{};

  std::string nameString() const;
  // At most 99 bytes kept, cut at a character boundary.
  void setName(const std::string& text);
};

// Reads the system-pattern list file: lines "number,name" separated by CR
// or LF; lines without a comma are skipped. The number of entries, -1 when
// the file cannot be read.
int ReadSystemPatternList(const std::string& path, std::vector<SystemPattern>& list);

// Where the manager's failure messages go: string `id` with `path` (UTF-8)
// in an error box.
class UpatManNotices {
 public:
  virtual ~UpatManNotices();
  virtual void fileError(StringId id, const std::string& path) = 0;
};

class CUpatMan {
 public:
  static constexpr int kTemplateId = 278;
  enum : int {
    kIdList = 1199,
    kIdPicture = 1201,
    kIdFind = 1397,
    kIdToggle = 1192,
    kIdDelete = 1193,
    kIdPath = 1189,
    kIdChangeFile = 1190,
    kIdCount = 1197,
    kIdExtension = 1837,
  };

  struct Row {
    std::string text;    // the code string
    std::string state;   // "有効" or "無効"
    std::string number;  // the record number from 1, "%4.4d"
  };

  CUpatMan(UserPatterns& driver, std::vector<SystemPattern>& systemPatterns, int mode, UpatManNotices& notices);

  int mode() const { return mode_; }

  // Reads the current file's patterns and fills the rows.
  void Open();

  const std::vector<Row>& rows() const { return rows_; }
  const std::vector<PatternRecord>& records() const { return records_; }
  std::string pathText() const;
  std::string countText() const;
  const std::string& findText() const { return findText_; }
  bool modified() const { return modified_; }

  // ---- Selection: rows selected (ascending) and the focused row (-1 none).
  const std::vector<int>& selectedRows() const { return selected_; }
  int focusedRow() const { return focused_; }
  // The user selected `rows`; `row` became selected and focused. Unless the
  // find edit has the focus, its text takes the row's.
  void SelectRows(const std::vector<int>& rows, int row, bool findHasFocus);
  // The find edit's text changed while it had the focus: the first row
  // whose text equals it becomes the only selected and focused row. The row
  // found, -1 none.
  int FindRow(const std::string& text);

  // ---- Buttons and picture
  bool buttonsEnabled() const { return focused_ >= 0; }
  std::string toggleText() const;  // "有効(&M)" for a disabled pattern, else "無効(&M)"
  // The focused row's pattern, null when none is focused.
  const PatternRecord* focusedRecord() const;

  // Every selected row's pattern gets the opposite of the focused one's
  // state, in the block and in the recogniser.
  void Toggle();
  // Deletes the selected rows' patterns, from the largest record number
  // down, and fills the rows again. The row to show afterwards is
  // scrollRow().
  void Delete();
  int scrollRow() const { return scroll_; }

  // Switches to the file `path` (UTF-8), saving first when modified. False
  // when the save failed (nothing switched) or the new file could not be
  // loaded (the old one loaded again).
  bool SwitchFile(const std::string& path);

  // ---- Extension dictionary: "なし" first, then the system patterns'
  // names; the item selected at opening.
  std::vector<std::string> extensionItems() const;
  int initialExtension() const;

  // OK: saves when modified (false and the dialog stays on failure), then
  // marks the system pattern whose name is `extensionText` (case-blind).
  bool Ok(const std::string& extensionText);

  // The pattern block as stored: 2 + count x 536 bytes.
  std::vector<std::uint8_t> block() const { return serialisePatternBlock(records_); }

 private:
  void fill();
  bool save();

  UserPatterns& driver_;
  std::vector<SystemPattern>& systemPatterns_;
  int mode_;
  UpatManNotices& notices_;
  std::vector<PatternRecord> records_;
  std::vector<Row> rows_;
  std::vector<int> selected_;
  int focused_ = -1;
  int scroll_ = -1;
  bool modified_ = false;
  std::string findText_;
};

// CP932 strings equal but for the case of single-byte letters.
bool equalsIgnoringCase(const std::string& a, const std::string& b);

}  // namespace quvel::app
