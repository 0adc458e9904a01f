#include "recog_jpn/recognize_char.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <span>
#include <vector>

#include "classify/wendrill.h"
#include "records/records.h"
#include "platform/brennick/brennick.h"
#include "platform/imageio/imageio.h"
#include "platform/pellory/pellory.h"
#include "recog_jpn/box_context.h"
#include "recog_jpn/box_lists.h"
#include "recog_jpn/box_normalise.h"
#include "recog_jpn/box_reading_memo.h"
#include "recog_jpn/box_smoothing.h"
#include "recog_jpn/box_thinning.h"
#include "recog_jpn/coarse_search.h"
#include "recog_jpn/dictionary_set.h"
#include "recog_jpn/engine_link.h"
#include "recog_jpn/fine_classification.h"
#include "recog_jpn/kestrun.h"
#include "recog_jpn/print_repair.h"
#include "recog_jpn/settings.h"
#include "recog_jpn/similar_shapes.h"

namespace quvel::kestrun {

namespace {

constexpr std::int32_t kOpinionGapLimit = 550;
constexpr std::int32_t kOpinionScoreLimit = 580;
constexpr std::int32_t kNoDistance = 32767;

}  // namespace

void ClassifierOpinion::reset() {
  count = 0;
  codes1.fill(0);
  codes2.fill(0);
  codes3.fill(0);
  distances1.fill(kNoDistance);
  distances2.fill(kNoDistance);
  distances3.fill(kNoDistance);
}

bool secondOpinionWanted(std::uint32_t engineMode, float s0, float s1) {
  if (engineMode == kEngineMultiValuedAll) return true;
  if (engineMode != kEngineSecondOpinion && engineMode != kEngineMultiValuedSecond) return false;
  const auto a = static_cast<std::int32_t>(s1 - s0);
  const auto b = static_cast<std::int32_t>(s0 * 0.125);
  return a < kOpinionGapLimit && a / 2 - b + 500 < kOpinionScoreLimit;
}

void fillRecgCandidates(Recg& box, const CandidateList& list, std::int16_t count) {
  count = std::clamp<std::int16_t>(count, 0, static_cast<std::int16_t>(kUsableCandidates));
  box.candidateCount = count;
  for (std::size_t k = 0; k < kUsableCandidates; ++k) {
    if (k < static_cast<std::size_t>(count)) {
      const CandidateEntry& e = list[k];
      box.codes[k] = e.code;
      box.distances[k] = e.scaledDistance >= kMaxScaledDistance
                             ? std::uint16_t{kRecgNoDistance}
                             : static_cast<std::uint16_t>(std::max(0.0f, std::trunc(e.scaledDistance)));
      box.flags[k] = (e.flagByte & kCodeIsPseudo) != 0 ? 1 : 0;
    } else {
      box.codes[k] = kRecgNoCode;
      box.distances[k] = kRecgNoDistance;
      box.flags[k] = 0;
    }
  }
  box.learned = (list[0].templateFlags & kTemplateLearned) != 0 ? 1 : 0;
}

namespace {

// The recogniser's working state for the box at hand: its own record of
// the caller's page, the candidate list and the character-kind map it
// fetched last (the look-alike additions read that one).
struct RecognitionState {
  CPICT_INFO image{};
  CandidateList candidates{};
  const std::uint8_t* kindMap = nullptr;
};

RecognitionState& recognitionState() {
  static RecognitionState state;
  return state;
}

const std::uint8_t* fetchKindMap(RecognitionState& state) {
  state.kindMap = getRcgAttrtbl();
  return state.kindMap;
}

// The box of a Recg as the work record holds it: top-left and size, cut
// to 32 bits (a box that does not fit reads as blank).
void setWorkBox(BoxWorkRecord& box, const Recg& r) {
  const std::int64_t width = std::int64_t{r.x2} - r.x1 + 1, height = std::int64_t{r.y2} - r.y1 + 1;
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  box.x = r.x1;
  box.y = r.y1;
  box.width = static_cast<std::int32_t>(std::clamp<std::int64_t>(width, 0, kMax));
  box.height = static_cast<std::int32_t>(std::clamp<std::int64_t>(height, 0, kMax));
}

// CharClassificationCE's result for a dictionary found damaged.
constexpr std::int16_t kClassifierDamaged = -123;

// The classifier library's opinion of the box. While the engine repairs
// degraded print, a box that needs repair is classified from its repaired
// picture (the page record is then marked as a full-width 1-bit picture).
void classifierOpinion(CPICT_INFO& image, const BoxWorkRecord& box, const std::uint8_t* kindMap,
                       std::int32_t directionMask, ClassifierOpinion& out) {
  out.reset();
  const std::int32_t x2 = box.x + box.width - 1, y2 = box.y + box.height - 1;
  auto classify = [&](const CPICT_INFO& picture, std::int32_t x1, std::int32_t y1, std::int32_t right,
                      std::int32_t bottom) {
    out.count = CharClassificationCE(&picture, x1, y1, right, bottom, kindMap, directionMask, out.codes1.data(),
                                     out.distances1.data(), out.codes2.data(), out.distances2.data(),
                                     out.codes3.data(), out.distances3.data());
  };
  if (engineLowQualityRecog() == 1) {
    const std::int16_t kind = classifyPrintQuality(image, box.x, box.y, box.width, box.height);
    if (kind != kRepairNone) {
      image.width = image.bytesPerRow * 8;
      image.bitsPerPixel = 1;
      CPICT_INFO repaired{};
      // A repair that cannot be made leaves the box to be read as it is.
      if (repairBoxImage(image, repaired, box.x, box.y, x2, y2, kind) == 0) {
        classify(repaired, 2, 2, repaired.width - 3, repaired.height - 3);
        ClearCPictInfo(&repaired);
        return;
      }
    }
  }
  classify(image, box.x, box.y, x2, y2);
}

// The multi-valued classifier's candidates replace the list's first ones.
void multiValuedOpinion(const BoxWorkRecord& box, const std::uint8_t* kindMap, std::int32_t directionMask,
                        CandidateList& list, BoxWorkRecord& record) {
  std::uint16_t codes[kClassifierCandidates] = {};
  std::int32_t distances[kClassifierCandidates] = {};
  const CPICT_INFO* grey = engineGreyImage();
  if (grey == nullptr) return;
  const std::int16_t n = CharClassificationMultiValued(grey, box.x, box.y, box.x + box.width - 1,
                                                       box.y + box.height - 1, codes, distances, kindMap, directionMask);
  if (n <= 0) return;
  const std::int16_t count = std::min<std::int16_t>(n, static_cast<std::int16_t>(kUsableCandidates));
  record.candidateCount = count;
  for (std::size_t k = 0; k < static_cast<std::size_t>(count); ++k) {
    list[k].code = codes[k];
    list[k].scaledDistance = static_cast<float>(distances[k]);
  }
}

bool needsGreyImage(std::uint32_t mode) { return mode == kEngineMultiValuedAll || mode == kEngineMultiValuedSecond; }

// The hashes of the box's pixels, for the memo keys: none when a reading
// of the box depends on more than its pixels (print repair, the grey image)
// or the box does not lie inside the picture.
std::optional<BoxPixelHashes> keyedBoxPixels(const CPICT_INFO& image, const BoxWorkRecord& box,
                                             std::uint32_t engineMode) {
  if (engineLowQualityRecog() == 1 || needsGreyImage(engineMode) || image.pixels == nullptr ||
      image.bytesPerRow <= 0)
    return std::nullopt;
  if (box.x < 0 || box.y < 0 || box.width < 1 || box.height < 1 ||
      std::int64_t{box.x} + box.width > std::int64_t{image.bytesPerRow} * 8 ||
      std::int64_t{box.y} + box.height > image.height)
    return std::nullopt;
  return boxPixelHashes(image, box.x, box.y, box.width, box.height);
}

// The memo key of a box about to be read: its pixels and its context. None
// when the reading depends on more than the key holds (print repair, the
// grey image) or the box does not lie inside the picture.
std::optional<BoxReadingKey> boxReadingKey(KindMapPrints& kindMapPrints, const CPICT_INFO& image,
                                           const BoxWorkRecord& box, const BoxContext& ctx,
                                           std::int32_t directionMask) {
  const std::optional<BoxPixelHashes> pixels = keyedBoxPixels(image, box, ctx.engineMode);
  if (!pixels) return std::nullopt;
  BoxReadingKey key;
  key.pixels = pixels->first;
  key.pixelsCheck = pixels->second;
  std::uint64_t c = 0;
  for (const std::int64_t v :
       {std::int64_t{ctx.shapeMask}, std::int64_t{ctx.exclusionMask}, std::int64_t{ctx.smallBox},
        std::int64_t{directionMask}, std::int64_t{ctx.engineMode}, std::int64_t{recogSettings().zoomLevel},
        std::int64_t{rcg__.kindRestriction}, std::int64_t{engineRejectoutRecog()}})
    c = mixContext(c, static_cast<std::uint64_t>(v));
  c = mixContext(c, reinterpret_cast<std::uintptr_t>(ctx.attributeFlags));
  c = mixContext(c, kindMapPrints.fingerprint(ctx.kindMap));
  key.context = c;
  return key;
}

// What readBoxFeatures returns when it was given a bar and proved its
// reading's best distance would not fall below it (no public status: the
// second readings alone pass a bar, and they take it as a refusal).
constexpr std::int16_t kReadingNotBelowBar = 2;
static_assert(kReadingNotBelowBar != kRcgOk && kReadingNotBelowBar != kRcgNothing);

std::int16_t readBoxFeatures(CPICT_INFO& image, Recg& r, BoxWorkRecord& box, const BoxContext& ctx,
                             std::int32_t directionMask, const std::optional<BoxReadingKey>& key,
                             BoxReadingExtent& written, std::optional<std::int32_t> bar = std::nullopt,
                             std::optional<float> coarseLimit = std::nullopt);

// Whether the fine stage may be told `bar` (the reading is wanted only when
// its best distance is below it) after the coarse search left `list`: in
// this engine mode nothing after the fine list reads more of it than its
// best distance (no second opinion, no confidence from the classifier
// library), and the coarse best is at or above the bar. The box's best
// distance is then the fine list's best when that is below the bar, since
// the fine list is taken whenever it beats the coarse one's truncated
// distance, and at or above the bar otherwise, whichever list is kept. The
// look-alikes added after the list stand behind its best.
bool finePassesBar(std::uint32_t mode, const CandidateList& list, std::optional<std::int32_t> bar) {
  return bar && mode == kEngineCoarseFine && engineRejectoutRecog() <= 0 &&
         list[0].scaledDistance >= static_cast<float>(*bar);
}

// How far above its bar the coarse best distance of a smoothed copy's
// reading may lie before the fine stage is skipped, for a box not thick
// enough to be read thinned. On degraded development pages 2 of the 751
// smoothed copies whose coarse best lay 900 or more above the bar came
// below it in the fine stage (of those less than 600 above, one in five
// did); the fine features and the fine classification are most of a second
// reading's cost. Thick boxes and their thinned copies have no such limit:
// in heavier print they come below their bar from further away.
constexpr float kSmoothedCoarseMargin = 900.0f;

// The box's fine projection into box.projection: from `features` when they
// hold it, else made from the box image its normalisation keeps (the box is
// normalised again first unless `normalised`) and kept in `features` when
// given. Returns kRcgOk, kRcgBlankBox, or another status of the feature
// steps.
std::int16_t fineFeatures(CPICT_INFO& image, BoxWorkRecord& box, const DictionarySet& set, BoxFeatures* features,
                          bool normalised) {
  const std::size_t n = std::min<std::size_t>(std::max<std::int16_t>(set.fine.n, 0), set.features.projection.size());
  if (features != nullptr && features->fineMade) {
    if (features->fineStatus == kRcgOk)
      std::copy(features->projection.begin(), features->projection.end(), box.projection);
    return features->fineStatus;
  }
  if (!normalised)
    if (const std::int16_t status = normaliseBox(image, box); status != kRcgOk) return status;
  const KeptBoxImage* kept = keptBoxImage();
  BoxWorkRecord keptBox = kept != nullptr ? kept->box : box;
  std::int16_t status = kept != nullptr ? pcmkwk2(&kept->image, &keptBox) : pcmkwk2(&image, &box);
  if (status == kRcgOk && featCompress(&box) != kRcgOk) status = kRcgNoMemoryLoading;
  if (features != nullptr && (status == kRcgOk || status == kRcgBlankBox)) {
    features->fineMade = true;
    features->fineStatus = status;
    if (status == kRcgOk) features->projection.assign(box.projection, box.projection + n);
  }
  return status;
}

// The key under which the features of `copy`'s pixels are kept: the box
// lies on the copy's margin with the work box's size. None when the box's
// own reading has no key (its reading depends on more than its pixels).
std::optional<BoxReadingKey> boxCopyFeatureKey(const ThinnedBox& copy, const BoxWorkRecord& work, bool keyed) {
  if (!keyed) return std::nullopt;
  const BoxPixelHashes pixels =
      boxPixelHashes(copy.picture, kThinnedBoxMargin, kThinnedBoxMargin, work.width, work.height);
  return BoxReadingKey{pixels.first, pixels.second, 0};
}

// Reads the box of `r` again from `copy` (the box's pixels changed, on a
// margin of kThinnedBoxMargin) and lets that reading replace the first in
// `r` when its best distance is below `bar(first best distance)`; `written`
// then tells what either reading wrote. The bar goes into the reading, which
// stops as soon as it can tell that its best distance will not fall below.
// The second reading keeps no reading in the memo (the memo keeps the final
// reading of the box's own pixels), but its features go to the feature memo
// when `keyed`: the same box changed the same way is read again in other
// contexts (direction masks, kind maps) as often as the box itself.
// With a `coarseMargin` the fine stage is skipped when the coarse best lies
// that far above the bar or further.
// Returns kRcgOk, or kRcgBadFile when the classifier library found its
// dictionary damaged in the second reading.
std::int16_t rereadBoxCopy(Recg& r, const ThinnedBox& copy, std::int32_t (*bar)(std::int32_t),
                           const BoxContext& ctx, std::int32_t directionMask, bool keyed,
                           BoxReadingExtent& written, std::optional<float> coarseMargin) {
  BoxWorkRecord& work = dictionarySet().features.box[0];
  const std::optional<BoxReadingKey> copyKey = boxCopyFeatureKey(copy, work, keyed);
  Recg second = r;
  second.x1 = second.y1 = kThinnedBoxMargin;
  second.x2 = kThinnedBoxMargin + work.width - 1;
  second.y2 = kThinnedBoxMargin + work.height - 1;
  setWorkBox(work, second);
  BoxReadingExtent secondWritten;
  CPICT_INFO picture = copy.picture;
  const std::int32_t wanted = bar(r.distances[0]);
  std::optional<float> coarseLimit;
  if (coarseMargin) coarseLimit = static_cast<float>(wanted) + *coarseMargin;
  const std::int16_t status =
      readBoxFeatures(picture, second, work, ctx, directionMask, copyKey, secondWritten, wanted, coarseLimit);
  setWorkBox(work, r);
  if (status == kRcgBadFile) return status;
  if (status != kRcgOk || second.candidateCount <= 0 || second.distances[0] == kRecgNoDistance ||
      second.distances[0] >= wanted)
    return kRcgOk;
  // The second reading started from the first's fields: what either wrote.
  written = BoxReadingExtent{std::max(written.candidates, secondWritten.candidates),
                             std::max(written.flags, secondWritten.flags), written.learned || secondWritten.learned};
  applyBoxReading(boxReadingOf(second, written), r);
  return kRcgOk;
}

// Whether `r` holds a reading whose best distance is above
// kPoorReadingDistance.
bool readingIsPoor(const Recg& r) {
  return r.candidateCount > 0 && r.codes[0] != kRecgNoCode && r.distances[0] != kRecgNoDistance &&
         r.distances[0] > kPoorReadingDistance;
}

// A box read poorly whose strokes are thick for its size is read a second
// time from its pixels thinned one step (box_thinning.h); one still read
// poorly whose strokes are thick enough to keep their width under a 3 x 3
// majority is read again from its pixels smoothed (box_smoothing.h). Each
// reading replaces the one before in `r` when its best distance is clearly
// smaller; the smoothed copy of a box not thick enough to be thinned gets
// no fine stage when its coarse best lies kSmoothedCoarseMargin above its
// bar or further. `keyed`: the box's reading has a memo key, so the
// features of its changed copies may be kept too. Returns kRcgOk, or kRcgBadFile when
// the classifier library found its dictionary damaged in a second reading.
std::int16_t rereadPoorBox(Recg& r, const CPICT_INFO& image, const BoxContext& ctx, std::int32_t directionMask,
                           bool keyed, BoxReadingExtent& written) {
  if (!readingIsPoor(r)) return kRcgOk;  // before the cost of measuring
  const BoxWorkRecord& work = dictionarySet().features.box[0];
  const std::int32_t x = work.x, y = work.y, width = work.width, height = work.height;
  const BoxStrokes strokes = measureBoxStrokes(image, x, y, width, height);
  ThinnedBox copy;
  const bool thick = thinnedReadingWanted(r.distances[0], strokes);
  if (thick && thinnedBoxPicture(image, x, y, width, height, copy) && copy.cleared > 0)
    if (const std::int16_t status =
            rereadBoxCopy(r, copy, thinnedReadingBar, ctx, directionMask, keyed, written, std::nullopt);
        status != kRcgOk)
      return status;
  if (!smoothedReadingWanted(r.distances[0], strokes) || !smoothedBoxPicture(image, x, y, width, height, copy) ||
      copy.cleared == 0)
    return kRcgOk;
  return rereadBoxCopy(r, copy, smoothedReadingBar, ctx, directionMask, keyed, written,
                       thick ? std::nullopt : std::optional<float>(kSmoothedCoarseMargin));
}

// Whether a box read poorly is read again from its changed copies
// (rereadPoorBox) in recognizeBox.
enum class SecondReadings { kRead, kSkip };

// The chain of recognition steps on one box of `image` (the recogniser's
// own record or the caller's), or the reading kept for the same pixels in
// the same context. A reading made without its second readings is not kept:
// the memo holds the box's final reading. Returns kRcgOk, kRcgNoMemoryLoading
// when a feature step failed, or kRcgBadFile when the classifier library
// found its dictionary damaged in what the box made it read.
std::int16_t recognizeBox(CPICT_INFO& image, Recg& r, const TextLine* line, std::int32_t directionMask,
                          SecondReadings second = SecondReadings::kRead) {
  DictionarySet& set = dictionarySet();
  BoxWorkRecord& box = set.features.box[0];
  setWorkBox(box, r);
  // The feature steps leave the box's rectangle as it is.
  const DistanceKernels& kernels = distanceKernels();
  const BoxContext ctx = makeBoxContext(line, box.width, box.height, directionMask,
                                        fetchKindMap(recognitionState()), recogSettings().engineMode,
                                        kernels.byteDistance, kernels.floatDistance);
  const std::optional<BoxReadingKey> key = boxReadingKey(set.kindMapPrints, image, box, ctx, directionMask);
  if (key)
    if (const BoxReading* kept = set.boxReadings.find(*key)) {
      applyBoxReading(*kept, r);
      return kRcgOk;
    }
  BoxReadingExtent written;
  std::int16_t result = readBoxFeatures(image, r, box, ctx, directionMask, key, written);
  if (second == SecondReadings::kSkip) return result;
  if (result == kRcgOk) result = rereadPoorBox(r, image, ctx, directionMask, key.has_value(), written);
  if (key && result == kRcgOk) set.boxReadings.keep(*key, boxReadingOf(r, written));
  return result;
}

// The steps of recognizeBox: the box's features, the coarse search, the
// fine classification and the second opinions, the look-alikes and the
// confidence. The features come from the feature memo when the box's pixels
// (`key`, when the box has one) were featured before. Results as
// recognizeBox; `written` tells which result fields of `r` a kRcgOk wrote.
// With a `bar` the caller wants the reading only when its best distance is
// below it: kReadingNotBelowBar when the fine stage proves it will not be
// (finePassesBar), and `r` is then left as it was. With a `coarseLimit` as
// well, kReadingNotBelowBar comes before the fine stage when finePassesBar
// holds and the coarse best is at or above the limit.
std::int16_t readBoxFeatures(CPICT_INFO& image, Recg& r, BoxWorkRecord& box, const BoxContext& ctx,
                             std::int32_t directionMask, const std::optional<BoxReadingKey>& key,
                             BoxReadingExtent& written, std::optional<std::int32_t> bar,
                             std::optional<float> coarseLimit) {
  // A blank box: every candidate field, not the learned flag.
  written = BoxReadingExtent{kRecgCandidates, kRecgCandidates, false};
  DictionarySet& set = dictionarySet();
  RecognitionState& state = recognitionState();
  const std::uint32_t mode = ctx.engineMode;
  CandidateList& list = state.candidates;
  resetRankedList(list, std::numeric_limits<std::int32_t>::max(), 0.0f);
  clearFeatures(set, box);

  // The features depend on the pixels and the zoom level only.
  std::optional<BoxReadingKey> featureKey;
  if (key) featureKey = BoxReadingKey{key->pixels, key->pixelsCheck, recogSettings().zoomLevel};
  BoxFeatures* features = featureKey ? set.boxFeatures.find(*featureKey) : nullptr;
  // Whether the box was normalised in this reading: the fine features read
  // the box image normalisation kept.
  bool normalised = false;
  std::int16_t status = kRcgOk;
  if (features != nullptr) {
    status = features->status;
    if (status == kRcgOk) std::copy(features->feature.begin(), features->feature.end(), box.feature);
  } else {
    status = pcmkwk(&image, &box);
    normalised = true;
    if (featureKey && (status == kRcgOk || status == kRcgBlankBox)) {
      features = &set.boxFeatures.keep(*featureKey);
      features->status = status;
      if (status == kRcgOk) std::copy_n(box.feature, kFeatureBytes, features->feature.begin());
    }
  }
  if (status == kRcgBlankBox) {
    (void)setSpaceToRECG(&r);
    return kRcgOk;
  }
  if (status != kRcgOk) return kRcgNoMemoryLoading;

  BoxLists lists(set, features, ctx);
  const std::int16_t coarse = lists.coarse(box, list);

  ClassifierOpinion opinion;
  bool classifierAsked = false;
  if ((coarse == kCoarseAmbiguous && mode >= kEngineCoarseFine) || mode == kEngineMultiValuedAll) {
    std::array<std::uint16_t, kVoteCodesPerOpinion> coarseCodes{};
    const std::size_t coarseCount = std::min<std::size_t>(std::max<std::int16_t>(box.candidateCount, 0), 4);
    for (std::size_t k = 0; k < coarseCount; ++k) coarseCodes[k] = list[k].code;

    if (coarseLimit && finePassesBar(mode, list, bar) && list[0].scaledDistance >= *coarseLimit)
      return kReadingNotBelowBar;
    status = fineFeatures(image, box, set, features, normalised);
    if (status == kRcgBlankBox) {
      (void)setSpaceToRECG(&r);
      return kRcgOk;
    }
    if (status != kRcgOk) return kRcgNoMemoryLoading;
    const std::optional<std::int32_t> fineBar = finePassesBar(mode, list, bar) ? bar : std::nullopt;
    if (lists.fine(box, list, fineBar) == kFineNoneWithin) return kReadingNotBelowBar;

    if (secondOpinionWanted(mode, list[0].scaledDistance, list[1].scaledDistance)) {
      const std::uint8_t* kindMap = fetchKindMap(state);
      if (mode == kEngineSecondOpinion) {
        classifierOpinion(image, box, kindMap, directionMask, opinion);
        classifierAsked = true;
        // A classifier dictionary found damaged where this box read it: the
        // box is not read from damaged values.
        if (opinion.count == kClassifierDamaged) return kRcgBadFile;
        box.candidateCount = mergeSecondOpinion(std::span(coarseCodes.data(), coarseCount), opinion.merged(), list,
                                                box.candidateCount);
      } else {
        multiValuedOpinion(box, kindMap, directionMask, list, box);
      }
    }
  }

  fillRecgCandidates(r, list, box.candidateCount);
  addLookAlikes(r, rcg__.kindRestriction != 0, state.kindMap);
  // The usable candidates' fields and the look-alikes added after them.
  written.candidates = static_cast<std::uint8_t>(
      std::max<std::int32_t>(kUsableCandidates, std::clamp<std::int32_t>(r.candidateCount, 0, kRecgCandidates)));
  written.flags = kUsableCandidates;
  written.learned = true;

  if (!needsGreyImage(mode)) {
    std::fill(std::begin(r.confidence), std::end(r.confidence), std::uint8_t{0});
    if (r.candidateCount != 0 && engineRejectoutRecog() > 0) {
      if (!classifierAsked) classifierOpinion(image, box, fetchKindMap(state), directionMask, opinion);
      if (opinion.count == kClassifierDamaged) return kRcgBadFile;
      r.confidence[0] = computeConfidence(r, opinion.forConfidence());
    }
  }
  return kRcgOk;
}

// What every entry checks first: a usable call, an open dictionary set and,
// in the engine modes that read it, the grey page image.
std::int16_t checkCall(const CPICT_INFO* image, Recg* r) {
  if (r == nullptr) return kRcgUnusable;
  if (needsGreyImage(recogSettings().engineMode) && engineGreyImage() == nullptr) {
    r->candidateCount = 0;
    return kRcgUnusable;
  }
  if (image == nullptr || !dictionarySet().open) return kRcgUnusable;
  return kRcgOk;
}

}  // namespace

void clearFeatures(DictionarySet& set, BoxWorkRecord& box) {
  FeatureTables& t = set.features;
  std::memset(t.rawFeature.data(), 0, kRawFineFeatureLength);
  std::memset(t.feature.data(), 0, kFeatureBytes);
  const std::size_t n = std::min<std::size_t>(std::max<std::int16_t>(set.fine.n, 0), t.projection.size());
  std::fill_n(t.projection.data(), n, 0.0f);
  box.rawFeature = t.rawFeature.data();
  box.feature = t.feature.data();
  box.projection = t.projection.data();
}

std::int16_t boxProjection(CPICT_INFO& image, DictionarySet& set, BoxWorkRecord& box) {
  clearFeatures(set, box);
  const std::optional<BoxPixelHashes> pixels = keyedBoxPixels(image, box, recogSettings().engineMode);
  BoxFeatures* features =
      pixels ? set.boxFeatures.find(BoxReadingKey{pixels->first, pixels->second, recogSettings().zoomLevel})
             : nullptr;
  if (features == nullptr) {
    if (const std::int16_t status = pcmkwk(&image, &box); status != kRcgOk) return status;
    return fineFeatures(image, box, set, nullptr, true);
  }
  // The box was featured by an earlier reading: its projection is kept
  // there too when that reading classified finely, else made now and kept.
  if (features->status != kRcgOk) return features->status;
  std::copy(features->feature.begin(), features->feature.end(), box.feature);
  return fineFeatures(image, box, set, features, false);
}

}  // namespace quvel::kestrun

using namespace quvel::kestrun;

namespace {

// recognizeChar and recognizeCharOnce: the caller's page through the
// recogniser's own record.
std::int16_t recognizeCallersBox(const CPICT_INFO* pageImage, Recg* r, const TextLine* line,
                                 std::int32_t directionMask, SecondReadings second) {
  if (const std::int16_t status = checkCall(pageImage, r); status != kRcgOk) return status;
  CPICT_INFO& image = recognitionState().image;
  image = CPICT_INFO{};
  image.pixels = pageImage->pixels;
  image.bytesPerRow = pageImage->bytesPerRow;
  image.height = pageImage->height;
  image.width = pageImage->bytesPerRow * 8;
  image.bitsPerPixel = 1;
  try {
    return recognizeBox(image, *r, line, directionMask, second);
  } catch (const std::bad_alloc&) {
    return kRcgNoMemoryLoading;
  }
}

}  // namespace

std::int16_t recognizeChar(const CPICT_INFO* pageImage, Recg* r, const TextLine* line, std::int32_t directionMask) {
  return recognizeCallersBox(pageImage, r, line, directionMask, SecondReadings::kRead);
}

std::int16_t recognizeCharOnce(const CPICT_INFO* pageImage, Recg* r, const TextLine* line,
                               std::int32_t directionMask) {
  return recognizeCallersBox(pageImage, r, line, directionMask, SecondReadings::kSkip);
}

std::int16_t recognizeAlternatives(CPICT_INFO* pageImage, Recg* stop, Recg* r, const TextLine* line,
                                   std::int32_t directionMask) {
  if (const std::int16_t status = checkCall(pageImage, r); status != kRcgOk) return status;
  // The chain of alternatives first, the last link first. An iterative
  // walk: a long chain must not use up the stack.
  std::vector<Recg*> chain;
  for (Recg* a = r->alternatives; a != nullptr && a != stop && a != r; a = a->alternatives) {
    if (std::find(chain.begin(), chain.end(), a) != chain.end()) break;  // a cycle ends the chain
    chain.push_back(a);
  }
  try {
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
      if ((*it)->codes[0] == 0)
        if (const std::int16_t status = recognizeBox(*pageImage, **it, line, directionMask); status != kRcgOk)
          return status;
    if (r->codes[0] != 0) return kRcgOk;  // recognised already
    return recognizeBox(*pageImage, *r, line, directionMask);
  } catch (const std::bad_alloc&) {
    return kRcgNoMemoryLoading;
  }
}
