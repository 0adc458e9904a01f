// BMP files: a 14-byte file header, an information header (Windows: 40
// bytes or more; OS/2: 12 bytes with 16-bit sizes, or 16 to 64 bytes), a
// colour table (3-byte entries after the 12-byte header, 4-byte ones after
// the others), then rows of 1, 4, 8 or 24 bits, bottom-up or top-down,
// uncompressed or run-length coded (RLE8, RLE4). Writing makes
// uncompressed bottom-up files with the 40-byte header.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

#include "platform/base/byte_order.h"
#include "platform/base/dib.h"
#include "platform/imageio/bmp_rle.h"
#include "platform/imageio/dib_pict.h"
#include "platform/imageio/image_files.h"
#include "platform/imageio/imageio.h"
#include "platform/imageio/pict_internal.h"

namespace quvel::imageio {

namespace {

// File header fields.
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kOffFileSize = 2;   // u32: size of the whole file
constexpr std::size_t kOffPixels = 10;    // u32: where the rows start
constexpr std::size_t kOffHeaderSize = 14;  // u32: first field of the information header

// Information header fields, from the header's start.
constexpr std::size_t kOffInfoSize = 0;         // u32, every header
constexpr std::size_t kOffInfoCompression = 16;  // u32, headers of 20 bytes or more
constexpr std::size_t kOffInfoClrUsed = 32;      // u32, headers of 36 bytes or more
// The OS/2 1.x header of 12 bytes: u16 width, height, planes, bit count.
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::size_t kOffCoreWidth = 4;
constexpr std::size_t kOffCoreHeight = 6;
constexpr std::size_t kOffCorePlanes = 8;
constexpr std::size_t kOffCoreBitCount = 10;
constexpr std::size_t kCoreColourBytes = 3;  // blue, green, red
// OS/2 2.x headers hold the first 16 to 64 bytes of the same fields as the
// Windows one; what they leave out is 0.
constexpr std::uint32_t kShortestHeaderSize = 16;

constexpr std::uint32_t kCompressionRle8 = 1;
constexpr std::uint32_t kCompressionRle4 = 2;

short dibFault(DibError e) {
  return (e == DibError::Compressed || e == DibError::BadBitCount) ? kImgUnsupported : kImgReadError;
}

// The information header and colour table of the file (`front`: the bytes
// between the file header and the rows) as a 40-byte Windows header
// followed by 4-byte colour entries, with the compression set to none;
// `compression` receives the file's own. False when the header does not fit
// in front of the rows.
bool normalizeBmpHeader(std::span<const std::uint8_t> front, std::vector<std::uint8_t>& out,
                        std::uint32_t& compression) {
  const std::uint32_t size = readLe32(front.data() + kOffInfoSize);
  out.assign(kBitmapInfoHeaderSize, 0);
  compression = 0;
  if (size == kCoreHeaderSize) {
    BitmapInfoHeader h;
    h.width = readLe16(front.data() + kOffCoreWidth);
    h.height = readLe16(front.data() + kOffCoreHeight);
    h.planes = readLe16(front.data() + kOffCorePlanes);
    h.bitCount = readLe16(front.data() + kOffCoreBitCount);
    const std::size_t present = (front.size() - kCoreHeaderSize) / kCoreColourBytes;
    const std::size_t entries = h.bitCount <= 8 ? std::min(present, std::size_t(1) << h.bitCount) : 0;
    h.clrUsed = static_cast<std::uint32_t>(entries);
    packBitmapInfoHeader(h, out.data());
    for (std::size_t i = 0; i < entries; ++i) {
      const std::uint8_t* e = front.data() + kCoreHeaderSize + i * kCoreColourBytes;
      out.insert(out.end(), {e[0], e[1], e[2], 0});
    }
    return true;
  }
  if (size < kShortestHeaderSize || size > front.size()) return false;
  std::copy_n(front.begin(), std::min<std::size_t>(size, kBitmapInfoHeaderSize), out.begin());
  writeLe32(out.data() + kOffInfoSize, std::uint32_t(kBitmapInfoHeaderSize));
  compression = readLe32(out.data() + kOffInfoCompression);
  if (compression == kCompressionRle8 || compression == kCompressionRle4) {
    writeLe32(out.data() + kOffInfoCompression, kDibCompressionNone);
  }
  // A colour count names how much of the table to keep; the rest of the
  // bytes in front of the rows may be a gap.
  const std::uint32_t used = readLe32(out.data() + kOffInfoClrUsed);
  const std::size_t tableBytes = front.size() - size;
  const std::size_t keep = used != 0 && used <= 256 ? std::min<std::size_t>(tableBytes, std::size_t(used) * 4) : tableBytes;
  out.insert(out.end(), front.begin() + size, front.begin() + static_cast<std::ptrdiff_t>(size + keep));
  return true;
}

bool isRle(std::uint32_t compression) {
  return compression == kCompressionRle8 || compression == kCompressionRle4;
}

// The rows of the file, decoded when they are run-length coded.
short readBmpRows(const ReadRequest& request, std::uint32_t pixelsAt, std::uint32_t compression,
                  const DibLayout& layout, std::vector<std::uint8_t>& rows) {
  if (!isRle(compression)) {
    rows.resize(layout.imageBytes);
    return std::fread(rows.data(), 1, rows.size(), request.file) == rows.size() ? kImgOk : kImgReadError;
  }
  std::vector<std::uint8_t> coded(request.fileSize - pixelsAt);
  if (std::fread(coded.data(), 1, coded.size(), request.file) != coded.size()) return kImgReadError;
  rows.assign(layout.imageBytes, 0);  // skipped pixels take colour 0
  const RleTarget target{rows, layout.width, layout.height, layout.stride, layout.header.bitCount};
  return decodeBmpRle(coded, target) ? kImgOk : kImgReadError;
}

}  // namespace

short readBmp(const ReadRequest& request, CPICT_INFO& out) {
  // Everything in front of the rows is read first and checked; the rows
  // only when they are wanted.
  std::uint8_t fixed[kFileHeaderSize + 4];
  if (std::fread(fixed, 1, sizeof fixed, request.file) != sizeof fixed) return kImgReadError;
  const std::uint32_t pixelsAt = readLe32(fixed + kOffPixels);
  const std::uint32_t headerSize = readLe32(fixed + kOffHeaderSize);
  const std::uint32_t shortest = std::min(kCoreHeaderSize, kShortestHeaderSize);
  if (headerSize < shortest || pixelsAt < kFileHeaderSize + std::uint64_t(headerSize) || pixelsAt > request.fileSize) {
    return kImgReadError;
  }
  std::vector<std::uint8_t> front(pixelsAt - kFileHeaderSize);
  std::copy(fixed + kFileHeaderSize, fixed + sizeof fixed, front.begin());
  if (std::fread(front.data() + 4, 1, front.size() - 4, request.file) != front.size() - 4) return kImgReadError;
  std::vector<std::uint8_t> normal;
  std::uint32_t compression = 0;
  if (!normalizeBmpHeader(front, normal, compression)) return kImgReadError;
  // Coded rows are checked by their decoder; plain ones must all be there.
  const std::size_t pixelBytes = isRle(compression) ? std::numeric_limits<std::size_t>::max() : request.fileSize - pixelsAt;
  DibLayout layout;
  const DibError e = validateDibParts(normal, pixelBytes, layout);
  if (e != DibError::None) return dibFault(e);
  if (isRle(compression) && layout.header.bitCount != (compression == kCompressionRle8 ? 8 : 4)) return kImgReadError;
  // Run-length codes can skip whole rows: no ratio bounds them.
  const short r = checkClaimedSize(layout.width, layout.height, layout.header.bitCount, request.fileSize,
                                   isRle(compression) ? 0 : 1);
  if (r != kImgOk) return r;
  if (!request.pixels) {
    out.width = static_cast<std::int32_t>(layout.width);
    out.height = static_cast<std::int32_t>(layout.height);
    out.bitsPerPixel = static_cast<std::int16_t>(layout.header.bitCount);
    if (layout.header.xPelsPerMeter > 0) out.xResolution = dpiField(pelsPerMeterToDpi(layout.header.xPelsPerMeter));
    if (layout.header.yPelsPerMeter > 0) out.yResolution = dpiField(pelsPerMeterToDpi(layout.header.yPelsPerMeter));
    out.saveFileType = kPictFileBmp;
    out.tiffCompression = 0;
    return kImgOk;
  }
  std::vector<std::uint8_t> rows;
  const short read = readBmpRows(request, pixelsAt, compression, layout, rows);
  if (read != kImgOk) return read;
  CPICT_INFO built{};
  const short made = pictureFromDib(layout, normal, rows, out, built);
  if (made != kImgOk) return made;
  built.saveFileType = kPictFileBmp;
  built.tiffCompression = 0;
  out = built;
  (void)request.progress.report(out.height, out.height);
  return kImgOk;
}

short writeBmp(int fd, const CPICT_INFO& picture, const Progress& progress) {
  std::FILE* f = ::fdopen(fd, "wb");
  if (f == nullptr) {
    ::close(fd);
    return kImgCannotOpen;
  }
  // Bitmap rows are padded to 4 bytes: a picture with other rows is written
  // row by row at that length.
  CPICT_INFO shape = picture;
  const auto stride = static_cast<std::int32_t>(dibStride(std::uint32_t(picture.width), std::uint32_t(picture.bitsPerPixel)));
  shape.bytesPerRow = stride;
  std::vector<std::uint8_t> front;
  dibHeaderOf(shape, false, front);
  std::vector<std::uint8_t> head(kFileHeaderSize, 0);
  head[0] = 'B', head[1] = 'M';
  const std::uint64_t total = kFileHeaderSize + front.size() + std::uint64_t(stride) * picture.height;
  writeLe32(head.data() + kOffFileSize, total > 0xFFFFFFFFu ? 0 : std::uint32_t(total));
  writeLe32(head.data() + kOffPixels, std::uint32_t(kFileHeaderSize + front.size()));
  bool ok = std::fwrite(head.data(), 1, head.size(), f) == head.size() &&
            std::fwrite(front.data(), 1, front.size(), f) == front.size();
  std::vector<std::uint8_t> row(std::size_t(stride), 0);
  const std::size_t copy = std::min<std::size_t>(std::size_t(stride), std::size_t(picture.bytesPerRow));
  short result = kImgOk;
  for (std::int32_t i = 0; ok && i < picture.height; ++i) {
    const std::int32_t y = picture.height - 1 - i;  // bottom row first
    std::copy(rowOf(picture, y), rowOf(picture, y) + copy, row.begin());
    ok = std::fwrite(row.data(), 1, row.size(), f) == row.size();
    if (ok && !progress.report(i + 1, picture.height)) {
      result = kImgCancelled;
      break;
    }
  }
  const short finished = finishWrittenFile(f);
  if (result != kImgOk) return result;
  return ok ? finished : kImgWriteError;
}

}  // namespace quvel::imageio
