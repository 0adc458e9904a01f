// The recognition-result save dialog's rules without a window, and the
// output kinds and transfer rule they use.

#include "app/document/result_save_dialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/core/page_selection.h"
#include "app/core/select_item.h"
#include "app/document/result_save_kinds.h"
#include "app/document/tests/save_fixture.h"
#include "platform/base/cp932.h"
#include "platform/ui/headless_ui.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;
using D = CFileSaveDlgEx;

// A dialog opened for `code` over three pages, the current page 2.
struct Opened {
  // Only sets the dialog up. OnInitDialog waits for init(), so a test can first put stored choices
  // into the dialog and see how opening treats them.
  explicit Opened(int code, int engine = 0, std::vector<LayoutAreaRecord> areas = {}) {
    block.reset(makePageSelectionBlock(std::vector<SelectedPageEntry>{{0, 1, "a"}, {0, 2, "b"}, {0, 3, "c"}}));
    dialog.pages = block.get();
    dialog.pageCount = 3;
    dialog.currentPage = 2;
    dialog.outputKind = code;
    dialog.engineKind = engine;
    dialog.nameFromField = [](int area) { return "欄" + std::to_string(area); };
    // The areas are captured by copy because the parameter is gone when init() runs. The captured
    // this ties the function to this object, so an Opened must not be copied or moved.
    init = [this, areas] { dialog.OnInitDialog(areas); };
  }
  std::function<void()> init;
  // The dialog holds only the raw handle. Declared before the dialog, the block is destroyed after
  // it.
  UniqueGHandle block;
  D dialog{"scan"};
};

TEST(ResultSaveKinds, PositionsCodesAndExtensions) {
  // The second argument is the engine kind. With 0 the list has positions 0 to 19, with 2 only 0
  // to 12, and a position past the end falls back to code 1.
  EXPECT_EQ(KindFromListPosition(0, 0), 1);
  EXPECT_EQ(KindFromListPosition(1, 0), 14);
  EXPECT_EQ(KindFromListPosition(19, 0), 106);
  EXPECT_EQ(KindFromListPosition(20, 0), 1) << "outside the list";
  EXPECT_EQ(KindFromListPosition(0, 2), 1) << "the short list's Unicode text saves as plain text";
  EXPECT_EQ(KindFromListPosition(12, 2), 106);
  EXPECT_EQ(KindFromListPosition(13, 2), 1);
  // The reverse mapping answers an unknown code with position 0, the entry for plain text.
  EXPECT_EQ(ListPositionFromKind(8, 0), 7);
  EXPECT_EQ(ListPositionFromKind(5, 2), 4);
  EXPECT_EQ(ListPositionFromKind(10, 2), 0) << "not in the short list";
  const std::pair<int, const char*> extensions[] = {{7, ".csv"}, {9, ".csv"}, {104, ".xps"}, {13, ".txt"},
                                                   {5, ".pdf"},  {8, ".htm"}, {101, ".docx"}, {106, ".epub"}};
  for (const auto& [code, ext] : extensions) EXPECT_EQ(GetKindExtension(code), ext) << code;
}

TEST(ResultSaveKinds, TransferTargetRule) {
  const struct {
    int kind;
    const char* program;
    const char* version;
    int result;
    int major;  // -1: untouched
  } cases[] = {
      {12, "/opt/office/POWERPNT.EXE", "9.0.0.2717", 0, 9},
      {12, "/opt/office/POWERPNT.EXE", "11.0.5529.0", 1, 11},
      {12, "/opt/office/POWERPNT.EXE", "14.0.4760.1000", 1, 12},
      {92, "C:\\Office\\winword.EXE", "12.0", 1, 12},
      {92, "/opt/office/writer.exe", "12.0", 0, 12},
      {6, "/opt/office/excel.exe", "", 1, -1},
      {6, "", "14.0", 0, -1},
      {2, "/opt/office/any.exe", "14.0", 0, -1},
  };
  for (const auto& c : cases) {
    // Set anew for each case, so -1 afterwards proves that the rule did not write the version.
    int major = -1;
    // The table shows several rules at once. The program name is matched without regard to case,
    // and the major version is capped, 14 being reported as 12. A wrong program still reports its
    // version but gives 0, while an empty version is accepted and leaves major alone.
    EXPECT_EQ(TransferTargetRule(c.kind, c.program, c.version, &major), c.result) << c.kind << c.version;
    EXPECT_EQ(major, c.major) << c.kind << c.version;
  }
  // The parts are compared as numbers; as text, "9" would sort after "10".
  EXPECT_LT(CompareDottedVersions("9.0.0.2717", "10.0.0.0"), 0);
  // Missing parts count as zero.
  EXPECT_EQ(CompareDottedVersions("12", "12.0.0.0"), 0);
  int untouched = 7;
  EXPECT_EQ(FindTransferTargetApp(92, &untouched), 0);
  EXPECT_EQ(untouched, 7);
}

TEST(ResultSaveDialog, ControlsFollowTheKind) {
  struct Case {
    int code;
    int engine;
    std::vector<int> enabled;  // of the kind-dependent controls
  };
  // Each control in this list is checked in every case, and one that a case does not name must be
  // disabled. A new control that depends on the kind has to be added here to be covered.
  const std::vector<int> dependent = {D::kIdPictures, D::kIdRuledLines, D::kIdLayout,    D::kIdFormFields,
                                      D::kIdDocInfo,  D::kIdSeparators, D::kIdTablesOnly, D::kIdNumbers,
                                      D::kIdAppend};
  // The engine kind matters as well as the code: plain text offers separators and append with
  // engine 0 and nothing with engine 2.
  const Case cases[] = {
      {1, 0, {D::kIdSeparators, D::kIdAppend}},
      {1, 2, {}},
      {14, 0, {}},
      {92, 0, {D::kIdPictures, D::kIdRuledLines, D::kIdLayout, D::kIdFormFields}},
      {101, 0, {D::kIdPictures, D::kIdRuledLines, D::kIdLayout}},
      {3, 0, {D::kIdPictures}},
      {4, 0, {D::kIdPictures, D::kIdRuledLines}},
      {5, 0, {D::kIdPictures, D::kIdRuledLines, D::kIdDocInfo}},
      {11, 0, {D::kIdDocInfo}},
      {6, 0, {D::kIdPictures, D::kIdRuledLines, D::kIdTablesOnly, D::kIdNumbers}},
      {102, 1, {D::kIdPictures, D::kIdRuledLines, D::kIdTablesOnly}},
      {9, 0, {D::kIdTablesOnly}},
      {10, 0, {D::kIdSeparators, D::kIdTablesOnly}},
      {103, 0, {}},
      {106, 0, {D::kIdPictures, D::kIdDocInfo}},
  };
  for (const Case& c : cases) {
    // A fresh dialog for each case, so no state carries over from the kind before.
    Opened o(c.code, c.engine);
    o.init();
    for (int id : dependent) {
      const bool expected = std::find(c.enabled.begin(), c.enabled.end(), id) != c.enabled.end();
      EXPECT_EQ(o.dialog.control(id).enabled, expected) << "code " << c.code << " control " << id;
    }
  }
}

TEST(ResultSaveDialog, DoneWhenCases) {
  {  // HTML: the background is offered, the style box shown.
    Opened o(4);
    // The choice is stored before init(), which fills the list and then selects the stored entry.
    o.dialog.pictureOutput = 2;
    o.init();
    EXPECT_EQ(o.dialog.control(D::kIdPictures).items, (std::vector<std::string>{"なし", "図領域", "背景"}));
    EXPECT_EQ(o.dialog.control(D::kIdPictures).selection, 2);
    EXPECT_TRUE(o.dialog.control(D::kIdStyle).shown);
    EXPECT_EQ(o.dialog.control(D::kIdStyle).text, "スタイル出力(&L)");
    EXPECT_FALSE(o.dialog.control(D::kIdLayout).shown);
  }
  {  // Delimited text.
    Opened o(10);
    o.init();
    EXPECT_EQ(o.dialog.control(D::kIdSeparators).text, "区切り文字設定(&P)...");
    EXPECT_TRUE(o.dialog.control(D::kIdTablesOnly).enabled);
    EXPECT_FALSE(o.dialog.control(D::kIdAppend).enabled);
  }
  {  // Plain text with per-page image names.
    Opened o(1);
    o.dialog.fieldName = 1;
    o.init();
    // Switching per-page names on puts the typed name aside, shows the dialog's own name "scan"
    // and locks the box. Switching it off brings the typed name back, so it must be kept somewhere
    // other than the box.
    o.dialog.nameBox = "mine.txt";
    o.dialog.setPerPageNames(true);
    EXPECT_FALSE(o.dialog.nameBoxEnabled);
    EXPECT_EQ(o.dialog.nameBox, "scan");
    // Append is unavailable while each page gets its own name, and returns with the single name
    // below.
    EXPECT_FALSE(o.dialog.control(D::kIdAppend).enabled);
    EXPECT_EQ(o.dialog.fieldName, 0);
    o.dialog.setPerPageNames(false);
    EXPECT_EQ(o.dialog.nameBox, "mine.txt") << "the user's name comes back";
    EXPECT_TRUE(o.dialog.control(D::kIdAppend).enabled);
  }
  {  // Word 2007 with text-only layout.
    Opened o(101);
    o.dialog.layoutChoice = 2;
    o.dialog.spreadSplit = 1;
    o.init();
    EXPECT_FALSE(o.dialog.control(D::kIdRuledLines).enabled);
    // The spread box is disabled but still shows the stored 1, so the setting is not lost by
    // choosing this layout.
    EXPECT_FALSE(o.dialog.control(D::kIdSpread).enabled);
    EXPECT_EQ(o.dialog.control(D::kIdSpread).selection, 1);
    EXPECT_TRUE(o.dialog.control(D::kIdLayout).shown && o.dialog.control(D::kIdLayoutLabel).shown);
    EXPECT_FALSE(o.dialog.control(D::kIdStyle).shown);
  }
}

TEST(ResultSaveDialog, TheBackgroundIsOfferedOnlyWhereItCanBeMade) {
  const struct {
    int code;
    int spread;
    int layout;
    bool background;
  } cases[] = {
      {2, 0, 0, true},  {2, 0, 1, false}, {2, 1, 0, false}, {92, 0, 0, true}, {101, 0, 0, true},
      {3, 0, 2, true},  {3, 1, 0, false}, {8, 2, 2, true},  {5, 0, 0, false}, {106, 0, 0, false},
  };
  // For code 2 either a spread split or layout 1 is enough to remove the background. Code 3 loses
  // it through the spread split, code 8 keeps it even with both set, and codes 5 and 106 do not
  // offer it.
  for (const auto& c : cases) {
    Opened o(c.code);
    o.dialog.pictureOutput = 2;
    o.dialog.spreadSplit = c.spread;
    o.dialog.layoutChoice = c.layout;
    o.init();
    if (c.code == 3) o.dialog.ApplyLayoutComboRule();  // 一太郎 follows its spread split only
    const D::Control& pictures = o.dialog.control(D::kIdPictures);
    // The picture list has three entries only when the background is among them; otherwise it ends
    // with 図領域 at index 1, which is where a stored 2 must fall back to.
    EXPECT_EQ(pictures.items.size() == 3, c.background) << c.code << " " << c.spread << " " << c.layout;
    EXPECT_EQ(pictures.selection, c.background ? 2 : 1) << "a stored background shows as 図領域";
  }
}

TEST(ResultSaveDialog, TheNameFollowsTheTypeAndTheRangeIsChecked) {
  Opened o(2);
  o.init();
  o.dialog.nameBox = "report.rtf";
  // OnTypeChange takes a position in the type list, not a kind code, so each call converts the
  // code first.
  o.dialog.OnTypeChange(ListPositionFromKind(5, 0));
  EXPECT_EQ(o.dialog.nameBox, "report.pdf");
  o.dialog.nameBox = "report";
  o.dialog.OnTypeChange(ListPositionFromKind(4, 0));
  EXPECT_EQ(o.dialog.nameBox, "report") << "a name without extension is left alone";

  // The OK checks.
  char pattern[] = "/tmp/result-save-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path root = pattern;
  fs::create_directories(root / "a.pdf");
  // The temporary stream closes at the end of the statement, so the file is on disk before the
  // overwrite check looks for it.
  std::ofstream(root / "old.pdf") << "kept";
  ui::HeadlessEngineUi ui;
  // The scope must be in place before the OK checks run, since they ask their questions through it
  // and the test reads them back from ui.
  ui::ScopedEngineUi scope(ui);
  // The type was last set to code 4, so it has to go back to PDF for the .pdf names expected
  // below.
  o.dialog.OnTypeChange(ListPositionFromKind(5, 0));
  const struct {
    std::string typed;
    std::string path;
  } paths[] = {
      {"x", "x.pdf"},
      {"a.pdf/x", "a.pdf/x"},  // the folder's name holds the extension
      {"x?y", "xy.pdf"},
  };
  for (const auto& p : paths) {
    // The path goes in as typed and comes back as the name to save under: an extension may be
    // added, and the ? is dropped from x?y.
    std::string path = (root / p.typed).string();
    EXPECT_EQ(o.dialog.OnFileNameOK(nullptr, path), D::NameCheck::Accept) << p.typed;
    EXPECT_EQ(path, (root / p.path).string());
  }
  EXPECT_TRUE(ui.messages().empty());
  // The dialog keeps the kind code here and not the list position it was given.
  EXPECT_EQ(o.dialog.outputKind, 5);

  // Typed without an extension, the name matches no file by itself. The question names old.pdf, so
  // the extension is added before the check for an existing file.
  std::string existing = (root / "old").string();
  ui.setAnswer(ui::MessageResult::No);
  EXPECT_EQ(o.dialog.OnFileNameOK(nullptr, existing), D::NameCheck::KeepOpen) << "No";
  ASSERT_EQ(ui.messages().size(), 1u);
  // Messages are recorded in CP932 and converted for the comparison. A failed conversion gives an
  // empty string, which cannot match.
  EXPECT_EQ(cp932ToUtf8(ui.messages()[0].text).value_or(""), (root / "old.pdf").string() + "は既に存在しています。\n上書きしますか?");
  o.dialog.append = 1;
  existing = (root / "old").string();
  EXPECT_EQ(o.dialog.OnFileNameOK(nullptr, existing), D::NameCheck::Accept) << "append is never asked about";
  // With append on, the path also comes back exactly as typed, with no extension added.
  EXPECT_EQ(existing, (root / "old").string());
  o.dialog.append = 0;
  // Removes the scripted No, so it cannot answer a later question.
  ui.setAnswer(std::nullopt);

  // Range 2 without pages, then the chooser; the current page alone.
  ui.clear();
  o.dialog.chooseRange(D::kRangeChosen);
  std::string path = (root / "new").string();
  // An empty selection neither accepts nor just stays open: it gives its own result, which tells
  // the caller to show the page chooser.
  EXPECT_EQ(o.dialog.OnFileNameOK(nullptr, path), D::NameCheck::ChooseRange);
  EXPECT_EQ(cp932ToUtf8(ui.messages().at(0).text).value_or(""), "保存範囲が指定されていません。");
  CSelectItem chooser;
  o.dialog.setupChooser(chooser);
  EXPECT_EQ(chooser.listLabel(), "認識した画像リスト(&L):");
  chooser.start();
  // Selects pages 1 and 3 of the three. The dialog learns the number only through chooserClosed,
  // which has to follow accept.
  chooser.selectionChanged({true, false, true});
  chooser.accept();
  o.dialog.chooserClosed(chooser.GetSelCount());
  EXPECT_EQ(o.dialog.control(D::kIdCount).text, "2");
  path = (root / "new").string();
  EXPECT_EQ(o.dialog.OnFileNameOK(nullptr, path), D::NameCheck::Accept);
  // The chooser's selection has reached the shared block, where the saving side can read it.
  EXPECT_EQ(CountSelectedPageEntries(3, o.block.get()), 2);
  o.dialog.chooseRange(D::kRangeCurrent);
  path = (root / "new").string();
  EXPECT_EQ(o.dialog.OnFileNameOK(nullptr, path), D::NameCheck::Accept);
  std::vector<std::uint16_t> flags;
  for (const auto& e : readPageSelectionBlock(3, o.block.get())) flags.push_back(e.selected);
  // The current page is 2, so its flag alone is set and the earlier choice of pages 1 and 3 is
  // gone from the block.
  EXPECT_EQ(flags, (std::vector<std::uint16_t>{0, 1, 0}));
  fs::remove_all(root);
}

TEST(ResultSaveDialog, ManyPagesAskWithThisDialogsText) {
  ui::HeadlessEngineUi ui;
  ui::ScopedEngineUi scope(ui);
  // The two sides of the limit: 999 pages are accepted silently, 1000 bring the question.
  for (const int pages : {999, 1000}) {
    ui.clear();
    D dialog;
    dialog.pageCount = static_cast<std::int16_t>(pages);
    dialog.outputKind = 1;
    dialog.OnInitDialog({});
    // Nothing exists at this path, so the overwrite question cannot mix with the one about many
    // pages.
    std::string path = "/nonexistent-folder/x";
    // No answer is scripted, and the question then leaves the dialog open, in line with its
    // default button No.
    EXPECT_EQ(dialog.OnFileNameOK(nullptr, path), pages < 1000 ? D::NameCheck::Accept : D::NameCheck::KeepOpen);
    ASSERT_EQ(ui.messages().size(), pages < 1000 ? 0u : 1u);
  }
  // The loop ends with 1000 pages, so the message of that round is still recorded here.
  EXPECT_EQ(cp932ToUtf8(ui.messages()[0].text).value_or(""),
            "保存ページが1000ページ選択されています。\n"
            "認識結果の内容によっては、保存に時間がかかる場合があります。\n"
            "また、保存したファイルを開くアプリケーションで表示に時間がかかったり、正しく表示されない場合があります。\n"
            "保存を実行しますか？");
  EXPECT_EQ(ui.messages()[0].buttons, ui::MessageButtons::YesNoDefaultNo);
}

TEST(ResultSaveDialog, NamingByARecognisedField) {
  std::vector<LayoutAreaRecord> areas(4);
  areas[1].kind = 101;     // a picture
  areas[2].language = 5;   // not Japanese or English
  // Area numbers start at 1. Index 1, the picture, is area 2 and index 2 is area 3, which leaves
  // areas 1 and 4.
  EXPECT_EQ(CountEligibleAreas(areas), (std::vector<int>{1, 4}));
  {
    Opened o(1, 0, {});
    o.dialog.fieldName = 1;
    o.init();
    EXPECT_FALSE(o.dialog.control(D::kIdFieldName).enabled) << "no eligible area";
    EXPECT_FALSE(o.dialog.control(D::kIdFieldNumber).enabled);
    // The stored wish to name by a field is dropped when there is no area to take a name from.
    EXPECT_EQ(o.dialog.fieldName, 0);
  }
  Opened o(1, 0, areas);
  o.dialog.fieldNumber = 4;
  o.init();
  EXPECT_EQ(o.dialog.control(D::kIdFieldNumber).items, (std::vector<std::string>{"1", "4"}));
  // fieldNumber holds an area number, while the selection is a position among the eligible areas:
  // area 4 is the second entry, so index 1.
  EXPECT_EQ(o.dialog.control(D::kIdFieldNumber).selection, 1);
  EXPECT_FALSE(o.dialog.control(D::kIdFieldNumber).enabled);
  o.dialog.nameBox = "mine";
  // Replaces the typed name with the one nameFromField gives for area 4 and unlocks the number
  // box. The typed name is kept for when the option is switched off.
  o.dialog.setFieldName(true);
  EXPECT_EQ(o.dialog.nameBox, "欄4");
  EXPECT_TRUE(o.dialog.control(D::kIdFieldNumber).enabled);
  EXPECT_EQ(o.dialog.fieldName, 1);
  // The argument is an area number too. Read as a position, 1 would have chosen area 4.
  o.dialog.chooseFieldNumber(1);
  EXPECT_EQ(o.dialog.nameBox, "欄1");
  EXPECT_EQ(o.dialog.control(D::kIdFieldNumber).selection, 0);
  o.dialog.setFieldName(false);
  EXPECT_EQ(o.dialog.nameBox, "mine");
  EXPECT_EQ(o.dialog.fieldName, 0);
}

// The main window's side: the dialog runs on its model, the user choosing
// Unicode text and the name "result".
class ModelSaveHost : public test::FakeSaveHost {
 public:
  std::string folder;
  // Plays one whole session without a window, in the order a user would cause it: open, change the
  // type, confirm. Only an accepted name is carried back into the request; any other result counts
  // as a cancel.
  int RunResultSaveDialog(ResultSaveDialogRequest& request) override {
    CFileSaveDlgEx dialog = makeResultSaveDialog(request);
    dialog.OnInitDialog({});
    // The engine kind goes into the conversion because the same code can stand at another position
    // in the short list.
    dialog.OnTypeChange(ListPositionFromKind(14, dialog.engineKind));
    std::string path = folder + "/result";
    if (dialog.OnFileNameOK(nullptr, path) != CFileSaveDlgEx::NameCheck::Accept) return kIdCancel;
    takeResultSaveDialog(dialog, path, request);
    return kIdOk;
  }
};

class ResultSaveDispatch : public test::SaveFixture {};

TEST_F(ResultSaveDispatch, TheDialogsChoiceIsSavedByTheDispatcher) {
  addPage(1, test::fieldCells("一", 1), {test::layoutArea(kAreaText)});
  ModelSaveHost host;
  host.views = &views_;
  host.folder = out_.string();
  // The document is given the address of the local host, so this must come before the save, and
  // the host must live through it.
  doc_.SetSaveHost(&host);
  settings_.textKind.formatCode = 5;  // the dialog opens on PDF
  EXPECT_EQ(doc_.SaveRecognitionResult(), 1);
  // UTF-16 little endian: the byte order mark FF FE, the text, then CR and LF as two bytes each.
  // The lengths are passed explicitly because the zero bytes would otherwise end the string early.
  EXPECT_EQ(test::readFile(out_ / "result.txt"),
            std::string("\xFF\xFE", 2) + test::utf16le("一") + std::string("\r\0\n\0", 4));
  // The kind chosen in the dialog replaces the stored 5, so the choice travels through the request
  // back into the settings.
  EXPECT_EQ(settings_.textKind.formatCode, 14);
}

}  // namespace
}  // namespace quvel::app
