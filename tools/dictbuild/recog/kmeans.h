#pragma once
// k-means clustering of feature rows (Lloyd's iterations from a k-means++
// start), deterministic for a given seed.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quvel::dictbuild::recog {

struct Clustering {
  int k = 0;
  int dim = 0;
  std::vector<float> centroids;  // k rows of dim
  std::vector<int> assignment;   // per row, its cluster
  double meanSquaredDistance = 0;  // of the rows to their centroid
  const float* centroid(int c) const { return centroids.data() + static_cast<std::size_t>(c) * dim; }
};

// Clusters `count` rows of `dim` floats into at most `k` clusters (fewer
// when there are fewer distinct rows); clusters left empty are dropped.
Clustering kMeans(const float* rows, std::size_t count, int dim, int k, int iterations, std::uint64_t seed);

// Squared Euclidean distance of two rows.
float squaredDistance(const float* a, const float* b, int dim);

}  // namespace quvel::dictbuild::recog
