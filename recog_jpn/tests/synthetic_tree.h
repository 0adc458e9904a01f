#pragma once
// A synthetic dictionary set of realistic size for benchmarks: a cluster
// tree grown downwards (each level's centroids scattered around their
// parent), templates around the green centroids and boxes around the
// templates, so that the search meets the distances of real data: near
// clusters and templates of the box, farther ones of other characters.

#include <array>
#include <cstdint>
#include <vector>

#include "recog_jpn/tests/fixture_set.h"

namespace quvel::kestrun::testing {

struct SyntheticTreeShape {
  int red = 16;
  int yellowPerRed = 10;
  int greenPerYellow = 10;
  int templatesPerGreen = 5;
  int templatesPerCode = 2;
  std::uint32_t seed = 1;
};

struct SyntheticTree {
  DictionarySetImage set;
  // Features of boxes near randomly chosen templates, and those templates.
  std::vector<std::array<std::uint8_t, kFeatureBytes>> boxes;
  std::vector<std::uint32_t> boxTemplates;
};

SyntheticTree makeSyntheticTree(const SyntheticTreeShape& shape, int boxCount);

}  // namespace quvel::kestrun::testing
