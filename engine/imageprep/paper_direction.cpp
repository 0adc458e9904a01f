// Paper direction by letter recognition: samples, the four-way recognition,
// the two votes and the drivers.

#include "engine/imageprep/paper_direction.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/core/bit_rows.h"
#include "engine/core/components.h"
#include "engine/core/scoped_picture.h"
#include "engine/imageprep/bit_image.h"
#include "engine/imageprep/imageprep_results.h"
#include "engine/imageprep/near_components.h"
#include "engine/imageprep/sample_outlines.h"
#include "engine/imageprep/skew_estimate.h"
#include "records/outline_lists.h"
#include "platform/imageio/imageio.h"

using dorvane::imageprep::kNoMemory;

namespace {

// The seed is a constant, so the 62 draws in selectPaperSamples depend only on how many items
// qualify, not on earlier pages.
constexpr std::uint32_t kSampleSeed = 121101;
constexpr std::size_t kVoteSize = 70;
constexpr std::size_t kAlwaysSampled = 8;
// The same floor of eight serves several stages: components found, samples chosen, samples counted
// by the page-wide vote, and the yield of a single grid cell.
constexpr std::size_t kMinSamples = 8;
constexpr std::int32_t kPageLimit = 1000000;
constexpr std::int32_t kCellLimit = 100000;
constexpr std::int32_t kPageMargin = 16;  // pixels left out at the top and left
constexpr std::int32_t kCellEdge = 16;    // pixels
constexpr int kGridMaxCells = 50;
constexpr int kGridMaxSamples = 70;
constexpr int kGridMinSamples = 15;
// Indexed by the direction d of a tally. A sample that read best after one clockwise turn has d 1
// and gives 270, which runDriver carries out as one turn to the right.
constexpr std::int16_t kAngles[4] = {0, 270, 180, 90};
// The direction of a half turn (180 degrees).
constexpr int kHalfTurn = 2;

// A 1-bit work box cleared as line recognition clears its boxes.
void clearBox(Recg& box) {
  // The coordinates are wiped along with the candidates, so a caller has to set the box position
  // after this call, not before it.
  box.x1 = box.y1 = box.x2 = box.y2 = 0;
  std::fill(std::begin(box.codes), std::end(box.codes), std::uint16_t{0});
  std::fill(std::begin(box.distances), std::end(box.distances), std::uint16_t{0});
  std::fill(std::begin(box.flags), std::end(box.flags), std::uint8_t{0});
  std::fill(std::begin(box.confidence), std::end(box.confidence), std::uint8_t{0});
  box.candidateCount = 0;
  box.segKind = 0;
  box.attribute = 0;
  box.learned = 0;
}

// A sample's own reading: the vote compares the first distances of its four
// turns, for which the box's own reading serves. The second readings of a
// poorly read box (its strokes thinned or smoothed), which most samples of a
// degraded page would get, cost as much as the reading again.
std::int16_t recogniseBox(const RecognitionPort& recognition, const CPICT_INFO* image, Recg* box) {
  // The mode is asked for on every reading and chooses the recogniser, while the vote takes its
  // limits once from paperThresholds. The mode must therefore stay the same throughout a vote, or
  // distances would be held against the other recogniser's limits.
  if (recognition.chineseMode() != 0) return recognition.recognizeChineseBox(image, box, nullptr);
  return recognition.recognizeCharOnce(image, box, nullptr, 3);
}

// Mixed grade 1, zoom 2 and character kinds (0, 0) for the samples. 1, or
// the failing result of the zoom or the kinds.
int prepareRecogniser(const RecognitionPort& recognition) {
  // Both votes run this before their first reading. The grade setter's result is not looked at;
  // the zoom and the kinds stop the set-up on a result below 1.
  recognition.setMixedGrade(1);
  if (const std::int16_t r = recognition.setCharZoom(2); r < 1) return r;
  if (const std::int16_t r = recognition.setCharKind(0, 0); r < 1) return r;
  return 1;
}

// The first-candidate distance of one sample in each of the four
// directions. 1 or kNoMemory.
int recogniseFourWays(const RecognitionPort& recognition, const CPICT_INFO* page, const Outline& c,
                      std::int32_t distances[4]) {
  const std::int32_t w = boxWidth(c), h = boxHeight(c);
  // The longer side is rounded up to a multiple of 8, so the cut fills whole bytes and has room
  // for the box in any quarter turn. A 20 by 30 box gives (30 + 7) / 8 * 8 = 32.
  const std::int32_t side = (std::max(w, h) + 7) / 8 * 8;
  // The square starts at the component's corner and is clipped at the page's right and bottom
  // edges, so near an edge it can be narrower or lower than `side`. That is why width and height
  // are measured again after each turn.
  const quvel::Rect square{c.x1, c.y1, std::min(c.x1 + side - 1, page->bytesPerRow * 8 - 1),
                           std::min(c.y1 + side - 1, page->height - 1)};
  ScopedPicture sample;
  if (cutImageRect(square, &sample.p, page) != 1) return kPaperNoMemory;
  Recg box{};
  clearBox(box);
  box.x2 = w - 1;
  box.y2 = h - 1;
  // Each pass turns the result of the pass before, so the quarter turns add up and pass d reads
  // the sample after d clockwise turns.
  for (int d = 0; d < 4; ++d) {
    if (recogniseBox(recognition, &sample.p, &box) < 1) return kPaperNoMemory;
    distances[d] = box.distances[0];
    // The fourth reading needs no further turn, and `where` has only three entries.
    if (d == 3) break;
    ScopedPicture turned;
    if (rotateBitImageRight(&sample.p, &turned.p) != kBitImageOk) return kPaperNoMemory;
    std::swap(sample.p, turned.p);
    const std::int32_t b = sample.p.bytesPerRow * 8, hh = sample.p.height;
    clearBox(box);
    // Where the component, cut into the top left corner, lands after one, two and three right
    // turns: top right, bottom right, bottom left. For a 20 by 30 box in a 32 pixel square, the
    // first turn gives x 2..31 and y 0..19. Width and height trade places on the odd turns.
    const quvel::Rect where[3] = {{b - h, 0, b - 1, w - 1}, {b - w, hh - h, b - 1, hh - 1}, {0, hh - w, h - 1, hh - 1}};
    box.x1 = where[d].x1;
    box.y1 = where[d].y1;
    box.x2 = where[d].x2;
    box.y2 = where[d].y2;
  }
  return 1;
}

// Per-direction tallies of a vote.
struct DirectionTally {
  // Distances are summed per direction, split at the accept limit. A sample adds one reading to
  // either the accepted or the rejected side of each direction.
  std::int64_t acceptedSum[4] = {};
  std::int32_t acceptedCount[4] = {};
  std::int64_t rejectedSum[4] = {};
  std::int32_t rejectedCount[4] = {};
  // How often a direction had the smallest distance of a sample; directions tied for it are each
  // credited. The grid vote leaves this at zero.
  std::int32_t best[4] = {};
};

// The comparison must be strict: on a tie the lower direction stays, so upright wins any tie it is
// part of, and four equal sums give 0.
template <class Better>
int pickDirection(const std::int64_t* values, Better better) {
  int chosen = 0;
  for (int d = 1; d < 4; ++d) {
    if (better(values[d], values[chosen])) chosen = d;
  }
  return chosen;
}

// A sum of zero means that no reading was rejected in that direction, which is the best possible
// score. Two rejected readings of 1200 and 1300 (2500) beat three of 1100 (3300).
int smallestRejected(const DirectionTally& t) {
  return pickDirection(t.rejectedSum, [](std::int64_t a, std::int64_t b) { return a < b; });
}
// The sum grows with the number of accepted readings, so this favours the direction that was read
// most often: ten readings of 400 (4000) beat five of 700 (3500).
int largestAccepted(const DirectionTally& t) {
  return pickDirection(t.acceptedSum, [](std::int64_t a, std::int64_t b) { return a > b; });
}

// The votes write *angle only through here, so an undecided or failed vote leaves the caller's
// value as it was.
int decide(std::int16_t* angle, int d) {
  *angle = kAngles[d];
  return kPaperDecided;
}

// The page-wide decision from the tallies: the direction, or -1.
int pageWideDecision(const DirectionTally& t) {
  // Three opinions are compared: least rejected (dR), most accepted (dA) and most often best (dB).
  // Each path below returns either dB or -1; the other two can only confirm or block it.
  const int dR = smallestRejected(t), dA = largestAccepted(t);
  std::int64_t best[4];
  std::copy(std::begin(t.best), std::end(t.best), best);
  const int dB = pickDirection(best, [](std::int64_t a, std::int64_t b) { return a > b; });
  // When even the least rejected direction has more rejected readings than dA has accepted ones,
  // the page reads too badly to decide anything.
  if (t.rejectedCount[dR] > t.acceptedCount[dA]) return -1;
  // A mean over no accepted reading leaves the page undecided.
  auto mean = [&t](int d, std::int64_t* m) {
    if (t.acceptedCount[d] == 0) return false;
    *m = t.acceptedSum[d] / t.acceptedCount[d];
    return true;
  };
  std::int64_t m1 = 0, m2 = 0;
  // Both distance sums agree. From here on, dB either matches them or has to prove itself against
  // them.
  if (dR == dA) {
    if (dB == dR) return dB;
    if (t.acceptedCount[dR] < t.acceptedCount[dB]) return dB;
    // Upright leads both distance sums and has at least as many accepted
    // readings: more best readings elsewhere are no clear win for a turn, so
    // the page stays as it is.
    if (dR == 0) return -1;
    // The lead in accepted readings outweighs the lead in best readings. With 30 against 26
    // accepted and 10 against 12 best, 4 > 2 leaves the page undecided.
    if (t.acceptedCount[dR] - t.acceptedCount[dB] > t.best[dB] - t.best[dR]) return -1;
    // The last test is the mean accepted distance, where smaller is better. dB has to be strictly
    // lower, and equal means leave the page undecided.
    if (!mean(dR, &m1) || !mean(dB, &m2)) return -1;
    return m1 > m2 ? dB : -1;
  }
  // Only the rejected sums disagree, so dB has to beat dR on the mean accepted distance.
  if (dA == dB) {
    if (!mean(dR, &m1) || !mean(dB, &m2)) return -1;
    return m1 > m2 ? dB : -1;
  }
  // Only the accepted sums disagree, so dB has to beat dA on the mean accepted distance.
  if (dR == dB) {
    if (!mean(dA, &m1) || !mean(dB, &m2)) return -1;
    return m1 > m2 ? dB : -1;
  }
  // Three different opinions give no majority.
  return -1;
}

// The components of a rectangle of the page, kept in the image. 1 (the list
// may be null or empty) or kNoMemory.
int extractSamples(Outline** list, CPICT_INFO* image, const quvel::Rect& rect, std::int32_t limit) {
  // The floor of 20 takes over when the resolution is so low that the scaled value would drop
  // below it.
  const std::int32_t minimum = std::max(skewTenths(5, image->workResolution), 20);
  const int r = extractOutlineList(list, image, rect, 1, minimum, limit, 1);
  // Only running out of memory is reported as a failure. Any other result counts as 1, so callers
  // have to check the list itself.
  return r == kComponentNoMemory ? kPaperNoMemory : 1;
}

// A ratio of exactly 1:2 is kept: 20 by 40 stays, 20 by 41 goes. The 64-bit products cannot
// overflow on large boxes.
bool moreThanTwiceLong(const Outline& o) {
  const std::int64_t w = boxWidth(o), h = boxHeight(o);
  return h * 100 > w * 200 || w * 100 > h * 200;
}

// Squareness: how far w:h is from 1:1 or 1:2 either way.
float squarenessOf(const Outline& o) {
  // The smallest of four gaps counts, so lying and standing shapes score alike. 20 by 40 gives 0,
  // 38 by 40 gives 0.05, and 30 by 40 gives 0.25, which just misses the wider limit in
  // selectPaperSamples.
  const float w = static_cast<float>(boxWidth(o)), h = static_cast<float>(boxHeight(o));
  return std::min({std::fabs(1.0f - w / h), std::fabs(1.0f - h / w), std::fabs(0.5f - w / h),
                   std::fabs(0.5f - h / w)});
}

// One grid cell's sample components into *samples. 1 when the cell gave
// eight or more, 0 when it gave none, kNoMemory.
int collectCellSamples(const LayoutMeasures& layout, Outline** samples, CPICT_INFO* image, const quvel::Rect& cell) {
  std::int16_t kind = 0;
  if (layout.areaKind(&kind, image, cell) == kNoMemory) return kPaperNoMemory;
  // Cells of these two kinds are passed over before the costlier component search.
  if (kind == 101 || kind == 104) return 0;
  OwnedOutlines found;
  if (extractSamples(&found.list, image, cell, kCellLimit) != 1) return kPaperNoMemory;
  if (found.list == nullptr) return 0;
  const std::int32_t dpi = image->workResolution;
  const std::int32_t largest = skewMillimetres(5, dpi), smallest = skewTenths(11, dpi);
  // Oversized components go before the merge, so that they cannot draw neighbouring characters
  // into themselves. The size is not tested again afterwards, so a merged component may exceed
  // `largest`.
  deleteOutlines(found.list, [largest](const Outline& o) { return boxWidth(o) > largest || boxHeight(o) > largest; });
  mergeNearComponents(found.list, skewMillimetres(2, dpi), skewTenths(2, dpi));
  // Small pieces are dropped only after the merge, which gives the parts of a broken character the
  // chance to join first. Both sides must be small, so a long thin stroke survives this test.
  deleteOutlines(found.list, [smallest](const Outline& o) { return boxWidth(o) < smallest && boxHeight(o) < smallest; });
  deleteOutlines(found.list, moreThanTwiceLong);
  // A component close to the cell's border may be only the part of a character that fell inside
  // the cell. With cell.x1 at 100, the first accepted x1 is 117.
  deleteOutlines(found.list, [&cell](const Outline& o) {
    return o.x1 <= cell.x1 + kCellEdge || o.x2 >= cell.x2 - kCellEdge || o.y1 <= cell.y1 + kCellEdge ||
           o.y2 >= cell.y2 - kCellEdge;
  });
  if (numberOfOutline(found.list) < static_cast<int>(kMinSamples)) return 0;
  return addOutline(&found.list, samples) == kComponentOk ? 1 : kPaperNoMemory;
}

// The number of grid cells across a length: `wanted`, fewer when they would
// be shorter than `minimum`, at least 1.
std::int32_t gridCells(std::int32_t length, std::int32_t wanted, std::int32_t minimum) {
  // With 5 cells wanted and a minimum of 300, a length of 2000 gives 5 (400 each), while 1000
  // would give 200 each and so gets 1000 / 300 = 3. The test for minimum > 0 keeps the division
  // defined when the minimum scales down to zero.
  std::int32_t count = length / wanted < minimum && minimum > 0 ? length / minimum : wanted;
  return length < minimum || count < 1 ? 1 : count;
}

// The page-wide fallback of the grid sampling. 1 with *samples holding at
// least eight components, 0 with none, kNoMemory.
int collectPageSamples(Outline** samples, CPICT_INFO* image) {
  const std::int32_t dpi = image->workResolution;
  const quvel::Rect page{kPageMargin, kPageMargin, image->bytesPerRow * 8, image->height};
  if (extractSamples(samples, image, page, kPageLimit) != 1) return kPaperNoMemory;
  if (*samples == nullptr) return 0;
  // Unlike the cell sampling, this applies neither size limits nor a border test, so a page that
  // gave too few samples there can still reach eight here.
  mergeNearComponents(*samples, skewMillimetres(2, dpi), skewTenths(2, dpi));
  deleteOutlines(*samples, moreThanTwiceLong);
  if (numberOfOutline(*samples) < static_cast<int>(kMinSamples)) {
    // The list is emptied before returning 0, so too few components look the same to the caller as
    // none.
    freeOutlineList(samples);
    return 0;
  }
  return 1;
}

// Renews all 521 words in place, each XORed with the word 32 places before it in the sequence. The
// first 32 reach back into the old block (word 0 uses old word 489), the rest use words already
// renewed (word 32 uses new word 0), so both loops must run upwards and in this order.
void refillSampleRandom(SampleRandom& state) {
  std::uint32_t* w = state.words;
  for (int i = 0; i < 32; ++i) w[i] ^= w[i + 489];
  for (int i = 32; i < 521; ++i) w[i] ^= w[i - 32];
}

// detect(&found) runs one detection on the image.
template <class Detection>
int runDriver(Detection detect, CPICT_INFO* image, std::int16_t turn, std::int16_t* angle) {
  // This is tested before *angle is cleared, so the caller's angle stays untouched for a picture
  // without pixels.
  if (image == nullptr || image->pixels == nullptr) return kPaperDriverNoPixels;
  *angle = 0;
  // Starts at 0 because a vote without samples reports a decision without writing an angle; the
  // page then counts as upright.
  std::int16_t found = 0;
  const int r = detect(&found);
  // Every failure, also a failing set-up of the recogniser, is a failure
  // here: none of them has decided anything.
  if (r < 0) return kPaperDriverFailed;
  if (r == kPaperUndecided) return kPaperDriverUndecided;
  *angle = found;
  if (found == 0) return kPaperDriverUpright;
  // Without `turn` the angle is only reported and the picture stays as it is.
  if (turn == 0) return kPaperDriverTurned;
  ScopedPicture turned;
  // 90 is a counter-clockwise turn and goes left; 270 is the same as one clockwise turn and goes
  // right.
  const int t = found == 90    ? rotateBitImageLeft(image, &turned.p)
                : found == 180 ? rotateBitImage180(image, &turned.p)
                               : rotateBitImageRight(image, &turned.p);
  if (t != kBitImageOk) return kPaperDriverFailed;
  // The old pixels are released only once the turned page exists, so a failed rotation leaves the
  // image intact.
  ClearCPictInfo(image);
  *image = turned.p;
  // `image` now owns the turned pixels. Resetting this record keeps `turned` from releasing them
  // when it goes out of scope.
  InitCPictInfo(&turned.p);
  return kPaperDriverTurned;
}

}  // namespace

PaperThresholds paperThresholds(const RecognitionPort& recognition) {
  return recognition.chineseMode() != 0 ? PaperThresholds{900, 400} : PaperThresholds{1100, 500};
}

// A linear congruential generator supplies the start. Each step shifts its top bit into u, so
// after 32 steps the word consists entirely of new bits. Seventeen such words are then stretched
// to the full 521.
void initSampleRandom(std::uint32_t seed, SampleRandom& state) {
  std::uint32_t* w = state.words;
  std::uint32_t s = seed, u = 0;
  for (int i = 0; i < 17; ++i) {
    for (int b = 0; b < 32; ++b) {
      s = s * 1485240501u + 1u;
      u = (u >> 1) | (s & 0x80000000u);
    }
    w[i] = u;
  }
  // Word 16 has no word 17 places before it, so its own value stands in. The loop below applies
  // the same formula from word 17 on, beginning with words 0, 1 and 16.
  w[16] = (w[16] << 23) ^ (w[0] >> 9) ^ w[15];
  for (int i = 17; i < 521; ++i) w[i] = (w[i - 17] << 23) ^ (w[i - 16] >> 9) ^ w[i - 1];
  for (int r = 0; r < 3; ++r) refillSampleRandom(state);
  // Marks the block as used up: the first call of nextSampleRandom steps to 521 and refills once
  // more before it hands out word 0.
  state.index = 520;
}

std::uint32_t nextSampleRandom(SampleRandom& state) {
  if (++state.index >= 521) {
    refillSampleRandom(state);
    state.index = 0;
  }
  return state.words[state.index];
}

// The sort is stable, so items equal in both keys keep their list order and the choice stays
// repeatable.
std::size_t selectPaperSamples(std::vector<PaperSample>& items) {
  std::stable_sort(items.begin(), items.end(), [](const PaperSample& a, const PaperSample& b) {
    if (a.squareness != b.squareness) return a.squareness < b.squareness;
    return a.longerSide > b.longerSide;
  });
  // Counts the leading items below the limit. This works only because the items are already sorted
  // by squareness.
  const auto below = [&items](float limit, std::size_t within) {
    std::size_t k = 0;
    while (k < within && items[k].squareness < limit) ++k;
    return k;
  };
  const std::size_t k = below(0.1f, items.size());
  if (k >= kVoteSize) {
    SampleRandom random;
    initSampleRandom(kSampleSeed, random);
    // Swapping instead of copying means no component can be chosen twice. With k = 200, a draw of
    // 150 brings item 150 into place p, while a draw of 30 leaves p's own item there. The first
    // eight places are never touched.
    for (std::size_t p = kAlwaysSampled; p < kVoteSize; ++p) {
      const std::size_t j = nextSampleRandom(random) % static_cast<std::uint32_t>(k);
      if (j >= kVoteSize) std::swap(items[p], items[j]);
    }
    return kVoteSize;
  }
  if (k >= kMinSamples) return k;
  // With five items below 0.1 and twelve below 0.25, the vote reads twelve. The search stops at
  // 70, so the wider limit cannot exceed the vote size.
  const std::size_t m = below(0.25f, std::min(items.size(), kVoteSize));
  return m < kMinSamples ? 0 : m;
}

// Columns are checked against the row's bytes, not its width, so a rectangle may reach into the
// padding bits at the right.
int cutImageRect(const quvel::Rect& rect, CPICT_INFO* out, const CPICT_INFO* source) {
  if (source == nullptr || source->pixels == nullptr || rect.x1 < 0 || rect.y1 < 0 || rect.x2 < rect.x1 ||
      rect.y2 < rect.y1 || rect.x2 >= source->bytesPerRow * 8 || rect.y2 >= source->height)
    return -150;
  const std::int32_t stride = (rect.x2 - rect.x1 + 8) / 8, height = rect.y2 - rect.y1 + 1;
  std::uint8_t* pixels = allocZeroed(std::size_t(stride) * std::size_t(height));
  if (pixels == nullptr) return kPaperNoMemory;
  // The copied record still points to the source's colour table and file path. Both are cleared
  // below, so the two pictures do not share them.
  CPICT_INFO cut = *source;
  cut.pixels = pixels;
  cut.colorTable = nullptr;
  cut.colorCount = 0;
  cut.filePath = nullptr;
  cut.bytesPerRow = stride;
  // The width covers whole bytes, clear bits included: a rectangle 10 pixels wide gives a stride
  // of (9 + 8) / 8 = 2 and a width of 16.
  cut.width = stride * 8;
  cut.height = height;
  const std::int32_t shift = rect.x1 & 7, span = rect.x2 - rect.x1 + 1;
  for (std::int32_t r = 0; r < height; ++r) {
    const std::uint8_t* from = bitRow(*source, rect.y1 + r) + rect.x1 / 8;
    const std::uint8_t* end = bitRow(*source, rect.y1 + r) + source->bytesPerRow;
    std::uint8_t* to = pixels + std::size_t(r) * std::size_t(stride);
    for (std::int32_t b = 0; b < stride; ++b) {
      // Each output byte is taken from two neighbouring source bytes. With shift 3, F6 and A0 form
      // F6A0, shifted to 7B500, and the cast keeps B5. Past the end of the row a zero is used, so
      // bits of the next row never leak in.
      const std::uint32_t hi = from + b < end ? from[b] : 0u, lo = from + b + 1 < end ? from[b + 1] : 0u;
      to[b] = static_cast<std::uint8_t>(((hi << 8 | lo) << shift) >> 8);
    }
    // Clear what lies right of the rectangle.
    const std::int32_t last = span - 1;
    to[last / 8] &= bitMaskTo(last);
    for (std::int32_t b = last / 8 + 1; b < stride; ++b) to[b] = 0;
  }
  // Until here *out is untouched, so a failure leaves the old picture in place.
  if (out->pixels != nullptr) ClearCPictInfo(out);
  *out = cut;
  return 1;
}

// One share is enough. With a lead of 130 and 150 percent and 20 accepted readings upright, 26
// turned readings pass whatever the best readings say. A lead of zero passes any tallies.
bool halfTurnLeads(const HalfTurnLead& lead, std::int32_t acceptedUpright, std::int32_t acceptedTurned,
                   std::int32_t bestUpright, std::int32_t bestTurned) {
  const bool accepted = std::int64_t(acceptedTurned) * 100 >= std::int64_t(acceptedUpright) * lead.acceptedPercent;
  const bool best = std::int64_t(bestTurned) * 100 >= std::int64_t(bestUpright) * lead.bestPercent;
  return accepted || best;
}

// Both shares are needed. With 150 and 200 percent against 20 accepted and 8 best readings
// upright, the turn needs at least 30 and 16.
bool quarterTurnLeads(const QuarterTurnLead& lead, std::int32_t acceptedUpright, std::int32_t acceptedTurned,
                      std::int32_t bestUpright, std::int32_t bestTurned) {
  const bool accepted = std::int64_t(acceptedTurned) * 100 >= std::int64_t(acceptedUpright) * lead.acceptedPercent;
  const bool best = std::int64_t(bestTurned) * 100 >= std::int64_t(bestUpright) * lead.bestPercent;
  return accepted && best;
}

int votePaperDirection(const RecognitionPort& recognition, CPICT_INFO* image, std::int16_t* angle,
                       const PaperSample* items, std::size_t count, const HalfTurnLead& lead) {
  // Returns before the recogniser's settings are changed and without writing *angle.
  if (count == 0) return kPaperDecided;
  if (const int r = prepareRecogniser(recognition); r < 1) return r;
  const PaperThresholds limit = paperThresholds(recognition);
  DirectionTally tally;
  std::size_t counted = 0;
  for (std::size_t i = 0; i < count; ++i) {
    std::int32_t distance[4];
    if (recogniseFourWays(recognition, image, *items[i].component, distance) != 1) return kPaperNoMemory;
    int rejected = 0, confident = 0;
    std::int32_t accepted[4] = {};
    for (int d = 0; d < 4; ++d) {
      if (distance[d] < limit.accept)
        accepted[d] = distance[d];
      else
        ++rejected;
      if (distance[d] < limit.confident) ++confident;
    }
    // A sample accepted in no turn says nothing, and one read confidently in several turns looks
    // alike in them. With limits 1100 and 500, distances 300, 800, 450 and 1200 have two confident
    // readings and are skipped.
    if (rejected == 4 || confident > 1) continue;
    ++counted;
    std::int32_t smallest = limit.accept;
    for (int d = 0; d < 4; ++d) {
      if (distance[d] < limit.accept) {
        tally.acceptedSum[d] += distance[d];
        ++tally.acceptedCount[d];
        smallest = std::min(smallest, distance[d]);
      } else {
        tally.rejectedSum[d] += distance[d];
        ++tally.rejectedCount[d];
      }
    }
    if (smallest >= limit.accept) continue;
    for (int d = 0; d < 4; ++d) {
      if (accepted[d] == smallest) ++tally.best[d];
    }
  }
  // Skipped samples do not count, so even a full set of 70 stays undecided when only seven were
  // usable.
  if (counted < kMinSamples) return kPaperUndecided;
  const int d = pageWideDecision(tally);
  // Only turns have to show a lead over upright; direction 0 passes as pageWideDecision found it.
  if (d == kHalfTurn && !halfTurnLeads(lead, tally.acceptedCount[0], tally.acceptedCount[kHalfTurn], tally.best[0],
                                       tally.best[kHalfTurn])) {
    return kPaperUndecided;
  }
  if ((d == 1 || d == 3) && !quarterTurnLeads(kQuarterTurnLead, tally.acceptedCount[0], tally.acceptedCount[d],
                                              tally.best[0], tally.best[d])) {
    return kPaperUndecided;
  }
  return d < 0 ? kPaperUndecided : decide(angle, d);
}

int votePaperDirectionByGrid(const RecognitionPort& recognition, CPICT_INFO* image, std::int16_t* angle,
                             Outline* samples) {
  if (samples == nullptr) return kPaperDecided;
  // The list is a ring whose head node carries no component, so a head that points to itself is an
  // empty list.
  if (samples->next == samples) return kPaperDecided;
  if (const int r = prepareRecogniser(recognition); r < 1) return r;
  const PaperThresholds limit = paperThresholds(recognition);
  DirectionTally tally;
  // Every component counts here: there is no test for confident readings and no tally of best
  // ones, so neither a half turn nor a quarter turn has a lead to show.
  for (const Outline* o = samples->next; o != samples; o = o->next) {
    std::int32_t distance[4];
    if (recogniseFourWays(recognition, image, *o, distance) != 1) return kPaperNoMemory;
    for (int d = 0; d < 4; ++d) {
      if (distance[d] < limit.accept) {
        tally.acceptedSum[d] += distance[d];
        ++tally.acceptedCount[d];
      } else {
        tally.rejectedSum[d] += distance[d];
        ++tally.rejectedCount[d];
      }
    }
  }
  const int dR = smallestRejected(tally), dA = largestAccepted(tally);
  // Both sums must name the same direction, and its accepted readings must at least equal its
  // rejected ones: 11 against 12 leaves the page undecided.
  if (dR != dA || tally.rejectedCount[dR] > tally.acceptedCount[dR]) return kPaperUndecided;
  return decide(angle, dR);
}

int detectPaperDirection(const RecognitionPort& recognition, CPICT_INFO* image, std::int16_t* angle,
                         const HalfTurnLead& lead) {
  const std::int32_t dpi = image->workResolution;
  OwnedOutlines found;
  const quvel::Rect page{kPageMargin, kPageMargin, image->bytesPerRow * 8, image->height};
  if (extractSamples(&found.list, image, page, kPageLimit) != 1) return kPaperNoMemory;
  if (numberOfOutline(found.list) == 0) return kPaperUndecided;
  const std::int32_t largest = skewTenths(50, dpi), smallest = skewTenths(11, dpi);
  // The order matters as in collectCellSamples: large components go before the merge, small ones
  // after it.
  deleteOutlines(found.list, [largest](const Outline& o) { return boxWidth(o) > largest || boxHeight(o) > largest; });
  mergeNearComponents(found.list, skewTenths(20, dpi), skewTenths(2, dpi));
  deleteOutlines(found.list, [smallest](const Outline& o) { return boxWidth(o) < smallest && boxHeight(o) < smallest; });
  // Looser than the cell sampling: up to 1:3 is kept. Long shapes score badly on squareness and so
  // sort towards the end.
  deleteOutlines(found.list, [](const Outline& o) {
    const std::int64_t w = boxWidth(o), h = boxHeight(o);
    return h > 3 * w || w > 3 * h;
  });
  // Drops components that fill more than 70 percent of their box, such as solid blocks: in a 20 by
  // 20 box, a count of 280 stays and 281 goes.
  deleteOutlines(found.list, [](const Outline& o) {
    return static_cast<double>(o.pixelCount) / (static_cast<double>(boxWidth(o)) * boxHeight(o)) > 0.7;
  });
  const int count = numberOfOutline(found.list);
  if (count < static_cast<int>(kMinSamples)) return kPaperUndecided;
  std::vector<PaperSample> items;
  try {
    // Room for all items is reserved up front, so running out of memory shows up here as a result
    // code and not as an exception from the loop below.
    items.reserve(static_cast<std::size_t>(count));
  } catch (const std::bad_alloc&) {
    return kPaperNoMemory;
  }
  // The items only point at the components, so `found` has to outlive the vote.
  for (Outline* o = found.list->next; o != found.list; o = o->next)
    items.push_back({o, std::max(boxWidth(*o), boxHeight(*o)), squarenessOf(*o)});
  const std::size_t voted = selectPaperSamples(items);
  if (voted == 0) return kPaperUndecided;
  return votePaperDirection(recognition, image, angle, items.data(), voted, lead);
}

int detectPaperDirectionByGrid(const RecognitionPort& recognition, const LayoutMeasures& layout, CPICT_INFO* image,
                               std::int16_t* angle) {
  const std::int32_t dpi = image->workResolution;
  const std::int32_t width = image->bytesPerRow * 8, height = image->height;
  const std::int32_t columns = gridCells(width, 5, skewMillimetres(30, dpi));
  const std::int32_t rows = gridCells(height, 10, skewMillimetres(15, dpi));
  // The division drops the remainder, so a strip narrower than one cell per row or column may stay
  // unsampled at the right and bottom. The inset keeps neighbouring cells apart.
  const std::int32_t cellW = width / columns, cellH = height / rows, inset = skewMillimetres(1, dpi);
  OwnedOutlines samples;
  int cells = 0;
  bool full = false;
  for (std::int32_t r = 0; r < rows && !full; ++r) {
    for (std::int32_t c = 0; c < columns && !full; ++c) {
      const quvel::Rect cell{c * cellW + inset, r * cellH + inset, (c + 1) * cellW - inset, (r + 1) * cellH - inset};
      const int got = collectCellSamples(layout, &samples.list, image, cell);
      if (got == kPaperNoMemory) return kPaperNoMemory;
      cells += got;
      // Tested after a whole cell has been added, so the list may end up longer than the limit.
      full = cells > kGridMaxCells || numberOfOutline(samples.list) > kGridMaxSamples;
    }
  }
  // Too few cell samples are thrown away rather than topped up, since the page-wide search would
  // find the same components again.
  if (numberOfOutline(samples.list) < kGridMinSamples) {
    freeOutlineList(&samples.list);
    const int r = collectPageSamples(&samples.list, image);
    // A 0 from the fallback is passed on as it is and means undecided to the driver.
    if (r != 1) return r;
  }
  if (numberOfOutline(samples.list) == 0) return kPaperUndecided;
  return votePaperDirectionByGrid(recognition, image, angle, samples.list);
}

int autoRotatePaperImage(const RecognitionPort& recognition, CPICT_INFO* image, std::int16_t turn,
                         std::int16_t* angle) {
  return autoRotatePaperImageWithLead(recognition, image, turn, angle, kAnyHalfTurn);
}

int autoRotatePaperImageWithLead(const RecognitionPort& recognition, CPICT_INFO* image, std::int16_t turn,
                                 std::int16_t* angle, const HalfTurnLead& lead) {
  const auto detect = [&](std::int16_t* found) { return detectPaperDirection(recognition, image, found, lead); };
  return runDriver(detect, image, turn, angle);
}

int autoRotatePaperImageByGrid(const RecognitionPort& recognition, const LayoutMeasures& layout, CPICT_INFO* image,
                               std::int16_t turn, std::int16_t* angle) {
  // No lead is handed over, as the grid vote takes none.
  const auto detect = [&](std::int16_t* found) { return detectPaperDirectionByGrid(recognition, layout, image, found); };
  return runDriver(detect, image, turn, angle);
}
