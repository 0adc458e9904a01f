#pragma once
// CFileSaveDlgEx: the recognition-result save dialog without a window: its
// members, the state of every control of panel 150 below the file dialog
// (enabled, shown, texts, list items and selection) and the rules that set
// them: the kind-change update, the style-box and layout-combo rules, the
// save range and page chooser, naming by image or by a recognised field,
// and the checks of OK. The Qt dialog (ui/result_save_dialog.h) shows it;
// the save dispatcher fills the members and reads them after OK.
//
// The output kind member holds the kind's code on entry and after OK; the
// dialog itself works with the position in the type list.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/document/page_layout_file.h"
#include "app/document/save_host.h"
#include "platform/base/global_memory.h"
#include "platform/ui/engine_ui.h"

namespace quvel::app {

class CSelectItem;

class CFileSaveDlgEx {
 public:
  static constexpr int kTemplateId = 150;
  enum : int {
    kIdAll = 20702, kIdCurrent = 20703, kIdChosen = 20704, kIdChoose = 20722, kIdCountLabel = 1568,
    kIdCount = 20724, kIdPictures = 20720, kIdSpread = 1755, kIdSeparators = 1512, kIdDocInfo = 1501,
    kIdFormFields = 1509, kIdLayoutLabel = 1938, kIdLayout = 1756, kIdStyle = 1508, kIdRuledLines = 20721,
    kIdTablesOnly = 20726, kIdNumbers = 20725, kIdAppend = 1855, kIdPerPage = 1872, kIdFieldName = 1873,
    kIdFieldNumber = 1942,
  };
  enum : int { kRangeAll = 0, kRangeCurrent = 1, kRangeChosen = 2 };
  static constexpr int kLargeSavePages = 1000;
  static constexpr std::string_view kNoRangeMessage = "保存範囲が指定されていません。";
  static constexpr std::string_view kExistsQuestion = "%sは既に存在しています。\n上書きしますか?";

  // The state of one control.
  struct Control {
    bool enabled = true;
    bool shown = true;
    std::string text;                // labels, buttons and boxes whose text changes
    std::vector<std::string> items;  // lists
    int selection = -1;              // lists: the chosen item
  };

  explicit CFileSaveDlgEx(std::string initialName = "untitled");

  // ---- Members the caller fills and reads (UTF-8 texts)
  std::string author, creator, keywords, converter, subtitle, title;
  std::string epubAuthor, epubTitle;
  int coverPage = 0;
  int outputKind = 0;  // the kind's code on entry and after OK
  std::int16_t pageCount = 0;
  GHandle pages = nullptr;  // borrowed page-selection block
  int currentPage = 1;      // 0 or less: no current page
  int initialised = 0;
  int ruledLineOutput = 0;
  int pictureOutput = 0;  // 0 なし, 1 図領域, 2 背景
  int saveRange = kRangeAll;
  int layoutChoice = 1;  // 0 レイアウト優先, 1 段組み優先, 2 テキスト
  int styleOutput = 1;
  int formFields = 0;
  int tablesOnly = 0;
  int numbers = 0;
  int spreadSplit = 0;  // 0 なし, 1 横書分割, 2 縦書分割
  int append = 0;
  int perPageNames = 0;
  int fieldName = 0;
  int fieldNumber = -1;
  // The application's engine kind (2: the short type list).
  int engineKind = 0;
  // The name made from an area's recognised text (UTF-8; empty when the
  // area does not give one).
  std::function<std::string(int area)> nameFromField;

  // ---- The dialog's life
  // The dialog opens; `areas` are the current page's layout areas.
  void OnInitDialog(const std::vector<LayoutAreaRecord>& areas);
  // The user chose list position `position` (the name box follows).
  void OnTypeChange(int position);
  // The kind-change update (runs only while the guard allows).
  void UpdateForKind();
  void ApplyStyleBoxRule();
  void ApplyLayoutComboRule();

  void chooseRange(int range);
  void setupChooser(CSelectItem& chooser) const;
  void chooserClosed(int selected);
  // 1508 clicked; 1755, 1756, 20720 chosen.
  void setStyleBox(bool ticked);
  void chooseSpreadSplit(int choice);
  void chooseLayout(int choice);
  void choosePictures(int choice);
  // 1872 and 1873 clicked; 1942 chosen (its item's number).
  void setPerPageNames(bool ticked);
  void setFieldName(bool ticked);
  void chooseFieldNumber(int number);

  enum class NameCheck { Accept, KeepOpen, ChooseRange };
  // OK pressed on `path` (UTF-8), which may get the kind's extension or
  // lose a "?": Accept with the entries selected by the range and the
  // output kind back to its code.
  NameCheck OnFileNameOK(ui::WindowRef owner, std::string& path);

  // ---- What the window shows
  const Control& control(int id) const;
  int typePosition() const { return position_; }
  std::string nameBox;  // the name box's text
  bool nameBoxEnabled = true;
  int shownCount() const { return shownCount_; }
  int kind() const;  // the code of the chosen type

 private:
  Control& at(int id) { return controls_[id]; }
  void enableForKind(int code);
  void showLayoutCombo(bool layoutCombo);
  void fillPictures(bool withBackground, int selection);
  void fillSpread(bool spreadKind, bool enabled);
  void readControls();

  std::map<int, Control> controls_;
  int position_ = 0;
  int guard_ = 1;
  std::string initialName_;
  std::string savedName_ = "untitled";
  int shownCount_ = 0;
};

// The dispatcher's request into the dialog's members (texts CP932 to
// UTF-8; the layout form 1, 2, 0 as the choices 0, 1, 2; the field's index
// as its number) and, after OK, back with the chosen path. The dialog is
// made with the request's proposal as its initial name.
CFileSaveDlgEx makeResultSaveDialog(const ResultSaveDialogRequest& request);
void takeResultSaveDialog(const CFileSaveDlgEx& dialog, const std::string& path, ResultSaveDialogRequest& request);

// The numbers (1-based positions) of the areas a file can be named by:
// not pictures (kind 101), language code 2 or less.
std::vector<int> CountEligibleAreas(const std::vector<LayoutAreaRecord>& areas);
// The question before saving `pages` pages (UTF-8).
std::string largeResultSaveQuestion(int pages);

}  // namespace quvel::app
