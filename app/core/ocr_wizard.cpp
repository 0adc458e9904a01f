// The recognition wizard's choices (ocr_wizard.h).

#include "app/core/ocr_wizard.h"

namespace quvel::app {

// The table is built once, on the first call, and is in step order, so index 0 is step 1.
const std::array<COcrWizard::PageText, COcrWizard::kPageCount>& COcrWizard::pages() {
  static const std::array<PageText, kPageCount> table = {{
      {116, "認識ウィザード - ステップ 1 / 4", "画像読み取り方法の指定",
       "文字認識を行うための画像読み取り方法を下記から選択して下さい。"},
      {117, "認識ウィザード - ステップ 2 / 4", "認識処理方法の指定",
       "文字認識を行うための辞書及び後処理を下記から選択して下さい。"},
      {118, "認識ウィザード - ステップ 3 / 4", "認識結果保存の指定", "文字認識結果の保存処理方法を下記から選択して下さい。"},
      {119, "認識ウィザード - ステップ 4 / 4", "認識ウィザード処理方法の設定確認",
       "ウィザード処理が下記の通り設定されています。"},
  }};
  return table;
}

// Splits the command by range: 35003 gives choice 1, and 35010 gives kOther with list position 5.
// The list's size sets the upper end, 35015.
void COcrWizard::setLanguage(int command) {
  const int others = static_cast<int>(kOtherLanguages.size());
  if (command >= kCmdJapanese && command <= kCmdJapaneseLatin) {
    choice = command - kCmdJapanese;
    otherLanguage = 0;
  } else if (command >= kCmdFirstOther && command < kCmdFirstOther + others) {
    choice = kOther;
    otherLanguage = command - kCmdFirstOther;
  } else {
    choice = kOther;
    // kNoEntry is what lets languageCommand() give 35060 back; an unknown command takes position 0
    // and so comes back as 35005.
    otherLanguage = command == kCmdMultiLatin ? kNoEntry : 0;
  }
  // Goes through the page rule, so that another language also clears `analysis`.
  chooseLanguage(choice);
}

// Leaves `otherLanguage` as it is, so the list position survives a switch to a main language and
// back.
void COcrWizard::chooseLanguage(int newChoice) {
  choice = newChoice;
  if (choice == kOther) analysis = 0;
}

int COcrWizard::languageCommand() const {
  if (choice != kOther) return kCmdJapanese + choice;
  if (otherLanguage >= 0 && otherLanguage < static_cast<int>(kOtherLanguages.size())) {
    return kCmdFirstOther + otherLanguage;
  }
  return kCmdMultiLatin;
}

COcrWizard::Summary COcrWizard::summary() const {
  static constexpr std::array<std::string_view, 3> kChoices = {"日本語", "英語", "日本語（欧文混在）"};
  Summary s;
  s.source = fromFile != 0 ? "ファイルから" : "スキャナから";
  if (choice != kOther) {
    // The texts stand in the order of Choice; at() throws for a value outside 0 to 2.
    s.language = kChoices.at(static_cast<std::size_t>(choice));
  } else if (const int command = languageCommand(); command == kCmdMultiLatin) {
    s.language = "欧文マルチ言語";
  } else {
    // languageCommand() has already ruled out a position outside the list.
    s.language = kOtherLanguages[static_cast<std::size_t>(otherLanguage)];
  }
  s.analysis = analysis != 0 ? "誤認識解析を行う" : "誤認識解析を行わない";
  s.replacement = replacement != 0 ? "リスト一括置換を行う" : "リスト一括置換を行わない";
  s.saving = saveMode == 1 ? "修正せずに保存する" : "修正した後に保存する";
  return s;
}

}  // namespace quvel::app
