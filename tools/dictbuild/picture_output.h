#pragma once
// Rendered pictures as picture records, and files of them.
//
// Records made here own their pixels: release them with ClearCPictInfo (or
// hold them in a PictureRecord).

#include <filesystem>
#include <string>

#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"
#include "tools/dictbuild/raster.h"
#include "tools/dictbuild/sample_store.h"

namespace quvel::dictbuild {

// Owns one picture record and clears it when destroyed.
class PictureRecord {
 public:
  PictureRecord();
  ~PictureRecord();
  PictureRecord(const PictureRecord&) = delete;
  PictureRecord& operator=(const PictureRecord&) = delete;
  CPICT_INFO* get() { return &record_; }
  const CPICT_INFO* get() const { return &record_; }

 private:
  CPICT_INFO record_{};
};

// A 1-bit record of the picture at `dpi` dots per inch. `out` must be empty
// (it is overwritten). Result codes of the image layer (kImgOk on success).
short bitImageToPicture(const BitImage& image, int dpi, CPICT_INFO& out);

// An 8-bit grey record (255 white) of a coverage picture (255 full ink).
short greyRasterToPicture(const GreyRaster& raster, int dpi, CPICT_INFO& out);

// A 1-bit page holding a stored sample with `margin` white pixels around
// it, and the sample's box on that page: the form the feature code takes a
// character in.
short samplePicture(const SampleRecord& sample, int margin, CPICT_INFO& out, Rect& box);

// Writes a coverage picture as an 8-bit grey PNG file.
bool saveGreyPng(const GreyRaster& raster, int dpi, const std::filesystem::path& path, std::string* error);
// Writes a 1-bit picture as a PNG file.
bool saveBitPng(const BitImage& image, int dpi, const std::filesystem::path& path, std::string* error);

}  // namespace quvel::dictbuild
