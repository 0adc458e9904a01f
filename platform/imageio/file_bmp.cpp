// BMP files: a 14-byte file header in front of an uncompressed packed
// bitmap of 1, 4, 8 or 24 bits.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/base/byte_order.h"
#include "platform/base/dib.h"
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

short dibFault(DibError e) {
  return (e == DibError::Compressed || e == DibError::BadBitCount) ? kImgUnsupported : kImgReadError;
}

}  // namespace

short readBmp(const ReadRequest& request, CPICT_INFO& out) {
  // Everything in front of the rows is read first and checked; the rows
  // only when they are wanted.
  std::uint8_t fixed[kFileHeaderSize + 4];
  if (std::fread(fixed, 1, sizeof fixed, request.file) != sizeof fixed) return kImgReadError;
  const std::uint32_t pixelsAt = readLe32(fixed + kOffPixels);
  const std::uint32_t headerSize = readLe32(fixed + kOffHeaderSize);
  if (headerSize == 12) return kImgUnsupported;  // the old core header
  if (pixelsAt < kFileHeaderSize + kBitmapInfoHeaderSize || pixelsAt > request.fileSize) return kImgReadError;
  std::vector<std::uint8_t> front(pixelsAt - kFileHeaderSize);
  std::copy(fixed + kFileHeaderSize, fixed + sizeof fixed, front.begin());
  if (std::fread(front.data() + 4, 1, front.size() - 4, request.file) != front.size() - 4) return kImgReadError;
  DibLayout layout;
  const DibError e = validateDibParts(front, request.fileSize - pixelsAt, layout);
  if (e != DibError::None) return dibFault(e);
  const short r = checkClaimedSize(layout.width, layout.height, layout.header.bitCount, request.fileSize, 1);
  if (r != kImgOk) return r;
  // Colour tables in front of a gap are allowed; a table running into the
  // rows was refused above.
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
  std::vector<std::uint8_t> rows(layout.imageBytes);
  if (std::fread(rows.data(), 1, rows.size(), request.file) != rows.size()) return kImgReadError;
  CPICT_INFO built{};
  const short made = pictureFromDib(layout, front, rows, out, built);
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
