/*
 * Builds a made-up dictionary tree and boxes to look up in it. Random red features get yellow,
 * green and template features scattered around them level by level, each child linked to its
 * parent by index. Each box is then a slightly disturbed copy of a template picked at random, and
 * that template's index is kept at the same position in a parallel list, so a search result can be
 * compared with the box's source.
 */
#include "recog_jpn/tests/synthetic_tree.h"

#include <algorithm>
#include <random>

namespace quvel::kestrun::testing {

namespace {

using Feature = std::array<std::uint8_t, kFeatureBytes>;

// Spread of each level around its parent, in feature units.
constexpr int kRedRange = 120;
// The spreads add up to 40 above a red value of at most 120, so features stay at 160 or below and
// only the clamp at 0 ever takes effect.
constexpr int kYellowSpread = 20;
constexpr int kGreenSpread = 10;
constexpr int kTemplateSpread = 6;
constexpr int kBoxSpread = 4;

Feature around(const Feature& parent, int spread, std::mt19937& rng) {
  std::uniform_int_distribution<int> noise(-spread, spread);
  Feature f;
  for (std::size_t i = 0; i < kFeatureBytes; ++i) f[i] = static_cast<std::uint8_t>(std::clamp(parent[i] + noise(rng), 0, 255));
  return f;
}

CentroidRecord centroid(std::uint32_t id, const Feature& f) {
  CentroidRecord c{};
  c.id = id;
  std::copy(f.begin(), f.end(), c.feature);
  return c;
}

}  // namespace

SyntheticTree makeSyntheticTree(const SyntheticTreeShape& shape, int boxCount) {
  // One generator serves the whole build, so adding or reordering draws changes all that follows.
  // Boxes are drawn last, which keeps the tree the same for any box count.
  std::mt19937 rng(shape.seed);
  SyntheticTree tree;
  DictionarySetImage& s = tree.set;
  // The fixture supplies the parts of the set not built here; the levels, links, templates and
  // fine classes must be emptied so that indexes start at 0.
  s = smallFixtureSet();
  s.red.clear();
  s.yellow.clear();
  s.green.clear();
  s.redLinks.clear();
  s.yellowLinks.clear();
  s.greenLinks.clear();
  s.templates.clear();
  s.fine.classes.clear();

  std::uniform_int_distribution<int> level(0, kRedRange);
  std::vector<Feature> templateFeatures;
  for (int r = 0; r < shape.red; ++r) {
    Feature red;
    for (auto& b : red) b = static_cast<std::uint8_t>(level(rng));
    s.red.push_back(centroid(static_cast<std::uint32_t>(s.red.size()), red));
    for (int y = 0; y < shape.yellowPerRed; ++y) {
      const Feature yellow = around(red, kYellowSpread, rng);
      const auto yellowId = static_cast<std::uint32_t>(s.yellow.size());
      s.yellow.push_back(centroid(yellowId, yellow));
      s.redLinks.push_back(fixtureLink(static_cast<std::uint32_t>(r), yellowId));
      for (int g = 0; g < shape.greenPerYellow; ++g) {
        const Feature green = around(yellow, kGreenSpread, rng);
        const auto greenId = static_cast<std::uint32_t>(s.green.size());
        s.green.push_back(centroid(greenId, green));
        s.yellowLinks.push_back(fixtureLink(yellowId, greenId));
        for (int t = 0; t < shape.templatesPerGreen; ++t) {
          const Feature f = around(green, kTemplateSpread, rng);
          const auto index = static_cast<std::uint32_t>(s.templates.size());
          // Codes from the first kanji on, skipping trail bytes below 0x40.
          const std::uint32_t n = index / static_cast<std::uint32_t>(shape.templatesPerCode);
          // Each lead byte holds 188 codes, so n = 187 gives 0x89FB and n = 188 gives 0x8A40.
          const auto code = static_cast<std::uint16_t>(0x8900 + (n / 188) * 0x100 + 0x40 + n % 188);
          CharTemplate ct = fixtureTemplate(code, 0);
          std::copy(f.begin(), f.end(), ct.feature);
          ct.norm = 0.0f;
          s.templates.push_back(ct);
          s.greenLinks.push_back(fixtureLink(greenId, index));
          templateFeatures.push_back(f);
        }
      }
    }
  }
  // The shape must yield at least one template, or the upper bound wraps around.
  std::uniform_int_distribution<std::size_t> pick(0, templateFeatures.size() - 1);
  for (int b = 0; b < boxCount; ++b) {
    const std::size_t t = pick(rng);
    tree.boxTemplates.push_back(static_cast<std::uint32_t>(t));
    tree.boxes.push_back(around(templateFeatures[t], kBoxSpread, rng));
  }
  return tree;
}

}  // namespace quvel::kestrun::testing
