#include "recog_jpn/fine_classification.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <array>
#include <memory>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "recog_jpn/distance_kernels.h"
#include "recog_jpn/fine_mean_levels.h"
#include "recog_jpn/list_offers.h"
#include "recog_jpn/fixtures/memory_set.h"

namespace quvel::kestrun {
namespace {

using testing::openContext;

// A coarse list of seven codes 0x889F.. with the given first two scaled
// distances and template `source` in every entry.
CandidateList coarseList(float a0, float a1, const CharTemplate* source) {
  CandidateList list;
  resetRankedList(list, std::int32_t{1000}, 2000.0f);
  for (std::size_t k = 0; k < kUsableCandidates; ++k) {
    list[k].code = static_cast<std::uint16_t>(0x889F + k);
    list[k].source = source;
  }
  list[0].scaledDistance = a0;
  list[1].scaledDistance = a1;
  return list;
}

FineList fineList(float b0, float b1) {
  FineList list;
  resetRankedList(list, 0.0f, kMaxScaledDistance);
  list[0].scaledDistance = b0;
  list[1].scaledDistance = b1;
  return list;
}

TEST(ChooseCoarseOrFine, KeepsTheCoarseListOnlyWhenItIsGoodAndClearlyAhead) {
  struct Case {
    float a0, a1, b0, b1;
    std::int16_t result;
  };
  const Case cases[] = {
      {280, 300, 400, 420, kKeepCoarseList},  // rB 0.05 <= rA 0.0714, 2.3 rB > rA, A0 <= 300
      {961, 2000, 400, 420, kTakeFineList},   // coarse best not good
      {500, 900, 499.9f, 1000, kTakeFineList},  // fine best (truncated 499) below
      {280, 300, 400, 500, kTakeFineList},    // fine lead relatively larger
      {500, 800, 600, 650, kKeepCoarseList},  // 2.3 rB = 0.19 <= rA = 0.6
      {400, 430, 600, 640, kTakeFineList},    // close leads and a best above 300
      {300, 321, 400, 420, kKeepCoarseList},  // close leads, best at 300
  };
  for (const auto& c : cases)
    EXPECT_EQ(chooseCoarseOrFine(coarseList(c.a0, c.a1, nullptr), fineList(c.b0, c.b1)), c.result)
        << c.a0 << " " << c.a1 << " " << c.b0 << " " << c.b1;
}

// The cap of a bar is the last fine distance whose scaled distance lies
// below the bar, on scales of every kind: the identity, an offset one whose
// near end is cut at 1, a steep one and a flat one. A bar at or below the
// scale's near end has no distance below it; one above the far end, or a
// scale that does not rise, tells nothing.
struct Scale {
  float e1, e2, d1, d2;
};

void setScale(FineDictionary& fine, const Scale& sc) {
  fine.e1 = sc.e1;
  fine.e2 = sc.e2;
  fine.d1 = sc.d1;
  fine.d2 = sc.d2;
}

TEST(FineDistanceCap, IsTheLastDistanceScaledBelowTheBar) {
  const Scale scales[] = {{0, 1, 0, 1.0f / 0.9f}, {50, 3.7f, -20, 1.3f}, {0, 0.01f, 5, 40}, {1e4f, 1e3f, 600, 0.5f}};
  for (const Scale& sc : scales) {
    FineDictionary fine;
    setScale(fine, sc);
    for (const std::int32_t bar : {2, 100, 601, 960, 1150, 32767}) {
      const std::optional<float> cap = fineDistanceCap(fine, bar);
      ASSERT_TRUE(cap.has_value()) << sc.e1 << " " << bar;
      if (*cap < 0) {  // no distance scales below the bar
        EXPECT_GE(scaledFineDistance(fine, 0.0f), static_cast<float>(bar)) << sc.e1 << " " << bar;
        continue;
      }
      EXPECT_LT(scaledFineDistance(fine, *cap), static_cast<float>(bar)) << sc.e1 << " " << bar;
      EXPECT_GE(scaledFineDistance(fine, std::nextafter(*cap, 1e38f)), static_cast<float>(bar))
          << sc.e1 << " " << bar;
    }
    EXPECT_LT(*fineDistanceCap(fine, 1), 0.0f) << sc.e1;  // scaled distances are at least 1
    EXPECT_FALSE(fineDistanceCap(fine, 32768).has_value()) << sc.e1;
  }
  for (const Scale& flat : {Scale{0, 0, 0, 1}, Scale{0, 1, 0, 0}, Scale{0, -1, 0, 1}, Scale{NAN, 1, 0, 1}}) {
    FineDictionary fine;
    setScale(fine, flat);
    EXPECT_FALSE(fineDistanceCap(fine, 700).has_value()) << flat.e2 << " " << flat.d2;
  }
}

class FineClassification : public ::testing::Test {
 protected:
  // Three projected dimensions, or as many as the classes' means have (the
  // identity projection); fine distances map onto the coarse scale
  // unchanged: v = 0.9 d, scaled = v / 0.9.
  void build(const std::vector<FineClassImage>& classes, float e1 = 0, float e2 = 1) {
    DictionarySetImage f = testing::smallFixtureSet();
    const std::size_t n = classes.empty() ? 3 : classes[0].mean.size();
    f.fine.n = f.fine.d = static_cast<std::int16_t>(n);
    f.fine.projection.assign(n * n, 0.0f);
    for (std::size_t k = 0; k < n; ++k) f.fine.projection[k * n + k] = 1;
    f.fine.classes = classes;
    f.fine.e1 = e1;
    f.fine.e2 = e2;
    f.fine.d1 = 0;
    f.fine.d2 = 1.0f / 0.81f;
    set_ = std::make_unique<DictionarySet>();
    testing::buildMemorySet(f, *set_);
    for (std::size_t c = 0; c < set_->fine.reachedClasses.size(); ++c) set_->fine.reachedClasses.mark(c);
    box_.projection = projection_.data();
    box_.candidateCount = 7;
  }
  // Builds 300 classes of three dimensions for 40 codes 0x889F.. (every
  // seventh a repeat of an earlier mean under another code) and a box
  // projection drawn at random, on a class's mean every fourth round;
  // returns the classes.
  std::vector<FineClassImage> buildRandomRound(std::mt19937& rng, int round) {
    std::uniform_real_distribution<float> value(-20, 20);
    std::vector<FineClassImage> classes;
    for (int c = 0; c < 300; ++c) {
      const auto code = static_cast<std::uint16_t>(0x889F + rng() % 40);
      if (c % 7 == 3) {
        FineClassImage repeat = classes[rng() % classes.size()];
        repeat.code = code;
        classes.push_back(repeat);
      } else {
        classes.push_back({code, 15, 0, 0, 0, {value(rng), value(rng), value(rng)}});
      }
    }
    build(classes);
    projection_ = {value(rng), value(rng), value(rng)};
    if (round % 4 == 0) std::copy_n(classes[rng() % classes.size()].mean.begin(), 3, projection_.begin());
    return classes;
  }
  std::int16_t classify(CandidateList& list, const BoxContext& ctx = openContext()) {
    return classifyFine(set_->fine, box_, list, ctx);
  }

  std::unique_ptr<DictionarySet> set_;
  std::array<float, 256> projection_{};  // the first n values are read
  BoxWorkRecord box_{};
  CharTemplate template_{};
};

TEST_F(FineClassification, TakesTheFineListOverAPoorCoarseBest) {
  build({{0x82A0, 15, 0, 0, 0, {10, 0, 0}}, {0x82A2, 15, 0, 0, 0, {20, 0, 0}}, {0x82A4, 15, 0, 0, 0, {30, 0, 0}}});
  CandidateList list = coarseList(961, 1200, &template_);
  EXPECT_EQ(classify(list), kFineGood);
  EXPECT_EQ(box_.candidateCount, 3);
  const std::uint16_t codes[] = {0x82A0, 0x82A2, 0x82A4, 0x8140, 0x8140, 0x8140, 0x8140};
  const float scaled[] = {100, 400, 900, 32767, 32767, 32767, 32767};
  for (std::size_t k = 0; k < 7; ++k) {
    EXPECT_EQ(list[k].code, codes[k]) << k;
    EXPECT_NEAR(list[k].scaledDistance, scaled[k], 0.01) << k;
    EXPECT_EQ(list[k].source, &template_);  // template and integer distance stay
    EXPECT_EQ(list[k].distance, 1000);
  }
}

TEST_F(FineClassification, KeepsACoarseListThatIsGoodAndClear) {
  build({{0x82A0, 15, 0, 0, 0, {20, 0, 0}}, {0x82A2, 15, 0, 0, 0, {20, 4, 2}}});  // 400 and 420
  CandidateList list = coarseList(280, 300, &template_);
  EXPECT_EQ(classify(list), kFineGood);
  EXPECT_EQ(list[0].code, 0x889F);
  EXPECT_EQ(list[0].scaledDistance, 280.0f);
  EXPECT_EQ(box_.candidateCount, 7);
}

TEST_F(FineClassification, WithoutAReachedClassTheCoarseListStays) {
  build({{0x82A0, 15, 0, 0, 0, {10, 0, 0}}});
  set_->fine.reachedClasses.unmark(0);
  CandidateList list = coarseList(961, 1200, &template_);
  EXPECT_EQ(classify(list), kFineNotGood);
  EXPECT_EQ(list[0].code, 0x889F);
  EXPECT_EQ(box_.candidateCount, 7);
}

TEST_F(FineClassification, ListsACodeOnceAtItsNearestClass) {
  build({{0x82A0, 15, 0, 0, 0, {30, 0, 0}}, {0x82A2, 15, 0, 0, 0, {20, 0, 0}}, {0x82A0, 15, 0, 0, 0, {10, 0, 0}}});
  CandidateList list = coarseList(961, 1200, &template_);
  classify(list);
  EXPECT_EQ(box_.candidateCount, 2);
  EXPECT_EQ(list[0].code, 0x82A0);
  EXPECT_NEAR(list[0].scaledDistance, 100, 0.01);
  EXPECT_EQ(list[1].code, 0x82A2);
}

TEST_F(FineClassification, ScaledDistancesStayWithin1And32767) {
  build({{0x82A0, 15, 0, 0, 0, {0, 0, 0}}, {0x82A2, 15, 0, 0, 0, {1000, 0, 0}}}, 50);
  CandidateList list = coarseList(961, 1200, &template_);
  EXPECT_EQ(classify(list), kFineGood);
  EXPECT_EQ(list[0].scaledDistance, 1.0f);
  EXPECT_EQ(list[1].scaledDistance, 32767.0f);
}

// Hundreds of reached classes among more not reached, the nearest ones at
// the end of the class array or spread over it, measured one at a time and
// eight at a time: the list holds the nearest reached classes.
TEST_F(FineClassification, ListsTheNearestOfManyReachedClasses) {
  constexpr int kClasses = 701;
  struct Layout {
    const char* what;
    int (*place)(int c);  // the class's distance rank, distinct per class
  };
  const Layout layouts[] = {{"nearest last", [](int c) { return kClasses - c; }},
                            {"spread", [](int c) { return (c * 37) % kClasses; }}};
  selectDistanceKernels();
  for (const Layout& layout : layouts) {
    std::vector<FineClassImage> classes;
    for (int c = 0; c < kClasses; ++c)
      classes.push_back({static_cast<std::uint16_t>(0x889F + c), 15, 0, 0, 0,
                         {static_cast<float>(layout.place(c)), 0, 0}});
    std::vector<std::pair<int, std::uint16_t>> reached;  // rank, code
    for (int c = 0; c < kClasses; ++c)
      if (c % 3 != 1) reached.push_back({layout.place(c), static_cast<std::uint16_t>(0x889F + c)});
    std::sort(reached.begin(), reached.end());
    for (const FloatDistanceKernel kernel : {floatDistanceScalar, floatDistance128}) {
      build(classes);
      for (int c = 0; c < kClasses; ++c) {
        const auto k = static_cast<std::size_t>(c);
        if (c % 3 != 1) set_->fine.reachedClasses.mark(k); else set_->fine.reachedClasses.unmark(k);
      }
      BoxContext ctx = openContext();
      ctx.floatDistance = kernel;
      CandidateList list = coarseList(32000, 32000, &template_);
      classify(list, ctx);
      for (std::size_t k = 0; k < kUsableCandidates; ++k)
        EXPECT_EQ(list[k].code, reached[k].second) << layout.what << ", place " << k;
    }
  }
}

TEST_F(FineClassification, ClassesMustFitTheBoxShapeAndDirection) {
  build({{0x82A0, 0x4F, 0, 0, 0, {10, 0, 0}}, {0x82A2, 0x02, 0, 0, 0, {20, 0, 0}},
         {0x82A4, 0x01, 0, 0, 0, {30, 0, 0}}});
  CandidateList list = coarseList(961, 1200, &template_);
  classify(list, openContext(2, 0x01, 1));  // horizontal text, square box
  EXPECT_EQ(box_.candidateCount, 1);
  EXPECT_EQ(list[0].code, 0x82A4);
}

// The reached classes are listed with their shape marks tested from the
// dictionary's class bytes, 32 at a time: a class whose marks do not fit
// the box is left out before its bound is taken. The lists are those made
// without the class bytes (every reached class's bound taken, the shape
// tested after), in contexts of every shape class and direction, for
// nearest classes that do not fit, marks of one or both directions, and
// classes in the windows of 32, of sixteen and in the rest.
TEST_F(FineClassification, ClassesLeftOutByTheirMarksChangeNothing) {
  const std::uint8_t marks[] = {0x01, 0x02, 0x04, 0x08, 0x0F, 0x41, 0x81, 0xC1, 0x4F, 0x8F, 0xC0, 0x03};
  const std::uint8_t shapes[] = {0x01, 0x02, 0x04, 0x08, 0x0F};
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> value(-20, 20);
  for (int round = 0; round < 40; ++round) {
    std::vector<FineClassImage> classes;
    const int count = 37 + round;  // whole windows of 32 and sixteen, and a rest
    for (int c = 0; c < count; ++c)
      classes.push_back({static_cast<std::uint16_t>(0x889F + rng() % 30), marks[rng() % std::size(marks)], 0, 0, 0,
                         {value(rng), value(rng), value(rng)}});
    build(classes);
    ASSERT_EQ(set_->fine.classBytes.size(), classes.size());
    for (int c = 0; c < count; ++c) {
        const auto k = static_cast<std::size_t>(c);
        if (c % 5 != 2) set_->fine.reachedClasses.mark(k); else set_->fine.reachedClasses.unmark(k);
      }
    projection_ = {value(rng), value(rng), value(rng)};
    for (const std::int32_t direction : {1, 2, 3}) {
      const BoxContext ctx = openContext(2, shapes[rng() % std::size(shapes)], direction);
      CandidateList marked = coarseList(961, 1200, &template_);
      const std::int16_t result = classify(marked, ctx);
      const std::int16_t markedCount = box_.candidateCount;
      alloc::AllocArray<std::uint8_t> bytes = std::move(set_->fine.classBytes);
      box_.candidateCount = 7;
      CandidateList plain = coarseList(961, 1200, &template_);
      EXPECT_EQ(classify(plain, ctx), result);
      EXPECT_EQ(box_.candidateCount, markedCount);
      for (std::size_t k = 0; k < kCandidateSlots; ++k) {
        EXPECT_EQ(marked[k].code, plain[k].code) << round << " " << direction << " " << k;
        EXPECT_EQ(marked[k].scaledDistance, plain[k].scaledDistance) << round << " " << direction << " " << k;
      }
      set_->fine.classBytes = std::move(bytes);
      box_.candidateCount = 7;
    }
  }
}

// Classes passed over by their bounds change nothing: the lists with and
// without the mean levels are the same, entry by entry, also where classes
// tie (repeated means, codes with several classes) and near the list's end.
TEST_F(FineClassification, ClassesPassedOverByTheirBoundsChangeNothing) {
  std::mt19937 rng(3);
  for (int round = 0; round < 40; ++round) {
    buildRandomRound(rng, round);
    ASSERT_TRUE(set_->fine.meanLevels.usable());
    for (const FloatDistanceKernel kernel : {floatDistanceScalar, floatDistance128}) {
      BoxContext ctx = openContext();
      ctx.floatDistance = kernel;
      CandidateList bounded = coarseList(961, 1200, &template_);
      const std::int16_t withBounds = classify(bounded, ctx);
      const std::int16_t countWithBounds = box_.candidateCount;
      FineMeanLevels levels = std::move(set_->fine.meanLevels);
      set_->fine.meanLevels = FineMeanLevels{};
      box_.candidateCount = 7;
      CandidateList plain = coarseList(961, 1200, &template_);
      EXPECT_EQ(classify(plain, ctx), withBounds);
      EXPECT_EQ(box_.candidateCount, countWithBounds);
      for (std::size_t k = 0; k < kCandidateSlots; ++k) {
        EXPECT_EQ(bounded[k].code, plain[k].code) << round << " " << k;
        EXPECT_EQ(bounded[k].scaledDistance, plain[k].scaledDistance) << round << " " << k;
      }
      set_->fine.meanLevels = std::move(levels);
      box_.candidateCount = 7;
    }
  }
}

// The classes of the coarse list's codes bound the listing before it
// starts; the fine list, its count and the offers within its final bound
// are those of a listing whose coarse codes have no class. Coarse lists of
// the seven nearest codes (the bound is the final one: ties at it), of
// seven codes drawn at random, and of fewer than seven codes with classes;
// repeated means and a box on a class's mean make ties.
TEST_F(FineClassification, TheCoarseCodesBoundChangesNothing) {
  std::mt19937 rng(11);
  for (int round = 0; round < 40; ++round) {
    const std::vector<FineClassImage> classes = buildRandomRound(rng, round);
    // The codes by their nearest class.
    std::vector<std::pair<float, std::uint16_t>> nearest;
    for (const FineClassImage& c : classes) {
      float d = 0;
      for (std::size_t k = 0; k < 3; ++k) d += (projection_[k] - c.mean[k]) * (projection_[k] - c.mean[k]);
      const auto at = std::find_if(nearest.begin(), nearest.end(), [&](const auto& e) { return e.second == c.code; });
      if (at == nearest.end())
        nearest.push_back({d, c.code});
      else
        at->first = std::min(at->first, d);
    }
    std::sort(nearest.begin(), nearest.end());
    ASSERT_GE(nearest.size(), kUsableCandidates);
    std::vector<std::array<std::uint16_t, kUsableCandidates>> codeSets(4);
    for (std::size_t k = 0; k < kUsableCandidates; ++k) {
      codeSets[0][k] = static_cast<std::uint16_t>(0x9000 + k);  // no class: no bound
      codeSets[1][k] = nearest[k].second;
      codeSets[2][k] = nearest[rng() % nearest.size()].second;
      codeSets[3][k] = k < 3 ? nearest[k].second : static_cast<std::uint16_t>(0x9000 + k);
    }
    for (const FloatDistanceKernel kernel : {floatDistanceScalar, floatDistance128}) {
      BoxContext ctx = openContext();
      ctx.floatDistance = kernel;
      struct Outcome {
        std::int16_t result, count;
        CandidateList list;
        std::vector<std::pair<std::uint32_t, float>> offers;
        float bound;
      };
      std::vector<Outcome> outcomes;
      for (const auto& codes : codeSets) {
        CandidateList list = coarseList(961, 1200, &template_);
        for (std::size_t k = 0; k < kUsableCandidates; ++k) list[k].code = codes[k];
        box_.candidateCount = 7;
        OfferLog log;
        const std::int16_t result = classifyFine(set_->fine, box_, list, ctx, &log);
        Outcome o{result, box_.candidateCount, list, {}, log.fineBound()};
        for (const FineOffer& f : log.fine())
          if (f.distance <= log.fineBound()) o.offers.push_back({f.classIndex, f.distance});
        outcomes.push_back(o);
      }
      for (std::size_t s = 1; s < outcomes.size(); ++s) {
        const Outcome &a = outcomes[0], &b = outcomes[s];
        EXPECT_EQ(a.result, b.result) << round << " set " << s;
        EXPECT_EQ(a.count, b.count) << round << " set " << s;
        EXPECT_EQ(a.bound, b.bound) << round << " set " << s;
        EXPECT_EQ(a.offers, b.offers) << round << " set " << s;
        for (std::size_t k = 0; k < kCandidateSlots; ++k) {
          EXPECT_EQ(a.list[k].code, b.list[k].code) << round << " set " << s << " " << k;
          EXPECT_EQ(a.list[k].scaledDistance, b.list[k].scaledDistance) << round << " set " << s << " " << k;
        }
      }
    }
  }
}

// A class within the cap of a bar is found exactly when the fine list the
// full search makes has its best scaled distance below the bar: for bars
// at, just below and just above the scaled distances the lists hold, with
// and without the classes' bounds (three dimensions: the whole rows of
// levels at once; 200: their first part and 128 levels first), one class and
// eight at a time, in contexts that leave classes out by their shape and
// direction.
TEST_F(FineClassification, AClassWithinTheCapIsABestBelowTheBar) {
  const std::uint8_t marks[] = {0x0F, 0x0F, 0x01, 0x02, 0x4F, 0x8F, 0x41};
  std::mt19937 rng(8);
  int found = 0, notFound = 0;
  for (int round = 0; round < 40; ++round) {
    const std::size_t n = round % 2 == 0 ? 3 : 200;
    std::uniform_real_distribution<float> value(n == 3 ? -20.0f : -2.0f, n == 3 ? 20.0f : 2.0f);
    std::vector<FineClassImage> classes;
    for (int c = 0; c < 40 + 7 * round; ++c) {
      classes.push_back({static_cast<std::uint16_t>(0x889F + rng() % 50), marks[rng() % std::size(marks)], 0, 0,
                         0, std::vector<float>(n)});
      for (float& v : classes.back().mean) v = value(rng);
    }
    build(classes, 30, 2.5f);
    for (std::size_t c = 0; c < classes.size(); ++c)
      if (rng() % 4 == 0) set_->fine.reachedClasses.unmark(c);
    for (std::size_t k = 0; k < n; ++k) projection_[k] = value(rng);
    const BoxContext shaped = openContext(2, 0x01, 1 + static_cast<std::int32_t>(rng() % 3));
    for (const bool withBounds : {true, false}) {
      FineMeanLevels levels;
      if (!withBounds) levels = std::exchange(set_->fine.meanLevels, FineMeanLevels{});
      for (const FloatDistanceKernel kernel : {floatDistanceScalar, floatDistance128})
        for (BoxContext ctx : {openContext(), shaped}) {
          ctx.floatDistance = kernel;
          box_.candidateCount = 7;
          // A coarse best at the far end: the bar is never above it.
          CandidateList list = coarseList(kMaxScaledDistance, kMaxScaledDistance, &template_);
          classify(list, ctx);
          std::vector<std::int32_t> bars = {1, 2, 32767};
          for (std::size_t k = 0; k < kUsableCandidates && list[k].scaledDistance < kMaxScaledDistance; ++k) {
            const auto at = static_cast<std::int32_t>(list[k].scaledDistance);
            bars.insert(bars.end(), {at - 1, at, at + 1});
          }
          for (const std::int32_t bar : bars) {
            const bool below = list[0].scaledDistance < static_cast<float>(bar);
            const std::optional<float> cap = fineDistanceCap(set_->fine, bar);
            ASSERT_TRUE(cap.has_value()) << bar;
            EXPECT_EQ(fineClassWithin(set_->fine, box_, ctx, *cap), below)
                << round << " " << withBounds << " " << bar << " " << list[0].scaledDistance;
            ++(below ? found : notFound);
          }
        }
      if (!withBounds) set_->fine.meanLevels = std::move(levels);
    }
  }
  EXPECT_GT(found, 100);
  EXPECT_GT(notFound, 100);
}

}  // namespace
}  // namespace quvel::kestrun
