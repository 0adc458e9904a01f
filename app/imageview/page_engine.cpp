/*
 * Forwards the image document's page calls to the layout engine's global functions, argument for
 * argument. The `::` in every call matters: without it the name would find the member itself and
 * recurse. Neither `AutoRotatePaper` nor `GetLayoutImage` takes an image, so both work on state
 * the engine holds between calls. No result is checked or translated here; callers see the
 * engine's own return values.
 */
#include "app/imageview/page_engine.h"

#include "engine/frame/dorvane.h"

namespace quvel::app {

int DorvanePageEngine::SetLayoutImageEx(GHandle* dib, int* dpi, int* width, int* height, int type,
                                        int binarizeMode, int colorLineBinarize, int enlarge, int cameraImage,
                                        int reverseVideo, int makeClosed, int deblurLevel) {
  return ::SetLayoutImageEx(dib, dpi, width, height, type, binarizeMode, colorLineBinarize, enlarge, cameraImage,
                            reverseVideo, makeClosed, deblurLevel);
}

int DorvanePageEngine::SetLayoutImage(GHandle dib, int type, int binarizeMode, int colorLineBinarize,
                                      int cameraImage, int reverseVideo, int makeClosed, int deblurLevel) {
  return ::SetLayoutImage(dib, type, binarizeMode, colorLineBinarize, cameraImage, reverseVideo, makeClosed,
                          deblurLevel);
}

CPICT_INFO* DorvanePageEngine::GetLayoutImage() { return ::GetLayoutImage(); }

int DorvanePageEngine::AutoRotatePaper() { return ::AutoRotatePaper(); }

int DorvanePageEngine::RotateImage(void* window, std::int16_t type, CPICT_INFO* picture,
                                   const AreaAttributes* attributes, const std::int32_t* rect, int splitX,
                                   double* angle) {
  return ::RotateImage(window, type, picture, attributes, rect, splitX, angle);
}

short DorvanePageEngine::RemoveNoise(GHandle dib, int level, int extra) {
  return ::RemoveNoise(dib, level, extra, nullptr);
}

// Replaces the base class's fallback, which answers -1 for a non-null `rect`; here the engine gets
// the rectangle itself.
short DorvanePageEngine::RemoveNoiseInRect(GHandle dib, int level, int extra, const std::int32_t* rect) {
  return ::RemoveNoise(dib, level, extra, rect);
}

int DorvanePageEngine::GetLines(void* window) {
  // The engine needs somewhere to write these two values; they are dropped, and callers get only
  // the return value.
  std::int16_t horizontal = 0;
  std::int16_t vertical = 0;
  return ::GetLines(window, &horizontal, &vertical);
}

}  // namespace quvel::app
