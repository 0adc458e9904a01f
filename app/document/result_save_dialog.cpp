// The recognition-result save dialog without a window
// (result_save_dialog.h).

#include "app/document/result_save_dialog.h"

#include <algorithm>
#include <filesystem>
#include <initializer_list>

#include "app/core/dialog_results.h"
#include "app/core/message_boxes.h"
#include "app/core/page_selection.h"
#include "app/core/select_item.h"
#include "app/document/result_save_kinds.h"
#include "app/document/save_names.h"
#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

// Models the save dialog as plain state, without a window. makeResultSaveDialog copies a request
// into the dialog, OnInitDialog sets up the controls, and the handlers for each user action change
// a value and derive the dependent controls again. OnFileNameOK checks the result, and
// takeResultSaveDialog copies it back into the request. Choices live twice, in members such as
// pictureOutput and in the selections of the controls, so handlers call readControls before a rule
// refills the lists from the members. Dialog texts are UTF-8, while request texts and message
// boxes use CP932.
constexpr int kEngineKindChineseList = 2;

bool among(int code, std::initializer_list<int> codes) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Characters that CP932 lacks are replaced, so a text edited in the dialog may come back changed.
// A failed conversion gives an empty string.
std::string toCp932(const std::string& utf8) { return utf8ToCp932(utf8, Unconvertible::Replace).value_or(""); }

// The panel's controls and their fixed texts and lists.
const std::initializer_list<int> kAllControls = {
    CFileSaveDlgEx::kIdAll, CFileSaveDlgEx::kIdCurrent, CFileSaveDlgEx::kIdChosen, CFileSaveDlgEx::kIdChoose,
    CFileSaveDlgEx::kIdCountLabel, CFileSaveDlgEx::kIdCount, CFileSaveDlgEx::kIdPictures, CFileSaveDlgEx::kIdSpread,
    CFileSaveDlgEx::kIdSeparators, CFileSaveDlgEx::kIdDocInfo, CFileSaveDlgEx::kIdFormFields,
    CFileSaveDlgEx::kIdLayoutLabel, CFileSaveDlgEx::kIdLayout, CFileSaveDlgEx::kIdStyle,
    CFileSaveDlgEx::kIdRuledLines, CFileSaveDlgEx::kIdTablesOnly, CFileSaveDlgEx::kIdNumbers,
    CFileSaveDlgEx::kIdAppend, CFileSaveDlgEx::kIdPerPage, CFileSaveDlgEx::kIdFieldName,
    CFileSaveDlgEx::kIdFieldNumber};

std::string fromCp932(const std::string& text) { return cp932ToUtf8(text, Unconvertible::Replace).value_or(""); }

// Layout form of the save options (0 flowing, 1 frames, 2 sections) and
// the dialog's choice (0 layout first, 1 columns first, 2 text).
int layoutChoiceOfForm(int form) { return form == 1 ? 0 : form == 2 ? 1 : 2; }
// The inverse of layoutChoiceOfForm: forms 0, 1 and 2 become choices 2, 0 and 1 and return
// unchanged. Any other form comes back as 0.
int layoutFormOfChoice(int choice) { return choice == 0 ? 1 : choice == 1 ? 2 : 0; }

}  // namespace

CFileSaveDlgEx makeResultSaveDialog(const ResultSaveDialogRequest& request) {
  CFileSaveDlgEx dialog(fromCp932(request.proposal));
  const TextSaveOptions& o = request.options;
  dialog.author = fromCp932(o.author);
  dialog.creator = fromCp932(o.creator);
  dialog.keywords = fromCp932(o.keywords);
  dialog.converter = fromCp932(o.producer);
  dialog.subtitle = fromCp932(o.subject);
  dialog.title = fromCp932(o.title);
  dialog.epubAuthor = fromCp932(o.epubAuthor);
  dialog.epubTitle = fromCp932(o.epubTitle);
  dialog.coverPage = o.coverPage;
  dialog.outputKind = o.outputKind;
  dialog.pageCount = request.pageCount;
  dialog.pages = request.pages;
  dialog.currentPage = request.currentPage;
  dialog.ruledLineOutput = o.ruledLineOutput;
  dialog.pictureOutput = o.pictureOutput;
  dialog.layoutChoice = layoutChoiceOfForm(o.layoutForm);
  dialog.styleOutput = o.layoutOption;
  dialog.tablesOnly = o.tablesOnly;
  dialog.numbers = o.numbersFromStrings;
  dialog.spreadSplit = o.spreadSplit;
  dialog.append = o.append;
  dialog.perPageNames = request.useImageName;
  dialog.fieldName = request.useRcgName;
  // The request counts from 0 and the dialog from 1: index 2 is shown as 3, and a negative index
  // becomes -1. takeResultSaveDialog reverses this.
  dialog.fieldNumber = request.rcgNameIndex >= 0 ? request.rcgNameIndex + 1 : -1;
  dialog.engineKind = request.shortTypeList ? kEngineKindChineseList : 0;
  if (request.nameFromField) {
    // Captures a copy of the function, so the dialog does not depend on the request staying alive.
    // Without a function the member stays unset, which setFieldName and chooseFieldNumber test
    // for.
    dialog.nameFromField = [make = request.nameFromField](int field) { return fromCp932(make(field)); };
  }
  return dialog;
}

// Call this after OnFileNameOK has accepted, as outputKind is brought up to date there. The
// creator and producer texts are not copied back, so the request keeps its own.
void takeResultSaveDialog(const CFileSaveDlgEx& dialog, const std::string& path, ResultSaveDialogRequest& request) {
  TextSaveOptions& o = request.options;
  o.author = toCp932(dialog.author);
  o.keywords = toCp932(dialog.keywords);
  o.subject = toCp932(dialog.subtitle);
  o.title = toCp932(dialog.title);
  o.epubAuthor = toCp932(dialog.epubAuthor);
  o.epubTitle = toCp932(dialog.epubTitle);
  o.coverPage = dialog.coverPage;
  o.outputKind = dialog.outputKind;
  o.ruledLineOutput = dialog.ruledLineOutput;
  o.pictureOutput = dialog.pictureOutput;
  o.layoutForm = layoutFormOfChoice(dialog.layoutChoice);
  o.layoutOption = dialog.styleOutput;
  o.tablesOnly = dialog.tablesOnly;
  o.numbersFromStrings = dialog.numbers;
  o.spreadSplit = dialog.spreadSplit;
  o.append = dialog.append;
  request.useImageName = dialog.perPageNames;
  request.useRcgName = dialog.fieldName;
  request.rcgNameIndex = dialog.fieldNumber >= 1 ? dialog.fieldNumber - 1 : -1;
  request.path = path;
}

// Returns the numbers of the eligible areas, not how many there are. Numbers are positions in the
// full list counted from 1: if the second of three areas is not eligible, the result is 1 and 3.
std::vector<int> CountEligibleAreas(const std::vector<LayoutAreaRecord>& areas) {
  std::vector<int> numbers;
  for (std::size_t i = 0; i < areas.size(); ++i) {
    if (areaNamesFiles(areas[i])) numbers.push_back(static_cast<int>(i) + 1);
  }
  return numbers;
}

std::string largeResultSaveQuestion(int pages) {
  return "保存ページが" + std::to_string(pages) + "ページ選択されています。\n" +
         "認識結果の内容によっては、保存に時間がかかる場合があります。\n" +
         "また、保存したファイルを開くアプリケーションで表示に時間がかかったり、正しく表示されない場合があります。\n" +
         "保存を実行しますか？";
}

CFileSaveDlgEx::CFileSaveDlgEx(std::string initialName) : initialName_(std::move(initialName)) {
  // Indexing alone inserts a default control for each id, so control() finds every one of them.
  for (int id : kAllControls) controls_[id];
  at(kIdChoose).enabled = false;
  at(kIdStyle).shown = false;
  at(kIdCount).text = "0";
  at(kIdLayout).items = {"レイアウト優先", "段組み優先", "テキスト"};
  at(kIdSpread).items = {"なし", "横書分割", "縦書分割"};
  at(kIdSeparators).text = "ページ区切り設定(&P)...";
  at(kIdDocInfo).text = "書類情報(&J)...";
  at(kIdStyle).text = "スタイル出力(&L)";
  nameBox = initialName_;
}

// An unknown id gives a shared default control instead of inserting one, which keeps the method
// const.
const CFileSaveDlgEx::Control& CFileSaveDlgEx::control(int id) const {
  static const Control kNone;
  const auto it = controls_.find(id);
  return it == controls_.end() ? kNone : it->second;
}

int CFileSaveDlgEx::kind() const { return KindFromListPosition(position_, engineKind); }

void CFileSaveDlgEx::OnInitDialog(const std::vector<LayoutAreaRecord>& areas) {
  // kind() works from position_, so the position must be set before UpdateForKind runs below.
  position_ = ListPositionFromKind(outputKind, engineKind);
  at(kIdCurrent).enabled = currentPage > 0;
  // Without a current page the range falls back to all pages, as the disabled choice could not be
  // saved.
  if (currentPage <= 0 && saveRange == kRangeCurrent) saveRange = kRangeAll;
  // Set for every kind, even where the list is hidden: readControls later copies this selection
  // back into layoutChoice and would otherwise overwrite it.
  at(kIdLayout).selection = layoutChoice;
  at(kIdSpread).selection = spreadSplit;
  shownCount_ = 0;
  chooseRange(saveRange);
  UpdateForKind();
  const std::vector<int> eligible = CountEligibleAreas(areas);
  Control& numbers = at(kIdFieldNumber);
  numbers.items.clear();
  numbers.selection = -1;
  for (std::size_t i = 0; i < eligible.size(); ++i) {
    // The list holds area numbers, not positions: with areas 1 and 3 eligible, field number 3
    // selects entry 1. A number that is not in the list leaves the selection at -1.
    numbers.items.push_back(std::to_string(eligible[i]));
    if (eligible[i] == fieldNumber) numbers.selection = static_cast<int>(i);
  }
  if (eligible.empty()) {
    // Must come before the number list is enabled below, as that depends on fieldName.
    fieldName = 0;
    at(kIdFieldName).enabled = false;
  }
  numbers.enabled = fieldName == 1;
  initialised = 1;
}

void CFileSaveDlgEx::OnTypeChange(int position) {
  if (guard_ == 0) return;
  position_ = position;
  UpdateForKind();
}

// Brings name, labels, enabled states and lists in line with the current kind. guard_ is 0 while
// it runs, so a type change or a second call arriving meanwhile is ignored; it must be set back to
// 1 at the end or later type changes would have no effect.
void CFileSaveDlgEx::UpdateForKind() {
  if (guard_ == 0) return;
  guard_ = 0;
  const int code = kind();
  // A name with an extension takes the kind's.
  std::filesystem::path name(nameBox);
  // A name without an extension is left alone here; OnFileNameOK completes the path.
  if (name.has_extension()) nameBox = name.replace_extension(GetKindExtension(code)).string();
  // Sets the basic states first. The rules called below then narrow them, for example by disabling
  // the ruled lines again.
  enableForKind(code);
  at(kIdStyle).text = among(code, {4, 8}) ? "スタイル出力(&L)" : "レイアウト優先(&L)";
  at(kIdSeparators).text = code == 10 ? "区切り文字設定(&P)..." : "ページ区切り設定(&P)...";
  if (among(code, {2, 92, 101})) {
    ApplyLayoutComboRule();
  } else {
    showLayoutCombo(false);
    ApplyStyleBoxRule();
  }
  guard_ = 1;
}

// Starts with these controls off and turns on what the kind supports, so a kind without a branch,
// such as 12, leaves them all disabled. The spread list is not among them because fillSpread sets
// its state.
void CFileSaveDlgEx::enableForKind(int code) {
  for (int id : {kIdPictures, kIdRuledLines, kIdLayout, kIdStyle, kIdFormFields, kIdDocInfo, kIdSeparators,
                 kIdTablesOnly, kIdNumbers, kIdAppend}) {
    at(id).enabled = false;
  }
  const auto enable = [this](std::initializer_list<int> ids) {
    for (int id : ids) at(id).enabled = true;
  };
  if (code == 1) {
    at(kIdSeparators).enabled = engineKind != kEngineKindChineseList;
    // Appending and one name per page exclude each other, so UpdateForKind must run again whenever
    // perPageNames changes.
    at(kIdAppend).enabled = engineKind != kEngineKindChineseList && perPageNames == 0;
  } else if (among(code, {2, 92})) {
    enable({kIdPictures, kIdRuledLines, kIdLayout, kIdStyle, kIdFormFields});
  } else if (code == 101) {
    enable({kIdPictures, kIdRuledLines, kIdLayout, kIdStyle});
  } else if (among(code, {3, 104})) {
    enable({kIdPictures});
  } else if (among(code, {4, 8})) {
    enable({kIdPictures, kIdRuledLines, kIdStyle});
  } else if (code == 5) {
    enable({kIdPictures, kIdRuledLines, kIdDocInfo});
  } else if (among(code, {11, 15})) {
    enable({kIdDocInfo});
  } else if (among(code, {6, 102})) {
    enable({kIdPictures, kIdRuledLines, kIdTablesOnly});
    at(kIdNumbers).enabled = engineKind == 0;
  } else if (among(code, {7, 9})) {
    enable({kIdTablesOnly});
  } else if (code == 10) {
    enable({kIdSeparators, kIdTablesOnly});
  } else if (code == 106) {
    enable({kIdPictures, kIdDocInfo});
  }
  at(kIdDocInfo).text = code == 106 ? "文書情報(&J)..." : "書類情報(&J)...";
}

// The layout list with its label and the style box take turns: exactly one of the two is shown.
void CFileSaveDlgEx::showLayoutCombo(bool layoutCombo) {
  at(kIdLayout).shown = layoutCombo;
  at(kIdLayoutLabel).shown = layoutCombo;
  at(kIdStyle).shown = !layoutCombo;
}

// Entry numbers are the values of pictureOutput: 0 none, 1 picture areas, 2 background. Callers
// pass 2 only together with the background entry, so the selection fits the list as long as
// pictureOutput is at most 2.
void CFileSaveDlgEx::fillPictures(bool withBackground, int selection) {
  Control& pictures = at(kIdPictures);
  pictures.items = {"なし", "図領域"};
  if (withBackground) pictures.items.push_back("背景");
  pictures.selection = selection;
}

void CFileSaveDlgEx::fillSpread(bool spreadKind, bool enabled) {
  Control& spread = at(kIdSpread);
  // A kind without spread splitting shows entry 0, and the next readControls stores that 0 in
  // spreadSplit. A kind that has it but is disabled for now keeps its choice.
  spread.selection = spreadKind ? spreadSplit : 0;
  spread.enabled = spreadKind && enabled;
}

void CFileSaveDlgEx::ApplyStyleBoxRule() {
  const int code = kind();
  const bool styleBox = styleOutput != 0;
  if (among(code, {2, 4, 8, 92, 101})) at(kIdRuledLines).enabled = styleBox;
  // Folds background into picture areas for lists without a background entry: 2 becomes 1, while 0
  // and 1 stay.
  const int reduced = pictureOutput >= 1 ? 1 : 0;
  if (among(code, {2, 3, 92, 101})) {
    // Background needs an unsplit page and, except for kind 3, the style box. With kind 2, a split
    // of 1 and pictureOutput 2, the list has two entries and entry 1 is selected.
    const bool background = spreadSplit == 0 && (code == 3 || styleBox);
    fillPictures(background, background ? pictureOutput : reduced);
  } else if (among(code, {4, 8})) {
    fillPictures(true, pictureOutput);
  } else if (among(code, {5, 6, 12, 102, 103, 104, 106})) {
    fillPictures(false, reduced);
  } else {
    fillPictures(false, 0);
  }
  fillSpread(among(code, {2, 3, 92, 101}), code == 3 || styleBox);
}

// The counterpart of ApplyStyleBoxRule, with layoutChoice in place of the style box. Choices 0 and
// 1 allow ruled lines, but only choice 0 offers background and spread splitting, apart from kind
// 3, which has both without it.
void CFileSaveDlgEx::ApplyLayoutComboRule() {
  const int code = kind();
  if (among(code, {2, 92, 101})) at(kIdRuledLines).enabled = layoutChoice == 0 || layoutChoice == 1;
  if (among(code, {4, 8})) at(kIdRuledLines).enabled = styleOutput != 0;
  at(kIdLayout).selection = layoutChoice;
  showLayoutCombo(among(code, {2, 92, 101}));
  const int reduced = pictureOutput >= 1 ? 1 : 0;
  if (among(code, {2, 3, 92, 101, 106})) {
    // Kind 106 shares this branch but never gets the background entry, whatever the layout choice.
    const bool background = spreadSplit == 0 && (code == 3 || layoutChoice == 0) && code != 106;
    fillPictures(background, background ? pictureOutput : reduced);
  } else if (among(code, {4, 8})) {
    fillPictures(true, pictureOutput);
  } else if (among(code, {5, 6, 12, 102, 103, 104})) {
    fillPictures(false, reduced);
  } else {
    fillPictures(false, 0);
  }
  fillSpread(among(code, {2, 3, 92, 101}), code == 3 || layoutChoice == 0);
}

// Copies the selections into the members the rules work from. A list without a selection holds -1,
// which is stored as 0.
void CFileSaveDlgEx::readControls() {
  pictureOutput = std::max(0, control(kIdPictures).selection);
  spreadSplit = std::max(0, control(kIdSpread).selection);
  layoutChoice = std::max(0, control(kIdLayout).selection);
}

void CFileSaveDlgEx::chooseRange(int range) {
  saveRange = range;
  const bool chosen = range == kRangeChosen;
  for (int id : {kIdChoose, kIdCountLabel, kIdCount}) at(id).enabled = chosen;
}

void CFileSaveDlgEx::setupChooser(CSelectItem& chooser) const { chooser.Setup(pageCount, pages, false); }

// The count is kept as a number besides the shown text, because OnFileNameOK refuses a chosen
// range of 0 pages and compares the count with the limit for large saves.
void CFileSaveDlgEx::chooserClosed(int selected) {
  shownCount_ = selected;
  at(kIdCount).text = std::to_string(selected);
}

void CFileSaveDlgEx::setStyleBox(bool ticked) {
  readControls();
  styleOutput = ticked ? 1 : 0;
  // The style box decides whether ruled lines, the background entry and spread splitting are
  // available, so the rule runs right after the change.
  ApplyStyleBoxRule();
}

void CFileSaveDlgEx::chooseSpreadSplit(int choice) {
  at(kIdSpread).selection = choice;
  readControls();
  // A split removes the background entry from the kinds that allow splitting, so the picture list
  // is filled again.
  ApplyStyleBoxRule();
}

void CFileSaveDlgEx::chooseLayout(int choice) {
  at(kIdLayout).selection = choice;
  readControls();
  ApplyLayoutComboRule();
}

void CFileSaveDlgEx::choosePictures(int choice) {
  at(kIdPictures).selection = choice;
  // No rule follows, as the other controls do not depend on the picture choice.
  readControls();
}

// Shows the initial name in a locked box while ticked and restores the typed name afterwards.
// Ticking also clears fieldName, as the two ways of naming exclude each other.
void CFileSaveDlgEx::setPerPageNames(bool ticked) {
  perPageNames = ticked ? 1 : 0;
  if (ticked) {
    nameBoxEnabled = false;
    savedName_ = nameBox;
    nameBox = initialName_;
    fieldName = 0;
    at(kIdFieldNumber).enabled = false;
  } else {
    nameBoxEnabled = true;
    nameBox = savedName_;
  }
  // Runs after the name and perPageNames have changed, so the shown name gets the kind's extension
  // and the append box follows the new state.
  UpdateForKind();
}

void CFileSaveDlgEx::setFieldName(bool ticked) {
  if (ticked) {
    nameBoxEnabled = true;
    savedName_ = nameBox;
    nameBox = initialName_;
    perPageNames = 0;
    at(kIdFieldNumber).enabled = true;
    if (fieldNumber < 1) fieldNumber = 1;
    // Number 1 keeps the initial name set above. Higher numbers ask nameFromField, if there is
    // one.
    if (fieldNumber > 1 && nameFromField) nameBox = nameFromField(fieldNumber);
  } else {
    nameBox = savedName_;
    at(kIdPerPage).enabled = true;
    at(kIdFieldNumber).enabled = false;
  }
  UpdateForKind();
  fieldName = ticked ? 1 : 0;
}

void CFileSaveDlgEx::chooseFieldNumber(int number) {
  fieldNumber = number;
  const std::vector<std::string>& items = control(kIdFieldNumber).items;
  const auto it = std::find(items.begin(), items.end(), std::to_string(number));
  // A number that is not offered clears the selection but is still stored and used for the name.
  at(kIdFieldNumber).selection = it == items.end() ? -1 : static_cast<int>(it - items.begin());
  nameBox = nameFromField ? nameFromField(number) : std::string();
}

// Checks the choices when the dialog is confirmed and may change path, so the caller must go on
// with the changed value. KeepOpen and ChooseRange return before the page selection and outputKind
// are touched.
CFileSaveDlgEx::NameCheck CFileSaveDlgEx::OnFileNameOK(ui::WindowRef owner, std::string& path) {
  readControls();
  // When appending or naming files per page, the extension and the question about an existing file
  // are skipped.
  if (append == 0 && perPageNames == 0) {
    // A case-sensitive search anywhere in the path, as the name box's
    // own extension may differ in case.
    const std::string_view extension = GetKindExtension(kind());
    if (path.find(extension) == std::string::npos) path += extension;
    if (const std::size_t mark = path.find('?'); mark != std::string::npos && path.find('?', 1) != std::string::npos) {
      path.erase(mark, 1);
    }
    // Asked after the extension is added, so the question concerns the path that is handed back.
    if (std::filesystem::exists(path)) {
      std::string text(kExistsQuestion);
      // kExistsQuestion must contain "%s": without it find returns npos and replace throws.
      text.replace(text.find("%s"), 2, path);
      if (showMessageBox(owner, toCp932(text), kMbYesNo | kMbIconQuestion) != kIdYes) return NameCheck::KeepOpen;
    }
  }
  if (saveRange == kRangeChosen && shownCount_ == 0) {
    showMessageBox(owner, toCp932(std::string(kNoRangeMessage)), kMbOk | kMbIconWarning);
    return NameCheck::ChooseRange;
  }
  // The current page alone can never be a large save, so the question is left out for that range.
  if (saveRange != kRangeCurrent) {
    const int count = saveRange == kRangeChosen ? shownCount_ : pageCount;
    // Asks from kLargeSavePages pages on. The second button is the default, so pressing Enter
    // answers No and keeps the dialog open.
    if (count >= kLargeSavePages &&
        showMessageBox(owner, toCp932(largeResultSaveQuestion(count)), kMbYesNo | kMbIconQuestion | kMbDefButton2) !=
            kIdYes) {
      return NameCheck::KeepOpen;
    }
  }
  // Done once all questions are answered. For a chosen range neither call runs and pages stays as
  // it is.
  if (saveRange == kRangeAll) SelectAllPageEntries(pageCount, pages);
  if (saveRange == kRangeCurrent) SelectPageEntry(pageCount, pages, static_cast<std::uint16_t>(currentPage));
  outputKind = kind();
  return NameCheck::Accept;
}

}  // namespace quvel::app
