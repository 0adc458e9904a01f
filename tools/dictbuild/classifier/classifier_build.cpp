/*
 * Runs the whole classifier build: choose slots, load samples, calibrate, train, write the
 * dictionaries, measure them and report. One slot list is shared by sample loading, training and
 * evaluation, so a slot number means the same class in all of them. Calibration trains a separate
 * model without the validation faces and picks a subspace scale and offset from its results; the
 * final model is trained afterwards and given those values. The held-out samples are used only to
 * measure the finished files. Any failing step ends the build with false.
 */
#include "tools/dictbuild/classifier/classifier_build.h"

#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "classify/ce_dictionary.h"
#include "classify/char_features.h"
#include "tools/dictbuild/charset.h"
#include "tools/dictbuild/classifier/class_slots.h"
#include "tools/dictbuild/classifier/evaluation.h"
#include "tools/dictbuild/classifier/sample_features.h"
#include "tools/dictbuild/classifier/training.h"
#include "platform/base/pending_file.h"
#include "tools/dictbuild/set_seals.h"

namespace quvel::dictbuild {

namespace {

// Starts on construction and is never reset; the build gets the time of each stage by subtracting
// the earlier stages from the running total.
class Stopwatch {
 public:
  double seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// The pointers refer into the given vector, which must outlive them and must not grow while they
// are in use.
std::vector<const HeldOutSample*> pointersTo(const std::vector<HeldOutSample>& samples) {
  std::vector<const HeldOutSample*> out;
  out.reserve(samples.size());
  for (const HeldOutSample& h : samples) out.push_back(&h);
  return out;
}

std::string calibrationText(const CalibrationPoint& p, std::size_t validationSamples,
                            const ClassifierBuildOptions& options) {
  char line[320];
  // With no validation samples nothing was measured, so the counts and percentages are left out.
  if (validationSamples == 0) {
    std::snprintf(line, sizeof line, "subspace scale 1, offset 0: no validation face in the store\n");
    return line;
  }
  std::string faces;
  for (const std::string& f : options.validationFonts) faces += (faces.empty() ? "" : ", ") + f;
  std::snprintf(line, sizeof line,
                "subspace scale %.4g, offset %.0f, calibrated on %zu samples of the validation faces (%s):\n"
                "  taken outright by the merge %zu (%.2f %% right), level >= 5 %zu (%.2f %% right), lists cut %zu\n",
                p.factor, p.offset, validationSamples, faces.c_str(), p.sure, 100.0 * p.surePrecision(), p.confident,
                100.0 * p.precision(), p.cut);
  return line;
}

// Every point the calibration tried, a line each.
std::string calibrationTable(const std::vector<CalibrationPoint>& tried) {
  std::string out = "# scale\toffset\tsamples\ttaken\ttaken right\tlevel>=5\tlevel>=5 right\tcut\n";
  char line[160];
  for (const CalibrationPoint& p : tried) {
    std::snprintf(line, sizeof line, "%.4g\t%.0f\t%zu\t%zu\t%zu\t%zu\t%zu\t%zu\n", p.factor, p.offset, p.samples, p.sure,
                  p.sureRight, p.confident, p.confidentRight, p.cut);
    out += line;
  }
  return out;
}

// Turns the exceptions of the dictionary writer into the bool and error text used by the rest of
// the build.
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
  // The index must come from this very slot list, because the samples are labelled with its slot
  // numbers and the trainer receives the same list.
  const std::vector<ClassSlot> slots = chooseClassSlots(charset, wendrill::kClassCount);
  const SlotIndex index(slots);

  ClassifierSamples samples;
  if (!loadClassifierSamples(options.store, index, options.threads, options.validationFonts, samples, error)) return false;
  const double featureSeconds = total.seconds();
  if (samples.training.rows() == 0) {
    if (error) *error = "the sample store holds no training samples for the classifier";
    return false;
  }

  std::error_code ec;
  std::filesystem::create_directories(options.outputDir, ec);
  ClassifierTrainingSettings settings;
  settings.threads = options.threads;

  // Calibration: a model without the validation faces classifies their
  // samples at scale 1 (in a private folder); the scale and offset are
  // chosen on the recorded lists. The held-out face takes no part in it.
  CalibrationPoint chosen;
  std::vector<CalibrationPoint> tried;
  AccuracySummary validationSummary;
  if (!samples.validation.empty()) {
    settings.withoutValidation = true;
    const ClassifierModel first = trainClassifier(slots, samples.training, settings);
    // The settings are reused for the final model, so the flag has to be cleared here or that
    // model would miss the validation faces too.
    settings.withoutValidation = false;
    const std::filesystem::path staging = options.outputDir / ".classifier-calibration";
    std::filesystem::create_directories(staging, ec);
    std::vector<ClassifiedSample> classified;
    // The result is kept instead of returning at once, so the staging folder is removed on failure
    // as well. The classifier reads its dictionaries from a folder, which is why the trial model
    // is written out at all.
    const bool ok = writeImage(staging, first, error) &&
                    classifySamples(staging, pointersTo(samples.validation), slots, classified, error);
    std::filesystem::remove_all(staging, ec);
    if (!ok) return false;
    CalibrationTargets targets;
    targets.surePrecision = options.surePrecision;
    targets.confidentPrecision = options.confidentPrecision;
    chosen = calibrateSubspaceScale(classified, targets, &tried, options.threads);
    std::vector<ClassifiedSample> rescaled;
    rescaled.reserve(classified.size());
    // Rescaling the recorded lists gives the accuracy at the chosen scale and offset without
    // classifying again. The summary therefore describes the model trained without the validation
    // faces, not the final one.
    for (const ClassifiedSample& c : classified) rescaled.push_back(rescaleSubspace(c, chosen.factor, chosen.offset));
    validationSummary = summariseAccuracy(rescaled);
  }
  const double calibrationSeconds = total.seconds() - featureSeconds;

  ClassifierModel model = trainClassifier(slots, samples.training, settings);
  // Scale and offset must be set before the image is written, since the files are produced from
  // the model as it stands at that point.
  setSubspaceScale(model, chosen.factor, chosen.offset);
  const double trainSeconds = total.seconds() - featureSeconds - calibrationSeconds;
  if (!writeImage(options.outputDir, model, error)) return false;
  // Sealing comes after the write because it works on the finished files; changing one of the
  // three later would need sealing again.
  if (!sealWrittenFiles(options.outputDir, {wendrill::kGoldFileName, wendrill::kSubspaceFileName,
                                            wendrill::kCharTableFileName},
                        error))
    return false;

  std::vector<ClassifiedSample> evaluated;
  // Classification runs on the folder just written, so the held-out figures belong to the files on
  // disk and not to the model in memory. With no held-out samples the list stays empty and the
  // report is built from an empty summary.
  if (!samples.heldOut.empty() && !classifySamples(options.outputDir, pointersTo(samples.heldOut), slots, evaluated, error))
    return false;

  std::size_t used = 0, padding = 0, vertical = 0;
  for (std::size_t c = 0; c < slots.size(); ++c) {
    // Relies on the image holding one class per slot in slot order. Used and padding add up to the
    // slot count, and the vertical forms are part of the used ones: flag 2 counts in both, flag 3
    // only as padding.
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
  report += calibrationText(chosen, samples.validation.size(), options);
  if (!samples.validation.empty()) report += accuracyReport("validation faces, model without them:", validationSummary);
  report += accuracyReport("held-out face:", summariseAccuracy(evaluated));
  // The total also covers writing, sealing and evaluation, so it is larger than the sum of the
  // three stages.
  std::snprintf(line, sizeof line, "time: features %.0f s, calibration %.0f s, training %.0f s, total %.0f s\n",
                featureSeconds, calibrationSeconds, trainSeconds, total.seconds());
  report += line;

  // The buffer now holds the text of the version file and must not be reused before the last write
  // below. Seventeen significant digits let the scale and offset be read back as exactly the same
  // doubles.
  std::snprintf(line, sizeof line, "feature-version %d\nsample-settings %016llx\nsubspace-scale %.17g\nsubspace-offset %.17g\n",
                wendrill::kCharFeatureVersion, static_cast<unsigned long long>(samples.settingsHash), chosen.factor,
                chosen.offset);
  // The chain stops at the first failure, so the version file is replaced only after the
  // calibration table and the report are in place. Without validation samples the table has just
  // its header line.
  return replaceFile((options.outputDir / "classifier-calibration.tsv").string(), calibrationTable(tried), error) &&
         replaceFile((options.outputDir / "classifier-report.txt").string(), report, error) &&
         replaceFile((options.outputDir / "classifier.version").string(), line, error);
}

}  // namespace quvel::dictbuild
