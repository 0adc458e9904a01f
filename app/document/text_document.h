#pragma once
// COcrTxDoc, the recognised-text document: one per program run. It holds
// the cells and rectangles of the page the text view shows, takes each
// recognised page from recognition control (AppendRecognizedText) and turns
// the engine's cell stream into document text, writes the page's text page
// file and layout files, reads pages back for the savers and automation,
// and keeps the save options the result save dialog edits.
//
// No window code: the text view is reached through TextViewPort, the
// application object and the main window through TextDocumentHost, the
// main window's settings through Settings, the page files through
// CTextPage.
//
// Capacities: a page holds at most kMaxPageCells cells (end cell included)
// and the document at most kMaxPageRects rectangles (placeholder included).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/document/pdf_security.h"
#include "app/document/save_host.h"
#include "app/document/save_options.h"
#include "app/document/text_corrector.h"
#include "app/document/text_document_host.h"
#include "app/document/text_page.h"
#include "app/document/text_view_port.h"
#include "app/settings/settings_values.h"
#include "platform/base/global_memory.h"
#include "records/half_width_cells.h"

namespace quvel::app {

class CDrawListDlg;
struct SaveFormat;

// The cell buffer: room for kMaxPageCells cells and 10 bytes more.
inline constexpr std::size_t kCellBufferBytes = 360046;
// The rectangle block of a page read back: kMaxPageRects rectangles.
inline constexpr std::size_t kPageRectBlockBytes = 320032;

// Modes of AppendRecognizedText.
inline constexpr int kAppendNewPage = 0;   // a new recognised page
inline constexpr int kAppendToPage = 2;    // appended to the current page
// any other value: replaces the current page

struct PageImageSize {
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint16_t resolution = 0;  // dots per inch
};

// One recognised page as recognition control hands it over (borrowed).
struct RecognizedPageText {
  std::span<const TextCell> cells;  // the engine's cells, end cell not included
  std::span<const Rect> rects;      // element 0 the placeholder
  std::uint16_t pageId = 0;
  std::span<const PictureAreaRecord> pictureAreas;  // the page's new picture and automatic areas
  int languageCode = 0;
  PageImageSize image;
  int mode = kAppendNewPage;
  const std::vector<std::uint16_t>* confidences = nullptr;  // one per rectangle, or null
  // The half-width output recognition was asked for (off when null): the
  // corrector reads the cells in full width and they go back as recognition
  // would have written its choices.
  const HalfWidthOutput* halfWidth = nullptr;
};

class COcrTxDoc {
 public:
  // `settings` (the main window's values) and `textPage` (the page files'
  // manager) are borrowed for the document's life. Allocates and locks the
  // cell buffer and loads the save options.
  COcrTxDoc(Settings& settings, CTextPage& textPage);
  ~COcrTxDoc();
  COcrTxDoc(const COcrTxDoc&) = delete;
  COcrTxDoc& operator=(const COcrTxDoc&) = delete;

  // The first view, borrowed; its header's cell address becomes the cell
  // buffer. Null detaches it.
  void AddView(TextViewPort* view);
  TextViewPort* GetFirstView() const { return view_; }
  // Null restores the defaults of TextDocumentHost.
  void SetHost(TextDocumentHost* host);
  // The windows the saves need (null restores the default: no dialogs).
  void SetSaveHost(DocumentSaveHost* host);
  // The page list the saves take their pages from (borrowed; null: none).
  void SetPageList(CDrawListDlg* pages) { pageList_ = pages; }
  // The corrector of recognised pages (libocrthread unless set; null
  // restores it).
  void SetCorrector(TextCorrector* corrector);

  bool IsModified() const { return modified_; }
  void SetModifiedFlag(bool modified = true) { modified_ = modified; }
  const std::string& GetTitle() const { return title_; }

  // A new document: one empty page (the end cell); the view's page reset;
  // not modified. 1, or 0 without a cell buffer.
  int OnNewDocument();
  // The text document is never opened from a file: 0.
  int OnOpenDocument(const std::string& path);
  // Ends the linked display of image and text.
  void OnCloseDocument();
  // When modified, asks "認識結果を保存しますか？" (Yes, No, Cancel): Cancel
  // gives 0; Yes saves the result with SaveRecognitionResult (0 when that
  // fails or is cancelled); Yes with success and
  // No clear the modified flag and give 1. Not modified: 1. While messages
  // are off nothing is asked and the answer is No.
  int SaveModified();

  // Takes a recognised page over (see text_document.cpp for the steps):
  // the result of the page file's final write (1 written, 0 failed); 0
  // without a view or cell buffer, or when the page layout file cannot be
  // written. A page that does not fit is cut after its last field whose
  // cells and rectangles both fit, with a message.
  int AppendRecognizedText(const RecognizedPageText& page);
  // Copies `rects` behind the held ones (append mode) or in their place; in
  // append mode an all-zero placeholder becomes (1, 1, 1, 1). 1, or 0 with
  // nothing changed when the buffer cannot grow.
  int AppendRects(std::span<const Rect> rects, int mode);

  // Loads page `page` (negative: the last recognised one) of
  // `recognizedCount` into the view and the buffers, titles the document
  // "TEXT" and gives the view the page's fonts. The view, or null.
  TextViewPort* RestorePageText(int recognizedCount, int page);

  // Reads recognised page `page` (0: the current one) into a new block of
  // kCellBufferBytes: its cell count, 0 without a view or for a page that
  // cannot be read, -1 for a bad page number or when memory fails. The
  // caller owns the block.
  int ReadPageCells(UniqueGHandle& cells, int page);
  // The same, also handing over a block of kPageRectBlockBytes with the
  // page's rectangles and, when `confidences` is given, the page's
  // confidence values. A page without rectangles gives 0 and no blocks.
  int ReadPageCellsAndRects(UniqueGHandle& cells, UniqueGHandle& rects, std::vector<std::uint16_t>* confidences,
                            int page);

  // Rectangles in use in `rects`, placeholder included: counting from
  // element 1, the first element whose bottom is 0 or less ends the count.
  // 0 for no block.
  static int CountUsedRects(GHandle rects);

  // ---- Plain-text saves (text_save.cpp)

  // Writes the selected pages of `list` (`count` entries) as text to
  // `path`: Shift-JIS, or UTF-16 for format code 14, by the pages' layout
  // areas and the book-attribute `fieldFilter` (0: every text area), with
  // the page terminator line; with `append` behind the existing file (a
  // final 0x1A overwritten); with `progress` in progress dialog 274. The
  // target is replaced only when complete. 1 written (also when cancelled,
  // the target then untouched, or when no page qualified); 0 failed
  // (without a list, or after message 51498 or 51482 while messages are
  // on). Clears the modified flag when every entry was written.
  int SaveAsText(const std::string& path, int append, std::int16_t count, GHandle list, int progress,
                 int formatCode, int fieldFilter);
  // The save into the other vendor's document folder, never found here: 0.
  int SaveToInfoFolder();
  // Writes recognised page `position` whole as Shift-JIS text to `path`,
  // for a hand-off: 1 written (also when the page cannot be read), 0
  // failed (message 51482), kNotEnoughDiskSpace (message) when the disk
  // lacks the text's size and 100 bytes.
  static constexpr std::int16_t kNotEnoughDiskSpace = -999;
  std::int16_t WritePageTextFile(const std::string& path, int position);

  // ---- The save dispatcher (save_dispatch.cpp)

  // The interactive save: the result save dialog (given folder or the last
  // one, folder slot 1), then the chosen format's driver or, with
  // "UseImageName", the per-page save. Non-zero saved; 0 cancelled,
  // failed ("正常に保存できませんでした。") or without view or pages.
  int SaveRecognitionResult(const std::string* folder = nullptr, const std::string* title = nullptr);
  // The selected pages of `list` saved in format `code` (save_formats.h):
  // the driver's success (1) or 0; the PDF security step follows the PDF
  // codes.
  int SaveAsFormat(const std::string& path, int code, std::int16_t count, GHandle list, int progress,
                   int pictureFlag, int filter);
  // Every recognised page (`allPages`) or the current one saved in format
  // `code`; 0 without view, recognised pages or current page.
  int SaveForAutomation(int code, const std::string& path, int allPages, int progress);
  // Every recognised page into folder/name + the code's extension, after
  // an OK/Cancel question when it exists; clears the modified flag on
  // success. The save's result, 0 when cancelled.
  int AutoSaveAllToFile(const std::string& folder, const std::string& name, int code);
  // Each page of the processing run into its own file, named after its
  // image file or "<base>_00001" onwards, after the overwrite question: the
  // result of the last save, 0 when the question was cancelled.
  int AutoSaveByImageName(const std::string& folder, int code);
  int AutoSaveNumbered(const std::string& folder, const std::string& baseName, int code);
  // Each selected page of `list` into its own file named after its title,
  // after the overwrite question; the list's selection is put back. 1
  // (also after a Cancel), 0 without list or view. Clears the modified flag
  // when every entry was saved.
  int SaveEachPageToFolder(const std::string& folder, int code, std::int16_t count, GHandle list, int progress,
                           int filter);
  // The pages of a transfer from the page-list bar's selection: 1 with a
  // new list in `list` (`count` entries), 0 when nothing is selected, 99
  // when the page question was cancelled.
  int SelectTransferPages(std::int16_t& count, UniqueGHandle& list);
  // Encrypts the saved PDF at `path` (pdf_security.h): 1, or 0 with a
  // message (while messages are on) and the file unprotected as written.
  int ApplyPdfSecurity(const std::string& path, const PdfSecurityRecord& record);
  // The text of area `area` (1-based) of the current page for a file name;
  // empty for a picture, a language code from 3 or no such area.
  void GetAreaTextForName(std::string& out, int area);
  // The name field `field` of the current page's text gives (save_names.h,
  // CP932); empty without a recognised current page.
  std::string MakeSaveNameFromText(int field);

  TextSaveOptions& SaveOptions() { return options_; }
  void LoadSaveOptions();
  void StoreSaveOptions();

  // The rectangle buffer (the text view grows it in place) and its count.
  UniqueGHandle* GetRectBufferPtr() { return &rects_; }
  void SetRectCount(std::int16_t count) { rectCount_ = count; }
  std::int16_t GetRectCount() const { return rectCount_; }
  std::int16_t GetCellCount() const { return cellCount_; }
  // The cells in the buffer, end cell included, for a page put there whole.
  void SetCellCount(std::int16_t count) { cellCount_ = count; }
  // The cell buffer: kMaxPageCells cells, locked for the document's life.
  TextCell* CellBuffer() const { return cells_; }

 private:
  struct PageCut;
  struct PageWrite;
  class OverwriteQuestion;
  struct SaveRequest {
    std::string path;
    int code = 1;
    std::int16_t count = 0;
    GHandle list = nullptr;
    int progress = 0;
    int filter = 0;
    int append = 0;
  };

  // Runs the driver of `format`; `explained` tells whether a message said
  // why it failed.
  bool runSaveDriver(const SaveFormat& format, const SaveRequest& request, bool& explained);
  int autoSaveRunPages(const std::string& folder, int code, const std::string* numberedBase);
  // A new block of the recognised pages, none selected: their number (-1
  // without a page list or pages).
  std::int16_t recognizedPageList(UniqueGHandle& list) const;
  std::uint16_t currentPageMark() const;
  // The layout areas of the current page; none when its file cannot be read.
  std::vector<LayoutAreaRecord> currentPageAreas();

  void runCorrector(std::span<TextCell> cells, std::span<const Rect> rects, int resolution,
                    const HalfWidthOutput* halfWidth);
  PageCut fitPage(std::span<TextCell> cells, int rectCount, bool append, int existingCells) const;
  void copyIntoDocument(std::span<const TextCell> cells, bool append, int rectBase);
  std::vector<std::uint16_t> confidencesToWrite(const RecognizedPageText& page, bool append, int rectBase,
                                                int newRects) const;
  int writePageFile(const std::vector<PictureAreaRecord>& areas, const std::vector<std::uint16_t>* confidences);
  void syncViewHeader();
  std::span<const Rect> lockedRects(GLockGuard& lock) const;
  int readPage(UniqueGHandle& cells, std::vector<Rect>* rects, std::vector<std::uint16_t>* confidences, int page);

  Settings& settings_;
  CTextPage& textPage_;
  TextViewPort* view_ = nullptr;
  TextDocumentHost defaultHost_;
  TextDocumentHost* host_ = &defaultHost_;
  DocumentSaveHost defaultSaveHost_;
  DocumentSaveHost* saveHost_ = &defaultSaveHost_;
  CDrawListDlg* pageList_ = nullptr;
  OcrThreadCorrector defaultCorrector_;
  TextCorrector* corrector_ = &defaultCorrector_;

  UniqueGHandle cellBlock_;
  TextCell* cells_ = nullptr;  // the locked cell block
  UniqueGHandle rects_;
  std::int16_t cellCount_ = 0;
  std::int16_t rectCount_ = 0;
  bool modified_ = false;
  std::string title_;
  TextSaveOptions options_;
};

}  // namespace quvel::app
