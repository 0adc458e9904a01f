#pragma once
// The document over a private work folder and home for the save tests:
// pages of a page list written with their layout areas, page-selection
// blocks, and a save host that fakes the main window's dialogs and the
// page-list bar.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/core/folder_slots.h"
#include "app/core/headless_dialog_views.h"
#include "app/core/message_switch.h"
#include "app/core/page_selection.h"
#include "app/core/tests/cell_fixtures.h"
#include "app/core/tests/test_home.h"
#include "app/document/page_layout_file.h"
#include "app/document/page_list.h"
#include "app/document/text_document.h"
#include "platform/base/cp932.h"
#include "platform/ui/headless_ui.h"

namespace quvel::app::test {

namespace fs = std::filesystem;

class EngineKindHost : public TextDocumentHost {
 public:
  int engineKind = kEngineKindJapanese;
  int EngineKind() const override { return engineKind; }
};

// The main window's side: the page-list bar's selection and the dialogs'
// answers.
class FakeSaveHost : public DocumentSaveHost {
 public:
  HeadlessDialogViews* views = nullptr;
  OcrFileHost* ocrFiles = nullptr;
  std::vector<std::uint16_t> barSelection;
  // The transfer question's answer.
  int transferAnswer = kIdCancel;
  int transferAll = 0;
  int transferDoNotAsk = 0;
  int transferQuestions = 0;
  // The result save dialog's answers in order, and what OK chooses (every
  // page selected).
  std::vector<int> dialogAnswers;
  std::vector<ResultSaveDialogRequest> dialogRequests;
  std::string chosenPath;
  int chosenKind = 1;
  int chosenUseImageName = 0;

  DialogViews* Views() override { return views; }
  OcrFileHost* OcrFiles() override { return ocrFiles; }
  std::vector<std::uint16_t> GetSelectedPageIds() override { return barSelection; }
  int AskTransferPages(int& all, int& doNotAsk) override {
    ++transferQuestions;
    all = transferAll;
    doNotAsk = transferDoNotAsk;
    return transferAnswer;
  }
  int RunResultSaveDialog(ResultSaveDialogRequest& request) override {
    dialogRequests.push_back(request);
    const int answer = dialogAnswers.empty() ? kIdCancel : dialogAnswers.front();
    if (!dialogAnswers.empty()) dialogAnswers.erase(dialogAnswers.begin());
    if (answer == kIdOk) {
      // The dialog selects every page.
      SelectAllPageEntries(request.pageCount, request.pages);
      request.path = chosenPath;
      request.options.outputKind = chosenKind;
      request.useImageName = chosenUseImageName;
    }
    return answer;
  }

};

// A text area (kind 100) or another kind, in `language`.
inline LayoutAreaRecord layoutArea(std::int16_t kind, std::int32_t language = 0) {
  LayoutAreaRecord area;
  area.kind = kind;
  area.language = language;
  return area;
}

// The cells of field `field`: `utf8` text, its run marker and field end.
inline Cells fieldCells(std::string_view utf8, std::int16_t field, std::uint8_t direction = 0) {
  Cells cells = textCells(utf8);
  cells += runMarker(field);
  cells += fieldEnd(field, direction);
  return cells;
}

class SaveFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/text-save-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    work_ = pattern;
    for (const char* sub : {"TEXT", "FLT", "FLA", "out"}) fs::create_directory(work_ / sub);
    out_ = work_ / "out";
    ASSERT_TRUE(InitFolderSlots());
    ASSERT_TRUE(SetFolderSlot(kSlotWorkFolder, work_.string()));
    doc_.AddView(&view_);
    doc_.SetHost(&host_);
    saveHost_.views = &views_;
    doc_.SetSaveHost(&saveHost_);
    doc_.SetPageList(&pageList_);
  }
  void TearDown() override {
    setMessagesEnabled(true);
    FreeFolderSlots();
    fs::remove_all(work_);
  }

  // Adds page `id` (the next free one) to the page list, with an image of
  // `source`, and writes it as a recognised page (the next position) with
  // `cells` (its end cell added here) and a layout file of `areas`;
  // `charset` is font 1's. The page becomes current.
  void addPage(std::uint16_t id, Cells cells, const std::vector<LayoutAreaRecord>& areas, std::int16_t charset = 128,
               const std::string& source = {}) {
    PageRecord record;
    record.dpi = 300;
    record.sourcePath = source.empty() ? "/scans/p" + std::to_string(id) + ".tif" : source;
    ASSERT_EQ(pageList_.AddPageCopy(record), id);
    ids_.push_back(id);
    textPage_.AddPage(id);
    cells += endCell();
    TextPageHeader header;
    header.cellCount = static_cast<std::int16_t>(cells.size());
    header.cells = cells.data();
    header.pageId = id;
    for (TextPageFont& font : header.fonts) font.charset = charset;
    const std::vector<Rect> rects{Rect{}, Rect{0, 0, 10, 10}};
    ASSERT_EQ(textPage_.WritePageText({&header, 1, {}, rects, nullptr}), 1);
    std::string layoutPath;
    ASSERT_EQ(textPage_.GetFltFileName(layoutPath, static_cast<int>(ids_.size())), 1);
    PageLayout layout;
    layout.areas = areas;
    ASSERT_EQ(writePageLayoutFile(layoutPath, layout), kLayoutOk);
  }

  // A block of the pages written, selected as `selected` says (all when
  // empty).
  UniqueGHandle pageList(std::vector<bool> selected = {}) {
    std::vector<SelectedPageEntry> entries;
    for (std::size_t i = 0; i < ids_.size(); ++i) {
      const bool on = selected.empty() || (i < selected.size() && selected[i]);
      entries.push_back({static_cast<std::uint16_t>(on ? 1 : 0), ids_[i], "p" + std::to_string(i + 1) + ".tif"});
    }
    return UniqueGHandle(makePageSelectionBlock(entries));
  }
  std::int16_t pageCount() const { return static_cast<std::int16_t>(ids_.size()); }

  std::string messageText(std::size_t i) const {
    return cp932ToUtf8(ui_.messages().at(i).text, Unconvertible::Replace).value_or("");
  }

  TestHome home_;
  fs::path work_, out_;
  CDrawListDlg pageList_;
  PageListRecognizedPages pages_{pageList_};
  std::vector<std::uint16_t> ids_;
  CTextPage textPage_{pages_};
  Settings settings_;
  COcrTxDoc doc_{settings_, textPage_};
  HeadlessTextView view_;
  EngineKindHost host_;
  ui::HeadlessEngineUi ui_;
  ui::ScopedEngineUi scope_{ui_};
  HeadlessDialogViews views_{ui_};
  FakeSaveHost saveHost_;
};

// The Shift-JIS bytes of UTF-8 text.
inline std::string sjis(std::string_view utf8) { return utf8ToCp932(utf8).value(); }
// UTF-16LE bytes of UTF-8 text.
inline std::string utf16le(std::string_view utf8) { return cp932ToUtf16leBytes(sjis(utf8)).value(); }

}  // namespace quvel::app::test
