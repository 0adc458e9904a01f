// JPEG files through libjpeg, with the resolution in the JFIF density.

#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/imageio/image_files.h"
#include "platform/imageio/imageio.h"
#include "platform/imageio/pict_internal.h"

namespace quvel::imageio {

namespace {

// A baseline block of 64 samples takes at least about two bits; 2048
// output bytes per input byte bounds every colour layout with margin.
constexpr std::uint64_t kMaxJpegRatio = 2048;
// Used when the picture's jpegQuality lies outside 1 to 100, as a field left at 0 does.
constexpr int kDefaultQuality = 75;

// What libjpeg gets as its error manager, with the jump target behind it. `mgr` must stay the
// first member: onError casts the jpeg_error_mgr pointer in cinfo->err back to the whole struct.
struct JpegErrors {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  // The result the setjmp branch returns after a jump; writeJpeg changes it to kImgWriteError
  // before its first libjpeg call.
  short code = kImgReadError;
};

// libjpeg requires that error_exit does not return, so control jumps back to the setjmp of
// readJpeg or writeJpeg. A jump runs no destructors, so whatever needs releasing must live in the
// function that called setjmp.
[[noreturn]] void onError(j_common_ptr cinfo) {
  auto* e = reinterpret_cast<JpegErrors*>(cinfo->err);
  std::longjmp(e->jump, 1);
}

// Warnings of damaged entropy data: the data of a scan ends early (a
// premature end of the file or of a data segment), a bad code, a lost
// restart marker. libjpeg would go on and fill the rest with grey. Other
// warnings (extraneous bytes before a marker, for one) are benign.
bool isCorruption(int code) {
  switch (code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
      return true;
    default:
      return false;
  }
}

// libjpeg gives warnings a level of -1 and trace messages 0 or more. A warning that isCorruption
// names ends the work like an error; other messages are dropped without being printed.
void onMessage(j_common_ptr cinfo, int level) {
  if (level < 0 && isCorruption(cinfo->err->msg_code)) onError(cinfo);
}

// jpeg_std_error fills in every handler, so the two replacements must be set after it.
JpegErrors* installErrors(JpegErrors& e) {
  jpeg_std_error(&e.mgr);
  e.mgr.error_exit = onError;
  e.mgr.emit_message = onMessage;
  return &e;
}

// Everything readJpeg has to release. It is declared before the setjmp call, so the destructor
// runs on the normal returns and on the one taken after a jump.
struct JpegRead {
  jpeg_decompress_struct cinfo{};
  // Set once jpeg_create_decompress has returned, so that the destructor does not destroy an
  // object whose creation failed.
  bool created = false;
  CPICT_INFO built{};
  std::vector<std::uint8_t> line;
  ~JpegRead() {
    if (created) jpeg_destroy_decompress(&cinfo);
    ClearCPictInfo(&built);
  }
};

std::int16_t densityDpi(unsigned unit, unsigned density) {
  if (unit == 1) return dpiField(density);
  if (unit == 2) return dpiField(density * 2.54);
  return 0;
}

}  // namespace

// Reads the header and fills the descriptive fields of `out`; when pixels are wanted it decodes
// into s.built and hands that over only after the last row succeeded.
short readJpeg(const ReadRequest& request, CPICT_INFO& out) {
  JpegErrors errors;
  JpegRead s;
  s.cinfo.err = &installErrors(errors)->mgr;
  if (setjmp(errors.jump)) return errors.code;
  jpeg_create_decompress(&s.cinfo);
  s.created = true;
  jpeg_stdio_src(&s.cinfo, request.file);
  jpeg_read_header(&s.cinfo, TRUE);
  const bool grey = s.cinfo.jpeg_color_space == JCS_GRAYSCALE;
  const bool cmyk = s.cinfo.jpeg_color_space == JCS_CMYK || s.cinfo.jpeg_color_space == JCS_YCCK;
  const int depth = grey ? 8 : 24;
  // The size comes from the file, so it is checked before the picture is allocated. CMYK counts as
  // 32 bits, the size of its decoded samples, though the picture holds 24.
  short r = checkClaimedSize(s.cinfo.image_width, s.cinfo.image_height, cmyk ? 32 : depth, request.fileSize, kMaxJpegRatio);
  if (r != kImgOk) return r;
  if (s.cinfo.saw_JFIF_marker) {
    if (std::int16_t d = densityDpi(s.cinfo.density_unit, s.cinfo.X_density); d > 0) out.xResolution = d;
    if (std::int16_t d = densityDpi(s.cinfo.density_unit, s.cinfo.Y_density); d > 0) out.yResolution = d;
  }
  out.width = static_cast<std::int32_t>(s.cinfo.image_width);
  out.height = static_cast<std::int32_t>(s.cinfo.image_height);
  out.bitsPerPixel = static_cast<std::int16_t>(depth);
  out.saveFileType = kPictFileJpeg;
  out.tiffCompression = 0;
  if (!request.pixels) return kImgOk;

  // libjpeg turns YCCK into CMYK but neither of them into RGB, so that last step is done in the
  // loop below. Other colour files come out directly in the picture's blue-green-red order.
  s.cinfo.out_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_EXT_BGR;
  r = newPicture(s.built, out, out.width, out.height, depth);
  if (r != kImgOk) return r;
  jpeg_start_decompress(&s.cinfo);
  s.line.resize(std::size_t(s.cinfo.output_width) * s.cinfo.output_components);
  const bool inverted = s.cinfo.saw_Adobe_marker;  // Adobe writers store CMYK inverted
  while (s.cinfo.output_scanline < s.cinfo.output_height) {
    const auto y = static_cast<std::int32_t>(s.cinfo.output_scanline);
    std::uint8_t* row = rowOf(s.built, y);
    JSAMPROW target = cmyk ? s.line.data() : row;
    // Grey and BGR rows are decoded straight into the picture; CMYK rows go through s.line, since
    // they take four bytes a pixel against the picture's three.
    if (jpeg_read_scanlines(&s.cinfo, &target, 1) != 1) return kImgReadError;
    if (cmyk) {
      for (std::int32_t x = 0; x < s.built.width; ++x) {
        const std::uint8_t* k = s.line.data() + 4 * x;
        for (int c = 0; c < 3; ++c) {
          // `ink` and `black` are the light each ink lets through, 255 for no ink. Index 2 - c
          // pairs blue with yellow, green with magenta and red with cyan. With inverted samples of
          // 200 and a black of 128 the level is 200 * 128 / 255 = 100.
          const unsigned ink = inverted ? k[2 - c] : 255u - k[2 - c];
          const unsigned black = inverted ? k[3] : 255u - k[3];
          row[3 * x + c] = static_cast<std::uint8_t>(ink * black / 255);
        }
      }
    }
    if (!request.progress.report(y + 1, out.height)) {
      errors.code = kImgCancelled;
      return kImgCancelled;
    }
  }
  jpeg_finish_decompress(&s.cinfo);
  out = s.built;
  // `out` now refers to the same buffers, so s.built is reset to keep its destructor from clearing
  // them.
  InitCPictInfo(&s.built);
  return kImgOk;
}

namespace {

struct JpegWrite {
  jpeg_compress_struct cinfo{};
  bool created = false;
  std::FILE* file = nullptr;
  CPICT_INFO converted{};
  const CPICT_INFO* source = nullptr;  // the picture or its conversion
  // The file is closed here only on the paths that leave early; a finished file has been handed on
  // and `file` is null.
  ~JpegWrite() {
    if (created) jpeg_destroy_compress(&cinfo);
    if (file != nullptr) std::fclose(file);
    ClearCPictInfo(&converted);
  }
};

}  // namespace

short writeJpeg(int fd, const CPICT_INFO& picture, const Progress& progress) {
  JpegWrite s;
  // From here the stream owns the descriptor; when fdopen fails it does not, and the descriptor is
  // closed by hand.
  s.file = ::fdopen(fd, "wb");
  if (s.file == nullptr) {
    ::close(fd);
    return kImgCannotOpen;
  }
  // JPEG holds grey and colour: other depths are converted first.
  s.source = &picture;
  if (picture.bitsPerPixel != 24 && !isGrey(picture)) {
    const bool colour = hasColour(picture);
    const short r = newPicture(s.converted, picture, picture.width, picture.height, colour ? 24 : 8);
    if (r != kImgOk) return r;
    // levelsOfRow fills 24-bit rows when the picture has colour and 8-bit ones when not, so a
    // palette of greys becomes a one-component JPEG.
    for (std::int32_t y = 0; y < picture.height; ++y) levelsOfRow(picture, y, rowOf(s.converted, y), colour);
    s.source = &s.converted;
  }
  JpegErrors errors;
  errors.code = kImgWriteError;
  s.cinfo.err = &installErrors(errors)->mgr;
  if (setjmp(errors.jump)) return errors.code;
  const CPICT_INFO* const p = s.source;
  jpeg_create_compress(&s.cinfo);
  s.created = true;
  jpeg_stdio_dest(&s.cinfo, s.file);
  s.cinfo.image_width = static_cast<JDIMENSION>(p->width);
  s.cinfo.image_height = static_cast<JDIMENSION>(p->height);
  s.cinfo.input_components = p->bitsPerPixel == 24 ? 3 : 1;
  s.cinfo.in_color_space = p->bitsPerPixel == 24 ? JCS_EXT_BGR : JCS_GRAYSCALE;
  // The defaults depend on in_color_space, so that is set first; quality and density come after,
  // because this call would overwrite them.
  jpeg_set_defaults(&s.cinfo);
  const int quality = picture.jpegQuality >= 1 && picture.jpegQuality <= 100 ? picture.jpegQuality : kDefaultQuality;
  jpeg_set_quality(&s.cinfo, quality, TRUE);
  if (p->xResolution > 0 && p->yResolution > 0) {
    s.cinfo.write_JFIF_header = TRUE;
    s.cinfo.density_unit = 1;  // dots per inch
    s.cinfo.X_density = static_cast<UINT16>(p->xResolution);
    s.cinfo.Y_density = static_cast<UINT16>(p->yResolution);
  }
  // TRUE writes all the tables, which makes the file a complete JPEG by itself.
  jpeg_start_compress(&s.cinfo, TRUE);
  while (s.cinfo.next_scanline < s.cinfo.image_height) {
    const auto y = static_cast<std::int32_t>(s.cinfo.next_scanline);
    JSAMPROW row = rowOf(*p, y);
    jpeg_write_scanlines(&s.cinfo, &row, 1);
    if (!progress.report(y + 1, p->height)) return kImgCancelled;
  }
  jpeg_finish_compress(&s.cinfo);
  std::FILE* f = s.file;
  // The stream is finishWrittenFile's from here; clearing the field keeps the destructor from
  // closing it a second time.
  s.file = nullptr;
  return finishWrittenFile(f);
}

}  // namespace quvel::imageio
