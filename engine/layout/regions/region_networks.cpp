/*
 * Decides a region's kind from features 0..6 with two small fixed networks. decideAreaKindByNets
 * scales the inputs once, runs both networks on them, applies the black-percentage override and
 * stores the probabilities before kindFromProbabilities maps them to a kind. The weights fit
 * inputs scaled by kFirstStageRanges, so weights and ranges must change together.
 */
#include "engine/layout/regions/region_networks.h"

#include <algorithm>
#include <cmath>

// Each hidden node holds its bias, then seven weights in the order of features 0..6.
const LogisticNet kRegionNetA = {
    {{
        {-15.8706913, {2.985564709, -3.457626581, -6.01075983, 2.41797781, -14.8335743, -2.157150984, 16.25225067}},
        {-17.9153614, {4.681503296, -8.032869339, -4.656915188, 3.976171494, -16.27586937, -9.270950317, 18.85707283}},
        {6.425300598, {5.274233818, -1.589358687, 0.3037383854, 34.13896179, -8.987794876, 3.825504065, -5.952778816}},
        {8.511423111, {4.792765141, -2.742617607, 2.158734798, 14.2450037, 5.366261482, -2.278634787, -7.720891476}},
        {-15.66953373,
         {1.102585196, -0.6796126962, -6.096583843, 0.5795838833, -2.218576908, 0.3744049668, 15.32173729}},
    }},
    2.074709177,
    {-9.718928337, 4.703495026, -5.896914959, 3.62541008, 9.346827507},
};

const LogisticNet kRegionNetB = {
    {{
        {-13.26223278,
         {-9.173968315, -3.793491602, 1.014704108, -22.41259193, -13.14430523, 16.67606354, 18.57071686}},
        {-9.520240784,
         {-9.534444809, -3.813678503, 0.9750679135, -22.20233917, -13.63324642, 18.80190659, 14.29782867}},
        {-15.72681427,
         {3.804203749, 1.653698444, -0.2393365055, -24.87450409, 8.851739883, -8.476146698, 10.94603634}},
        {0.2723380327,
         {-3.049806595, -2.462620258, -0.3745580316, -24.17146873, -31.36686134, -20.7604332, 1.77095437}},
        {-2.688564062,
         {-1.705251455, -2.060071468, -0.3031773269, -20.13571548, -20.25613213, -19.46495056, 3.483883619}},
    }},
    -0.1994248331,
    {4.719058514, -3.736654758, 8.457470894, 6.397470951, -10.44866753},
};

const std::array<std::array<double, 2>, kFirstStageInputs> kFirstStageRanges = {{
    {0.29056, 170.83404},
    {2.886145, 150.934714},
    {0, 62.822436},
    {0.856965, 97.350397},
    {1.101885, 407772},
    {0, 1057332.328963},
    {0, 100},
}};

namespace {

// For a strongly negative t the exponential may overflow to infinity, and the result is then 0.
double logistic(double t) { return 1.0 / (1.0 + std::exp(-t)); }

}  // namespace

// Feature 6 has the range 0 to 100, so 40 becomes 0.4; a feature 3 of 0 is raised to its lower
// limit and becomes 0.
std::array<double, kFirstStageInputs> firstStageInputs(const RegionFeatures& features) {
  std::array<double, kFirstStageInputs> x{};
  for (int i = 0; i < kFirstStageInputs; ++i) {
    const double lo = kFirstStageRanges[i][0];
    const double hi = kFirstStageRanges[i][1];
    x[i] = (std::min(std::max(features[i], lo), hi) - lo) / (hi - lo);
  }
  return x;
}

// The logistic function is applied twice: to each hidden sum, then to the weighted total of the
// hidden outputs.
double runLogisticNet(const LogisticNet& net, const std::array<double, kFirstStageInputs>& inputs) {
  double output = net.outputBias;
  for (int j = 0; j < kFirstStageHidden; ++j) {
    double t = net.hidden[j].bias;
    for (int i = 0; i < kFirstStageInputs; ++i) t += net.hidden[j].weights[i] * inputs[i];
    output += net.outputWeights[j] * logistic(t);
  }
  return logistic(output);
}

int decideAreaKindByNets(std::int16_t& kind, RegionFeatures& features, double& p1, double& p2) {
  const auto x = firstStageInputs(features);
  p1 = runLogisticNet(kRegionNetA, x);
  p2 = runLogisticNet(kRegionNetB, x);
  // Tests the raw percentage, not the scaled input, and exactly 75 keeps the network's value. It
  // has to precede the store and the kind decision so that both see the same p1: at 80 percent
  // with p2 = 0.6 the kind is 104.
  if (features[kFeatureBlackPercent] > kPictureBlackPercent) p1 = 1;
  features[kFeatureP1] = p1;
  features[kFeatureP2] = p2;
  return kindFromProbabilities(kind, p1, p2);
}

int kindFromProbabilities(std::int16_t& kind, double p1, double p2) {
  // The negated comparison puts 0.5 itself, and also NaN, on the picture side; p1 = 0.5 with p2 =
  // 0.2 gives 101.
  const bool picture = !(p1 < 0.5);
  const bool second = !(p2 < 0.5);
  kind = second ? (picture ? 104 : 103) : (picture ? 101 : 100);
  return 1;
}
