// InstantRecognizeEx and InstantRecognize: one picture to text cells in a
// single call, on images of the call's own, beside the page state.

#include <algorithm>
#include <cstddef>

#include "engine/frame/field_edits.h"
#include "engine/frame/dorvane.h"
#include "engine/frame/layout_area_lists.h"
#include "engine/frame/page_context.h"
#include "engine/frame/page_setup.h"
#include "engine/frame/page_state.h"
#include "engine/imageprep/bit_image.h"
#include "engine/imageprep/paper_direction.h"
#include "engine/imageprep/skew_estimate.h"
#include "engine/layout/regions/dot_noise_removal.h"
#include "engine/layout/rules/keisen_detection.h"
#include "engine/layout/pipeline/page_measures.h"
#include "engine/linerecog/recog_dispatch.h"
#include "engine/linerecog/result_stream.h"
#include "records/text_cells.h"
#include "records/fld_list.h"
#include "records/keisen.h"
#include "platform/imageio/imageio.h"
#include "recog_jpn/kestrun.h"

namespace {

constexpr int kInstantOk = 0;
constexpr int kInstantUnsupported = -1;
constexpr std::int16_t kStartResolution = 400;

// The call's own images and lists, all released when it ends.
struct InstantPage {
  PageImageSlot image;   // [0] binary, then grey and colour until the binary is made
  PageImageSlot work;    // the recognition work image in [0]
  PageImageSlot closed;  // stays empty
  LayoutFlds flds{};
  KeisenLists keisen{};

  InstantPage() {
    for (PageImageSlot* slot : {&image, &work, &closed}) {
      for (CPICT_INFO& p : *slot) {
        InitCPictInfo(&p);
        p.xResolution = p.yResolution = p.workResolution = kStartResolution;
      }
    }
  }
  ~InstantPage() {
    clearPageImage(image);
    clearPageImage(work);
    clearPageImage(closed);
    freeLayoutFlds(&flds);
    freeKeisenList(&keisen.horizontal);
    freeKeisenList(&keisen.vertical);
  }
  InstantPage(const InstantPage&) = delete;
  InstantPage& operator=(const InstantPage&) = delete;

  CPICT_INFO& binary() { return image[0]; }
  CPICT_INFO& grey() { return image[1]; }
  CPICT_INFO& colour() { return image[2]; }

  // Applies `turn` to every image of the group that has pixels; false when
  // one fails.
  template <class Turn>
  bool turnAll(Turn turn) {
    for (CPICT_INFO& p : image) {
      if (p.pixels != nullptr && !turn(p)) return false;
    }
    return true;
  }
};

bool supportedDepth(const CPICT_INFO* picture) {
  if (picture == nullptr) return false;
  const int bits = picture->bitsPerPixel;
  return bits == 1 || bits == 4 || bits == 8 || bits == 24;
}

// The picture into the call's binary image (a 1-bit picture is taken over).
// 1, or -111.
int takePicture(CPICT_INFO* picture, InstantPage& page) {
  // The picture is read as it comes: no strokes are widened, whatever the
  // last page set-up found of its page's rows.
  imageSetupState().doubledRows = false;
  imageSetupState().doubledRowsWidened = false;
  (void)setRecogDoubledRows(0);
  if (picture->bitsPerPixel == 1) {
    imageSetupState().pageImageKind = kPageBinary;
    page.binary() = *picture;
    InitCPictInfo(picture);
    return 1;
  }
  const int r = convertPictureByDepth(picture, &page.binary(), &page.grey(), &page.colour(),
                                      imageSetupState().binarizeMode);
  return r == kEngineNoMemory ? kEngineNoMemory : 1;
}

// The estimated virtual resolution becomes every image's working resolution.
void settleResolution(InstantPage& page) {
  std::int16_t dpi = 0;
  if (page.binary().pixels == nullptr || enginePageSetupSteps().estimateVirtualDpi(&dpi, &page.binary()) != 1) return;
  for (PageImageSlot* slot : {&page.image, &page.work}) {
    for (CPICT_INFO& p : *slot) p.workResolution = dpi;
  }
  if (page.closed[0].pixels != nullptr) page.closed[0].workResolution = dpi;
}

// Turns the page to its paper direction, then corrects its skew. 1 to go
// on, 0 to stop with success (no pixels), -111.
int straightenPage(InstantPage& page, std::int16_t areaCode, std::int16_t direction, int thoroughness) {
  std::int16_t angle = 0;
  const PageLayoutMeasures layout(framePageContext());
  switch (autoRotatePaperImageByGrid(frameRecognisers(), layout, &page.binary(), 0, &angle)) {
    case kPaperDriverTurned:
      if (!page.turnAll([angle](CPICT_INFO& p) { return MIMakeRotatedImage(&p, angle) == kImgOk; }))
        return kEngineNoMemory;
      break;
    case kPaperDriverNoPixels:
      return 0;
    case kPaperDriverFailed:
      return kEngineNoMemory;
    default:
      break;
  }
  const ImageSetupState& setup = imageSetupState();
  if (setup.binarizeMode == kSetupByLines && setup.pageImageKind != kPageBinary) return 1;
  double skew = 0, second = 0;
  quvel::Rect first{}, other{};
  switch (estimateSkewAngle(layout, &skew, &second, &first, &other, &page.binary(), areaCode, direction, 0, 0,
                            thoroughness)) {
    case kSkewMeasured: {
      const bool turned = page.turnAll([skew](CPICT_INFO& p) {
        CPICT_INFO fresh{};
        if (MIExtendRotation(&p, &fresh, skew, 1) != kImgOk) return false;
        ClearCPictInfo(&p);
        p = fresh;
        return true;
      });
      return turned ? 1 : kEngineNoMemory;
    }
    case kSkewNoPixels:
      return 0;
    case kSkewFailed:
      return kEngineNoMemory;
    default:
      return 1;
  }
}

// The attribute block the page is laid out and read with: the caller's
// bytes with the switches of a caller's area, the European flag left as
// given.
AreaAttributes areaAttributes(const AreaAttributes* caller) {
  const PageState& state = pageState();
  AreaAttributes attr = caller != nullptr ? *caller : state.defaultAttributes;
  const std::uint8_t european = attr.european;
  prepareAreaAttributes(attr, state.charKindData);
  attr.european = european;
  return attr;
}

// A locked output buffer whose capacity never exceeds its block.
template <class Item>
struct OutputBuffer {
  quvel::GHandle handle;
  Item* items = nullptr;
  int capacity = 0;

  OutputBuffer(quvel::GHandle h, int wanted, std::size_t itemSize) : handle(h) {
    if (h == nullptr || wanted <= 0) return;
    items = static_cast<Item*>(quvel::ghLock(h));
    if (items == nullptr) return;
    const std::size_t fits = quvel::ghSize(h) / itemSize;
    capacity = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(wanted), fits));
  }
  ~OutputBuffer() {
    if (items != nullptr) quvel::ghUnlock(handle);
  }
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;
};

// Reads the result fields into the caller's buffers.
short recognisePage(InstantPage& page, std::int16_t noRedraw, quvel::GHandle cellBuffer, int* cellCount,
                    quvel::GHandle rectBuffer, int* rectCount) {
  OutputBuffer<TextCell> cells(cellBuffer, *cellCount, kTextCellSize);
  OutputBuffer<CellRect> rects(rectBuffer, *rectCount, sizeof(CellRect));
  const PageContext context = framePageContext();
  setInstantOutput(cells.items, cells.capacity, rects.items, rects.capacity, noRedraw, context.charKinds);
  const CPICT_INFO& b = page.binary();
  const short r = dispatchRecgByLang(context, page.flds.list[kLayoutFields], b.bytesPerRow * 8, b.height,
                                     &page.flds, nullptr, page.image, page.closed);
  getInstantCounts(cellCount, rectCount);
  return r;
}

}  // namespace

int InstantRecognizeEx(CPICT_INFO* picture, const AreaAttributes* attributes, std::int16_t noRedraw,
                       quvel::GHandle cellBuffer, int* cellCount, quvel::GHandle rectBuffer, int* rectCount, void*,
                       int thoroughness) {
  if (!supportedDepth(picture) || cellCount == nullptr || rectCount == nullptr) return kInstantUnsupported;
  SetGBKLang(0);
  PageState& state = pageState();
  state.progressOn = 0;
  state.callerWnd = nullptr;
  state.callerDC = nullptr;

  InstantPage page;
  if (takePicture(picture, page) != 1) return kEngineNoMemory;
  settleResolution(page);
  ClearCPictInfo(&page.grey());
  ClearCPictInfo(&page.colour());

  const AreaAttributes& defaults = state.defaultAttributes;
  const int straight = straightenPage(page, defaults.code, defaults.direction, thoroughness);
  if (straight != 1) return straight == 0 ? kInstantOk : kEngineNoMemory;
  if (removeDotNoise(&page.binary(), nullptr) == kEngineNoMemory) return kEngineNoMemory;

  CPICT_INFO& work = page.work[0];
  const CPICT_INFO& b = page.binary();
  work = b;
  work.pixels = nullptr;
  work.colorTable = nullptr;
  work.colorCount = 0;
  if (CreateNewImageToCPictInfo(&work) != kImgOk) {
    InitCPictInfo(&work);
    return kEngineNoMemory;
  }
  if (extractKeisen(&page.keisen, &page.binary(), 0, frameRecognisers()) == kEngineNoMemory) return kEngineNoMemory;

  AreaAttributes attr = areaAttributes(attributes);
  if (setPageFld(&page.flds.list[kLayoutAreas], &attr, &page.binary()) == kEngineNoMemory) return kEngineNoMemory;
  (void)frameLayoutMain().layOut(&page.flds, page.image, page.work, &page.keisen, 0, page.closed);

  const short r = recognisePage(page, noRedraw, cellBuffer, cellCount, rectBuffer, rectCount);
  if (r != 0) return r;
  state.callerWnd = nullptr;
  state.callerDC = nullptr;
  return kInstantOk;
}

int InstantRecognize(CPICT_INFO* picture, const AreaAttributes* attributes, std::int16_t noRedraw,
                     quvel::GHandle cellBuffer, int* cellCount, quvel::GHandle rectBuffer, int* rectCount,
                     void* ignored) {
  return InstantRecognizeEx(picture, attributes, noRedraw, cellBuffer, cellCount, rectBuffer, rectCount, ignored, 0);
}
