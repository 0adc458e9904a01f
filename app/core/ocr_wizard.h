#pragma once
// COcrWizard: the four-step recognition wizard's choices without a window
// (the Qt wizard is ui/ocr_wizard_dialog.h): where the images come from,
// the recognition language and post-processing, and whether the result is
// saved before or after correction, with the last page's summary.
//
// The language is one of the main window's language commands (35002
// Japanese ... 35015 Russian, 35060 multi-language Latin). Multi-language
// Latin has no entry in the other-language list: it opens with "その他の
// 言語" ticked and no entry chosen, and kept so it stays 35060 (it is not
// turned into Japanese). A command outside the table opens with the first
// list entry.

#include <array>
#include <string>
#include <string_view>

namespace quvel::app {

class COcrWizard {
 public:
  static constexpr int kCaptionId = 113;
  static constexpr int kPageCount = 4;
  enum : int {
    kCmdJapanese = 35002,
    kCmdEnglish = 35003,
    kCmdJapaneseLatin = 35004,
    kCmdFirstOther = 35005,
    kCmdMultiLatin = 35060,
  };
  enum Choice : int { kJapanese = 0, kEnglish = 1, kJapaneseLatin = 2, kOther = 3 };
  static constexpr int kNoEntry = -1;  // no other-language entry chosen
  static constexpr std::array<std::string_view, 11> kOtherLanguages = {
      "ドイツ語", "フランス語", "スペイン語", "イタリア語", "オランダ語", "スウェーデン語",
      "ノルウェー語", "フィンランド語", "デンマーク語", "ポルトガル語", "ロシア語"};

  struct PageText {
    int templateId;
    std::string_view caption, title, subtitle;
  };
  static const std::array<PageText, kPageCount>& pages();

  // The five lines of the last page, by control.
  struct Summary {
    std::string source;       // 1346
    std::string language;     // 1347
    std::string analysis;     // 1343
    std::string replacement;  // 1021
    std::string saving;       // 1344
  };

  // ---- Page members
  int fromFile = 1;          // page 1: 1 from a file, 0 from the scanner
  int choice = kJapanese;    // page 2: the language radio group
  int otherLanguage = 0;     // page 2: list position or kNoEntry
  int analysis = 0;          // page 2: misrecognition analysis
  int replacement = 0;       // page 2: list replacement
  int saveMode = 0;          // page 3: 0 after correction, 1 without

  // The page 2 members for the current language command.
  void setLanguage(int command);
  // The language command the choices give.
  int languageCommand() const;
  // A click on a language radio button; the page rule follows.
  void chooseLanguage(int newChoice);
  // Page 2's rule: the list only for other languages, and analysis then
  // cleared and unavailable.
  bool otherListEnabled() const { return choice == kOther; }
  bool analysisEnabled() const { return choice != kOther; }
  Summary summary() const;
};

}  // namespace quvel::app
