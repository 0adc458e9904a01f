// ImagingControl: files read, pictures converted and written through
// GraphicsMagick (imaging_control.h).

#include "platform/imagectl/imaging_control.h"

#include <Magick++.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>

#include "platform/imagectl/magick_session.h"
#include "platform/imageio/imageio.h"

namespace quvel::imagectl {
namespace {

struct ImageInfoDeleter {
  void operator()(MagickLib::ImageInfo* info) const { MagickLib::DestroyImageInfo(info); }
};
// Destroys the whole chain, so one ImageListPtr owns each frame linked to the image it holds.
struct ImageListDeleter {
  void operator()(MagickLib::Image* list) const { MagickLib::DestroyImageList(list); }
};
using ImageInfoPtr = std::unique_ptr<MagickLib::ImageInfo, ImageInfoDeleter>;
using ImageListPtr = std::unique_ptr<MagickLib::Image, ImageListDeleter>;

// The library's exception record, released with the scope.
struct Exception {
  MagickLib::ExceptionInfo info;
  Exception() { MagickLib::GetExceptionInfo(&info); }
  ~Exception() { MagickLib::DestroyExceptionInfo(&info); }
  Exception(const Exception&) = delete;
  Exception& operator=(const Exception&) = delete;
  // A decoder's failure as one of our codes.
  short code() const {
    // Only the resource limit severities become kCtlTooLarge. Whatever else is recorded, or
    // nothing at all when a call just returned null, counts as bad data.
    const int s = info.severity;
    if (s == MagickLib::ResourceLimitError || s == MagickLib::ResourceLimitWarning) return kCtlTooLarge;
    return kCtlBadData;
  }
};

// Settings that make the library read `coder` and nothing else: the
// "CODER:" prefix fixes the decoder, so the bytes are never sniffed.
ImageInfoPtr readSettings(const char* coder) {
  ImageInfoPtr info(MagickLib::CloneImageInfo(nullptr));
  if (!info) return info;
  std::snprintf(info->magick, sizeof info->magick, "%s", coder);
  std::snprintf(info->filename, sizeof info->filename, "%s:", coder);
  info->affirm = MagickTrue;
  return info;
}

// Rounds to whole dots per inch: 118.11 per centimetre * 2.54 = 299.9994, which gives 300. Any
// unit other than per centimetre is taken as per inch. NaN, infinity, zero and negatives give 0.
// The cap at 32767 is applied before the cast to int and also lets toPicture narrow the result to
// 16 bits.
int dotsPerInch(double value, MagickLib::ResolutionType units) {
  if (!std::isfinite(value) || value <= 0) return 0;
  const double dpi = units == MagickLib::PixelsPerCentimeterResolution ? value * 2.54 : value;
  return static_cast<int>(std::min(32767.0, std::floor(dpi + 0.5)));
}

// The depth a frame's description suggests (no pixels are known yet).
int describedBits(const MagickLib::Image& frame) {
  // A depth of 1 decides before the palette is looked at. Otherwise 2 palette entries give 1 bit,
  // 16 give 4 and 17 give 8.
  if (frame.depth == 1) return 1;
  if (frame.storage_class == MagickLib::PseudoClass) return frame.colors <= 2 ? 1 : frame.colors <= 16 ? 4 : 8;
  return frame.colorspace == MagickLib::GRAYColorspace ? 8 : 24;
}

short checkGeometry(std::uint64_t width, std::uint64_t height) {
  // The sides are tested before the area, so the 64-bit product is formed only from sides within
  // kImgMaxDimension. An empty side is damage, not a size problem.
  if (width == 0 || height == 0) return kCtlBadData;
  if (width > std::uint64_t(kImgMaxDimension) || height > std::uint64_t(kImgMaxDimension)) return kCtlTooLarge;
  if (width * height > std::uint64_t(kCtlMaxPixels)) return kCtlTooLarge;
  return kCtlOk;
}

// The depth of a decoded picture, from its pixels.
int measuredBits(Magick::Image& image) {
  // The result can differ from describedBits. A palette type with two colours that are not black
  // and white gives 4 here, while the description says 1, and a palette with many entries but at
  // most 16 colours in use also gives 4.
  switch (image.type()) {
    case Magick::BilevelType: return 1;
    case Magick::GrayscaleType:
    case Magick::GrayscaleMatteType: return 8;
    case Magick::PaletteType:
    case Magick::PaletteMatteType: return image.totalColors() <= 16 ? 4 : 8;
    default: return 24;
  }
}

// Black and white counts as grey, so such a picture never gets a colour table in toPicture.
bool isGrey(Magick::Image& image) {
  const Magick::ImageType type = image.type();
  return type == Magick::BilevelType || type == Magick::GrayscaleType || type == Magick::GrayscaleMatteType;
}

// Changes `image` to `bits` bits per pixel (see colourReduce).
void reduceImage(Magick::Image& image, int bits) {
  // Grey conversion comes before the threshold, so a single level per pixel is compared with half
  // of MaxRGB. The bilevel type is set last, and measuredBits then finds depth 1.
  if (bits == 1) {
    image.quantizeColorSpace(Magick::GRAYColorspace);
    image.type(Magick::GrayscaleType);
    image.threshold(MaxRGB / 2.0);
    image.type(Magick::BilevelType);
  } else if (bits == 4 || bits == 8) {
    // Grey already measures as 8 bits, so there is nothing to reduce. At 4 bits grey does go on to
    // be quantised.
    if (isGrey(image) && bits == 8) return;
    // The dither, colour count and colour space are settings that quantize() reads, so they must
    // be set before it. Without dithering each pixel takes a palette colour with no error spread
    // to its neighbours.
    image.quantizeDither(false);
    image.quantizeColors(bits == 4 ? 16 : 256);
    if (isGrey(image)) image.quantizeColorSpace(Magick::GRAYColorspace);
    image.quantize();
  } else {
    image.type(Magick::TrueColorType);
  }
}

// Transparent pixels shown over white, as the image layer composes them.
void composeOverWhite(Magick::Image& image) {
  if (!image.matte()) return;
  Magick::Image white(Magick::Geometry(image.columns(), image.rows()), Magick::Color("white"));
  white.composite(image, 0, 0, Magick::OverCompositeOp);
  // The canvas is a new image without the file's resolution. Density and units are copied over so
  // that encode still writes them.
  white.density(image.density());
  white.resolutionUnits(image.resolutionUnits());
  image = white;
}

// The pixels of `image` into the rows of `out` (made for its geometry and
// depth): 1 bit set for dark pixels, palette indexes, grey levels, or blue,
// green, red.
void copyRows(Magick::Image& image, int bits, bool palette, CPICT_INFO& out) {
  const auto width = static_cast<unsigned int>(out.width);
  std::vector<std::uint8_t> line(std::size_t(width) * 3);
  for (std::int32_t y = 0; y < out.height; ++y) {
    std::uint8_t* row = out.pixels + std::size_t(y) * std::size_t(out.bytesPerRow);
    if (palette) {
      // The row is cleared first because 4-bit indexes are ORed in, two to a byte.
      std::fill_n(row, out.bytesPerRow, std::uint8_t{0});
      // This call selects the row that getConstIndexes then refers to, so the two must stay in
      // this order.
      image.getConstPixels(0, y, width, 1);
      const MagickLib::IndexPacket* indexes = image.getConstIndexes();
      for (unsigned int x = 0; x < width; ++x) {
        // At 4 bits the left pixel takes the high half of the byte: indexes 3 and 10 become 0x3A.
        // This relies on toPicture having cut the palette to 16 entries, since a larger index
        // would spill into its neighbour.
        const auto index = static_cast<std::uint8_t>(indexes[x]);
        if (bits == 8) row[x] = index;
        else row[x / 2] |= static_cast<std::uint8_t>(x % 2 == 0 ? index << 4 : index);
      }
    } else if (bits == 24) {
      image.write(0, y, width, 1, "BGR", Magick::CharPixel, row);
    } else {
      image.write(0, y, width, 1, "I", Magick::CharPixel, line.data());
      if (bits == 8) {
        std::copy_n(line.data(), width, row);
        continue;
      }
      std::fill_n(row, out.bytesPerRow, std::uint8_t{0});
      for (unsigned int x = 0; x < width; ++x) {
        // The leftmost pixel is the highest bit: x = 9 sets 0x40 in byte 1. Level 127 sets the
        // bit, 128 leaves it clear.
        if (line[x] < 128) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
    }
  }
}

}  // namespace

// `session` is declared before `image`, so it is constructed first and destroyed last, and the
// image is released while the session still exists.
struct ImagingControl::State {
  MagickSession session;
  std::optional<Magick::Image> image;
  int bits = 0;
  int xResolution = 0;
  int yResolution = 0;
};

ImagingControl::ImagingControl() : state_(std::make_unique<State>()) {}
// Defined here because unique_ptr needs the complete State to delete it.
ImagingControl::~ImagingControl() = default;

bool ImagingControl::ready() const { return state_->session.ok(); }
bool ImagingControl::loaded() const { return state_->image.has_value(); }
int ImagingControl::bitsPerPixel() const { return state_->bits; }
std::int32_t ImagingControl::width() const {
  return state_->image ? static_cast<std::int32_t>(state_->image->columns()) : 0;
}
std::int32_t ImagingControl::height() const {
  return state_->image ? static_cast<std::int32_t>(state_->image->rows()) : 0;
}

// Clears info_ at the start and fills it only after the last check, so a failed call leaves the
// defaults. The picture held is not touched.
short ImagingControl::fileInfo(std::span<const std::uint8_t> block, int page) {
  info_ = {};
  if (!ready()) return kCtlNotReady;
  const int format = detectImageFormat(block);
  if (format == kCtlFormatNone) return kCtlFormatRefused;
  ImageInfoPtr settings = readSettings(imageFormatCoder(format));
  if (!settings) return kCtlNoMemory;
  Exception exception;
  ImageListPtr list(MagickLib::PingBlob(settings.get(), block.data(), block.size(), &exception.info));
  if (!list) return exception.code();
  const int count = static_cast<int>(MagickLib::GetImageListLength(list.get()));
  // Page 0 and negative pages mean the first. The list counts from 0, so page 3 is item 2.
  const int wanted = std::max(page, 1);
  if (wanted > count) return kCtlNoPage;
  const MagickLib::Image* frame = MagickLib::GetImageFromList(list.get(), wanted - 1);
  if (frame == nullptr) return kCtlNoPage;
  if (const short r = checkGeometry(frame->columns, frame->rows); r != kCtlOk) return r;
  info_.format = format;
  info_.bitsPerPixel = describedBits(*frame);
  info_.pageCount = count;
  info_.width = static_cast<std::int32_t>(frame->columns);
  info_.height = static_cast<std::int32_t>(frame->rows);
  info_.xResolution = dotsPerInch(frame->x_resolution, frame->units);
  info_.yResolution = dotsPerInch(frame->y_resolution, frame->units);
  return kCtlOk;
}

// The old picture is dropped before the arguments are checked, so even a call refused with
// kCtlInvalid leaves nothing loaded. fileInfo then supplies the format, size and resolution used
// below.
short ImagingControl::load(std::span<const std::uint8_t> block, int bits, int page) {
  state_->image.reset();
  state_->bits = 0;
  if (bits != 0 && bits != 1 && bits != 4 && bits != 8 && bits != 24) return kCtlInvalid;
  // The description first: the sizes are checked before any pixel is
  // decoded.
  if (const short r = fileInfo(block, page); r != kCtlOk) return r;
  ImageInfoPtr settings = readSettings(imageFormatCoder(info_.format));
  if (!settings) return kCtlNoMemory;
  // Frames count from 0 here: page 3 is subimage 2, and a subrange of 1 asks for that frame alone.
  settings->subimage = static_cast<unsigned long>(std::max(page, 1) - 1);
  settings->subrange = 1;
  Exception exception;
  ImageListPtr list(MagickLib::BlobToImage(settings.get(), block.data(), block.size(), &exception.info));
  // A decoder that gave up half way may still return what it had: a
  // damaged file is refused, not shown in part.
  if (!list || exception.info.severity >= MagickLib::ErrorException) return exception.code();
  // A page that decodes to another size than its description gave: the
  // file contradicts itself, and the callers sized the page by the
  // description.
  if (std::int64_t(list->columns) != info_.width || std::int64_t(list->rows) != info_.height) return kCtlBadData;
  // The first frame read is the page; the rest of the list is dropped.
  MagickLib::Image* rest = list.release();
  // `list` has to give up ownership first, because removing the head moves `rest` on to the next
  // frame, or to null. The remainder goes back to `list`, and the Magick::Image below takes over
  // `frame`.
  MagickLib::Image* frame = MagickLib::RemoveFirstImageFromList(&rest);
  list.reset(rest);
  try {
    Magick::Image image(frame);
    // Transparency is resolved before the reduction, so the colours chosen and the depth measured
    // are those of the composed picture.
    composeOverWhite(image);
    if (bits != 0) reduceImage(image, bits);
    state_->bits = measuredBits(image);
    state_->xResolution = info_.xResolution;
    state_->yResolution = info_.yResolution;
    state_->image = std::move(image);
  } catch (const std::bad_alloc&) {
    return kCtlNoMemory;
  } catch (const Magick::Exception&) {
    state_->image.reset();
    return kCtlBadData;
  }
  return kCtlOk;
}

// Works on the held picture itself, so colours lost here do not come back without a new load.
short ImagingControl::colourReduce(int bits) {
  if (!state_->image) return kCtlNoImage;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return kCtlInvalid;
  try {
    reduceImage(*state_->image, bits);
    // Measured again, not set to `bits`: a picture of a grey type reduced to 4 still reports 8.
    state_->bits = measuredBits(*state_->image);
  } catch (const std::bad_alloc&) {
    return kCtlNoMemory;
  } catch (const Magick::Exception&) {
    return kCtlInvalid;
  }
  return kCtlOk;
}

short ImagingControl::encode(int format, int bits, std::vector<std::uint8_t>& out) {
  out.clear();
  if (!state_->image) return kCtlNoImage;
  if (format != kCtlFormatGif && !isTiffFormat(format)) return kCtlInvalid;
  if (bits != 0 && bits != 1 && bits != 4 && bits != 8 && bits != 24) return kCtlInvalid;
  if (format == kCtlFormatGif && bits == 24) return kCtlInvalid;
  try {
    // The reduction and the writing settings go to a copy, so the held picture keeps its colours
    // and depth.
    Magick::Image copy = *state_->image;
    const int depth = bits == 0 ? state_->bits : bits;
    if (depth != state_->bits) reduceImage(copy, depth);
    // This depth is per colour component, not per pixel.
    copy.depth(8);
    if (depth == 1) copy.type(Magick::BilevelType);
    copy.magick(imageFormatCoder(format));
    copy.compressType(format == kCtlFormatTiffLzw ? Magick::LZWCompression : Magick::NoCompression);
    Magick::Blob blob;
    copy.write(&blob);
    // The blob owns these bytes and ends with this scope, so they are copied into `out`.
    const auto* bytes = static_cast<const std::uint8_t*>(blob.data());
    out.assign(bytes, bytes + blob.length());
  } catch (const std::bad_alloc&) {
    return kCtlNoMemory;
  } catch (const Magick::Exception&) {
    return kCtlWriteError;
  }
  return out.empty() ? kCtlWriteError : kCtlOk;
}

short ImagingControl::toPicture(CPICT_INFO& out) const {
  if (!state_->image) return kCtlNoImage;
  try {
    Magick::Image image = *state_->image;
    const int bits = state_->bits;
    // Grey pictures take the path without a table, and their pixels are levels instead of indexes.
    const bool palette = (bits == 4 || bits == 8) && !isGrey(image);
    // The table holds exactly the colours the indexes can reach: a file's
    // palette may be longer than the colours it uses.
    if (palette && (image.classType() != Magick::PseudoClass || image.constImage()->colors > (1u << bits))) {
      // For example, a picture using 10 colours of a 200-entry palette measures as 4 bits, yet its
      // indexes may reach 199. Quantising the copy to 16 colours makes them fit.
      reduceImage(image, bits);
    }
    std::vector<PictColor> table;
    if (palette) {
      const MagickLib::Image* raw = image.constImage();
      for (unsigned long i = 0; i < raw->colors; ++i) {
        const MagickLib::PixelPacket& c = raw->colormap[i];
        // Scales 16-bit components to 8 bits: 65535 / 257 = 255 and 32896 / 257 = 128.
        table.push_back({static_cast<std::uint16_t>(c.red / 257), static_cast<std::uint16_t>(c.green / 257),
                         static_cast<std::uint16_t>(c.blue / 257)});
      }
    }
    CPICT_INFO built{};
    InitCPictInfo(&built);
    built.width = static_cast<std::int32_t>(image.columns());
    built.height = static_cast<std::int32_t>(image.rows());
    built.bitsPerPixel = static_cast<std::int16_t>(bits);
    built.colorCount = static_cast<std::int16_t>(table.size());
    built.colorTable = table.empty() ? nullptr : table.data();
    // Needs the size, depth and table set above; copyRows then relies on the pixels and
    // bytesPerRow of the record made.
    const short made = CreateNewImageToCPictInfo(&built);
    if (made != kImgOk) return made == kImgNoMemory ? kCtlNoMemory : kCtlTooLarge;
    copyRows(image, bits, palette, built);
    built.xResolution = static_cast<std::int16_t>(state_->xResolution);
    built.yResolution = static_cast<std::int16_t>(state_->yResolution);
    built.workResolution = built.xResolution;
    // Assigned last, so `out` is unchanged when an earlier step fails.
    out = built;
  } catch (const std::bad_alloc&) {
    return kCtlNoMemory;
  } catch (const Magick::Exception&) {
    return kCtlNoMemory;
  }
  return kCtlOk;
}

}  // namespace quvel::imagectl

// The entry libimagectl.so gives loadImagingControl (imaging_port.h).
QUVEL_C_EXPORT void* quvelNewImagingControl() {
  try {
    // The cast to ImagingPort must come before the conversion to void*, because loadImagingControl
    // casts the pointer back to exactly that type.
    return static_cast<quvel::imagectl::ImagingPort*>(new quvel::imagectl::ImagingControl);
  } catch (const std::exception&) {
    // Standard exceptions end here instead of crossing the C entry; loadImagingControl passes the
    // null on as an empty pointer.
    return nullptr;
  }
}
