/*
 * Fits a discriminant projection and class records to labelled samples, then derives distance
 * statistics and an ambiguity line from samples run through the result. buildFineDictionary first
 * gathers class sums and scatter from the transformed features, solves two eigenproblems for the
 * projection, and then places the class means in the projected space. calibrateFine has to run
 * after it, since it projects samples with the finished matrix and measures them against the
 * finished records, next to a coarse search of the same samples. Both steps scale features through
 * powerTransform with the divisors stored in the image, so fitting and measuring see the same
 * values.
 */
#include "tools/dictbuild/recog/fine_builder.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <map>

#include "tools/dictbuild/recog/coarse_model.h"
#include "tools/dictbuild/recog/kmeans.h"

namespace quvel::dictbuild::recog {

using kestrun::FineClassImage;
using kestrun::FineDictionaryImage;
using kestrun::SizeRateImage;

namespace {

constexpr int kRaw = static_cast<int>(kRawFineBytes);
// Raw bytes below this index take exponent 0.9 and divisorA; the rest, up to kRaw, take 0.7 and
// divisorB.
constexpr int kGradientBytes = 392;
// The lowest level-1 kanji: samples from here on give the full-size ink box
// the size rates are measured against.
constexpr std::uint16_t kFirstKanji = 0x889F;

// Orders by code and then orientation, so the horizontal records (0) of a code come directly
// before its vertical ones (1) in the finished class list.
struct ClassKey {
  std::uint16_t code;
  int vertical;
  bool operator<(const ClassKey& o) const { return std::pair(code, vertical) < std::pair(o.code, o.vertical); }
};

// Running totals of one class, divided by count only when read. The sum is over transformed
// features, mask is the OR over the samples, and width and height are in ems.
struct ClassSums {
  std::vector<double> sum = std::vector<double>(kRaw, 0.0);
  std::size_t count = 0;
  std::uint8_t mask = 0;
  double width = 0, height = 0;
};

}  // namespace

void powerTransform(const std::uint8_t* raw, float divisorA, float divisorB, float* out) {
  for (int j = 0; j < kGradientBytes; ++j) out[j] = static_cast<float>(std::pow(static_cast<double>(raw[j]), 0.9) / divisorA);
  for (int j = kGradientBytes; j < kRaw; ++j) out[j] = static_cast<float>(std::pow(static_cast<double>(raw[j]), 0.7) / divisorB);
}

float projectedDistance(const float* a, const float* b, int n) { return squaredDistance(a, b, n); }

// The projection is stored row by row, n rows of d values, and reads the transformed feature from
// index m on, so m + d must not exceed kRaw.
std::vector<float> projectSample(const FineDictionaryImage& fine, const TrainingSample& s) {
  float x[kRaw];
  powerTransform(s.fine.data(), fine.divisorA, fine.divisorB, x);
  std::vector<float> out(fine.n, 0.0f);
  for (int i = 0; i < fine.n; ++i) {
    float v = 0;
    for (int k = 0; k < fine.d; ++k) v += x[fine.m + k] * fine.projection[static_cast<std::size_t>(i) * fine.d + k];
    out[i] = v;
  }
  return out;
}

FineDictionaryImage buildFineDictionary(std::span<const TrainingSample> samples, const FineSettings& settings) {
  FineDictionaryImage f;
  // With these divisors a raw byte of 255 becomes 1 in both parts of the feature, and 0 stays 0.
  f.divisorA = static_cast<float>(std::pow(255.0, 0.9));
  f.divisorB = static_cast<float>(std::pow(255.0, 0.7));
  f.m = 0;
  f.d = static_cast<std::int16_t>(kRaw);

  // Class sums and the total scatter, a block of rows at a time.
  std::map<ClassKey, ClassSums> classes;
  // Needs its own pass before the main loop: a horizontal sample's mask depends on whether its
  // code has a vertical sample anywhere in the span, possibly later.
  std::map<std::uint16_t, bool> hasVertical;
  for (const auto& s : samples)
    if (s.flags & 0x01) hasVertical[s.code] = true;
  Eigen::MatrixXd total = Eigen::MatrixXd::Zero(kRaw, kRaw);
  Eigen::VectorXd grand = Eigen::VectorXd::Zero(kRaw);
  constexpr std::size_t kBlock = 4096;
  // Products are formed in float within a block and accumulated in double, which limits rounding
  // loss without holding all samples in one matrix.
  Eigen::MatrixXf block(kBlock, kRaw);
  double kanjiW = 0, kanjiH = 0;
  std::size_t kanji = 0;
  for (std::size_t start = 0; start < samples.size(); start += kBlock) {
    const std::size_t rows = std::min(kBlock, samples.size() - start);
    for (std::size_t r = 0; r < rows; ++r) {
      const TrainingSample& s = samples[start + r];
      float x[kRaw];
      powerTransform(s.fine.data(), f.divisorA, f.divisorB, x);
      const int vertical = s.flags & 0x01;
      ClassSums& c = classes[{s.code, vertical}];
      for (int j = 0; j < kRaw; ++j) {
        block(static_cast<Eigen::Index>(r), j) = x[j];
        c.sum[j] += x[j];
        grand[j] += x[j];
      }
      ++c.count;
      // Bit 0x40 marks a vertical sample and 0x80 a horizontal one whose code also has vertical
      // samples. A code seen only horizontally gets neither bit.
      c.mask |= s.shapeMask | (vertical ? 0x40 : (hasVertical.count(s.code) ? 0x80 : 0));
      const double em = std::max<int>(1, s.emPx);
      c.width += s.width / em;
      c.height += s.height / em;
      if (s.code >= kFirstKanji && !vertical) {
        kanjiW += s.width / em;
        kanjiH += s.height / em;
        ++kanji;
      }
    }
    // The last block is usually shorter, and the rows below it still hold samples of the previous
    // block, so they must stay out of the product.
    const auto used = block.topRows(static_cast<Eigen::Index>(rows));
    total += (used.transpose() * used).cast<double>();
  }
  const double n = static_cast<double>(samples.size());
  grand /= n;
  Eigen::MatrixXd between = Eigen::MatrixXd::Zero(kRaw, kRaw);
  Eigen::MatrixXd meanOuter = Eigen::MatrixXd::Zero(kRaw, kRaw);
  for (const auto& [key, c] : classes) {
    Eigen::VectorXd mu = Eigen::Map<const Eigen::VectorXd>(c.sum.data(), kRaw) / static_cast<double>(c.count);
    meanOuter.noalias() += static_cast<double>(c.count) * mu * mu.transpose();
    const Eigen::VectorXd dm = mu - grand;
    between.noalias() += static_cast<double>(c.count) * dm * dm.transpose();
  }
  // The total is a second moment about zero, not about the grand mean. Subtracting count * mu *
  // mu^T of each class therefore leaves exactly the scatter around the class means.
  Eigen::MatrixXd within = (total - meanOuter) / n;
  between /= n;
  // The ridge follows the scale of the data: at 1e-3 and a mean diagonal of 0.02, each diagonal
  // entry grows by 0.00002. It lifts directions with no within-class variance, such as a feature
  // that is constant, away from zero.
  within.diagonal().array() += settings.ridge * within.diagonal().mean();

  // Whiten the within-class covariance, then the leading axes of the
  // between-class covariance in the whitened space.
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> w(within);
  // The floor keeps the inverse square root finite if rounding leaves an eigenvalue at zero or
  // slightly negative.
  const Eigen::VectorXd inv = w.eigenvalues().cwiseMax(1e-12).cwiseSqrt().cwiseInverse();
  const Eigen::MatrixXd whiten = w.eigenvectors() * inv.asDiagonal();
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> b(whiten.transpose() * between * whiten);
  const int dims = std::min<int>(settings.dimensions, kRaw);
  f.n = static_cast<std::int16_t>(dims);
  f.projection.assign(static_cast<std::size_t>(dims) * kRaw, 0.0f);
  for (int i = 0; i < dims; ++i) {
    // The leading axes are taken from the last column backwards and mapped back to feature space
    // through the whitening matrix. Since whitening turns the within-class covariance into the
    // identity, plain Euclidean distance fits the projected space.
    const Eigen::VectorXd axis = whiten * b.eigenvectors().col(kRaw - 1 - i);  // eigenvalues ascend
    for (int k = 0; k < kRaw; ++k) f.projection[static_cast<std::size_t>(i) * kRaw + k] = static_cast<float>(axis[k]);
  }

  // Classes in code order (the records of one code follow each other), and
  // the size rates against a full-size kanji.
  kanjiW = kanji ? kanjiW / kanji : 0.92;
  // Without horizontal kanji samples there is no mean to divide by, so 0.92 em stands in for both
  // sides.
  kanjiH = kanji ? kanjiH / kanji : 0.92;
  std::map<ClassKey, std::vector<const TrainingSample*>> members;
  if (settings.meansPerClass > 1)
    for (const auto& s : samples) members[{s.code, s.flags & 0x01}].push_back(&s);
  for (const auto& [key, c] : classes) {
    FineClassImage fc;
    fc.code = key.code;
    // Mean ink box in thousandths of an em: a mean width of 0.46 em is stored as 460.
    fc.x = static_cast<std::uint32_t>(std::lround(1000 * c.width / c.count));
    fc.y = static_cast<std::uint32_t>(std::lround(1000 * c.height / c.count));
    fc.norm = 0.0f;  // computed at load
    if (settings.meansPerClass > 1) {
      // Several records of the code: the clusters of its projected samples,
      // each with the shape classes of its own samples.
      const auto& group = members[key];
      std::vector<float> rows;
      rows.reserve(group.size() * static_cast<std::size_t>(dims));
      for (const TrainingSample* s : group) {
        const std::vector<float> p = projectSample(f, *s);
        rows.insert(rows.end(), p.begin(), p.end());
      }
      const Clustering k = kMeans(rows.data(), group.size(), dims, settings.meansPerClass, 12, 0x51ED270Bu + key.code);
      // The direction bits hold for the whole class and are kept, while the shape bits are found
      // afresh for each cluster, so a shape seen in one cluster does not widen the others.
      const std::uint8_t direction = c.mask & 0xC0;
      for (int g = 0; g < k.k; ++g) {
        std::vector<std::uint8_t> masks;
        for (std::size_t i = 0; i < group.size(); ++i)
          if (k.assignment[i] == g) masks.push_back(group[i]->shapeMask);
        const std::uint8_t mask = direction | commonShapeClasses(masks, settings.maskShare);
        fc.classByte = mask ? mask : 0x0F;
        fc.mean.assign(k.centroid(g), k.centroid(g) + dims);
        f.classes.push_back(fc);
      }
    } else {
      fc.classByte = c.mask ? c.mask : 0x0F;
      fc.mean.assign(dims, 0.0f);
      for (int i = 0; i < dims; ++i) {
        // Projecting the mean feature equals averaging the projected samples, because the
        // projection is linear. The column index needs no offset here since m is 0.
        double v = 0;
        for (int k = 0; k < kRaw; ++k) v += c.sum[k] / c.count * f.projection[static_cast<std::size_t>(i) * kRaw + k];
        fc.mean[i] = static_cast<float>(v);
      }
      f.classes.push_back(std::move(fc));
    }
    if (key.vertical == 0 && key.code >= 0x8140) {
      // Percent of the full-size kanji, kept within 1 to 255: a class 0.46 em wide against a kanji
      // width of 0.92 em gives 50. Vertical classes and codes below 0x8140 get no entry.
      auto rate = [](double v) { return static_cast<std::uint16_t>(std::clamp(std::lround(100 * v), 1L, 255L)); };
      f.sizeRates.push_back(
          SizeRateImage{key.code, rate(c.width / c.count / kanjiW), rate(c.height / c.count / kanjiH)});
    }
  }
  return f;
}

namespace {

double mean(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x;
  return v.empty() ? 0 : s / v.size();
}

// Sample deviation with n - 1 in the divisor. Fewer than two values give 1 rather than a division
// by zero.
double deviation(const std::vector<double>& v) {
  const double m = mean(v);
  double s = 0;
  for (double x : v) s += (x - m) * (x - m);
  return v.size() < 2 ? 1 : std::sqrt(s / (v.size() - 1));
}

}  // namespace

void calibrateFine(FineDictionaryImage& fine, const CoarseSet& coarse, std::span<const TrainingSample> samples) {
  const TreeModel tree = makeTreeModel(coarse.red, coarse.yellow, coarse.green, coarse.templates, coarse.redLinks,
                                       coarse.yellowLinks, coarse.greenLinks);
  std::map<std::uint16_t, std::vector<std::size_t>> classesOfCode;
  for (std::size_t c = 0; c < fine.classes.size(); ++c) classesOfCode[fine.classes[c].code].push_back(c);

  std::vector<double> fineRight, coarseRight;
  struct Point {
    double x, d0;
    bool right;
  };
  std::vector<Point> points;
  for (const auto& s : samples) {
    const CoarseResult r = coarseSearch(tree, s.directional.data(), s.shapeMask, sampleDirection(s));
    if (r.candidates.size() >= 2) {
      const double d0 = r.candidates[0].distance, d1 = r.candidates[1].distance;
      // x grows with the gap between the first two candidates, so a positive slope lets a box with
      // a clear lead pass at a larger d0. Results with fewer than two candidates have no gap and
      // are left out.
      points.push_back({0.7 * (d1 - d0), d0, r.candidates[0].code == s.code});
    }
    if (!r.candidates.empty() && r.candidates[0].code == s.code) coarseRight.push_back(r.candidates[0].scaled);
    const std::vector<float> p = projectSample(fine, s);
    const std::uint8_t exclusion = directionExclusion(sampleDirection(s));
    // Distance to the nearest record of the true code that the sample's shape and direction admit.
    // It stays at -1 when none qualifies, and the sample then adds nothing to the fine statistics.
    double best = -1;
    for (std::size_t c : classesOfCode[s.code]) {
      if (!templateQualifies(fine.classes[c].classByte, s.shapeMask, exclusion)) continue;
      const double d = projectedDistance(p.data(), fine.classes[c].mean.data(), fine.n);
      if (best < 0 || d < best) best = d;
    }
    if (best >= 0) fineRight.push_back(best);
  }
  fine.e1 = static_cast<float>(mean(fineRight));
  // The floor keeps e2 above zero when the right distances are all but identical. Both e1 and e2
  // are in squared-distance units, as projectedDistance returns them.
  fine.e2 = static_cast<float>(std::max(1e-3, deviation(fineRight)));
  fine.d1 = static_cast<float>(mean(coarseRight) / 0.9);
  fine.d2 = static_cast<float>(deviation(coarseRight) / 0.81);

  // The decision line y = a x + b of the ambiguity test: a box is clear
  // when d0 <= y. The line with the most clear boxes whose first candidates
  // are right at least 99.5 % of the time.
  double bestA = 0, bestB = 0;
  std::size_t bestCovered = 0;
  std::vector<double> d0s;
  for (const auto& pt : points) d0s.push_back(pt.d0);
  std::sort(d0s.begin(), d0s.end());
  for (double a : {0.0, 0.25, 0.5, 1.0, 2.0, 4.0}) {
    for (int q = 1; q <= 40 && !d0s.empty(); ++q) {
      // The offset is half a quantile of d0. With 200 points, q = 1 takes index 5 and q = 40 would
      // take 200, which is clamped to 199.
      const double b = d0s[std::min(d0s.size() - 1, d0s.size() * q / 40)] * 0.5;
      std::size_t covered = 0, right = 0;
      for (const auto& pt : points) {
        if (pt.d0 <= a * pt.x + b) {
          ++covered;
          right += pt.right;
        }
      }
      // Of 1000 covered boxes at least 995 must be right. The strict comparison keeps the earlier,
      // smaller slope on a tie. If no line qualifies, a and b stay 0.
      if (covered > bestCovered && right >= 0.995 * covered) {
        bestCovered = covered;
        bestA = a;
        bestB = b;
      }
    }
  }
  const float a = static_cast<float>(bestA), b = static_cast<float>(bestB), t = 1e30f;
  // All three (a, b) pairs hold the same line, so the choice of pair does not change the test.
  fine.sizeModel = {a, b, t, a, b, t, a, b};
}

}  // namespace quvel::dictbuild::recog
