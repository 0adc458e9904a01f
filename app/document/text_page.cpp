// The text page files of the recognised pages (text_page.h).

#include "app/document/text_page.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/core/folder_slots.h"
#include "app/core/message_boxes.h"
#include "app/core/work_paths.h"
#include "app/document/engine_page_layout.h"
#include "platform/base/cp932.h"
#include "platform/base/pending_file.h"
#include "platform/base/regular_file.h"

namespace quvel::app {
namespace {

// A name for the page id and suffix under `folder`, when it stays shorter
// than a path buffer.
bool pageFileName(std::string& path, const std::string& folder, std::uint16_t pageId, const char* suffix) {
  char name[32];
  // The id is padded to at least four digits: id 12 with ".flt" gives "/TEXT.0012.flt". The
  // longest 16-bit id, 65535, still fits the 32 bytes.
  std::snprintf(name, sizeof name, "/TEXT.%04d%s", static_cast<int>(pageId), suffix);
  std::string full = folder + name;
  // A length equal to kMaxPathBytes is refused too, which leaves room for a closing zero. `path`
  // is assigned only after this test, so a refusal leaves the caller's string alone.
  if (full.size() >= kMaxPathBytes) return false;
  path = std::move(full);
  return true;
}

std::string pathForMessage(const std::string& path) {
  // Characters without a CP932 form are replaced, and a failed conversion gives an empty name, so
  // the message still appears.
  return utf8ToCp932(path, Unconvertible::Replace).value_or(std::string());
}

void reportCannotCreate(const std::string& path) {
  ShowFormattedMessage(mainWindow(), kMbOk | kMbIconError, kIdsCannotCreateFile, {pathForMessage(path)});
}

void reportCannotWrite(const std::string& path) {
  const std::string text = loadString(kIdsCannotWriteFile).value_or(std::string()) + "\n" + pathForMessage(path);
  showMessageBox(mainWindow(), text, kMbOk | kMbIconError);
}

// a * b / c rounded half away from zero, c above 0.
std::int32_t mulDivRound(std::int32_t a, std::int32_t b, std::int32_t c) {
  // The product is formed in 64 bits so it cannot overflow. Half of c is added away from zero
  // before the truncating division: -14 * 72 / 96 becomes (-1008 - 48) / 96 = -11, where the exact
  // value is -10.5.
  const std::int64_t n = std::int64_t(a) * b;
  return static_cast<std::int32_t>((n >= 0 ? n + c / 2 : n - c / 2) / c);
}

void copyFaceName(std::array<char, 32>& field, const std::string& face) {
  // Zeroing the whole field first removes the tail of a longer old name. At most 31 bytes are
  // copied, so the last byte stays zero.
  field.fill(0);
  std::memcpy(field.data(), face.data(), std::min(face.size(), field.size() - 1));
}

// Height and point size are not set here: the page header has one of each for all its fonts, and
// the callers decide which font supplies them.
void applyFont(TextPageFont& field, const TextPageFontChoice& font) {
  copyFaceName(field.faceName, font.faceName);
  field.charset = font.charset;
  field.weight = font.weight;
  field.italic = font.italic;
}

}  // namespace

std::uint16_t CTextPage::pageIdAt(int position) const {
  // Zero and negative positions mean the current page. After a deletion currentPage_ can be -1,
  // and the result is then id 0, which the file name methods treat as failure.
  if (position <= 0) position = currentPage_;
  if (position < 1) return 0;
  return pages_.GetRecognizedPageIdByOrder(position);
}

int CTextPage::GetTextFileName(std::string& path, int position) const {
  const std::uint16_t id = pageIdAt(position);
  std::string work;
  if (id == 0 || !GetFolderSlot(kSlotWorkFolder, work)) return 0;
  return pageFileName(path, work + "/TEXT", id, "") ? 1 : 0;
}

int CTextPage::GetFltFileName(std::string& path, int position) const {
  const std::uint16_t id = pageIdAt(position);
  std::string folder;
  if (id == 0 || !GetWorkFltFolder(folder, kMaxPathBytes)) return 0;
  return pageFileName(path, folder, id, ".flt") ? 1 : 0;
}

int CTextPage::GetFlaFileName(std::string& path, int position) const {
  const std::uint16_t id = pageIdAt(position);
  std::string folder;
  if (id == 0 || !GetWorkFlaFolder(folder, kMaxPathBytes)) return 0;
  return pageFileName(path, folder, id, ".fla") ? 1 : 0;
}

void CTextPage::SetCurrentPage(std::uint16_t pageId) {
  // currentPage_ holds a position in recognition order, not a page id.
  currentPage_ = static_cast<std::int16_t>(pages_.GetRecognizedPageOrder(pageId));
}

int CTextPage::AddPage(std::uint16_t pageId) {
  // Each call counts one more page, so it belongs to a new page only. DeletePageFiles gives the
  // use registered here back; lowering the count is left to its callers.
  ++recognizedCount_;
  pages_.AddPageUse(pageId);
  SetCurrentPage(pageId);
  return 1;
}

bool CTextPage::readPage(int position, TextPageFileContents& page) const {
  std::string path;
  if (GetTextFileName(path, position) == 0) return false;
  std::vector<std::uint8_t> bytes;
  if (readRegularFile(path, kMaxTextPageFileSize, bytes) != RegularFileError::kNone) return false;
  return readTextPageFile(bytes, page) == TextPageFileError::None;
}

bool CTextPage::writePage(const std::string& path, const TextPageFileParts& parts) const {
  const std::vector<std::uint8_t> bytes = writeTextPageFile(parts);
  PendingFile file;
  if (!file.open(path)) {
    reportCannotCreate(path);
    return false;
  }
  // An empty result from writeTextPageFile counts as a write failure, and commit is reached only
  // after all bytes were appended.
  if (bytes.empty() || !file.append(bytes) || !file.commit(bytes.size())) {
    reportCannotWrite(path);
    return false;
  }
  return true;
}

int CTextPage::WritePageText(const TextPageWrite& page) {
  // Without a current page there is nothing to write, and that counts as success, unlike a missing
  // header or file name.
  if (currentPage_ < 1) return 1;
  std::string path;
  if (GetTextFileName(path, 0) == 0 || page.header == nullptr) return 0;
  TextPageFileParts parts;
  parts.pictureAreas = page.pictureAreas;
  parts.rects = page.rects;
  if (page.confidences != nullptr) parts.confidences = *page.confidences;
  parts.header = page.header;
  // The count is checked before the cast, so a negative one cannot turn into a huge span. With no
  // valid cells the span stays empty and the outcome is left to writeTextPageFile.
  if (page.header->cells != nullptr && textPageCellCountValid(page.header->cellCount)) {
    parts.cells = std::span<const TextCell>(page.header->cells, static_cast<std::size_t>(page.header->cellCount));
  }
  return writePage(path, parts) ? 1 : 0;
}

int CTextPage::RewritePageFormat(const TextPageRewrite& page) {
  if (currentPage_ < 1) return 1;
  std::string path;
  TextPageFileContents stored;
  // The stored file must be read before it is replaced: its picture areas and confidence values
  // are not part of the request and would be lost.
  if (page.header == nullptr || GetTextFileName(path, 0) == 0 || !readPage(0, stored)) return 0;
  // The kept values follow the new rectangles, so value i stays that of
  // rectangle i; a page without values keeps none.
  std::vector<std::uint16_t> confidences = std::move(stored.confidences);
  // With 5 stored values and 7 rectangles the last two get kNoConfidence; with 3 rectangles the
  // last two values are dropped.
  if (!confidences.empty()) confidences.resize(page.rects.size(), kNoConfidence);
  TextPageFileParts parts;
  parts.pictureAreas = stored.pictureAreas;
  parts.rects = page.rects;
  parts.confidences = confidences;
  parts.header = page.header;
  if (page.header->cells != nullptr && textPageCellCountValid(page.header->cellCount)) {
    parts.cells = std::span<const TextCell>(page.header->cells, static_cast<std::size_t>(page.header->cellCount));
  }
  return writePage(path, parts) ? 1 : 0;
}

int CTextPage::ReadPageFormat(TextPageHeader& header, int position, std::vector<Rect>* rects,
                              std::vector<std::uint16_t>* confidences) {
  TextPageFileContents page;
  // The caller's header is the starting value because the whole header is copied back below: any
  // field the file reader leaves alone keeps what the caller had.
  page.header = header;
  if (header.cells == nullptr || !readPage(position, page)) return -1;
  const int rectCount = static_cast<int>(page.rects.size());
  // The buffer behind header.cells must have room for every cell of the page, as no size is passed
  // in. It is written only after the file was read successfully.
  std::copy(page.cells.begin(), page.cells.end(), header.cells);
  header = page.header;
  if (rects != nullptr) *rects = std::move(page.rects);
  // A page without values leaves the caller's vector as it was, so a caller that reuses one must
  // clear it first.
  if (confidences != nullptr && !page.confidences.empty()) *confidences = std::move(page.confidences);
  return rectCount;
}

int CTextPage::LoadPage(TextPageHeader& header, int position, std::vector<Rect>& rects,
                        std::vector<std::uint16_t>* confidences) {
  if (position < 0) position = recognizedCount_;
  if (position < 1) return 0;
  // Reading into a local list keeps the caller's rectangles when the page cannot be read. The
  // current page also moves only after success.
  std::vector<Rect> read;
  const int count = ReadPageFormat(header, position, &read, confidences);
  if (count < 0) return 0;
  rects = std::move(read);
  currentPage_ = static_cast<std::int16_t>(position);
  // A page without rectangles gives 1, because 0 already means failure.
  return std::max(count, 1);
}

int CTextPage::SwitchPage(TextPageHeader& header, std::vector<Rect>& rects, int position) {
  if (position < 1 || position > recognizedCount_) return 0;
  // The order matters: RewritePageFormat writes to the file of currentPage_, so the old page is
  // stored before the position changes, and LoadPage then overwrites the same header and
  // rectangles.
  if (position != currentPage_) {
    (void)RewritePageFormat(TextPageRewrite{&header, rects});
    currentPage_ = static_cast<std::int16_t>(position);
    (void)LoadPage(header, position, rects, nullptr);
  }
  return 1;
}

int CTextPage::ReadRectList(int position, std::vector<std::uint16_t>* confidences) const {
  TextPageFileContents page;
  if (!readPage(position < 1 ? 0 : position, page)) return -1;
  // The result is the number of confidence values, not of rectangles: 0 for a page without them,
  // -1 when the page cannot be read.
  const int count = static_cast<int>(page.confidences.size());
  if (count > 0 && confidences != nullptr) *confidences = std::move(page.confidences);
  return count;
}

int CTextPage::GetPictureAreaCount(int position) const {
  TextPageFileContents page;
  if (!readPage(position < 1 ? 0 : position, page)) return 0;
  // Picture and automatic areas are counted together, whatever the sign of their right edge.
  return static_cast<int>(page.pictureAreas.size());
}

int CTextPage::GetPictureAreas(std::vector<PictureAreaRecord>& areas, int position) const {
  TextPageFileContents page;
  areas.clear();
  if (!readPage(position < 1 ? 0 : position, page)) return 0;
  for (const auto& a : page.pictureAreas) {
    // The sign of the right edge tells the two kinds apart: positive here, negative for the
    // automatic areas GetAutoAreas collects.
    if (a.right > 0) areas.push_back(a);
  }
  return static_cast<int>(areas.size());
}

int CTextPage::GetAutoAreas(std::vector<Rect>& areas, int position) const {
  TextPageFileContents page;
  areas.clear();
  if (!readPage(position < 1 ? 0 : position, page)) return 0;
  for (const auto& a : page.pictureAreas) {
    // Negating restores the real edge: a stored right of -640 becomes 640.
    if (a.right < 0) areas.push_back(Rect{a.left, a.top, -a.right, a.bottom});
  }
  return static_cast<int>(areas.size());
}

int CTextPage::ReadPictureAreaBlock(std::vector<PictureAreaRecord>& block, int extra) const {
  TextPageFileContents page;
  if (!readPage(0, page)) return -1;
  const int count = static_cast<int>(page.pictureAreas.size());
  block = std::move(page.pictureAreas);
  // The added records sit at the end for the caller to fill, and the result excludes them: 3
  // stored areas and `extra` 2 give a block of 5 and the result 3. A negative `extra` adds none.
  block.resize(static_cast<std::size_t>(count + std::max(extra, 0)));
  return count;
}

int CTextPage::DeletePageFiles(int position) {
  std::string path;
  if (GetTextFileName(path, position) == 0) return 0;
  // The file is read before it is removed because the id to release comes from its header. If it
  // cannot be read at all, nothing is deleted.
  std::vector<std::uint8_t> bytes;
  if (readRegularFile(path, kMaxTextPageFileSize, bytes) != RegularFileError::kNone) return 0;
  // A damaged file is still deleted; its page id is then unknown.
  TextPageFileContents page;
  const std::uint16_t pageId =
      readTextPageFile(bytes, page) == TextPageFileError::None ? page.header.pageId : std::uint16_t{0};

  std::error_code error;
  const bool deleted = std::filesystem::remove(path, error) && !error;
  std::string layoutPath;
  // The layout files are optional, so their removal does not affect the result.
  if (GetFltFileName(layoutPath, position) != 0) std::filesystem::remove(layoutPath, error);
  if (GetFlaFileName(layoutPath, position) != 0) std::filesystem::remove(layoutPath, error);
  // The release comes last because the layout file names above are looked up through the page's
  // position in pages_, which must still lead to this page.
  if (deleted && pageId > 0) pages_.ReleasePageUse(pageId);
  return deleted ? 1 : 0;
}

int CTextPage::DeletePages(std::span<const std::uint16_t> pageIds) {
  for (auto it = pageIds.rbegin(); it != pageIds.rend(); ++it) {
    // The position is looked up afresh for each id, since every deletion can change the order of
    // the remaining pages.
    const int position = pages_.GetRecognizedPageOrder(*it);
    // Position 0 would name the current page: a page that is not
    // recognised has no files to delete.
    if (position < 1 || DeletePageFiles(position) == 0) continue;
    --recognizedCount_;
    if (currentPage_ == position) currentPage_ = -1;
  }
  return 1;
}

int CTextPage::DeleteCurrentPage() {
  // -1 means nothing was deleted; 0 is a success that removed the last page.
  if (currentPage_ < 1 || DeletePageFiles(currentPage_) == 0) return -1;
  --recognizedCount_;
  currentPage_ = -1;
  return recognizedCount_;
}

int CTextPage::WriteLayoutFile(bool append, int language, int dpi, GHandle pageImage) {
  if (currentPage_ < 1) return 1;
  std::string path;
  if (GetFltFileName(path, 0) == 0) return 0;
  return WritePageLayoutFileFromEngine({path, language, append, dpi}, nullptr, pageImage) == kLayoutOk ? 1 : 0;
}

// Passes each recognised page's header to `apply` and writes the page back with its other parts as
// read. The first failure ends the run, and pages already written keep their new header. The
// current page does not change.
template <typename Apply>
int CTextPage::rewriteAllHeaders(Apply apply) {
  for (int position = 1; position <= recognizedCount_; ++position) {
    std::string path;
    TextPageFileContents page;
    if (GetTextFileName(path, position) == 0 || !readPage(position, page)) return 0;
    apply(page.header);
    TextPageFileParts parts{page.pictureAreas, page.rects, page.confidences, &page.header, page.cells};
    if (!writePage(path, parts)) return 0;
  }
  return 1;
}

namespace {

// The point size of a font of `height` pixels on a screen of `dpi`; 0
// without a screen.
std::int32_t pointSizeFor(std::int32_t pointSize, std::int16_t height, int dpi) {
  if (pointSize >= 1) return pointSize;
  // A negative height gives a positive size: -16 pixels at 96 dpi is -(-16 * 72 / 96) = 12 points.
  return dpi > 0 ? -mulDivRound(height, 72, dpi) : 0;
}

}  // namespace

int CTextPage::ApplyFontsToAllPages(const TextPageFontChoice& font1, const TextPageFontChoice& font2,
                                    const TextPageFontChoice& font3, std::int32_t pointSize, int screenDpi) {
  // Without a point size or a screen resolution no size can be derived, so the call ends before
  // any file is touched.
  if (pointSize < 1 && screenDpi <= 0) return 0;
  const std::int32_t size = pointSizeFor(pointSize, font1.height, screenDpi);
  const TextPageFontChoice* fonts[3] = {&font1, &font2, &font3};
  return rewriteAllHeaders([&](TextPageHeader& header) {
    for (int i = 0; i < 3; ++i) {
      // An empty face name keeps the stored font. For the first font it also keeps the page's
      // height and point size, which come from that font alone.
      if (fonts[i]->faceName.empty()) continue;
      applyFont(header.fonts[static_cast<std::size_t>(i)], *fonts[i]);
      if (i == 0) {
        header.fontHeight = font1.height;
        header.pointSize = size;
      }
    }
  });
}

int CTextPage::ApplyAsianFontToAllPages(const TextPageFontChoice& simplified, const TextPageFontChoice& traditional,
                                        const TextPageFontChoice& korean, std::int32_t pointSize, int screenDpi) {
  if (pointSize < 1 && screenDpi <= 0) return 0;
  return rewriteAllHeaders([&](TextPageHeader& header) {
    // The mask keeps the comparisons right even if the field is signed, where 134 would read as
    // -122.
    const int charset = header.fonts[0].charset & 0xFF;
    const TextPageFontChoice* font = charset == 134 ? &simplified
                                     : charset == 136 ? &traditional
                                     : charset == 129 ? &korean
                                                      : nullptr;
    // Pages with another charset keep their header, though rewriteAllHeaders still writes their
    // file again.
    if (font == nullptr) return;
    applyFont(header.fonts[0], *font);
    // The font fills the first slot and one more: the second for charset 136, the third for 134
    // and 129. The remaining slot is left as stored.
    applyFont(header.fonts[charset == 136 ? 1 : 2], *font);
    header.fontHeight = font->height;
    header.pointSize = pointSizeFor(pointSize, font->height, screenDpi);
  });
}

}  // namespace quvel::app
