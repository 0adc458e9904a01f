// The page list: records, ids, current page, use counts, iteration and the
// page-list block (page_list.h). The work files are in page_work_files.cpp,
// the registration checks in page_registration_check.cpp.

#include "app/document/page_list.h"

#include <algorithm>
#include <cstring>

#include "app/core/page_image_files.h"
#include "app/core/page_selection.h"
#include "app/core/path_names.h"
#include "app/core/work_paths.h"
#include "platform/base/byte_order.h"
#include "platform/base/cp932.h"
#include "platform/base/pending_file.h"

namespace quvel::app {
namespace {

// Keeps the pages of a document in their display order, each with an id that stays the same when
// the order changes, and tracks the current page by that id. Adding or loading a page makes it
// current, and removing the current one leaves none. A page used by the recognition result
// outlives its deletion: the record stays until the last use is released. The list is stored as
// one block that is fully checked on reading before it replaces the records. Small predicates
// choose the pages for the counts, searches and id lists, and a small adapter hands the recognised
// pages to the text pages.
bool recognized(const PageRecord& r) { return r.recognized(); }
bool anyPage(const PageRecord&) { return true; }
bool unprocessed(const PageRecord& r) { return r.id > 0 && r.hasImage() && r.status == kPageNotProcessed; }
// Shared by GetNextRunPage and CountRunPages, so the count matches the pages the iteration
// returns.
bool inRun(const PageRecord& r) { return r.id > 0 && r.recognized() && r.runMark == 1 && r.hasImage(); }

// The file name of a source path in CP932, the program's inner text; the
// UTF-8 bytes when it has no CP932 form.
std::string sortKey(const std::string& sourcePath) {
  const std::string name = sourcePath.substr(FindFileNamePart(sourcePath));
  std::optional<std::string> sjis = utf8ToCp932(name);
  return sjis ? *sjis : name;
}

}  // namespace

// AddPage and AddPageCopy stop at kMaxPages, so with this room adding a page does not move the
// records in memory. Removing, moving or sorting pages still shifts them.
CDrawListDlg::CDrawListDlg() { records_.reserve(kMaxPages); }

PageRecord* CDrawListDlg::find(int id) {
  // Ids start at 1, so 0, the value for no current page, never finds a record.
  if (id <= 0) return nullptr;
  for (PageRecord& r : records_) {
    if (r.id == id) return &r;
  }
  return nullptr;
}

// The cast is only there to share the search, which changes nothing.
const PageRecord* CDrawListDlg::find(int id) const { return const_cast<CDrawListDlg*>(this)->find(id); }

// Id 0 stands for the current page, and with orBelow so does any negative id. Without a current
// page the result is 0, which find() then answers with null.
int CDrawListDlg::resolve(int id, bool orBelow) const {
  if (id == 0 || (orBelow && id < 0)) return currentId_;
  return id;
}

void CDrawListDlg::removeAt(std::size_t index) {
  // The id has to be compared before the erase, while the record is still there.
  if (records_[index].id == currentId_) currentId_ = 0;
  records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(index));
}

// ---- Creation, deletion, order

int CDrawListDlg::NewPageId() const {
  // Finds the smallest free id: 1, 2 and 4 in use give 3, and 1, 2 and 3 give 4. The table has
  // largest + 2 entries so that largest + 1 can be looked up and is always free. An id beyond 16
  // bits is answered with 0, as records store it in that width.
  int largest = 0;
  for (const PageRecord& r : records_) largest = std::max<int>(largest, r.id);
  std::vector<bool> used(static_cast<std::size_t>(largest) + 2, false);
  for (const PageRecord& r : records_) {
    if (r.id > 0) used[static_cast<std::size_t>(r.id)] = true;
  }
  for (int id = 1; id <= largest + 1; ++id) {
    if (!used[static_cast<std::size_t>(id)]) return id <= INT16_MAX ? id : 0;
  }
  return 0;
}

int CDrawListDlg::AddPage(GHandle image, PageSize size, std::int16_t dpi, std::string_view sourcePath,
                          std::int32_t multiLevel, std::int16_t sourceType, std::int16_t rotation) {
  // A full list is told apart from the other failures, which give 0.
  if (records_.size() >= static_cast<std::size_t>(kMaxPages)) return -1;
  // A source path the stored record cannot hold would come back cut.
  if (sourcePath.size() >= kPagePathBytes) return 0;
  std::string workName(sourcePath);
  if (!MakeWorkTifPath(workName, kPagePathBytes)) return 0;
  // Saved before a record exists, so a failed save leaves the list and the current page as they
  // were. Without an image nothing is saved, but the record still gets the work file's name.
  if (image != nullptr && SavePageImageFile(image, workName, 1) == 0) return 0;
  const int id = NewPageId();
  if (id == 0) return 0;
  PageRecord record;
  record.id = static_cast<std::int16_t>(id);
  record.width = size.width;
  record.height = size.height;
  record.dpi = dpi;
  record.imagePath = std::move(workName);
  record.sourcePath = std::string(sourcePath);
  record.multiLevel = multiLevel;
  record.sourceType = sourceType;
  record.rotation = rotation;
  records_.push_back(std::move(record));
  currentId_ = id;
  return id;
}

// The copy gets a new id and goes to the end of the list; a full list and a lack of ids both give
// -1.
int CDrawListDlg::AddPageCopy(const PageRecord& record) {
  if (records_.size() >= static_cast<std::size_t>(kMaxPages)) return -1;
  const int id = NewPageId();
  if (id == 0) return -1;
  PageRecord copy = record;
  copy.id = static_cast<std::int16_t>(id);
  // The uses and the mark belong to the original page, so the copy starts with none.
  copy.useCount = 0;
  copy.mark = 0;
  records_.push_back(std::move(copy));
  currentId_ = id;
  return id;
}

void CDrawListDlg::deletePageAt(std::size_t index) {
  PageRecord& record = records_[index];
  // The work files go first because the record is what identifies them, and it may be removed
  // below.
  DeletePageImageFiles(record);
  DeleteFldFiles(record);
  // A page still in use keeps its record and its place in the list. ReleasePageUse removes it
  // after the last use, once it has no image.
  if (record.useCount > 0) {
    record.dpi = 0;  // the result still refers to the page
    return;
  }
  removeAt(index);
}

int CDrawListDlg::DeletePage(int id) {
  const int index = FindPageIndex(id);
  if (index < 0) return 0;
  deletePageAt(static_cast<std::size_t>(index));
  return 1;
}

int CDrawListDlg::DeleteAllPages() {
  std::size_t index = 0;
  while (index < records_.size()) {
    const std::size_t before = records_.size();
    if (records_[index].id >= 1) deletePageAt(index);
    // A shorter list means the next record has moved to this index, so the index stays. Pages kept
    // for their uses, and records with an id below 1, are stepped over, or the loop would not end.
    if (records_.size() == before) ++index;  // kept: go on after it
  }
  areaList_ = nullptr;
  return 0;
}

// Positions count from 0. In A B C D, moving 0 to 2 gives B C A D, and moving 3 to 1 gives A D B
// C: the page ends up at the position asked for in both directions.
int CDrawListDlg::MovePage(int from, int to) {
  const int count = static_cast<int>(records_.size());
  if (from < 0 || to < 0 || from >= count || to >= count) return 0;
  // The destination is remembered by its id because taking the moved page out shifts the positions
  // behind it.
  const int destinationId = records_[static_cast<std::size_t>(to)].id;
  if (records_[static_cast<std::size_t>(from)].id == destinationId) return 1;
  PageRecord moved = std::move(records_[static_cast<std::size_t>(from)]);
  records_.erase(records_.begin() + from);
  int destination = FindPageIndex(destinationId);
  if (destination < 0) return 0;
  if (from < to) ++destination;  // a move down lands after the destination
  records_.insert(records_.begin() + destination, std::move(moved));
  return 1;
}

// The keys are built once for each page, not in each comparison. Only the order changes; ids and
// the current page stay.
void CDrawListDlg::SortBySourceName() {
  std::vector<std::pair<std::string, PageRecord>> keyed;
  keyed.reserve(records_.size());
  for (PageRecord& r : records_) keyed.emplace_back(sortKey(r.sourcePath), std::move(r));
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    // Names compare byte by byte, so "p10.tif" comes before "p2.tif". Pages with equal names have
    // no promised order among themselves.
    return std::strcmp(a.first.c_str(), b.first.c_str()) < 0;
  });
  records_.clear();
  for (auto& [key, record] : keyed) records_.push_back(std::move(record));
}

// ---- The page-list block

void CDrawListDlg::WritePageList(std::vector<std::uint8_t>& out) const {
  // The block goes behind whatever the vector already holds. The write pointer is taken only after
  // the resize, which may move the bytes.
  const std::size_t start = out.size();
  out.resize(start + pageListBlockSize(records_.size()));
  std::uint8_t* p = out.data() + start;
  writeLe16(p, static_cast<std::uint16_t>(records_.size()));
  // An empty list has no current page, whatever currentId_ says; ReadPageList accepts 0 for that.
  writeLe16(p + 2, static_cast<std::uint16_t>(records_.empty() ? 0 : currentId_));
  // Record i starts at 4 + i * kPageRecordSize, behind the two 16-bit values of the count and the
  // current id.
  for (std::size_t i = 0; i < records_.size(); ++i) {
    writePageRecord(records_[i], PageRecordBytes(p + 4 + i * kPageRecordSize, kPageRecordSize));
  }
}

bool CDrawListDlg::WritePageList(PendingFile& file) const {
  std::vector<std::uint8_t> block;
  WritePageList(block);
  return file.append(block);
}

// Returns the current page's id, which may be 0, or -1 for a damaged block. The members change
// only after all checks, so a refused block leaves the list as it was.
int CDrawListDlg::ReadPageList(std::span<const std::uint8_t> block, std::size_t* used) {
  if (block.size() < 4) return -1;
  // Read as signed, so a stored 0xFFFF becomes -1 and is refused below.
  const auto count = static_cast<std::int16_t>(readLe16(block.data()));
  const auto current = static_cast<std::int16_t>(readLe16(block.data() + 2));
  if (count < 0 || count > kMaxPages) return -1;
  const std::size_t size = pageListBlockSize(static_cast<std::size_t>(count));
  // A longer block is fine: the page list may have other data behind it, and `used` tells the
  // caller where that starts.
  if (block.size() < size) return -1;
  std::vector<PageRecord> read(static_cast<std::size_t>(count));
  std::vector<bool> seen(static_cast<std::size_t>(kMaxPages) + 1, false);
  for (std::size_t i = 0; i < read.size(); ++i) {
    PageRecord& record = read[i];
    if (!readPageRecord(ConstPageRecordBytes(block.data() + 4 + i * kPageRecordSize, kPageRecordSize), record)) {
      return -1;
    }
    // Ids must be unique and from 1 to kMaxPages. Lists filled through NewPageId keep to this,
    // since fewer than kMaxPages pages always leave an id free in that range. The range test comes
    // first because the id is the index into `seen`.
    if (record.id < 1 || record.id > kMaxPages || seen[static_cast<std::size_t>(record.id)]) return -1;
    seen[static_cast<std::size_t>(record.id)] = true;
  }
  // The current page must be 0 or one of the ids just read.
  if (current != 0 && (current < 1 || current > kMaxPages || !seen[static_cast<std::size_t>(current)])) return -1;
  records_ = std::move(read);
  // The move replaced the storage, so the room made in the constructor is asked for again.
  records_.reserve(kMaxPages);
  currentId_ = current;
  if (used != nullptr) *used = size;
  return current;
}

// ---- Current page

int CDrawListDlg::LoadPage(int id, PageImageInfo& info) {
  if (id <= 0) return 0;
  PageRecord* record = find(id);
  if (record == nullptr) return 0;
  GHandle image = nullptr;
  if (!record->hasImage() || LoadPageImageFile(&image, record->imagePath, 1) == 0) {
    // A recognised page becomes current even when its image is missing or cannot be loaded,
    // although the call still returns 0 and leaves `info` alone.
    if (record->recognized()) currentId_ = id;
    return 0;
  }
  currentId_ = id;
  info.image = image;
  info.width = record->width;
  info.height = record->height;
  info.dpi = record->dpi;
  info.rotation = record->rotation;
  info.multiLevel = static_cast<std::int16_t>(record->multiLevel);
  info.sourceType = record->sourceType;
  // This is the source path; GetPageImageInfo puts the work image's path into the same field.
  info.path = record->sourcePath;
  (void)LoadFldFor(*record, &areaList_, true, areaData_, &areaCount_);
  // Taken after the load above, which may have replaced the area list and its count.
  info.areaList = areaList_;
  info.areaData = areaData_;
  info.areaCount = areaCount_;
  return 1;
}

// Takes back the area state that LoadPage handed out, so later calls of GetPageImageInfo return
// the caller's version.
void CDrawListDlg::SetCurFldState(const PageImageInfo& info) {
  areaList_ = info.areaList;
  areaData_ = info.areaData;
  areaCount_ = info.areaCount;
}

int CDrawListDlg::StoreCurPageImage(const PageImageInfo& info) {
  PageRecord* record = find(currentId_);
  if (record == nullptr || !record->hasImage()) return 0;
  // Size and rotation are stored even when no image is given; the result is then 0, as it is for a
  // failed save.
  record->width = info.width;
  record->height = info.height;
  record->rotation = info.rotation;
  if (info.image == nullptr) return 0;
  return SavePageImageFile(info.image, record->imagePath, 1) != 0 ? 1 : 0;
}

void CDrawListDlg::SetCurPageProcessed() {
  if (PageRecord* record = find(currentId_)) record->status = kPageProcessed;
}

// Without a current page this gives -1, because id 0 finds no record.
int CDrawListDlg::GetCurPageMark() const { return GetPageMark(currentId_); }

int CDrawListDlg::GetCurPageImagePath(std::string& path) const { return GetPageImagePath(currentId_, path); }

// ---- Per-page queries and setters

int CDrawListDlg::FindPageIndex(int id) const {
  if (id <= 0) return -1;
  for (std::size_t i = 0; i < records_.size(); ++i) {
    if (records_[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

int CDrawListDlg::GetPageRecord(int id, PageRecord& record) const {
  const PageRecord* found = find(id);
  if (found == nullptr) {
    // An unknown page sets only the id; the other fields keep what the caller had in them.
    record.id = static_cast<std::int16_t>(id);
    return 0;
  }
  record = *found;
  return 1;
}

// Unlike LoadPage this leaves the current page as it is. `info` is filled only on success, and
// without `load` its image is null.
int CDrawListDlg::GetPageImageInfo(int id, PageImageInfo& info, bool withDrawing, bool load) const {
  const PageRecord* record = find(id);
  if (record == nullptr || !record->hasImage()) return 0;
  GHandle image = nullptr;
  if (load && LoadPageImageFile(&image, record->imagePath, withDrawing ? 1 : 0) == 0) return 0;
  info.path = record->imagePath;
  info.image = image;
  info.width = record->width;
  info.height = record->height;
  info.dpi = record->dpi;
  info.multiLevel = static_cast<std::int16_t>(record->multiLevel);
  // The area state is the one held by the list, not one read for page `id`.
  info.areaList = areaList_;
  info.areaData = areaData_;
  info.areaCount = areaCount_;
  info.sourceType = record->sourceType;
  info.rotation = record->rotation;
  return 1;
}

// Success is 0 and a missing page -1, unlike the source name calls below. Id 0 does not stand for
// the current page here.
int CDrawListDlg::GetPageImagePath(int id, std::string& path) const {
  const PageRecord* record = find(id);
  if (record == nullptr) return -1;
  path = record->imagePath;
  return 0;
}

int CDrawListDlg::GetPageSourceName(int id, std::string& name) const {
  const PageRecord* record = find(resolve(id));
  if (record == nullptr) return 0;
  name = record->sourcePath;
  // The name is set in any case; 0 tells that it is empty or the page unknown.
  return name.empty() ? 0 : 1;
}

int CDrawListDlg::SetPageSourceName(int id, std::string_view name) {
  PageRecord* record = find(resolve(id));
  // The same length limit as in AddPage, so that the path fits its stored record.
  if (record == nullptr || name.size() >= kPagePathBytes) return 0;
  record->sourcePath = std::string(name);
  return 1;
}

// A page in use is marked with its own id by AddPageUse, and ReleasePageUse sets the mark back to
// 0; -1 means no such page.
int CDrawListDlg::GetPageMark(int id) const {
  const PageRecord* record = find(id);
  return record != nullptr ? record->mark : -1;
}

int CDrawListDlg::HasPageImage(int id) const {
  const PageRecord* record = find(id);
  return record != nullptr && record->hasImage() ? 1 : 0;
}

int CDrawListDlg::GetPageStatus(int id) const {
  const PageRecord* record = find(resolve(id));
  return record != nullptr ? record->status : -1;
}

int CDrawListDlg::SetPageStatus(int id, int status) {
  PageRecord* record = find(resolve(id));
  if (record == nullptr) return -1;
  record->status = static_cast<std::int16_t>(status);
  // Returns the value as stored, after narrowing to 16 bits, not the argument.
  return record->status;
}

int CDrawListDlg::GetPageArrange(int id) const {
  const PageRecord* record = find(resolve(id));
  return record != nullptr ? record->arrangement : -1;
}

// The value comes first and the page second, the other way round from SetPageStatus.
int CDrawListDlg::SetPageArrange(int arrangement, int id) {
  PageRecord* record = find(resolve(id));
  if (record == nullptr) return -1;
  record->arrangement = static_cast<std::int16_t>(arrangement);
  return record->arrangement;
}

int CDrawListDlg::SetRunMark(int id, int value) {
  PageRecord* record = find(resolve(id));
  if (record == nullptr) return 0;
  record->runMark = static_cast<std::int16_t>(value);
  return 1;
}

// Takes all pages out of the run: inRun accepts a mark of 1 only.
void CDrawListDlg::ClearRunMarks() {
  for (PageRecord& r : records_) r.runMark = 0;
}

int CDrawListDlg::GetPageColourFlag(int id) const {
  const PageRecord* record = find(resolve(id));
  // An unknown page gives 0, the same as a page whose multiLevel is 0.
  return record != nullptr ? record->multiLevel : 0;
}

int CDrawListDlg::GetPageImageMode(int id) const {
  const PageRecord* record = find(id);
  return record != nullptr ? record->imageMode : 0;
}

int CDrawListDlg::SetPageImageMode(int id, int mode) {
  PageRecord* record = find(id);
  if (record == nullptr) return 0;
  record->imageMode = mode;
  return 1;
}

int CDrawListDlg::GetPageImageParamA(int id) const {
  const PageRecord* record = find(id);
  return record != nullptr ? record->layoutParamA : -1;
}

// Returns 0 on success and -1 for an unknown page, while SetPageImageMode returns 1 and 0.
int CDrawListDlg::SetPageImageParamA(int id, int value) {
  PageRecord* record = find(id);
  if (record == nullptr) return -1;
  record->layoutParamA = value;
  return 0;
}

int CDrawListDlg::GetPageImageParamB(int id) const {
  const PageRecord* record = find(id);
  return record != nullptr ? record->layoutParamB : -1;
}

// An unused page gives 1 while unprocessed and 0 afterwards; a page in use gives 2 with its image
// and 3 without. The status is not looked at once the page is in use.
int CDrawListDlg::GetPageUseState(int id) const {
  const PageRecord* record = find(id);
  if (record == nullptr) return -1;
  if (record->useCount <= 0) return record->status == kPageNotProcessed ? 1 : 0;
  return record->hasImage() ? 2 : 3;
}

int CDrawListDlg::GetPageResultState(int id) const {
  // Negative ids also mean the current page here, unlike in the other queries.
  const PageRecord* record = find(resolve(id, true));
  if (record == nullptr) return -1;
  if (!record->recognized()) return 0;
  return record->hasImage() ? 2 : 1;
}

// Each call needs its own ReleasePageUse, since the uses are counted. The result tells whether the
// page still has its image.
int CDrawListDlg::AddPageUse(int id) {
  PageRecord* record = find(id);
  if (record == nullptr) return -1;
  ++record->useCount;
  record->mark = record->id;
  return record->hasImage() ? 1 : 0;
}

int CDrawListDlg::ReleasePageUse(int id) {
  const int index = FindPageIndex(id);
  if (index < 0) return -1;
  PageRecord& record = records_[static_cast<std::size_t>(index)];
  --record.useCount;
  record.mark = 0;
  // The page counts as unprocessed after any release, also while other uses remain.
  record.status = kPageNotProcessed;
  // The record goes only when it has neither uses nor an image, which completes a deletion that
  // deletePageAt put off. A result of 1 tells the caller that the page is gone.
  if (record.useCount > 0 || record.hasImage()) return 0;
  removeAt(static_cast<std::size_t>(index));
  return 1;
}

// ---- Counting, order and iteration

int CDrawListDlg::CountImagePages() const {
  return static_cast<int>(
      std::count_if(records_.begin(), records_.end(), [](const PageRecord& r) { return r.id > 0 && r.hasImage(); }));
}

int CDrawListDlg::GetPageIdByOrder(int n, bool imagesOnly) const {
  // Positions count from 1 and are checked against all records. With three pages, two of them with
  // images, asking for image page 3 passes this test and ends with 0, while 4 gives -1.
  if (n < 1 || n > static_cast<int>(records_.size())) return -1;
  int seen = 0;
  for (const PageRecord& r : records_) {
    if (imagesOnly && !r.hasImage()) continue;
    if (++seen == n) return r.id;
  }
  return 0;
}

// The reverse of GetPageIdByOrder for the same imagesOnly value; 0 means the page is not among
// those counted.
int CDrawListDlg::GetPageOrder(int id, bool imagesOnly) const {
  int seen = 0;
  for (const PageRecord& r : records_) {
    if (imagesOnly && !r.hasImage()) continue;
    ++seen;
    if (r.id == id) return seen;
  }
  return 0;
}

int CDrawListDlg::GetRecognizedPageIdByOrder(int n) const {
  int seen = 0;
  for (const PageRecord& r : records_) {
    // The counter moves only for recognised pages, because the second test runs only when the
    // first holds.
    if (r.recognized() && ++seen == n) return r.id;
  }
  return -1;
}

// Counts from 1 like GetRecognizedPageIdByOrder; a page that is unknown or not recognised gives
// -1.
int CDrawListDlg::GetRecognizedPageOrder(int id) const {
  int seen = 0;
  for (const PageRecord& r : records_) {
    if (!r.recognized()) continue;
    ++seen;
    if (r.id == id) return seen;
  }
  return -1;
}

int CDrawListDlg::GetAdjacentPage(std::string* path, int& position, int direction, bool imagesOnly,
                                  bool recognizedOnly) const {
  const int count = static_cast<int>(records_.size());
  if (count == 0) return -1;
  const int step = direction > 0 ? 1 : -1;
  // A negative position starts the walk beside the current page: with the current page at index 2,
  // a positive direction begins at 3 and any other at 1. Without a current page there is no start,
  // and the result is -1.
  if (position < 0) {
    const int current = FindPageIndex(currentId_);
    if (current < 0) return -1;
    position = current + step;
    if (position < 0) return -1;
  }
  for (; position >= 0 && position < count; position += step) {
    const PageRecord& r = records_[static_cast<std::size_t>(position)];
    if (r.id < 1 || (imagesOnly && !r.hasImage()) || (recognizedOnly && !r.recognized())) continue;
    if (path != nullptr) *path = r.imagePath;
    // The position moves past the page found, so the caller can pass it back unchanged to get the
    // next one.
    position += step;
    return r.id;
  }
  // The end leaves the position just outside the list on the side the walk was going; the result 0
  // tells the caller to stop.
  position = step > 0 ? count : -1;
  return 0;
}

int CDrawListDlg::GetNextRunPage(int& position, std::string* path) const {
  const int count = static_cast<int>(records_.size());
  if (count == 0) return -1;
  // A negative position starts at the first page. The caller passes the same variable back until
  // the result is 0.
  for (position = std::max(position, 0); position < count; ++position) {
    const PageRecord& r = records_[static_cast<std::size_t>(position)];
    if (!inRun(r)) continue;
    if (path != nullptr) *path = r.imagePath;
    ++position;
    return r.id;
  }
  position = count;
  return 0;
}

int CDrawListDlg::CountRunPages() const {
  return static_cast<int>(std::count_if(records_.begin(), records_.end(), inRun));
}

// Returns the number of ids, or -1 for an empty list or a failed allocation.
int CDrawListDlg::idBlock(GHandle* block, bool (*qualifies)(const PageRecord&), bool freeWhenNone) const {
  *block = nullptr;
  if (records_.empty()) return -1;
  // Room for all records at two bytes each, so the block can be longer than the ids in it; the
  // returned count says how many are valid.
  UniqueGHandle ids(ghAlloc(records_.size() * 2));
  if (ids == nullptr) return -1;
  int count = 0;
  {
    // The inner scope ends the lock before the handle is freed or passed to the caller.
    GLockGuard lock(ids.get());
    auto* p = lock.as<std::uint8_t>();
    for (const PageRecord& r : records_) {
      if (qualifies(r)) writeLe16(p + 2 * static_cast<std::size_t>(count++), static_cast<std::uint16_t>(r.id));
    }
  }
  // The early return leaves *block null, and the owning handle frees the memory. In the other case
  // the caller gets a block to free even with a count of 0.
  if (count == 0 && freeWhenNone) return 0;
  *block = ids.release();
  return count;
}

int CDrawListDlg::GetUnprocessedPageIds(GHandle* block) const { return idBlock(block, unprocessed, false); }
// The only one of the three that gives no block when no page qualifies.
int CDrawListDlg::GetRecognizedPageIds(GHandle* block) const { return idBlock(block, recognized, true); }
int CDrawListDlg::GetAllPageIds(GHandle* block) const { return idBlock(block, anyPage, false); }

int CDrawListDlg::entryBlock(GHandle* block, const std::vector<const PageRecord*>& pages) const {
  *block = nullptr;
  if (records_.empty()) return -1;
  // No matching page is not an error: the result is 0 and *block stays null. An empty list and a
  // failed block both give -1.
  if (pages.empty()) return 0;
  std::vector<SelectedPageEntry> entries;
  entries.reserve(pages.size());
  for (const PageRecord* r : pages) {
    // Only the file name goes into the entry, without the folder of the source path.
    entries.push_back({0, static_cast<std::uint16_t>(r->id), r->sourcePath.substr(FindFileNamePart(r->sourcePath))});
  }
  *block = makePageSelectionBlock(entries);
  return *block != nullptr ? static_cast<int>(entries.size()) : -1;
}

int CDrawListDlg::GetRecognizedPageList(GHandle* block) const {
  std::vector<const PageRecord*> pages;
  for (const PageRecord& r : records_) {
    if (r.recognized()) pages.push_back(&r);
  }
  return entryBlock(block, pages);
}

int CDrawListDlg::GetPageNameList(GHandle* block) const {
  std::vector<const PageRecord*> pages;
  for (const PageRecord& r : records_) pages.push_back(&r);
  return entryBlock(block, pages);
}

int CDrawListDlg::GetPageNameListFor(GHandle* block, std::span<const std::int16_t> ids) const {
  std::vector<const PageRecord*> pages;
  for (const PageRecord& r : records_) {
    // The entries follow the page list's order, not that of `ids`. An unknown id adds nothing, and
    // a repeated one gives a single entry.
    if (std::find(ids.begin(), ids.end(), r.id) != ids.end()) pages.push_back(&r);
  }
  return entryBlock(block, pages);
}

// ---- The text page manager's view

std::uint16_t PageListRecognizedPages::GetRecognizedPageIdByOrder(int position) {
  const int id = pages_.GetRecognizedPageIdByOrder(position);
  // The list's -1 for no such page would become 65535 in an unsigned 16-bit id, so it is turned
  // into 0.
  return id > 0 ? static_cast<std::uint16_t>(id) : 0;
}

int PageListRecognizedPages::GetRecognizedPageOrder(std::uint16_t pageId) {
  return pages_.GetRecognizedPageOrder(pageId);
}

// The result is dropped, so a page missing from the list passes without notice; the same goes for
// the release below.
void PageListRecognizedPages::AddPageUse(std::uint16_t pageId) { (void)pages_.AddPageUse(pageId); }
void PageListRecognizedPages::ReleasePageUse(std::uint16_t pageId) { (void)pages_.ReleasePageUse(pageId); }

}  // namespace quvel::app
