// The OCR document file's host without a window (headless_ocr_file_host.h).

#include "app/document/headless_ocr_file_host.h"

#include <algorithm>
#include <cctype>

#include "app/core/folder_slots.h"
#include "app/core/work_paths.h"
#include "app/document/ocr_page_fields.h"
#include "platform/base/byte_order.h"

namespace quvel::app {
namespace {

constexpr std::size_t kIdOffset = 0;

std::uint16_t idOf(const StoredPageRecord& record) { return readLe16(record.data() + kIdOffset); }

bool equalIgnoringAsciiCase(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

HeadlessOcrFileHost::HeadlessOcrFileHost() = default;
HeadlessOcrFileHost::~HeadlessOcrFileHost() = default;

StoredPageRecord* HeadlessOcrFileHost::find(std::uint16_t id) {
  for (StoredPageRecord& record : pages) {
    if (idOf(record) == id) return &record;
  }
  return nullptr;
}

bool HeadlessOcrFileHost::CheckDiskSpace(int) {
  if (diskSpaceChecksLeft < 0) return true;
  if (diskSpaceChecksLeft == 0) return false;
  --diskSpaceChecksLeft;
  return true;
}

void HeadlessOcrFileHost::ShowAlertWithHelp(const std::string& message, const std::string& helpTopic) {
  alerts.push_back(message + "|" + helpTopic);
}

int HeadlessOcrFileHost::GetPageRecord(std::uint16_t id, StoredPageRecord& record) {
  const StoredPageRecord* found = find(id);
  if (found == nullptr) {
    record.fill(0);
    writeLe16(record.data() + kIdOffset, id);
    return 0;
  }
  record = *found;
  return 1;
}

int HeadlessOcrFileHost::GetRecognizedPageOrder(std::uint16_t id) {
  int order = 0;
  for (const StoredPageRecord& record : pages) {
    if (ocr_fields::i16(record, ocr_fields::kMark) <= 0) continue;
    ++order;
    if (idOf(record) == id) return order;
  }
  return -1;
}

std::uint16_t HeadlessOcrFileHost::GetRecognizedPageIdByOrder(int position) {
  int order = 0;
  for (const StoredPageRecord& record : pages) {
    if (ocr_fields::i16(record, ocr_fields::kMark) <= 0) continue;
    if (++order == position) return idOf(record);
  }
  return 0;
}

void HeadlessOcrFileHost::AddPageUse(std::uint16_t pageId) {
  if (StoredPageRecord* record = find(pageId)) {
    writeLe16(record->data() + ocr_fields::kUseCount,
              static_cast<std::uint16_t>(ocr_fields::i16(*record, ocr_fields::kUseCount) + 1));
    writeLe16(record->data() + ocr_fields::kMark, pageId);
  }
}

void HeadlessOcrFileHost::ReleasePageUse(std::uint16_t pageId) {
  if (StoredPageRecord* record = find(pageId)) {
    writeLe16(record->data() + ocr_fields::kUseCount,
              static_cast<std::uint16_t>(ocr_fields::i16(*record, ocr_fields::kUseCount) - 1));
    writeLe16(record->data() + ocr_fields::kMark, 0);
  }
}

int HeadlessOcrFileHost::FindPageByPath(const std::string& path) {
  std::string work = path;
  if (!MakeWorkTifPath(work, kMaxPathBytes)) return -1;
  for (const StoredPageRecord& record : pages) {
    if (equalIgnoringAsciiCase(ocr_fields::path(record, ocr_fields::kImagePath), work)) return idOf(record);
  }
  return 0;
}

int HeadlessOcrFileHost::AddPageCopy(const StoredPageRecord& record) {
  if (static_cast<int>(pages.size()) >= maxPages) return -1;
  std::uint16_t id = 1;
  while (find(id) != nullptr) ++id;
  StoredPageRecord copy = record;
  writeLe16(copy.data() + kIdOffset, id);
  writeLe16(copy.data() + ocr_fields::kUseCount, 0);
  writeLe16(copy.data() + ocr_fields::kMark, 0);
  pages.push_back(copy);
  currentPage = id;
  return id;
}

std::uint16_t HeadlessOcrFileHost::addRecord(const StoredPageRecord& record) {
  pages.push_back(record);
  return idOf(record);
}

bool HeadlessOcrFileHost::ActivatePage(std::uint16_t id) {
  if (find(id) == nullptr) return false;
  currentPage = id;
  return true;
}

COcrTxDoc* HeadlessOcrFileHost::GetOrCreateTextDoc() {
  if (doc_ == nullptr) {
    doc_ = std::make_unique<COcrTxDoc>(settings_, textPages);
    doc_->AddView(&view_);
    if (doc_->OnNewDocument() != 1) doc_.reset();
  }
  return doc_.get();
}

void HeadlessOcrFileHost::ApplyArrangement(int value) {
  arrangement = value;
  windowCalls.push_back("arrange " + std::to_string(value));
}

}  // namespace quvel::app
