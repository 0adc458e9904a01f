#include "recog_jpn/list_offers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <vector>
#include <utility>

#include "platform/brennick/brennick.h"
#include "recog_jpn/box_lists.h"
#include "recog_jpn/coarse_search.h"
#include "recog_jpn/distance_kernels.h"
#include "recog_jpn/fine_classification.h"
#include "recog_jpn/fixtures/memory_set.h"

namespace quvel::kestrun {
namespace {

using testing::openContext;

constexpr std::uint16_t kFirstCode = 0x889F;
constexpr int kCodes = 30;
// Shape masks of templates and classes: plain, of one writing direction,
// of another shape class.
constexpr std::uint8_t kMasks[] = {0x0F, 0x0F, 0x01, 0x01 | kShapeVerticalOnly, 0x01 | kShapeHorizontalOnly,
                                   0x0F | kShapeVerticalOnly, 0x02, 0x08 | kShapeHorizontalOnly};

// One red, yellow and green centroid with every template under the green
// one; templates and classes of 30 codes, one in five a copy of an earlier
// one (another code or the same), so that distances tie. The size model
// calls a box ambiguous when 14 times the gap between its two best
// distances is below the best (a wider reading may narrow the gap).
DictionarySetImage offersSet(std::mt19937& rng) {
  std::vector<CharTemplate> templates;
  std::uniform_int_distribution<int> value(0, 3), code(0, kCodes - 1), mask(0, std::size(kMasks) - 1);
  for (int i = 0; i < 150; ++i) {
    CharTemplate t = testing::fixtureTemplate(static_cast<std::uint16_t>(kFirstCode + code(rng)), 1);
    if (i % 5 == 4) t = templates[rng() % templates.size()];
    if (i % 10 == 9) t.code = static_cast<std::uint16_t>(kFirstCode + code(rng));
    if (i % 5 != 4)
      for (auto& b : t.feature) b = static_cast<std::uint8_t>(value(rng));
    t.shapeMask = kMasks[mask(rng)];
    t.norm = 0.0f;  // made at load
    templates.push_back(t);
  }
  DictionarySetImage f = testing::flatTreeSet(templates);
  f.fine.n = 3;
  f.fine.d = 3;
  f.fine.projection = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  f.fine.e2 = 1;
  f.fine.d1 = 0;
  f.fine.d2 = 1;
  f.fine.sizeModel = {0, 0, 0, 20, 0, 0, 0, 0};
  f.fine.classes.clear();
  std::uniform_int_distribution<int> level(-4, 4), perCode(1, 5);
  for (int c = 0; c < kCodes; ++c)
    for (int k = perCode(rng); k > 0; --k) {
      FineClassImage cls{static_cast<std::uint16_t>(kFirstCode + c), kMasks[mask(rng)], 0, 0, 0, {}};
      if (!f.fine.classes.empty() && rng() % 5 == 0)
        cls.mean = f.fine.classes[rng() % f.fine.classes.size()].mean;
      else
        cls.mean = {static_cast<float>(level(rng)), static_cast<float>(level(rng)), static_cast<float>(level(rng))};
      f.fine.classes.push_back(cls);
    }
  return f;
}

// A box's two lists and what the searches said.
struct Reading {
  CandidateList list{};
  CandidateList coarseList{};  // the list as the coarse search left it
  BoxWorkRecord box{};
  std::int16_t coarse = 0;
  std::int16_t fine = -1;  // not classified finely
};

void expectSameReading(const Reading& a, const Reading& b, const char* what) {
  EXPECT_EQ(a.coarse, b.coarse) << what;
  EXPECT_EQ(a.fine, b.fine) << what;
  EXPECT_EQ(a.box.candidateCount, b.box.candidateCount) << what;
  EXPECT_EQ(a.box.normalisedBestDistance, b.box.normalisedBestDistance) << what;
  for (std::size_t k = 0; k < kCandidateSlots; ++k) {
    EXPECT_EQ(a.list[k].code, b.list[k].code) << what << ", place " << k;
    EXPECT_EQ(a.list[k].source, b.list[k].source) << what << ", place " << k;
    EXPECT_EQ(a.list[k].distance, b.list[k].distance) << what << ", place " << k;
    EXPECT_EQ(a.list[k].scaledDistance, b.list[k].scaledDistance) << what << ", place " << k;
    EXPECT_EQ(a.list[k].flagByte, b.list[k].flagByte) << what << ", place " << k;
  }
}

class ListOffersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    selectDistanceKernels();
    rng_.seed(11);
    set_ = std::make_unique<DictionarySet>();
    testing::buildMemorySet(offersSet(rng_), *set_);
  }
  void randomBox() {
    std::uniform_int_distribution<int> value(0, 3), level(-4, 4);
    for (auto& b : feature_) b = static_cast<std::uint8_t>(value(rng_));
    for (auto& v : projection_) v = static_cast<float>(level(rng_)) * 0.5f;
  }
  // Reads the box as recognizeBox does: the coarse list, then the fine one
  // when the coarse list is ambiguous. `features`: the box's kept features
  // (none: a fresh reading that keeps nothing). `bar` goes to the fine
  // search.
  Reading read(BoxFeatures* features, const BoxContext& ctx, bool* replayed = nullptr,
               std::optional<std::int32_t> bar = std::nullopt, bool* guided = nullptr) {
    Reading r;
    r.box.feature = feature_.data();
    r.box.projection = projection_.data();
    resetRankedList(r.list, std::numeric_limits<std::int32_t>::max(), 0.0f);
    BoxLists lists(*set_, features, ctx);
    r.coarse = lists.coarse(r.box, r.list);
    if (replayed != nullptr) *replayed = lists.replayed();
    if (guided != nullptr) *guided = lists.guided();
    r.coarseList = r.list;
    if (r.coarse == kCoarseAmbiguous) r.fine = lists.fine(r.box, r.list, bar);
    return r;
  }

  std::mt19937 rng_;
  std::unique_ptr<DictionarySet> set_;
  std::array<std::uint8_t, kFeatureBytes> feature_{};
  std::array<float, 3> projection_{};
};

// A box read in one context, then in one that admits more writing
// directions, gets from the kept offers what a fresh reading in the second
// context gives, entry by entry, ties and distances included; with kernels
// that stop early and the fine classes passed over by their bounds.
TEST_F(ListOffersTest, AWiderReadingFromTheOffersEqualsAFreshOne) {
  struct Pair {
    const char* what;
    std::int32_t first, second;  // direction masks
    std::uint8_t shape;
  };
  const Pair pairs[] = {{"horizontal, then both", 1, 3, 0x0F}, {"vertical, then both", 2, 3, 0x0F},
                        {"horizontal twice", 1, 1, 0x0F},      {"both twice", 3, 3, 0x0F},
                        {"square box, horizontal then both", 1, 3, 0x01},
                        {"wide box, vertical then both", 2, 3, 0x02}};
  struct Kernels {
    ByteDistanceKernel byteDistance;
    FloatDistanceKernel floatDistance;
  };
  const Kernels kernels[] = {{testing::fullByteDistance, testing::fullFloatDistance},
                             {byteDistanceScalar, floatDistanceScalar},
                             {distanceKernels().byteDistance, floatDistance128}};  // eight classes at a time
  int replays = 0, fineReplays = 0, clearFirsts = 0;
  for (int round = 0; round < 60; ++round) {
    randomBox();
    for (const Pair& pair : pairs)
      for (const Kernels& k : kernels) {
        BoxContext first = openContext(2, pair.shape, pair.first), second = openContext(2, pair.shape, pair.second);
        first.byteDistance = second.byteDistance = k.byteDistance;
        first.floatDistance = second.floatDistance = k.floatDistance;
        const Reading fresh = read(nullptr, second);
        BoxFeatures features;
        const Reading kept = read(&features, first);
        ASSERT_TRUE(features.offers.coarseKept) << pair.what;
        bool replayed = false;
        const Reading replay = read(&features, second, &replayed);
        ASSERT_TRUE(replayed) << pair.what;
        expectSameReading(fresh, replay, pair.what);
        ++replays;
        if (features.offers.fineKept && replay.fine != -1) ++fineReplays;
        if (kept.fine == -1 && replay.fine != -1) ++clearFirsts;  // the search made again for the flags
      }
  }
  // Both ways of the fine list were taken.
  EXPECT_GT(fineReplays, replays / 10);
  EXPECT_GT(clearFirsts, 0);
}

// A fine search told a bar either finds a class near enough and makes the
// list the search without the bar makes, or leaves the coarse list as it
// was and keeps only the forms of the other direction with its cap; a wider
// reading from what it kept equals a fresh one, with the bar and without.
TEST_F(ListOffersTest, ABarredFineSearchMakesTheFullListOrLeavesTheCoarseOne) {
  set_->fine.e1 = 0;  // scaled distances of 0.9 times the distance, at least 1
  int none = 0, made = 0, capped = 0;
  for (int round = 0; round < 60; ++round) {
    randomBox();
    for (float& v : projection_) v += static_cast<float>(round % 3) * 3.0f;  // away from the classes
    for (const std::int32_t bar : {2, 8, 20, 60}) {
      const BoxContext first = openContext(2, 0x0F, 1), second = openContext(2, 0x0F, 3);
      const Reading full = read(nullptr, first);
      if (full.fine == -1) continue;  // the coarse list was clear
      BoxFeatures features;
      const Reading barred = read(&features, first, nullptr, bar);
      if (barred.fine == kFineNoneWithin) {
        ++none;
        if (features.offers.fineKept) ++capped;
        EXPECT_TRUE(!features.offers.fineKept || features.offers.fineCap < kWholeFineOffers);
        for (std::size_t k = 0; k < kCandidateSlots; ++k) {
          EXPECT_EQ(barred.list[k].code, full.coarseList[k].code) << bar << ", place " << k;
          EXPECT_EQ(barred.list[k].scaledDistance, full.coarseList[k].scaledDistance) << bar << ", place " << k;
        }
        // The full search's best, when it took the fine list, is no nearer.
        const bool tookFine = full.list[0].code != full.coarseList[0].code ||
                              full.list[0].scaledDistance != full.coarseList[0].scaledDistance;
        if (tookFine) {
          EXPECT_GE(full.list[0].scaledDistance, static_cast<float>(bar));
        }
      } else {
        ++made;
        expectSameReading(full, barred, "barred");
      }
      bool replayed = false;
      const Reading barredReplay = read(&features, second, &replayed, bar);
      ASSERT_TRUE(replayed);
      expectSameReading(read(nullptr, second, nullptr, bar), barredReplay, "wider with the bar");
      expectSameReading(read(nullptr, second), read(&features, second), "wider, after a barred reading");
    }
  }
  EXPECT_GT(none, 20) << made;
  EXPECT_GT(made, 20) << none;
  EXPECT_GT(capped, 20);
}

// Attributes marking every third code of the set as a small mark, which
// only a small box admits.
const std::uint32_t* smallMarkAttributes() {
  static const std::array<std::uint32_t, 65536> attributes = [] {
    std::array<std::uint32_t, 65536> a{};
    for (int c = 0; c < kCodes; c += 3) a[kFirstCode + c] = kAttrSmallMark;
    return a;
  }();
  return attributes.data();
}

BoxContext sizedContext(std::uint8_t shape, std::int32_t direction, bool small) {
  BoxContext ctx = openContext(2, shape, direction);
  ctx.smallBox = small;
  ctx.attributeFlags = smallMarkAttributes();
  return ctx;
}

// Pairs of contexts of one box, the second admitting at least every form
// the first admits (listOffersGuide).
struct ContextPair {
  const char* what;
  BoxContext first, second;
};
std::vector<ContextPair> widerContexts() {
  return {
      {"one shape class, then two", sizedContext(0x01, 1, false), sizedContext(0x09, 1, false)},
      {"line-sized box, then small", sizedContext(0x01, 1, false), sizedContext(0x01, 1, true)},
      {"a line's box, then a lone one", sizedContext(0x01, 1, false), sizedContext(0x09, 3, true)},
      {"wide vertical box, then a lone one", sizedContext(0x02, 2, false), sizedContext(0x0B, 3, true)},
      {"shape classes and size, one direction", sizedContext(0x04, 1, false), sizedContext(0x0F, 1, true)},
  };
}

// A box read in one context, then in one that admits more shape classes,
// writing directions or small marks, gets with the first reading's offers
// as the guide what a fresh reading in the second context gives, entry by
// entry, ties and distances included, and the offers stay the first's.
TEST_F(ListOffersTest, AReadingGuidedByANarrowerOneEqualsAFreshOne) {
  const std::vector<ContextPair> pairs = widerContexts();
  struct Kernels {
    ByteDistanceKernel byteDistance;
    FloatDistanceKernel floatDistance;
  };
  const Kernels kernels[] = {{testing::fullByteDistance, testing::fullFloatDistance},
                             {byteDistanceScalar, floatDistanceScalar},
                             {distanceKernels().byteDistance, floatDistance128}};
  int guidedReadings = 0, fineGuided = 0;
  for (int round = 0; round < 60; ++round) {
    randomBox();
    for (const ContextPair& pair : pairs)
      for (const Kernels& k : kernels) {
        BoxContext first = pair.first, second = pair.second;
        first.byteDistance = second.byteDistance = k.byteDistance;
        first.floatDistance = second.floatDistance = k.floatDistance;
        const Reading fresh = read(nullptr, second);
        BoxFeatures features;
        (void)read(&features, first);
        ASSERT_TRUE(features.offers.coarseKept) << pair.what;
        const ListOffers before = features.offers;
        bool replayed = true, guided = false;
        const Reading replay = read(&features, second, &replayed, std::nullopt, &guided);
        ASSERT_FALSE(replayed) << pair.what;
        ASSERT_TRUE(guided) << pair.what;
        expectSameReading(fresh, replay, pair.what);
        EXPECT_EQ(features.offers.context.shapeMask, first.shapeMask) << pair.what;
        EXPECT_EQ(features.offers.coarse.size(), before.coarse.size()) << pair.what;
        EXPECT_EQ(features.offers.fine.size(), before.fine.size()) << pair.what;
        ++guidedReadings;
        if (before.fineKept && replay.fine != -1) ++fineGuided;
      }
  }
  EXPECT_GT(fineGuided, guidedReadings / 10);
}

// A barred reading guided by a narrower barred one that found no class
// near enough equals a fresh barred reading in its context: the fine list
// made, or the coarse one left with kFineNoneWithin. A bar above the
// narrower one's is answered afresh.
TEST_F(ListOffersTest, ABarredReadingGuidedByANarrowerBarredOneEqualsAFreshOne) {
  set_->fine.e1 = 0;  // scaled distances of 0.9 times the distance, at least 1
  const std::vector<ContextPair> pairs = widerContexts();
  int guidedNone = 0, guidedMade = 0;
  for (int round = 0; round < 80; ++round) {
    randomBox();
    for (float& v : projection_) v += static_cast<float>(round % 3) * 3.0f;  // away from the classes
    for (const ContextPair& pair : pairs)
      for (const std::int32_t bar : {2, 8, 20, 60})
        for (const std::int32_t secondBar : {bar, bar / 2, bar * 3}) {
          BoxFeatures features;
          const Reading narrow = read(&features, pair.first, nullptr, bar);
          const bool cappedOffers = features.offers.fineKept && features.offers.fineCap < kWholeFineOffers;
          const Reading fresh = read(nullptr, pair.second, nullptr, secondBar);
          bool guided = false;
          const Reading wide = read(&features, pair.second, nullptr, secondBar, &guided);
          ASSERT_TRUE(guided) << pair.what;
          expectSameReading(fresh, wide, pair.what);
          if (!cappedOffers || narrow.fine != kFineNoneWithin || wide.fine == -1 || secondBar > bar) continue;
          ++(wide.fine == kFineNoneWithin ? guidedNone : guidedMade);
        }
  }
  // Both ways of the guided test were taken.
  EXPECT_GT(guidedNone, 20) << guidedMade;
  EXPECT_GT(guidedMade, 5) << guidedNone;
}

// Held forms the wider reading refuses too are passed over wherever they
// lie among the kept offers: first, in a run between two taken offers, or
// last. The guided reading still follows the offers and equals a fresh one.
TEST_F(ListOffersTest, HeldFormsTheWiderReadingRefusesArePassedWhereverTheyLie) {
  const BoxContext first = sizedContext(0x01, 1, false), second = sizedContext(0x09, 1, false);
  std::vector<std::uint32_t> refused;
  for (std::uint32_t i = 0; i < set_->templates.size(); ++i)
    if (!second.shapeFits(set_->templates[i].shapeMask, set_->templates[i].code)) refused.push_back(i);
  ASSERT_GE(refused.size(), 3u);
  const CoarseOffer a{refused[0], kHeldCoarseForm}, b{refused[1], kHeldCoarseForm}, c{refused[2], kHeldCoarseForm};
  for (int round = 0; round < 30; ++round) {
    randomBox();
    const Reading fresh = read(nullptr, second);
    BoxFeatures features;
    (void)read(&features, first);
    ASSERT_TRUE(features.offers.coarseKept);
    std::vector<CoarseOffer> padded = features.offers.coarse;
    padded.insert(padded.begin() + static_cast<std::ptrdiff_t>(padded.size() / 2), {b, c});
    padded.insert(padded.begin(), a);
    padded.push_back(c);
    padded.push_back(a);
    features.offers.coarse = padded;
    bool guided = false;
    const Reading reading = read(&features, second, nullptr, std::nullopt, &guided);
    EXPECT_TRUE(guided);
    expectSameReading(fresh, reading, "padded with refused held forms");
  }
}

// Offers that do not follow the search (made of other pixels, or altered)
// are found out by the walk: the reading is then made afresh, and equals a
// fresh one.
TEST_F(ListOffersTest, OffersTheSearchDoesNotMeetAreNotUsed) {
  const BoxContext first = sizedContext(0x01, 1, false), second = sizedContext(0x09, 3, true);
  int fallbacks = 0;
  for (int round = 0; round < 40; ++round) {
    randomBox();
    BoxFeatures features;
    (void)read(&features, first);
    ASSERT_TRUE(features.offers.coarseKept);
    std::vector<CoarseOffer>& coarse = features.offers.coarse;
    if (coarse.size() < 2) continue;
    // Two offers in the other order: the walk meets the second first.
    std::swap(coarse.front(), coarse.back());
    const Reading fresh = read(nullptr, second);
    bool guided = true;
    BoxFeatures altered = features;
    const Reading reading = read(&altered, second, nullptr, std::nullopt, &guided);
    EXPECT_FALSE(guided);  // searched afresh
    expectSameReading(fresh, reading, "swapped offers");
    EXPECT_EQ(altered.offers.context.shapeMask, second.shapeMask);  // the fresh search kept its own
    ++fallbacks;

    // A taken class the search does not flag: the fine list is made afresh.
    (void)read(&features, first);
    if (!features.offers.fineKept || features.offers.fine.empty()) continue;
    const CandidateList freshCoarse = fresh.coarseList;
    CandidateList list = freshCoarse;
    BoxWorkRecord box = fresh.box;
    box.feature = feature_.data();
    box.projection = projection_.data();
    set_->fine.reachedClasses.beginSearch();  // nothing flagged
    const std::optional<std::int16_t> none = classifyFineGuided(
        set_->fine, box, list, second, features.offers, set_->smallMarkClasses.of(set_->fine, second.attributeFlags));
    const bool tookAClass = std::any_of(features.offers.fine.begin(), features.offers.fine.end(),
                                        [](const FineOffer& o) { return o.distance != kHeldFineForm; });
    if (tookAClass) {
      EXPECT_FALSE(none.has_value());
      for (std::size_t k = 0; k < kCandidateSlots; ++k) EXPECT_EQ(list[k].code, freshCoarse[k].code);
    }
  }
  EXPECT_GT(fallbacks, 20);
}

// The guided fine listing with its windows kept from box to box (visiting
// only the windows that may hold a refused class and those of the offers)
// gives what the listing over every window gives: the same list, count and
// result, or nothing for both; for every pair of contexts in turn, so that
// the kept windows of one pair never serve another.
TEST_F(ListOffersTest, TheGuidedFineListingOverItsKeptWindowsEqualsTheOneOverAll) {
  const BoxContext contexts[] = {sizedContext(0x01, 1, false), sizedContext(0x09, 1, false),
                                 sizedContext(0x01, 1, true),  sizedContext(0x09, 3, true),
                                 sizedContext(0x04, 1, false), sizedContext(0x0F, 1, true)};
  const std::pair<int, int> pairs[] = {{0, 1}, {0, 2}, {0, 3}, {4, 5}, {1, 3}};
  GuideWindowLists windows;
  int listed = 0;
  for (int round = 0; round < 60; ++round) {
    randomBox();
    for (const auto& [a, b] : pairs) {
      const BoxContext &first = contexts[a], &second = contexts[b];
      BoxFeatures features;
      (void)read(&features, first);
      if (!features.offers.fineKept || features.offers.fineCap != kWholeFineOffers) continue;
      // The wider reading's guided coarse walk flags the classes.
      const Reading guided = read(&features, second);
      const std::span<const std::uint8_t> small = set_->smallMarkClasses.of(set_->fine, second.attributeFlags);
      Reading plain = guided, kept = guided;
      plain.list = kept.list = guided.coarseList;
      const std::optional<std::int16_t> overAll =
          classifyFineGuided(set_->fine, plain.box, plain.list, second, features.offers, small);
      const std::optional<std::int16_t> overKept =
          classifyFineGuided(set_->fine, kept.box, kept.list, second, features.offers, small, &windows);
      ASSERT_EQ(overAll.has_value(), overKept.has_value());
      if (!overAll) continue;
      plain.fine = *overAll;
      kept.fine = *overKept;
      expectSameReading(plain, kept, "kept windows");
      ++listed;
    }
    if (round == 30) windows.clear();
  }
  EXPECT_GT(listed, 60);
}

// Which contexts a narrower reading's offers guide: every one that admits
// at least what it admitted, in the same kind map, mode and kernels.
TEST(ListOffersGuide, OnlyAReadingThatAdmitsAtLeastTheSameInTheSameContext) {
  ListOffers offers;
  const BoxContext kept = sizedContext(0x03, 1, false);
  keepCoarseOffers(offers, OfferLog{}, kept, 7, 0, 0);
  BoxContext otherKernel = sizedContext(0x03, 3, true);
  otherKernel.byteDistance = byteDistanceScalar;
  BoxContext otherAttributes = sizedContext(0x03, 3, true);
  otherAttributes.attributeFlags = nullptr;
  struct Case {
    const char* what;
    BoxContext ctx;
    std::uint64_t print;
    bool guides;
  };
  const Case cases[] = {
      {"the same", sizedContext(0x03, 1, false), 7, true},
      {"more shape classes", sizedContext(0x0B, 1, false), 7, true},
      {"small", sizedContext(0x03, 1, true), 7, true},
      {"both directions, small, more classes", sizedContext(0x0F, 3, true), 7, true},
      {"fewer shape classes", sizedContext(0x01, 3, true), 7, false},
      {"other shape classes", sizedContext(0x0C, 3, true), 7, false},
      {"the other direction", sizedContext(0x03, 2, true), 7, false},
      {"other kind map", sizedContext(0x0F, 3, true), 8, false},
      {"other engine mode", [] { BoxContext c = sizedContext(0x0F, 3, true); c.engineMode = 3; return c; }(), 7, false},
      {"other kernel", otherKernel, 7, false},
      {"other attribute table", otherAttributes, 7, false},
  };
  for (const Case& c : cases) EXPECT_EQ(listOffersGuide(offers, c.ctx, c.print), c.guides) << c.what;
  // A small box's offers do not guide a line-sized one's reading.
  ListOffers small;
  keepCoarseOffers(small, OfferLog{}, sizedContext(0x03, 1, true), 7, 0, 0);
  EXPECT_FALSE(listOffersGuide(small, sizedContext(0x03, 1, false), 7));
  offers.coarseKept = false;
  EXPECT_FALSE(listOffersGuide(offers, sizedContext(0x0F, 3, true), 7));
}

TEST(ListOffersServe, OnlyAReadingThatAdmitsMoreDirectionsInTheSameContext) {
  ListOffers offers;
  const BoxContext kept = openContext(2, 0x0F, 1);
  keepCoarseOffers(offers, OfferLog{}, kept, 7, 0, 0);  // no offers, in context `kept`
  struct Case {
    const char* what;
    BoxContext ctx;
    std::uint64_t print;
    bool serves;
  };
  BoxContext large = kept;
  large.smallBox = false;
  BoxContext otherKernel = kept;
  otherKernel.floatDistance = floatDistanceScalar;
  const Case cases[] = {
      {"both directions", openContext(2, 0x0F, 3), 7, true},
      {"the same direction", openContext(2, 0x0F, 1), 7, true},
      {"the other direction", openContext(2, 0x0F, 2), 7, false},
      {"no direction", openContext(2, 0x0F, 0), 7, false},
      {"other shape classes", openContext(2, 0x01, 3), 7, false},
      {"other engine mode", openContext(3, 0x0F, 3), 7, false},
      {"other kind map", openContext(2, 0x0F, 3), 8, false},
      {"not small", large, 7, false},
      {"other kernel", otherKernel, 7, false},
  };
  for (const Case& c : cases) EXPECT_EQ(listOffersServe(offers, c.ctx, c.print), c.serves) << c.what;
  offers.coarseKept = false;
  EXPECT_FALSE(listOffersServe(offers, openContext(2, 0x0F, 3), 7));
}

// Offers beyond the room are not kept (the reading is then made afresh
// later), and the feature memo counts what its boxes keep.
TEST_F(ListOffersTest, OffersBeyondTheRoomAreNotKept) {
  randomBox();
  BoxFeatures features;
  (void)read(&features, openContext(2, 0x0F, 1));
  ASSERT_TRUE(features.offers.coarseKept);
  const std::size_t count = features.offers.coarse.size();
  ASSERT_GT(count, 1u);
  OfferLog log;
  for (const CoarseOffer& o : features.offers.coarse) o.distance == kHeldCoarseForm ? log.heldTemplate(o.templateIndex)
                                                                                     : log.took(o.templateIndex, o.distance);
  ListOffers copy;
  keepCoarseOffers(copy, log, openContext(2, 0x0F, 1), 1, std::numeric_limits<std::int32_t>::max(), count);
  EXPECT_TRUE(copy.coarseKept);
  EXPECT_EQ(copy.coarse.size(), count);
  keepCoarseOffers(copy, log, openContext(2, 0x0F, 1), 1, std::numeric_limits<std::int32_t>::max(), count - 1);
  EXPECT_FALSE(copy.coarseKept);
  EXPECT_TRUE(copy.coarse.empty());

  BoxFeatureMemo memo;
  EXPECT_EQ(memo.offerRoom(), BoxFeatureMemo::kOfferCapacity);
  memo.countOffers(0, 100);
  EXPECT_EQ(memo.offerRoom(), BoxFeatureMemo::kOfferCapacity - 100);
  memo.countOffers(40, 0);
  EXPECT_EQ(memo.offerRoom(), BoxFeatureMemo::kOfferCapacity - 60);
  memo.clear();
  EXPECT_EQ(memo.offerRoom(), BoxFeatureMemo::kOfferCapacity);
}

}  // namespace
}  // namespace quvel::kestrun
