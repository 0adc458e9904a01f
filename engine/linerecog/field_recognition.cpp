// Recognition of fields and groups of fields, their mean distances and the
// Chinese-mode and oblique switches.

#include "engine/linerecog/field_recognition.h"

#include "engine/layout/measures/bracketed_runs.h"
#include "engine/layout/measures/recognition_switches.h"
#include "engine/linerecog/char_model.h"
#include "engine/linerecog/chinese_binding.h"
#include "engine/linerecog/lang_reject_dictionary.h"
#include "engine/linerecog/line_marks.h"
#include "engine/linerecog/line_pipelines.h"
#include "engine/linerecog/overlap_merge.h"
#include "engine/layout/measures/recg_thresholds.h"
#include "engine/linerecog/result_stream.h"
#include "engine/linerecog/stop_window.h"
#include "records/recg_list.h"
#include "engine/linerecog/digit_punctuation.h"
#include "engine/linerecog/line_feeds.h"
#include "engine/linerecog/line_spaces.h"
#include "engine/linerecog/oblique_lines.h"
#include "engine/linerecog/ruby_lines.h"
#include "platform/brennick/common_state.h"

namespace {

int chineseMode = 0;
int obliqueRecog = 0;

constexpr int kChineseSimplified = 100;
constexpr int kChineseTraditional = 200;
constexpr int kKorean = 300;
constexpr std::uint32_t kEngineMultiValuedAll = 10;
constexpr std::uint32_t kEngineMultiValuedSecond = 11;

bool isTextKind(const Fld& f) { return f.attr.kind == kFldKindText || f.attr.kind == kFldKindCellText; }
bool hasLines(const Fld& f) { return f.lines != nullptr; }
bool isTable(const Fld& f) { return f.attr.kind == kFldKindTable; }

template <typename Fn>
void forEachCell(Fld& table, Fn fn) {
  if (table.cells == nullptr) return;
  for (Fld* cell = table.cells->next; cell != table.cells; cell = cell->next) fn(*cell);
}

// Runs `step` on the field, or on every cell of a table; the first result
// that is 99 or below 1 ends the walk and is returned.
template <typename Fn>
int onFieldOrCells(Fld& field, Fn step) {
  if (!isTable(field)) return step(field);
  if (field.cells == nullptr) return kRecgDone;
  for (Fld* cell = field.cells->next; cell != field.cells; cell = cell->next) {
    const int result = step(*cell);
    if (result == kRecgStopped || result < 1) return result;
  }
  return kRecgDone;
}

// The recogniser settings of the field's own character kind.
int setFieldCharKind(const RecognitionPort& recognition, const Fld& field) {
  return recognition.setCharKind(field.attr.charKindMask, field.attr.charKindMask2);
}

// One line of a field through its pipeline, with the alternate character
// kind around a line marked for it, then the stop poll and the progress mark
// (the quick pass neither polls nor marks).
int recognizeFldLine(const RecognitionPort& recognition, Fld& field, TextLine& line, CPICT_INFO* image, bool vertical,
                     FldLinePass pass, RowSampling rows) {
  const bool alternate = line.lineRole == kLineRoleSmall;
  if (alternate) {
    if (!vertical) recognition.setMixedGrade(1);
    const int set = recognition.setCharKind(static_cast<std::uint16_t>(field.attr.qualityMode), 0);
    if (set < 1) return set;
  }
  if (chineseMode == kChineseSimplified || chineseMode == kChineseTraditional || chineseMode == kKorean) {
    chineseReaders().setDirection(vertical ? 1 : 0);
  }
  const int result = vertical ? recognizeLineV(recognition, &line, &field.attr, image, rows)
                              : recognizeLineH(recognition, &line, &field.attr, image, rows);
  if (result < 1) return result;
  if (alternate) {
    if (!vertical) recognition.setMixedGrade(field.attr.mixedRatio);
    setFieldCharKind(recognition, field);
  }
  if (pass == FldLinePass::Quick) return kRecgDone;
  if (CheckStopPress() != 0) return kRecgStopped;
  FillRectReverse(static_cast<std::int16_t>(line.x1), static_cast<std::int16_t>(line.y1),
                  static_cast<std::int16_t>(line.x2), static_cast<std::int16_t>(line.y2));
  return kRecgDone;
}

// The common library's size tests (getStdWidth, getStdHeight), which the
// line steps measure with, take the writing direction from its shared state,
// which the recogniser's line driver sets only after these steps. The
// field's own direction goes there first: the steps would otherwise measure
// with the direction of the field read before, the last page's on a new page.
void setSharedLineDirection(bool vertical) { rcg__.direction = vertical ? 1 : 0; }

// The field pre-pass, the recogniser settings and every line's pipeline.
int setUpFldLines(const RecognitionPort& recognition, Fld& field, CPICT_INFO* image, bool vertical, FldLinePass pass,
                  RowSampling rows) {
  setSharedLineDirection(vertical);
  if (vertical) {
    vMergeOverlapsTight(&field);
    vMergeOverlapsLoose(&field);
    vEstimateCharModel(&field);
    vScaleModelToLines(&field);
  } else {
    mergeOverlapsTight(&field);
    mergeOverlapsLoose(&field);
    estimateCharModel(&field);
    scaleModelToLines(&field);
    recognition.setMixedGrade(field.attr.mixedRatio);
  }
  int result = setFieldCharKind(recognition, field);
  if (result < 1) return result;
  result = recognition.setCharZoom(static_cast<std::uint16_t>(field.attr.zoomLevel));
  if (result < 1) return result;
  for (TextLine* line = field.lines->next; line != field.lines; line = line->next) {
    if (pass == FldLinePass::Quick && line->lineRole == kLineRoleSmall) continue;
    result = recognizeFldLine(recognition, field, *line, image, vertical, pass, rows);
    if (result != kRecgDone) return result;
  }
  return kRecgDone;
}

}  // namespace

int recognizeFldLines(const RecognitionPort& recognition, Fld* field, CPICT_INFO* image, bool vertical,
                      FldLinePass pass, RowSampling rows) {
  if (field == nullptr || !hasLines(*field)) return kRecgDone;
  return setUpFldLines(recognition, *field, image, vertical, pass, rows);
}

// The Japanese driver reads direction bytes 0 and 1 only: a vertical field
// of another direction value is handed over as 1 and keeps its own value.
int chooseFldCharacters(const RecognitionPort& recognition, Fld* fieldPointer, CPICT_INFO* image, bool vertical) {
  Fld& field = *fieldPointer;
  if (chineseMode != 0) return static_cast<std::int16_t>(chineseReaders().recognizeFld(image, &field));
  const std::uint8_t direction = field.attr.direction;
  if (vertical) field.attr.direction = kDirectionVertical;
  const int result = recognition.chooseLineChars(image, &field, static_cast<std::uint32_t>(recgOutputState().recogOption),
                                                 vertical ? 2 : 1);
  field.attr.direction = direction;
  return static_cast<std::int16_t>(result);
}

namespace {

// The passes after the line driver: digit punctuation of table cells, the
// oblique pass and the reject marks.
int finishFld(const PageContext& page, Fld& field, CPICT_INFO* image, bool vertical) {
  if (field.attr.kind == kFldKindCellText && !vertical && field.attr.charKindMask2 == 0) {
    const int result = fixDigitPunctuation(&field);
    if (result < 1) return result;
  }
  if (obliqueRecog == 1 && chineseMode == 0 && !vertical) {
    setRecgDrawingOn(false);
    const int result =
        recognizeObliqueLines(page, image, &field, static_cast<std::uint32_t>(recgOutputState().recogOption));
    setRecgDrawingOn(true);
    if (result < 1) return result;
  }
  // The reject pass marks only in reject output mode 2 with the dictionary
  // loaded, and only sets marks: its result is no failure of the field.
  markUnlikelyChars(&field);
  return kRecgDone;
}

// Spaces, line feeds and ruby of one recognised field.
int insertLineTexts(Fld& field, CPICT_INFO* image, LayoutFlds* flds) {
  int result = insertBlancCode(&field, image, flds);
  if (result < 1) return result;
  result = insertLineFeed(&field);
  if (result < 1) return result;
  result = moveRubyIntoLines(&field);
  return result < 1 ? result : kRecgDone;
}

int recognizeFldOrCells(const PageContext& page, Fld& field, CPICT_INFO* image, LayoutFlds* flds) {
  return onFieldOrCells(field, [&](Fld& f) { return recognizeFld(page, &f, image, flds); });
}

int insertTextsOfFldOrCells(Fld& field, CPICT_INFO* image, LayoutFlds* flds) {
  return onFieldOrCells(field, [&](Fld& f) { return insertLineTexts(f, image, flds); });
}

// Bracketed runs of the group's Japanese fields (tables cell by cell).
int relayoutGroupBrackets(const PageContext& page, Fld* first, int count, CPICT_INFO* image,
                          CPICT_INFO* altImage) {
  Fld* field = first;
  for (int i = 0; i < count; ++i, field = field->next) {
    if (field->attr.european == 1) continue;
    const int result = onFieldOrCells(*field, [&](Fld& f) {
      if (!isTextKind(f) || !hasLines(f)) return kRecgDone;
      return relayoutBracketedRuns(page, &f, image, altImage);
    });
    if (result < 1) return result;
  }
  return kRecgDone;
}

// The mean distance of a field, or of a table over its cells, stored in it
// and added to the running sums.
void storeMeanDistance(Fld& field, std::int32_t* sum, std::int32_t* count) {
  if (isTable(field)) {
    std::int32_t tableSum = 0;
    std::int32_t tableCount = 0;
    forEachCell(field, [&](Fld& cell) { storeMeanDistance(cell, &tableSum, &tableCount); });
    field.noiseScore = static_cast<std::int16_t>(tableCount == 0 ? 0 : tableSum / tableCount);
    *sum += tableSum;
    *count += tableCount;
    return;
  }
  if (!isTextKind(field) || !hasLines(field)) return;
  std::int32_t fieldSum = 0;
  std::int32_t fieldCount = 0;
  field.noiseScore = static_cast<std::int16_t>(fldMeanDistance(&field, &fieldSum, &fieldCount));
  *sum += fieldSum;
  *count += fieldCount;
}

}  // namespace

void applyRecgThresholds() {
  applyHRecgThreshold();
  applyVRecgThreshold();
}

std::int16_t altCharKindOf(std::int32_t selector) {
  switch (static_cast<std::int16_t>(selector)) {
    case 10:
      return 1;
    case 11:
      return 2;
    case 12:
      return 35;
    default:
      return 3;
  }
}

int recognizeGroup(const PageContext& page, Fld* first, CPICT_INFO* image, int count, LayoutFlds* flds, int,
                   CPICT_INFO* altImage) {
  if (count <= 0 || first == nullptr) return kRecgDone;
  const RecognitionPort& recognition = recognitionOf(page);
  const std::uint32_t mode = recognition.engineMode();
  if (mode == kEngineMultiValuedAll || mode == kEngineMultiValuedSecond) {
    const CPICT_INFO* grey = page.greyPage;
    if (grey == nullptr || grey->pixels == nullptr) return kRecgNoGreyImage;
  }
  applyRecgThresholds();

  Fld* field = first;
  for (int i = 0; i < count; ++i, field = field->next) {
    if (CheckStopPress() != 0) return kRecgStopped;
    setStopWindowMode(chineseMode != 0 ? chineseMode : (field->attr.mixedEuropean == 1 ? kStopModeMixed : kStopModeJapanese));
    const int result = recognizeFldOrCells(page, *field, image, flds);
    if (result == kRecgStopped || result < 1) return result;
  }
  int result = relayoutGroupBrackets(page, first, count, image, altImage);
  if (result < 1) return result;

  std::int32_t sum = 0;
  std::int32_t counted = 0;
  field = first;
  for (int i = 0; i < count; ++i, field = field->next) storeMeanDistance(*field, &sum, &counted);

  field = first;
  for (int i = 0; i < count; ++i, field = field->next) {
    result = insertTextsOfFldOrCells(*field, image, flds);
    if (result == kRecgStopped || result < 1) return result;
  }
  return kRecgDone;
}

int recognizeFld(const PageContext& page, Fld* field, CPICT_INFO* image, LayoutFlds*) {
  if (field == nullptr || !isTextKind(*field) || !hasLines(*field)) return kRecgDone;
  const RecognitionPort& recognition = recognitionOf(page);
  if (isFldAlreadyRecognized(field) == 1) return kRecgDone;
  field->attr.qualityMode = altCharKindOf(recgOutputState().altCharKind);
  const bool vertical = field->attr.direction != kDirectionHorizontal;
  int result = setUpFldLines(recognition, *field, image, vertical, FldLinePass::Full, page.rows);
  if (result != kRecgDone) return result;
  if (!hasLines(*field)) return kRecgDone;
  result = chooseFldCharacters(recognition, field, image, vertical);
  if (result < 1) return result;
  return finishFld(page, *field, image, vertical);
}

int isFldAlreadyRecognized(Fld* field) {
  if (field == nullptr || field->lines == nullptr) return 1;
  bool all = true;
  for (TextLine* line = field->lines->next; line != field->lines; line = line->next) all = all && line->chosen != nullptr;
  if (all) return 1;
  for (TextLine* line = field->lines->next; line != field->lines; line = line->next) freeRecgList(&line->chosen);
  return 0;
}

int fldMeanDistance(Fld* field, std::int32_t* sum, std::int32_t* count) {
  if (field == nullptr || !isTextKind(*field) || !hasLines(*field)) return 0;
  for (TextLine* line = field->lines->next; line != field->lines; line = line->next) {
    if (line->chosen == nullptr) continue;
    std::int32_t lineSum = 0;
    std::int32_t lineCount = 0;
    for (Recg* r = line->chosen->next; r != line->chosen; r = r->next) {
      if (!countsForMeanDistance(*r)) continue;
      lineSum += r->distances[0];
      ++lineCount;
    }
    line->lineMeanDistance = static_cast<std::int16_t>(lineCount == 0 ? 0 : lineSum / lineCount);
    *sum += lineSum;
    *count += lineCount;
  }
  return *count == 0 ? 0 : *sum / *count;
}

int listMeanDistances(Fld* list) {
  if (list == nullptr) return 0;
  std::int32_t sum = 0;
  std::int32_t count = 0;
  for (Fld* field = list->next; field != list; field = field->next) storeMeanDistance(*field, &sum, &count);
  return count == 0 ? 0 : sum / count;
}

int recognizeRegionFlds(const PageContext& page, Fld* list, CPICT_INFO* image, LayoutFlds* flds, int, CPICT_INFO*) {
  if (list == nullptr) return kRecgDone;
  applyRecgThresholds();
  for (Fld* field = list->next; field != list; field = field->next) {
    const int result = recognizeFldOrCells(page, *field, image, flds);
    if (result == kRecgStopped || result < 1) return result;
  }
  for (Fld* field = list->next; field != list; field = field->next) {
    const int result = insertTextsOfFldOrCells(*field, image, flds);
    if (result == kRecgStopped || result < 1) return result;
  }
  return kRecgDone;
}

int setChineseMode(int mode, const char** message) {
  if (message != nullptr) *message = nullptr;
  if (mode != 0 && mode != kChineseSimplified && mode != kChineseTraditional && mode != kKorean) return 0;
  // Mode 0 reads with the Japanese recogniser, and every reader, loaded or
  // missing, takes it: the readers' library is not loaded for it.
  if (mode == 0 && !chineseReadersLookedFor()) {
    chineseMode = 0;
    return 1;
  }
  if (chineseReaders().setLanguage(mode) < 0) {
    // The reader names the language packs the mode lacks.
    const char* missing = chineseReaders().takeMessage();
    if (message != nullptr) *message = missing;
    return 0;
  }
  chineseMode = mode;
  return 1;
}

int GetGBKLang() { return chineseMode; }

int SetObliqueRecog(int value) {
  obliqueRecog = value != 0 ? 1 : 0;
  return obliqueRecog;
}

int GetObliqueRecog() { return obliqueRecog; }
