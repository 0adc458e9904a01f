#pragma once
// What the OCR document file needs of the application object, the main
// window, the page list and the documents and views, in one interface: the
// program implements it, tests fake it.
//
#include <cstdint>
#include <string>


namespace quvel::app {

class CDrawListDlg;
class COcrTxDoc;
class CTextPage;
class DialogViews;

// Main window commands the file sends.
inline constexpr int kCmdStoreImagePageState = 17008;  // the image page's state into the page list
inline constexpr int kCmdCommitImageEdits = 17002;     // the current page's image edits

// How the engine is given a page's image (SetLayoutImage's arguments).
struct OcrEnginePage {
  std::int32_t imageMode = 0;
  std::int32_t layoutParamA = 0;
  std::int32_t layoutParamB = 0;
  int camera = 0;  // 1 for image mode 99
};

class OcrFileHost {
 public:
  virtual ~OcrFileHost() = default;

  // ---- Application object and main window
  // The dialogs of the program (progress, duplicate question, alerts).
  virtual DialogViews& Views() = 0;
  virtual void SendFrameCommand(int command) = 0;
  virtual void UpdateMainWindow() = 0;
  // The main window's "カラー画像を白黒に減色して保存" option.
  virtual bool ReduceColourPages() = 0;
  // Stores the image document's page image state as the current page's
  // layout state and saves its layout field file; nothing without an image
  // document.
  virtual void StoreCurrentImagePage() = 0;
  // Writes the text view's edited page back; nothing without a text view.
  virtual void SaveTextViewPage() = 0;
  // At least `megabytes` MiB free on the work folder's disk (true when it
  // cannot be asked); shows message 1305 itself when not.
  virtual bool CheckDiskSpace(int megabytes) = 0;
  // The alert with a help topic (page list full).
  virtual void ShowAlertWithHelp(const std::string& message, const std::string& helpTopic) = 0;
  virtual void AddToRecentFiles(const std::string& path) = 0;
  virtual void BackupWorkState() = 0;

  // ---- Page list
  virtual CDrawListDlg& PageList() = 0;

  // ---- Image document and view
  // Gets or creates the image document; false when it or its view is
  // missing.
  virtual bool PrepareImageDocument() = 0;
  // Adds the page's item to the page-list bar.
  virtual void AddPageListItem(std::uint16_t id) = 0;
  // The image document's path name (not added to the recent files).
  virtual void SetImageDocumentPath(const std::string& path) = 0;
  // Makes the page current in the main window: false on failure.
  virtual bool ActivatePage(std::uint16_t id) = 0;
  // Hands the image document's page image to the engine.
  virtual void SetLayoutImage(const OcrEnginePage& page) = 0;
  // Clears the image view's areas (when there is an image view).
  virtual void ClearImageAreas() = 0;

  // ---- Text document and view
  // The text document, shown and raised, made when there is none; null
  // when it cannot be made. Its first view holds the page header.
  virtual COcrTxDoc* GetOrCreateTextDoc() = 0;
  // The text page files' manager.
  virtual CTextPage& TextPages() = 0;

  // ---- Windows after a page
  virtual bool HasTextView() = 0;
  // Redisplays the text view in its mode and refreshes its candidate bar.
  virtual void RedisplayTextView() = 0;
  virtual void TileChildWindows() = 0;
  virtual void HideTextWindow() = 0;
  // The application's current arrangement of image and text.
  virtual int CurrentArrangement() = 0;
  virtual bool ImageFrameVisible() = 0;
  // 1 side by side, 2 one above the other, other values end synchronised
  // display.
  virtual void ApplyArrangement(int arrangement) = 0;
  virtual void SyncImageToTextCursor() = 0;
  // Repaints the text view, refreshes the find dialog, passes the focus.
  virtual void RefreshViewsAfterPage() = 0;
};

}  // namespace quvel::app
