/*
 * Turns labelled feature rows into the classifier's dictionary image. trainClassifier groups row
 * indices by class, fits and stores the projection, sends the rows back through its stored float
 * form, and reduces the projected bytes to a mean and covariance per class. From these moments and
 * their pooled average it writes the coarse, fine and subspace records, using pseudo-counts so
 * that a class with few rows leans on the pooled figures. The order matters: the moments need the
 * stored projection, and the additive constants need the smallest log-determinant over the
 * classes. Parallel steps write to separate, presized elements, so they take no locks.
 */
#include "tools/dictbuild/classifier/training.h"

#include <Eigen/Dense>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <numeric>
#include <thread>

#include "classify/vector_kernels.h"
#include "platform/base/median.h"

namespace quvel::dictbuild {

namespace {

using wendrill::kClassCount;
using wendrill::kComponentCount;
using wendrill::kEigenCount;
using wendrill::kFeatureCount;
using Eigen::MatrixXd;
using Eigen::VectorXd;

constexpr int kCoarseFeatures = 2 * wendrill::kCoarseWords;
// Row stride of the stored matrix. The trainer fills the first kComponentCount places of a row and
// leaves the rest as constructed.
constexpr int kStoredColumns = 300;
// Sw is regularised by this share of its mean diagonal.
constexpr double kRidge = 1e-3;
// Range of p: +-2.5 total standard deviations, but at least 4 steps per
// within-class standard deviation (which is 1 after the discriminant analysis).
constexpr double kRangeSigmas = 2.5;
constexpr double kStepsPerWithinSigma = 4.0;
// Variance floors in p units (the rounding of p alone gives 1/12).
constexpr double kFineVarianceFloor = 0.25;
constexpr double kSubspaceVarianceFloor = 0.25;
// Coarse weights: the median class-and-feature gets this weight (1..15).
constexpr double kCoarseMedianWeight = 8.0;

// Workers draw indices from one shared counter, so the order of calls is not fixed and body must
// write only to what belongs to its index. An exception leaving body on a pool thread would end
// the program.
void parallelFor(int threads, std::size_t count, const std::function<void(std::size_t)>& body) {
  std::atomic<std::size_t> next{0};
  auto worker = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < count;) body(i);
  };
  std::vector<std::thread> pool;
  // The calling thread works too, so the pool holds threads - 1 members; with threads = 1 none is
  // started.
  for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  // The workers hold next and body by reference, so they must finish before this frame goes away.
  for (auto& t : pool) t.join();
}

// Row indices grouped by class, without the validation faces' rows when
// asked.
std::vector<std::vector<std::size_t>> rowsByClass(const TrainingRows& rows, bool withoutValidation) {
  std::vector<std::vector<std::size_t>> by(kClassCount);
  // The slot becomes an index directly, so it must lie in 0..kClassCount - 1. Indices ascend
  // within a group, which fixes the order of the later sums.
  for (std::size_t i = 0; i < rows.rows(); ++i) {
    // Rows past the end of a shorter validation list count as training rows.
    if (withoutValidation && i < rows.validation.size() && rows.validation[i]) continue;
    by[static_cast<std::size_t>(rows.slot[i])].push_back(i);
  }
  return by;
}

std::size_t rowCount(const std::vector<std::vector<std::size_t>>& byClass) {
  std::size_t n = 0;
  for (const auto& c : byClass) n += c.size();
  return n;
}

struct Discriminants {
  MatrixXd w;            // 574 x 150
  VectorXd mean;         // 574
  VectorXd eigenvalues;  // 150, between/within ratios
};

// Solves the generalised eigenproblem of between-class against within-class scatter by whitening:
// with Sw = L L^T it diagonalises the symmetric L^-1 Sb L^-T and maps the eigenvectors back
// through L^-T. The columns of w then satisfy w^T Sw w = 1 for the ridged Sw, which is why later
// code can take the within-class deviation as 1.
Discriminants discriminantAnalysis(const TrainingRows& rows, const std::vector<std::vector<std::size_t>>& byClass) {
  // At least 1, so that an empty training set does not divide by zero.
  const std::size_t n = std::max<std::size_t>(1, rowCount(byClass));
  MatrixXd classMeans = MatrixXd::Zero(kFeatureCount, kClassCount);
  for (int c = 0; c < kClassCount; ++c) {
    for (std::size_t r : byClass[c])
      for (int i = 0; i < kFeatureCount; ++i) classMeans(i, c) += rows.row(r)[i];
    if (!byClass[c].empty()) classMeans.col(c) /= double(byClass[c].size());
  }
  // Within-class scatter: the centred rows of every class in class order, in
  // blocks of 512, summed into one matrix on one thread. A split over
  // threads would change the order of the sums, and with it the last bits of
  // the projection, by the number of threads.
  constexpr int kBlock = 512;
  MatrixXd sw = MatrixXd::Zero(kFeatureCount, kFeatureCount);
  MatrixXd x(kBlock, kFeatureCount);
  int filled = 0;
  auto flush = [&] {
    // Adds X^T X for the filled rows alone; below them the block still holds rows of the previous
    // one, which must not be counted twice.
    if (filled) sw.selfadjointView<Eigen::Lower>().rankUpdate(x.topRows(filled).transpose());
    filled = 0;
  };
  for (std::size_t c = 0; c < std::size_t(kClassCount); ++c) {
    for (std::size_t r : byClass[c]) {
      for (int i = 0; i < kFeatureCount; ++i) x(filled, i) = rows.row(r)[i] - classMeans(i, long(c));
      if (++filled == kBlock) flush();
    }
  }
  flush();
  sw = sw.selfadjointView<Eigen::Lower>();
  sw /= double(n);

  VectorXd mean = VectorXd::Zero(kFeatureCount);
  for (int c = 0; c < kClassCount; ++c) mean += classMeans.col(c) * double(byClass[c].size());
  mean /= double(n);
  MatrixXd sb = MatrixXd::Zero(kFeatureCount, kFeatureCount);
  for (int c = 0; c < kClassCount; ++c) {
    if (byClass[c].empty()) continue;
    const VectorXd d = classMeans.col(c) - mean;
    // A class counts by its share of the rows, so between-class scatter is on the same per-row
    // scale as sw.
    sb.selfadjointView<Eigen::Lower>().rankUpdate(d, double(byClass[c].size()) / double(n));
  }
  // The rank updates touched the lower triangle alone, and the product with lInv below reads the
  // full matrix.
  sb = sb.selfadjointView<Eigen::Lower>();

  // Without the ridge a feature that is constant within the classes, or fewer rows than features,
  // would make sw singular and the Cholesky factor unusable. The 1e-9 still helps when the whole
  // scatter is zero.
  sw.diagonal().array() += kRidge * sw.diagonal().mean() + 1e-9;
  const Eigen::LLT<MatrixXd> llt(sw);
  const MatrixXd lInv = llt.matrixL().solve(MatrixXd::Identity(kFeatureCount, kFeatureCount));
  const MatrixXd a = lInv * sb * lInv.transpose();
  const Eigen::SelfAdjointEigenSolver<MatrixXd> eig(a);
  // Eigen sorts ascending: take the last 150, largest first.
  Discriminants d;
  d.mean = mean;
  d.w.resize(kFeatureCount, kComponentCount);
  d.eigenvalues.resize(kComponentCount);
  for (int m = 0; m < kComponentCount; ++m) {
    const int k = kFeatureCount - 1 - m;
    d.w.col(m) = lInv.transpose() * eig.eigenvectors().col(k);
    // Rounding can push a zero eigenvalue slightly negative; the clamp keeps 1 + eigenvalue at 1
    // or more for the square root in storeProjection.
    d.eigenvalues(m) = std::max(0.0, eig.eigenvalues()(k));
  }
  return d;
}

void storeProjection(const Discriminants& d, wendrill::ProjectionImage& p) {
  for (int m = 0; m < kComponentCount; ++m) {
    const double totalSigma = std::sqrt(1.0 + d.eigenvalues(m));
    // unit is the width of one p step in y. With eigenvalue 0 the deviation is 1, 2.5 / 63 is
    // about 0.04, and 0.25 wins, giving scale 1. With eigenvalue 99 the deviation is 10, and 25 /
    // 63, about 0.397, wins, giving scale 1.59.
    const double unit = std::max(kRangeSigmas * totalSigma / 63.0, 1.0 / kStepsPerWithinSigma);
    // p - 63 = 4 y / scale = y / unit.
    p.scale[m] = static_cast<float>(4.0 * unit);
    // Subtracts the projected training mean, so an average row gets y = 0.
    p.offset[m] = static_cast<float>(-d.w.col(m).dot(d.mean));
    for (int i = 0; i < kFeatureCount; ++i) p.matrix[std::size_t(i) * kStoredColumns + m] = static_cast<float>(d.w(i, m));
  }
}

std::vector<std::uint8_t> projectRows(const TrainingRows& rows, const wendrill::ProjectionImage& p, int threads) {
  // Drops the unfilled columns, so that the matrix passed on has a stride of kComponentCount
  // instead of kStoredColumns.
  std::vector<float> used(std::size_t(kFeatureCount) * kComponentCount);
  for (int i = 0; i < kFeatureCount; ++i)
    for (int m = 0; m < kComponentCount; ++m) used[std::size_t(i) * kComponentCount + m] = p.matrix[std::size_t(i) * kStoredColumns + m];
  std::vector<std::uint8_t> out(rows.rows() * kComponentCount);
  constexpr std::size_t kChunk = 4096;
  // The chunk count is rounded up: 10000 rows give 3 chunks, the last one ending at row 10000. A
  // chunk writes its own rows' stretch of out.
  parallelFor(threads, (rows.rows() + kChunk - 1) / kChunk, [&](std::size_t chunk) {
    const std::size_t end = std::min(rows.rows(), (chunk + 1) * kChunk);
    for (std::size_t r = chunk * kChunk; r < end; ++r)
      wendrill::projectCharFeatures(rows.row(r), used.data(), p.offset.data(), p.scale.data(), &out[r * kComponentCount]);
  });
  return out;
}

// Moments of one class in p units; the zero defaults stand for a class without rows.
struct ClassMoments {
  VectorXd mean = VectorXd::Zero(kComponentCount);
  MatrixXd cov = MatrixXd::Zero(kComponentCount, kComponentCount);
  std::size_t n = 0;
};

ClassMoments classMoments(const std::vector<std::size_t>& members, const std::vector<std::uint8_t>& projected) {
  ClassMoments m;
  m.n = members.size();
  if (members.empty()) return m;
  MatrixXd x(long(members.size()), kComponentCount);
  for (std::size_t j = 0; j < members.size(); ++j)
    for (int k = 0; k < kComponentCount; ++k) x(long(j), k) = projected[members[j] * kComponentCount + std::size_t(k)];
  m.mean = x.colwise().mean().transpose();
  x.rowwise() -= m.mean.transpose();
  // Divides by n, not n - 1, so a single row gives a zero covariance, and multiplying by n gives
  // back the scatter that the pooling and shrinking formulas need.
  m.cov = (x.transpose() * x) / double(members.size());
  return m;
}

std::uint8_t coarseWeightByte(double weight) {
  // The classifier packs a byte w as (min(w, 63) + 2) / 4: byte 4 W - 2 gives W.
  const int w = std::clamp(static_cast<int>(std::lround(weight)), 1, 15);
  return static_cast<std::uint8_t>(4 * w - 2);
}

void storeCoarse(const ClassMoments& m, const VectorXd& pooledVar, double weightScale, double shrink,
                 wendrill::ClassImage& c) {
  // The added 128 moves a mean in 0..127 to 128..255, which fits the byte.
  for (int j = 0; j < kCoarseFeatures; ++j) c.coarse[j] = static_cast<std::uint8_t>(std::lround(m.mean(j)) + 128);
  for (int k = 0; k < wendrill::kCoarseWords; ++k) {
    auto weight = [&](int j) {
      // Shrinks in p units, then divides by 16 for quarter-resolution units and adds 1/12 for
      // their rounding. With 90 rows, variance 16, pooled 32 and shrink 100: 4640 / 190 is 24.4,
      // and v is about 1.61. The 1/12 also keeps v above zero.
      const double v = (double(m.n) * m.cov(j, j) + shrink * pooledVar(j)) / (double(m.n) + shrink) / 16.0 + 1.0 / 12.0;
      return weightScale / v;
    };
    // Per pair: the weight of feature 2k + 1 first, then of 2k.
    c.coarseWeight[2 * k] = coarseWeightByte(weight(2 * k + 1));
    c.coarseWeight[2 * k + 1] = coarseWeightByte(weight(2 * k));
  }
}

// Returns the sum of log v, from which trainClassifier derives fineConstant once the smallest sum
// is known.
double storeFine(const ClassMoments& m, const VectorXd& pooledVar, const ClassifierTrainingSettings& s,
                 wendrill::ClassImage& c) {
  double logDet = 0;
  for (int k = 0; k < kComponentCount; ++k) {
    const double v = std::max(kFineVarianceFloor, (double(m.n) * m.cov(k, k) + s.varianceShrink * pooledVar(k)) /
                                                       (double(m.n) + s.varianceShrink));
    c.fineMean[k] = static_cast<std::int16_t>(std::lround(4.0 * m.mean(k)));
    // Means are kept in quarter steps of p, so squared differences are 16 times larger and the
    // weight divides that out. At K = 4000 the variance floor 0.25 gives 1000, and v = 10 gives
    // 25. The lower clamp of 1 keeps very wide components from dropping out.
    c.fineWeight[k] = static_cast<std::int16_t>(std::clamp<long>(std::lround(s.fineScale / (16.0 * v)), 1, 32767));
    logDet += std::log(v);
  }
  return logDet;
}

// Fills the subspace record; returns delta and the log-determinant.
std::pair<double, double> storeSubspace(const ClassMoments& m, const MatrixXd& pooledCov, double shrink,
                                        wendrill::SubspaceClassImage& s) {
  const MatrixXd cov = (double(m.n) * m.cov + shrink * pooledCov) / (double(m.n) + shrink);
  const Eigen::SelfAdjointEigenSolver<MatrixXd> eig(cov);
  const VectorXd& lambda = eig.eigenvalues();  // ascending
  double minor = 0;
  for (int k = 0; k < kComponentCount - kEigenCount; ++k) minor += lambda(k);
  // delta is the mean of the smallest eigenvalues, one value standing in for the directions that
  // are not stored.
  const double delta = std::max(kSubspaceVarianceFloor, minor / double(kComponentCount - kEigenCount));
  double logDet = double(kComponentCount - kEigenCount) * std::log(delta);
  for (int k = 0; k < kComponentCount; ++k) s.mean[k] = m.mean(k);
  for (int i = 0; i < kEigenCount; ++i) {
    const int k = kComponentCount - 1 - i;
    const VectorXd u = eig.eigenvectors().col(k);
    // Never below delta, so the term weight below cannot turn negative; at l = delta the weight is
    // 0 and the direction counts like the unstored ones.
    const double l = std::max(lambda(k), delta);
    logDet += std::log(l);
    // Each vector gets its own i8 scale; the weight divides it out again.
    const double unitScale = 127.0 / std::max(1e-12, u.cwiseAbs().maxCoeff());
    double norm2 = 0, expected = 0;
    for (int j = 0; j < kComponentCount; ++j) {
      const long q = std::clamp<long>(std::lround(u(j) * unitScale), -127, 127);
      s.eigenvectors[std::size_t(i) * kComponentCount + std::size_t(j)] = static_cast<std::int8_t>(q);
      norm2 += double(q * q);
      expected += double(q) * m.mean(j);
    }
    // The distance starts from the full squared difference over delta, and this term takes back
    // the surplus along u. With delta 1 and l 4 the weight is 0.75 before the norm, leaving 0.25,
    // which is 1 / l. Dividing by norm2 undoes the integer scaling, rounding included.
    s.termWeight[i] = norm2 > 0 ? (1.0 - delta / l) / norm2 : 0.0;
    // The projection of the class mean on the same rounded vector, so that it can be compared with
    // a projected sample without rescaling.
    s.expectedProjection[i] = expected;
  }
  return {delta, logDet};
}

}  // namespace

ClassifierModel trainClassifier(std::span<const ClassSlot> slots, const TrainingRows& rows,
                                const ClassifierTrainingSettings& settings) {
  ClassifierModel model;
  const int threads = std::max(1, settings.threads);
  const auto byClass = rowsByClass(rows, settings.withoutValidation);
  const Discriminants d = discriminantAnalysis(rows, byClass);
  storeProjection(d, model.image.projection);
  // Validation rows are projected as well, so the indices in byClass point straight into this
  // array.
  const std::vector<std::uint8_t> projected = projectRows(rows, model.image.projection, threads);

  // Classes without rows keep no moments (a covariance is 180 KB).
  std::vector<std::unique_ptr<ClassMoments>> moments(kClassCount);
  parallelFor(threads, kClassCount, [&](std::size_t c) {
    if (!byClass[c].empty()) moments[c] = std::make_unique<ClassMoments>(classMoments(byClass[c], projected));
  });
  // Weighting by row count makes this the within-class covariance over the training rows; classes
  // later skipped as padding still contribute.
  MatrixXd pooledCov = MatrixXd::Zero(kComponentCount, kComponentCount);
  for (const auto& m : moments)
    if (m) pooledCov += double(m->n) * m->cov;
  pooledCov /= double(std::max<std::size_t>(1, rowCount(byClass)));
  const VectorXd pooledVar = pooledCov.diagonal();

  // Coarse weight scale: the median class variance in coarse units gets the
  // median weight.
  std::vector<double> coarseVar;
  for (const auto& m : moments)
    if (m && m->n > 1)
      for (int j = 0; j < kCoarseFeatures; ++j) coarseVar.push_back(m->cov(j, j) / 16.0 + 1.0 / 12.0);
  // Used when no class has two rows: a variance of 1/12, pure rounding, then gets the median
  // weight.
  double coarseScale = kCoarseMedianWeight / 12.0;
  // With a median of 2 the scale is 16: variance 4 gets weight 4, and variance 1 would get 16,
  // which is clamped to 15.
  if (!coarseVar.empty()) coarseScale = kCoarseMedianWeight * upperMedian(coarseVar);

  model.samplesPerClass.assign(kClassCount, 0);
  model.subspaceDelta.assign(kClassCount, 0);
  model.subspaceLogDet.assign(kClassCount, 0);
  std::vector<double> fineLogDet(kClassCount, 0);
  parallelFor(threads, kClassCount, [&](std::size_t c) {
    // A skipped class keeps a null subspace pointer, and the loops below use that as the sign of
    // padding. slots must reach every class that has rows.
    if (!moments[c] || slots[c].flags == kSlotPadding) return;  // stays padding
    const ClassMoments& m = *moments[c];
    wendrill::ClassImage& out = model.image.classes[c];
    model.samplesPerClass[c] = static_cast<std::uint32_t>(m.n);
    out.code = slots[c].code;
    out.flags = slots[c].flags;
    storeCoarse(m, pooledVar, coarseScale, settings.varianceShrink, out);
    fineLogDet[c] = storeFine(m, pooledVar, settings, out);
    out.subspace = std::make_unique<wendrill::SubspaceClassImage>();
    const auto [delta, logDet] = storeSubspace(m, pooledCov, settings.covarianceShrink, *out.subspace);
    model.subspaceDelta[c] = delta;
    model.subspaceLogDet[c] = logDet;
  });

  // These minima need the finished log-determinants, so they are taken after the parallel pass.
  double smallestFine = INFINITY;
  model.smallestLogDet = INFINITY;
  for (int c = 0; c < kClassCount; ++c) {
    if (!model.image.classes[c].subspace) continue;
    smallestFine = std::min(smallestFine, fineLogDet[c]);
    model.smallestLogDet = std::min(model.smallestLogDet, model.subspaceLogDet[c]);
  }
  // The class with the smallest log-determinant gets 0 and the others a penalty of zero or more.
  for (int c = 0; c < kClassCount; ++c) {
    if (!model.image.classes[c].subspace) continue;
    model.image.classes[c].fineConstant =
        static_cast<std::int32_t>(std::lround(settings.fineScale * (fineLogDet[c] - smallestFine)));
  }
  setSubspaceScale(model, 1.0, 0.0);
  return model;
}

// Works from the delta and log-determinants kept in the model, not from the current divisor and
// addend, so repeated calls replace the scale instead of compounding it. The scale must not be
// zero, since it divides.
void setSubspaceScale(ClassifierModel& model, double scale, double offset) {
  model.subspaceScale = scale;
  model.subspaceOffset = offset;
  for (int c = 0; c < kClassCount; ++c) {
    auto& s = model.image.classes[c].subspace;
    if (!s) continue;
    // S = (numerator / delta + logdet) * scale: numerator / (delta / scale) + ...
    s->divisor = model.subspaceDelta[c] / scale;
    s->addend = scale * (model.subspaceLogDet[c] - model.smallestLogDet) + offset;
  }
}

}  // namespace quvel::dictbuild
