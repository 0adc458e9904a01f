#pragma once
// The windows as the application object sees them: the main frame with its
// MDI children, the image document and view, the text view. The Qt windows
// (app/main/ui) implement these interfaces; tests fake them.
//
// Every pointer a port returns is borrowed: it stays valid until the next
// call that creates or closes a window.

#include <cstdint>
#include <string>

#include "app/document/ocr_file_host.h"
#include "platform/base/global_memory.h"
#include "platform/base/rect.h"

namespace quvel::app {

class AutomationFramePort;
class CDrawListDlg;
class COcrTxDoc;
class CTextPage;
class TextWindowPort;
struct Settings;

// Modes of the image frame (its mode commands).
inline constexpr int kImageModeArea = 51466;
inline constexpr int kImageModeEdit = 51467;

// The pages selected in the page-list bar, as the menu rules read them.
struct PageSelectionState {
  int count = 0;
  // With at most one selected: that page (or the current one) is processed.
  bool singleProcessed = false;
  bool allProcessed = false;
};

// The image document (`COcrDwDoc`): the current page image.
class ImageDocumentPort {
 public:
  virtual ~ImageDocumentPort() = default;
  // The page image's handle (borrowed) and its size; false without one.
  virtual bool CurrentImage(GHandle*& image, int& width, int& height) = 0;
  // Stores the image into the current page of the page list.
  virtual void StoreCurrentPageImage() = 0;
  // The document's path name (not added to the recent files).
  virtual void SetPathName(const std::string& path) = 0;
  // Hands the page image to the engine with `page`'s arguments.
  virtual void HandToEngine(const OcrEnginePage& page) = 0;
};

// The image view (`COcrDwView`) and its child frame.
class ImageWindowPort {
 public:
  virtual ~ImageWindowPort() = default;
  virtual bool IsVisible() const = 0;
  // kImageModeArea, kImageModeEdit or 0.
  virtual int FrameMode() const = 0;
  // Switches the frame to area mode and its mode box to entry 0.
  virtual void SetAreaMode() = 0;
  virtual void ChangeZoom(int divisor) = 0;
  // The divisor at which the page fits the view's client area.
  virtual int FittingZoomDivisor() const = 0;
  // Its place in a tiled arrangement: 1 first, 2 second.
  virtual void SetPlace(int place) = 0;
  virtual void SetSyncHighlightColour(std::uint32_t rgb) = 0;
  virtual void SetHighlightRect(const Rect& rect) = 0;
  virtual void EndHighlight() = 0;
  // The text of `text` drawn over the image, with its caret and selection.
  virtual void ShowTextOverlay(TextWindowPort& text) = 0;
  virtual void HideTextOverlay() = 0;
  virtual void RedrawTextCells(int first, int last) = 0;
  virtual void RefreshTextCaret() = 0;
  virtual bool HasAreas() const = 0;
  virtual bool HasSelectedArea() const = 0;
  // The kind of the current area (-2: none that can be read).
  virtual int CurrentAreaKind() const = 0;
  // A non-empty image-edit selection.
  virtual bool HasEditSelection() const = 0;
  virtual void RaiseFrame() = 0;
  // Removes the areas drawn on the page.
  virtual void ClearAreas() = 0;
};

// The text view (`COcrTxView`) and its child frame.
class TextWindowPort {
 public:
  virtual ~TextWindowPort() = default;
  virtual bool IsVisible() const = 0;
  // The window still exists (a partner may have gone).
  virtual bool HasWindow() const = 0;
  // The page shown: its order among the recognised pages, 0 when none.
  virtual int GetPageNo() const = 0;
  // The image rectangle of the character at the caret; false without one.
  virtual bool CaretImageRect(Rect& rect) const = 0;
  // Asked before synchronised display ends; false keeps it.
  virtual bool AgreeToEndSync() = 0;
  // The text scale 1/divisor.
  virtual void SetZoom(int divisor) = 0;
  virtual void SetPlace(int place) = 0;
  virtual void Update() = 0;
  // Raises, shows and updates its frame (and gives it the focus).
  virtual void RaiseFrame() = 0;
  virtual void FocusFrame() = 0;
  // Shows its page again in its display mode and refreshes its frame's
  // candidate bar.
  virtual void Redisplay() = 0;
};

// The main frame (`CMainFrame`): its children and the state the
// application object reads.
class MainFramePort {
 public:
  virtual ~MainFramePort() = default;

  // ---- The frame window
  // Creates the window with the automated (resource 5) or the interactive
  // menu (resource 4); its creation starts the engine. False when that
  // fails, after its message.
  virtual bool LoadFrame(bool automated) = 0;
  // The frame's text and base title (UTF-8).
  virtual void SetTitle(const std::string& title) = 0;
  virtual void ShowFrame() = 0;
  // The frame's settings, loaded when it was made.
  virtual Settings& FrameSettings() = 0;

  // ---- Documents and views of the MDI children
  virtual ImageDocumentPort* ImageDocument() = 0;
  virtual ImageWindowPort* ImageView() = 0;
  virtual COcrTxDoc* TextDocument() = 0;
  virtual TextWindowPort* TextView() = 0;
  // The text view of the active MDI child, null when that child holds no
  // text document.
  virtual TextWindowPort* ActiveTextView() = 0;
  // Makes the documents with their child windows; false when that fails.
  // The text document is titled `title`.
  virtual bool CreateTextDocument(const std::string& title) = 0;
  virtual bool CreateImageDocument() = 0;

  // ---- The frame's own state
  // 0 idle, else the running operation.
  virtual int GetRunMode() const = 0;
  // The text display mode: 1 layout display.
  virtual int TextDisplayMode() const = 0;
  virtual void SetTextScaleCommand(int command) = 0;
  // Makes page `id` current (storing the image document's state first);
  // false on failure.
  virtual bool ActivatePage(int id) = 0;
  virtual CDrawListDlg& PageList() = 0;
  // The page-list bar: the page's use mark shown or cleared, its item
  // removed, all pages selected.
  virtual void ShowPageUseMark(int id, bool used) = 0;
  virtual void RemovePageListItem(int id) = 0;
  virtual void SelectAllPages() = 0;
  // Deletes all pages; deletes the results of the selected pages.
  virtual void DeleteAllPages() = 0;
  virtual void DeleteSelectedResults() = 0;
  // Lays the image and text windows out again.
  virtual void RetileChildren() = 0;
  // The recognised pages the text document holds.
  virtual int RecognizedPageCount() const = 0;
  // The layout-processing mode of the frame.
  virtual bool LayoutProcessing() const = 0;
  virtual PageSelectionState SelectedPages() const = 0;
  // A command of the frame (its handler runs before the call returns).
  virtual void SendCommand(int command) = 0;
  virtual void UpdateWindow() = 0;
  // The page-list bar gets an item for page `id`.
  virtual void AddPageListItem(int id) = 0;
  // The text page files of the recognised pages.
  virtual CTextPage& TextPages() = 0;
  virtual void HideTextWindow() = 0;
  // The frame's option that saves colour pages reduced to black and white.
  virtual bool ReduceColourPages() const = 0;

  // ---- Requests of other programs
  // A command of another program (a later start, the session bus): false
  // for 520 characters or more; handed to the application's command
  // handler only while the window is enabled.
  virtual bool OnDDEExecute(const std::string& command) = 0;
  // The program's name on the session bus and the frame's object there;
  // false when there is no bus or another program holds the name.
  virtual bool OpenBusChannel() = 0;
  // What the automation object asks of the frame; null where the frame has
  // no such side (the tests' frames).
  virtual AutomationFramePort* Automation() { return nullptr; }
};

}  // namespace quvel::app
