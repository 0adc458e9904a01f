/*
 * Builds a small dictionary set in memory and writes it to a folder. The three record helpers give
 * a template or centroid one value in the whole feature, so distances between records are easy to
 * foresee, and smallFixtureSet joins them into a tree: red links lead to yellow centroids, yellow
 * to green, green to templates. A test may alter the returned set and then pass it to
 * writeFixtureSet, which adds the classifier's own dictionary to the same folder.
 */
#include "recog_jpn/tests/fixture_set.h"

#include <algorithm>

#include "classify/tests/fixture_dictionary.h"
#include "platform/brennick/feature_version.h"

namespace quvel::kestrun::testing {

CharTemplate fixtureTemplate(std::uint16_t code, std::uint8_t value) {
  CharTemplate t{};
  t.code = code;
  t.shapeMask = kShapeMaskAll;
  // Holds only while the feature is uniform: value 3 gives 42. A test that edits single feature
  // bytes has to set the norm again.
  t.norm = static_cast<float>(value) * 14.0f;  // sqrt(196 x value^2)
  t.param1 = t.param2 = 0.1f;
  std::fill(std::begin(t.feature), std::end(t.feature), value);
  return t;
}

CentroidRecord fixtureCentroid(std::uint32_t id, std::uint8_t value) {
  CentroidRecord r{};
  r.id = id;
  std::fill(std::begin(r.feature), std::end(r.feature), value);
  return r;
}

ClusterLink fixtureLink(std::uint32_t parent, std::uint32_t child, std::uint16_t flags) {
  // The record starts with the flags, while the arguments end with them.
  return ClusterLink{flags, 0, parent, child};
}

DictionarySetImage smallFixtureSet() {
  DictionarySetImage s;
  s.red = {fixtureCentroid(0, 10), fixtureCentroid(1, 200)};
  s.yellow = {fixtureCentroid(0, 5), fixtureCentroid(1, 20), fixtureCentroid(2, 190)};
  s.green = {fixtureCentroid(0, 4), fixtureCentroid(1, 8), fixtureCentroid(2, 22), fixtureCentroid(3, 188)};
  // Stored out of parent order: the loader sorts them.
  s.redLinks = {fixtureLink(1, 2), fixtureLink(0, 0), fixtureLink(0, 1)};
  // Children lie near their parent in value: red 1 (200) leads to yellow 2 (190), green 3 (188)
  // and template 4 (187).
  s.yellowLinks = {fixtureLink(2, 3), fixtureLink(0, 0), fixtureLink(1, 1), fixtureLink(1, 2)};
  s.greenLinks = {fixtureLink(3, 4), fixtureLink(0, 0), fixtureLink(0, 1), fixtureLink(1, 2), fixtureLink(2, 3)};
  s.templates = {fixtureTemplate(0x82A0, 3), fixtureTemplate(0x82A2, 7), fixtureTemplate(0x82A4, 9),
                 fixtureTemplate(0x82A6, 21), fixtureTemplate(0x82A8, 187)};
  // Stored without mask and norm: the loader fills them in.
  s.templates[0].shapeMask = 0;
  s.templates[0].norm = 0.0f;

  FineDictionaryImage& f = s.fine;
  f.n = 2;
  f.m = 0;
  f.d = 3;
  // Six values, n times d. Taken as two rows of three, they pass on the first two inputs and drop
  // the third.
  f.projection = {1, 0, 0, 0, 1, 0};
  f.classes = {{0x82A0, 15, 1, 2, 0.0f, {3, 4}},  // norm computed: 5
               {0x82A0, 15, 3, 4, 2.0f, {0, 2}},
               {0x82A2, 15, 5, 6, 1.0f, {1, 0}},
               {0x82A0, 15, 7, 8, 1.0f, {0, 1}}};  // a second run of あ
  f.e1 = 100;
  f.e2 = 10;
  f.d1 = 2;
  f.d2 = 3;
  f.sizeModel = {1, 2, 3, 4, 5, 6, 7, 8};
  f.sizeRates = {{0x8281, 0x0132, 0x0046}, {0x82A0, 90, 95}};

  // Words アイ and アイウ, forward only.
  ContextDictionaryImage& c = s.context;
  c.index = {{0x8341, 1, 0, 0, 0, 0}};
  // 0x8343 is 33603, above the int16_t range, and braces refuse a narrowing constant without the
  // cast. The second level both ends アイ and goes on to ウ.
  c.forward = {{{static_cast<std::int16_t>(0x8343), 2, 0}},
               {{0, -1, 0}, {static_cast<std::int16_t>(0x8345), 1, 0}},
               {{0, -1, 1}}};
  c.wordList = {0, 1};
  c.words = {{2, {0, 0, 0, 0, 0, 0}}, {3, {0, 0, 2, 0, 0, 0}}};

  s.featureVersion = brennick::kFeatureVersion;
  s.user.templates = {fixtureTemplate(0x82A0, 6), fixtureTemplate(0x82A2, 12)};
  for (auto& t : s.user.templates) t.flags = kTemplateLearned;
  s.user.links = {fixtureLink(2, 1, kLinkLearned), fixtureLink(0, 0, kLinkLearned)};
  return s;
}

void writeFixtureSet(const DictionarySetPaths& p, const DictionarySetImage& s) {
  writeDictionarySet(p, s);
  wendrill::testing::writeFixtureDictionary(p.folder, wendrill::testing::selectionProjection(), {});
}

}  // namespace quvel::kestrun::testing
