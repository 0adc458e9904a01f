// The OCR document file's host without a window (headless_ocr_file_host.h).

#include "app/document/headless_ocr_file_host.h"

namespace quvel::app {

HeadlessOcrFileHost::HeadlessOcrFileHost() = default;
HeadlessOcrFileHost::~HeadlessOcrFileHost() = default;

bool HeadlessOcrFileHost::CheckDiskSpace(int) {
  // The requested size is ignored and only calls are counted: a start value of 2 gives true, true,
  // then false from there on.
  if (diskSpaceChecksLeft < 0) return true;
  if (diskSpaceChecksLeft == 0) return false;
  --diskSpaceChecksLeft;
  return true;
}

void HeadlessOcrFileHost::ShowAlertWithHelp(const std::string& message, const std::string& helpTopic) {
  alerts.push_back(message + "|" + helpTopic);
}

COcrTxDoc* HeadlessOcrFileHost::GetOrCreateTextDoc() {
  if (doc_ == nullptr) {
    doc_ = std::make_unique<COcrTxDoc>(settings_, textPages);
    doc_->AddView(&view_);
    // A document that fails to start is discarded, so the caller gets null, HasTextView stays
    // false and the next call tries again.
    if (doc_->OnNewDocument() != 1) doc_.reset();
  }
  return doc_.get();
}

void HeadlessOcrFileHost::ApplyArrangement(int value) {
  arrangement = value;
  windowCalls.push_back("arrange " + std::to_string(value));
}

}  // namespace quvel::app
