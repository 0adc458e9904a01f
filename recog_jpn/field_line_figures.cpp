// The field's and lines' figures of the line driver.

#include "recog_jpn/field_line_figures.h"

#include "records/records.h"
#include "platform/brennick/common_state.h"
#include "recog_jpn/code_classes.h"
#include "recog_jpn/kestrun.h"
#include "recog_jpn/line_passes.h"

namespace quvel::kestrun {
namespace {

// Sum and count of the well-read Japanese boxes of one box list.
struct DistanceSum {
  std::int32_t sum = 0;
  std::int32_t count = 0;
};

// Walks a ring of boxes whose head is no reading: it starts behind the head and stops on coming
// back to it or at null. A null list gives zero sum and count.
DistanceSum japaneseDistances(const Recg* boxList) {
  DistanceSum s;
  if (boxList == nullptr) return s;
  for (const Recg* b = boxList->next; b != nullptr && b != boxList; b = b->next) {
    const std::int16_t d = static_cast<std::int16_t>(b->distances[0]);
    if (!isJapaneseCode(b->codes[0]) || d > kJapaneseDistanceLimit) continue;
    s.sum += d;
    ++s.count;
  }
  return s;
}

// One or two boxes that read poorly on average tell nothing.
void dropFewPoorReadings(DistanceSum& s) {
  // The division drops the fraction: two boxes summing to 3001 average 1500 and stay, 3002 gives
  // 1501 and both are dropped. Three or more boxes stay however they read.
  if ((s.count == 1 || s.count == 2) && s.sum / s.count > 1500) s = DistanceSum{};
}

// Both ends are included. The counter is wider than the codes, so a range ending at 0xFFFF would
// still terminate.
bool admitsAny(const std::uint8_t* map, std::uint16_t first, std::uint16_t last) {
  for (std::uint32_t c = first; c <= last; ++c)
    if (map[c] != 0) return true;
  return false;
}

}  // namespace

bool isRecognizableField(const CPICT_INFO* imageRecord, const Fld* fld) {
  if (imageRecord == nullptr || imageRecord->pixels == nullptr || imageRecord->bytesPerRow < 1 ||
      imageRecord->height < 1)
    return false;
  return fld != nullptr && fld->lines != nullptr && fld->attr.direction <= kDirectionVertical;
}

std::int16_t setFieldRecogParam(const CPICT_INFO* imageRecord, const Fld* fld) {
  // The check comes before any write, so a refused field leaves rcg__ as it was.
  if (!isRecognizableField(imageRecord, fld)) return kRcgUnusable;
  rcg__.direction = fld->attr.direction;
  rcg__.kindRestriction = fld->attr.charKindMask;
  rcg__.fieldCharWidth = fld->charWidth;
  rcg__.fieldCharHeight = fld->charHeight;
  rcg__.fieldRefHeight = fld->refHeight;
  return kRcgOk;
}

void setLineRecogParam(const TextLine* line) {
  rcg__.stdWidth = line->stdWidth;
  rcg__.stdHeight = line->stdHeight;
  rcg__.stdGap = line->stdGap;
  rcg__.stdPitch = line->stdPitch;
  rcg__.reserved44 = 0;
  rcg__.centreSlope = 0.0f;
  rcg__.centreOffset = 0.0f;
}

std::int16_t checkAlphanumericKind(std::uint32_t recognitionOption) {
  const std::uint8_t* map = getRcgAttrtbl();
  std::uint16_t classes = 0;
  if (map != nullptr) {
    if (admitsAny(map, 0x824F, 0x8258)) classes |= 1;  // digits
    if (admitsAny(map, 0x8260, 0x8279)) classes |= 4;  // capitals
    if (admitsAny(map, 0x8281, 0x829A)) classes |= 2;  // small letters
  }
  const LinePasses& passes = linePasses();
  // The filter is set even when no class is admitted or there is no map; the mask is then 0.
  if (passes.getOmniPageValid() != 0) passes.omniPageSetCharFilter(classes, recognitionOption);
  return classes != 0 ? 1 : 0;
}

void getFieldJapaneseDistance(const Fld* fld, std::int16_t* mean, std::int16_t* count) {
  DistanceSum total;
  if (fld != nullptr && fld->lines != nullptr) {
    for (const TextLine* l = fld->lines->next; l != nullptr && l != fld->lines; l = l->next) {
      const DistanceSum s = japaneseDistances(l->recg);
      total.sum += s.sum;
      total.count += s.count;
    }
  }
  // The test is made on the field's total, not line by line: two lines with two boxes each at 1600
  // give four boxes and a mean of 1600, whereas getLineDistanceStats would drop both lines.
  dropFewPoorReadings(total);
  *mean = static_cast<std::int16_t>(total.count > 0 ? total.sum / total.count : 0);
  *count = static_cast<std::int16_t>(total.count);
}

void getLineDistanceStats(const TextLine* line, std::int16_t* mean, std::int16_t* count) {
  DistanceSum s = japaneseDistances(line->recg);
  dropFewPoorReadings(s);
  const std::int32_t n = *count + s.count;
  // With nothing counted so far or now, both outputs stay untouched and the division by zero is
  // avoided. Otherwise the old mean is weighted by its count: mean 1000 over 3 boxes and a line
  // sum of 2400 over 2 give 5400 / 5 = 1080.
  if (n == 0) return;
  *mean = static_cast<std::int16_t>((std::int32_t{*mean} * *count + s.sum) / n);
  *count = static_cast<std::int16_t>(n);
}

}  // namespace quvel::kestrun
