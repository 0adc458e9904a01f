// Matching parameters derived for a resolution, and the ten matching keys.
#include <gtest/gtest.h>

#include "engine/templates/template_params.h"
#include "engine/templates/tests/template_test_util.h"

namespace dorvane {
namespace {

using test::OwnedKeisen;

TEST(TemplateParams, DerivedForTheResolutionAndTheLevelReset) {
  struct Case {
    int dpi;
    std::int32_t minH, minV, tolY, tolX;
  };
  for (const Case& c : {Case{400, 160, 160, 48, 64}, Case{200, 80, 80, 24, 32}, Case{300, 120, 120, 36, 48}}) {
    initTemplateThresholds();
    templateMatchLevel = 5;
    const TemplateScaledParams& p = deriveTemplateParams(c.dpi);
    EXPECT_EQ(p.minH, c.minH) << c.dpi;
    EXPECT_EQ(p.minV, c.minV) << c.dpi;
    EXPECT_EQ(p.tolY, c.tolY) << c.dpi;
    EXPECT_EQ(p.tolX, c.tolX) << c.dpi;
    EXPECT_EQ(p.hPercent, 2);
    EXPECT_EQ(p.vPercent, 2);
    EXPECT_EQ(templateMatchLevel, 70);
  }
}

TEST(TemplateKeys, CountLongLinesCentreCrossingsAndBands) {
  OwnedKeisen k;
  k.h(0, 1240, 10);     // ends on the centre column: not across it
  k.h(1000, 1500, 60);  // across the centre
  k.h(0, 50, 110);      // short: counts nowhere
  k.h(100, 399, 110);
  k.h(0, 200, 150);     // below the last band of a 120-row page
  k.v(1000, 0, 119);    // crosses the first two long horizontal lines
  k.v(30, 0, 40);       // short
  k.v(1510, 50, 170);   // meets the second one within the tolerance
  const TemplateKeys keys = computeTemplateKeys(&k.lists, 310, 120, {100, 100, 10, 10});
  const TemplateKeys expected = {4, 2, 6, (1241 + 501 + 300 + 201) >> 3, (120 + 121) >> 3, 280 + 30, 1, 3, 3, 2};
  EXPECT_EQ(keys, expected);
}

TEST(TemplateKeys, NoLinesGiveZeros) {
  OwnedKeisen empty;
  EXPECT_EQ(computeTemplateKeys(&empty.lists, 310, 120, {100, 100, 10, 10}), TemplateKeys{});
  EXPECT_EQ(computeTemplateKeys(nullptr, 310, 120, {100, 100, 10, 10}), TemplateKeys{});
  OwnedKeisen onlyVertical;
  onlyVertical.v(60, 0, 500);
  const TemplateKeys keys = computeTemplateKeys(&onlyVertical.lists, 0, 0, {100, 100, 10, 10});
  EXPECT_EQ(keys[1], 1);
  EXPECT_EQ(keys[7], 0);
  EXPECT_EQ(keys[9], 0);  // no width
}

}  // namespace
}  // namespace dorvane
