// Template matching: coverage, fit, base scores, matching and reading.

#include "engine/templates/template_matching.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/templates/template_data_file.h"
#include "engine/templates/template_names.h"
#include "platform/ui/engine_ui.h"
#include "records/circular_list.h"
#include "records/engine_results.h"
#include "records/fld_list.h"

namespace dorvane {

namespace {

// Finds the stored template that best fits a page's ruled lines and places it on the page.
// matchTemplates ranks the slots by keys alone, fits the best of them, leaves the new ranking in
// the context and loads the winner again for the caller; nextTemplateCandidate later walks that
// ranking. A fit goes from longPageRules through templateShifts and chooseTemplateShift to moving
// lines and fields. fitTemplate reads the shared scaledTemplateParams, so deriveTemplateParams has
// to run beforehand, as it does in matchTemplates and readTemplateForShow. matchTemplates also
// sets templateMatchLevel, the level with which readTemplateForShow fits.
constexpr int kNoCandidate = -170;

// Both ends belong to the line: x 100 to 199 is 100 long.
std::int32_t hLength(const Keisen& k) { return k.x2 - k.x1 + 1; }
std::int32_t vLength(const Keisen& k) { return k.y2 - k.y1 + 1; }

std::vector<Keisen> sortedLongCopies(const Keisen* list, bool vertical, std::int32_t minLength) {
  std::vector<Keisen> out;
  for (const Keisen* k : listNodes(const_cast<Keisen*>(list))) {
    if (vertical ? isLongVertical(*k, minLength) : isLongHorizontal(*k, minLength)) out.push_back(*k);
  }
  // coveredLength stops at the first line beyond its band, so ascending position is required; in
  // any other order it would miss lines.
  std::stable_sort(out.begin(), out.end(),
                   [vertical](const Keisen& a, const Keisen& b) { return vertical ? a.x1 < b.x1 : a.y1 < b.y1; });
  return out;
}

// A line seen along its direction: where it lies across it and where it
// starts and ends along it.
struct Span {
  std::int64_t position, start, end;
};
Span alongLine(const Keisen& k, bool vertical) {
  return vertical ? Span{k.x1, k.y1, k.y2} : Span{k.y1, k.x1, k.x2};
}

// The length of the page's lines that cover template line t moved by
// (dx, dy), at most t's own length. `page` is in ascending position.
std::int64_t coveredLength(const std::vector<Keisen>& page, const Keisen& t, bool vertical, std::int32_t dx,
                           std::int32_t dy, const TemplateScaledParams& p) {
  const Span line = alongLine(t, vertical);
  const std::int64_t len = line.end - line.start + 1;
  // Page pieces may overrun the ends by less than ext: for an unmoved template line from 0 to 999
  // at 10 percent, ext is 100, so a piece must start after -100 and end before 1099.
  const std::int64_t ext = len * (vertical ? p.vPercent : p.hPercent) / 100;
  const std::int64_t across = vertical ? dx : dy, along = vertical ? dy : dx;
  const std::int64_t tolerance = vertical ? p.tolX : p.tolY;
  const std::int64_t position = line.position + across;
  std::int64_t total = 0;
  for (const Keisen& k : page) {
    const Span s = alongLine(k, vertical);
    if (s.position > position + tolerance) break;
    // The band across excludes its lower edge and includes its upper one: at position 500 with
    // tolerance 5, lines at 496 to 505 count.
    if (position - tolerance < s.position && line.start + along - ext < s.start && s.end < line.end + along + ext) {
      total += s.end - s.start + 1;
    }
  }
  // Overlapping or overrunning pieces can add up to more than the line itself; the cap keeps the
  // coverage from passing 100 percent.
  return std::min(total, len);
}

// Appends the shifts of one direction until the list holds `limit`.
void addShifts(const std::vector<Keisen>& pageLines, const Keisen* templateList, bool vertical,
               const PageRules& page, const KeisenLists& templateLines, std::int32_t threshold, std::size_t limit,
               const TemplateScaledParams& p, std::vector<TemplateShift>& out) {
  const std::int32_t minLength = vertical ? p.minV : p.minH;
  const std::int32_t percent = vertical ? p.vPercent : p.hPercent;
  for (const Keisen* a : listNodes(const_cast<Keisen*>(templateList))) {
    const std::int64_t lenA = vertical ? vLength(*a) : hLength(*a);
    if (lenA < minLength) continue;
    for (const Keisen& b : pageLines) {
      const std::int64_t lenB = vertical ? vLength(b) : hLength(b);
      // Only lines of similar length are paired: with lenA 1000 and 10 percent, a difference of 99
      // passes and 100 does not.
      if (std::llabs(lenB - lenA) >= lenA * percent / 100) continue;
      // The offset lays the start of a on the start of b, but the coverage is measured over the
      // long template lines of both directions, not just this pair.
      const std::int32_t dx = b.x1 - a->x1, dy = b.y1 - a->y1;
      const double c = ruleCoverage(page, templateLines, dx, dy, p);
      if (c < threshold) continue;
      out.push_back({c, dx, dy});
      // The limit is tested after an append, so the list must come in below it. The horizontal
      // pass stops at 26 and the vertical one at 50, which leaves the vertical pairs at least 24
      // places.
      if (out.size() >= limit) return;
    }
  }
}

void moveFields(Fld* fields, std::int32_t dx, std::int32_t dy) {
  for (Fld* f : listNodes(fields)) {
    f->x1 += dx, f->x2 += dx;
    f->y1 += dy, f->y2 += dy;
  }
}

void emptyLines(KeisenLists* lines) {
  freeKeisenList(&lines->horizontal);
  freeKeisenList(&lines->vertical);
}

// Key k's share (0..100) of a slot holding v when the page holds a.
std::int64_t keyAgreement(std::int64_t v, std::int64_t a, std::int64_t minimum, std::int64_t maximum) {
  const std::int64_t diff = std::llabs(v - a) * 100;
  // The difference is judged against the spread of this key over the slots: v = 30 and a = 40 with
  // keys from 10 to 60 give 100 - 1000 / 50 = 80.
  if (maximum != minimum) return std::max<std::int64_t>(0, 100 - diff / (maximum - minimum));
  // When all slots hold the same value, that value becomes the scale. 0 cannot be a divisor and
  // earns nothing, even if the page holds 0 too.
  if (v == 0) return 0;
  if (v == a) return 100;
  return std::max<std::int64_t>(0, 100 - diff / v);
}

// Stable sort, best score first.
void sortByScore(std::vector<TemplateCandidate>& list) {
  std::stable_sort(list.begin(), list.end(),
                   [](const TemplateCandidate& a, const TemplateCandidate& b) { return a.score > b.score; });
}

// Loads template `slot` into the lists (emptied first) and fits it. 1 or
// the load's failure.
int loadAndFit(const TemplateContext& context, const TemplateTable& table, int slot, const CharKindData* kinds,
               Fld** fields, KeisenLists* lines, const KeisenLists* pageLines, int level, double* score,
               char* nameBuffer) {
  // The old contents go before the read, so a failed load does not bring the earlier template
  // back.
  freeFldList(fields);
  emptyLines(lines);
  const int read = readTemplate(context, table, slot, kinds, fields, lines, nameBuffer);
  if (read != kEngineOk) return read;
  return fitTemplate(score, *fields, pageLines, lines, level) == kEngineOk ? kEngineOk : kEngineNoMemory;
}

// The table of the context's folder, with at least one counted slot.
int openCountedTable(const TemplateContext& context, TemplateTable& table) {
  const int loaded = loadTemplateTable(context.tablePath, table);
  if (loaded != kEngineOk) return loaded;
  return table.slotCount() <= 0 ? kEngineNoTemplate : kEngineOk;
}

}  // namespace

PageRules longPageRules(const KeisenLists* page, const TemplateScaledParams& params) {
  PageRules rules;
  // Without page lines the rules stay empty; no shift is then found and a fit scores 0.
  if (page == nullptr) return rules;
  rules.horizontal = sortedLongCopies(page->horizontal, false, params.minH);
  rules.vertical = sortedLongCopies(page->vertical, true, params.minV);
  return rules;
}

double ruleCoverage(const PageRules& page, const KeisenLists& templateLines, std::int32_t dx, std::int32_t dy,
                    const TemplateScaledParams& params) {
  std::int64_t sum = 0, matched = 0;
  for (const Keisen* t : listNodes(templateLines.horizontal)) {
    // Short template lines count neither in the sum nor as matched. Lines of 1000 and 3000 with
    // 1000 covered on each give 2000 * 100 / 4000 = 50.
    if (!isLongHorizontal(*t, params.minH)) continue;
    sum += hLength(*t);
    matched += coveredLength(page.horizontal, *t, false, dx, dy, params);
  }
  for (const Keisen* t : listNodes(templateLines.vertical)) {
    if (!isLongVertical(*t, params.minV)) continue;
    sum += vLength(*t);
    matched += coveredLength(page.vertical, *t, true, dx, dy, params);
  }
  if (sum == 0) return 0;
  return static_cast<double>(matched * 100) / static_cast<double>(sum);
}

std::vector<TemplateShift> templateShifts(const PageRules& page, const KeisenLists& templateLines, int level,
                                          const TemplateScaledParams& params) {
  const std::int32_t threshold = std::max(0, level * 50 / 100);
  std::vector<TemplateShift> shifts;
  addShifts(page.horizontal, templateLines.horizontal, false, page, templateLines, threshold,
            kTemplateHorizontalShifts, params, shifts);
  addShifts(page.vertical, templateLines.vertical, true, page, templateLines, threshold, kTemplateMaxShifts, params,
            shifts);
  return shifts;
}

int chooseTemplateShift(std::span<const TemplateShift> shifts) {
  if (shifts.empty()) return -1;
  // Cutting the best to a whole number lets a later, slightly lower shift win: of 80.6, 80.3 and
  // 80.0 the second is chosen, since 80.3 exceeds 80 and 80.0 does not.
  auto best = static_cast<std::int64_t>(shifts[0].coverage);
  int chosen = 0;
  for (std::size_t i = 1; i < shifts.size(); ++i) {
    if (shifts[i].coverage > static_cast<double>(best)) {
      best = static_cast<std::int64_t>(shifts[i].coverage);
      chosen = static_cast<int>(i);
    }
  }
  return chosen;
}

int fitTemplate(double* score, Fld* fields, const KeisenLists* pageLines, KeisenLists* templateLines, int level) {
  // This success leaves *score untouched, so the callers here set it to 0 beforehand.
  if (fields == nullptr) return kEngineOk;
  const TemplateScaledParams& params = scaledTemplateParams;
  const PageRules page = longPageRules(pageLines, params);
  const std::vector<TemplateShift> shifts = templateShifts(page, *templateLines, level, params);
  const int chosen = chooseTemplateShift(shifts);
  if (chosen < 0) {
    *score = 0;
    return kEngineOk;
  }
  const TemplateShift& shift = shifts[static_cast<std::size_t>(chosen)];
  // Lines and fields move by the same offset to stay aligned. The score is then taken at offset 0,
  // because the lines already stand in their new place.
  offsetKeisenLists(templateLines, shift.dx, shift.dy);
  moveFields(fields, shift.dx, shift.dy);
  *score = ruleCoverage(page, *templateLines, 0, 0, params);
  return kEngineOk;
}

std::vector<TemplateCandidate> templateBaseScores(const TemplateTable& table, const TemplateKeys& pageKeys) {
  const int count = std::clamp(table.slotCount(), 0, kTemplateSlots);
  std::vector<TemplateCandidate> scores;
  for (int s = 0; s < count; ++s) scores.push_back({s, 0.0});
  if (count == 0) return scores;
  for (int k = 0; k < kTemplateKeys; ++k) {
    std::int64_t minimum = table.key(k, 0), maximum = minimum;
    // Every counted slot widens the range, whatever its status; only the last loop sets slots that
    // are no match target to 0.
    for (int s = 1; s < count; ++s) {
      minimum = std::min<std::int64_t>(minimum, table.key(k, s));
      maximum = std::max<std::int64_t>(maximum, table.key(k, s));
    }
    for (int s = 0; s < count; ++s) {
      scores[s].score += static_cast<double>(kTemplateKeyWeights[k] *
                                             keyAgreement(table.key(k, s), pageKeys[k], minimum, maximum));
    }
  }
  for (TemplateCandidate& c : scores) {
    // A key adds at most 100 times its weight, so dividing by the sum of the weights brings the
    // score back to 0..100.
    c.score = table.status(c.slot) == kTemplateMatchTarget ? c.score / kTemplateKeyWeightSum : 0.0;
  }
  sortByScore(scores);
  return scores;
}

int matchTemplates(Fld** current, KeisenLists* templateLines, TemplateContext& context,
                   const KeisenLists* pageLines, const CPICT_INFO& page, const CharKindData* kinds, int level,
                   double* bestScore) {
  clearTemplateCandidates(context);
  deriveTemplateParams(templateResolution(page));
  templateMatchLevel = level;
  TemplateTable table;
  if (const int opened = openCountedTable(context, table); opened != kEngineOk) return opened;
  const TemplateKeys keys = computeTemplateKeys(pageLines, page.bytesPerRow, page.height, currentTemplateKeyLimits());
  std::vector<TemplateCandidate> base = templateBaseScores(table, keys);
  base.resize(std::min<std::size_t>(base.size(), kTemplateMaxCandidates));
  std::vector<TemplateCandidate> fitted(base.size(), TemplateCandidate{0, 0.0});
  for (std::size_t i = 0; i < base.size(); ++i) {
    const std::uint8_t status = table.status(base[i].slot);
    if (status == kTemplateExcluded || status == kTemplateFree) continue;
    Fld* fields = nullptr;
    KeisenLists lines{};
    double score = 0;
    // Each trial has lists of its own, freed at once, and only slot and score are kept. One failed
    // load or fit ends the whole matching with its code.
    const int fit = loadAndFit(context, table, base[i].slot, kinds, &fields, &lines, pageLines, level, &score,
                               context.nameBuffer);
    freeFldList(&fields);
    emptyLines(&lines);
    if (fit != kEngineOk) return fit;
    fitted[i] = {base[i].slot, score};
  }
  sortByScore(fitted);
  context.candidateCount = static_cast<std::int32_t>(fitted.size());
  std::copy(fitted.begin(), fitted.end(), context.candidates);
  if (fitted.empty()) return kEngineNoTemplate;
  if (bestScore != nullptr) *bestScore = fitted[0].score;
  const TemplateCandidate& best = fitted[0];
  // NaN needs its own test, since NaN < level is false and would pass as a match.
  if (best.slot < 0 || std::isnan(best.score) || best.score < level) return kEngineNoTemplate;
  double score = 0;
  // The trial lists are gone, so the winner is loaded and fitted once more, now into the caller's
  // lists, whose earlier contents are freed.
  const int placed = loadAndFit(context, table, best.slot, kinds, current, templateLines, pageLines, level, &score,
                                context.nameBuffer);
  if (placed != kEngineOk) return placed;
  context.matchedSlot = best.slot;
  context.candidatePos = 0;
  return kEngineOk;
}

int nextTemplateCandidate(Fld** current, KeisenLists* templateLines, TemplateContext& context,
                          const KeisenLists* pageLines, const CharKindData* kinds, int level, double* bestScore) {
  const int count = std::min(context.candidateCount, kTemplateMaxCandidates);
  // The best fit must lie above the level, while a candidate in the walk below may equal it.
  if (count <= 0 || !(level < context.candidates[0].score)) return kNoCandidate;
  TemplateTable table;
  if (const int opened = openCountedTable(context, table); opened != kEngineOk) return opened;
  // Starts after the candidate shown last and wraps: of 3 candidates, position 2 leads to 0 and
  // position 0 to 1.
  int i = context.candidatePos + 1 >= count || context.candidatePos < 0 ? 0 : context.candidatePos + 1;
  bool found = false;
  // A full lap comes back to the candidate shown last, so a sole acceptable one is shown again.
  for (int walked = 0; walked < count && !found; ++walked) {
    const TemplateCandidate& c = context.candidates[i];
    found = c.score >= level && c.slot >= 0 && c.slot < table.slotCount() && table.status(c.slot) == kTemplateMatchTarget;
    if (!found) i = (i + 1) % count;
  }
  // The statuses may have changed since the matching: none acceptable is no match.
  if (!found) return kEngineNoTemplate;
  const TemplateCandidate chosen = context.candidates[i];
  if (bestScore != nullptr) *bestScore = chosen.score;
  double score = 0;
  const int placed =
      loadAndFit(context, table, chosen.slot, kinds, current, templateLines, pageLines, level, &score, context.nameBuffer);
  if (placed != kEngineOk) return placed;
  // Position and slot advance only after a successful load, so a failed one leaves the walk where
  // it was.
  context.candidatePos = i;
  context.matchedSlot = chosen.slot;
  return kEngineOk;
}

int readTemplateForShow(TemplateContext& context, int slot, bool fit, Fld** current, KeisenLists* templateLines,
                        const KeisenLists* pageLines, const CPICT_INFO& page) {
  deriveTemplateParams(templateResolution(page));
  TemplateTable table;
  if (const int loaded = loadTemplateTable(context.tablePath, table); loaded != kEngineOk) return loaded;
  // Tested before the lists are emptied, so an unusable slot leaves the caller's template in
  // place.
  if (slot < 0 || slot >= table.slotCount() || table.status(slot) == kTemplateFree) return kEngineFileRead;
  freeFldList(current);
  emptyLines(templateLines);
  const int read = readTemplate(context, table, slot, nullptr, current, templateLines, context.nameBuffer);
  if (read != kEngineOk) return read;
  int result = kEngineOk;
  if (fit) {
    double score = 0;
    if (fitTemplate(&score, *current, pageLines, templateLines, templateMatchLevel) != kEngineOk) return kEngineNoMemory;
    // A fit equal to the level is no match here, although matchTemplates accepts it. Either way
    // the template stays loaded and is marked accepted below.
    if (templateMatchLevel < score) {
      context.matchedSlot = slot;
      context.candidatePos = 0;
    } else {
      result = kEngineNoTemplate;
    }
  }
  context.accepted = 1;
  if (context.ownerWindow != nullptr) quvel::ui::engineUi().invalidateWindow(context.ownerWindow, true);
  return result;
}

int readTemplateBySlot(TemplateContext& context, int slot, Fld** current, KeisenLists* pageLines,
                       const CPICT_INFO& page) {
  TemplateNameRecord record;
  if (readTemplateNameRecord(context.folder, slot, record) != 0) return kEngineNotRun;
  const int read = readTemplateForShow(context, slot, record.noAdjust != 1, current, &context.keisenLists, pageLines,
                                       page);
  // kEngineNoTemplate goes on, because the template is loaded all the same and its lines can still
  // replace the page's.
  if (read != kEngineOk && read != kEngineNoTemplate) return read;
  if (record.useRules == 1 && pageLines != nullptr) {
    // The fit has used the page's lines by now; freeing them any earlier would leave it nothing to
    // fit onto.
    emptyLines(pageLines);
    *pageLines = context.keisenLists;
    // The nodes now belong to pageLines. Without this reset both would own them, and emptying the
    // context's lists later would free them a second time.
    context.keisenLists = KeisenLists{};
    sortHKeisen(pageLines->horizontal);
    sortVKeisen(pageLines->vertical);
  }
  return 0;
}

}  // namespace dorvane
