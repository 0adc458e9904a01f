#pragma once
// The layout engine's page exports that the image document calls, behind
// an interface: the program passes DorvanePageEngine (the exports of
// dorvane), tests a recording double.

#include <cstdint>

#include "platform/base/global_memory.h"
#include "platform/imageio/cpict_info.h"
#include "records/records.h"

namespace quvel::app {

class PageEngine {
 public:
  virtual ~PageEngine() = default;
  // The exports of the same names (engine/frame/dorvane.h); the 11th
  // argument of SetLayoutImageEx and the 7th of SetLayoutImage is the
  // engine's makeClosed.
  virtual int SetLayoutImageEx(GHandle* dib, int* dpi, int* width, int* height, int type, int binarizeMode,
                               int colorLineBinarize, int enlarge, int cameraImage, int reverseVideo, int makeClosed,
                               int deblurLevel) = 0;
  virtual int SetLayoutImage(GHandle dib, int type, int binarizeMode, int colorLineBinarize, int cameraImage,
                             int reverseVideo, int makeClosed, int deblurLevel) = 0;
  virtual CPICT_INFO* GetLayoutImage() = 0;
  virtual int AutoRotatePaper() = 0;
  // `rect` (four int32, may be null) is read by type 7, `splitX` by type 6.
  virtual int RotateImage(void* window, std::int16_t type, CPICT_INFO* picture, const AreaAttributes* attributes,
                          const std::int32_t* rect, int splitX, double* angle) = 0;
  virtual short RemoveNoise(GHandle dib, int level, int extra) = 0;
  // RemoveNoise inside `rect` (four int32, inclusive; null for the whole
  // page). An engine without it cleans only whole pages.
  virtual short RemoveNoiseInRect(GHandle dib, int level, int extra, const std::int32_t* rect) {
    return rect == nullptr ? RemoveNoise(dib, level, extra) : -1;
  }
  virtual int GetLines(void* window) = 0;
};

// The exports themselves.
class DorvanePageEngine : public PageEngine {
 public:
  int SetLayoutImageEx(GHandle* dib, int* dpi, int* width, int* height, int type, int binarizeMode,
                       int colorLineBinarize, int enlarge, int cameraImage, int reverseVideo, int makeClosed,
                       int deblurLevel) override;
  int SetLayoutImage(GHandle dib, int type, int binarizeMode, int colorLineBinarize, int cameraImage,
                     int reverseVideo, int makeClosed, int deblurLevel) override;
  CPICT_INFO* GetLayoutImage() override;
  int AutoRotatePaper() override;
  int RotateImage(void* window, std::int16_t type, CPICT_INFO* picture, const AreaAttributes* attributes,
                  const std::int32_t* rect, int splitX, double* angle) override;
  short RemoveNoise(GHandle dib, int level, int extra) override;
  short RemoveNoiseInRect(GHandle dib, int level, int extra, const std::int32_t* rect) override;
  int GetLines(void* window) override;
};

}  // namespace quvel::app
