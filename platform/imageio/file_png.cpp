// PNG files through libpng, with the resolution in pHYs.

#include <png.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/base/dib.h"
#include "platform/imageio/image_files.h"
#include "platform/imageio/imageio.h"
#include "platform/imageio/pict_internal.h"

namespace quvel::imageio {

namespace {

// zlib cannot expand data more than about 1032 times.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

// libpng's errors jump back to the call with the code to give.
struct PngErrors {
  std::jmp_buf jump;
  short code = kImgReadError;
  const Progress* progress = nullptr;
  std::int64_t rows = 0;
};

[[noreturn]] void onError(png_structp png, png_const_charp) {
  auto* e = static_cast<PngErrors*>(png_get_error_ptr(png));
  std::longjmp(e->jump, 1);
}
void onWarning(png_structp, png_const_charp) {}

void onRow(png_structp png, png_uint_32 row, int pass) {
  auto* e = static_cast<PngErrors*>(png_get_error_ptr(png));
  if (e->progress != nullptr && pass == 0 && !e->progress->report(row, e->rows)) {
    e->code = kImgCancelled;
    png_error(png, "cancelled");
  }
}

// Composes a level over white by its alpha.
std::uint8_t overWhite(std::uint8_t v, std::uint8_t alpha) {
  return static_cast<std::uint8_t>((v * alpha + 255 * (255 - alpha) + 127) / 255);
}

// Everything the reader builds lives outside the setjmp frame.
struct PngRead {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<std::uint8_t> image;
  std::vector<png_bytep> rows;
  std::vector<PictColor> table;
  CPICT_INFO built{};
  ~PngRead() {
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    ClearCPictInfo(&built);
  }
};

// Whether the decoded rows of a picture are its own rows as they are: grey
// and colour without alpha come out of libpng in the picture's layout, one
// row of `rowBytes` each. Interlaced files are decoded pass by pass into a
// buffer of their own.
bool rowsDecodedInPlace(int colourType, bool interlaced, std::size_t rowBytes, const CPICT_INFO& out) {
  if (interlaced || (colourType != PNG_COLOR_TYPE_GRAY && colourType != PNG_COLOR_TYPE_RGB)) return false;
  const std::size_t used = (std::size_t(out.width) * std::size_t(out.bitsPerPixel) + 7) / 8;
  return rowBytes == used && rowBytes <= std::size_t(out.bytesPerRow);
}

// Turns white-is-set rows of a 1-bit file into black-is-set ones: the first
// `rowBytes` bytes of every row, all their bits, as libpng's inversion of a
// row does.
void invertRows(CPICT_INFO& out, std::size_t rowBytes) {
  for (std::int32_t y = 0; y < out.height; ++y) {
    std::uint8_t* row = rowOf(out, y);
    std::size_t b = 0;
    for (; b + 8 <= rowBytes; b += 8) {
      std::uint64_t word;
      std::memcpy(&word, row + b, sizeof word);
      word = ~word;
      std::memcpy(row + b, &word, sizeof word);
    }
    for (; b < rowBytes; ++b) row[b] = static_cast<std::uint8_t>(~row[b]);
  }
}

// Clears the bits past the last pixel of each row of a 1-bit picture.
void clearRowEnds(CPICT_INFO& out) {
  if (out.bitsPerPixel != 1 || out.width % 8 == 0) return;
  for (std::int32_t y = 0; y < out.height; ++y) {
    for (std::int32_t x = out.width; x < ((out.width + 7) & ~7); ++x) clearBit(rowOf(out, y), x);
  }
}

// Copies the decoded rows into the picture.
void convertRows(PngRead& s, int colourType, std::size_t rowBytes) {
  CPICT_INFO& out = s.built;
  for (std::int32_t y = 0; y < out.height; ++y) {
    const std::uint8_t* in = s.image.data() + std::size_t(y) * rowBytes;
    std::uint8_t* row = rowOf(out, y);
    const std::int32_t w = out.width;
    switch (colourType) {
      case PNG_COLOR_TYPE_GRAY:
        std::memcpy(row, in, out.bitsPerPixel == 1 ? std::size_t(w + 7) / 8 : std::size_t(w));
        break;
      case PNG_COLOR_TYPE_GRAY_ALPHA:
        for (std::int32_t x = 0; x < w; ++x) row[x] = overWhite(in[2 * x], in[2 * x + 1]);
        break;
      case PNG_COLOR_TYPE_PALETTE:
        for (std::int32_t x = 0; x < w; ++x) {
          if (out.bitsPerPixel == 4) {
            setNibble(row, x, in[x]);  // unpacked to one index a byte
          } else {
            row[x] = in[x];
          }
        }
        break;
      case PNG_COLOR_TYPE_RGB:
        std::memcpy(row, in, std::size_t(w) * 3);
        break;
      default:  // RGBA, given as BGRA
        for (std::int32_t x = 0; x < w; ++x) {
          for (int c = 0; c < 3; ++c) row[3 * x + c] = overWhite(in[4 * x + c], in[4 * x + 3]);
        }
    }
  }
}

}  // namespace

short readPng(const ReadRequest& request, CPICT_INFO& out) {
  PngErrors errors;
  errors.progress = &request.progress;
  PngRead s;
  s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &errors, onError, onWarning);
  if (s.png == nullptr) return kImgNoMemory;
  s.info = png_create_info_struct(s.png);
  if (s.info == nullptr) return kImgNoMemory;
  if (setjmp(errors.jump)) return errors.code;

  // libpng takes every size PNG allows; the layer's own check below tells a
  // picture too large for it from a corrupt file.
  png_set_user_limits(s.png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_set_chunk_malloc_max(s.png, 8u << 20);
  png_init_io(s.png, request.file);
  png_read_info(s.png, s.info);
  const png_uint_32 w = png_get_image_width(s.png, s.info);
  const png_uint_32 h = png_get_image_height(s.png, s.info);
  const int colourType = png_get_color_type(s.png, s.info);
  const int bitDepth = png_get_bit_depth(s.png, s.info);

  int depth = 24;
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY:
      depth = bitDepth == 1 ? 1 : 8;
      break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      depth = 8;
      break;
    case PNG_COLOR_TYPE_PALETTE:
      depth = bitDepth <= 4 ? 4 : 8;
      break;
    default:
      break;
  }
  const int storedBits = bitDepth * png_get_channels(s.png, s.info);
  short r = checkClaimedSize(w, h, storedBits, request.fileSize, kMaxDeflateRatio);
  if (r == kImgOk) r = checkClaimedSize(w, h, 32, request.fileSize, 0);  // the decoded rows
  if (r != kImgOk) return r;
  png_uint_32 resX = 0, resY = 0;
  int unit = 0;
  if (png_get_pHYs(s.png, s.info, &resX, &resY, &unit) && unit == PNG_RESOLUTION_METER) {
    if (std::int16_t d = dpiField(pelsPerMeterToDpi(std::int32_t(std::min<png_uint_32>(resX, 1u << 30)))); d > 0) {
      out.xResolution = d;
    }
    if (std::int16_t d = dpiField(pelsPerMeterToDpi(std::int32_t(std::min<png_uint_32>(resY, 1u << 30)))); d > 0) {
      out.yResolution = d;
    }
  }
  out.width = static_cast<std::int32_t>(w);
  out.height = static_cast<std::int32_t>(h);
  out.bitsPerPixel = static_cast<std::int16_t>(depth);
  out.saveFileType = kPictFilePng;
  out.tiffCompression = 0;
  if (!request.pixels) return kImgOk;

  // Decoding transforms: 8-bit samples, black as a set bit, indexes one a
  // byte, colour in blue-green-red order.
  png_set_strip_16(s.png);
  // A plain 1-bit file is inverted here after decoding, a word at a time;
  // libpng inverts an interlaced one pass by pass.
  const bool interlaced = png_get_interlace_type(s.png, s.info) != PNG_INTERLACE_NONE;
  const bool oneBit = colourType == PNG_COLOR_TYPE_GRAY && bitDepth == 1;
  if (oneBit && interlaced) png_set_invert_mono(s.png);
  if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth > 1 && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(s.png);
  if (colourType == PNG_COLOR_TYPE_PALETTE && bitDepth < 8) png_set_packing(s.png);
  if (colourType & PNG_COLOR_MASK_COLOR) png_set_bgr(s.png);
  png_set_interlace_handling(s.png);
  png_read_update_info(s.png, s.info);
  const std::size_t rowBytes = png_get_rowbytes(s.png, s.info);

  if (colourType == PNG_COLOR_TYPE_PALETTE) {
    png_colorp entries = nullptr;
    int count = 0;
    if (!png_get_PLTE(s.png, s.info, &entries, &count) || count < 1) return kImgReadError;
    count = std::min(count, 1 << depth);
    for (int i = 0; i < count; ++i) s.table.push_back({entries[i].red, entries[i].green, entries[i].blue});
  }
  CPICT_INFO palette{};
  palette.colorTable = s.table.data();
  palette.colorCount = static_cast<std::int16_t>(s.table.size());
  r = newPicture(s.built, out, out.width, out.height, depth, s.table.empty() ? nullptr : &palette);
  if (r != kImgOk) return r;
  // Rows in the picture's layout are decoded straight into it, with no
  // buffer to fill and copy.
  const bool inPlace = rowsDecodedInPlace(colourType, interlaced, rowBytes, s.built);
  if (!inPlace) s.image.resize(rowBytes * h);
  s.rows.resize(h);
  for (png_uint_32 y = 0; y < h; ++y) {
    s.rows[y] = inPlace ? rowOf(s.built, std::int32_t(y)) : s.image.data() + std::size_t(y) * rowBytes;
  }
  errors.rows = h;
  png_set_read_status_fn(s.png, onRow);
  png_read_image(s.png, s.rows.data());
  png_read_end(s.png, nullptr);
  if (!inPlace) convertRows(s, colourType, rowBytes);
  if (oneBit && !interlaced) invertRows(s.built, rowBytes);
  clearRowEnds(s.built);
  out = s.built;
  InitCPictInfo(&s.built);
  return kImgOk;
}

namespace {

struct PngWrite {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::FILE* file = nullptr;
  std::vector<png_color> entries;
  std::vector<png_bytep> rows;
  bool palette = false;
  ~PngWrite() {
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    if (file != nullptr) std::fclose(file);
  }
};

}  // namespace

short writePng(int fd, const CPICT_INFO& p, const Progress& progress) {
  PngErrors errors;
  errors.code = kImgWriteError;
  errors.progress = &progress;
  errors.rows = p.height;
  PngWrite s;
  s.file = ::fdopen(fd, "wb");
  if (s.file == nullptr) {
    ::close(fd);
    return kImgCannotOpen;
  }
  s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &errors, onError, onWarning);
  if (s.png == nullptr) return kImgNoMemory;
  s.info = png_create_info_struct(s.png);
  if (s.info == nullptr) return kImgNoMemory;
  // Kept in `s`, outside this frame: libpng's errors jump back into it.
  s.palette = isPalette(p);
  for (int i = 0; s.palette && i < p.colorCount; ++i) {
    s.entries.push_back({level8(p.colorTable[i].r), level8(p.colorTable[i].g), level8(p.colorTable[i].b)});
  }
  s.rows.resize(std::size_t(p.height));
  for (std::int32_t y = 0; y < p.height; ++y) s.rows[y] = rowOf(p, y);
  if (setjmp(errors.jump)) return errors.code;

  png_init_io(s.png, s.file);
  const int colourType = p.bitsPerPixel == 24 ? PNG_COLOR_TYPE_RGB : s.palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_GRAY;
  const int bitDepth = p.bitsPerPixel == 24 ? 8 : p.bitsPerPixel;
  png_set_IHDR(s.png, s.info, std::uint32_t(p.width), std::uint32_t(p.height), bitDepth, colourType,
               p.pngInterlace == 1 ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (s.palette) png_set_PLTE(s.png, s.info, s.entries.data(), static_cast<int>(s.entries.size()));
  if (p.xResolution > 0 && p.yResolution > 0) {
    png_set_pHYs(s.png, s.info, std::uint32_t(dpiToPelsPerMeter(p.xResolution)),
                 std::uint32_t(dpiToPelsPerMeter(p.yResolution)), PNG_RESOLUTION_METER);
  }
  if (p.pngLevel >= 1 && p.pngLevel <= 9) png_set_compression_level(s.png, p.pngLevel);
  png_set_write_status_fn(s.png, onRow);
  png_write_info(s.png, s.info);
  if (p.bitsPerPixel == 1) png_set_invert_mono(s.png);  // PNG grey 0 is black
  if (p.bitsPerPixel == 24) png_set_bgr(s.png);
  png_set_interlace_handling(s.png);
  png_write_image(s.png, s.rows.data());
  png_write_end(s.png, s.info);
  std::FILE* f = s.file;
  s.file = nullptr;
  return finishWrittenFile(f);
}

}  // namespace quvel::imageio
