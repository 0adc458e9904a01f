// The OCR document file's save dialog without a window
// (ocr_file_save_panel.h).

#include "app/document/ocr_file_save_panel.h"

#include "app/core/dialog_results.h"
#include "app/core/message_boxes.h"
#include "app/core/page_selection.h"
#include "app/core/select_item.h"
#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

// Holds the decisions behind the save dialog: which page range may be used, how many pages count
// as chosen and whether the save may go on. Opening the dialog or changing the type recounts the
// block's selected entries, and the chooser's result replaces that count. OnFileNameOK then checks
// the count and hands it to the caller in chosenCount. Message texts are built in UTF-8 and turned
// into CP932 just before they are shown.
std::string toCp932(const std::string& utf8) { return utf8ToCp932(utf8, Unconvertible::Replace).value_or(""); }

}  // namespace

std::string largeOcrSaveQuestion(int pages) {
  return "保存ページが" + std::to_string(pages) + "ページ選択されています。\n" +
         "認識結果の内容によっては、保存に時間がかかる場合があります。\n" +
         "また、保存ファイル容量が600Mバイトを超えた場合には自動的にファイル分割されます。\n" + "保存を実行しますか？";
}

void COcrFileSaveDlg::OnInitDialog() {
  OnTypeChange();
  currentPageEnabled_ = !(curPageMark <= 0 && !hasImageView);
  if (!currentPageEnabled_ && rangeChoice == kRangeCurrent) rangeChoice = kRangeAll;
}

void COcrFileSaveDlg::OnTypeChange() { shownCount_ = CountSelectedPageEntries(entryCount, entries); }

void COcrFileSaveDlg::chooseRange(int range) { rangeChoice = range; }

void COcrFileSaveDlg::setupChooser(CSelectItem& chooser) const { chooser.Setup(entryCount, entries, true); }

void COcrFileSaveDlg::chooserClosed(int selected) { shownCount_ = selected; }

COcrFileSaveDlg::NameCheck COcrFileSaveDlg::OnFileNameOK(ui::WindowRef owner) {
  if (rangeChoice == kRangeChosen && shownCount_ == 0) {
    showMessageBox(owner, toCp932(std::string(kNoRangeMessage)), kMbOk | kMbIconWarning);
    return NameCheck::ChooseRange;
  }
  chosenCount = shownCount_;
  if (rangeChoice != kRangeCurrent) {
    // Saving the whole list counts entryCount pages, whatever is selected. 999 pages pass without
    // a question, 1000 ask.
    const int pages = rangeChoice == kRangeChosen ? chosenCount : entryCount;
    if (pages >= kLargeSavePages &&
        showMessageBox(owner, toCp932(largeOcrSaveQuestion(pages)), kMbYesNo | kMbIconQuestion | kMbDefButton2) !=
            kIdYes) {
      return NameCheck::KeepOpen;
    }
  }
  return NameCheck::Accept;
}

}  // namespace quvel::app
