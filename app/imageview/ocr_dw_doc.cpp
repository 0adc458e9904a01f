// COcrDwDoc: the document's image and its bookkeeping, showing a page,
// scanned images and the page list's room (ocr_dw_doc.h). Registration
// steps are in new_page_registration.cpp, image files in
// image_file_loading.cpp.

#include "app/imageview/ocr_dw_doc.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/core/message_boxes.h"
#include "app/core/message_switch.h"
#include "app/core/path_names.h"
#include "app/core/string_table.h"
#include "app/document/page_list.h"
#include "app/imageview/image_doc_host.h"
#include "app/imageview/page_engine.h"
#include "app/imageview/page_image_view.h"
#include "platform/base/cp932.h"
#include "platform/base/dib.h"

namespace quvel::app {
namespace {

// Holds one page bitmap with the values that describe it and keeps these in step as images come
// and go. A new bitmap arrives through TakeNewImage, which reads the size from the header; a page
// that already has a record arrives through ShowPageImage, which takes size, resolution and
// rotation from that record. Both go through ReplaceImage, which swaps the block and nothing else,
// so RefreshPalette and the size must follow it. Both also clear engineHoldsImage_, because the
// engine's page images then no longer stem from image_. StoreToPageList carries the state back to
// the current page's record.
constexpr const char* kPageListFullTopic = "::/エラーメッセージ/msg_07.htm";  // UTF-8

// Resolution of a scanned image from its horizontal pixels per metre.
std::int16_t scannedResolution(std::int32_t pixelsPerMetre) {
  // A header without a usable density counts as 400 dpi.
  if (pixelsPerMetre <= 0) return 400;
  // 2.54 / 100 is the length of an inch in metres, and 0.5 rounds to the nearest whole: 11811
  // pixels per metre give 299.9994, so r is 300. The tests below then snap r to a standard value:
  // up to 210 gives 200, 211 to 310 gives 300, 311 to 410 gives 400, and more gives 600.
  const int r = static_cast<int>(pixelsPerMetre * 2.54 / 100.0 + 0.5);
  if (r > 410) return 600;
  if (r > 310) return 400;
  if (r <= 210) return 200;
  return 300;
}

// Colour-table entries of a 1-bit bitmap that are not pure white become
// black (all four bytes 0).
void blackenNonWhiteEntries(std::uint8_t* table) {
  // Writes two entries of four bytes, so the caller must make sure that the table has both. The
  // fourth byte is not tested: 255, 255, 255 counts as white whatever follows it.
  for (int entry = 0; entry < 2; ++entry) {
    std::uint8_t* rgbq = table + entry * 4;
    if (!(rgbq[0] == 255 && rgbq[1] == 255 && rgbq[2] == 255)) std::memset(rgbq, 0, 4);
  }
}

// Rows swapped top to bottom through a one-row buffer; the header's height
// changes sign so the picture stays upright (rows then run the other way).
void mirrorRows(std::uint8_t* header, std::uint8_t* rows, std::size_t stride, std::int32_t height) {
  std::vector<std::uint8_t> row(stride);
  // Stops at the middle, since going on would swap the rows back: with 4 rows, i = 0 swaps rows 0
  // and 3, and i = 1 swaps rows 1 and 2.
  for (std::int32_t i = 0; i < (height + 1) / 2; ++i) {
    std::uint8_t* a = rows + std::size_t(i) * stride;
    std::uint8_t* b = rows + std::size_t(height - 1 - i) * stride;
    std::memcpy(row.data(), a, stride);
    std::memcpy(a, b, stride);
    std::memcpy(b, row.data(), stride);
  }
  const std::int32_t signedHeight = GetDibHeight(header);
  const std::uint32_t flipped = static_cast<std::uint32_t>(-signedHeight);
  // The height sits at byte 8 of an information header, low byte first: 1000 becomes -1000, stored
  // as 18 FC FF FF. A core header is laid out differently, which is why RegisterScannedImage
  // refuses one.
  for (int i = 0; i < 4; ++i) header[8 + i] = static_cast<std::uint8_t>(flipped >> (8 * i));
}

}  // namespace

// Both are kept as references and used by later calls, so they must live as long as the document
// is in use.
COcrDwDoc::COcrDwDoc(ImageDocHost& host, PageEngine& engine) : host_(host), engine_(engine) {}

COcrDwDoc::~COcrDwDoc() { ghFree(image_); }

int COcrDwDoc::DeleteContents() {
  ghFree(image_);
  // Must be cleared along with the free, because the destructor and ReplaceImage free whatever
  // image_ holds. The view and the modified flag are not reset here.
  image_ = nullptr;
  palette_.reset();
  width_ = 0;
  height_ = 0;
  bitsPerPixel_ = 1;
  resolution_ = 400;
  rotation_ = 0;
  engineHoldsImage_ = false;
  return 1;
}

int COcrDwDoc::GetImageInfo(PageImageInfo& info) {
  info.image = image_;
  // The record's sizes are cast to 16 bits; kMaxPageImageSide, 32767, is the largest side that
  // survives the cast.
  info.width = static_cast<std::int16_t>(width_);
  info.height = static_cast<std::int16_t>(height_);
  info.dpi = resolution_;
  info.rotation = rotation_;
  if (view_ != nullptr) view_->FillPageAreaInfo(info);
  return 1;
}

int COcrDwDoc::StoreToPageList() {
  PageImageInfo info;
  GetImageInfo(info);
  // The record carries the document's own handle, not a duplicate.
  return host_.PageList().StoreCurPageImage(info);
}

void COcrDwDoc::ReplaceImage(GHandle dib) {
  // Without the second test, handing the document its own block would free it and then keep the
  // dead handle.
  if (dib == nullptr || dib == image_) return;
  ghFree(image_);
  image_ = dib;
}

void COcrDwDoc::AddRotation(int degrees) {
  // The remainder keeps the sign of the sum: 270 + 180 gives 90, but 0 - 90 stays -90.
  rotation_ = static_cast<std::int16_t>(static_cast<std::int16_t>(rotation_ + degrees) % 360);
}

void COcrDwDoc::RefreshPalette(GHandle dib) {
  DibPalette palette;
  if (CreateDibPalette(dib, palette) == 1) {
    palette_ = std::move(palette);
  } else {
    // Drops the previous image's palette, which would otherwise be applied to the new one.
    palette_.reset();
  }
  bitsPerPixel_ = static_cast<std::int16_t>(GetDibBitCount(dib));
}

int COcrDwDoc::DetectRuledLines() {
  host_.SetWaitCursor(true);
  // Only a window is passed, no image, so a caller with a changed image hands it to the engine
  // first, as ReplacePageImage does.
  const int result = engine_.GetLines(view_ != nullptr ? view_->Window() : nullptr);
  host_.SetWaitCursor(false);
  return result;
}

void COcrDwDoc::TakeNewImage(GHandle dib, int resolution) {
  ReplaceImage(dib);
  // Reads image_ rather than dib: for a null dib ReplaceImage keeps the old block, and the values
  // below then describe that one.
  RefreshPalette(image_);
  GLockGuard lock(image_);
  width_ = lock.data() != nullptr ? GetDibWidth(lock.data()) : 0;
  // A negative height marks rows stored top-down, as mirrorRows can leave them; the document keeps
  // the plain row count.
  height_ = lock.data() != nullptr ? std::abs(GetDibHeight(lock.data())) : 0;
  resolution_ = static_cast<std::int16_t>(resolution);
  rotation_ = 0;
  engineHoldsImage_ = false;
}

int COcrDwDoc::ShowPageImage(PageImageInfo& info) {
  const bool partialWindow = view_ != nullptr && view_->PartialImageWindowOpen();
  // Closed before ReplaceImage can free the block on show, and opened again only after the view
  // has the new image.
  if (partialWindow) view_->ClosePartialImageWindow();
  if (info.image != nullptr) {
    ReplaceImage(info.image);
    RefreshPalette(image_);
  }
  CDrawListDlg& pages = host_.PageList();
  // Kind 4 loads nothing: the engine keeps the images it has, which may be
  // another page's.
  engine_.SetLayoutImage(image_, 4, pages.GetPageImageMode(pages.GetCurPageId()), 1, 0, 0, 0, 0);
  engineHoldsImage_ = false;
  if (const CPICT_INFO* layout = engine_.GetLayoutImage(); layout != nullptr) {
    host_.HandLayoutImageToMultiLanguage(*layout);
  }
  width_ = info.width;
  height_ = info.height;
  resolution_ = info.dpi;
  rotation_ = info.rotation;
  if (view_ != nullptr) {
    view_->SetPageImage(image_, width_, height_);
    view_->SetAreaList(info);
    view_->ClearTouchUp();
  }
  host_.ShowImageFrame();
  host_.UpdateAllViews();
  host_.SetDocumentTitle(GetPathPart(info.path, kPathTitle));
  if (partialWindow) view_->ShowPartialImageWindow();
  return 1;
}

bool COcrDwDoc::RegisterScannedImage(const std::string& path, GHandle dib) {
  std::int16_t resolution = 400;
  {
    // The inner block ends the lock before TakeNewImage takes over the handle and locks it itself.
    GLockGuard lock(dib);
    auto* block = lock.as<std::uint8_t>();
    DibLayout layout;
    // Scanners hand over uncompressed rows after an information header.
    if (block == nullptr || validateDib({block, ghSize(dib)}, layout) != DibError::None || layout.coreHeader ||
        layout.header.compression != 0) {
      ghFree(dib);
      return false;
    }
    if (layout.header.bitCount == 1 && layout.colourCount >= 2) blackenNonWhiteEntries(block + layout.paletteOffset);
    resolution = scannedResolution(layout.header.xPelsPerMeter);
    mirrorRows(block, block + layout.bitsOffset, layout.stride, static_cast<std::int32_t>(layout.height));
  }
  TakeNewImage(dib, resolution);
  return RegisterNewImage(path, kPageSourceScanner, nullptr);
}

bool COcrDwDoc::quiet() {
  const int mode = host_.GetRunMode();
  return mode == kRunModeContinuous || mode == kRunModeAutomatic || !messagesEnabled();
}

void COcrDwDoc::showStopMessage(const std::string& text) {
  if (!quiet()) (void)showMessageBox(mainWindow(), text, kMbOk | kMbIconError);
}

void COcrDwDoc::showPageListFull(const std::string& text) {
  if (quiet()) return;
  // The topic is converted to CP932 for the host; if that fails, the alert still appears, with an
  // empty topic.
  host_.ShowAlertWithHelp(text, utf8ToCp932(kPageListFullTopic, Unconvertible::Replace).value_or(""));
}

bool COcrDwDoc::CanAddPage() {
  if (host_.PageList().size() > kImagePageLimit) {
    showPageListFull(loadString(kIdsPageListFull).value_or(""));
    return false;
  }
  // Sent only once there is room, so a refusal leaves pending edits uncommitted.
  host_.SendFrameCommand(kCmdCommitPageImageEdits);
  return true;
}

}  // namespace quvel::app
