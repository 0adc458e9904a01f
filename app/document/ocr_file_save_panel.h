#pragma once
// COcrFileSaveDlg: the OCR document file's save dialog without a window:
// its members and the logic of panel 410 below the file dialog (which
// pages are saved, the count chosen, whether colour pages are reduced to
// black and white). The Qt dialog (ui/ocr_file_dialogs.h) shows it; the
// save command (ocr_file_commands.h) fills the members and reads them
// after Save.
//
// Panel 410: the radios 20702 "全ページ(&A)" (range 0), 20703 "現ページ(&C)"
// (1), 20704 "範囲指定(&G)" (2) in the group "保存範囲"; button 20722
// "選択(&R)..." opens the page chooser; labels 1568 "選択数：" and 20724
// (the count); check box 1677 in the group "保存オプション". The button and
// both labels are enabled exactly while the range is 2.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/global_memory.h"
#include "platform/ui/engine_ui.h"

namespace quvel::app {

class CSelectItem;

class COcrFileSaveDlg {
 public:
  static constexpr int kTemplateId = 410;
  enum : int {
    kIdAll = 20702,
    kIdCurrent = 20703,
    kIdChosen = 20704,
    kIdChoose = 20722,
    kIdCountLabel = 1568,
    kIdCount = 20724,
    kIdMonochrome = 1677,
  };
  enum : int { kRangeAll = 0, kRangeCurrent = 1, kRangeChosen = 2 };
  // From this many pages a save asks first.
  static constexpr int kLargeSavePages = 1000;

  static constexpr std::string_view kTitle = "OCRファイルの保存";
  static constexpr std::string_view kCancelText = "キャンセル";
  static constexpr std::string_view kDefaultExtension = "quv";
  static constexpr std::string_view kDefaultName = "Untitled";
  static constexpr std::string_view kFilter = "OCRファイル (*.quv)|*.quv||";
  static constexpr std::string_view kRangeGroupText = "保存範囲";
  static constexpr std::string_view kAllText = "全ページ(&A)";
  static constexpr std::string_view kCurrentText = "現ページ(&C)";
  static constexpr std::string_view kChosenText = "範囲指定(&G)";
  static constexpr std::string_view kChooseText = "選択(&R)...";
  static constexpr std::string_view kCountLabelText = "選択数：";
  static constexpr std::string_view kOptionsGroupText = "保存オプション";
  static constexpr std::string_view kMonochromeText = "カラー画像を白黒に減色して保存(&M)";
  static constexpr std::string_view kNoRangeMessage = "保存範囲が指定されていません。";

  // ---- Members the caller fills and reads
  std::int16_t entryCount = 0;  // entries in the block
  GHandle entries = nullptr;    // one entry per page (borrowed)
  int curPageMark = 0;          // recognised mark of the current page
  bool hasImageView = false;    // an image view exists
  int rangeChoice = kRangeAll;  // kRange*
  int chosenCount = 0;          // the count shown when Save was accepted
  int monochrome = 0;           // black-and-white option

  // ---- The dialog's life
  // The dialog opens: the count shown, "現ページ(&C)" disabled (and the
  // range moved to 0 when it was 1) when the current page is not
  // recognised and there is no image view.
  void OnInitDialog();
  // The file type changes: the count shows the block's selected entries.
  void OnTypeChange();
  // A radio is chosen (kRange*).
  void chooseRange(int range);
  // The page chooser over the block, with the image-list wording.
  void setupChooser(CSelectItem& chooser) const;
  // The chooser ended with OK, `selected` entries left selected.
  void chooserClosed(int selected);

  // Results of OnFileNameOK.
  enum class NameCheck {
    Accept,       // the name is taken
    KeepOpen,     // the user said No to the large save
    ChooseRange,  // no page chosen: the chooser button becomes the default
  };
  // Save pressed: checks the range (a message box owned by `owner` when no
  // page is chosen) and, unless only the current page is saved, asks
  // before saving 1000 pages or more (Yes/No, No preselected).
  NameCheck OnFileNameOK(ui::WindowRef owner);

  // ---- What the panel shows
  bool currentPageEnabled() const { return currentPageEnabled_; }
  bool rangeControlsEnabled() const { return rangeChoice == kRangeChosen; }
  int shownCount() const { return shownCount_; }
  std::string countText() const { return std::to_string(shownCount_); }

 private:
  int shownCount_ = 0;  // label 20724
  bool currentPageEnabled_ = true;
};

// The question before saving `pages` pages (UTF-8).
std::string largeOcrSaveQuestion(int pages);

}  // namespace quvel::app
