/*
 * Builds the region class model, writes it and measures it, or measures one already in the output
 * folder. Fonts and photographs are loaded first, then turned into rectangles that already carry
 * the first stage's answers. A scale is chosen on a share of the training pages, and the final
 * model is trained on the full set. The open model is engine-wide state: evaluation uses whichever
 * one is open, so each evaluation sits between openRegionModel and closeRegionModel. The stamp
 * file is written last and marks a finished run.
 */
#include "tools/dictbuild/region_step.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/regions/region_classifier.h"
#include "engine/layout/regions/region_model.h"
#include "platform/base/pending_file.h"
#include "tools/dictbuild/region_training.h"
#include "tools/dictbuild/set_seals.h"

namespace quvel::dictbuild {

namespace {

bool isPictureKind(std::int16_t kind) { return kind == 101 || kind == 104; }

// A kind that is not in the table lands in class 0, which keeps the result a valid index into the
// confusion matrix.
int classIndexOfKind(std::int16_t kind) {
  for (int q = 0; q < kRegionClassCount; ++q) {
    if (kRegionClassKinds[q] == kind) return q;
  }
  return 0;
}

void count(RegionEvaluation::Count& c, bool right) {
  ++c.total;
  if (right) ++c.right;
}

// An empty count prints as 0.00 % (0 of 0), since rate() guards the division; 45 of 50 prints as
// 90.00 %.
std::string percent(const RegionEvaluation::Count& c) {
  char line[96];
  std::snprintf(line, sizeof line, "%6.2f %%  (%zu of %zu)", 100.0 * c.rate(), c.right, c.total);
  return line;
}

void log(const RegionStepOptions& options, const std::string& text) {
  if (options.log) options.log(text);
}

std::vector<RegionSample> buildCorpus(const RegionStepOptions& options, const RegionResources& resources,
                                      bool heldOut) {
  RegionCorpusOptions corpus;
  corpus.seed = options.seed;
  corpus.pages = heldOut ? options.heldOutPages : options.trainPages;
  corpus.heldOut = heldOut;
  corpus.cropsPerPage = options.cropsPerPage;
  corpus.threads = options.threads;
  const auto start = std::chrono::steady_clock::now();
  std::vector<RegionSample> samples = buildRegionSamples(planRegionPages(corpus, resources), resources, corpus);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  char line[160];
  std::snprintf(line, sizeof line, "%s: %u pages, %zu rectangles measured in %.1f s", heldOut ? "held out" : "training",
                corpus.pages, samples.size(), seconds);
  log(options, line);
  return samples;
}

std::string classCounts(const RegionModelData& model) {
  std::string out = "class samples:";
  for (int q = 0; q < kRegionClassCount; ++q) {
    char entry[64];
    std::snprintf(entry, sizeof entry, " %d=%zu%s", kRegionClassKinds[q], model.classes[q].samples,
                  model.classes[q].borrowed ? " (side covariance)" : "");
    out.append(entry);
  }
  out.push_back('\n');
  return out;
}

bool loadResources(const RegionStepOptions& options, RegionResources& resources, std::string* error) {
  if (!loadRegionResources(options.threads > 0 ? options.threads : 2, resources, error)) return false;
  std::size_t heldOutPhotos = 0;
  for (bool h : resources.photoHeldOut) heldOutPhotos += h;
  log(options, std::to_string(resources.trainingFonts) + " training faces, " +
                   std::to_string(resources.fonts.size() - resources.trainingFonts) + " held out; " +
                   std::to_string(resources.photos.size()) + " photographs (" + std::to_string(heldOutPhotos) +
                   " held out)");
  return true;
}

// Every fifth training page is kept apart to calibrate the model's scale.
constexpr std::uint32_t kCalibrationPageEvery = 5;
// Candidate scales: ln(factor) from 0 down in these steps.
constexpr double kScaleStep = 0.5;
// Sixteen steps of 0.5 try ln(factor) from 0 down to -7.5, so no factor above 1 is tried.
constexpr int kScaleSteps = 16;

struct Calibration {
  double logFactor = 0;
  double accuracy = 0;
};

// Trains on the other training pages and tries each scale on the
// calibration pages with the engine's classifier; the most accurate scale
// wins (the largest factor among equals).
bool calibrateScale(const std::vector<RegionSample>& training, const std::filesystem::path& scratch,
                    Calibration& best, std::string* error) {
  std::vector<RegionSample> fit, check;
  // The split is by page, not by rectangle, so that crops of one page do not end up in both sets:
  // pages 0, 5 and 10 go to check, pages 1 to 4 to fit.
  for (const RegionSample& s : training) (s.page % kCalibrationPageEvery == 0 ? check : fit).push_back(s);
  RegionModelData base;
  if (!trainRegionModel(fit, RegionTrainingOptions{}, base, error)) return false;
  // An accuracy of -1 is below any real rate, so step 0 is taken first even if it scores 0 %.
  best = Calibration{0, -1};
  for (int step = 0; step < kScaleSteps; ++step) {
    // Each step starts from a fresh copy because scaleRegionModel multiplies in place; reusing one
    // model would compound the factors.
    RegionModelData model = base;
    const double logFactor = -kScaleStep * step;
    scaleRegionModel(model, std::exp(logFactor));
    if (!writeRegionModel(scratch, model, error)) return false;
    // evaluateRegionSamples takes no model argument, so the scaled model has to go through files
    // and be opened here, then closed before the next step opens another.
    if (openRegionModel(scratch.string().c_str()) != kRegionModelOk) {
      if (error) *error = "the calibration model does not open";
      return false;
    }
    const double accuracy = evaluateRegionSamples(check).all.rate();
    closeRegionModel();
    // Strictly greater keeps the earlier step on a tie: with rates 0.90, 0.93 and 0.93 the second
    // step wins and logFactor is -0.5.
    if (accuracy > best.accuracy) best = Calibration{logFactor, accuracy};
  }
  std::error_code ec;
  std::filesystem::remove_all(scratch, ec);
  return true;
}

// A missing or empty file gives an empty string, which never equals a stamp of 16 hex digits, so
// runRegions builds. getline also drops the line end that runRegions writes after the stamp.
std::string readStamp(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

}  // namespace

// The caller must have opened a model. The first stage is not run again: its kind and
// probabilities come with the sample, and the second stage gets copies of them, so that the
// refined values can be compared with the originals afterwards.
RegionEvaluation evaluateRegionSamples(const std::vector<RegionSample>& samples) {
  RegionEvaluation e;
  LayoutThresholdInit();
  // No real resolution is -1, so the first sample sets the thresholds; later ones do so when the
  // resolution changes.
  int dpi = -1;
  for (const RegionSample& s : samples) {
    // The second stage compares the rectangle with the picture size at the
    // page's resolution.
    if (s.dpi != dpi) {
      dpi = s.dpi;
      normalizeLayoutThreshold(static_cast<std::int16_t>(dpi));
    }
    RegionFeatures features = s.features;
    std::int16_t kind = s.firstKind;
    double p1 = s.p1, p2 = s.p2;
    applySecondStage(features, quvel::Rect{s.rect.x1, s.rect.y1, s.rect.x2, s.rect.y2}, kind, p1, p2);
    // Right means the correct side, not the exact kind: a text rectangle answered as 103 rather
    // than 100 still counts.
    const bool right = isPictureKind(kind) == s.picture;
    // Refined probabilities come from the margins; unchanged ones mean the
    // first answer stood.
    if (p1 == s.p1 && p2 == s.p2) count(e.stood, right);
    count(e.all, right);
    count(s.picture ? e.picture : e.text, right);
    // Ten millimetres in pixels: about 118.1 at 300 dpi, so a side of 118 pixels is small and one
    // of 119 is not. The corners are inclusive, hence the + 1 below.
    const double mm10 = 10 * s.dpi / 25.4;
    const bool small = s.rect.x2 - s.rect.x1 + 1 <= mm10 || s.rect.y2 - s.rect.y1 + 1 <= mm10;
    count(small ? e.small : e.large, right);
    count(e.bySource[static_cast<int>(s.source)], right);
    count(e.firstStage, isPictureKind(s.firstKind) == s.picture);
    // The row uses the first stage's p2 and the column the final kind, so a cell off the diagonal
    // can still be right: a picture with p2 0.7 answered as 101 lands in row 3, column 1.
    ++e.confusion[regionClassOf(s)][classIndexOfKind(kind)];
  }
  return e;
}

std::string regionEvaluationReport(const RegionEvaluation& e) {
  std::string out;
  out += "classified as their kind:    " + percent(e.all) + "\n";
  out += "  text as text:              " + percent(e.text) + "\n";
  out += "  pictures as pictures:      " + percent(e.picture) + "\n";
  out += "  a side of 10 mm or less:   " + percent(e.small) + "\n";
  out += "  both sides over 10 mm:     " + percent(e.large) + "\n";
  for (int s = 0; s < kRegionSourceCount; ++s) {
    if (e.bySource[s].total == 0) continue;
    char label[64];
    std::snprintf(label, sizeof label, "  %-26s", (std::string(regionSourceName(static_cast<RegionSource>(s))) + ":").c_str());
    out += label + percent(e.bySource[s]) + "\n";
  }
  out += "first stage alone:           " + percent(e.firstStage) + "\n";
  out += "where the first stage stood: " + percent(e.stood) + "\n";
  out += "classes (rows: truth side and second network; columns: answer)\n";
  out += "          100     101     103     104\n";
  for (int q = 0; q < kRegionClassCount; ++q) {
    char line[96];
    std::snprintf(line, sizeof line, "  %d %7zu %7zu %7zu %7zu\n", kRegionClassKinds[q], e.confusion[q][0],
                  e.confusion[q][1], e.confusion[q][2], e.confusion[q][3]);
    out += line;
  }
  return out;
}

// A setting that changes the trained files has to enter this text, or runRegions would keep the
// old ones. Labels and separators keep the values apart, so seed 1 with 23 pages differs from seed
// 12 with 3. heldOutPages is absent because it affects the report and not the model.
std::uint64_t regionSettingsHash(const RegionStepOptions& options, const RegionResources& resources) {
  std::ostringstream s;
  s << "regions 1; features " << kRegionFeatureCodeVersion << "; seed " << options.seed << "; pages "
    << options.trainPages << "; crops " << options.cropsPerPage << ";";
  for (const FontFile& f : resources.fonts) s << " font " << f.key;
  for (const Photo& p : resources.photos) s << " photo " << p.name;
  s << " latin " << resources.latinText.size();
  return hashText(s.str());
}

bool runRegions(const RegionStepOptions& options, bool& skipped, std::string& report, std::string* error) {
  skipped = false;
  RegionResources resources;
  // Loaded even when the build is then skipped, because the stamp covers the fonts and photographs
  // found.
  if (!loadResources(options, resources, error)) return false;
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%016llx", static_cast<unsigned long long>(regionSettingsHash(options, resources)));
  const std::filesystem::path stampPath = options.outputDir / kRegionStampName;
  // A matching stamp is not enough: a deleted model file also forces a build. When the work is
  // skipped, report is left as the caller passed it.
  if (!options.force && readStamp(stampPath) == stamp && std::filesystem::exists(options.outputDir / kRegionProjectionFile) &&
      std::filesystem::exists(options.outputDir / kRegionClassModelFile)) {
    skipped = true;
    // The model stays; the set's version file, written anew by the
    // recogniser's step, seals it again.
    return sealWrittenFiles(options.outputDir, {kRegionProjectionFile, kRegionClassModelFile}, error);
  }

  const std::vector<RegionSample> training = buildCorpus(options, resources, false);
  Calibration calibration;
  if (!calibrateScale(training, options.outputDir / ".regions-calibration", calibration, error)) return false;
  char line[128];
  std::snprintf(line, sizeof line, "scale e^%.1f (%.2f %% on the calibration pages)", calibration.logFactor,
                100 * calibration.accuracy);
  log(options, line);
  // The final model is trained on the calibration pages too; just the scale is carried over from
  // calibrateScale. Scaling has to follow training, because trainRegionModel resets the model.
  RegionModelData model;
  if (!trainRegionModel(training, RegionTrainingOptions{}, model, error)) return false;
  scaleRegionModel(model, std::exp(calibration.logFactor));
  // The stamp goes first, so that files left by a run that fails below are
  // not taken for current ones.
  std::error_code ec;
  std::filesystem::remove(stampPath, ec);
  if (!writeRegionModel(options.outputDir, model, error)) return false;
  if (!sealWrittenFiles(options.outputDir, {kRegionProjectionFile, kRegionClassModelFile}, error)) return false;
  log(options, "wrote " + (options.outputDir / kRegionProjectionFile).string() + " and " + kRegionClassModelFile);

  const std::vector<RegionSample> heldOut = buildCorpus(options, resources, true);
  // Opened from the output folder, so the figures below describe the files on disk rather than the
  // model in memory.
  const int opened = openRegionModel(options.outputDir.string().c_str());
  if (opened != kRegionModelOk) {
    if (error) *error = "the region model does not open (code " + std::to_string(opened) + ")";
    return false;
  }
  report = "region model " + std::string(stamp) + "\n";
  report += std::to_string(training.size()) + " training rectangles from " + std::to_string(options.trainPages) +
            " pages; " + classCounts(model);
  report += std::string(line) + "\n";
  report += "held out: " + std::to_string(heldOut.size()) + " rectangles from " + std::to_string(options.heldOutPages) +
            " pages (held-out faces and photographs, fresh seeds)\n";
  report += regionEvaluationReport(evaluateRegionSamples(heldOut));
  report += "training rectangles:\n" + regionEvaluationReport(evaluateRegionSamples(training));
  closeRegionModel();
  if (!replaceFile((options.outputDir / kRegionReportName).string(), report, error)) return false;
  // A run that fails after the old stamp was removed leaves none behind, so the next run builds
  // again.
  return replaceFile(stampPath.string(), std::string(stamp) + "\n", error);
}

bool runRegionEvaluation(const RegionStepOptions& options, std::string& report, std::string* error) {
  RegionResources resources;
  if (!loadResources(options, resources, error)) return false;
  // Opened before the corpus is built, so that a folder without a model fails before the slow
  // part.
  const int opened = openRegionModel(options.outputDir.string().c_str());
  if (opened != kRegionModelOk) {
    if (error) {
      *error = "no region model in " + options.outputDir.string() + " (code " + std::to_string(opened) + ")";
    }
    return false;
  }
  const std::vector<RegionSample> heldOut = buildCorpus(options, resources, true);
  report = "held out: " + std::to_string(heldOut.size()) + " rectangles from " + std::to_string(options.heldOutPages) +
           " pages\n" + regionEvaluationReport(evaluateRegionSamples(heldOut));
  closeRegionModel();
  return true;
}

}  // namespace quvel::dictbuild
