// The small-text check of the layout and the first-sentence query.

#include "engine/linerecog/layout_recognition.h"

#include <cstring>

#include "engine/core/set_one_field.h"
#include "engine/layout/segmentation/fixed_char_areas.h"
#include "engine/linerecog/field_recognition.h"
#include "records/box_corners.h"
#include "records/fld_list.h"
#include "records/recg_list.h"
#include "records/record_lists.h"
#include "records/text_line_list.h"
#include "platform/alloc/alloc.h"
#include "engine/linerecog/line_spaces.h"
#include "engine/linerecog/linerecog_results.h"

namespace {

using dorvane::linerecog::kOk;
using dorvane::linerecog::kNoMemory;
// Runs recognition for two needs of the layout. verifySmallTextAreas reads small text fields and
// removes those that are tiny or badly read. firstSentenceLayout lays out the page, splits the
// result into one field per line, reads those fields and copies out the text of the first line
// within the distance limits. Its steps must keep that order, since each works on the field list
// the one before it left in the request. A recognition result below 1 stops the work and goes back
// to the caller.
constexpr std::int32_t kSmallTextMaxMean = 1150;
constexpr std::int32_t kSentenceFldMaxMean = 1100;
constexpr std::int32_t kSentenceLineMaxMean = 1200;
constexpr std::uint16_t kDoubtfulDistance = 300;

bool isTextFld(const Fld& f) { return f.attr.kind == kFldKindText || f.attr.kind == kFldKindCellText; }
bool hasLines(const Fld& f) { return f.lines != nullptr && f.lines->next != f.lines; }

// Both corners belong to the field, so x 0..99 and y 0..49 give 100 * 50 = 5000. The first factor
// is widened so that the product is formed in 64 bits.
std::int64_t fldArea(const Fld& f) { return std::int64_t(f.x2 - f.x1 + 1) * (f.y2 - f.y1 + 1); }

// The lists of one layout request, freed with it.
struct LayoutRequest {
  LayoutFlds flds{};
  // Runs on every way out of firstSentenceLayout, so the early returns there need no clean-up of
  // their own.
  ~LayoutRequest() { freeLayoutFlds(&flds); }
};

// A field of its own for the line: the line's rectangle, the field's
// attributes and the line with both of its box lists. 1 or kNoMemory.
int appendLineFld(Fld** list, const Fld& from, TextLine& line, std::int32_t number) {
  Fld* f = createFld(list);
  if (f == nullptr) return kNoMemory;
  dorvane::copyCorners(*f, line);
  f->fieldNo = number;
  // readSentenceFlds passes over fields with a column above 0, so -1 keeps this one among those
  // read.
  f->column = -1;
  f->attr = from.attr;
  TextLine* moved = createTextLine(&f->lines);
  // The new field is already in the list at this point; the caller frees it together with the
  // list.
  if (moved == nullptr) return kNoMemory;
  dorvane::copyRecordData(moved, line);
  // The boxes now belong to the moved line. Without these two resets, freeing the old list would
  // reach them as well.
  line.recg = nullptr;
  line.chosen = nullptr;
  return kOk;
}

int appendLinesOf(Fld** list, Fld& field, std::int32_t* number) {
  if (!isTextFld(field) || !hasLines(field)) return kOk;
  for (TextLine* line = field.lines->next; line != field.lines; line = line->next) {
    // The number runs on across fields and table cells, so the first line of the page gets 1 and
    // no number repeats.
    if (appendLineFld(list, field, *line, ++*number) != kOk) return kNoMemory;
  }
  return kOk;
}

// Replaces the result list with one field per text line, in order (table
// cells included). 1 or kNoMemory (the result list is then left as it was, less
// the lines already moved).
int splitIntoLineFlds(Fld** results) {
  Fld* split = nullptr;
  std::int32_t number = 0;
  if (*results != nullptr) {
    for (Fld* f = (*results)->next; f != *results; f = f->next) {
      int moved = kOk;
      if (f->attr.kind == kFldKindTable && f->cells != nullptr) {
        for (Fld* cell = f->cells->next; cell != f->cells && moved == kOk; cell = cell->next) {
          moved = appendLinesOf(&split, *cell, &number);
        }
      } else {
        moved = appendLinesOf(&split, *f, &number);
      }
      if (moved != kOk) {
        freeFldList(&split);
        return kNoMemory;
      }
    }
  }
  // When no text line was found, split is still null, which the reading and choosing steps accept
  // as an empty result.
  freeFldList(results);
  *results = split;
  return kOk;
}

// An empty line list would also give true, so the caller makes sure with hasLines that there is a
// line.
bool allLinesMarkedAlternate(const Fld& f) {
  for (const TextLine* line = f.lines->next; line != f.lines; line = line->next) {
    if (line->lineRole != kLineRoleSmall) return false;
  }
  return true;
}

// Drops the lines marked for the alternate character kind at the start of
// the field's line list.
void dropLeadingAlternateLines(Fld& f) {
  while (f.lines->next != f.lines && f.lines->next->lineRole == kLineRoleSmall) freeTextLineBp(f.lines->next);
}

// Reads one line field with the quick set-up, the line driver and spaces.
int readSentenceFld(const RecognitionPort& recognition, RowSampling rows, Fld& f, CPICT_INFO* image,
                    LayoutFlds* flds) {
  // A field that was read earlier is not read again. If dropping the marked lines empties it,
  // firstSentenceLine passes over it through hasLines.
  if (isFldAlreadyRecognized(&f) == 1) {
    dropLeadingAlternateLines(f);
    return kOk;
  }
  // A ruby line on its own gives nothing to choose from.
  if (allLinesMarkedAlternate(f)) return kOk;
  const bool vertical = f.attr.direction != kDirectionHorizontal;
  // The lines are read first, then the characters chosen, then the spaces put in; the first result
  // below 1 ends the field and skips the later steps.
  int result = recognizeFldLines(recognition, &f, image, vertical, FldLinePass::Quick, rows);
  if (result < 1) return result;
  result = chooseFldCharacters(recognition, &f, image, vertical);
  if (result < 1) return result;
  result = insertBlancCode(&f, image, flds);
  return result < 1 ? result : kOk;
}

int readSentenceFlds(const RecognitionPort& recognition, RowSampling rows, Fld* list, CPICT_INFO* image,
                     LayoutFlds* flds) {
  if (list == nullptr) return kOk;
  // Done once, ahead of the first field, and not at all for a null list.
  applyRecgThresholds();
  for (Fld* f = list->next; f != list; f = f->next) {
    if (f->column > 0 || !isTextFld(*f) || !hasLines(*f)) continue;
    const int result = readSentenceFld(recognition, rows, *f, image, flds);
    if (result < 1) return result;
  }
  return kOk;
}

// Whether the line's distances of 300 or more average at most 1200.
bool readReliably(const Recg* chosen) {
  std::int32_t sum = 0;
  std::int32_t count = 0;
  for (const Recg* r = chosen->next; r != chosen; r = r->next) {
    // Low distances are left out so that they cannot hide bad ones: 100, 200, 1300 and 1250
    // average 712 together, but the two that count give 2550 / 2 = 1275, and the line is refused.
    if (r->distances[0] < kDoubtfulDistance) continue;
    sum += r->distances[0];
    ++count;
  }
  // A line without doubtful boxes counts as reliable, which also keeps the division away from
  // zero. The division drops the fraction, so 2401 over 2 boxes gives 1200 and passes.
  return count == 0 || sum / count <= kSentenceLineMaxMean;
}

// The first qualifying line's boxes, or null.
const Recg* firstSentenceLine(Fld* list, int minCount) {
  if (list == nullptr) return nullptr;
  for (Fld* f = list->next; f != list; f = f->next) {
    if (!isTextFld(*f) || !hasLines(*f)) continue;
    std::int32_t sum = 0;
    std::int32_t count = 0;
    if (fldMeanDistance(f, &sum, &count) > kSentenceFldMaxMean) continue;
    for (const TextLine* line = f->lines->next; line != f->lines; line = line->next) {
      if (line->chosen == nullptr || numberOfRecgs(line->chosen) < minCount) continue;
      // The list still owns these boxes, so the caller has to copy what it needs before the
      // request is freed.
      if (readReliably(line->chosen)) return line->chosen;
    }
  }
  return nullptr;
}

// The line's first codes, high byte first, and a final 0. 1 or kNoMemory.
int copySentenceText(const Recg* chosen, char** text, std::int32_t* length) {
  // Two bytes for each box and one for the final 0: five boxes take 11 bytes.
  const std::int32_t size = 2 * numberOfRecgs(chosen) + 1;
  auto* bytes = static_cast<char*>(MALLOC(static_cast<std::size_t>(size)));
  if (bytes == nullptr) return kNoMemory;
  std::int32_t at = 0;
  for (const Recg* r = chosen->next; r != chosen; r = r->next) {
    bytes[at++] = static_cast<char>(r->codes[0] >> 8);
    bytes[at++] = static_cast<char>(r->codes[0] & 0xFF);
  }
  bytes[at] = 0;
  *text = bytes;
  *length = size;
  return kOk;
}

}  // namespace

int verifySmallTextAreas(const PageContext& page, LayoutFlds* out, CPICT_INFO* image) {
  if (out == nullptr || out->list[kLayoutFields] == nullptr) return kOk;
  // At a resolution of 400 this is 160, so big is 160 * 160 = 25600 and small is 16 * 16 = 256.
  // Without an image both limits are 0, and a field with a positive area is left unread.
  const double tenMillimetres = (image != nullptr ? image->workResolution : 0) * 0.4;
  const std::int64_t big = std::int64_t(static_cast<int>(tenMillimetres)) * static_cast<int>(tenMillimetres);
  const std::int64_t small =
      std::int64_t(static_cast<int>(tenMillimetres / 10)) * static_cast<int>(tenMillimetres / 10);
  Fld* list = out->list[kLayoutFields];
  for (Fld* f = list->next; f != list; f = f->next) {
    if (f->attr.kind != kFldKindText) continue;
    const std::int64_t area = fldArea(*f);
    if (area > big) continue;
    if (area < small) {
      // The loop steps on from f->next, so f has to be replaced by the record freeFldBp hands back
      // before the freed one is used again.
      f = freeFldBp(f);
      continue;
    }
    const int read = recognizeFld(page, f, image, out);
    if (read < 1) return read;
    std::int32_t sum = 0;
    std::int32_t count = 0;
    f->noiseScore = static_cast<std::int16_t>(fldMeanDistance(f, &sum, &count));
    if (f->noiseScore > kSmallTextMaxMean) f = freeFldBp(f);
  }
  return kOk;
}

AreaAttributes firstSentenceDefaultAttributes() {
  // Members not set below stay zero.
  AreaAttributes a{};
  a.code = kAreaCodeTextOnly;
  a.mixedEuropean = 1;
  a.mixedRatio = 2;
  a.ignoreDottedSeparators = 1;
  a.checkSmallText = 1;
  a.preferLearned = 1;
  a.qualityMode = 9;
  a.zoomLevel = 2;
  a.direction = kDirectionUndecided;
  a.cellConnection = 1;
  a.hDottedLines = 1;
  a.vDottedLines = 1;
  a.outputSpaces = 1;
  a.removeSmallLines = 1;
  a.removeUnderlines = 1;
  return a;
}

int firstSentenceLayout(const PageContext& page, char** text, std::int32_t* length, int minCount,
                        const AreaAttributes* attributes, CPICT_INFO* image, CPICT_INFO* rcgImage, KeisenLists* keisen,
                        CPICT_INFO* closedImage) {
  if (text == nullptr || length == nullptr) return 0;
  *text = nullptr;
  *length = 0;
  if (image == nullptr || image->pixels == nullptr) return 0;
  LayoutRequest request;
  const AreaAttributes attr = attributes != nullptr ? *attributes : firstSentenceDefaultAttributes();
  const PageFixedCharLayout chars(page);
  const int area = setPageAreaField(&request.flds.list[kLayoutAreas], &attr, image, &chars);
  // Running out of memory keeps its own result; other failures of the set-up or the layout come
  // back as 0, the same as finding no line.
  if (area == kNoMemory) return kNoMemory;
  if (area != kOk) return 0;
  const int laid = layOutAgain(page, &request.flds, image, rcgImage, keisen, 0, closedImage);
  if (laid == kNoMemory) return kNoMemory;
  if (laid != kOk) return 0;
  if (splitIntoLineFlds(&request.flds.list[kLayoutFields]) != kOk) return kNoMemory;
  const int read =
      readSentenceFlds(recognitionOf(page), page.rows, request.flds.list[kLayoutFields], image, &request.flds);
  if (read < 1) return read;
  const Recg* line = firstSentenceLine(request.flds.list[kLayoutFields], minCount);
  if (line == nullptr) return 0;
  return copySentenceText(line, text, length);
}
