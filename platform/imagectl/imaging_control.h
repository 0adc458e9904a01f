#pragma once
// ImagingControl: reads the image files the image layer does not (old BMP
// variants, PCX, TGA, GIF, PNM, and what else of the allow-list the layer
// refuses), holds one loaded picture, reduces its colours, writes it as
// TIFF or GIF and hands it out as a picture record. Built on
// GraphicsMagick; main thread only.
//
// Every input is a block of bytes in memory: its format is chosen from the
// first bytes against the allow-list of image_formats.h and set explicitly
// for the decoder, and the sizes a file claims are checked against the
// image layer's limits (kImgMaxDimension a side, kCtlMaxPixels pixels)
// before any pixel is decoded. File names reach the library never.
//
// Results are 16-bit codes: kCtlOk (0) or one of the negative codes below.
// -1 is left to the callers for their own failures.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/base/export.h"
#include "platform/imagectl/image_formats.h"
#include "platform/imageio/cpict_info.h"

namespace quvel::imagectl {

inline constexpr short kCtlOk = 0;
inline constexpr short kCtlFormatRefused = -2;  // not a format of the allow-list
inline constexpr short kCtlTooLarge = -3;       // larger than the limits, or a file over kCtlMaxFileBytes
inline constexpr short kCtlBadData = -4;        // truncated or damaged; the decoder refused it
inline constexpr short kCtlNoPage = -5;         // the file has no such page
inline constexpr short kCtlNoImage = -6;        // nothing is loaded
inline constexpr short kCtlWriteError = -7;     // the file cannot be written
inline constexpr short kCtlInvalid = -8;        // a format code, depth or argument the call does not take
inline constexpr short kCtlNoMemory = -9;       // an allocation failed
inline constexpr short kCtlNotReady = -10;      // the library could not be initialised
inline constexpr short kCtlCannotRead = -11;    // the file cannot be opened or read, or is not a regular file

// The largest file the control reads into memory.
inline constexpr std::uint64_t kCtlMaxFileBytes = std::uint64_t(1) << 30;

// What the description of a file says.
struct ImagingFileInfo {
  int format = kCtlFormatNone;  // image_formats.h
  int bitsPerPixel = 0;         // 1, 4, 8 or 24, as the file stores the page
  int pageCount = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  int xResolution = 0;  // dots per inch, 0 when the file gives none
  int yResolution = 0;
};

// Reads the file at `path` (UTF-8) whole into `out`: kCtlOk,
// kCtlCannotRead, kCtlTooLarge (over kCtlMaxFileBytes).
QUVEL_EXPORT short readImageFileBytes(const std::string& path, std::vector<std::uint8_t>& out);

class QUVEL_EXPORT ImagingControl {
 public:
  ImagingControl();
  ~ImagingControl();
  ImagingControl(const ImagingControl&) = delete;
  ImagingControl& operator=(const ImagingControl&) = delete;

  // False when the library could not be initialised.
  bool ready() const;

  // Describes page `page` (1 = the first; 0 is taken as 1) of the file
  // image `block` without decoding its pixels: info() holds the result.
  // kCtlOk, kCtlFormatRefused, kCtlTooLarge, kCtlBadData, kCtlNoPage,
  // kCtlNotReady.
  short fileInfo(std::span<const std::uint8_t> block, int page);
  const ImagingFileInfo& info() const { return info_; }

  // Loads page `page` (1 = the first; 0 is taken as 1) of the file image
  // `block`, replacing the picture held. `bits` 0 keeps the stored depth;
  // 1, 4, 8 or 24 converts to it as colourReduce does. Codes of fileInfo,
  // kCtlInvalid, kCtlNoMemory. On failure nothing is loaded.
  short load(std::span<const std::uint8_t> block, int bits, int page);

  bool loaded() const;
  // Bits per pixel of the picture held (1, 4, 8 or 24; 0 when none): 1 for
  // black and white, 8 for grey, 4 or 8 for up to 16 or 256 colours, else 24.
  int bitsPerPixel() const;
  std::int32_t width() const;
  std::int32_t height() const;

  // Reduces the picture to `bits` bits per pixel: 1 black and white
  // (threshold at mid grey), 4 or 8 at most 16 or 256 colours (grey stays
  // grey), 24 full colour. kCtlOk, kCtlNoImage, kCtlInvalid.
  short colourReduce(int bits);

  // The picture encoded in format `format` (2, 3 or 75) at `bits` bits per
  // pixel (0 = the picture's own; GIF takes at most 8) into `out`. kCtlOk,
  // kCtlNoImage, kCtlInvalid, kCtlWriteError.
  short encode(int format, int bits, std::vector<std::uint8_t>& out);

  // The picture as a picture record (cpict_info.h) at its bitsPerPixel():
  // 1-bit black and white, 4 or 8 bits with a colour table, 8-bit grey, or
  // 24 bits. `out` must be empty; its resolutions are those of the file
  // (0 when it gives none). kCtlOk, kCtlNoImage, kCtlTooLarge, kCtlNoMemory.
  short toPicture(CPICT_INFO& out) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
  ImagingFileInfo info_;
};

}  // namespace quvel::imagectl
