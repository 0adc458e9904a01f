#pragma once
// Matching a page against the stored templates and reading a template onto
// a page.
//
// Matching compares the ten keys of the page's long ruled lines with every
// template's keys, fits the 30 best templates' stored lines onto the page's
// lines and takes the best fit that reaches the level. A fit tries offsets
// that lay one long template line onto a page line of about the same
// length and keeps the one that covers most of the template's lines.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/templates/template_context.h"
#include "engine/templates/template_params.h"
#include "engine/templates/template_table.h"
#include "platform/imageio/cpict_info.h"
#include "records/keisen.h"
#include "records/records.h"

namespace dorvane {

// Weights of the ten keys in the base score; they add up to 56.
inline constexpr std::int32_t kTemplateKeyWeights[kTemplateKeys] = {5, 5, 5, 5, 5, 5, 6, 6, 7, 7};
inline constexpr std::int32_t kTemplateKeyWeightSum = 56;
inline constexpr int kTemplateMaxShifts = 50;
inline constexpr int kTemplateHorizontalShifts = 26;

// Copies of the page's long lines, horizontal ones in ascending y1 and
// vertical ones in ascending x1 (stable), as the coverage walk needs them.
struct PageRules {
  std::vector<Keisen> horizontal, vertical;
};
PageRules longPageRules(const KeisenLists* page, const TemplateScaledParams& params);

// Percentage of the summed length of the template's long lines, moved by
// (dx, dy), that the page's lines cover; 0 without a long template line.
double ruleCoverage(const PageRules& page, const KeisenLists& templateLines, std::int32_t dx, std::int32_t dy,
                    const TemplateScaledParams& params);

struct TemplateShift {
  double coverage;
  std::int32_t dx, dy;
};

// The offsets tried by a fit whose coverage reaches trunc(level x 50 / 100):
// up to 26 from pairs of horizontal lines, then up to 50 in all with the
// vertical pairs.
std::vector<TemplateShift> templateShifts(const PageRules& page, const KeisenLists& templateLines, int level,
                                          const TemplateScaledParams& params);

// Index of the chosen shift: a later shift wins when its coverage exceeds
// the whole-number part of the best so far. -1 for none.
int chooseTemplateShift(std::span<const TemplateShift> shifts);

// Fits the template onto the page's lines at `level` with the derived
// parameters: moves its lines and fields (not their children or boxes) by
// the chosen shift and sets *score to the coverage afterwards (0 with no
// shift, nothing moved). Without a field list nothing happens. 1.
int fitTemplate(double* score, Fld* fields, const KeisenLists* pageLines, KeisenLists* templateLines, int level);

// Base scores of the counted slots from the keys, best first; equal scores
// keep slot order. Slots whose status is not 1 score 0.
std::vector<TemplateCandidate> templateBaseScores(const TemplateTable& table, const TemplateKeys& pageKeys);

// Matches the page (its ruled lines and image) against every template of
// the context's folder at `level`; on a match the template's fields,
// placed onto the page, are appended to *current, its lines replace
// *templateLines, context.matchedSlot is its slot and *bestScore its fit.
// The candidates stay in the context for nextTemplateCandidate. 1 matched;
// -160 none reaches the level or the table counts no slot; -123, -121,
// -111; 0 when a data file cannot be read.
int matchTemplates(Fld** current, KeisenLists* templateLines, TemplateContext& context,
                   const KeisenLists* pageLines, const CPICT_INFO& page, const CharKindData* kinds, int level,
                   double* bestScore);

// Shows the next candidate of the last matching whose fit reaches `level`
// and whose status is 1, cyclically. 1; -170 without candidates or when
// the level is not below the best fit; -160, -123, -121, -111, 0.
int nextTemplateCandidate(Fld** current, KeisenLists* templateLines, TemplateContext& context,
                          const KeisenLists* pageLines, const CharKindData* kinds, int level, double* bestScore);

// Loads template `slot` into *current (freed first) and *templateLines,
// fitted onto the page's lines at the default level when `fit`; sets the
// accepted flag and redraws the owner window. 1; -160 when the fit does
// not exceed the level (the template stays loaded and placed); -121, -123
// (also for a slot not counted or free), -111, 0.
int readTemplateForShow(TemplateContext& context, int slot, bool fit, Fld** current, KeisenLists* templateLines,
                        const KeisenLists* pageLines, const CPICT_INFO& page);

// Reads template `slot` into *current, placed onto the page's lines unless
// its name record says not to; when its record says so, the template's
// lines replace the page's (sorted as the page keeps them). 0; -1 when the
// name file cannot be opened; the read's failure.
int readTemplateBySlot(TemplateContext& context, int slot, Fld** current, KeisenLists* pageLines,
                       const CPICT_INFO& page);

}  // namespace dorvane
