// TIFF files through libtiff: single and multi-page, bilevel, grey,
// palette and RGB pictures; CCITT, LZW and PackBits compression.

#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/imageio/image_files.h"
#include "platform/imageio/imageio.h"
#include "platform/imageio/pict_internal.h"

namespace quvel::imageio {

namespace {

// libtiff reports through these; the layer reports by its result codes.

// What libtiff reported while a page was read.
struct TiffReport {
  // Errors: a decoder that meets the end of its data early reports one and
  // may still hand back a filled strip.
  int errors = 0;
  // A colour map that could not be read: libtiff warns, drops the tag and
  // takes an 8-bit palette page for a grey one.
  bool colourMapLost = false;
};

// Counts an error against the page being read; without a report, as when writing, it is swallowed.
// Returning 1 tells libtiff the message is dealt with, so its global handler does not print it.
int errorHandler(TIFF*, void* report, const char*, const char*, va_list) {
  if (report != nullptr) ++static_cast<TiffReport*>(report)->errors;
  return 1;
}

// libtiff offers a lost colour map only as a warning text, so the message is formatted and
// searched for the tag's name. Text beyond 511 characters is cut off.
int warningHandler(TIFF*, void* report, const char*, const char* format, va_list args) {
  if (report == nullptr) return 1;
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  if (std::strstr(text, "ColorMap") != nullptr) static_cast<TiffReport*>(report)->colourMapLost = true;
  return 1;
}

// TIFFClose also closes the descriptor the handle was opened on, so an owner of a TiffPtr must not
// close it again.
struct TiffCloser {
  void operator()(TIFF* t) const { TIFFClose(t); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

struct OptionsFree {
  void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};

// Options for one TIFFFdOpenExt call, which takes over their contents, so they may be freed right
// after it. The handlers keep the `report` pointer, however: the report must outlive the TIFF
// handle.
std::unique_ptr<TIFFOpenOptions, OptionsFree> quietOptions(TiffReport* report = nullptr) {
  std::unique_ptr<TIFFOpenOptions, OptionsFree> o(TIFFOpenOptionsAlloc());
  TIFFOpenOptionsSetErrorHandlerExtR(o.get(), errorHandler, report);
  TIFFOpenOptionsSetWarningHandlerExtR(o.get(), warningHandler, report);
  // A single allocation inside libtiff is capped at the layer's own pixel limit, so a damaged tag
  // cannot ask for more.
  TIFFOpenOptionsSetMaxSingleMemAlloc(o.get(), kImgMaxPixelBytes);
  return o;
}

// The tags of the current directory that decide how it is read.
struct Layout {
  // The initial values stand for tags that are absent and for which libtiff supplies no default.
  std::uint32_t width = 0, height = 0;
  std::uint16_t bits = 1, samples = 1, photometric = PHOTOMETRIC_MINISWHITE, compression = COMPRESSION_NONE,
                planar = PLANARCONFIG_CONTIG, sampleFormat = SAMPLEFORMAT_UINT;
  // The three columns of the colour map belong to libtiff and hold only while this directory is
  // the current one. They stay null for a page without a map.
  std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
  bool tiled = false;
};

// How a directory maps onto a picture; `native` false means libtiff's RGBA
// reader converts it.
struct Plan {
  // Bits per pixel of the picture to be made, which can differ from the bits stored in the file.
  int depth = 24;
  bool native = false;
};

// Chooses the picture depth and the reader. Native pages go through readStrips and convertLine,
// the rest through readRgba. A case added here as native needs matching code in convertLine.
Plan planFor(const Layout& l) {
  const bool uintSamples = l.sampleFormat == SAMPLEFORMAT_UINT;
  // With one sample a pixel there is just one plane, so the planar setting makes no difference.
  const bool contig = l.planar == PLANARCONFIG_CONTIG || l.samples == 1;
  const bool grey = l.photometric == PHOTOMETRIC_MINISWHITE || l.photometric == PHOTOMETRIC_MINISBLACK;
  // Tiles, separate planes and signed or floating samples are left to libtiff. A bilevel page
  // still becomes a 1-bit picture, which readRgba fills by threshold.
  if (l.tiled || !uintSamples || !contig) return {l.bits == 1 && l.samples == 1 && grey ? 1 : 24, false};
  if (grey && l.samples == 1) {
    if (l.bits == 1) return {1, true};
    if (l.bits == 2 || l.bits == 4 || l.bits == 8 || l.bits == 16) return {8, true};
  }
  if (l.photometric == PHOTOMETRIC_PALETTE && l.samples == 1 && l.red != nullptr &&
      (l.bits == 1 || l.bits == 2 || l.bits == 4 || l.bits == 8)) {
    // Pictures have no 1-bit or 2-bit palette form here, so those indexes are widened to 4 bits.
    return {l.bits <= 4 ? 4 : 8, true};
  }
  // A fourth sample is accepted, but convertLine steps over it.
  if (l.photometric == PHOTOMETRIC_RGB && l.bits == 8 && (l.samples == 3 || l.samples == 4)) return {24, true};
  return {24, false};
}

// Sample `i` of a line whose samples are packed from the high bit down. For 4 bits and i = 3, bit
// is 12, so byte 1 is shifted by 8 - 4 - 4 = 0 and masked with 15, giving its low half.
std::uint32_t sampleAt(const std::uint8_t* line, std::uint32_t i, int bits) {
  switch (bits) {
    case 16: {
      std::uint16_t v;
      std::memcpy(&v, line + 2 * i, 2);  // libtiff gives host order
      return v;
    }
    case 8:
      return line[i];
    default: {
      const std::uint32_t bit = i * bits;
      return (line[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
    }
  }
}

// Converts one decoded scanline into a picture row.
void convertLine(const Layout& l, const Plan& plan, const std::uint8_t* line, std::uint8_t* row) {
  const std::uint32_t w = l.width;
  switch (plan.depth) {
    // A set bit is black in the picture, as it is in MinIsWhite data; MinIsBlack rows are
    // inverted.
    case 1:
      std::memcpy(row, line, (w + 7) / 8);
      if (l.photometric == PHOTOMETRIC_MINISBLACK) {
        for (std::uint32_t i = 0; i < (w + 7) / 8; ++i) row[i] = static_cast<std::uint8_t>(~row[i]);
      }
      // The padding bits are cleared after the inversion, which may have set them. A row of 10
      // pixels takes 2 bytes, and bits 10 to 15 become 0.
      for (std::uint32_t x = w; x < ((w + 7) & ~7u); ++x) clearBit(row, static_cast<std::int32_t>(x));
      break;
    case 4:
      for (std::uint32_t x = 0; x < w; ++x) setNibble(row, std::int32_t(x), std::uint8_t(sampleAt(line, x, l.bits)));
      break;
    case 8:
      // planFor gives palette pages a depth of 8 only for 8-bit indexes, so they are copied one
      // byte a pixel.
      if (l.photometric == PHOTOMETRIC_PALETTE) {
        std::memcpy(row, line, w);
        break;
      }
      for (std::uint32_t x = 0; x < w; ++x) {
        const std::uint32_t max = (1u << l.bits) - 1;
        // Scales to 0..255 with rounding: a 2-bit 1 gives (255 + 1) / 3 = 85, a 4-bit 7 gives
        // (1785 + 7) / 15 = 119, and 8-bit values stay as they are.
        auto v = static_cast<std::uint8_t>((sampleAt(line, x, l.bits) * 255 + max / 2) / max);
        row[x] = l.photometric == PHOTOMETRIC_MINISWHITE ? static_cast<std::uint8_t>(255 - v) : v;
      }
      break;
    default:
      for (std::uint32_t x = 0; x < w; ++x) {
        const std::uint8_t* s = line + std::size_t(x) * l.samples;
        // RGB in the file, blue-green-red in the picture; stepping by l.samples passes over a
        // fourth sample.
        row[3 * x] = s[2], row[3 * x + 1] = s[1], row[3 * x + 2] = s[0];
      }
  }
}

// Decodes strip by strip into one buffer and converts each row into `out`, which must already have
// the page's size and the plan's depth. Progress is reported, and a cancel noticed, once per
// strip.
short readStrips(TIFF* tif, const Layout& l, const Plan& plan, CPICT_INFO& out, const Progress& progress) {
  const tmsize_t stripSize = TIFFStripSize(tif);
  const tmsize_t lineSize = TIFFScanlineSize(tif);
  std::uint32_t rowsPerStrip = l.height;
  TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
  // A file without the tag gets libtiff's default, a huge number meaning a single strip, so the
  // count is brought down to the page height.
  rowsPerStrip = std::clamp<std::uint32_t>(rowsPerStrip, 1, l.height);
  // Ensures that each row offset used below lies inside the strip buffer.
  if (stripSize <= 0 || lineSize <= 0 || std::uint64_t(lineSize) * rowsPerStrip > std::uint64_t(stripSize)) {
    return kImgReadError;
  }
  std::vector<std::uint8_t> strip(static_cast<std::size_t>(stripSize));
  for (std::uint32_t y0 = 0, s = 0; y0 < l.height; y0 += rowsPerStrip, ++s) {
    // The last strip may be shorter: 100 rows in strips of 32 leave 4 for the fourth strip, and
    // only those 4 have to be present.
    const std::uint32_t rows = std::min(rowsPerStrip, l.height - y0);
    const tmsize_t got = TIFFReadEncodedStrip(tif, s, strip.data(), stripSize);
    // Also catches the -1 libtiff returns on failure, since at least one row of non-zero size is
    // required.
    if (got < tmsize_t(rows) * lineSize) return kImgReadError;
    for (std::uint32_t r = 0; r < rows; ++r) {
      convertLine(l, plan, strip.data() + std::size_t(r) * lineSize, rowOf(out, std::int32_t(y0 + r)));
    }
    if (!progress.report(y0 + rows, l.height)) return kImgCancelled;
  }
  return kImgOk;
}

// Pictures libtiff must convert: its RGBA reader, then 24 bits (or 1 bit for
// bilevel pages stored in ways the direct reader does not take).
short readRgba(TIFF* tif, const Layout& l, CPICT_INFO& out) {
  // The raster takes 4 bytes a pixel whatever the picture's depth, which is why readTiff checks
  // such pages at 32 bits.
  std::vector<std::uint32_t> raster(std::size_t(l.width) * l.height);
  // Top-left orientation puts the top row first, as rowOf expects. The final 0 lets libtiff go on
  // after a decoding error; readTiff notices those through the report's error count.
  if (!TIFFReadRGBAImageOriented(tif, l.width, l.height, raster.data(), ORIENTATION_TOPLEFT, 0)) return kImgReadError;
  for (std::uint32_t y = 0; y < l.height; ++y) {
    std::uint8_t* row = rowOf(out, std::int32_t(y));
    const std::uint32_t* s = raster.data() + std::size_t(y) * l.width;
    for (std::uint32_t x = 0; x < l.width; ++x) {
      const std::uint32_t p = s[x];
      if (out.bitsPerPixel == 1) {
        // Dark pixels set their bit and light ones are left alone, so the rows must start out as
        // zeros.
        if (luminance(TIFFGetR(p), TIFFGetG(p), TIFFGetB(p)) < 128) setBit(row, std::int32_t(x));
      } else {
        row[3 * x] = static_cast<std::uint8_t>(TIFFGetB(p));
        row[3 * x + 1] = static_cast<std::uint8_t>(TIFFGetG(p));
        row[3 * x + 2] = static_cast<std::uint8_t>(TIFFGetR(p));
      }
    }
  }
  return kImgOk;
}

// Sets only what the file states usefully: a missing tag, a unit that is neither inch nor
// centimetre, or a value dpiField does not turn positive leaves the field in `out` as it was.
void readResolution(TIFF* tif, CPICT_INFO& out) {
  float xres = 0, yres = 0;
  std::uint16_t unit = RESUNIT_INCH;
  TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
  if (unit != RESUNIT_INCH && unit != RESUNIT_CENTIMETER) return;
  // Dots per centimetre times 2.54 are dots per inch: 118.11 becomes about 300.
  const double perInch = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
  if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres) && dpiField(xres * perInch) > 0) {
    out.xResolution = dpiField(xres * perInch);
  }
  if (TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yres) && dpiField(yres * perInch) > 0) {
    out.yResolution = dpiField(yres * perInch);
  }
}

// Requires non-null columns and at most 8 bits, which planFor guarantees for native palette pages.
// libtiff's columns hold 2^bits entries each, so 4 bits give a table of 16.
std::vector<PictColor> colourMap(const Layout& l) {
  const std::size_t n = std::size_t(1) << l.bits;
  bool wide = false;  // 16-bit entries, as the standard says; some writers store 8-bit ones
  // One entry above 255 in any column marks the whole map as 16-bit. Deciding entry by entry would
  // misread the dark colours of a wide map.
  for (std::size_t i = 0; i < n; ++i) wide = wide || l.red[i] > 255 || l.green[i] > 255 || l.blue[i] > 255;
  std::vector<PictColor> table(n);
  for (std::size_t i = 0; i < n; ++i) {
    const int shift = wide ? 8 : 0;
    // In a wide map 65535 becomes 255 and 32896 becomes 128; a narrow map is taken unchanged.
    table[i] = {std::uint16_t(l.red[i] >> shift), std::uint16_t(l.green[i] >> shift), std::uint16_t(l.blue[i] >> shift)};
  }
  return table;
}

// Whether the page's stored data could hold the pixels it claims: the
// strips (or tiles) together, at most the file, expand at most so much.
// CCITT codes take at least one bit a row; the other codecs (LZW, Deflate,
// PackBits, JPEG) expand less than 4096 times.
bool dataCanHold(TIFF* tif, const Layout& l, std::uint64_t fileSize) {
  std::uint64_t stored = 0;
  const std::uint32_t strips = TIFFNumberOfStrips(tif);
  // The sum can stop once it reaches the file size, since it is capped there anyway; strips that
  // share the same bytes would otherwise count for more than the file holds.
  for (std::uint32_t i = 0; i < strips && stored < fileSize; ++i) stored += TIFFGetStrileByteCount(tif, i);
  stored = std::min(stored, fileSize);
  // Bytes of a row, rounded up, times the rows: 1001 bilevel pixels take 126 bytes a row.
  const std::uint64_t decoded = (std::uint64_t(l.width) * l.bits * l.samples + 7) / 8 * l.height;
  switch (l.compression) {
    case COMPRESSION_NONE:
      return decoded <= stored;
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTRLEW:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4:
      // At one bit a row, 100 stored bytes allow 800 rows, plus 64 rows of slack for very small
      // pages.
      return l.height <= stored * 8 + 64;
    default:
      // The added 1 MiB keeps small pages with little stored data from being turned away.
      return decoded <= stored * 4096 + (1u << 20);
  }
}

}  // namespace

// Loads the requested directory, collects its tags in a Layout, checks the claimed size against
// limits and file, then fills the descriptive fields of `out`. Pixels are decoded into a separate
// picture, so a failure there leaves none in `out`.
short readTiff(const ReadRequest& request, CPICT_INFO& out) {
  // Read through the descriptor the caller opened and checked; libtiff
  // closes its duplicate.
  const int fd = ::dup(::fileno(request.file));
  if (fd < 0) return kImgCannotOpen;
  // Declared before `tif` so that it is destroyed after it: the handlers may still write to it
  // while the handle closes.
  TiffReport report;
  TiffPtr tif(TIFFFdOpenExt(fd, request.path, "r", quietOptions(&report).get()));
  if (!tif) {
    ::close(fd);
    return kImgReadError;
  }
  const tdir_t pages = TIFFNumberOfDirectories(tif.get());
  if (pages == 0) return kImgReadError;
  // Opening has already read the first directory and may have raised the flag for it; only the
  // requested page's own map counts.
  report.colourMapLost = false;
  // Pages count from 1 in the request, directories from 0 in libtiff.
  if (request.page > int(pages) || !TIFFSetDirectory(tif.get(), static_cast<tdir_t>(request.page - 1))) {
    return kImgReadError;
  }
  if (report.colourMapLost) return kImgReadError;
  Layout l;
  if (!TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &l.width) || !TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &l.height)) {
    return kImgReadError;
  }
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &l.bits);
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &l.samples);
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_COMPRESSION, &l.compression);
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_PLANARCONFIG, &l.planar);
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLEFORMAT, &l.sampleFormat);
  if (!TIFFGetField(tif.get(), TIFFTAG_PHOTOMETRIC, &l.photometric)) {
    // Without a photometric tag, three or more samples are taken as RGB and fewer as bilevel or
    // grey with 0 as white.
    l.photometric = l.samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISWHITE;
  }
  // A palette page without its colour map (cut, or never written) is broken,
  // not grey.
  if (!TIFFGetField(tif.get(), TIFFTAG_COLORMAP, &l.red, &l.green, &l.blue) && l.photometric == PHOTOMETRIC_PALETTE) {
    return kImgReadError;
  }
  l.tiled = TIFFIsTiled(tif.get()) != 0;
  const Plan plan = planFor(l);
  // A native page needs its picture depth, a converted one the 32-bit raster. The ratio of 0 sets
  // no expansion bound, because dataCanHold applies one suited to the codec.
  const short sized = checkClaimedSize(l.width, l.height, plan.native ? plan.depth : 32, request.fileSize, 0);
  if (sized != kImgOk) return sized;
  if (!dataCanHold(tif.get(), l, request.fileSize)) return kImgReadError;

  out.width = static_cast<std::int32_t>(l.width);
  out.height = static_cast<std::int32_t>(l.height);
  out.bitsPerPixel = static_cast<std::int16_t>(plan.depth);
  out.saveFileType = kPictFileTiff;
  out.tiffCompression = static_cast<std::int16_t>(l.compression);
  // The field has 16 bits with a sign, so larger counts are reported as 32767.
  out.pageCount = static_cast<std::int16_t>(std::min<tdir_t>(pages, 32767));
  readResolution(tif.get(), out);
  if (!request.pixels) return kImgOk;

  std::vector<PictColor> table;
  CPICT_INFO palette{};
  // Pages converted by readRgba already have their colours resolved and need no table.
  if (plan.native && l.photometric == PHOTOMETRIC_PALETTE) {
    table = colourMap(l);
    palette.colorTable = table.data();
    palette.colorCount = static_cast<std::int16_t>(table.size());
  }
  CPICT_INFO built{};
  short r = newPicture(built, out, out.width, out.height, plan.depth, table.empty() ? nullptr : &palette);
  if (r != kImgOk) return r;
  // Errors from reading tags are dropped here, so that the count below speaks for the pixel data
  // alone.
  report.errors = 0;
  r = plan.native ? readStrips(tif.get(), l, plan, built, request.progress) : readRgba(tif.get(), l, built);
  if (r == kImgOk && report.errors > 0) r = kImgReadError;  // the page's data ended early or is damaged
  if (r != kImgOk) {
    ClearCPictInfo(&built);
    return r;
  }
  // The struct is copied with its pointers, so the pixels belong to `out` from here and `built`
  // must not be cleared.
  out = built;
  return kImgOk;
}

namespace {

// Sets the tags of one page and writes its rows.
short writeDirectory(TIFF* tif, const CPICT_INFO& p, const Progress& progress, bool multiPage) {
  // The caller's compression code is translated before any tag is set, so an unsupported request
  // returns with the directory untouched.
  std::uint16_t compression = COMPRESSION_NONE;
  switch (p.tiffCompression) {
    case 0:
    case kTiffCompressionNone:
      break;
    case kTiffCompressionHuffman:
      compression = COMPRESSION_CCITTRLE;
      break;
    case kTiffCompressionG3:
      compression = COMPRESSION_CCITTFAX3;
      break;
    case kTiffCompressionG4:
      compression = COMPRESSION_CCITTFAX4;
      break;
    case kTiffCompressionLzw:
      compression = COMPRESSION_LZW;
      break;
    case kTiffCompressionPackBits:
      compression = COMPRESSION_PACKBITS;
      break;
    default:
      return kImgUnsupported;
  }
  const bool ccitt = compression == COMPRESSION_CCITTRLE || compression == COMPRESSION_CCITTFAX3 ||
                     compression == COMPRESSION_CCITTFAX4;
  // The CCITT codes describe runs of black and white and have no form for deeper pixels.
  if (ccitt && p.bitsPerPixel != 1) return kImgUnsupported;

  const bool palette = isPalette(p);
  const bool colour = p.bitsPerPixel == 24;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, std::uint32_t(p.width));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, std::uint32_t(p.height));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, std::uint16_t(colour ? 8 : p.bitsPerPixel));
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, std::uint16_t(colour ? 3 : 1));
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
  TIFFSetField(tif, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
  // Bilevel pages: a set bit is black, which is MinIsWhite.
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC,
               p.bitsPerPixel == 1 ? PHOTOMETRIC_MINISWHITE
               : palette           ? PHOTOMETRIC_PALETTE
               : colour            ? PHOTOMETRIC_RGB
                                   : PHOTOMETRIC_MINISBLACK);
  // Written only when both directions are known.
  if (p.xResolution > 0 && p.yResolution > 0) {
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(p.xResolution));
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(p.yResolution));
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  }
  if (multiPage) TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
  std::vector<std::uint16_t> map;
  if (palette) {
    // TIFF wants all reds, then all greens, then all blues, each 2^bits long. For 4 bits that is
    // 48 values, with green starting at 16; entries beyond the picture's own colours stay black.
    const std::size_t n = std::size_t(1) << p.bitsPerPixel;
    map.assign(3 * n, 0);
    for (std::size_t i = 0; i < n && i < std::size_t(p.colorCount); ++i) {
      // Multiplying by 257 spreads 0..255 over 0..65535 exactly: 255 becomes 65535, and 128
      // becomes 32896, from which colourMap gets 128 back.
      map[i] = std::uint16_t(level8(p.colorTable[i].r) * 257);
      map[n + i] = std::uint16_t(level8(p.colorTable[i].g) * 257);
      map[2 * n + i] = std::uint16_t(level8(p.colorTable[i].b) * 257);
    }
    TIFFSetField(tif, TIFFTAG_COLORMAP, map.data(), map.data() + n, map.data() + 2 * n);
  }
  // libtiff derives the strip height from the row size, so width, depth and samples must be set
  // before this.
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));

  std::vector<std::uint8_t> line(std::size_t(p.bytesPerRow));
  for (std::int32_t y = 0; y < p.height; ++y) {
    const std::uint8_t* row = rowOf(p, y);
    // Rows are written from a copy, because the swap to red-green-blue below would otherwise alter
    // the caller's picture.
    std::memcpy(line.data(), row, line.size());
    if (colour) {
      for (std::int32_t x = 0; x < p.width; ++x) std::swap(line[3 * x], line[3 * x + 2]);
    }
    if (TIFFWriteScanline(tif, line.data(), std::uint32_t(y), 0) < 0) return kImgWriteError;
    if (!progress.report(y + 1, p.height)) return kImgCancelled;
  }
  // Ends the page and leaves the handle with a fresh directory, which is what lets a multi-page
  // file call this function again.
  if (!TIFFWriteDirectory(tif)) return kImgWriteError;
  return kImgOk;
}

// The multi-page writer of the process.
struct MultiPageWriter {
  // Held for the whole of MTIFFOpen, each append and MTIFFClose, so calls from several threads
  // take turns.
  std::mutex lock;
  // Non-null exactly while a multi-page file is open; the three entry points test it to accept or
  // refuse a call.
  TIFF* tif = nullptr;
  // The file being saved, kept apart from the TIFF handle, which works on a duplicate descriptor,
  // until MTIFFClose commits it.
  std::unique_ptr<PendingFile> file;
  short status = kImgOk;  // the first failure of an append
};

MultiPageWriter& multiPage() {
  // Built on the first call, which C++ makes safe when several threads arrive together.
  static MultiPageWriter writer;
  return writer;
}

}  // namespace

// Writes a single page and takes over `fd`: the TIFF handle closes it, or this function does when
// no handle could be made.
short writeTiff(int fd, const CPICT_INFO& picture, const Progress& progress) {
  TIFF* tif = TIFFFdOpenExt(fd, "image", "w", quietOptions().get());
  if (tif == nullptr) {
    ::close(fd);
    return kImgCannotOpen;
  }
  TiffPtr owner(tif);
  short r = writeDirectory(tif, picture, progress, false);
  // Flushed explicitly because TIFFClose returns nothing, so a failure in the last writes would go
  // unnoticed.
  if (r == kImgOk && !TIFFFlush(tif)) r = kImgWriteError;
  return r;
}

}  // namespace quvel::imageio

using namespace quvel::imageio;

short MTIFFOpen(const char* path) {
  if (path == nullptr || path[0] == '\0') return kImgCannotOpen;
  MultiPageWriter& w = multiPage();
  std::lock_guard guard(w.lock);
  // There is one writer for the process: a second open is refused until MTIFFClose has ended the
  // first.
  if (w.tif != nullptr) return kImgInvalid;
  return noThrow([&] {
    auto file = std::make_unique<quvel::PendingFile>();
    const short r = createSaveFile(*file, path);
    if (r != kImgOk) return r;
    // TIFFClose will close the descriptor it was given, so libtiff gets a duplicate and the
    // pending file keeps its own for the commit.
    const int fd = file->duplicateDescriptor();
    if (fd < 0) return kImgCannotOpen;
    w.tif = TIFFFdOpenExt(fd, "image", "w", quietOptions().get());
    if (w.tif == nullptr) {
      ::close(fd);
      return kImgCannotOpen;
    }
    // Moved only once everything has succeeded; on the earlier returns the local pointer still
    // owns the pending file and destroys it.
    w.file = std::move(file);
    w.status = kImgOk;
    return kImgOk;
  });
}

// Adds one page to the file MTIFFOpen started, marked as a page of a larger document. It gives
// kImgInvalid when no file is open or the picture has no pixels.
short AppendToMultiPageTiffFileFromCPict(const CPICT_INFO* picture) {
  MultiPageWriter& w = multiPage();
  std::lock_guard guard(w.lock);
  if (w.tif == nullptr || !hasPixels(picture)) return kImgInvalid;
  return noThrow([&] {
    const short r = writeDirectory(w.tif, *picture, Progress{}, true);
    if (r == kImgWriteError) w.status = r;
    return r;
  });
}

// Ends the session whatever the outcome, so a new MTIFFOpen is possible even after kImgCloseError.
short MTIFFClose() {
  MultiPageWriter& w = multiPage();
  std::lock_guard guard(w.lock);
  if (w.tif == nullptr) return kImgInvalid;
  // Taken out of the writer first: on the failure return below, the local pointer destroys the
  // pending file without a commit.
  std::unique_ptr<quvel::PendingFile> file = std::move(w.file);
  const bool flushed = TIFFFlush(w.tif) != 0;
  TIFFClose(w.tif);  // closes its duplicate of the descriptor
  w.tif = nullptr;
  // A page that failed to write earlier also prevents the commit, even when the later pages went
  // well.
  if (!flushed || w.status != kImgOk) return kImgCloseError;
  // Comes after TIFFClose, when libtiff has nothing left to write.
  return commitSaveFile(*file);
}
