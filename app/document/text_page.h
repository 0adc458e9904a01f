#pragma once
// CTextPage: the text page files of the recognised pages. Names the files
// of a page in the work folder, counts the recognised pages, knows which one
// is shown, and reads and writes the files (text_page_file.h).
//
// Files of a page, by its page id (four digits, leading zeros) under the
// work folder (folder slot 8): "TEXT/TEXT.0012", "FLT/TEXT.0012.flt" and
// "FLA/TEXT.0012.fla". A name that would reach kMaxPathBytes is refused.
//
// Page files are written whole through a pending file: a failed write
// leaves the old file as it was. Readers fail on a file whose counts do not
// fit its limits or its size, and leave the caller's header and blocks
// untouched then.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/core/text_page_header.h"
#include "app/document/recognized_pages.h"
#include "app/document/text_page_file.h"
#include "platform/base/global_memory.h"
#include "platform/base/rect.h"

namespace quvel::app {

// A display font handed to the header rewrites.
struct TextPageFontChoice {
  std::string faceName;  // CP932; empty = keep the page's font
  std::int16_t height = 0;
  std::int16_t charset = 0;
  std::int32_t weight = 0;
  std::uint8_t italic = 0;
};

// What WritePageText stores for the current page.
struct TextPageWrite {
  const TextPageHeader* header = nullptr;  // with header->cellCount cells at header->cells
  int create = 1;
  std::span<const PictureAreaRecord> pictureAreas;
  std::span<const Rect> rects;
  // Null, or one value per rectangle.
  const std::vector<std::uint16_t>* confidences = nullptr;
};

// What RewritePageFormat stores: the view's header, cells and rectangles.
struct TextPageRewrite {
  const TextPageHeader* header = nullptr;
  std::span<const Rect> rects;
};

class CTextPage {
 public:
  explicit CTextPage(RecognizedPages& pages) : pages_(pages) {}

  // Paths of a page's files (position 0 or less = the current page): 1, or
  // 0 without such a page, without the folder, or when the name would be
  // too long.
  int GetTextFileName(std::string& path, int position) const;
  int GetFltFileName(std::string& path, int position) const;
  int GetFlaFileName(std::string& path, int position) const;

  std::int16_t GetRecognizedCount() const { return recognizedCount_; }
  // The position of page `pageId` among the recognised pages; 0 or less
  // when it is not recognised.
  int GetRecognizedPageOrder(std::uint16_t pageId) const { return pages_.GetRecognizedPageOrder(pageId); }
  std::int16_t GetCurrentPage() const { return currentPage_; }
  void SetRecognizedCount(std::int16_t count) { recognizedCount_ = count; }
  // Current page = the position of `pageId`.
  void SetCurrentPage(std::uint16_t pageId);
  // One more recognised page, made current; one more use of it. 1.
  int AddPage(std::uint16_t pageId);

  // Writes the current page's file anew: 1 written (also without a current
  // page), 0 failed (message 51481 or 51482 with the path).
  int WritePageText(const TextPageWrite& page);
  // Replaces the current page's rectangles, header and cells, keeping its
  // picture areas and confidence values; the kept values are cut or
  // extended (kNoConfidence) to the new rectangle count. 1 (also without a
  // current page), 0 when the file cannot be read or written.
  int RewritePageFormat(const TextPageRewrite& page);

  // Reads page `position` (negative = the last recognised page) into
  // `header` (keeping its pointers) and its cells to header.cells (room for
  // kMaxPageCells cells), its rectangles into `rects` and, when given, its
  // confidence values; the page becomes current. The rectangle count (at
  // least 1), or 0 when the file cannot be read.
  int LoadPage(TextPageHeader& header, int position, std::vector<Rect>& rects,
               std::vector<std::uint16_t>* confidences);
  // The same without changing the current page (position 0 or less = the
  // current page), `rects` optional: the rectangle count, or -1.
  int ReadPageFormat(TextPageHeader& header, int position, std::vector<Rect>* rects,
                     std::vector<std::uint16_t>* confidences);
  // Stores the shown page and loads `position`: 0 for a position outside
  // 1..count, else 1.
  int SwitchPage(TextPageHeader& header, std::vector<Rect>& rects, int position);

  // The confidence count (0 without), -1 when the file cannot be read;
  // `confidences` (when given) receives the values when there are any.
  int ReadRectList(int position, std::vector<std::uint16_t>* confidences) const;
  int GetPictureAreaCount(int position) const;
  // Picture areas (right edge above 0) and automatic areas (below 0, right
  // edge turned positive); their number, 0 when the file cannot be read.
  int GetPictureAreas(std::vector<PictureAreaRecord>& areas, int position) const;
  int GetAutoAreas(std::vector<Rect>& areas, int position) const;
  // The current page's picture areas followed by `extra` zeroed records;
  // the stored count, -1 when the file cannot be read.
  int ReadPictureAreaBlock(std::vector<PictureAreaRecord>& block, int extra) const;

  // Deletes a page's three files: 1, or 0 when the text page file could not
  // be read or deleted.
  int DeletePageFiles(int position);
  // Deletes the files of the listed pages, last to first. 1.
  int DeletePages(std::span<const std::uint16_t> pageIds);
  // Deletes the current page's files: the new count, or -1.
  int DeleteCurrentPage();

  // Writes the layout engine's current layout into the current page's
  // layout file (appended to the stored one when `append`), with line
  // colours from `pageImage` (null: none). 1 written or no current page,
  // 0 when the name cannot be made or the write fails.
  int WriteLayoutFile(bool append, int language, int dpi, GHandle pageImage);

  // Rewrites the fonts of every page's header. A point size below 1 is
  // computed from font 1's height and `screenDpi` (the vertical pixels per
  // inch of the text view's screen; 0 without a text view, giving 0).
  int ApplyFontsToAllPages(const TextPageFontChoice& font1, const TextPageFontChoice& font2,
                           const TextPageFontChoice& font3, std::int32_t pointSize, int screenDpi);
  // The same per page by the character set of its first font: 134 takes
  // `simplified`, 136 `traditional`, 129 `korean`; others keep their fonts.
  int ApplyAsianFontToAllPages(const TextPageFontChoice& simplified, const TextPageFontChoice& traditional,
                               const TextPageFontChoice& korean, std::int32_t pointSize, int screenDpi);

 private:
  std::uint16_t pageIdAt(int position) const;
  bool readPage(int position, TextPageFileContents& page) const;
  bool writePage(const std::string& path, const TextPageFileParts& parts) const;
  template <typename Apply>
  int rewriteAllHeaders(Apply apply);

  RecognizedPages& pages_;
  std::int16_t recognizedCount_ = 0;
  std::int16_t currentPage_ = -1;
};

}  // namespace quvel::app
