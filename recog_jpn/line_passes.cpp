// The line driver's table of later passes and the stand-ins of the passes
// that are not in the library yet.

#include "recog_jpn/line_passes.h"

#include "recog_jpn/bracket_pairs.h"
#include "recog_jpn/context_rules.h"
#include "recog_jpn/english_runs.h"
#include "recog_jpn/katakana_words.h"
#include "recog_jpn/line_reread.h"
#include "recog_jpn/look_alike_pass.h"
#include "recog_jpn/mark_bar_pass.h"
#include "recog_jpn/merge_split_pass.h"
#include "recog_jpn/merged_boxes.h"
#include "recog_jpn/second_engine.h"

namespace quvel::kestrun {
namespace {

// Supplies the function pointers through which the line driver calls its later passes. A constant
// table of do-nothing functions is copied, the copy's slots are overwritten with the real passes,
// and the result becomes the one table that all callers share and may change.
std::int16_t noMergedBoxesToSplit(CPICT_INFO*, TextLine*, Recg*, Recg*) { return 1; }
void noBoxRules(CPICT_INFO*, TextLine*, Recg*, Recg*) {}
std::int16_t noEnglishRuns(Fld*, TextLine*, const CPICT_INFO*, std::int16_t) { return 1; }
// With 0 the driver skips the line, so neither the reread slot nor the code check after it runs.
std::int16_t noLineToReread(TextLine*) { return 0; }
// The driver stops the field on a reread result below 1, so 1 lets it go on with the line as it
// was.
std::int16_t lineKept(Fld*, TextLine*, const CPICT_INFO*, std::int16_t) { return 1; }
std::uint16_t secondEngineNotStarted() { return 0; }
void noCharFilter(std::uint16_t, std::uint32_t) {}
std::int16_t noContextPass(CPICT_INFO*, Fld*, TextLine*, Recg*, Recg*) { return 1; }
std::int16_t noBracketPairs(CPICT_INFO*, Fld*, TextLine*, Recg*, Recg*, std::int32_t) { return 1; }

// Designated initialisers must keep the order in which LinePasses declares its members. The driver
// calls its slots without a null test, so each needs a function here.
constexpr LinePasses kPending{
    .splitMergedBoxes = noMergedBoxesToSplit,
    .applyBoxRules = noBoxRules,
    .recogEnglishRunsH = noEnglishRuns,
    .recogEnglishRunsV = noEnglishRuns,
    .isMostlyLatinLineH = noLineToReread,
    .isMostlyLatinLineV = noLineToReread,
    .rereadLineH = lineKept,
    .rereadLineV = lineKept,
    .getOmniPageValid = secondEngineNotStarted,
    .omniPageSetCharFilter = noCharFilter,
    .mergeSplitPass = noContextPass,
    .lookAlikePass = noContextPass,
    .markAndBarPass = noContextPass,
    .bracketPairPass = noBracketPairs,
    .katakanaWordCheck = noContextPass,
};
// The passes the library holds already take their places.
constexpr LinePasses withBuiltPasses() {
  // Starting from the full table keeps a slot callable even if its assignment below is removed.
  LinePasses p = kPending;
  p.splitMergedBoxes = splitMergedBoxes;
  p.applyBoxRules = applyBoxRules;
  p.mergeSplitPass = mergeSplitPass;
  p.lookAlikePass = lookAlikePass;
  p.markAndBarPass = markAndBarPass;
  p.bracketPairPass = bracketPairPass;
  p.katakanaWordCheck = katakanaWordCheck;
  p.recogEnglishRunsH = recogEnglishRunsH;
  p.recogEnglishRunsV = recogEnglishRunsV;
  p.isMostlyLatinLineH = isMostlyLatinLineH;
  p.isMostlyLatinLineV = isMostlyLatinLineV;
  p.rereadLineH = rereadLineH;
  p.rereadLineV = rereadLineV;
  p.getOmniPageValid = GetOmniPageValid;
  p.omniPageSetCharFilter = OmniPageSetCharFilter;
  return p;
}
// constinit has the table filled before any dynamic initialisation runs, yet leaves it writable.
constinit LinePasses passes = withBuiltPasses();

}  // namespace

LinePasses& linePasses() { return passes; }

// Returned by value: changing the result leaves the shared table alone until it is assigned
// through linePasses.
LinePasses pendingLinePasses() { return kPending; }

}  // namespace quvel::kestrun
