// RotateImageEx and the older skew entries: the caller's picture and the
// engine's page images turned alike.

#include "engine/frame/rotation_entry.h"

#include <array>
#include <cmath>
#include <cstring>

#include "engine/frame/layout_history.h"
#include "engine/frame/page_context.h"
#include "engine/frame/page_state.h"
#include "engine/imageprep/bit_image.h"
#include "engine/imageprep/dewarp_skew.h"
#include "engine/imageprep/page_dewarp.h"
#include "engine/imageprep/skew_estimate.h"
#include "engine/layout/rules/keisen_detection.h"
#include "engine/layout/pipeline/page_measures.h"
#include "records/engine_results.h"
#include "records/fld_list.h"
#include "platform/imageio/imageio.h"

namespace {

constexpr int kDone = 0;
constexpr int kFailed = -1;
constexpr std::int16_t kDefaultDpi = 400;

// What a call measures with: the area code and the writing direction of the
// caller's attributes, widened with their sign. No attributes: automatic,
// undecided. The layout answers for the page as it stands when the call
// starts.
struct Measuring {
  std::int16_t area = -1;
  std::int16_t direction = 4;
  int thoroughness = 0;
  PageLayoutMeasures layout{framePageContext()};
};

Measuring measuringOf(const AreaAttributes* attributes, int thoroughness) {
  Measuring m;
  m.thoroughness = thoroughness;
  if (attributes != nullptr) {
    m.area = static_cast<std::int8_t>(attributes->code);
    m.direction = static_cast<std::int8_t>(attributes->direction);
  }
  return m;
}

bool layoutPresent() { return pageState().layoutImage[0].pixels != nullptr; }

CPICT_INFO* measuringImage() {
  PageState& s = pageState();
  return s.closedImage[0].pixels != nullptr ? &s.closedImage[0] : &s.layoutImage[0];
}

// The page images, in the order every whole-page step takes them.
std::array<CPICT_INFO*, 4> pageImages() {
  PageState& s = pageState();
  return {&s.layoutImage[0], &s.colorImage[0], &s.gimg0[0], &s.closedImage[0]};
}

// Runs `step` on each page image with pixels, in order; stops at the first
// result other than kImgOk (kFailed).
template <class Step>
int forEachPageImage(Step step) {
  for (CPICT_INFO* p : pageImages()) {
    if (p->pixels != nullptr && step(*p) != kImgOk) return kFailed;
  }
  return kDone;
}

// Puts the turned copy of `picture` in its place. kImgOk or the image
// layer's failing code (the picture unchanged).
short extendRotation(CPICT_INFO& picture, double angle, int mode) {
  CPICT_INFO fresh{};
  const short r = MIExtendRotation(&picture, &fresh, angle, mode);
  if (r != kImgOk) return r;
  ClearCPictInfo(&picture);
  picture = fresh;
  return kImgOk;
}

// After a whole-page change: a blank recognition image of the new binary
// page's geometry, no layout, no history, the ruled lines found again.
int renewAfterWholePageChange() {
  PageState& s = pageState();
  clearPageImage(s.rcgImage);
  const CPICT_INFO& page = s.layoutImage[0];
  if (page.pixels != nullptr) {
    CPICT_INFO work = page;
    work.colorTable = nullptr;
    work.colorCount = 0;
    work.pixels = allocZeroed(static_cast<std::size_t>(page.bytesPerRow) * page.height);
    if (work.pixels == nullptr) return kEngineNoMemory;
    s.rcgImage[0] = work;
  }
  freeLayoutFlds(&s.curLayout);
  clearLayoutHistory();
  return extractKeisen(&s.keisenLists, &s.layoutImage[0], 0, frameRecognisers()) == kEngineNoMemory ? kEngineNoMemory : kDone;
}

int turnPageImages(int angle) {
  return forEachPageImage([angle](CPICT_INFO& p) { return MIMakeRotatedImage(&p, angle); });
}

int rotatePageImages(int mode, double angle) {
  if (forEachPageImage([=](CPICT_INFO& p) { return extendRotation(p, angle, mode); }) != kDone) return kFailed;
  return renewAfterWholePageChange();
}

int rotatePageImageRegion(const quvel::Rect& rect, double angle) {
  return forEachPageImage([&](CPICT_INFO& p) { return MISimpleRotationByRegion(&p, &rect, angle); });
}

int rotatePageImageRegions(const quvel::Rect& rect1, double angle1, const quvel::Rect& rect2, double angle2) {
  return forEachPageImage([&](CPICT_INFO& p) {
    const short r = MISimpleRotationByRegion(&p, &rect1, angle1);
    return r != kImgOk ? r : MISimpleRotationByRegion(&p, &rect2, angle2);
  });
}

// The last step of every path that changed (or may have changed) the page:
// a new blank recognition image with the binary page's geometry.
int finish() {
  PageState& s = pageState();
  ClearCPictInfo(&s.rcgImage[0]);
  CPICT_INFO work = s.layoutImage[0];
  work.pixels = nullptr;
  work.colorTable = nullptr;
  work.colorCount = 0;
  if (s.layoutImage[0].pixels != nullptr && CreateNewImageToCPictInfo(&work) == kImgOk) s.rcgImage[0] = work;
  return kDone;
}

// ---- The modes --------------------------------------------------------------------

int quarterTurn(std::int16_t type, CPICT_INFO* image, double* angle) {
  short r = 0;
  int pageTurn = 0;
  double turned = 0;
  if (type == kRotateQuarterLeft) {
    r = Make270DegreeRotatedImage(image), pageTurn = 90, turned = 270;
  } else if (type == kRotateQuarterRight) {
    r = Make90DegreeRotatedImage(image), pageTurn = 270, turned = 90;
  } else {
    r = Make180DegreeRotatedImage(image), pageTurn = 180, turned = 180;
  }
  if (r == 0) return kEngineNoMemory;
  *angle = turned;
  if (turnPageImages(pageTurn) != kDone) return kEngineNoMemory;
  return finish();
}

// The same pixels come of turning `a` and `b` alike: a turn reads the
// pixels, their geometry and their depth alone. Pictures with a colour
// table are not compared.
bool turnsAlike(const CPICT_INFO& a, const CPICT_INFO& b) {
  if (a.pixels == nullptr || b.pixels == nullptr || a.colorTable != nullptr || b.colorTable != nullptr ||
      a.colorCount != 0 || b.colorCount != 0) {
    return false;
  }
  if (a.width != b.width || a.height != b.height || a.bytesPerRow != b.bytesPerRow || a.bitsPerPixel != b.bitsPerPixel) {
    return false;
  }
  return std::memcmp(a.pixels, b.pixels, std::size_t(a.bytesPerRow) * std::size_t(a.height)) == 0;
}

// Puts a copy of the pixels of `turned` in the place of `picture`'s, which
// keeps its other fields (resolutions, file settings) as its own turn would.
// kImgOk or the image layer's failing code (the picture unchanged).
short takeTurnedPixels(CPICT_INFO& picture, const CPICT_INFO& turned) {
  CPICT_INFO fresh = picture;
  fresh.pixels = nullptr;
  fresh.width = turned.width;
  fresh.height = turned.height;
  fresh.bytesPerRow = turned.bytesPerRow;
  const short r = CreateNewImageToCPictInfo(&fresh);
  if (r != kImgOk) return r;
  std::memcpy(fresh.pixels, turned.pixels, std::size_t(turned.bytesPerRow) * std::size_t(turned.height));
  ClearCPictInfo(&picture);
  picture = fresh;
  return kImgOk;
}

// The caller's picture and every page image turned by `angle` on enlarged
// canvases. A page image that holds the caller's picture (the binary page of
// a 1-bit file, before anything cleaned it) takes a copy of its turn instead
// of being turned again.
int rotateWholePage(CPICT_INFO* image, double angle) {
  const std::array<CPICT_INFO*, 4> pages = pageImages();
  std::array<bool, 4> alike{};
  for (std::size_t i = 0; i < pages.size(); ++i) alike[i] = turnsAlike(*pages[i], *image);
  if (extendRotation(*image, angle, 1) != kImgOk) return kFailed;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    CPICT_INFO& page = *pages[i];
    if (page.pixels == nullptr) continue;
    const short r = alike[i] ? takeTurnedPixels(page, *image) : extendRotation(page, angle, 1);
    if (r != kImgOk) return kEngineNoMemory;
  }
  if (renewAfterWholePageChange() != kDone) return kEngineNoMemory;
  return finish();
}

// Measured and turned by the image layer alone (no binary page held).
int autoSkewWhole(CPICT_INFO* image, const Measuring& m, double* angle) {
  CPICT_INFO fresh{};
  if (MIAutoSkewWhole(image, &fresh, m.area, m.direction, angle, 1) != kImgOk) return kFailed;
  ClearCPictInfo(image);
  *image = fresh;
  if (rotatePageImages(1, *angle) != kDone) return kEngineNoMemory;
  return finish();
}

int deskewPage(CPICT_INFO* image, const Measuring& m, double* angle) {
  if (!layoutPresent()) return autoSkewWhole(image, m, angle);
  double a = 0;
  const int r = estimateWholeSkew(m.layout, &a, measuringImage(), m.area, m.direction, 0, m.thoroughness);
  if (r == kSkewFailed || r == kSkewNoPixels) return kFailed;
  if (r == kSkewStraight) return kDone;
  *angle = a;
  if (r != kSkewMeasured) return finish();
  return rotateWholePage(image, a);
}

// Two parts of the caller's picture measured and turned by the image layer
// alone; -1 when neither needed it.
int autoSkewParts(CPICT_INFO* image, const Measuring& m, const quvel::Rect& rect1, const quvel::Rect& rect2,
                  double* angle) {
  double a1 = 0, a2 = 0;
  const short r1 = MIAutoSkewRegion(image, &rect1, m.area, m.direction, &a1);
  const short r2 = MIAutoSkewRegion(image, &rect2, m.area, m.direction, &a2);
  if (r1 == 0 && r2 == 0) return kFailed;
  if (rotatePageImageRegions(rect1, a1, rect2, a2) != kDone) return kEngineNoMemory;
  *angle = a1;
  return finish();
}

// The two parts of a page, each measured on the binary page and, when it
// leans, turned in the caller's picture and the page images.
int deskewParts(CPICT_INFO* image, const Measuring& m, const quvel::Rect& rect1, const quvel::Rect& rect2,
                double* angle) {
  if (!layoutPresent()) return autoSkewParts(image, m, rect1, rect2, angle);
  const quvel::Rect parts[2] = {rect1, rect2};
  double angles[2] = {0, 0};
  bool corrected[2] = {false, false};
  for (int i = 0; i < 2; ++i) {
    const int r = deskewRegionImage(m.layout, &angles[i], &pageState().layoutImage[0], parts[i], m.area, m.direction, 0,
                                    m.thoroughness);
    if (r == kSkewFailed) return kEngineNoMemory;
    if (r == kSkewNoPixels) return kDone;
    if (r != kSkewMeasured) continue;
    corrected[i] = true;
    if (image->pixels != nullptr && MISimpleRotationByRegion(image, &parts[i], angles[i]) == kImgNoMemory) {
      return kEngineNoMemory;
    }
  }
  int follow = kDone;
  if (corrected[0] && corrected[1]) {
    follow = rotatePageImageRegions(parts[0], angles[0], parts[1], angles[1]);
  } else if (corrected[0] || corrected[1]) {
    const int i = corrected[0] ? 0 : 1;
    follow = rotatePageImageRegion(parts[i], angles[i]);
  }
  if (follow != kDone) return kEngineNoMemory;
  if (corrected[0] || corrected[1]) *angle = angles[0];
  return finish();
}

int deskewRect(CPICT_INFO* image, const Measuring& m, const std::int32_t* rectArg, double* angle) {
  if (rectArg == nullptr) return kFailed;
  const quvel::Rect rect{rectArg[0], rectArg[1], rectArg[2], rectArg[3]};
  if (!layoutPresent()) {
    if (MIAutoSkewRegion(image, &rect, m.area, m.direction, angle) != kImgOk) return kFailed;
    if (rotatePageImageRegion(rect, *angle) != kDone) return kEngineNoMemory;
    return finish();
  }
  const int r = deskewRegionImage(m.layout, angle, &pageState().layoutImage[0], rect, m.area, m.direction, 0,
                                  m.thoroughness);
  if (r == kSkewFailed) return kEngineNoMemory;
  if (r == kSkewNoPixels) return kDone;
  if (r != kSkewMeasured) return finish();
  if (image->pixels != nullptr && MISimpleRotationByRegion(image, &rect, *angle) == kImgNoMemory) return kEngineNoMemory;
  if (rotatePageImageRegion(rect, *angle) != kDone) return kEngineNoMemory;
  return finish();
}

// The halves of the caller's picture at its middle column, inside the
// picture.
void middleHalves(const CPICT_INFO& image, quvel::Rect& left, quvel::Rect& right) {
  const std::int32_t w = image.width, h = image.height;
  left = {0, 0, w / 2, h - 1};
  right = {w / 2 + 1, 0, w - 1, h - 1};
}

int deskewHalves(CPICT_INFO* image, const Measuring& m, double* angle) {
  quvel::Rect rect1{}, rect2{};
  if (!layoutPresent()) {
    middleHalves(*image, rect1, rect2);
    return autoSkewParts(image, m, rect1, rect2, angle);
  }
  double a1 = 0, a2 = 0;
  const int r = estimateSkewAngle(m.layout, &a1, &a2, &rect1, &rect2, measuringImage(), m.area, m.direction, 1, 0,
                                  m.thoroughness);
  if (r == kSkewFailed || r == kSkewNoPixels) return kFailed;
  if (r == kSkewStraight) return kDone;
  if (r != kSkewMeasured) return finish();
  if (MIExtendSkewHalf(image, a1, a2, &rect1, &rect2) != kImgOk) return kEngineNoMemory;
  if (rotatePageImageRegions(rect1, a1, rect2, a2) != kDone) return kEngineNoMemory;
  *angle = a1;
  return finish();
}

// Every page image straightened by the page model, each into a fresh
// picture copied over it.
int dewarpPageImages(DewarpModel& model) {
  const int r = forEachPageImage([&](CPICT_INFO& p) {
    CPICT_INFO fresh{};
    if (correctPageImage(&p, 2, &model, &fresh) != 1) return kImgInvalid;
    const short copied = MICopyCPictToCPict(&fresh, &p);
    ClearCPictInfo(&fresh);
    return copied;
  });
  if (r != kDone) return kFailed;
  return renewAfterWholePageChange();
}

int dewarpPageImageHalves(DewarpModel& left, DewarpModel& right) {
  return forEachPageImage(
      [&](CPICT_INFO& p) { return correctSpreadImage(&p, 2, &left, &right) == 1 ? kImgOk : kImgInvalid; });
}

// Both models are released on every path.
struct ModelsGuard {
  DewarpModel models[2]{};
  ~ModelsGuard() {
    freeDewarpModel(&models[0]);
    freeDewarpModel(&models[1]);
  }
};

// The skew readings of the distortion analysis, with the call's layout.
SkewMeter skewMeterOf(const Measuring& m) {
  return [&m](const CPICT_INFO* picture, const quvel::Rect* region, int areaCode, int direction, int thoroughness) {
    return measureDewarpSkew(m.layout, picture, region, areaCode, direction, thoroughness);
  };
}

// The distortion measurement gave nothing to correct by: no model, a failed
// skew measurement or a picture without pixels.
bool distortionUnmeasured(int r) {
  return r == kDistortionNoModel || r == kDistortionMeasureFailed || r == kDistortionNoPixels;
}

int dewarpPage(CPICT_INFO* image, const Measuring& m, double* angle) {
  if (!layoutPresent()) return autoSkewWhole(image, m, angle);
  ModelsGuard g;
  DewarpModel& model = g.models[0];
  const int r = measurePageDistortion(measuringImage(), 2, m.area, m.direction, &model, m.thoroughness,
                                      skewMeterOf(m));
  if (distortionUnmeasured(r)) return kFailed;
  if (r == kDistortionNone) return kDone;
  *angle = model.skewAngle;
  if (r == kDistortionRotateOnly) {
    CPICT_INFO fresh{};
    if (correctPageImage(image, 1, &model, &fresh) != 1) return kFailed;
    ClearCPictInfo(image);
    *image = fresh;
    if (rotatePageImages(1, model.skewAngle) != kDone) return kEngineNoMemory;
  } else if (r == kDistortionModelled) {
    CPICT_INFO fresh{};
    if (correctPageImage(image, 2, &model, &fresh) != 1) return kFailed;
    const short copied = MICopyCPictToCPict(&fresh, image);
    ClearCPictInfo(&fresh);
    if (copied != kImgOk) return kFailed;
    if (dewarpPageImages(model) != kDone) return kEngineNoMemory;
  }
  return finish();
}

int dewarpSpread(std::int16_t type, CPICT_INFO* image, const Measuring& m, double* angle) {
  if (!layoutPresent()) {
    quvel::Rect rect1{}, rect2{};
    middleHalves(*image, rect1, rect2);
    return autoSkewParts(image, m, rect1, rect2, angle);
  }
  ModelsGuard g;
  DewarpModel& left = g.models[0];
  DewarpModel& right = g.models[1];
  const int kind = type == kRotateDewarpSpread ? 2 : 1;
  const int r = measureSpreadDistortion(measuringImage(), kind, m.area, m.direction, &left, &right, m.thoroughness,
                                        skewMeterOf(m));
  if (distortionUnmeasured(r)) return kFailed;
  if (r == kDistortionNone) return kDone;
  if (r == kDistortionRotateOnly) {
    if (correctSpreadImage(image, 1, &left, &right) != 1) return kEngineNoMemory;
    if (rotatePageImageRegions(left.area, left.skewAngle, right.area, right.skewAngle) != kDone) return kEngineNoMemory;
    *angle = left.skewAngle;
  } else if (r == kDistortionModelled) {
    if (correctSpreadImage(image, 2, &left, &right) != 1) return kEngineNoMemory;
    if (dewarpPageImageHalves(left, right) != kDone) return kEngineNoMemory;
  }
  return finish();
}

}  // namespace

int RotateImageEx(void*, std::int16_t type, CPICT_INFO* image, const AreaAttributes* attributes,
                  const std::int32_t* rect, int splitX, double* angle, int thoroughness) {
  if (type < kRotateQuarterLeft || type > kRotateDeskewSpread || image == nullptr || angle == nullptr) {
    return kFailed;
  }
  const Measuring m = measuringOf(attributes, thoroughness);
  switch (type) {
    case kRotateQuarterLeft:
    case kRotateQuarterRight:
    case kRotateHalf:
      return quarterTurn(type, image, angle);
    case kRotateDeskewPage:
      return deskewPage(image, m, angle);
    case kRotateDeskewParts: {
      // Both parts end inside the picture.
      const quvel::Rect rect1{0, 0, splitX, image->height - 1};
      const quvel::Rect rect2{splitX + 1, 0, image->width - 1, image->height - 1};
      return deskewParts(image, m, rect1, rect2, angle);
    }
    case kRotateDeskewRect:
      return deskewRect(image, m, rect, angle);
    case kRotateByAngle:
      return rotateWholePage(image, *angle);
    case kRotateDeskewHalves:
      return deskewHalves(image, m, angle);
    case kRotateDewarpPage:
      return dewarpPage(image, m, angle);
    default:
      return dewarpSpread(type, image, m, angle);
  }
}

int RotateImage(void* reserved, std::int16_t type, CPICT_INFO* image, const AreaAttributes* attributes,
                const std::int32_t* rect, int splitX, double* angle) {
  return RotateImageEx(reserved, type, image, attributes, rect, splitX, angle, 0);
}

// ---- The older entries -------------------------------------------------------------

namespace {

// Holds a global memory block locked for one call.
class LockedBuffer {
 public:
  explicit LockedBuffer(quvel::GHandle handle) : handle_(handle), data_(quvel::ghLock(handle)) {}
  ~LockedBuffer() {
    if (data_ != nullptr) quvel::ghUnlock(handle_);
  }
  LockedBuffer(const LockedBuffer&) = delete;
  LockedBuffer& operator=(const LockedBuffer&) = delete;
  std::uint8_t* data() const { return static_cast<std::uint8_t*>(data_); }

 private:
  quvel::GHandle handle_;
  void* data_;
};

int measureBuffer(CPICT_INFO& page, int mode, const std::int32_t* rect, const Measuring& m,
                  std::int16_t* angleTenths, std::int16_t* centreX, std::int16_t* centreY) {
  if (mode == 0) {
    double a = 0;
    const int r = estimateWholeSkew(m.layout, &a, &page, m.area, m.direction, 0, m.thoroughness);
    if (angleTenths != nullptr) *angleTenths = static_cast<std::int16_t>(a * 10);
    if (centreX != nullptr) *centreX = static_cast<std::int16_t>(page.width / 2);
    if (centreY != nullptr) *centreY = static_cast<std::int16_t>(page.height / 2);
    return r;
  }
  double a = 0;
  if (mode == 1) {
    if (rect == nullptr) return kFailed;
    const quvel::Rect first{10, 10, rect[0], page.height - 10};
    const quvel::Rect second{rect[0], 10, page.width - 10, page.height - 10};
    deskewRegionImage(m.layout, &a, &page, first, m.area, m.direction, 1, m.thoroughness);
    return deskewRegionImage(m.layout, &a, &page, second, m.area, m.direction, 1, m.thoroughness);
  }
  if (rect == nullptr) return kFailed;
  const quvel::Rect r{rect[0], rect[1], rect[2], rect[3]};
  return deskewRegionImage(m.layout, &a, &page, r, m.area, m.direction, 1, m.thoroughness);
}

}  // namespace

int AutoRotateEx2(quvel::GHandle buffer, int width, int height, const AreaAttributes* attributes, int mode,
                  const std::int32_t* rect, std::int16_t* angleTenths, std::int16_t* centreX,
                  std::int16_t* centreY, int thoroughness) {
  if (buffer == nullptr) return kFailed;
  const std::int16_t w = static_cast<std::int16_t>(width), h = static_cast<std::int16_t>(height);
  if (w <= 0 || h <= 0) return kFailed;
  CPICT_INFO page{};
  page.width = w;
  page.bytesPerRow = 2 * ((w + 15) / 16);
  page.height = h;
  page.bitsPerPixel = 1;
  // A buffer shorter than its rows is refused rather than read past its end.
  if (quvel::ghSize(buffer) < static_cast<std::size_t>(page.bytesPerRow) * page.height) return kFailed;
  LockedBuffer locked(buffer);
  if (locked.data() == nullptr) return kFailed;
  page.pixels = locked.data();
  CPICT_INFO& layout = pageState().layoutImage[0];
  const std::int16_t dpi = layout.workResolution > 0 ? layout.workResolution : kDefaultDpi;
  page.xResolution = page.yResolution = page.workResolution = dpi;
  Measuring m = measuringOf(attributes, thoroughness);
  m.area = m.area == -1 ? -1 : 2;
  const int result = measureBuffer(page, mode, rect, m, angleTenths, centreX, centreY);
  // The page's binary image becomes a copy of the buffer: the caller keeps
  // its memory and may free it after the call.
  CPICT_INFO copy{};
  if (MICopyCPictToCPict(&page, &copy) != kImgOk) return kEngineNoMemory;
  ClearCPictInfo(&layout);
  layout = copy;
  return static_cast<std::int16_t>(result);
}

int AutoRotateEx(quvel::GHandle buffer, int width, int height, const AreaAttributes* attributes, int mode,
                 const std::int32_t* rect, std::int16_t* angleTenths, std::int16_t* centreX,
                 std::int16_t* centreY) {
  return AutoRotateEx2(buffer, width, height, attributes, mode, rect, angleTenths, centreX, centreY, 0);
}

int AutoRotate(int, int, int, int, int, int, int) { return 0; }
int ManualRotate(int, int, int, int, int, int) { return 0; }
