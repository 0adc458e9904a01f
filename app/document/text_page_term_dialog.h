#pragma once
// CTextPageTermDlg, dialog 409 "テキスト保存ページ区切り設定": whether the text
// save writes a page terminator line and its text, without a window. The
// Qt dialog (ui/text_page_term_dialog.h) shows it.
//
// Controls: check box 1022 (insert a terminator), edit 1511 (the
// terminator, at most 80 characters), button 1016 (the default text). The
// edit and the button are enabled exactly while the box is marked. The
// caller fills the members from the main window's settings, runs the
// dialog and stores them back only after OK.

#include <cstddef>
#include <string>
#include <string_view>

#include "app/settings/settings_values.h"

namespace quvel::app {

class CTextPageTermDlg {
 public:
  static constexpr int kTemplateId = 409;
  enum : int { kIdInsert = 1022, kIdTerm = 1511, kIdDefault = 1016 };
  static constexpr std::size_t kMaxTermChars = 80;
  static constexpr std::string_view kCaption = "テキスト保存ページ区切り設定";
  static constexpr std::string_view kInsertText = "テキストファイル保存時に、ページ区切り文字を挿入する(&I)";
  static constexpr std::string_view kDefaultText = "デフォルトに戻す(&R)";
  static constexpr std::string_view kNote = "%PAGE% 文字は実際のページ番号に置換されます。";
  static constexpr std::string_view kDefaultTerm = "---------------------[End of Page %PAGE%]---------------------";

  int insertTerm = 1;  // InsertTextPageTerm
  std::string term;    // TextPageTerm, UTF-8

  // The members from and into the main window's settings.
  void load(const Settings& settings);
  void store(Settings& settings) const;

  // The user marks or clears the box.
  void setInsert(bool insert) { insertTerm = insert ? 1 : 0; }
  // The user edits the terminator: kept up to its 80th character.
  void setTerm(std::string_view text);
  // Button 1016: the default terminator into the edit.
  void restoreDefault() { term = std::string(kDefaultTerm); }
  // Edit 1511 and button 1016 take input.
  bool termEnabled() const { return insertTerm != 0; }
};

// `text` (UTF-8) cut after its `chars`-th character.
std::string cutToChars(std::string_view text, std::size_t chars);

}  // namespace quvel::app
