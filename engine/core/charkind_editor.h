#pragma once
// The character-kind table editor (charkind_editor.cpp): the dialog's
// behaviour as a model that the engine UI port shows, and charSpecset, the
// call behind the export CharSpecset.
//
// Modes: 1 register a new table (title box), 2 modify a user table, 3 delete
// one, 5 pick a system or user table. The grid shows every code from
// 0x8140 to 0xEAA5, 16 a row; clicks (modes 1 and 2) toggle targets, a
// shift-click every code from the anchor to the clicked one but the anchor.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/charkind_host.h"
#include "engine/core/charkind_table_store.h"
#include "engine/core/charkind_titles.h"
#include "platform/ui/charkind_dialogs.h"

namespace dorvane {

// The editor's message numbers (the engine's string table).
enum : int {
  kMsgTitleExists = 3575,       // "この名称は既に存在しています"
  kMsgCannotWriteTable = 3576,  // "文字種テーブルをファイルに書き込めません"
  kMsgTableNotFound = 3577,     // "文字種テーブルが見つかりません"
  kMsgCannotDelete = 3578,      // "文字種テーブルが削除できません"
  kMsgSystemNoDelete = 3579,    // "この文字種はシステムで定義されたものです。削除できません"
  kMsgSystemNoModify = 3580,    // "この文字種テーブルはシステムで定義されたものです。変更できません"
};

enum : int {
  kEditorRegister = 1,
  kEditorModify = 2,
  kEditorDelete = 3,
  kEditorReference = 5,
};

// Dialog results.
inline constexpr int kEditorOk = 1;
inline constexpr int kEditorCancel = -1;

class CharTableEditor final : public quvel::ui::CharTableEditorModel {
 public:
  // `owner` owns the editor's message boxes, which `host` shows.
  CharTableEditor(void* owner, const CharKindHost& host, std::string userPath, std::string callerTitle, int mode);

  // Fills the list and loads the first table. False when there is nothing
  // to show (the message was given, the result is -1).
  bool open();
  int result() const { return result_; }
  // The title handed back after OK.
  const std::string& currentTitle() const { return currentTitle_; }
  // The anchor of range clicks, when there is one.
  std::optional<std::uint16_t> anchor() const { return anchor_; }
  bool changed() const { return changed_; }
  const KindTableWork& work() const { return work_; }

  // quvel::ui::CharTableEditorModel
  std::string caption() const override;
  std::string okText() const override;
  bool listVisible() const override { return mode_ != kEditorRegister; }
  bool titleBoxVisible() const override { return mode_ == kEditorRegister; }
  bool tableButtonsVisible() const override { return mode_ == kEditorRegister || mode_ == kEditorModify; }
  int entryCount() const override { return static_cast<int>(entries_.size()); }
  std::string entryText(int entry) const override;
  int selectedEntry() const override { return selected_; }
  std::string titleText() const override { return titleBox_; }
  bool okEnabled() const override { return okEnabled_; }
  bool noTargetsEnabled() const override { return noTargetsEnabled_; }
  bool allTargetsEnabled() const override { return allTargetsEnabled_; }
  bool defaultsEnabled() const override { return defaultsEnabled_; }
  bool codeShown(std::uint16_t code) const override;
  bool isTarget(std::uint16_t code) const override;
  int firstVisibleRow() const override { return firstRow_; }

  void setVisibleRows(int rows) override;
  void scrollLines(int lines) override { scrollToRow(firstRow_ + lines); }
  void scrollPages(int pages) override { scrollToRow(firstRow_ + pages * visibleRows_); }
  void scrollToRow(int row) override;
  void clickCode(std::uint16_t code, bool shift) override;
  void selectEntry(int entry) override;
  void setTitleText(const std::string& text) override;
  void pressNoTargets() override;
  void pressAllTargets() override;
  void pressDefaults() override;
  void pressOk() override;
  void pressCancel() override { finish(kEditorCancel); }
  bool finished() const override { return finished_; }

 private:
  bool mouseToggles() const { return mode_ == kEditorRegister || mode_ == kEditorModify; }
  int findEntry(const std::string& title) const;
  int loadEntry(int entry);
  bool saveChangesOf(int entry);
  void tableButtonPressed(bool& pressed);
  void updateOk();
  int showMessage(int id);
  void finish(int result);
  void okRegister();
  void okModify();
  void okDelete();

  void* owner_;
  const CharKindHost& host_;
  std::string userPath_;
  std::string callerTitle_;
  int mode_;
  std::vector<TitleEntry> entries_;  // sorted as the list shows them
  int selected_ = -1;
  std::string currentTitle_;
  std::string titleBox_;
  KindTableWork work_;
  std::optional<std::uint16_t> anchor_;
  bool changed_ = false;
  int firstRow_ = 0;
  int visibleRows_ = 1;
  bool okEnabled_ = true;
  bool noTargetsEnabled_ = true;
  bool allTargetsEnabled_ = true;
  bool defaultsEnabled_ = true;
  bool finished_ = false;
  int result_ = kEditorCancel;
};

// CharSpecset: runs the editor on the user title file `userPath` through
// the engine UI port. `title` (at least 260 bytes) holds the caller's
// title and, after OK in modes 2, 3 and 5, the title chosen. 1 after OK;
// -1 after Cancel, on closing, or when there is nothing to show. The path
// is kept for getFirstIndex. `host` shows the editor's messages.
int charSpecset(const CharKindHost& host, void* parent, const char* userPath, char* title, int mode);

}  // namespace dorvane
