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
// Results are the 16-bit codes of imaging_port.h. A program that should not
// map GraphicsMagick at its start makes the control through
// loadImagingControl (imaging_port.h) instead of linking this library.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/base/export.h"
#include "platform/imagectl/image_formats.h"
#include "platform/imagectl/imaging_port.h"
#include "platform/imageio/cpict_info.h"

namespace quvel::imagectl {

class QUVEL_EXPORT ImagingControl final : public ImagingPort {
 public:
  ImagingControl();
  ~ImagingControl() override;
  ImagingControl(const ImagingControl&) = delete;
  ImagingControl& operator=(const ImagingControl&) = delete;

  // False when the library could not be initialised.
  bool ready() const override;

  // Describes page `page` (1 = the first; 0 is taken as 1) of the file
  // image `block` without decoding its pixels: info() holds the result.
  // kCtlOk, kCtlFormatRefused, kCtlTooLarge, kCtlBadData, kCtlNoPage,
  // kCtlNotReady.
  short fileInfo(std::span<const std::uint8_t> block, int page) override;
  const ImagingFileInfo& info() const override { return info_; }

  // Loads page `page` (1 = the first; 0 is taken as 1) of the file image
  // `block`, replacing the picture held. `bits` 0 keeps the stored depth;
  // 1, 4, 8 or 24 converts to it as colourReduce does. Codes of fileInfo,
  // kCtlInvalid, kCtlNoMemory. On failure nothing is loaded.
  short load(std::span<const std::uint8_t> block, int bits, int page) override;

  bool loaded() const override;
  // Bits per pixel of the picture held (1, 4, 8 or 24; 0 when none): 1 for
  // black and white, 8 for grey, 4 or 8 for up to 16 or 256 colours, else 24.
  int bitsPerPixel() const override;
  std::int32_t width() const override;
  std::int32_t height() const override;

  // Reduces the picture to `bits` bits per pixel: 1 black and white
  // (threshold at mid grey), 4 or 8 at most 16 or 256 colours (grey stays
  // grey), 24 full colour. kCtlOk, kCtlNoImage, kCtlInvalid.
  short colourReduce(int bits) override;

  // The picture encoded in format `format` (2, 3 or 75) at `bits` bits per
  // pixel (0 = the picture's own; GIF takes at most 8) into `out`. kCtlOk,
  // kCtlNoImage, kCtlInvalid, kCtlWriteError.
  short encode(int format, int bits, std::vector<std::uint8_t>& out) override;

  // The picture as a picture record (cpict_info.h) at its bitsPerPixel():
  // 1-bit black and white, 4 or 8 bits with a colour table, 8-bit grey, or
  // 24 bits. `out` must be empty; its resolutions are those of the file
  // (0 when it gives none). kCtlOk, kCtlNoImage, kCtlTooLarge, kCtlNoMemory.
  short toPicture(CPICT_INFO& out) const override;

 private:
  struct State;
  std::unique_ptr<State> state_;
  ImagingFileInfo info_;
};

}  // namespace quvel::imagectl
