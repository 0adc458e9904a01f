// The automation object's result methods (automation.h): the line table,
// the table grid, confidences, reject information, font classes and text
// of fields, the page as UTF-16 text and the text of a picture file.

#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "app/core/cell_search.h"
#include "app/core/cell_text.h"
#include "app/core/cell_wide_text.h"
#include "app/core/frame_services.h"
#include "app/core/picture_holder.h"
#include "app/document/text_document.h"
#include "app/document/text_page.h"
#include "app/main/automation.h"
#include "app/main/automation_cells.h"
#include "app/main/automation_frame.h"
#include "app/main/automation_table_extent.h"
#include "app/main/sap_ocr_app.h"
#include "platform/base/byte_order.h"
#include "platform/base/cp932.h"
#include "platform/base/language_code_page.h"

namespace quvel::app {
namespace {

// Line table entries: one 32-bit value per line.
constexpr std::size_t kLineEntryBytes = 4;
// The blocks of a picture read by InstantOCR: 20,002 cells and as many
// 16-byte rectangles.
constexpr int kInstantCapacity = 20002;
constexpr std::size_t kInstantRectBytes = 16;
// File names InstantOCR takes, in characters.
constexpr qsizetype kShortestPictureName = 2;
constexpr qsizetype kLongestPictureName = 259;
// The text end the engine writes.
constexpr char kEndOfTextByte = 0x1A;
// The level and font-class answers for a page without result.
constexpr short kNoFontType = -100;

// The first `count` cells of a locked block, cut to what the block holds.
std::span<const TextCell> lockedCells(const GLockGuard& lock, GHandle block, int count) {
  const auto* cells = lock.as<const TextCell>();
  if (cells == nullptr || count <= 0) return {};
  const std::size_t held = ghSize(block) / kTextCellSize;
  return {cells, std::min<std::size_t>(static_cast<std::size_t>(count), held)};
}

// The zero-ended Shift-JIS text at the start of `block`, trailing
// end-of-text bytes removed, as UTF-8.
QString zeroEndedText(GHandle block) {
  const GLockGuard lock(block);
  const char* bytes = lock.as<const char>();
  if (bytes == nullptr) return {};
  std::string text(bytes, ::strnlen(bytes, ghSize(block)));
  while (!text.empty() && text.back() == kEndOfTextByte) text.pop_back();
  return QString::fromStdString(cp932ToUtf8(text, Unconvertible::Replace).value_or(std::string()));
}

// The current text page's list of recognition distances; empty when it
// cannot be read.
std::vector<std::uint16_t> currentPageDistances(CSapOcrApp& app) {
  std::vector<std::uint16_t> distances;
  MainFramePort* frame = app.MainFrame();
  if (frame == nullptr || frame->TextPages().ReadRectList(0, &distances) <= 0) distances.clear();
  return distances;
}

// The text of the shown page as UTF-16: Korean and Chinese pages in their
// third font's code page, with no separators between fields; other pages
// with double-byte characters in the second font's code page and single
// bytes in the third's. Line feeds become CR LF.
std::u16string pageWideText(std::span<const TextCell> cells, const TextPageHeader& header) {
  const int last = static_cast<int>(cells.size()) - 1;
  std::u16string wide(cells.size() * 2 + 2, u'\0');
  const int first = header.fonts[0].charset & 0xFF;
  // A view that set no display font leaves its character set 0: on a
  // Japanese page the text is Shift-JIS then.
  const auto charsetOf = [&header](const TextPageFont& font) {
    const int charset = font.charset & 0xFF;
    return charset == kCharsetWestern && header.language == kPageLanguageJapanese ? kCharsetJapanese : charset;
  };
  const int second = charsetOf(header.fonts[1]);
  const int third = charsetOf(header.fonts[2]);
  const bool asian = first == kCharsetKorean || first == kCharsetChineseSimplified || first == kCharsetChineseTraditional;
  const int written = asian ? CellRangeToWideText(cells, 0, last, wide, third, false, false)
                            : CellRangeToWideLines(cells, 0, last, wide, second, third);
  wide.resize(static_cast<std::size_t>(std::max(written, 0)));
  return wide;
}

}  // namespace

short CApplication::SetupTextLineInfo() {
  if (!CallerAllowed()) return -1;
  lineCount_ = -1;
  cells_.reset();
  rects_.reset();
  cellCount_ = 0;
  const int count = app_.GetPageTextAndRects(cells_, rects_, 0);
  if (count <= 0 || cells_ == nullptr || rects_ == nullptr) return -3;
  cellCount_ = static_cast<short>(count);
  lineTable_.reset();
  const int lines = CountCellLines(cells_.get(), count - 1);
  lineCount_ = static_cast<short>(lines);
  if (lines <= 0) return -2;
  UniqueGHandle table(ghAlloc(static_cast<std::size_t>(lines) * kLineEntryBytes));
  if (table == nullptr) return -99;
  // One entry more than the count, so that a disagreement shows.
  std::vector<std::uint16_t> starts(static_cast<std::size_t>(lines) + 1);
  if (GetLineStarts(cells_.get(), count - 1, starts) != lines) return -100;
  {
    const GLockGuard lock(table.get());
    auto* entries = lock.as<std::uint8_t>();
    if (entries == nullptr) return -99;
    for (int i = 0; i < lines; ++i) writeLe32(entries + i * kLineEntryBytes, starts[static_cast<std::size_t>(i)]);
  }
  lineTable_ = std::move(table);
  return lineCount_;
}

short CApplication::SetupCellinfo() {
  if (!CallerAllowed()) return -1;
  std::string layoutFile;
  MainFramePort* frame = app_.MainFrame();
  if (frame == nullptr || frame->TextPages().GetFltFileName(layoutFile, 0) != 1) layoutFile.clear();
  tableGrid_ = std::make_unique<CTableFld>();
  // A page without table cells leaves the grid empty.
  if (!layoutFile.empty()) (void)tableGrid_->ReadCells(layoutFile, true);
  cells_.reset();
  cellCount_ = 0;
  tableNum_ = 0;
  const int count = app_.GetPageText(cells_, 0);
  if (cells_ == nullptr || count <= 0) return 0;
  cellCount_ = static_cast<short>(count);
  const GLockGuard lock(cells_.get());
  tableNum_ = static_cast<short>(countCellTables(lockedCells(lock, cells_.get(), count)));
  return 0;
}

QList<short> CApplication::GetConfLevel(short& count) {
  count = 0;
  if (!CallerAllowed()) return {};
  QList<short> levels;
  for (const std::uint16_t distance : currentPageDistances(app_)) levels.append(cellConfidenceLevel(distance));
  count = static_cast<short>(levels.size());
  return levels;
}

short CApplication::GetConf(short index, short direct) {
  if (!CallerAllowed()) return -1;
  int entry = index;
  if (direct == 0) {
    if (cells_ == nullptr) return -1;
    const GLockGuard lock(cells_.get());
    entry = characterConfidenceEntry(lockedCells(lock, cells_.get(), cellCount_), index);
    if (entry < 0) return -1;
  }
  return confidenceLevelOfEntry(currentPageDistances(app_), entry);
}

short CApplication::GetRejectInfo(short index) {
  if (!CallerAllowed()) return -1;
  UniqueGHandle cells;
  const int count = app_.GetPageText(cells, 0);
  if (cells == nullptr || count <= 0) return -2;
  const GLockGuard lock(cells.get());
  return characterRejectInfo(lockedCells(lock, cells.get(), count), index);
}

short CApplication::GetFieldFontType(short field, short row, short column) {
  if (!CallerAllowed()) return kNoFontType;
  AutomationFramePort* automation = app_.FrameAutomation();
  if (automation == nullptr || automation->CurrentPageMark() <= 0) return kNoFontType;
  UniqueGHandle cells;
  const int count = app_.GetPageText(cells, 0);
  if (cells == nullptr || count <= 0) return kNoFontType;
  const int fontType = FindFieldFontType(cells.get(), count, field, row, column);
  return fontType < 0 ? kNoFontType : static_cast<short>(fontType);
}

QString CApplication::GetFieldText(short field) {
  if (!CallerAllowed()) return {};
  AutomationFramePort* automation = app_.FrameAutomation();
  if (automation == nullptr || automation->CurrentPageMark() <= 0) return {};
  automation->BringToForeground();
  UniqueGHandle cells;
  const int count = app_.GetPageText(cells, 0);
  if (cells == nullptr || count <= 0 || FieldCellsToText(cells.get(), count, field) <= 0) return {};
  return zeroEndedText(cells.get());
}

QString CApplication::OcrGetResultEx() {
  if (!CallerAllowed()) return {};
  AutomationFramePort* automation = app_.FrameAutomation();
  COcrTxDoc* doc = app_.GetTextDoc();
  if (automation == nullptr || automation->CurrentPageMark() <= 0 || app_.GetActiveTextView() == nullptr ||
      doc == nullptr || doc->GetFirstView() == nullptr) {
    return {};
  }
  const TextPageHeader& header = doc->GetFirstView()->PageHeader();
  if (header.cells == nullptr || header.cellCount <= 0) return {};
  const std::u16string wide = pageWideText({header.cells, static_cast<std::size_t>(header.cellCount)}, header);
  return QString::fromStdU16String(wide);
}

QString CApplication::InstantOCR(const QString& file) {
  if (!CallerAllowed()) return {};
  FrameServices* frame = frameServices();
  AreaAttributes attributes = frame != nullptr ? frame->GetDefaultAreaAttributes() : AreaAttributes{};
  if (file.size() < kShortestPictureName || file.size() > kLongestPictureName) return {};
  const std::string path = file.toStdString();
  PictureHolder picture;
  picture.p.filePath = path.c_str();
  picture.p.pageToLoad = 1;
  if (LookImageInfo(&picture.p) != kImgOk || LoadImageFileProc(&picture.p, 0, 0) != kImgOk) return {};
  UniqueGHandle cells(ghAlloc(static_cast<std::size_t>(kInstantCapacity) * kTextCellSize));
  UniqueGHandle rects(ghAlloc(static_cast<std::size_t>(kInstantCapacity) * kInstantRectBytes));
  if (cells == nullptr || rects == nullptr) return {};
  int cellCount = kInstantCapacity;
  int rectCount = kInstantCapacity;
  // The engine takes no deskew setting of its own here: the picture is
  // always straightened before it is read. A negative result (a depth it
  // does not read, no memory) leaves the counts as they were.
  const int read = app_.Recognizer().InstantRecognize(&picture.p, &attributes, 0, cells.get(), &cellCount,
                                                      rects.get(), &rectCount, nullptr);
  if (read < 0 || cellCount < 1 || CellBufferToText(cells.get(), cellCount - 1) < 0) return {};
  return zeroEndedText(cells.get());
}

}  // namespace quvel::app
