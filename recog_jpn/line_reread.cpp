// Whole-line re-reading of mostly European lines.

#include "recog_jpn/line_reread.h"

#include <algorithm>
#include <cstdint>

#include "records/recg_list.h"
#include "recog_jpn/code_classes.h"
#include "recog_jpn/english_readers.h"
#include "recog_jpn/english_runs.h"
#include "recog_jpn/second_engine.h"

namespace quvel::kestrun {
namespace {

// Starting value for the smallest-distance searches: a line without any counted box keeps it, so
// it passes the kPoorDistance test as if its readings were poor.
constexpr int kNoDistance = 32767;
constexpr int kPoorDistance = 1500;
constexpr int kWeakDistance = 961;
constexpr float kWeakMean = 960.0f;

// The old chosen list stays untouched until a non-empty reading is in hand, so each early return
// leaves the line as it was. Both orientations share this path and differ only in the reader
// called.
std::int16_t rereadLine(Fld* field, TextLine* line, const CPICT_INFO* image, std::int16_t secondEngineFlag,
                        bool vertical) {
  if (line->chosen == nullptr || line->chosen->next == line->chosen) return 1;
  const Rect rect{line->x1, line->y1, line->x2, line->y2};
  Recg* reading = nullptr;
  int status;
  if (secondEngineFlag != 0) {
    const std::int32_t box[4] = {rect.x1, rect.y1, rect.x2, rect.y2};
    status = (vertical ? OmniPageRecogBoxV : OmniPageRecogBox)(image, box, &reading, 0);
  } else {
    const EnglishReaders& readers = englishReaders();
    status = (vertical ? readers.vrecogOneBoxEnglish : readers.recogOneBoxEnglish)(image, &rect, &field->attr,
                                                                                   &reading);
  }
  if (status != 1) {
    freeReading(&reading);
    return 0;
  }
  if (reading == nullptr) return 1;
  if (numberOfRecgs(reading) < 1) {
    freeRecgList(&reading);
    return 1;
  }
  // Clearing the pointers first keeps freeRecgList from reaching the alternatives through the old
  // boxes. The line then takes over the list in `reading`.
  for (Recg* b = line->chosen->next; b != line->chosen; b = b->next) b->alternatives = nullptr;
  freeRecgList(&line->chosen);
  line->chosen = reading;
  return 1;
}

}  // namespace

std::int16_t isMostlyLatinLineH(TextLine* line) {
  const Recg* head = line->chosen;
  int n = 0, japanese = 0, smallest = kNoDistance;
  long widths = 0, japaneseWidths = 0;
  if (head != nullptr)
    for (const Recg* b = head->next; b != head; b = b->next) {
      const int w = b->x2 - b->x1 + 1;
      ++n;
      widths += w;
      if (!isJapaneseCode(b->codes[0])) continue;
      ++japanese;
      japaneseWidths += w;
      smallest = std::min<int>(smallest, b->distances[0]);
    }
  // Fewer than one box in eight may be Japanese: 2 of 16 stops here (16 >= 16), 2 of 17 goes on.
  // An empty list stops here too (0 >= 0), which keeps the division by n below from meeting zero.
  if (8 * japanese >= n) return 0;
  if (smallest > kPoorDistance) return 1;
  const long meanJapanese = japanese > 0 ? japaneseWidths / japanese : 0;
  const long mean = widths / n;
  // Reached with a best Japanese distance of at most 1500. From 961 up, the Japanese boxes must
  // also average under one and a half times the mean width: with a mean of 20, 29 passes (58 < 60)
  // and 30 does not.
  return smallest >= kWeakDistance && 2 * meanJapanese < 3 * mean ? 1 : 0;
}

std::int16_t isMostlyLatinLineV(TextLine* line) {
  const Recg* head = line->chosen;
  int n = 0, counted = 0, smallest = kNoDistance;
  double sum = 0;
  if (head != nullptr)
    for (const Recg* b = head->next; b != head; b = b->next) {
      // Every box enters n, even one skipped below, so skipped boxes lower the counted share.
      ++n;
      const std::uint16_t code = b->codes[0];
      // A box an English reader read rotated counts only with a Japanese code.
      if ((b->workMark != 0 && !isJapaneseCode(code)) || isRotatedMisread(code)) continue;
      ++counted;
      sum += b->distances[0];
      smallest = std::min<int>(smallest, b->distances[0]);
    }
  if (8 * counted >= n) return 0;
  if (smallest > kPoorDistance) return 1;
  const float mean = counted > 0 ? static_cast<float>(sum / counted) : 0.0f;
  // Here the mean distance decides, not widths: two counted boxes at 900 and 1100 average 1000,
  // and the line is read again.
  return mean > kWeakMean ? 1 : 0;
}

std::int16_t rereadLineH(Fld* field, TextLine* line, const CPICT_INFO* image, std::int16_t secondEngineFlag) {
  return rereadLine(field, line, image, secondEngineFlag, false);
}

std::int16_t rereadLineV(Fld* field, TextLine* line, const CPICT_INFO* image, std::int16_t secondEngineFlag) {
  return rereadLine(field, line, image, secondEngineFlag, true);
}

}  // namespace quvel::kestrun
