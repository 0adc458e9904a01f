/*
 * Stands in for the windows around the application object, so that tests can set a state, run a
 * command and read the effect from plain fields. The frame owns both views and hands out bare
 * pointers to them, which are null until a view exists. An image view appears through
 * CreateImageDocument, while a text view has to be put into the frame by the test. Page activation
 * also moves the current page in a real page list, which the text pages consult through an
 * adapter.
 */
#pragma once
// A main frame, image view and text view without windows for the
// application object's tests: each records what it was asked and answers
// from public fields.

#include <memory>
#include <string>
#include <vector>

#include "app/document/page_list.h"
#include "app/document/text_page.h"
#include "app/main/app_ports.h"
#include "app/settings/settings_values.h"
#include "platform/base/byte_order.h"

namespace quvel::app::test {

// Implements the window and the document port in one object, so calls through either reach the
// same fields. Setters and queries share them too: after SetAreaMode, FrameMode answers
// kImageModeArea.
class FakeImageView : public ImageWindowPort, public ImageDocumentPort {
 public:
  bool IsVisible() const override { return visible; }
  int FrameMode() const override { return mode; }
  void SetAreaMode() override { mode = kImageModeArea; }
  void ChangeZoom(int divisor) override { zoom = divisor; }
  int FittingZoomDivisor() const override { return fittingDivisor; }
  void SetPlace(int p) override { place = p; }
  void SetSyncHighlightColour(std::uint32_t rgb) override { highlightColour = rgb; }
  // The counter tells a repeated call with the same rectangle from a single one.
  void SetHighlightRect(const Rect& rect) override { highlight = rect; ++highlights; }
  void EndHighlight() override { ++highlightEnds; }
  void ShowTextOverlay(TextWindowPort&) override { overlay = true; }
  void HideTextOverlay() override { overlay = false; }
  void RedrawTextCells(int first, int last) override { redrawn.push_back({first, last}); }
  void RefreshTextCaret() override { ++caretRefreshes; }
  bool HasAreas() const override { return areas; }
  bool HasSelectedArea() const override { return areaSelected; }
  int CurrentAreaKind() const override { return areaKind; }
  bool HasEditSelection() const override { return editSelection; }
  void RaiseFrame() override { ++raised; }
  // Reports that there is no image and leaves the three output arguments untouched.
  bool CurrentImage(GHandle*&, int&, int&) override { return false; }
  void StoreCurrentPageImage() override { ++storedImages; }
  void SetPathName(const std::string& path) override { pathName = path; }
  void HandToEngine(const OcrEnginePage&) override { ++handedToEngine; }
  void ClearAreas() override { ++areasCleared; }

  bool visible = true;
  int mode = kImageModeArea;
  int zoom = 1;
  // Differs from the initial zoom of 1, so that applying the fitting divisor shows up in zoom.
  int fittingDivisor = 3;
  int place = 0;
  std::uint32_t highlightColour = 0;
  Rect highlight{};
  int highlights = 0;
  int highlightEnds = 0;
  bool overlay = false;
  std::vector<std::pair<int, int>> redrawn;
  int caretRefreshes = 0;
  bool areas = false;
  bool areaSelected = false;
  int areaKind = 0;
  bool editSelection = false;
  int raised = 0;
  int storedImages = 0;
  std::string pathName;
  int handedToEngine = 0;
  int areasCleared = 0;
};

// Has a window at all times; visible changes only what IsVisible answers, so a hidden but existing
// view can be set up.
class FakeTextView : public TextWindowPort {
 public:
  bool IsVisible() const override { return visible; }
  bool HasWindow() const override { return true; }
  int GetPageNo() const override { return page; }
  // Fills rect even when hasCaret is false; callers have to go by the returned value.
  bool CaretImageRect(Rect& rect) const override {
    rect = caret;
    return hasCaret;
  }
  bool AgreeToEndSync() override { return agreeToEnd; }
  void SetZoom(int divisor) override { zoom = divisor; }
  void SetPlace(int p) override { place = p; }
  void Update() override { ++updates; }
  void RaiseFrame() override { ++raised; }
  void FocusFrame() override { ++focused; }
  void Redisplay() override { ++redisplays; }

  bool visible = true;
  int page = 1;
  Rect caret{10, 20, 30, 40};
  bool hasCaret = true;
  bool agreeToEnd = true;
  int zoom = 1;
  int place = 0;
  int updates = 0;
  int raised = 0;
  int focused = 0;
  int redisplays = 0;
};

// Answers the application object's questions about the frame from fields a test may change between
// calls. Commands are kept in lists where their order or arguments matter and in counters where
// only the number of calls does.
class FakeFrame : public MainFramePort {
 public:
  // The flag is recorded before the answer, so it can be checked after a failed load as well.
  bool LoadFrame(bool automated) override {
    loadedAutomated = automated;
    return loadSucceeds;
  }
  void SetTitle(const std::string& t) override { title = t; }
  void ShowFrame() override { shown = true; }
  Settings& FrameSettings() override { return settings; }
  // This and ImageView return the same object through different interfaces. The frame keeps
  // ownership.
  ImageDocumentPort* ImageDocument() override { return image.get(); }
  ImageWindowPort* ImageView() override { return image.get(); }
  COcrTxDoc* TextDocument() override { return nullptr; }
  TextWindowPort* TextView() override { return text.get(); }
  // Null while activeIsText is false, even if a text view exists.
  TextWindowPort* ActiveTextView() override { return activeIsText ? text.get() : nullptr; }
  // Notes the title and reports failure; text is left as it was.
  bool CreateTextDocument(const std::string& t) override {
    createdTextTitle = t;
    return false;
  }
  // Replaces any earlier view with one in its initial state, which makes pointers and references
  // to the old one invalid.
  bool CreateImageDocument() override {
    image = std::make_unique<FakeImageView>();
    return true;
  }
  int GetRunMode() const override { return runMode; }
  int TextDisplayMode() const override { return textDisplayMode; }
  void SetTextScaleCommand(int command) override { textScaleCommand = command; }
  // The id is recorded even when activation is set to fail, but the current page changes only on
  // success.
  bool ActivatePage(int id) override {
    activated.push_back(id);
    if (!activateSucceeds) return false;
    PageInfoOnlyCurrent(id);
    return true;
  }
  CDrawListDlg& PageList() override { return pages; }
  void ShowPageUseMark(int id, bool used) override { useMarks.push_back({id, used}); }
  void RemovePageListItem(int id) override { removedItems.push_back(id); }
  void SelectAllPages() override { ++allSelected; }
  void DeleteAllPages() override { ++allDeleted; }
  void DeleteSelectedResults() override { ++resultsDeleted; }
  void RetileChildren() override { ++retiles; }
  int RecognizedPageCount() const override { return recognizedPages; }
  bool LayoutProcessing() const override { return layoutProcessing; }
  PageSelectionState SelectedPages() const override { return selection; }
  void SendCommand(int command) override { commands.push_back(command); }
  void UpdateWindow() override { ++windowUpdates; }
  void AddPageListItem(int id) override { addedItems.push_back(id); }
  CTextPage& TextPages() override { return textPages; }
  void HideTextWindow() override { ++textWindowHidden; }
  bool ReduceColourPages() const override { return reduceColour; }
  bool OnDDEExecute(const std::string& command) override {
    ddeCommands.push_back(command);
    return true;
  }
  bool OpenBusChannel() override { return busChannel; }

  // Makes page `id` current through the page list's own block.
  void PageInfoOnlyCurrent(int id) {
    std::vector<std::uint8_t> block;
    pages.WritePageList(block);
    // The current page's id is a little-endian word at offset 2 of the block. Editing it between a
    // write and a read leaves the rest of the list as it was written, and an id is cut to 16 bits.
    writeLe16(block.data() + 2, static_cast<std::uint16_t>(id));
    (void)pages.ReadPageList(block);
  }

  bool loadSucceeds = true;
  bool loadedAutomated = false;
  std::string title;
  bool shown = false;
  Settings settings;
  std::unique_ptr<FakeImageView> image;
  std::unique_ptr<FakeTextView> text;
  bool activeIsText = false;
  std::string createdTextTitle;
  int runMode = 0;
  int textDisplayMode = 0;
  int textScaleCommand = 0;
  bool activateSucceeds = true;
  std::vector<int> activated;
  CDrawListDlg pages;
  std::vector<std::pair<int, bool>> useMarks;
  std::vector<int> removedItems;
  int allSelected = 0;
  int allDeleted = 0;
  int resultsDeleted = 0;
  int retiles = 0;
  int recognizedPages = 0;
  bool layoutProcessing = false;
  PageSelectionState selection;
  std::vector<int> commands;
  int windowUpdates = 0;
  std::vector<int> addedItems;
  // Members are built in the order they are declared: this adapter refers to pages, and textPages
  // refers to the adapter. Moving either one above what it refers to would hand out a reference to
  // an object not yet built.
  PageListRecognizedPages recognized{pages};
  CTextPage textPages{recognized};
  int textWindowHidden = 0;
  bool reduceColour = false;
  std::vector<std::string> ddeCommands;
  bool busChannel = false;
};

}  // namespace quvel::app::test
