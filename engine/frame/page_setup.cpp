// Page image set-up: SetLayoutImage, SetLayoutImageEx, GetLayoutImage,
// GetGimg0 and the small-print enlargement.

#include "engine/frame/page_setup.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "engine/core/scoped_picture.h"
#include "engine/frame/engine_messages.h"
#include "records/engine_results.h"
#include "engine/frame/engine_strings.h"
#include "records/fld_list.h"
#include "engine/frame/page_context.h"
#include "engine/frame/page_state.h"
#include "engine/frame/dorvane.h"
#include "engine/imageprep/bit_image.h"
#include "engine/imageprep/deblur.h"
#include "engine/imageprep/doubled_rows.h"
#include "engine/imageprep/gray_binarize.h"
#include "engine/imageprep/line_binarize.h"
#include "engine/imageprep/logical_level.h"
#include "engine/imageprep/morphology.h"
#include "engine/imageprep/reverse_video.h"
#include "engine/imageprep/swollen_strokes.h"
#include "engine/imageprep/text_columns.h"
#include "engine/layout/pipeline/page_measures.h"
#include "engine/layout/regions/virtual_resolution.h"
#include "platform/base/dib.h"
#include "platform/imageio/imageio.h"
#include "platform/lumwick/lumwick.h"
#include "recog_jpn/kestrun.h"

int BinThd = kDefaultBinThd;

namespace {

// The stated resolution of a page is kept within this range when no
// virtual resolution can be estimated.
constexpr int kMinPageDpi = 200;
constexpr int kMaxPageDpi = 600;
// A page whose print looks smaller than at this resolution is enlarged so
// that it looks like kEnlargedDpi, by at most kMaxEnlargement.
constexpr int kSmallPrintDpi = 250;
constexpr double kEnlargedDpi = 320.0;
constexpr double kMaxEnlargement = 4.0;
constexpr double kMinEnlargement = 1.2;
// Interpolation modes of the image layer's scaling.
constexpr int kBilinear = 2;
constexpr int kBicubic = 3;
// The logical-level binarisation of the set-up: 1.8 mm strokes, contrast 10.
constexpr double kStrokeTenthsOfMm = 18.0;
constexpr int kLogicalLevelContrast = 10;

ImageSetupState setupState;

// The binarisation of 24-bit pictures and enlarged pages: the caller's mode
// when it is one of the three grey methods, else the automatic choice.
int grayMethod(int mode) { return mode >= kSetupOtsu && mode <= kSetupAutomatic ? mode : kSetupAutomatic; }

// The resolution a page's text columns give: a column is as wide as its
// characters, and the layout's estimate makes a 40-pixel character 400 dpi.
constexpr int kColumnDpiPerPixel = 10;
// The columns overrule the characters' own estimate from this ratio
// (percent) up.
constexpr int kColumnOverruleRatioPercent = 160;

// The virtual resolution of a page of doubled rows, `measured` from its
// characters, or that of its text columns (text_columns.h) when those say
// the characters are much larger. Thin print through a fax loses its thin
// horizontal strokes and its characters fall into upright pieces; measured
// on the pieces the page looks like small print, and the layout cuts every
// column into short lines. The columns keep the characters' width.
std::int16_t resolutionOfDoubledRowPage(const CPICT_INFO& image, std::int16_t measured) {
  const TextColumnMeasure columns = measureTextColumns(&image);
  const std::int64_t dpi = std::int64_t(columns.width) * kColumnDpiPerPixel;
  if (dpi * 100 < std::int64_t(measured) * kColumnOverruleRatioPercent) return measured;
  return static_cast<std::int16_t>(std::min<std::int64_t>(dpi, INT16_MAX));
}

// Estimates the virtual resolution, on a page of doubled rows with the
// columns' word (resolutionOfDoubledRowPage); 0 when there is none.
int estimateVirtualDpi(const PageSetupSteps& steps, std::int16_t* dpi, CPICT_INFO* image) {
  *dpi = -1;
  if (image->pixels == nullptr) return 0;
  const int r = steps.estimateVirtualDpi(dpi, image);
  if (r == 1 && *dpi > 0 && setupState.doubledRows) *dpi = resolutionOfDoubledRowPage(*image, *dpi);
  return r;
}

// Replaces `target` with `built`, releasing what it held.
void replacePicture(CPICT_INFO& target, CPICT_INFO& built) {
  ClearCPictInfo(&target);
  target = built;
  InitCPictInfo(&built);
}

// What the set-up found of a binary page's rows, for the steps after it.
void noteDoubledRows(const DoubledRowWidening& rows) {
  setupState.doubledRows = rows.doubled;
  setupState.doubledRowsWidened = rows.widened;
  (void)setRecogDoubledRows(rows.doubled ? 1 : 0);
}

// The image layer's and the binarisations' memory failure as the set-up's.
bool outOfMemory(int code) { return code == kImgNoMemory || code == kEngineNoMemory; }

// Whether two pictures hold the same bytes, row padding included (the
// resolution estimate reads the padding bits too).
bool sameImageBytes(const CPICT_INFO& a, const CPICT_INFO& b) {
  if (a.pixels == nullptr || b.pixels == nullptr || a.width != b.width || a.height != b.height ||
      a.bytesPerRow != b.bytesPerRow || a.bitsPerPixel != b.bitsPerPixel) {
    return false;
  }
  return std::memcmp(a.pixels, b.pixels, std::size_t(a.bytesPerRow) * std::size_t(a.height)) == 0;
}

// A locked, validated bitmap.
struct DibView {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t front = 0;  // header and colour table
  quvel::DibLayout layout;

  bool open(void* block, std::size_t bytes) {
    data = static_cast<const std::uint8_t*>(block);
    size = bytes;
    if (data == nullptr || quvel::validateDib({data, size}, layout) != quvel::DibError::None) return false;
    front = layout.bitsOffset;
    return true;
  }
  short convert(CPICT_INFO* picture) const {
    return ConvertDIBToCPict(picture, data, front, data + front, size - front);
  }
};

struct SetupArgs {
  quvel::GHandle* dib;
  int* dpiOut;
  int* widthOut;
  int* heightOut;
  int type;
  int binarizeMode;
  int colorLineBinarize;
  int enlarge;
  int cameraImage;
  int reverseVideo;
  int makeClosed;
  int deblurLevel;
  bool handBack;  // whether the caller can take a new picture in *dib
  const PageSetupSteps* steps;
};

class PageSetup {
 public:
  explicit PageSetup(const SetupArgs& args) : a_(args), page_(pageState()) {}
  int run();

 private:
  CPICT_INFO& layout() { return page_.layoutImage[0]; }
  CPICT_INFO& gray() { return page_.gimg0[0]; }
  CPICT_INFO& colour() { return page_.colorImage[0]; }

  int fail(int code);
  int readPicture();
  int convertByDepth(const DibView& dib);
  int enlargePage();
  int settleResolution(bool first);
  int rebuildClosedImage();
  int thinSwollenPrint();
  int regenerateBinary(bool& regenerated, bool& finished);
  int handBackPicture();
  int makeWorkImage();
  void writeOutputs();

  SetupArgs a_;
  PageState& page_;
  ScopedPicture src_;
  int kind_ = kPageBinary;
  int pictureDpi_ = 0;
  bool replaced_ = false;
  bool reverseDone_ = false;
  bool charSizeMeasured_ = false;  // the working resolution comes from the page's characters
};

int PageSetup::fail(int code) {
  if (code == kEngineNoMemory) showMessageText(engineString(kStringNoMemory));
  return code;
}

void PageSetup::writeOutputs() {
  if (a_.dpiOut != nullptr) *a_.dpiOut = src_.p.xResolution;
  if (a_.widthOut != nullptr) *a_.widthOut = src_.p.width;
  if (a_.heightOut != nullptr) *a_.heightOut = src_.p.height;
}

int PageSetup::run() {
  setupState.cameraImage = static_cast<std::int16_t>(a_.cameraImage);
  setupState.doubledRows = false;
  setupState.doubledRowsWidened = false;
  (void)setRecogDoubledRows(0);
  if (a_.type != kSetupFull && a_.type != kSetupPlain && a_.type != kSetupKeepRcg) return kEngineNothing;
  if (a_.dib == nullptr || *a_.dib == nullptr) return kEngineNoImage;
  setupState.binarizeMode = static_cast<std::int16_t>(a_.binarizeMode);
  setupState.colorLineBinarize = static_cast<std::uint16_t>(a_.colorLineBinarize);

  clearPageImage(page_.layoutImage);
  if (a_.type != kSetupKeepRcg) clearPageImage(page_.rcgImage);
  clearPageImage(page_.colorImage);
  clearPageImage(page_.gimg0);
  clearPageImage(page_.closedImage);

  if (int r = readPicture(); r != kEngineNothing) return r;
  if (a_.type == kSetupFull && a_.enlarge == 1) {
    if (int r = enlargePage(); r != kEngineNothing) return r;
  }
  // A corrected camera picture goes back to the caller straight away.
  if (kind_ != kPageBinary && src_.p.bitsPerPixel != 1 && a_.cameraImage == 1) {
    if (int r = handBackPicture(); r != kEngineNothing) return r;
    replaced_ = false;
  }
  if (int r = settleResolution(true); r != kEngineNothing) return r;
  bool regenerated = false;
  bool finished = false;
  if (int r = regenerateBinary(regenerated, finished); r != kEngineNothing || finished) return r;
  if (regenerated) {
    if (int r = settleResolution(false); r != kEngineNothing) return r;
  }
  if (a_.reverseVideo == 1 && !reverseDone_) {
    if (correctReverseVideo(&layout()) == kReverseVideoNoMemory) return fail(kEngineNoMemory);
    reverseDone_ = true;
  }
  if ((a_.type == kSetupFull || a_.type == kSetupPlain) && replaced_) {
    if (int r = handBackPicture(); r != kEngineNothing) return r;
  }
  if (int r = thinSwollenPrint(); r != kEngineNothing) return r;
  return makeWorkImage();
}

// Steps up to the page images of the picture's own depth: the bitmap is
// checked and locked, a 24-bit camera picture deblurred, the picture
// converted, a camera picture straightened, then the page images made.
namespace {

// Restores a blurred 24-bit picture in place, with the caller's window and
// message switch for its progress. 0 restored, otherwise the picture is
// left as it was.
int deblurPageDib(quvel::GHandle dib, int level) {
  DeblurContext context;
  context.owner = pageState().callerWnd;
  context.messagesOn = pageState().messagesOn != 0;
  context.pumpMessages = pumpEngineMessages;
  return deblurDib(dib, level, context);
}

}  // namespace

int PageSetup::readPicture() {
  const quvel::GHandle dib = *a_.dib;
  bool deblur = false;
  {
    quvel::GLockGuard lock(dib);
    DibView view;
    if (!view.open(lock.data(), quvel::ghSize(dib))) return kEngineNotRun;
    deblur = view.layout.header.bitCount == 24 && a_.cameraImage == 1 && a_.type != kSetupPlain && a_.deblurLevel > 0;
  }
  // The correction's failures leave the picture as it was.
  if (deblur) deblurPageDib(dib, a_.deblurLevel);

  quvel::GLockGuard lock(dib);
  DibView view;
  if (!view.open(lock.data(), quvel::ghSize(dib))) return kEngineNotRun;
  if (short r = view.convert(&src_.p); r != kImgOk) return outOfMemory(r) ? fail(kEngineNoMemory) : kEngineNotRun;
  writeOutputs();
  pictureDpi_ = src_.p.xResolution;

  if (src_.p.bitsPerPixel != 1 && a_.cameraImage == 1 && a_.type != kSetupPlain) {
    setupState.distortionCorrecting = 1;
    const int r = AutoDistortionCorrection(&src_.p);
    setupState.distortionCorrecting = 0;
    if (r == kLumwickNoMemory) return fail(kEngineNoMemory);
    if (r == kLumwickWrongPicture) return kEngineWrongPicture;
  }
  return convertByDepth(view);
}

// The page images of each depth. A conversion that fails for a bad picture
// leaves its image empty and the set-up goes on; running out of memory ends
// it.
int PageSetup::convertByDepth(const DibView& dib) {
  CPICT_INFO& src = src_.p;
  int r = kImgOk;
  const auto step = [&](int code) {
    if (outOfMemory(code)) r = kImgNoMemory;
    return !outOfMemory(code);
  };
  switch (src.bitsPerPixel) {
    case 1:
      kind_ = kPageBinary;
      replacePicture(layout(), src);
      // A page received at half the vertical resolution is read with its
      // strokes widened; the caller's picture stays as it came.
      noteDoubledRows(widenStrokesOfDoubledRowPage(&layout()));
      break;
    case 4:
      kind_ = kPageColorPalette4;
      step(Convert4BitColorImageTo8BitPaletteColorImage(&src, &colour())) &&
          step(makeGrayFromColor(&colour(), &gray())) && step(MakeBinDataFromGrayscaleData(&gray(), &layout(), 0, 0));
      break;
    case 8:
      if (src.colorTable != nullptr) {
        kind_ = kPageColorPalette8;
        replacePicture(colour(), src);
        step(makeGrayFromColor(&colour(), &gray())) && step(MakeBinDataFromGrayscaleData(&gray(), &layout(), 0, 0)) &&
            step(dib.convert(&src));
      } else {
        kind_ = kPageGray;
        setupState.colorLineBinarize = 0;
        step(MICopyCPictToCPict(&src, &gray())) && step(MakeBinDataFromGrayscaleData(&gray(), &layout(), 0, 0));
      }
      break;
    case 24:
      kind_ = kPageColor24;
      step(Convert24BitColorImageTo8BitColorImage(&src, &colour())) &&
          step(Convert24BitColorImageTo8BitGrayscaleImage(&src, &gray())) &&
          step(binarizeGray(&gray(), &layout(), grayMethod(a_.binarizeMode)));
      break;
    default:
      return kEngineNotRun;
  }
  setupState.pageImageKind = kind_;
  return r == kImgNoMemory ? fail(kEngineNoMemory) : kEngineNothing;
}

// Small-print enlargement; the caller's picture is enlarged with the page.
int PageSetup::enlargePage() {
  double scale = 1.0;
  const int r = enlargeSmallPrint(*a_.steps, &layout(), &gray(), &colour(), kind_, 1, &scale);
  if (outOfMemory(r)) return fail(kEngineNoMemory);
  if (r != 1 || scale <= 1.0) return kEngineNothing;
  ScopedPicture enlarged;
  const short made = kind_ == kPageBinary
                         ? MICopyCPictToCPict(&layout(), &enlarged.p)
                         : MakeXYScalingImageFromPict(&src_.p, &enlarged.p, scale, scale, 0, kBilinear, 0);
  if (outOfMemory(made)) return fail(kEngineNoMemory);
  if (made == kImgOk) {
    replacePicture(src_.p, enlarged.p);
    replaced_ = true;
  }
  return kEngineNothing;
}

int PageSetup::rebuildClosedImage() {
  clearPageImage(page_.closedImage);
  if (layout().pixels == nullptr) return kEngineNothing;
  CPICT_INFO closed = layout();
  closed.pixels = nullptr;
  closed.colorTable = nullptr;
  closed.colorCount = 0;
  if (short r = CreateNewImageToCPictInfo(&closed); r != kImgOk) {
    return outOfMemory(r) ? fail(kEngineNoMemory) : kEngineNothing;
  }
  page_.closedImage[0] = closed;
  const quvel::Rect whole{0, 0, bitRowPixels(closed) - 1, closed.height - 1};
  if (closeBitImage(&layout(), &page_.closedImage[0], &whole) != kMorphologyOk) {
    clearPageImage(page_.closedImage);
    return fail(kEngineNoMemory);
  }
  return kEngineNothing;
}

// The closed image (with the reverse-video correction before it when asked
// for) and the page's working resolution. The first time a failed estimate
// falls back on the picture's resolution kept within 200..600; after a
// regeneration only a successful estimate changes the resolution.
int PageSetup::settleResolution(bool first) {
  // The estimate made before the reverse-video correction stands for the one
  // after it when neither the estimate nor the correction changed a pixel.
  bool measuredAsIs = false;
  std::int16_t v = -1;
  int measured = 0;
  if (a_.makeClosed == 1) {
    if (a_.reverseVideo == 1 && !reverseDone_ && layout().pixels != nullptr) {
      // Measured on a copy: the estimate may clean the picture it is given.
      ScopedPicture copy;
      if (outOfMemory(MICopyCPictToCPict(&layout(), &copy.p))) return fail(kEngineNoMemory);
      measured = estimateVirtualDpi(*a_.steps, &v, &copy.p);
      if (outOfMemory(measured)) return fail(kEngineNoMemory);
      if (measured == 1) layout().workResolution = v;
      const bool estimateKeptPixels = sameImageBytes(copy.p, layout());
      if (correctReverseVideo(&layout()) == kReverseVideoNoMemory) return fail(kEngineNoMemory);
      reverseDone_ = true;
      measuredAsIs = estimateKeptPixels && sameImageBytes(copy.p, layout());
    }
    if (int r = rebuildClosedImage(); r != kEngineNothing) return r;
  }
  if (!measuredAsIs) {
    measured = estimateVirtualDpi(*a_.steps, &v, &layout());
    if (outOfMemory(measured)) return fail(kEngineNoMemory);
  }
  std::int16_t dpi = v;
  if (measured == 1) charSizeMeasured_ = true;
  if (measured != 1) {
    if (!first) return kEngineNothing;
    dpi = static_cast<std::int16_t>(std::clamp(pictureDpi_, kMinPageDpi, kMaxPageDpi));
  }
  for (CPICT_INFO* p : {&gray(), &colour(), &page_.rcgImage[0], &layout()}) p->workResolution = dpi;
  if (page_.closedImage[0].pixels != nullptr) page_.closedImage[0].workResolution = dpi;
  return kEngineNothing;
}

// Print swollen on the whole page is read one pixel thinner. The measure
// needs the character size, so it runs once the resolution is settled, and
// the closed image made before is made again from the thinned page. A page
// of doubled rows whose strokes were widened on purpose is measured as its
// print came: swollen print received as a fax is thinned too.
int PageSetup::thinSwollenPrint() {
  const double widened = setupState.doubledRowsWidened ? kSidewaysWideningPixels : 0;
  if (!charSizeMeasured_ || !erodeSwollenPage(&layout(), widened)) return kEngineNothing;
  if (page_.closedImage[0].pixels == nullptr) return kEngineNothing;
  return rebuildClosedImage();
}

// Binarises a non-binary page again by the local or the line-driven method.
// `finished` is set when the set-up ends here with the result.
int PageSetup::regenerateBinary(bool& regenerated, bool& finished) {
  if (kind_ == kPageBinary) return kEngineNothing;
  if (a_.cameraImage == 0 && a_.binarizeMode == kSetupByLines) {
    // Without the line-driven binarisation the mode cannot run.
    const int r = a_.steps->deskewAndBinarizeByLines(&colour(), &gray(), &layout(), a_.colorLineBinarize, &src_.p);
    if (r == kEngineNotRun) return kEngineNotRun;
    if (outOfMemory(r)) return fail(kEngineNoMemory);
    if (r == 0) {
      finished = true;
      return kEngineNothing;
    }
    replaced_ = true;
    regenerated = true;
    return kEngineNothing;
  }
  if (a_.cameraImage != 0 || a_.binarizeMode == kSetupLogicalLevel) {
    clearPageImage(page_.layoutImage);
    const int stroke = int(gray().workResolution * kStrokeTenthsOfMm * 4 / 100 / 10);
    if (outOfMemory(binarizeLogicalLevel(&gray(), &layout(), stroke, kLogicalLevelContrast))) {
      return fail(kEngineNoMemory);
    }
    regenerated = true;
  }
  return kEngineNothing;
}

// Hands the working picture back to the caller in place of its bitmap. The
// new bitmap is built and checked before the caller's is released, so a
// failure leaves the caller's picture as it was. The short form of the
// set-up keeps the caller's bitmap: its caller has no way to take a new one.
int PageSetup::handBackPicture() {
  if (!a_.handBack || src_.p.pixels == nullptr) return kEngineNothing;
  std::uint8_t* header = nullptr;
  if (short r = ConvertCPictToDIB(&src_.p, &header); r != kImgOk) {
    return outOfMemory(r) ? fail(kEngineNoMemory) : kEngineNothing;
  }
  quvel::BitmapInfoHeader h;
  quvel::unpackBitmapInfoHeader({header, quvel::kBitmapInfoHeaderSize}, h);
  const std::size_t front = quvel::kBitmapInfoHeaderSize + std::size_t(h.clrUsed) * 4;
  const std::size_t rows = std::size_t(src_.p.bytesPerRow) * std::size_t(src_.p.height);
  const quvel::GHandle block = quvel::ghAlloc(front + rows);
  if (block == nullptr) {
    MIClearDIBHeader(&header);
    return fail(kEngineNoMemory);
  }
  {
    quvel::GLockGuard lock(block);
    std::memcpy(lock.as<std::uint8_t>(), header, front);
    std::memcpy(lock.as<std::uint8_t>() + front, src_.p.pixels, rows);
    quvel::DibLayout check;
    if (quvel::validateDib({lock.as<std::uint8_t>(), front + rows}, check) != quvel::DibError::None) {
      // Cannot happen for a picture of the image layer; keep the caller's.
      MIClearDIBHeader(&header);
      quvel::ghFree(block);
      return kEngineNothing;
    }
  }
  MIClearDIBHeader(&header);
  quvel::ghFree(*a_.dib);
  *a_.dib = block;
  writeOutputs();
  return kEngineNothing;
}

// The recognition work image: layoutImage's geometry, fresh pixels. The
// current layout belongs to the old page and goes.
int PageSetup::makeWorkImage() {
  ClearCPictInfo(&src_.p);
  if (a_.type == kSetupKeepRcg) {
    if (page_.rcgImage[0].pixels != nullptr) return kEngineNothing;
  } else {
    clearPageImage(page_.rcgImage);
  }
  if (layout().pixels != nullptr) {
    CPICT_INFO work = layout();
    work.pixels = nullptr;
    work.colorTable = nullptr;
    work.colorCount = 0;
    const short r = CreateNewImageToCPictInfo(&work);
    if (outOfMemory(r)) return fail(kEngineNoMemory);
    if (r == kImgOk) page_.rcgImage[0] = work;
  }
  freeLayoutFlds(&page_.curLayout);
  return kEngineNothing;
}

}  // namespace

ImageSetupState& imageSetupState() { return setupState; }


int enlargeSmallPrint(const PageSetupSteps& steps, CPICT_INFO* layoutImage, CPICT_INFO* gimg0,
                      CPICT_INFO* colorImage, int kind, int, double* scale) {
  std::int16_t v = -1;
  const int measured = estimateVirtualDpi(steps, &v, layoutImage);
  if (outOfMemory(measured)) return kEngineNoMemory;
  if (measured != 1 || v <= 0) return 0;
  double s = 1.0;
  if (v < kSmallPrintDpi) s = std::min(kEnlargedDpi / v, kMaxEnlargement);
  if (s <= kMinEnlargement) {
    *scale = 1.0;
    return 1;
  }
  const int mode = grayMethod(setupState.binarizeMode);
  ScopedPicture enlarged, grey, binary, palette;
  short r = kImgOk;
  if (kind == kPageBinary) {
    r = MakeExpandImageFromPict(layoutImage, &enlarged.p, s, kBicubic, BinThd);
    if (r != kImgOk) return r;
    replacePicture(*layoutImage, enlarged.p);
  } else if (kind == kPageGray) {
    r = MakeXYScalingImageFromPict(gimg0, &enlarged.p, s, s, 0, kBicubic, 0);
    if (r != kImgOk) return r;
    replacePicture(*gimg0, enlarged.p);
    if (int b = binarizeGray(gimg0, &binary.p, mode); b != kBinarizeOk) return b;
    replacePicture(*layoutImage, binary.p);
  } else {
    // The colour page scaled with interpolation has 24 bits; the grey and
    // binary pages are made from it, then it becomes 8-bit colour again.
    r = MakeXYScalingImageFromPict(colorImage, &enlarged.p, s, s, 0, kBicubic, 0);
    if (r != kImgOk) return r;
    if ((r = makeGrayFromColor(&enlarged.p, &grey.p)) != kImgOk) return r;
    if (int b = binarizeGray(&grey.p, &binary.p, mode); b != kBinarizeOk) return b;
    if ((r = Convert24BitColorImageTo8BitColorImage(&enlarged.p, &palette.p)) != kImgOk) return r;
    replacePicture(*gimg0, grey.p);
    replacePicture(*layoutImage, binary.p);
    replacePicture(*colorImage, palette.p);
  }
  *scale = s;
  return 1;
}

// The layout's resolution estimate and the line-driven binarisation.
class EnginePageSetupSteps final : public PageSetupSteps {
 public:
  int estimateVirtualDpi(std::int16_t* virtualDpi, CPICT_INFO* image) const override {
    return ::estimateVirtualDpi(virtualDpi, image, framePageContext());
  }
  int deskewAndBinarizeByLines(CPICT_INFO* colour, CPICT_INFO* gray, CPICT_INFO* binary, int colorSwitch,
                               CPICT_INFO* picture) const override {
    const PageLayoutMeasures layout(framePageContext());
    return ::deskewAndBinarizeByLines(layout, colour, gray, binary, colorSwitch, picture);
  }
};

const PageSetupSteps& enginePageSetupSteps() {
  static const EnginePageSetupSteps steps;
  return steps;
}

int dorvane::SetLayoutImageEx(const PageSetupSteps& steps, quvel::GHandle* dib, int* dpiOut, int* widthOut,
                              int* heightOut, int type, int binarizeMode, int colorLineBinarize, int enlarge,
                              int cameraImage, int reverseVideo, int makeClosed, int deblurLevel) {
  return PageSetup(SetupArgs{.dib = dib,
                             .dpiOut = dpiOut,
                             .widthOut = widthOut,
                             .heightOut = heightOut,
                             .type = type,
                             .binarizeMode = binarizeMode,
                             .colorLineBinarize = colorLineBinarize,
                             .enlarge = enlarge,
                             .cameraImage = cameraImage,
                             .reverseVideo = reverseVideo,
                             .makeClosed = makeClosed,
                             .deblurLevel = deblurLevel,
                             .handBack = true,
                             .steps = &steps})
      .run();
}

int SetLayoutImageEx(quvel::GHandle* dib, int* dpiOut, int* widthOut, int* heightOut, int type, int binarizeMode,
                     int colorLineBinarize, int enlarge, int cameraImage, int reverseVideo, int makeClosed,
                     int deblurLevel) {
  return dorvane::SetLayoutImageEx(enginePageSetupSteps(), dib, dpiOut, widthOut, heightOut, type, binarizeMode,
                                   colorLineBinarize, enlarge, cameraImage, reverseVideo, makeClosed, deblurLevel);
}

int dorvane::SetLayoutImage(const PageSetupSteps& steps, quvel::GHandle dib, int type, int binarizeMode,
                            int colorLineBinarize, int cameraImage, int reverseVideo, int makeClosed,
                            int deblurLevel) {
  // The set-up works on its own copy of the handle and hands nothing back.
  return PageSetup(SetupArgs{.dib = &dib,
                             .dpiOut = nullptr,
                             .widthOut = nullptr,
                             .heightOut = nullptr,
                             .type = type,
                             .binarizeMode = binarizeMode,
                             .colorLineBinarize = colorLineBinarize,
                             .enlarge = 0,
                             .cameraImage = cameraImage,
                             .reverseVideo = reverseVideo,
                             .makeClosed = makeClosed,
                             .deblurLevel = deblurLevel,
                             .handBack = false,
                             .steps = &steps})
      .run();
}

int SetLayoutImage(quvel::GHandle dib, int type, int binarizeMode, int colorLineBinarize, int cameraImage,
                   int reverseVideo, int makeClosed, int deblurLevel) {
  return dorvane::SetLayoutImage(enginePageSetupSteps(), dib, type, binarizeMode, colorLineBinarize, cameraImage,
                                 reverseVideo, makeClosed, deblurLevel);
}

CPICT_INFO* GetLayoutImage() { return &pageState().layoutImage[0]; }

CPICT_INFO* GetGimg0() { return &pageState().gimg0[0]; }

int pictureFromDib(quvel::GHandle dib, CPICT_INFO* picture) {
  if (dib == nullptr || picture == nullptr) return 0;
  quvel::GLockGuard lock(dib);
  DibView view;
  if (!view.open(lock.data(), quvel::ghSize(dib))) return 0;
  const short result = view.convert(picture);
  return result == kImgOk ? 1 : result;
}

int convertPictureByDepth(const CPICT_INFO* source, CPICT_INFO* binary, CPICT_INFO* grey, CPICT_INFO* colour,
                          int binarizeMode) {
  int failed = kImgOk;
  const auto step = [&failed](int code) {
    if (code != kImgOk && code != kEngineOk) failed = code;
    return code == kImgOk || code == kEngineOk;
  };
  int kind = kPageBinary;
  switch (source->bitsPerPixel) {
    case 4:
      kind = kPageColorPalette4;
      step(Convert4BitColorImageTo8BitPaletteColorImage(source, colour)) && step(makeGrayFromColor(colour, grey)) &&
          step(MakeBinDataFromGrayscaleData(grey, binary, 0, 0));
      break;
    case 8:
      if (source->colorTable != nullptr) {
        kind = kPageColorPalette8;
        step(MICopyCPictToCPict(source, colour)) && step(makeGrayFromColor(colour, grey)) &&
            step(MakeBinDataFromGrayscaleData(grey, binary, 0, 0));
      } else {
        kind = kPageGray;
        setupState.colorLineBinarize = 0;
        step(MICopyCPictToCPict(source, grey)) && step(MakeBinDataFromGrayscaleData(grey, binary, 0, 0));
      }
      break;
    case 24:
      kind = kPageColor24;
      step(Convert24BitColorImageTo8BitColorImage(source, colour)) &&
          step(Convert24BitColorImageTo8BitGrayscaleImage(source, grey)) &&
          step(binarizeGray(grey, binary, grayMethod(binarizeMode)));
      break;
    default:
      return 0;
  }
  setupState.pageImageKind = kind;
  if (failed == kImgOk) return 1;
  return outOfMemory(failed) ? kEngineNoMemory : 0;
}
