// The recognised-text document (text_document.h).
//
// A recognised page goes in (AppendRecognizedText) in this order:
//  1. the view stores its edits;
//  2. the engine's cells are prepared: arrows of vertical fields turned,
//     each run marker given its run's first and last rectangle (raised by
//     the rectangles held in append mode), the page's language word found;
//  3. the text corrector runs (correction switch on, reject output off,
//     Japanese engine); without reject output every confidence word
//     becomes 10;
//  4. the cells are copied in: behind the held ones in append mode, with
//     field numbers raised past the held fields and rectangle indexes moved
//     away from 0 past the held rectangles; else in place of them. A page
//     that does not fit is cut after its last field whose cells and
//     rectangles both fit;
//  5. the rectangles are copied in; the view is told the page;
//  6. the page file is written (mode 0 counts a new page first; mode 2
//     keeps the stored picture areas in front of the new ones), then the
//     page layout file and the result layout file;
//  7. unless the engine kind is 2, the runs are post-processed (vertical
//     runs, ruby linking), and the page file is written again: its result
//     is the call's.

#include "app/document/text_document.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "app/core/message_boxes.h"
#include "app/core/message_switch.h"
#include "app/core/work_paths.h"
#include "app/document/recognized_runs.h"
#include "app/document/result_layout_file.h"
#include "engine/frame/dorvane.h"
#include "recog_jpn/kestrun.h"
#include "platform/base/byte_order.h"
#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

constexpr std::string_view kTextFullMessage = "テキストが一杯になりました。認識結果の一部は追加できません。";
constexpr std::string_view kSaveQuestion = "認識結果を保存しますか？";
constexpr const char* kCorrectorDictionary = "THREAD.DIC";
constexpr const char* kCorrectorNgram = "Kanji_ngram";
// Items of 処理選択: the fine (accuracy-priority) flag and the correction
// switch.
constexpr std::size_t kAccuracyPriorityItem = 12;
constexpr std::size_t kCorrectionItem = 13;
// Below this many "日本語(欧文混在)" choices the Japanese engine's flag byte
// of new characters is cleared.
constexpr int kMixedChoicesKeepingFlags = 3;

// A box of UTF-8 `text` while messages are on: the button pressed, or -1
// when nothing was shown.
int showDocumentMessage(std::string_view text, std::uint16_t type) {
  if (!messagesEnabled()) return -1;
  return showMessageBox(mainWindow(), utf8ToCp932(text, Unconvertible::Replace).value_or(std::string()), type);
}

void showOutOfMemory() {
  if (messagesEnabled()) ShowWarningById(kIdsOutOfMemory);
}

// The largest field number of the markers among `cells` (0 when none).
// Link numbers of ruby and marks share offset 6 with field numbers, so
// characters are left out.
int largestFieldNumber(std::span<const TextCell> cells) {
  int largest = 0;
  for (const TextCell& cell : cells) {
    if (isMarkerKind(textCellKind(cell))) largest = std::max(largest, static_cast<int>(cellFieldNumber(cell)));
  }
  return largest;
}

void setFieldNumber(TextCell& cell, int value) {
  writeLe16(cell.bytes + kCellFieldOffset, static_cast<std::uint16_t>(value));
}

void setRectIndex(TextCell& cell, int value) {
  writeLe16(cell.bytes + kCellRectOffset, static_cast<std::uint16_t>(value));
}

// The engine's layout image as the corrector reads it: 1 bit, rows padded
// to 32 bits; null when there is none of that form.
const std::uint8_t* layoutImagePixels(int& width, int& height) {
  const CPICT_INFO* image = GetLayoutImage();
  width = height = 0;
  if (image == nullptr || image->pixels == nullptr || image->bitsPerPixel != 1 ||
      image->bytesPerRow != (image->width + 31) / 32 * 4)
    return nullptr;
  width = image->width;
  height = image->height;
  return image->pixels;
}

}  // namespace

struct COcrTxDoc::PageCut {
  int cells = 0;  // engine cells kept
  int rects = 0;  // rectangles kept, placeholder included
  bool cut = false;
};

COcrTxDoc::COcrTxDoc(Settings& settings, CTextPage& textPage)
    : settings_(settings), textPage_(textPage), cellBlock_(ghAlloc(kCellBufferBytes)) {
  cells_ = static_cast<TextCell*>(ghLock(cellBlock_.get()));
  LoadSaveOptions();
  options_.epubTitle.clear();
  options_.epubAuthor.clear();
}

COcrTxDoc::~COcrTxDoc() {
  if (cells_ != nullptr) ghUnlock(cellBlock_.get());
}

void COcrTxDoc::AddView(TextViewPort* view) {
  view_ = view;
  if (view_ != nullptr) view_->PageHeader().cells = cells_;
}

void COcrTxDoc::SetHost(TextDocumentHost* host) { host_ = host != nullptr ? host : &defaultHost_; }

void COcrTxDoc::SetSaveHost(DocumentSaveHost* host) { saveHost_ = host != nullptr ? host : &defaultSaveHost_; }

void COcrTxDoc::SetCorrector(TextCorrector* corrector) {
  corrector_ = corrector != nullptr ? corrector : &defaultCorrector_;
}

int COcrTxDoc::OnNewDocument() {
  if (cells_ == nullptr) return 0;
  cellCount_ = 1;
  writeEndCell(cells_[0]);
  if (view_ != nullptr) view_->ResetPage();
  modified_ = false;
  return 1;
}

int COcrTxDoc::OnOpenDocument(const std::string& path) {
  (void)path;
  return 0;
}

void COcrTxDoc::OnCloseDocument() { host_->EndLinkedDisplays(); }

int COcrTxDoc::SaveModified() {
  if (!modified_) return 1;
  const int answer = showDocumentMessage(kSaveQuestion, kMbYesNoCancel | kMbIconQuestion);
  if (answer == kIdCancel) return 0;
  if (answer == kIdYes && SaveRecognitionResult(nullptr, nullptr) == 0) return 0;
  modified_ = false;
  return 1;
}

void COcrTxDoc::LoadSaveOptions() { app::LoadSaveOptions(options_, settings_); }

void COcrTxDoc::StoreSaveOptions() { app::StoreSaveOptions(options_, settings_); }

// ---- Taking a recognised page over

int COcrTxDoc::AppendRecognizedText(const RecognizedPageText& page) {
  if (view_ == nullptr || cells_ == nullptr) return 0;
  view_->SavePageText();
  const bool append = page.mode == kAppendToPage;
  const int rectBase = append ? rectCount_ : 0;
  const int engineKind = host_->EngineKind();
  const bool rejectOut = settings_.intOf("Settings", "RejectOut") != 0;

  // The engine's cells with room for the end cell.
  std::vector<TextCell> incoming(page.cells.begin(), page.cells.end());
  incoming.emplace_back();
  writeEndCell(incoming.back());
  std::span<TextCell> cells(incoming.data(), page.cells.size());

  RunPreparation how;
  how.rectBase = rectBase;
  how.clearFlags = engineKind == kEngineKindJapanese && host_->MixedLanguageChoices() < kMixedChoicesKeepingFlags;
  const std::int16_t language = prepareRecognizedCells(cells, how);
  if (settings_.autoSteps.items[kCorrectionItem] != 0 && !rejectOut && engineKind == kEngineKindJapanese)
    runCorrector(cells, page.rects, page.image.resolution, page.halfWidth);
  if (!rejectOut) clearCellConfidences(cells);

  int existingCells = 1;
  if (append) {
    existingCells = view_->PageHeader().cellCount;
    if (!textPageCellCountValid(existingCells)) {
      existingCells = 1;
      writeEndCell(cells_[0]);
    }
    cellCount_ = static_cast<std::int16_t>(existingCells);
  }
  const PageCut fit = fitPage(cells, static_cast<int>(page.rects.size()), append, existingCells);
  if (fit.cut) {
    (void)showDocumentMessage(kTextFullMessage, kMbOk | kMbIconWarning);
    cells = cells.first(static_cast<std::size_t>(fit.cells));
    writeEndCell(incoming[static_cast<std::size_t>(fit.cells)]);
  }
  // The confidences are those of the page file as it was, before it is
  // written anew.
  const std::vector<std::uint16_t> confidences = confidencesToWrite(page, append, rectBase, fit.rects);
  const std::vector<std::uint16_t>* confidenceList = confidences.empty() ? nullptr : &confidences;

  copyIntoDocument(cells, append, rectBase);
  (void)AppendRects(page.rects.first(static_cast<std::size_t>(fit.rects)), page.mode);
  syncViewHeader();
  view_->SetPageInfo(page.pageId, language, page.languageCode, static_cast<int>(GetRcgEngin()));

  std::vector<PictureAreaRecord> areas(page.pictureAreas.begin(), page.pictureAreas.end());
  bool firstWrite = true;
  if (page.mode == kAppendNewPage) {
    textPage_.AddPage(page.pageId);
    host_->SetStatusPageNumber(textPage_.GetCurrentPage(), textPage_.GetRecognizedCount());
  } else if (append) {
    std::vector<PictureAreaRecord> block;
    const int stored = textPage_.ReadPictureAreaBlock(block, static_cast<int>(areas.size()));
    firstWrite = stored >= 0;
    if (firstWrite) {
      std::copy(areas.begin(), areas.end(), block.begin() + stored);
      areas = std::move(block);
    }
  }
  if (firstWrite) (void)writePageFile(areas, confidenceList);

  const int layoutLanguage = engineKind == kEngineKindChinese ? page.languageCode : 0;
  if (textPage_.WriteLayoutFile(append, layoutLanguage, page.image.resolution, nullptr) == 0) return 0;
  std::string resultLayout;
  if (textPage_.GetFlaFileName(resultLayout, 0) != 0) {
    Fld* fields = nullptr;
    (void)getRcgS_fld(&fields);
    (void)WriteResultLayoutFile(resultLayout, append, fields);
  }

  if (engineKind != kEngineKindChinese) {
    GLockGuard lock(rects_.get());
    const bool toSingleBytes = settings_.intOf("解析設定", "縦書き中の英数字") == 1;
    (void)PostProcessRuns(std::span<TextCell>(cells_, static_cast<std::size_t>(cellCount_)), lockedRects(lock),
                          toSingleBytes);
  }
  const int result = writePageFile(areas, confidenceList);
  SetModifiedFlag();
  view_->SetLayoutMode(-1);
  return result;
}

void COcrTxDoc::runCorrector(std::span<TextCell> cells, std::span<const Rect> rects, int resolution,
                             const HalfWidthOutput* halfWidth) {
  std::string dictionary = kCorrectorDictionary;
  std::string ngram = kCorrectorNgram;
  (void)MakeProgramFilePath(dictionary);
  (void)MakeProgramFilePath(ngram);
  int width = 0;
  int height = 0;
  const std::uint8_t* pixels = layoutImagePixels(width, height);
  const int accuracyPriority = settings_.autoSteps.items[kAccuracyPriorityItem] != 0 ? 1 : 0;
  (void)corrector_->Open(pixels, width, height, dictionary, ngram, resolution);
  const HalfWidthOutput off;
  const HalfWidthOutput& widths = halfWidth != nullptr ? *halfWidth : off;
  const std::span<std::uint8_t> bytes(reinterpret_cast<std::uint8_t*>(cells.data()), cells.size_bytes());
  const std::vector<std::uint16_t> before = widenForCorrection(bytes, static_cast<int>(cells.size()), widths);
  (void)corrector_->Correct(cells, rects, accuracyPriority);
  corrector_->Close();
  narrowAfterCorrection(bytes, before, widths);
}

COcrTxDoc::PageCut COcrTxDoc::fitPage(std::span<TextCell> cells, int rectCount, bool append,
                                      int existingCells) const {
  const int n = static_cast<int>(cells.size());
  // The page's cells and their end cell go over the held end cell; a page
  // of its own keeps one cell for its end cell.
  const int cellRoom = kMaxPageCells - (append ? existingCells : 1);
  const int rectRoom = kMaxPageRects - (append ? rectCount_ : 0);
  PageCut fit{n, rectCount, false};
  if (n <= cellRoom && rectCount <= rectRoom) return fit;

  // Whole fields only, and only those whose characters name rectangles
  // that are kept: no kept cell may name a rectangle past the buffer.
  fit.cut = true;
  fit.cells = 0;
  int largestIndex = 0;
  for (int i = 0; i < n && i < cellRoom; ++i) {
    const TextCell& cell = cells[static_cast<std::size_t>(i)];
    const TextCellKind kind = textCellKind(cell);
    if (!isMarkerKind(kind)) largestIndex = std::max(largestIndex, std::abs(static_cast<int>(cellRectIndex(cell))));
    if (largestIndex >= rectRoom) break;
    if (kind == TextCellKind::FieldEnd) fit.cells = i + 1;
  }
  fit.rects = std::clamp(rectCount, 0, std::max(rectRoom, 0));
  return fit;
}

void COcrTxDoc::copyIntoDocument(std::span<const TextCell> cells, bool append, int rectBase) {
  const int n = static_cast<int>(cells.size());
  if (!append) {
    std::memcpy(cells_, cells.data(), cells.size() * sizeof(TextCell));
    writeEndCell(cells_[n]);
    cellCount_ = static_cast<std::int16_t>(n + 1);
    return;
  }
  const int start = cellCount_ - 1;  // over the held end cell
  const int fieldBase = largestFieldNumber(std::span<const TextCell>(cells_, static_cast<std::size_t>(start)));
  for (int i = 0; i < n; ++i) {
    TextCell& cell = cells_[start + i];
    cell = cells[static_cast<std::size_t>(i)];
    if (isMarkerKind(textCellKind(cell))) {
      setFieldNumber(cell, cellFieldNumber(cell) + fieldBase);
      continue;
    }
    const int index = cellRectIndex(cell);
    if (index > 0) setRectIndex(cell, index + rectBase);
    if (index < 0) setRectIndex(cell, index - rectBase);
  }
  writeEndCell(cells_[start + n]);
  cellCount_ = static_cast<std::int16_t>(start + n + 1);
}

std::vector<std::uint16_t> COcrTxDoc::confidencesToWrite(const RecognizedPageText& page, bool append, int rectBase,
                                                         int newRects) const {
  std::vector<std::uint16_t> held;
  const bool heldAny = append && textPage_.ReadRectList(0, &held) > 0;
  if (!heldAny && page.confidences == nullptr) return {};
  // One value per rectangle: the held page's, then the new page's.
  std::vector<std::uint16_t> values;
  if (append) {
    held.resize(static_cast<std::size_t>(rectBase), kNoConfidence);
    values = std::move(held);
  }
  const std::size_t start = values.size();
  values.resize(start + static_cast<std::size_t>(newRects), kNoConfidence);
  if (page.confidences != nullptr) {
    const std::size_t count = std::min(page.confidences->size(), static_cast<std::size_t>(newRects));
    std::copy_n(page.confidences->begin(), count, values.begin() + static_cast<std::ptrdiff_t>(start));
  }
  return values;
}

int COcrTxDoc::AppendRects(std::span<const Rect> rects, int mode) {
  const bool append = mode == kAppendToPage;
  const std::size_t start = append ? static_cast<std::size_t>(rectCount_) : 0;
  const std::size_t bytes = (start + rects.size()) * sizeof(Rect);
  if (rects_ == nullptr) {
    UniqueGHandle created(ghAlloc(std::max<std::size_t>(bytes, 1)));
    if (created == nullptr) return 0;
    rects_ = std::move(created);
  } else if (ghReAlloc(rects_.get(), std::max<std::size_t>(bytes, 1)) == nullptr) {
    return 0;
  }
  GLockGuard lock(rects_.get());
  auto* target = lock.as<Rect>();
  if (target == nullptr) return 0;
  std::copy(rects.begin(), rects.end(), target + start);
  if (append && !rects.empty() && target[start] == Rect{}) target[start] = Rect{1, 1, 1, 1};
  rectCount_ = static_cast<std::int16_t>(start + rects.size());
  return 1;
}

// ---- Page files

void COcrTxDoc::syncViewHeader() {
  TextPageHeader& header = view_->PageHeader();
  header.cells = cells_;
  header.cellCount = cellCount_;
}

std::span<const Rect> COcrTxDoc::lockedRects(GLockGuard& lock) const {
  const auto* rects = lock.as<const Rect>();
  if (rects == nullptr) return {};
  const std::size_t held = ghSize(rects_.get()) / sizeof(Rect);
  return {rects, std::min(held, static_cast<std::size_t>(std::max<int>(rectCount_, 0)))};
}

int COcrTxDoc::writePageFile(const std::vector<PictureAreaRecord>& areas,
                             const std::vector<std::uint16_t>* confidences) {
  syncViewHeader();
  GLockGuard lock(rects_.get());
  const std::span<const Rect> rects = lockedRects(lock);
  // A list that does not match the rectangles is left out rather than
  // failing the write.
  if (confidences != nullptr && confidences->size() != rects.size()) confidences = nullptr;
  return textPage_.WritePageText(TextPageWrite{&view_->PageHeader(), 1, areas, rects, confidences});
}

TextViewPort* COcrTxDoc::RestorePageText(int recognizedCount, int page) {
  if (view_ == nullptr || cells_ == nullptr) return nullptr;
  UniqueGHandle block(ghAlloc(kPageRectBlockBytes));
  if (block == nullptr) return nullptr;
  rects_ = std::move(block);
  title_ = "TEXT";
  textPage_.SetRecognizedCount(static_cast<std::int16_t>(recognizedCount));

  TextPageHeader& header = view_->PageHeader();
  header.cells = cells_;
  std::vector<Rect> rects;
  const int count = textPage_.LoadPage(header, page, rects, nullptr);
  if (count == 0) return nullptr;
  {
    GLockGuard lock(rects_.get());
    const std::size_t kept = std::min<std::size_t>(rects.size(), kMaxPageRects);
    std::copy_n(rects.begin(), kept, lock.as<Rect>());
  }
  rectCount_ = static_cast<std::int16_t>(std::min(count, kMaxPageRects));
  cellCount_ = header.cellCount;

  TextDisplayFonts fonts;
  fonts.fonts = header.fonts;
  fonts.height = header.fontHeight;
  fonts.pointSize = header.pointSize;
  view_->SetDisplayFonts(fonts);
  return view_;
}

int COcrTxDoc::readPage(UniqueGHandle& cells, std::vector<Rect>* rects, std::vector<std::uint16_t>* confidences,
                        int page) {
  if (view_ == nullptr) return 0;
  view_->SavePageText();
  int position = page;
  if (page == 0) position = textPage_.GetCurrentPage();
  if (position < 1 || (page & 0x8000) != 0 || position > textPage_.GetRecognizedCount()) return -1;

  UniqueGHandle block(ghAlloc(kCellBufferBytes));
  if (block == nullptr) {
    showOutOfMemory();
    return -1;
  }
  TextPageHeader header;
  {
    GLockGuard lock(block.get());
    if (lock.data() == nullptr) {
      showOutOfMemory();
      return 0;
    }
    header.cells = lock.as<TextCell>();
    const int read = textPage_.ReadPageFormat(header, position, rects, confidences);
    if (read < 0 || (rects != nullptr && read == 0)) return 0;
  }
  cells = std::move(block);
  return header.cellCount;
}

int COcrTxDoc::ReadPageCells(UniqueGHandle& cells, int page) { return readPage(cells, nullptr, nullptr, page); }

int COcrTxDoc::ReadPageCellsAndRects(UniqueGHandle& cells, UniqueGHandle& rects,
                                     std::vector<std::uint16_t>* confidences, int page) {
  UniqueGHandle rectBlock(ghAlloc(kPageRectBlockBytes));
  if (rectBlock == nullptr) return 0;
  std::vector<Rect> pageRects;
  const int count = readPage(cells, &pageRects, confidences, page);
  if (count <= 0) return count;
  {
    GLockGuard lock(rectBlock.get());
    const std::size_t kept = std::min<std::size_t>(pageRects.size(), kMaxPageRects);
    std::copy_n(pageRects.begin(), kept, lock.as<Rect>());
  }
  rects = std::move(rectBlock);
  return count;
}

int COcrTxDoc::CountUsedRects(GHandle rects) {
  if (rects == nullptr) return 0;
  const std::size_t held = ghSize(rects) / sizeof(Rect);
  if (held == 0) return 0;
  GLockGuard lock(rects);
  const auto* r = lock.as<const Rect>();
  if (r == nullptr) return 0;
  std::size_t used = 1;
  while (used < held && r[used].y2 > 0) ++used;
  return static_cast<int>(used);
}

}  // namespace quvel::app
