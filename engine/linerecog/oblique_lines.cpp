// Slant estimate, shear and unshear of lines, and the oblique pass.

#include "engine/linerecog/oblique_lines.h"

#include <algorithm>
#include <cmath>

#include "engine/core/bit_rows.h"
#include "engine/imageprep/bit_blocks.h"
#include "engine/linerecog/field_recognition.h"
#include "records/fld_list.h"
#include "records/recg_list.h"
#include "records/text_line_list.h"
#include "platform/alloc/alloc_array.h"
#include "platform/imageio/imageio.h"
#include "engine/linerecog/digit_punctuation.h"
#include "engine/linerecog/line_feeds.h"
#include "engine/linerecog/line_spaces.h"
#include "engine/linerecog/linerecog_results.h"
#include "engine/linerecog/ruby_lines.h"

namespace {

using dorvane::linerecog::kOk;
using dorvane::linerecog::kNoMemory;
constexpr int kAngles = kMaxSlantDegrees + 1;
constexpr std::int32_t kNothingCounted = 5000;
constexpr double kSymbolWeight = 1.2;
constexpr std::int16_t kCodeBoxKind = 30;

std::array<double, kAngles> tangents{};

// Picture records owned for one scope. A line image handed to the layout
// stands in the first record of a page image slot of five.
template <int N>
struct OwnedPictures {
  CPICT_INFO records[N];
  OwnedPictures() {
    for (CPICT_INFO& r : records) InitCPictInfo(&r);
  }
  ~OwnedPictures() {
    for (CPICT_INFO& r : records) ClearCPictInfo(&r);
  }
  OwnedPictures(const OwnedPictures&) = delete;
  OwnedPictures& operator=(const OwnedPictures&) = delete;
  CPICT_INFO& image() { return records[0]; }
};
using ShearedSlot = OwnedPictures<5>;

// The field lists of one layout request, freed with it.
struct LayoutRequest {
  LayoutFlds flds{};
  ~LayoutRequest() { freeLayoutFlds(&flds); }
};

std::int32_t shearRoom(std::int32_t height) {
  return static_cast<std::int32_t>(height * tangents[kMaxSlantDegrees]) + 1;
}

// How far the slant estimate moves row r of a line `height` rows high at
// tangent t: rows are measured from the bottom, so the bottom row stays put.
std::int32_t rowShift(std::int32_t height, std::int32_t r, double t) {
  return static_cast<std::int32_t>((height - 1 - r) * t);
}

bool pageBlack(const CPICT_INFO* image, std::int32_t x, std::int32_t y) {
  if (x < 0 || y < 0 || y >= image->height || x >= bitRowPixels(*image)) return false;
  return bitIsSet(bitRow(*image, y), x);
}

// A cleared 1-bit image of the given size with the resolutions of `like`.
bool createBitImage(CPICT_INFO* out, std::int32_t width, std::int32_t height, const CPICT_INFO* like) {
  InitCPictInfo(out);
  if (width <= 0 || height <= 0) return false;
  out->width = width;
  out->height = height;
  out->bitsPerPixel = 1;
  if (like != nullptr) {
    out->xResolution = like->xResolution;
    out->yResolution = like->yResolution;
    out->workResolution = like->workResolution;
  }
  if (CreateNewImageToCPictInfo(out) == kImgOk) return true;
  InitCPictInfo(out);
  return false;
}

// Adds every black pixel of the line to the 41 sheared histograms.
void fillSlantHistograms(const TextLine& line, const CPICT_INFO* image, std::int32_t bins, const std::int32_t* shifts,
                         std::int32_t* histograms) {
  const std::int32_t height = line.y2 - line.y1 + 1;
  const std::int32_t gutter = shearRoom(height);
  const std::int32_t rowPixels = bitRowPixels(*image);
  for (std::int32_t r = 0; r < height; ++r) {
    const std::int32_t y = line.y1 + r;
    if (y < 0 || y >= image->height) continue;
    const std::uint8_t* row = bitRow(*image, y);
    const std::int32_t from = std::max(line.x1, 0);
    const std::int32_t to = std::min(line.x2, rowPixels - 1);
    for (std::int32_t x = from; x <= to; ++x) {
      if (row[x >> 3] == 0) {
        x |= 7;
        continue;
      }
      if (!bitIsSet(row, x)) continue;
      const std::int32_t c = x - line.x1;
      for (int a = 0; a < kAngles; ++a) ++histograms[a * bins + gutter + c - shifts[a * height + r]];
    }
  }
}

// The angle of the deepest peak of empty-bin counts, a later peak winning
// only when it rises above the best by more than a fifth of the valley
// that followed the best.
int chooseSlantPeak(const std::int32_t* depth, std::int32_t bins) {
  int best = 0;
  std::int32_t peak = 0;
  std::int32_t valley = bins + 1;
  for (int a = 0; a < kAngles; ++a) {
    const std::int32_t d = depth[a];
    if (d > peak && 0.2 * (peak - valley) < d - peak) {
      peak = d;
      valley = bins + 1;
      best = a;
    }
    if (d < valley && d < peak && best < a) valley = d;
  }
  return best;
}

bool isSymbol(std::uint16_t code) { return code >= 0x8140 && code <= 0x81FF; }
bool isFullWidthLatin(std::uint16_t code) { return code >= 0x8260 && code <= 0x829A; }
bool isInsertedSpace(const Recg& r) { return r.codes[0] == kRecgNoCode && r.distances[0] == 0; }

// Adds one weighted distance; the running sum is cut to an integer each time.
void addWeighted(std::int32_t* sum, std::uint16_t distance, bool weighted) {
  *sum = static_cast<std::int32_t>(*sum + (weighted ? distance * kSymbolWeight : distance));
}

bool isTextFld(const Fld& f) { return f.attr.kind == kFldKindText || f.attr.kind == kFldKindCellText; }

// The first text field of the result list that has lines, or null.
Fld* firstFldWithLines(Fld* list) {
  if (list == nullptr) return nullptr;
  for (Fld* f = list->next; f != list; f = f->next) {
    if (isTextFld(*f) && f->lines != nullptr && f->lines->next != f->lines) return f;
  }
  return nullptr;
}

// Lays the sheared image out as one text area with the field's attributes;
// only the result fields are kept. 1, 0 (no layout) or kNoMemory.
int layoutShearedLine(const PageContext& page, LayoutRequest& request, ShearedSlot& slot, const Fld& field) {
  Fld* area = createFld(&request.flds.list[kLayoutAreas]);
  if (area == nullptr) return kNoMemory;
  area->x1 = 0;
  area->y1 = 0;
  area->x2 = slot.image().width - 1;
  area->y2 = slot.image().height - 1;
  area->column = -1;
  area->attr = field.attr;
  area->attr.code = kAreaCodeTextOnly;
  area->attr.ignoreDottedSeparators = 0;
  area->attr.checkSmallText = 0;
  area->attr.oneField = 1;
  const int laid = layOutAgain(page, &request.flds, slot.records, slot.records, nullptr, 0, nullptr);
  for (int list : {kLayoutAreas, kLayoutHSeparators, kLayoutVSeparators, kLayoutExtra}) {
    freeFldList(&request.flds.list[list]);
  }
  if (laid == kNoMemory) return kNoMemory;
  return laid < 1 ? 0 : kOk;
}

// Reads the first result field of the sheared line: the horizontal set-up
// and the line driver. Their results are not checked: a failed reading
// simply scores badly.
void readShearedFld(const PageContext& page, Fld& target, CPICT_INFO* sheared) {
  const RecognitionPort& recognition = recognitionOf(page);
  static_cast<void>(recognizeFldLines(recognition, &target, sheared, false, FldLinePass::Full, page.rows));
  static_cast<void>(chooseFldCharacters(recognition, &target, sheared, false));
}

// Spaces, line feeds, ruby and digit punctuation of an accepted reading.
int finishAcceptedFld(Fld& target, const Fld& field, CPICT_INFO* sheared, LayoutFlds* flds) {
  int result = insertBlancCode(&target, sheared, flds);
  if (result < 1) return result;
  result = insertLineFeed(&target);
  if (result < 1) return result;
  result = moveRubyIntoLines(&target);
  if (result < 1) return result;
  if (field.attr.kind == kFldKindCellText && field.attr.charKindMask2 == 0 &&
      target.attr.direction == kDirectionHorizontal) {
    static_cast<void>(fixDigitPunctuation(&target));
  }
  return kOk;
}

// Unlinks `fresh` from its list and puts it where `old` stands; `old` is freed.
void replaceTextLine(TextLine* old, TextLine* fresh) {
  fresh->prev->next = fresh->next;
  fresh->next->prev = fresh->prev;
  fresh->prev = old->prev;
  fresh->next = old->next;
  old->prev->next = fresh;
  old->next->prev = fresh;
  freeTextLine(old);
}

// One line of the pass. *line is set to the line that stands in its place
// afterwards. 1 (whether or not the line changed) or a result that ends
// the pass.
int retryObliqueLine(const PageContext& page, CPICT_INFO* image, Fld& field, TextLine** linePointer) {
  TextLine* line = *linePointer;
  int slant = 0;
  if (estimateSlant(*line, image, &slant) != kOk || slant <= kUprightSlantDegrees) return kOk;
  ShearedSlot slot;
  if (shearLineImage(*line, slant, image, &slot.image()) != kOk) return kOk;
  LayoutRequest request;
  const int laid = layoutShearedLine(page, request, slot, field);
  if (laid != kOk) return laid == kNoMemory ? kNoMemory : kOk;
  Fld* target = firstFldWithLines(request.flds.list[kLayoutFields]);
  if (target == nullptr) return kOk;
  const TextLine* first = target->lines->next;
  const std::int32_t oldHeight = line->y2 - line->y1 + 1;
  if (numberOfTextLines(target->lines) > 1 && (first->y2 - first->y1 + 1) < 0.8 * oldHeight) return kOk;

  readShearedFld(page, *target, &slot.image());
  ObliqueMeans means;
  obliqueOldMean(line->chosen, field.attr.mixedEuropean == 1, &means.oldMean, &means.oldCount);
  obliqueNewMean(first->chosen, &means.newMean, &means.newCount);
  if (!obliqueReadingAccepted(means, slant)) return kOk;

  int result = finishAcceptedFld(*target, field, &slot.image(), &request.flds);
  if (result < 1) return result;
  TextLine* fresh = target->lines->next;
  result = unshearBoxes(fresh, &slot.image(), slant, line->x1, line->y1);
  if (result != kOk) return result;
  fresh->x1 += line->x1;
  fresh->x2 += line->x1;
  fresh->y1 += line->y1;
  fresh->y2 += line->y1;
  replaceTextLine(line, fresh);
  *linePointer = fresh;
  return kOk;
}

}  // namespace

int initTanTable() {
  for (int i = 0; i < kAngles; ++i) tangents[static_cast<std::size_t>(i)] = std::tan(i * 3.141592653589793 / 180);
  return 0;
}

const std::array<double, kMaxSlantDegrees + 1>& tanTable() { return tangents; }

int estimateSlant(const TextLine& line, const CPICT_INFO* image, int* slant) {
  *slant = 0;
  const std::int32_t height = line.y2 - line.y1 + 1;
  const std::int32_t width = line.x2 - line.x1 + 1;
  if (height <= 0 || width <= 0 || image == nullptr || image->pixels == nullptr) return kOk;
  const std::int32_t bins = shearRoom(height) + width;
  quvel::alloc::AllocArray<std::int32_t> histograms;
  quvel::alloc::AllocArray<std::int32_t> shifts;
  if (!histograms.allocate(static_cast<std::size_t>(kAngles) * static_cast<std::size_t>(bins))) return kNoMemory;
  if (!shifts.allocate(static_cast<std::size_t>(kAngles) * static_cast<std::size_t>(height))) return kNoMemory;
  for (int a = 0; a < kAngles; ++a) {
    for (std::int32_t r = 0; r < height; ++r) {
      shifts[static_cast<std::size_t>(a * height + r)] = rowShift(height, r, tangents[a]);
    }
  }
  fillSlantHistograms(line, image, bins, shifts.data(), histograms.data());
  std::array<std::int32_t, kAngles> empty{};
  std::int32_t fewest = bins;
  for (int a = 0; a < kAngles; ++a) {
    const std::int32_t* h = histograms.data() + static_cast<std::size_t>(a) * bins;
    for (std::int32_t b = 0; b < bins; ++b) empty[a] += h[b] == 0 ? 1 : 0;
    fewest = std::min(fewest, empty[a]);
  }
  for (std::int32_t& z : empty) z -= fewest;
  *slant = chooseSlantPeak(empty.data(), bins);
  return kOk;
}

int shearLineImage(const TextLine& line, int slant, const CPICT_INFO* image, CPICT_INFO* sheared) {
  const std::int32_t height = line.y2 - line.y1 + 1;
  const std::int32_t width = static_cast<std::int32_t>(height * tangents[kMaxSlantDegrees]) + (line.x2 - line.x1) + 2;
  if (image == nullptr || slant < 0 || slant > kMaxSlantDegrees) return 0;
  if (!createBitImage(sheared, width, height, image)) return 0;
  // Each row moves by the estimate's own shift, counted from the top row's:
  // rounded row by row from the top instead, the shifts would differ from
  // the measured ones by a pixel every few rows, and every upright stroke
  // would come out with small steps in it.
  const double t = tangents[static_cast<std::size_t>(slant)];
  const std::int32_t topShift = rowShift(height, 0, t);
  for (std::int32_t r = 0; r < height; ++r) {
    std::uint8_t* out = bitRow(*sheared, r);
    const std::int32_t start = topShift - rowShift(height, r, t);
    for (std::int32_t x = line.x1; x <= line.x2; ++x) {
      if (pageBlack(image, x, line.y1 + r)) bitSet(out, start + x - line.x1);
    }
  }
  return kOk;
}

int unshearBoxes(TextLine* line, const CPICT_INFO* sheared, int slant, std::int32_t oldLeft, std::int32_t oldTop) {
  if (line == nullptr || line->chosen == nullptr || sheared == nullptr) return kOk;
  const double t = tangents[static_cast<std::size_t>(slant)];
  const std::int32_t lift = static_cast<std::int32_t>((line->y2 - line->y1 + 1) * t) + 1;
  for (Recg* d = line->chosen->next; d != line->chosen; d = d->next) {
    const bool codeBox = d->segKind == kCodeBoxKind && d->x1 == 0 && d->y1 == 0 && d->x2 == 0 && d->y2 == 0;
    if (codeBox || d->x2 < d->x1 || d->y2 < d->y1) continue;
    const std::int32_t shift = static_cast<std::int32_t>((sheared->height - d->y2) * t);
    const std::int32_t h = d->y2 - d->y1 + 1;
    OwnedPictures<1> work;
    if (!createBitImage(&work.image(), static_cast<std::int32_t>(h * t) + (d->x2 - d->x1) + 2, h, sheared)) return 0;
    for (std::int32_t y = d->y1; y <= d->y2; ++y) {
      std::uint8_t* out = bitRow(work.image(), y - d->y1);
      const std::int32_t start = static_cast<std::int32_t>(d->y2 * t) - static_cast<std::int32_t>(y * t);
      for (std::int32_t x = d->x1; x <= d->x2; ++x) {
        if (pageBlack(sheared, x, y)) bitSet(out, start + x - d->x1);
      }
    }
    quvel::Rect tight{0, 0, work.image().width - 1, h - 1};
    if (hgetOuterRect(&tight, &work.image()) != kOk) return 0;
    const std::int32_t x1 = d->x1;
    const std::int32_t y1 = d->y1;
    d->x1 = x1 + tight.x1 + shift - lift + oldLeft;
    d->x2 = x1 + tight.x2 + shift - lift + oldLeft + 1;
    d->y1 = y1 + tight.y1 + oldTop;
    d->y2 = y1 + tight.y2 + oldTop;
  }
  return kOk;
}

void obliqueOldMean(const Recg* chosen, bool mixedWestern, std::int32_t* mean, std::int32_t* count) {
  std::int32_t sum = 0;
  *count = 0;
  if (chosen != nullptr) {
    for (const Recg* r = chosen->next; r != chosen; r = r->next) {
      if (isInsertedSpace(*r)) continue;
      const std::uint16_t code = r->codes[0];
      addWeighted(&sum, r->distances[0], isSymbol(code) || (mixedWestern && isFullWidthLatin(code)));
      ++*count;
    }
  }
  *mean = *count == 0 ? kNothingCounted : sum / *count;
}

void obliqueNewMean(const Recg* chosen, std::int32_t* mean, std::int32_t* count) {
  std::int32_t sum = 0;
  *count = 0;
  if (chosen != nullptr) {
    for (const Recg* r = chosen->next; r != chosen; r = r->next) {
      addWeighted(&sum, r->distances[0], isSymbol(r->codes[0]));
      ++*count;
    }
  }
  *mean = *count == 0 ? kNothingCounted : sum / *count;
}

bool obliqueReadingAccepted(const ObliqueMeans& m, int slant) {
  if (m.newMean > m.oldMean) return false;
  const double e = std::max(0.0, 110.5118 - 0.06989 * m.newMean);
  const double margin = slant <= 15 ? e * slant : e * 15 + e * (slant - 15) * 0.5;
  return m.oldMean >= 1200 || m.newMean + margin <= m.oldMean || m.newCount >= 10 || m.oldCount >= 10;
}

int recognizeObliqueLines(const PageContext& page, CPICT_INFO* image, Fld* field, std::uint32_t) {
  if (field == nullptr || field->lines == nullptr || image == nullptr || image->pixels == nullptr) return kOk;
  for (TextLine* line = field->lines->next; line != field->lines; line = line->next) {
    const int result = retryObliqueLine(page, image, *field, &line);
    if (result != kOk) return result;
  }
  return kOk;
}
