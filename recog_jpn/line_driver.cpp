// The line recognition driver, selectRecogPass.

#include "recog_jpn/line_driver.h"

#include <initializer_list>

#include "records/recg_list.h"
#include "records/records.h"
#include "platform/brennick/candidates.h"
#include "platform/brennick/char_kind.h"
#include "platform/brennick/common_state.h"
#include "platform/brennick/pseudo_codes.h"
#include "recog_jpn/engine_link.h"
#include "recog_jpn/field_line_figures.h"
#include "recog_jpn/horizontal_bars.h"
#include "recog_jpn/kestrun.h"
#include "recog_jpn/line_passes.h"
#include "recog_jpn/line_size_statistics.h"
#include "recog_jpn/reject_marks.h"
#include "recog_jpn/segment_path.h"
#include "recog_jpn/settings.h"
#include "recog_jpn/thin_bars.h"
#include "recog_jpn/voicing_marks.h"

namespace quvel::kestrun {
namespace {

constexpr std::uint16_t kAllKinds = 63;

CPICT_INFO& pageImage() {
  static CPICT_INFO page{};
  return page;
}

// The recogniser reads the caller's page through its own record.
void takePageImage(const CPICT_INFO& image) {
  CPICT_INFO& page = pageImage();
  page = CPICT_INFO{};
  page.pixels = image.pixels;
  page.bytesPerRow = image.bytesPerRow;
  page.height = image.height;
  page.width = image.bytesPerRow * 8;
  page.bitsPerPixel = 1;
}

// One call of the driver.
struct DriverRun {
  const CPICT_INFO* image;  // the caller's page
  CPICT_INFO* page;         // the recogniser's record of it
  Fld* fld;
  std::int32_t direction;   // 1 horizontal, 2 vertical
  bool alphanumeric;
  std::int16_t japaneseMean = 0;
  std::int16_t japaneseCount = 0;

  bool vertical() const { return fld->attr.direction == kDirectionVertical; }
  bool mixedEuropean() const { return fld->attr.mixedEuropean == 1; }
  // A ruby line of a Japanese field is read with the field's alternate kind.
  bool alternateKind(const TextLine* line) const { return line->lineRole == kLineRoleSmall && fld->attr.european == 0; }
};

template <class Visit>
void forEachLine(Fld* fld, Visit visit) {
  for (TextLine* l = fld->lines->next; l != nullptr && l != fld->lines; l = l->next) visit(l);
}

template <class Visit>
std::int16_t untilFailure(Fld* fld, Visit visit) {
  for (TextLine* l = fld->lines->next; l != nullptr && l != fld->lines; l = l->next)
    if (const std::int16_t status = visit(l); status != kRcgOk) return status;
  return kRcgOk;
}

std::int16_t useAlternateKind(const DriverRun& run, const TextLine* line) {
  if (!run.alternateKind(line)) return kRcgOk;
  const std::int16_t status = setRecogCharKind(static_cast<std::uint16_t>(run.fld->attr.qualityMode), 0);
  return status < 1 ? status : std::int16_t{kRcgOk};
}

std::int16_t restoreFieldKind(const DriverRun& run, const TextLine* line) {
  if (!run.alternateKind(line)) return kRcgOk;
  const std::int16_t status = setRecogCharKind(run.fld->attr.charKindMask, run.fld->attr.charKindMask2);
  return status < 1 ? status : std::int16_t{kRcgOk};
}

std::int16_t recognizeLineBoxes(const DriverRun& run, TextLine* line) {
  Recg* head = line->recg;
  if (head == nullptr) return kRcgOk;
  for (Recg* b = head->next; b != nullptr && b != head; b = b->next)
    if (const std::int16_t status = recognizeAlternatives(run.page, head, b, line, run.direction); status != kRcgOk)
      return status;
  return kRcgOk;
}

// The line's chosen path. A chosen list left from an earlier reading is let
// go of first (its copies give back the rings they share), then a new one
// is built.
std::int16_t choosePath(const DriverRun& run, TextLine* line) {
  (void)rrpDpclr(line);
  freeRecgList(&line->chosen);
  return selectSegmentPath(&run.fld->attr, line, line->recg, &line->chosen) == kRcgOk ? kRcgOk
                                                                                     : kRcgNoMemoryLoading;
}

std::int16_t readEnglishRuns(DriverRun& run, TextLine* line) {
  if (!run.alphanumeric || !run.mixedEuropean() || line->lineRole == kLineRoleSmall) return kRcgOk;
  getLineDistanceStats(line, &run.japaneseMean, &run.japaneseCount);
  const LinePasses& passes = linePasses();
  auto pass = run.vertical() ? passes.recogEnglishRunsV : passes.recogEnglishRunsH;
  return pass(run.fld, line, run.image, run.japaneseMean);
}

// The box pass over one line: its boxes read, split and checked, the path
// chosen and the English runs read.
std::int16_t boxPassLine(DriverRun& run, TextLine* line) {
  if (const std::int16_t status = useAlternateKind(run, line); status != kRcgOk) return status;
  setLineRecogParam(line);
  if (const std::int16_t status = recognizeLineBoxes(run, line); status != kRcgOk) return status;
  Recg* head = line->recg;
  setLineSizeStatistics(head, head != nullptr ? head->next : nullptr);
  const LinePasses& passes = linePasses();
  if (head != nullptr) {
    if (const std::int16_t status = passes.splitMergedBoxes(run.page, line, head, head->next); status != kRcgOk)
      return status;
    passes.applyBoxRules(run.page, line, head, head->next);
  }
  if (const std::int16_t status = choosePath(run, line); status != kRcgOk) return status;
  if (const std::int16_t status = readEnglishRuns(run, line); status != kRcgOk) return status;
  return restoreFieldKind(run, line);
}

// After a re-read under a restricted kind, a chosen box whose first code
// the kind map refuses takes the first code of the box list's box at the
// same position.
void keepAdmittedCodes(const Fld* fld, TextLine* line) {
  const std::uint16_t mask = fld->attr.charKindMask;
  const std::uint8_t* map = getRcgAttrtbl();
  if (mask == 0 || mask == kAllKinds || map == nullptr || line->chosen == nullptr || line->recg == nullptr) return;
  Recg* c = line->chosen->next;
  const Recg* b = line->recg->next;
  for (; c != line->chosen && b != line->recg; c = c->next, b = b->next)
    if (map[c->codes[0]] == 0) c->codes[0] = b->codes[0];
}

// The second engine rereads the mostly Latin lines of a mixed European
// field.
std::int16_t secondEnginePass(const DriverRun& run) {
  if (!run.alphanumeric || recogSettings().mixedGrade != 3 || !run.mixedEuropean()) return kRcgOk;
  const LinePasses& passes = linePasses();
  const auto flag = static_cast<std::int16_t>(passes.getOmniPageValid());
  for (TextLine* l = run.fld->lines->next; l != run.fld->lines; l = l->next) {
    const bool selected = (run.vertical() ? passes.isMostlyLatinLineV : passes.isMostlyLatinLineH)(l) != 0;
    if (!selected) continue;
    const std::int16_t status = (run.vertical() ? passes.rereadLineV : passes.rereadLineH)(run.fld, l, run.image, flag);
    if (status < 1) return status;
    keepAdmittedCodes(run.fld, l);
  }
  return kRcgOk;
}

// The context pass over one line: the corrections of the chosen list, in order.
std::int16_t contextPassLine(const DriverRun& run, TextLine* line) {
  if (const std::int16_t status = useAlternateKind(run, line); status != kRcgOk) return status;
  setLineRecogParam(line);
  if (Recg* head = line->chosen; head != nullptr) {
    const LinePasses& passes = linePasses();
    CPICT_INFO* page = run.page;
    Fld* fld = run.fld;
    (void)joinSplitStrokes(line, head, run.vertical());
    (void)readOnePixelBars(line, head, head->next, !run.vertical());
    (void)readUprightLongVowels(line, head, run.vertical());
    (void)readBoxDrawingLetters(line, head, !run.vertical());
    for (auto pass : {passes.mergeSplitPass, passes.lookAlikePass, passes.markAndBarPass})
      if (const std::int16_t status = pass(page, fld, line, head, head->next); status != kRcgOk) return status;
    (void)readVoicingMarks(lineDriverPageImage(), head);
    (void)passes.bracketPairPass(page, fld, line, head, head->next, run.direction);
    if (fld->attr.keepPseudoCodes == 0)
      if (const std::int16_t status = inverseTransPseudoCodeLine(page, fld, line, head, head->next); status != kRcgOk)
        return status;
    if (const std::int16_t status = passes.katakanaWordCheck(page, fld, line, head, head->next); status != kRcgOk)
      return status;
    (void)horizontalBarPass(page, line, head, head->next);
  }
  return restoreFieldKind(run, line);
}

std::int16_t runPasses(DriverRun& run) {
  // A field with a kind restriction reads under its own kind masks.
  if (rcg__.kindRestriction != 0)
    if (const std::int16_t status = setRecogCharKind(run.fld->attr.charKindMask, run.fld->attr.charKindMask2);
        status != kRcgOk)
      return status;
  std::int16_t status = untilFailure(run.fld, [&](TextLine* l) { return boxPassLine(run, l); });
  if (status == kRcgOk) status = secondEnginePass(run);
  if (status != kRcgOk) return status;
  status = untilFailure(run.fld, [&](TextLine* l) { return contextPassLine(run, l); });
  if (engineRejectoutRecog() > 0) setFieldRejectMarks(run.fld, run.direction);
  return status;
}

}  // namespace

const CPICT_INFO& lineDriverPageImage() { return pageImage(); }

}  // namespace quvel::kestrun

using namespace quvel::kestrun;

std::int16_t selectRecogPass(const CPICT_INFO* image, Fld* fld, std::uint32_t recognitionOption,
                             std::int32_t direction) {
  if (image == nullptr) return kRcgUnusable;
  takePageImage(*image);
  // The field is checked before anything is measured or set: a field that
  // cannot be read changes nothing.
  if (!isRecognizableField(&pageImage(), fld)) return kRcgUnusable;
  DriverRun run{image, &pageImage(), fld, direction, checkAlphanumericKind(recognitionOption) == 1};
  if (run.alphanumeric) getFieldJapaneseDistance(fld, &run.japaneseMean, &run.japaneseCount);
  if (const std::int16_t status = setFieldRecogParam(run.page, fld); status != kRcgOk) return status;
  const std::int16_t status = runPasses(run);
  forEachLine(fld, [](TextLine* l) { (void)rrpDpclr(l); });
  return status;
}
