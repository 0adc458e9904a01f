// The plain-text outputs (text_save.h) and the document's text saves:
// SaveAsText, WritePageTextFile and SaveToInfoFolder.
//
// Targets are written through a pending file: a save that fails or is
// cancelled leaves the target as it was. Appending copies the existing file
// (less a final 0x1A byte, which the new text overwrites) into the pending
// file first.

#include "app/document/text_save.h"

#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "app/core/cell_search.h"
#include "app/core/cell_text.h"
#include "app/core/cell_wide_text.h"
#include "app/core/char_classes.h"
#include "app/core/message_boxes.h"
#include "app/core/message_switch.h"
#include "app/core/page_selection.h"
#include "app/core/profile_access.h"
#include "app/core/system_probes.h"
#include "app/document/save_progress.h"
#include "app/document/text_document.h"
#include "platform/base/cp932.h"
#include "platform/base/language_code_page.h"
#include "platform/base/pending_file.h"
#include "platform/base/regular_file.h"
#include "platform/profile/profile_store.h"

namespace quvel::app {
namespace {

// Turns the stored cells of recognised pages into plain text and writes it to a file, either for a
// list of selected pages or for a single page. The list save opens one pending target, then reads
// each selected page and appends it in one of three forms: a UTF-16 block of the whole page for
// the Chinese engine, UTF-16 text by layout area, or CP932 text by layout area with an optional
// terminator. The target is replaced by the commit after the loop. The single-page save writes the
// whole page in CP932, without using the layout.
constexpr std::string_view kPagePlaceholder = "%PAGE%";
constexpr std::string_view kTextSaveCaption = "TEXTファイル保存中...";
constexpr std::string_view kNoDiskSpace = "ディスクの容量が足りません。\n中断します。";
constexpr char16_t kByteOrderMark = 0xFEFF;
constexpr std::u16string_view kWideCrLf = u"\r\n";
constexpr std::string_view kCrLf = "\r\n";
constexpr std::uint8_t kEndOfFileByte = 0x1A;
// Room left on the disk beyond the text of a one-page file.
constexpr std::uint64_t kDiskSpaceMargin = 100;
// The largest existing file an append copies.
constexpr std::size_t kMaxAppendedFileBytes = std::size_t{1} << 31;

std::string cp932Of(std::string_view utf8) { return utf8ToCp932(utf8, Unconvertible::Replace).value_or(std::string()); }

void showCannotWrite(const std::string& path) {
  const std::string text = loadString(kIdsCannotWriteFile).value_or(std::string()) + "\n" + cp932Of(path);
  showMessageBox(mainWindow(), text, kMbOk | kMbIconError);
}

// The Shift-JIS text of every cell (CR LF line ends, markers dropped), a
// final end-of-file byte dropped.
std::string wholePageText(std::span<const TextCell> cells) {
  // The buffer is sized first, at two bytes per cell and two spare, because the conversion writes
  // into it and returns the length used.
  std::string text(cells.size() * 2 + 2, '\0');
  text.resize(static_cast<std::size_t>(CellsToTextCrLf(cells, text)));
  if (!text.empty() && static_cast<std::uint8_t>(text.back()) == kEndOfFileByte) text.pop_back();
  return text;
}

// The character set of an area's text: its language's, Japanese for 0.
int areaCharset(const LayoutAreaRecord& area) {
  return area.language == 0 ? kCharsetJapanese : languageCharset(static_cast<std::int16_t>(area.language));
}

std::u16string wideText(std::span<const TextCell> cells, int from, int to, int charset) {
  // Both ends belong to the range, hence the + 1: cells 3 to 5 are 3 cells and get 3 * 2 + 2 = 8
  // units.
  std::u16string text(static_cast<std::size_t>(to - from + 1) * 2 + 2, u'\0');
  text.resize(static_cast<std::size_t>(CellRangeToWideText(cells, from, to, text, charset, false, false)));
  return text;
}

// Opens the pending file of a text save; with `append`, copies the existing
// file into it, less a final 0x1A. False on failure, after the message
// the save gives.
bool openTextTarget(PendingFile& out, const std::string& path, bool append) {
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  // The pending file takes the place of the target, so an existing regular file's permission bits
  // are carried over to it.
  const mode_t mode = exists && S_ISREG(st.st_mode) ? (st.st_mode & 07777) : kNewFileMode;
  std::vector<std::uint8_t> existing;
  // Appending to a path that does not exist leaves `existing` empty and simply starts a new file.
  if (append && exists) {
    if (readRegularFile(path, kMaxAppendedFileBytes, existing) != RegularFileError::kNone) {
      if (messagesEnabled()) ShowWarningById(kIdsCannotOpenFile);
      return false;
    }
    if (!existing.empty() && existing.back() == kEndOfFileByte) existing.pop_back();
  }
  if (!out.open(path, mode)) {
    if (append && messagesEnabled()) ShowWarningById(kIdsCannotOpenFile);
    return false;
  }
  if (!out.append(existing)) {
    if (messagesEnabled()) showCannotWrite(path);
    return false;
  }
  return true;
}

}  // namespace

// Replaces each placeholder, and resumes the search behind it in `term`, so inserted digits are
// not scanned again. "%PAGE%/%PAGE%" at position 12 gives "12/12". The line end is left to the
// caller.
std::string pageTerminatorLine(std::string_view term, int position) {
  const std::string number = std::to_string(position);
  std::string line;
  for (std::size_t at = 0;;) {
    const std::size_t found = term.find(kPagePlaceholder, at);
    line.append(term.substr(at, found == std::string_view::npos ? std::string_view::npos : found - at));
    if (found == std::string_view::npos) return line;
    line += number;
    at = found + kPagePlaceholder.size();
  }
}

// The filter narrows text areas only: tables pass whatever its value, and kinds other than table
// and text never do. A filter of 0 lets every text area through.
bool areaGivesText(const LayoutAreaRecord& area, int filter) {
  if (area.kind == kAreaTable) return true;
  if (area.kind != kAreaText) return false;
  return filter == 0 || (filter & BookAttributeToFlag(area.bookAttribute)) != 0;
}

std::string pageAreaText(std::span<const TextCell> cells, std::span<const LayoutAreaRecord> areas, int filter) {
  std::string text;
  for (std::size_t j = 0; j < areas.size(); ++j) {
    // Cells refer to areas by their 1-based place in the full list, so a skipped area still uses
    // up its number. If the second of three areas is filtered out, fields 1 and 3 are read.
    if (areaGivesText(areas[j], filter)) text += GetFieldTextFromCells(cells, static_cast<int>(j + 1));
  }
  return text;
}

std::u16string pageAreaTextUtf16(std::span<const TextCell> cells, std::span<const LayoutAreaRecord> areas,
                                 int filter) {
  std::u16string text;
  for (std::size_t j = 0; j < areas.size(); ++j) {
    if (!areaGivesText(areas[j], filter)) continue;
    int first = -1, last = -1;
    FindFieldCellRange(static_cast<int>(j + 1), cells, first, last);
    // An area whose range comes back negative or reversed has no cells to give and adds nothing.
    if (last >= first && first >= 0) text += wideText(cells, first, last, areaCharset(areas[j]));
  }
  return text;
}

std::u16string asianPageBlock(std::span<const TextCell> cells, const TextPageHeader& header) {
  const std::string text = wholePageText(cells);
  // Also true for an empty text. The empty result is the sign by which SaveAsText skips the page.
  // Only the space character counts, so a text with a line end in it is not blank.
  if (std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; })) return {};
  const int last = static_cast<int>(cells.size()) - 1;
  // The mask brings a character set that was sign-extended from a byte back into 0..255: -122 &
  // 0xFF is 134.
  const int font1 = header.fonts[0].charset & 0xFF;
  if (font1 == kCharsetKorean || font1 == kCharsetChineseSimplified || font1 == kCharsetChineseTraditional)
    return wideText(cells, 0, last, header.fonts[2].charset & 0xFF);
  std::u16string wide(cells.size() * 2 + 2, u'\0');
  wide.resize(static_cast<std::size_t>(
      CellRangeToWideLines(cells, 0, last, wide, header.fonts[1].charset & 0xFF, header.fonts[2].charset & 0xFF)));
  return wide;
}

// Puts the low byte first whatever the machine's own order: 0xFEFF becomes FF FE.
std::string utf16leBytes(std::u16string_view text) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (const char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

// ---- The document's text saves

int COcrTxDoc::SaveAsText(const std::string& path, int append, std::int16_t count, GHandle list, int progress,
                          int formatCode, int fieldFilter) {
  const bool convertArrows = programProfile().getInt(kConvVertArrowSection, kConvVertArrowKey, 1) != 0;
  // The lock only tests that the block can be used. It is released at once, before
  // readPageSelectionBlock is given the handle.
  if (list == nullptr || ghLock(list) == nullptr) return 0;
  ghUnlock(list);
  const std::vector<SelectedPageEntry> entries = readPageSelectionBlock(count, list);
  PendingFile out;
  if (!openTextTarget(out, path, append != 0)) return 0;
  SaveProgress dialog(saveHost_->Views(), progress != 0, kTextSaveCaption, path, 2 * std::max<int>(count, 0));
  const bool asian = host_->EngineKind() == kEngineKindChinese;
  const bool insertTerm = settings_.intOf("Settings", "InsertTextPageTerm") != 0;
  const std::string& term = settings_.textOf("Settings", "TextPageTerm");
  // One buffer serves all pages, with the room ReadPageFormat asks for. Each read overwrites the
  // page before it, so a page's text must be appended within its own pass of the loop.
  std::vector<TextCell> cells(kMaxPageCells);
  int written = 0;
  for (const SelectedPageEntry& entry : entries) {
    if (entry.selected != 1) {
      dialog.advance(2);
      continue;
    }
    const int position = textPage_.GetRecognizedPageOrder(entry.pageNumber);
    // ReadPageFormat takes 0 or less as the current page. Without this test, a listed page that is
    // not recognised would be saved with the current page's text.
    if (position < 1) continue;
    TextPageHeader header;
    header.cells = cells.data();
    if (textPage_.ReadPageFormat(header, position, nullptr, nullptr) < 0) {
      dialog.advance(2);
      continue;
    }
    // Beyond the page's own count the buffer can still hold cells of an earlier, longer page.
    const std::span<TextCell> page(cells.data(), static_cast<std::size_t>(std::max<int>(header.cellCount, 0)));
    // Swaps in the working buffer only; the stored page file keeps its arrows.
    if (convertArrows) SwapVerticalArrows(page, page);
    bool ok = true;
    if (asian) {
      const std::u16string block = asianPageBlock(page, header);
      if (block.empty()) continue;  // a page of spaces writes nothing and is not counted
      dialog.advance(1);
      ok = out.append(utf16leBytes(std::u16string(1, kByteOrderMark) + block)) && out.append(utf16leBytes(kWideCrLf));
    } else {
      std::vector<LayoutAreaRecord> areas;
      std::string layoutPath;
      if (textPage_.GetFltFileName(layoutPath, position) == 0 || ReadLayoutAreaRecords(areas, layoutPath) < 0)
        areas.clear();
      if (formatCode == kFormatUnicodeText) {
        ok = out.append(utf16leBytes(std::u16string(1, kByteOrderMark) + pageAreaTextUtf16(page, areas, fieldFilter))) &&
             out.append(utf16leBytes(kWideCrLf));
      } else {
        dialog.advance(1);
        ok = out.append(pageAreaText(page, areas, fieldFilter));
        // The number put into the terminator is the page's position among the recognised pages,
        // not its page id.
        if (ok && insertTerm) ok = out.append(pageTerminatorLine(term, position) + std::string(kCrLf));
      }
    }
    if (!ok) {
      if (messagesEnabled()) showCannotWrite(path);
      // Returning before the commit drops the pages already appended along with this one.
      return 0;
    }
    ++written;
    dialog.advance(1);
    // A cancelled save keeps the target as it was; it still counts as done.
    if (dialog.cancelled()) return 1;
  }
  if (!out.commit()) {
    if (messagesEnabled()) showCannotWrite(path);
    return 0;
  }
  // Pages that were unselected, blank or unreadable are not in `written`. With 5 pages listed and
  // 1 of them unselected, 4 are written and the document stays modified.
  if (written == count) modified_ = false;
  return 1;
}

int COcrTxDoc::SaveToInfoFolder() {
  // The document folder of the other vendor's filing product: never found
  // on this system, so its dialog never opens.
  return 0;
}

std::int16_t COcrTxDoc::WritePageTextFile(const std::string& path, int position) {
  saveHost_->SetWaitCursor(true);
  // Every return below goes through this, so that the wait cursor is taken off again on each path.
  const auto result = [this](std::int16_t value) {
    saveHost_->SetWaitCursor(false);
    return value;
  };
  if (view_ == nullptr) return result(0);
  // Must run before the read below, which takes the page from its stored file and not from the
  // view.
  view_->SavePageText();
  std::vector<TextCell> cells(kMaxPageCells);
  TextPageHeader header;
  header.cells = cells.data();
  if (textPage_.ReadPageFormat(header, position, nullptr, nullptr) < 0) return result(1);
  const std::string text =
      wholePageText(std::span<const TextCell>(cells.data(), static_cast<std::size_t>(std::max<int>(header.cellCount, 0))));
  // Checked before the pending file is opened, so a full disk gets its own message and result. A
  // text of 900 bytes asks for 1000.
  if (!IsDiskSpaceEnough(path, text.size() + kDiskSpaceMargin)) {
    showMessageBox(mainWindow(), cp932Of(kNoDiskSpace), kMbOk | kMbIconError);
    return result(kNotEnoughDiskSpace);
  }
  PendingFile out;
  if (!out.open(path)) return result(0);
  if (!out.append(text) || !out.commit()) {
    showCannotWrite(path);
    return result(0);
  }
  return result(1);
}

}  // namespace quvel::app
