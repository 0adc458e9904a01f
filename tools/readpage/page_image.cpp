/*
 * Reads pages of image files into picture records, packs such records into bitmap blocks and puts
 * failures into words. loadPage fills the caller's PagePicture, refuses a page that is too small,
 * evens out unequal resolutions and then settles the single resolution the page carries. Result
 * codes from reading a file become reasons through pageFileError, which asks the file system for a
 * closer one when the file could not be opened.
 */
#include "tools/readpage/page_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/base/dib.h"
#include "platform/imageio/imageio.h"

namespace quvel::readpage {

namespace {

constexpr int kMaxStatedDpi = 600;

// Both bounds are usable: 1 and 600 are kept, while 0 and 601 give defaultDpi.
std::int16_t usableDpi(std::int16_t stated, int defaultDpi) {
  return stated >= 1 && stated <= kMaxStatedDpi ? stated : static_cast<std::int16_t>(defaultDpi);
}

// Stretches the axis with the lower resolution so that both resolutions
// become the higher one.
short evenResolutions(CPICT_INFO& picture) {
  // 200 by 100 dpi gives the factors 1.0 and 2.0, so the height doubles and both resolutions
  // become 200. A value of 0 or less gives no ratio, and the picture is left alone.
  const int x = picture.xResolution, y = picture.yResolution;
  if (x <= 0 || y <= 0 || x == y) return kImgOk;
  const int high = std::max(x, y);
  CPICT_INFO stretched;
  InitCPictInfo(&stretched);
  const short r = MakeXYExpandImageFromPict(&picture, &stretched, double(high) / x, double(high) / y, 2, 144);
  if (r != kImgOk) return r;
  // The old pixels are freed before the plain copy hands over the new ones; stretched is not
  // cleared, because picture now owns its pixels.
  ClearCPictInfo(&picture);
  picture = stretched;
  picture.xResolution = picture.yResolution = picture.workResolution = static_cast<std::int16_t>(high);
  return kImgOk;
}

}  // namespace

std::string imageResultReason(short code) {
  switch (code) {
    case kImgCannotOpen:
      return "cannot be opened";
    case kImgReadError:
      return "is truncated or corrupt";
    case kImgUnsupported:
      return "is not an image this reader takes (PNG, TIFF, JPEG, BMP)";
    case kImgTooLarge:
      return "is too large: the reader takes at most " + std::to_string(kImgMaxDimension) + " x " +
             std::to_string(kImgMaxDimension) + " pixels and " + std::to_string(kImgMaxPixelBytes >> 20) +
             " MiB of pixel data";
    case kImgNoMemory:
      return "does not fit in memory";
    case kImgCancelled:
      return "reading was stopped";
    default:
      return "cannot be read (image result " + std::to_string(code) + ")";
  }
}

std::string fileOpenReason(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return "does not exist";
    if (errno == EACCES) return "cannot be opened: permission denied";
    return std::string("cannot be opened: ") + std::strerror(errno);
  }
  if (S_ISDIR(st.st_mode)) return "is a folder, not an image file";
  if (S_ISFIFO(st.st_mode)) return "is a FIFO (named pipe), not a regular file";
  if (!S_ISREG(st.st_mode)) return "is not a regular file (a device or a socket)";
  // O_NONBLOCK keeps the open from waiting for a writer should the path have become a FIFO since
  // stat, and O_NOCTTY keeps a terminal from becoming the controlling one.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == EACCES || errno == EPERM) return "cannot be opened: permission denied";
    return std::string("cannot be opened: ") + std::strerror(errno);
  }
  ::close(fd);
  return {};
}

namespace {

PageError pageFileError(const std::string& path, short code) {
  if (code == kImgCannotOpen) {
    const std::string why = fileOpenReason(path);
    if (!why.empty()) return {why};
  }
  return {imageResultReason(code)};
}

}  // namespace

PagePicture::PagePicture() { InitCPictInfo(&record_); }
PagePicture::~PagePicture() { ClearCPictInfo(&record_); }
void PagePicture::clear() { ClearCPictInfo(&record_); }

PageError countPages(const std::string& path, int& pages) {
  PagePicture info;
  info.record().filePath = path.c_str();
  info.record().pageToLoad = 1;
  const short r = LookImageInfo(&info.record());
  if (r != kImgOk) return pageFileError(path, r);
  // A count of 0 or less is taken as one page; on an error pages is not set.
  pages = std::max<int>(1, info.record().pageCount);
  return {};
}

PageError loadPage(const std::string& path, int page, int defaultDpi, PagePicture& picture) {
  CPICT_INFO& record = picture.record();
  ClearCPictInfo(&record);
  record.filePath = path.c_str();
  record.pageToLoad = static_cast<std::int16_t>(page);
  const short r = LoadImageFileProc(&record, 0, 0);
  // The record only borrows the path's characters, so the pointer is dropped before the string can
  // go away.
  record.filePath = nullptr;
  if (r != kImgOk) return pageFileError(path, r);
  if (record.width < kMinPageSide || record.height < kMinPageSide) {
    return {"is too small to be a page (" + std::to_string(record.width) + " x " + std::to_string(record.height) +
            " pixels)"};
  }
  const short even = evenResolutions(record);
  if (even != kImgOk) return {imageResultReason(even)};
  // Comes after the stretch, which needs both stated values: 100 by 200 is evened to 200 first.
  // Without a horizontal value both become defaultDpi.
  record.xResolution = usableDpi(record.xResolution, defaultDpi);
  record.yResolution = record.workResolution = record.xResolution;
  return {};
}

GHandle packedBitmapOf(const CPICT_INFO& picture) {
  std::uint8_t* header = nullptr;
  if (ConvertCPictToDIB(&picture, &header) != kImgOk) return nullptr;
  BitmapInfoHeader info;
  const std::size_t colours = picture.bitsPerPixel <= 8 ? std::size_t(1) << picture.bitsPerPixel : 0;
  // The header names its own colour count; 0 means the depth's full table.
  std::size_t tableEntries = colours;
  if (unpackBitmapInfoHeader(std::span<const std::uint8_t>(header, kBitmapInfoHeaderSize), info) &&
      info.clrUsed != 0) {
    tableEntries = info.clrUsed;
  }
  // An 8-bit header that names 16 colours takes 40 + 4 * 16 = 104 bytes, not the 1064 of a full
  // table; the rows follow directly.
  const std::size_t headerBytes = kBitmapInfoHeaderSize + 4 * tableEntries;
  const std::size_t rowBytes = std::size_t(picture.bytesPerRow) * std::size_t(picture.height);
  GHandle block = ghAlloc(headerBytes + rowBytes);
  if (block != nullptr) {
    GLockGuard lock(block);
    std::memcpy(lock.data(), header, headerBytes);
    std::memcpy(static_cast<std::uint8_t*>(lock.data()) + headerBytes, picture.pixels, rowBytes);
  }
  // Reached with a null block too, so the converted header is released either way.
  MIClearDIBHeader(&header);
  return block;
}

}  // namespace quvel::readpage
