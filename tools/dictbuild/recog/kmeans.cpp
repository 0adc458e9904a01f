/*
 * Groups feature rows around at most k centres by alternating between assigning each row to its
 * nearest centre and moving the centres to the mean of their rows. Seeding picks the starting
 * centres and may return fewer than asked, and the main loop then refines them in the result
 * structure itself. A final step removes centres that ended without rows, so the returned k,
 * centroids and assignment agree with one another. The random draws come from the given seed
 * alone.
 */
#include "tools/dictbuild/recog/kmeans.h"

#include <algorithm>
#include <limits>

#include "tools/dictbuild/seeded_random.h"

namespace quvel::dictbuild::recog {

float squaredDistance(const float* a, const float* b, int dim) {
  float s = 0;
  for (int i = 0; i < dim; ++i) {
    const float d = a[i] - b[i];
    s += d * d;
  }
  return s;
}

namespace {

// k-means++: each further centre is drawn with a probability proportional
// to its squared distance from the centres chosen so far.
std::vector<float> seedCentres(const float* rows, std::size_t count, int dim, int k, std::uint64_t seed) {
  SeededRandom rng(seed);
  std::vector<float> centres;
  // Squared distance of each row to its closest centre so far. It starts at the largest float, so
  // the first centre always replaces it.
  std::vector<float> nearest(count, std::numeric_limits<float>::max());
  // The remainder keeps the index inside the rows even if the draw rounds up to count.
  std::size_t pick = static_cast<std::size_t>(rng.uniform(0, static_cast<double>(count))) % count;
  for (int c = 0; c < k; ++c) {
    centres.insert(centres.end(), rows + pick * dim, rows + (pick + 1) * dim);
    double total = 0;
    for (std::size_t i = 0; i < count; ++i) {
      nearest[i] = std::min(nearest[i], squaredDistance(rows + i * dim, centres.data() + static_cast<std::size_t>(c) * dim, dim));
      total += nearest[i];
    }
    if (total <= 0) break;  // every row sits on a centre
    double r = rng.uniform(0, total);
    // Fallback for rounding: if subtracting the weights never takes r below zero, the last row is
    // taken. With weights 0, 3, 1 and r = 2 the loop stops at index 1.
    pick = count - 1;
    for (std::size_t i = 0; i < count; ++i) {
      r -= nearest[i];
      if (r < 0) {
        pick = i;
        break;
      }
    }
  }
  return centres;
}

}  // namespace

Clustering kMeans(const float* rows, std::size_t count, int dim, int k, int iterations, std::uint64_t seed) {
  Clustering out;
  out.dim = dim;
  if (count == 0 || k < 1) return out;
  k = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(k), count));
  out.centroids = seedCentres(rows, count, dim, k, seed);
  // Seeding can stop early, so k follows from the floats actually returned; dim must be at least 1
  // here.
  out.k = static_cast<int>(out.centroids.size() / dim);
  out.assignment.assign(count, 0);
  std::vector<double> sums;
  std::vector<std::size_t> sizes;
  // There is one more assignment pass than centre updates, so the last pass measures the rows
  // against the final centres.
  for (int it = 0; it <= iterations; ++it) {
    bool changed = false;
    double total = 0;
    for (std::size_t i = 0; i < count; ++i) {
      int best = 0;
      float bestD = std::numeric_limits<float>::max();
      for (int c = 0; c < out.k; ++c) {
        const float d = squaredDistance(rows + i * dim, out.centroid(c), dim);
        if (d < bestD) {
          bestD = d;
          best = c;
        }
      }
      changed |= out.assignment[i] != best;
      out.assignment[i] = best;
      total += bestD;
    }
    out.meanSquaredDistance = total / static_cast<double>(count);
    // The assignment starts as all zeros, so an unchanged first pass proves nothing: with k = 1
    // the centre would remain the seed row. Hence it > 0.
    if ((!changed && it > 0) || it == iterations) break;
    sums.assign(static_cast<std::size_t>(out.k) * dim, 0.0);
    sizes.assign(out.k, 0);
    for (std::size_t i = 0; i < count; ++i) {
      const int c = out.assignment[i];
      ++sizes[c];
      for (int j = 0; j < dim; ++j) sums[static_cast<std::size_t>(c) * dim + j] += rows[i * dim + j];
    }
    for (int c = 0; c < out.k; ++c) {
      if (sizes[c] == 0) continue;  // keeps its place; dropped below if still empty
      for (int j = 0; j < dim; ++j)
        out.centroids[static_cast<std::size_t>(c) * dim + j] = static_cast<float>(sums[static_cast<std::size_t>(c) * dim + j] / sizes[c]);
    }
  }
  // Drop clusters without rows and renumber.
  std::vector<int> used(out.k, 0);
  for (int a : out.assignment) used[a] = 1;
  // With used = {1, 0, 1} the new numbers are 0, -1, 1. The -1 is never looked up, because no row
  // points at a dropped cluster.
  std::vector<int> renumber(out.k, -1);
  std::vector<float> kept;
  int next = 0;
  for (int c = 0; c < out.k; ++c) {
    if (!used[c]) continue;
    renumber[c] = next++;
    kept.insert(kept.end(), out.centroid(c), out.centroid(c) + dim);
  }
  for (int& a : out.assignment) a = renumber[a];
  out.centroids = std::move(kept);
  out.k = next;
  return out;
}

}  // namespace quvel::dictbuild::recog
