#pragma once
// The page list: the document's ordered pages (at most kMaxPages), each a
// PageRecord with its work files, the id of the current page and the
// recognition areas of the current page. Every intake path adds pages
// through it, the recognition loops walk it, the save dispatcher asks it
// for page lists, and the work-state and OCR document files store its
// records. It is the model under the page order dialog; main thread only.
//
// Page arguments are ids; where a comment says "0 = current", an id of 0
// (or, where it says so, 0 or less) names the current page. An absent page
// gives the failure value stated and changes nothing.
//
// The page-list block (little-endian), as the work-state file holds it:
//   offset 0  i16  number of records N, 0..10000
//   offset 2  i16  current page id; 0 when N is 0
//   offset 4       N PageRecords of kPageRecordSize bytes, in page order
//
// A page's work files lie in the work folder (folder slot 8), named after
// the title T of its work image "W/T.tif": the ruled lines "W/T.drw", the
// field file "W/FLD/T.fld" with its recognition image "W/FLD/T.fld.rcg" and
// the derived images "W/FLD/Image/T.bpc", ".gpc", ".cpc", ".mpc". Work
// names compare ignoring ASCII case: on a disk that ignores case, Scan.tif
// and scan.tif are one file.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/document/page_record.h"
#include "app/document/recognized_pages.h"
#include "platform/base/global_memory.h"
#include "platform/ui/engine_ui.h"

namespace quvel {
class PendingFile;
}

namespace quvel::app {

class DialogViews;

// Size of a new page, in pixels.
struct PageSize {
  std::int16_t width = 0;
  std::int16_t height = 0;
};

// Size of the page-list block of `count` records.
constexpr std::size_t pageListBlockSize(std::size_t count) { return 4 + count * kPageRecordSize; }

// Where the registration checks show their messages: the dialogs of the
// program (headless in tests), the owner of plain message boxes and the
// program's help file, in front of "::/<page>" (CP932).
struct PageListMessages {
  DialogViews* views = nullptr;  // null: no message is shown
  ui::WindowRef owner = nullptr;
  std::string helpFile;
};

// Results of CheckInputFileRegistered, as the intake operations give them.
inline constexpr int kInputFileOpen = 0;
inline constexpr int kInputFileCancelled = 1;
inline constexpr int kInputFileSkipped = 2;

class CDrawListDlg {
 public:
  CDrawListDlg();
  CDrawListDlg(const CDrawListDlg&) = delete;
  CDrawListDlg& operator=(const CDrawListDlg&) = delete;

  // ---- The records
  std::size_t size() const { return records_.size(); }
  // The records in page order.
  const std::vector<PageRecord>& records() const { return records_; }

  // ---- Creation, deletion, order
  // Saves `image` (when not null) as the work image of `sourcePath` with
  // its ruled lines and appends a page for it, which becomes current. The
  // new id; -1 when the list holds kMaxPages pages; 0 when the work name
  // cannot be formed, `sourcePath` does not fit a path field, the image
  // cannot be written or no id is free (nothing added, current unchanged).
  int AddPage(GHandle image, PageSize size, std::int16_t dpi, std::string_view sourcePath, std::int32_t multiLevel,
              std::int16_t sourceType, std::int16_t rotation);
  // Appends a copy of a stored record under a new id, with useCount and
  // mark 0 (every other field kept), and makes it current. The id; -1 when
  // full or no id is free.
  int AddPageCopy(const PageRecord& record);
  // Deletes the page's work image, ruled lines and field files; keeps the
  // record with dpi 0 while a result uses it, else removes it (a current
  // page leaves no current page). 1 done, 0 absent.
  int DeletePage(int id);
  // DeletePage of every page, then no current area list. 0.
  int DeleteAllPages();
  // Moves the record at list position `from` (0-based) before the record
  // at `to`, or after it when moving down. 1 done or nothing to do, 0 when
  // a position holds no record.
  int MovePage(int from, int to);
  // Sorts the records by the file names of their sourcePath (CP932 bytes,
  // case counts, an empty name first). Not stable. The current id stays.
  void SortBySourceName();
  // The id the next page would get: the first id from 1 that no page has.
  int NewPageId() const;

  // ---- The page-list block
  // Appends the block to `out`.
  void WritePageList(std::vector<std::uint8_t>& out) const;
  // Appends the block to a file being written; false on a write failure.
  [[nodiscard]] bool WritePageList(PendingFile& file) const;
  // Reads a block from the front of `block`, replacing the list's records
  // (ids kept) and its current id; `used` receives the block's size. The
  // stored current id; -1, the list and `used` unchanged, when the count
  // is outside 0..kMaxPages, the records are not all there, an id is
  // outside 1..kMaxPages or repeated, a path is not terminated, or the
  // current id is neither 0 nor a read id. Files are not touched.
  int ReadPageList(std::span<const std::uint8_t> block, std::size_t* used = nullptr);

  // ---- Current page
  int GetCurPageId() const { return currentId_; }
  // Loads the page's work image (with its ruled lines) and field file: the
  // page becomes current, `info` receives the image (the caller owns it),
  // size, resolution, rotation, colour flag, source type, the sourcePath in
  // info.path and the area state; 1. 0 for an id of 0 or less, an absent
  // page, or one without image or whose image cannot be loaded (a
  // recognised one still becomes current).
  int LoadPage(int id, PageImageInfo& info);
  // Takes areaList, areaData and areaCount of `info` as the current page's
  // area state. The list does not own the area list: the image view that
  // hands it in does, and receives the one a LoadPage reads.
  void SetCurFldState(const PageImageInfo& info);
  Fld* CurAreaList() const { return areaList_; }
  char* CurAreaData() const { return areaData_; }
  std::int16_t CurAreaCount() const { return areaCount_; }
  // Saves the current area state into the current page's field file: the
  // engine's result; 0 without a current page.
  int SaveCurPageFld();
  // Deletes the current page's field files and drops the area list: 1, or
  // 0 without a current page.
  int DeleteCurPageFldFiles();
  // Takes width, height and rotation of `info` into the current page and
  // saves info.image over its work image with its ruled lines. 1 done; 0
  // without a current page or when it has no image (nothing changes), or
  // when info.image is null (the size is still taken) or cannot be saved.
  int StoreCurPageImage(const PageImageInfo& info);
  // status = 1 of the current page.
  void SetCurPageProcessed();
  int GetCurPageMark() const;
  int GetCurPageImagePath(std::string& path) const;

  // ---- Per-page queries and setters
  int FindPageIndex(int id) const;  // 0-based position, -1 absent
  // The id of the page whose imagePath is the work name of `path` (ASCII
  // case ignored); 0 none; -1 when the work name cannot be formed.
  int FindPageByPath(std::string_view path) const;
  // Copies the record: 1, or 0 when absent (then only record.id = id).
  int GetPageRecord(int id, PageRecord& record) const;
  // Fills `info` with the page's imagePath, size, resolution, flags and
  // the current area state; with `load`, the work image (with its ruled
  // lines handed to the engine when `withDrawing`), owned by the caller.
  // 1; 0 when absent, without image or the load fails.
  int GetPageImageInfo(int id, PageImageInfo& info, bool withDrawing, bool load) const;
  int GetPageImagePath(int id, std::string& path) const;    // 0 found, -1 absent
  int GetPageSourceName(int id, std::string& name) const;  // 0 = current; 1 not empty, 0 empty or absent
  // Sets sourcePath (0 = current; empty empties it): 1; 0 when absent or
  // the name does not fit a path field.
  int SetPageSourceName(int id, std::string_view name);
  int GetPageMark(int id) const;  // -1 absent
  int HasPageImage(int id) const;  // 1 when dpi > 0, else 0
  int GetPageStatus(int id) const;  // 0 = current; -1 absent
  int SetPageStatus(int id, int status);  // 0 = current; the status set, -1 absent
  int GetPageArrange(int id) const;  // 0 = current; -1 absent
  int SetPageArrange(int arrangement, int id);  // 0 = current; the value set, -1 absent
  int SetRunMark(int id, int value);  // 0 = current; 1 done, 0 absent
  void ClearRunMarks();
  int GetPageColourFlag(int id) const;  // 0 = current; multiLevel, 0 absent
  int GetPageImageMode(int id) const;  // 0 absent
  int SetPageImageMode(int id, int mode);  // 1 done, 0 absent
  int GetPageImageParamA(int id) const;  // -1 absent
  int SetPageImageParamA(int id, int value);  // 0 done, -1 absent
  int GetPageImageParamB(int id) const;  // -1 absent
  // -1 absent; useCount 0 or less: 1 when not processed, else 0; otherwise
  // 2 with image, 3 without.
  int GetPageUseState(int id) const;
  // 0 or less = current. -1 absent; 0 not recognised; 1 without image, 2 with.
  int GetPageResultState(int id) const;
  // A result takes the page: useCount + 1, mark = id. 1 with image, 0
  // without, -1 absent.
  int AddPageUse(int id);
  // A result lets the page go: useCount - 1, mark 0, status 0. 0 while used
  // or with image; otherwise the record is removed and the result is 1. -1
  // absent.
  int ReleasePageUse(int id);

  // ---- Counting, order and iteration
  int CountImagePages() const;
  // The id of the n-th page (1-based), counting only pages with an image
  // when `imagesOnly`; -1 when n is below 1 or above the record count, 0
  // when there is no such page.
  int GetPageIdByOrder(int n, bool imagesOnly) const;
  int GetPageOrder(int id, bool imagesOnly) const;  // 1-based, 0 not found
  int GetRecognizedPageIdByOrder(int n) const;  // -1 none
  int GetRecognizedPageOrder(int id) const;  // 1-based, -1 not found
  // Walks from `position` (below 0: next to the current page) forward
  // (direction > 0) or backward to the next page that qualifies: its
  // imagePath goes to *path (when given), `position` one step beyond it,
  // and the result is its id; at the end `position` is the record count or
  // -1 and the result 0. -1 on an empty list, or when the walk starts next
  // to a current page that is missing or below position 0.
  int GetAdjacentPage(std::string* path, int& position, int direction, bool imagesOnly, bool recognizedOnly) const;
  // The same forward over the pages of the current run (recognised,
  // runMark 1, with image).
  int GetNextRunPage(int& position, std::string* path) const;
  int CountRunPages() const;

  // Id arrays: a block of i16 ids in page order handed to the caller, who
  // frees it (*block null when none is handed). The number of entries; -1
  // when the list is empty (or memory runs out).
  int GetUnprocessedPageIds(GHandle* block) const;  // an empty block too
  int GetRecognizedPageIds(GHandle* block) const;   // no block and 0 when none
  int GetAllPageIds(GHandle* block) const;
  // SelectedPageEntry blocks (app/core/page_selection.h), unselected, with
  // the file name of each page's sourcePath; no block and 0 when none.
  int GetRecognizedPageList(GHandle* block) const;
  int GetPageNameList(GHandle* block) const;
  int GetPageNameListFor(GHandle* block, std::span<const std::int16_t> ids) const;

  // ---- Work files
  // The field file, recognition image and derived image paths of a work
  // image path: false, `path` untouched, without a work folder or when the
  // result would not fit a path field.
  static bool MakeFldPath(std::string& path);
  static bool MakeRcgPath(std::string& path);
  static bool MakeFldImagePath(std::string& path, std::string_view extension);
  // The engine's SaveFldToFile / LoadFldFromFile on the record's field
  // file; their results (0 when the name cannot be formed).
  static int SaveFldFor(const PageRecord& record, Fld* areaList, const char* areaData, std::int16_t areaCount);
  static int LoadFldFor(const PageRecord& record, Fld** areaList, bool replace, char* areaData,
                        std::int16_t* areaCount);
  // Loads the page's field file into `areaList` (replacing it): 0 when
  // absent, else the engine's result.
  int LoadPageFld(int id, Fld** areaList) const;
  // Delete the field file, the recognition image and the four derived
  // images / the work image and its ruled lines; missing files are
  // skipped and errors swallowed. 1.
  static int DeleteFldFiles(const PageRecord& record);
  static int DeletePageImageFiles(const PageRecord& record);
  // Appends the next page id in five digits and ".tif" to the prefix: 1;
  // 0, prefix unchanged, when that id is 0 or the prefix has 247 bytes or
  // more.
  int MakeScanImageName(std::string& prefix) const;
  // Appends the duplex page counter in five digits and ".tif" and steps it
  // (odd values up by 2, even ones down by 2): 1 while the counter stays 0
  // or more, else 0; 0, prefix unchanged, for a prefix of 247 bytes or more.
  static int MakeDuplexScanImageName(std::string& prefix);
  // The process-wide duplex page counter.
  static void SetDuplexPageCounter(int value);
  static int DuplexPageCounter();

  // ---- Registration checks
  void setMessages(PageListMessages messages) { messages_ = std::move(messages); }
  // 0 when the work name of `path` is free; 1 when it is taken or cannot
  // be formed (with `ask`, said in a message).
  int CheckFileRegistered(std::string_view path, bool ask);
  // Checks an input file before it is opened, page by page for a
  // multi-page file: kInputFileOpen, kInputFileCancelled (stop the whole
  // operation) or kInputFileSkipped. "Ignore all" clears `ask`.
  int CheckInputFileRegistered(std::string_view path, bool& ask, bool useQuestion);

 private:
  PageRecord* find(int id);
  const PageRecord* find(int id) const;
  // id, or the current id for 0 (or for 0 and below with `orBelow`).
  int resolve(int id, bool orBelow = false) const;
  void removeAt(std::size_t index);
  // Deletes the page's files and keeps or removes its record.
  void deletePageAt(std::size_t index);
  int idBlock(GHandle* block, bool (*qualifies)(const PageRecord&), bool freeWhenNone) const;
  int entryBlock(GHandle* block, const std::vector<const PageRecord*>& pages) const;
  // Messages of the registration checks.
  void showNameTooLong(std::string_view path);
  void showAlreadyRegistered(std::string_view title);
  int askAlreadyRegistered(std::string_view title, bool& ask);
  int checkOnePageName(std::string_view path, std::string_view title, bool& ask, bool useQuestion);

  std::vector<PageRecord> records_;
  int currentId_ = 0;
  Fld* areaList_ = nullptr;
  char* areaData_ = nullptr;
  std::int16_t areaCount_ = 0;
  PageListMessages messages_;
};

// What the text page manager needs of the page list, read from it.
class PageListRecognizedPages : public RecognizedPages {
 public:
  explicit PageListRecognizedPages(CDrawListDlg& pages) : pages_(pages) {}
  std::uint16_t GetRecognizedPageIdByOrder(int position) override;
  int GetRecognizedPageOrder(std::uint16_t pageId) override;
  void AddPageUse(std::uint16_t pageId) override;
  void ReleasePageUse(std::uint16_t pageId) override;

 private:
  CDrawListDlg& pages_;
};

}  // namespace quvel::app
