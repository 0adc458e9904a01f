#include "engine/imageprep/line_binarize.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/scoped_picture.h"
#include "engine/core/set_one_field.h"
#include "engine/imageprep/gray_binarize.h"
#include "engine/imageprep/otsu.h"
#include "engine/imageprep/run_smoothing.h"
#include "engine/imageprep/skew_estimate.h"
#include "engine/imageprep/small_component_removal.h"
#include "records/circular_list.h"
#include "records/engine_results.h"
#include "records/fld_list.h"
#include "records/keisen.h"
#include "platform/imageio/imageio.h"
#include "platform/lumwick/lumwick.h"

namespace {

constexpr int kLineMargin = 2;            // pixels a line's rectangle is widened by
constexpr std::int16_t kEdgeSpeckSize = 100;  // 0.01 mm: edge components up to about 1 mm go
constexpr std::int16_t kKeisenMode = 2;
constexpr int kPageImageRecords = 5;      // a page image group: the picture first
constexpr int kReducedRecord = 3;         // the group's reduced image
// The skew measurement of the set-up: the page test decides the methods,
// the writing direction is left open, the sampling may stop early.
constexpr std::int16_t kSkewAreaCode = 0;
constexpr std::int16_t kSkewDirection = 4;
constexpr std::int32_t kSkewThoroughness = 0;

// The records of a page image group, released together.
struct PageImageGroup {
  CPICT_INFO records[kPageImageRecords]{};
  PageImageGroup() {
    for (CPICT_INFO& r : records) InitCPictInfo(&r);
  }
  ~PageImageGroup() {
    for (CPICT_INFO& r : records) ClearCPictInfo(&r);
  }
  PageImageGroup(const PageImageGroup&) = delete;
  PageImageGroup& operator=(const PageImageGroup&) = delete;
};

// The five field lists and the ruled lines of the trial layout.
struct TrialLayout {
  LayoutFlds flds{};
  KeisenLists keisen{};
  ~TrialLayout() {
    freeLayoutFlds(&flds);
    freeKeisenList(&keisen.horizontal);
    freeKeisenList(&keisen.vertical);
  }
};

// The area of the trial layout: a text area over the page, no picture or
// table search, the direction left open, dotted separators looked for.
AreaAttributes trialAreaAttributes() {
  AreaAttributes a{};
  a.pictureSearch = 2;
  a.code = 1;
  a.mixedEuropean = 1;
  a.mixedRatio = 2;
  a.preferLearned = 1;
  a.qualityMode = 10;
  a.zoomLevel = 2;
  a.direction = 4;
  a.cellConnection = 1;
  a.hDottedLines = 1;
  a.vDottedLines = 1;
  return a;
}

bool hasPixels(const CPICT_INFO* p) { return p != nullptr && p->pixels != nullptr && p->height > 0; }

bool isTextKind(const Fld* f) { return f->attr.kind == kFldKindText || f->attr.kind == kFldKindCellText; }

bool hasLines(const Fld* f) { return f->lines != nullptr && f->lines->next != f->lines; }

// Whether the fields hold a text line to binarise (in a text field or in a
// text cell of a table).
bool holdsTextLines(Fld* fields) {
  if (fields == nullptr) return false;
  for (Fld* f : dorvane::listNodes(fields)) {
    if (isTextKind(f) && hasLines(f)) return true;
    if (f->attr.kind != kFldKindTable || f->cells == nullptr) continue;
    for (Fld* cell : dorvane::listNodes(f->cells)) {
      if (isTextKind(cell) && hasLines(cell)) return true;
    }
  }
  return false;
}

// The sum |gx| + |gy| of the Sobel responses at (x, y).
int sobelSum(const std::uint8_t* above, const std::uint8_t* row, const std::uint8_t* below, int x) {
  const int gx = (above[x + 1] + 2 * row[x + 1] + below[x + 1]) - (above[x - 1] + 2 * row[x - 1] + below[x - 1]);
  const int gy = (below[x - 1] + 2 * below[x] + below[x + 1]) - (above[x - 1] + 2 * above[x] + above[x + 1]);
  return std::abs(gx) + std::abs(gy);
}

// The edge image binarised at its Otsu threshold, its specks erased.
int edgeBinary(const CPICT_INFO* gray, CPICT_INFO* out) {
  ScopedPicture edge;
  if (makeEdgeImage(gray, &edge.p) == kEngineNoMemory) return kEngineNoMemory;
  int t = 0;
  double eta = 0;
  double dark = 0;
  otsuDarkRatio(&t, &edge.p, &eta, &dark);
  if (binarizeFixed(&edge.p, out, t) == kBinarizeNoMemory) return kEngineNoMemory;
  if (eraseSmallComponents(out, nullptr, kEdgeSpeckSize) == kSpeckRemovalNoMemory) return kEngineNoMemory;
  return kEngineOk;
}

// The trial layout of the edge binary image (group record 0) into trial:
// 1 laid out, 0 nothing to lay out, kNoMemory.
int layOutEdgeImage(const LayoutMeasures& layout, PageImageGroup& group, TrialLayout& trial) {
  const int keisen = layout.detectRuledLines(&trial.keisen, group.records, kKeisenMode);
  if (keisen != kEngineOk) return keisen == kEngineNoMemory ? kEngineNoMemory : kEngineNothing;
  const AreaAttributes attr = trialAreaAttributes();
  if (int r = setPageAreaField(&trial.flds.list[kLayoutAreas], &attr, &group.records[0], nullptr); r != kEngineOk) {
    return r == kEngineNoMemory ? kEngineNoMemory : kEngineNothing;
  }
  ScopedPicture work;
  work.p = group.records[0];
  work.p.pixels = nullptr;
  if (CreateNewImageToCPictInfo(&work.p) != kImgOk) return kEngineNoMemory;
  const int laid = layout.layOutTrial(&trial.flds, group.records, &work.p, &trial.keisen, 0);
  freeFldList(&trial.flds.list[kLayoutExtra]);
  ClearCPictInfo(&group.records[kReducedRecord]);
  if (laid != kEngineOk) return laid == kEngineNoMemory ? kEngineNoMemory : kEngineNothing;
  return kEngineOk;
}

// The rectangle clipped to the picture; false when nothing is left.
bool clipToPicture(quvel::Rect& r, const CPICT_INFO& p) {
  r.x1 = std::max(r.x1, 0);
  r.y1 = std::max(r.y1, 0);
  r.x2 = std::min(r.x2, p.width - 1);
  r.y2 = std::min(r.y2, p.height - 1);
  return r.x1 <= r.x2 && r.y1 <= r.y2;
}

// The first binary page, when there is none: the automatic global
// binarisation of the grey page (made from the colour page when missing).
int firstBinary(CPICT_INFO* colour, CPICT_INFO* gray, CPICT_INFO* binary) {
  if (hasPixels(binary)) return kEngineOk;
  if (!hasPixels(gray)) {
    if (short r = makeGrayFromColor(colour, gray); r != kImgOk) return r == kImgNoMemory ? int(kEngineNoMemory) : int(r);
  }
  return binarizeGray(gray, binary, kBinarizeAutomatic);
}

// Turns a page by `angle` onto the enlarged canvas, in place; an empty
// page stays empty. 1 or kNoMemory.
int turnPage(CPICT_INFO* page, double angle) {
  if (!hasPixels(page)) return kEngineOk;
  CPICT_INFO turned{};
  InitCPictInfo(&turned);
  if (MIExtendRotation(page, &turned, angle, 1) != kImgOk) {
    ClearCPictInfo(&turned);
    return kEngineNoMemory;
  }
  ClearCPictInfo(page);
  *page = turned;
  return kEngineOk;
}

}  // namespace

int deskewAndBinarizeByLines(const LayoutMeasures& layout, CPICT_INFO* colour, CPICT_INFO* gray, CPICT_INFO* binary,
                             int colorSwitch, CPICT_INFO* picture) {
  const bool withColour = hasPixels(colour);
  if (!withColour && !hasPixels(gray)) return hasPixels(binary) ? kEngineOk : kEngineNothing;
  if (int r = firstBinary(withColour ? colour : nullptr, gray, binary); r != kBinarizeOk) return r;

  double angle = 0;
  double second = 0;
  quvel::Rect first{};
  quvel::Rect other{};
  const int skew = estimateSkewAngle(layout, &angle, &second, &first, &other, binary, kSkewAreaCode, kSkewDirection, 0, 0,
                                     kSkewThoroughness);
  if (skew == kSkewFailed) return kEngineNoMemory;
  if (skew == kSkewMeasured) {
    // The binary page turns with the others: it stays the page until a
    // new one replaces it.
    for (CPICT_INFO* page : {withColour ? colour : nullptr, gray, picture, binary}) {
      if (turnPage(page, angle) != kEngineOk) return kEngineNoMemory;
    }
  }
  const int r = binarizeByLines(layout, colour, gray, binary, withColour ? colorSwitch : 0);
  return r == kEngineNoMemory ? kEngineNoMemory : kEngineOk;
}

int makeEdgeImage(const CPICT_INFO* gray, CPICT_INFO* edge) {
  if (gray == nullptr || gray->pixels == nullptr || gray->height <= 0 || gray->colorTable != nullptr ||
      gray->bitsPerPixel != 8) {
    return kEngineOk;
  }
  CPICT_INFO out = *gray;
  out.filePath = nullptr;
  out.pixels = nullptr;
  out.colorTable = nullptr;
  out.colorCount = 0;
  if (short r = CreateNewImageToCPictInfo(&out); r != kImgOk) return kEngineNoMemory;
  const int w = gray->width;
  const int h = gray->height;
  for (int y = 0; y < h; ++y) {
    std::uint8_t* dst = out.pixels + std::ptrdiff_t(y) * out.bytesPerRow;
    std::fill(dst, dst + out.bytesPerRow, std::uint8_t(255));
    if (y == 0 || y == h - 1) continue;
    const std::uint8_t* row = gray->pixels + std::ptrdiff_t(y) * gray->bytesPerRow;
    const std::uint8_t* above = row - gray->bytesPerRow;
    const std::uint8_t* below = row + gray->bytesPerRow;
    for (int x = 1; x < w - 1; ++x) {
      const int sum = sobelSum(above, row, below, x);
      dst[x] = std::uint8_t(sum <= 255 ? 255 - sum : 0);
    }
  }
  *edge = out;
  return kEngineOk;
}

int binarizeByLines(const LayoutMeasures& layout, CPICT_INFO* colour, CPICT_INFO* gray, CPICT_INFO* binary,
                    int colorSwitch) {
  PageImageGroup group;
  if (edgeBinary(gray, &group.records[0]) == kEngineNoMemory) return kEngineNoMemory;
  if (!hasPixels(&group.records[0])) return kEngineNothing;
  TrialLayout trial;
  if (int r = layOutEdgeImage(layout, group, trial); r != kEngineOk) return r;
  freeKeisenList(&trial.keisen.horizontal);
  freeKeisenList(&trial.keisen.vertical);
  // A page whose layout found no text line (a photograph) keeps its binary
  // image: the edge image alone is no binarisation of it.
  Fld* fields = trial.flds.list[kLayoutFields];
  if (!holdsTextLines(fields)) return kEngineNothing;
  CPICT_INFO* image = colorSwitch != 0 && hasPixels(colour) ? colour : gray;
  if (binarizeTextFields(image, fields, &group.records[0], colorSwitch) == kEngineNoMemory) return kEngineNoMemory;
  ClearCPictInfo(binary);
  *binary = group.records[0];
  InitCPictInfo(&group.records[0]);
  return kEngineOk;
}

int binarizeTextFields(CPICT_INFO* image, Fld* fields, CPICT_INFO* target, int colorSwitch) {
  if (fields == nullptr) return kEngineOk;
  for (Fld* f : dorvane::listNodes(fields)) {
    if (isTextKind(f) && hasLines(f)) {
      if (binarizeFieldLines(f, target, image, colorSwitch) == kEngineNoMemory) return kEngineNoMemory;
    } else if (f->attr.kind == kFldKindTable && f->cells != nullptr) {
      for (Fld* cell : dorvane::listNodes(f->cells)) {
        if (!isTextKind(cell) || !hasLines(cell)) continue;
        if (binarizeFieldLines(cell, target, image, colorSwitch) == kEngineNoMemory) return kEngineNoMemory;
      }
    }
  }
  return kEngineOk;
}

int binarizeFieldLines(const Fld* field, CPICT_INFO* target, CPICT_INFO* image, int colorSwitch) {
  if (!hasLines(field) || !hasPixels(target)) return kEngineOk;
  for (const TextLine* line : dorvane::listNodes(static_cast<const TextLine*>(field->lines))) {
    quvel::Rect r{line->x1 - kLineMargin, line->y1 - kLineMargin, line->x2 + kLineMargin, line->y2 + kLineMargin};
    if (!clipToPicture(r, *target)) continue;
    if (binarizeRect(image, &r, target, colorSwitch) == kEngineNoMemory) return kEngineNoMemory;
  }
  return kEngineOk;
}

int binarizeRect(CPICT_INFO* image, const quvel::Rect* rect, CPICT_INFO* target, int colorSwitch) {
  if (!hasPixels(image) || !hasPixels(target) || rect == nullptr) return kEngineOk;
  const int r = colorSwitch != 0 ? ColorImageLocalBinarization(image, rect, target)
                                 : binarizeRectOtsu(image, rect, target, true);
  return r == kEngineNoMemory ? kEngineNoMemory : kEngineOk;
}

int binarizeRectOtsu(const CPICT_INFO* image, const quvel::Rect* rect, CPICT_INFO* target, bool detectPolarity) {
  if (!hasPixels(image) || !hasPixels(target) || rect == nullptr) return kImgInvalid;
  quvel::Rect r = *rect;
  if (!clipToPicture(r, *target)) return kImgInvalid;
  ScopedPicture cut;
  if (short s = MakeSubPictImageFromPict(image, r.x1, r.y1, r.x2, r.y2, &cut.p); s != kImgOk) return s;
  ScopedPicture bits;
  if (int b = binarizeOtsu(&cut.p, &bits.p, detectPolarity); b != kBinarizeOk) return b;
  return CreateBlendImage(target, r.x1, r.y1, &bits.p, 0, 0);
}
