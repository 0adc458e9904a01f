/*
 * Projects the training samples once into the fine dictionary's space, copies its class records
 * into one matrix, and shifts those records sample by sample so that a sample's own code lies
 * nearer than its rivals. Projection and rival search run in blocks on worker threads; the moves
 * run on one thread, because each move changes what the next sample sees. The matrix is a working
 * copy, and the dictionary gets the new means only after the last pass. The accuracy measure uses
 * the same projection and search but moves nothing.
 */
#include "tools/dictbuild/recog/prototype_training.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "tools/dictbuild/parallel_work.h"
#include "tools/dictbuild/recog/coarse_model.h"
#include "tools/dictbuild/recog/evaluation.h"
#include "tools/dictbuild/recog/fine_builder.h"
#include "tools/dictbuild/recog/kmeans.h"
#include "tools/dictbuild/recog/template_tree.h"
#include "tools/dictbuild/seeded_random.h"

namespace quvel::dictbuild::recog {

using kestrun::FineDictionaryImage;

namespace {

constexpr int kRaw = static_cast<int>(kRawFineBytes);
// Rows per block: a block of distances to every record is kBlock x records
// floats (about 50 MB for the full set) on each worker.
constexpr std::size_t kBlock = 512;
using RowMatrix = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

// Rounds up, so 513 rows make two blocks, the second with one row, and no rows make no block.
std::size_t blockCount(std::size_t n) { return (n + kBlock - 1) / kBlock; }

// The projected features of all samples, n floats a sample.
std::vector<float> projectAll(const FineDictionaryImage& fine, std::span<const TrainingSample> samples, int threads) {
  const int n = fine.n;
  std::vector<float> out(samples.size() * static_cast<std::size_t>(n));
  const Eigen::Map<const RowMatrix> projection(fine.projection.data(), n, fine.d);
  // Each block fills only its own rows of `out`, so the workers need no lock and the result does
  // not depend on which worker takes which block.
  runOnWorkers(static_cast<std::size_t>(workerCount(threads)), blockCount(samples.size()), [&](std::size_t, std::size_t b) {
    const std::size_t start = b * kBlock, rows = std::min(kBlock, samples.size() - start);
    RowMatrix x(static_cast<Eigen::Index>(rows), kRaw);
    for (std::size_t r = 0; r < rows; ++r)
      powerTransform(samples[start + r].fine.data(), fine.divisorA, fine.divisorB, x.row(static_cast<Eigen::Index>(r)).data());
    Eigen::Map<RowMatrix> p(out.data() + start * n, static_cast<Eigen::Index>(rows), n);
    // Only the d transformed features from column m on enter the product: rows x d times d x n
    // gives rows x n. noalias writes straight into `out`, which is allowed because neither operand
    // lies there.
    p.noalias() = x.middleCols(fine.m, fine.d) * projection.transpose();
  });
  return out;
}

// One index means the same record in `code`, `classByte`, the rows of `means` and the dictionary's
// `classes`. `ofCode` has a list for every 16-bit value, so a code can index it without a range
// check; a code without records has an empty list.
struct Records {
  int n = 0;
  std::vector<std::uint16_t> code;
  std::vector<std::uint8_t> classByte;
  RowMatrix means;
  std::vector<std::vector<std::uint32_t>> ofCode = std::vector<std::vector<std::uint32_t>>(65536);
};

Records recordsOf(const FineDictionaryImage& fine) {
  Records r;
  r.n = fine.n;
  r.means.resize(static_cast<Eigen::Index>(fine.classes.size()), fine.n);
  for (std::size_t c = 0; c < fine.classes.size(); ++c) {
    const auto& fc = fine.classes[c];
    r.code.push_back(fc.code);
    r.classByte.push_back(fc.classByte);
    // The row has room for n floats, so a mean must not be longer than that or it would run into
    // the next record.
    std::copy(fc.mean.begin(), fc.mean.end(), r.means.row(static_cast<Eigen::Index>(c)).data());
    r.ofCode[fc.code].push_back(static_cast<std::uint32_t>(c));
  }
  return r;
}

// The `count` codes other than the sample's own whose qualifying records lie
// nearest to each sample (fewer when fewer qualify), 0 where none.
std::vector<std::uint16_t> findRivals(const Records& rec, std::span<const TrainingSample> samples,
                                      const std::vector<float>& projected, int count, int threads) {
  const int n = rec.n;
  const Eigen::VectorXf norms = rec.means.rowwise().squaredNorm();
  std::vector<std::uint16_t> out(samples.size() * static_cast<std::size_t>(count), 0);
  runOnWorkers(static_cast<std::size_t>(workerCount(threads)), blockCount(samples.size()), [&](std::size_t, std::size_t b) {
    const std::size_t start = b * kBlock, rows = std::min(kBlock, samples.size() - start);
    const Eigen::Map<const RowMatrix> p(projected.data() + start * n, static_cast<Eigen::Index>(rows), n);
    const RowMatrix g = p * rec.means.transpose();
    std::vector<std::pair<float, std::uint16_t>> best;
    for (std::size_t r = 0; r < rows; ++r) {
      const TrainingSample& s = samples[start + r];
      const std::uint8_t exclusion = directionExclusion(sampleDirection(s));
      best.clear();
      float worst = std::numeric_limits<float>::max();
      for (Eigen::Index c = 0; c < g.cols(); ++c) {
        // This is the squared distance without the sample's own squared length, which is the same
        // for every record. It can be negative and orders records for one sample only, so it must
        // not be compared with the result of squaredDistance.
        const float d = norms[c] - 2 * g(static_cast<Eigen::Index>(r), c);
        // `worst` stays at the maximum until the list is full, so until then no record is turned
        // away for its distance.
        if (d >= worst || rec.code[c] == s.code || !templateQualifies(rec.classByte[c], s.shapeMask, exclusion)) continue;
        // A code holds at most one place, that of its nearest record so far. With count 2 and the
        // records A 5, B 3, A 2 in turn, the list goes from A5 to B3 A5, then the old A is taken
        // out and A2 B3 remains. Without this, one code with many records could fill the list.
        auto same = std::find_if(best.begin(), best.end(), [&](const auto& e) { return e.second == rec.code[c]; });
        if (same != best.end()) {
          if (d >= same->first) continue;
          best.erase(same);
        }
        best.insert(std::upper_bound(best.begin(), best.end(), std::pair(d, rec.code[c]),
                                     [](const auto& a, const auto& e) { return a.first < e.first; }),
                    {d, rec.code[c]});
        if (best.size() > static_cast<std::size_t>(count)) best.pop_back();
        if (best.size() == static_cast<std::size_t>(count)) worst = best.back().first;
      }
      // Places not filled keep the 0 from the start, which the training loop reads as the end of
      // the list.
      for (std::size_t k = 0; k < best.size(); ++k) out[(start + r) * count + k] = best[k].second;
    }
  });
  return out;
}

// A record of -1 says that no qualifying record was found; the distance is then still the maximum.
struct Nearest {
  float distance = std::numeric_limits<float>::max();
  std::int64_t record = -1;
};

// `best` is carried in and only improved, so calling this for several codes in turn with the same
// `best` gives the nearest record among them all. On equal distances the earlier record stays.
void nearestOfCode(const Records& rec, const float* x, std::uint16_t code, std::uint8_t shape, std::uint8_t exclusion,
                   Nearest& best) {
  for (std::uint32_t c : rec.ofCode[code]) {
    if (!templateQualifies(rec.classByte[c], shape, exclusion)) continue;
    const float d = squaredDistance(x, rec.means.row(c).data(), rec.n);
    if (d < best.distance) best = {d, c};
  }
}

}  // namespace

PrototypeTrainingFigures trainPrototypes(FineDictionaryImage& fine, std::span<const TrainingSample> samples,
                                         const PrototypeTrainingSettings& settings) {
  PrototypeTrainingFigures figures;
  figures.samples = samples.size();
  if (settings.passes <= 0 || samples.empty() || fine.classes.empty()) return figures;
  // Once is enough for all passes, since training moves the records but not the projection.
  const std::vector<float> projected = projectAll(fine, samples, settings.threads);
  Records rec = recordsOf(fine);
  const int n = rec.n, count = std::max(1, settings.rivals);

  std::vector<std::uint32_t> order(samples.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
  SeededRandom rng(0x6C56512Bu);
  const double steps = static_cast<double>(settings.passes) * static_cast<double>(samples.size());
  double step = 0;
  std::vector<std::uint16_t> rivals;
  std::vector<float> diff(static_cast<std::size_t>(n));
  for (int pass = 0; pass < settings.passes; ++pass) {
    // Pass 0 always searches, so the list is filled before it is read. With 6 passes and a refresh
    // of 6 that is the only search; with a refresh of 2 it runs before passes 0, 2 and 4.
    if (pass % std::max(1, settings.rivalRefresh) == 0)
      rivals = findRivals(rec, samples, projected, count, settings.threads);
    // Each pass shuffles the order left by the pass before, from the fixed seed, so a run can be
    // repeated exactly.
    for (std::size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[rng.next() % i]);
    std::size_t errors = 0;
    for (std::uint32_t i : order) {
      const TrainingSample& s = samples[i];
      const float* x = projected.data() + static_cast<std::size_t>(i) * n;
      const std::uint8_t exclusion = directionExclusion(sampleDirection(s));
      Nearest own, rival;
      nearestOfCode(rec, x, s.code, s.shapeMask, exclusion, own);
      for (int k = 0; k < count; ++k) {
        const std::uint16_t code = rivals[static_cast<std::size_t>(i) * count + k];
        if (code == 0) break;
        nearestOfCode(rec, x, code, s.shapeMask, exclusion, rival);
      }
      // The step counter also advances for samples that move nothing, so the rate depends only on
      // the place in the run: halfway through, 0.02 has become 0.01.
      const double rate = settings.rate * (1.0 - step / steps);
      step += 1;
      if (own.record < 0 || rival.record < 0) continue;
      // Counted with the records as they stand at this visit, before this sample moves them.
      errors += rival.distance < own.distance;
      const double dp = own.distance, dm = rival.distance, sum = dp + dm;
      // Both records lie exactly on the sample; the division below would have no value.
      if (sum <= 0) continue;
      // `mu` runs from -1 to 1 and is negative when the own code is nearer. With dp 1, dm 3 and
      // steepness 8 it is -0.5 and the sigmoid about 0.018, so the step is small; at equal
      // distances the sigmoid is 0.5 and its slope greatest.
      const double mu = (dp - dm) / sum;
      const double sig = 1.0 / (1.0 + std::exp(-settings.steepness * mu));
      const double weight =
          characterGroupOf(s.code) == CharacterGroup::GreekCyrillic ? settings.greekCyrillicWeight : 1.0;
      const double g = weight * rate * settings.steepness * sig * (1.0 - sig);
      if (g < 1e-9) continue;
      const float towards = static_cast<float>(g * 2 * dm / sum), away = static_cast<float>(g * 2 * dp / sum);
      // The two rows are never the same record, because the rival search leaves out the sample's
      // own code.
      float* wp = rec.means.row(own.record).data();
      float* wm = rec.means.row(rival.record).data();
      for (int j = 0; j < n; ++j) {
        wp[j] += towards * (x[j] - wp[j]);
        wm[j] -= away * (x[j] - wm[j]);
      }
    }
    if (pass == 0) figures.errorsBefore = errors;
    figures.errorsAfter = errors;
  }
  // Only the means go back; codes and class bytes were never changed.
  for (std::size_t c = 0; c < fine.classes.size(); ++c) {
    const auto row = rec.means.row(static_cast<Eigen::Index>(c));
    fine.classes[c].mean.assign(row.data(), row.data() + n);
  }
  return figures;
}

double nearestRecordAccuracy(const FineDictionaryImage& fine, std::span<const TrainingSample> samples, int threads) {
  if (samples.empty()) return 0;
  const std::vector<float> projected = projectAll(fine, samples, threads);
  const Records rec = recordsOf(fine);
  // The search only names the nearest other code. Both distances are then measured again in full,
  // so that they can be compared.
  const std::vector<std::uint16_t> nearest = findRivals(rec, samples, projected, 1, threads);
  std::size_t right = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const TrainingSample& s = samples[i];
    Nearest own;
    nearestOfCode(rec, projected.data() + i * rec.n, s.code, s.shapeMask, directionExclusion(sampleDirection(s)), own);
    // Such a sample still counts in the divisor, so it is a miss. One without any qualifying rival
    // counts as right, since the other distance stays at the maximum, and so does a tie.
    if (own.record < 0) continue;
    Nearest other;
    if (nearest[i] != 0) nearestOfCode(rec, projected.data() + i * rec.n, nearest[i], s.shapeMask,
                                       directionExclusion(sampleDirection(s)), other);
    right += own.distance <= other.distance;
  }
  return static_cast<double>(right) / static_cast<double>(samples.size());
}

}  // namespace quvel::dictbuild::recog
