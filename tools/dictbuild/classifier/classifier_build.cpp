#include "tools/dictbuild/classifier/classifier_build.h"

#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "classify/char_features.h"
#include "tools/dictbuild/charset.h"
#include "tools/dictbuild/classifier/class_slots.h"
#include "tools/dictbuild/classifier/evaluation.h"
#include "tools/dictbuild/classifier/sample_features.h"
#include "tools/dictbuild/classifier/training.h"
#include "tools/dictbuild/file_output.h"

namespace quvel::dictbuild {

namespace {

class Stopwatch {
 public:
  double seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Half the held-out samples calibrate, the other half are reported on.
void splitHeldOut(const std::vector<HeldOutSample>& heldOut, std::vector<const HeldOutSample*>& calibration,
                  std::vector<const HeldOutSample*>& evaluation) {
  for (std::size_t i = 0; i < heldOut.size(); ++i) (i % 2 ? evaluation : calibration).push_back(&heldOut[i]);
}

bool writeImage(const std::filesystem::path& folder, const ClassifierModel& model, std::string* error) {
  try {
    wendrill::writeDictionaryImage(folder, model.image);
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
  return true;
}

}  // namespace

bool runClassifierBuild(const ClassifierBuildOptions& options, std::string& report, std::string* error) {
  Stopwatch total;
  char line[256];
  const std::vector<CharClass> charset = enumerateCharset();
  if (charset.empty()) {
    if (error) *error = "the CP932 conversion is not available";
    return false;
  }
  const std::vector<ClassSlot> slots = chooseClassSlots(charset, wendrill::kClassCount);
  const SlotIndex index(slots);

  ClassifierSamples samples;
  if (!loadClassifierSamples(options.store, index, options.threads, samples, error)) return false;
  const double featureSeconds = total.seconds();
  if (samples.training.rows() == 0) {
    if (error) *error = "the sample store holds no training samples for the classifier";
    return false;
  }

  ClassifierTrainingSettings settings;
  settings.threads = options.threads;
  ClassifierModel model = trainClassifier(slots, samples.training, settings);
  const double trainSeconds = total.seconds() - featureSeconds;

  std::error_code ec;
  std::filesystem::create_directories(options.outputDir, ec);
  std::vector<const HeldOutSample*> calibrationSet, evaluationSet;
  splitHeldOut(samples.heldOut, calibrationSet, evaluationSet);

  // Calibration: classify with scale 1 in a private folder, then choose the
  // factor on the recorded lists.
  CalibrationPoint chosen;
  std::vector<CalibrationPoint> tried;
  if (!calibrationSet.empty()) {
    const std::filesystem::path staging = options.outputDir / ".classifier-calibration";
    std::filesystem::create_directories(staging, ec);
    std::vector<ClassifiedSample> classified;
    const bool ok = writeImage(staging, model, error) && classifySamples(staging, calibrationSet, slots, classified, error);
    std::filesystem::remove_all(staging, ec);
    if (!ok) return false;
    chosen = calibrateSubspaceScale(classified, options.confidentPrecision, &tried);
    setSubspaceScale(model, chosen.factor);
  }
  if (!writeImage(options.outputDir, model, error)) return false;

  std::vector<ClassifiedSample> evaluated;
  if (!evaluationSet.empty() && !classifySamples(options.outputDir, evaluationSet, slots, evaluated, error)) return false;

  std::size_t used = 0, padding = 0, vertical = 0;
  for (std::size_t c = 0; c < slots.size(); ++c) {
    const auto& image = model.image.classes[c];
    if (image.flags == kSlotPadding) ++padding;
    else ++used;
    vertical += image.flags == kSlotNotHorizontal;
  }
  std::snprintf(line, sizeof line, "classifier dictionaries: %zu classes (%zu vertical forms), %zu padding slots\n", used,
                vertical, padding);
  report = line;
  std::snprintf(line, sizeof line, "training rows %zu, held-out samples %zu, dropped %llu\n", samples.training.rows(),
                samples.heldOut.size(), static_cast<unsigned long long>(samples.dropped));
  report += line;
  std::snprintf(line, sizeof line, "subspace scale %.4g: on the calibration half %zu samples at level >= 5, %.2f %% right\n",
                chosen.factor, chosen.confident, 100.0 * chosen.precision());
  report += line;
  report += accuracyReport("held-out face, evaluation half:", summariseAccuracy(evaluated));
  std::snprintf(line, sizeof line, "time: features %.0f s, training %.0f s, total %.0f s\n", featureSeconds, trainSeconds,
                total.seconds());
  report += line;

  std::snprintf(line, sizeof line, "feature-version %d\nsample-settings %016llx\nsubspace-scale %.17g\n",
                wendrill::kCharFeatureVersion, static_cast<unsigned long long>(samples.settingsHash), chosen.factor);
  return writeFileAtomically(options.outputDir / "classifier-report.txt", report, error) &&
         writeFileAtomically(options.outputDir / "classifier.version", line, error);
}

}  // namespace quvel::dictbuild
