/*
 * Builds a recogniser's dictionary set from training samples, measures a written set, and runs
 * both from the command line. Building goes from templates to the cluster tree over them, then to
 * the fine records, their training and calibration, and last to the context words and the files.
 * Evaluation reads the files back into the builder's own structures, so both ways end in the same
 * report code. The command part binds options to one settings structure, loads the samples and
 * writes the reports.
 */
#include "tools/dictbuild/recog/recog_set.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <sstream>

#include "records/engine_mode_file.h"
#include "platform/base/pending_file.h"
#include "platform/brennick/feature_version.h"
#include "recog_jpn/cluster_tree.h"
#include "recog_jpn/fine_dictionary.h"
#include "recog_jpn/kestrun.h"
#include "tools/dictbuild/options.h"
#include "tools/dictbuild/recog/katakana_context.h"
#include "tools/dictbuild/recog/line_test.h"
#include "tools/dictbuild/recog/prototype_training.h"
#include "tools/dictbuild/recog/recognizer_evaluation.h"

namespace quvel::dictbuild::recog {

using kestrun::DictionarySetPaths;
using kestrun::DictionarySetImage;

// The text goes into the set's version notes. The values stand without names, so their order here
// is the only key to them, and a new setting that changes the result should be added. Thread
// counts and the word list folder are not among them.
std::string RecogSettings::describe() const {
  std::ostringstream s;
  s << "templates=" << templates.maxPerGroup << "/" << templates.splitSpread << "/" << templates.minSamplesPerTemplate
    << "/" << templates.maskShare << "/" << templates.sharedShare;
  s << " tree=" << tree.red << "/" << tree.yellowPerRed << "/" << tree.templatesPerGreen << "/" << tree.linkSlack << "/"
    << tree.parentsConsidered << "/" << tree.recallTarget << "/" << tree.repairRounds << "/" << tree.repairGreens;
  s << " fine=" << fine.dimensions << "/" << fine.ridge << "/" << fine.meansPerClass << "/" << fine.maskShare;
  s << " prototypes=" << prototypes.passes << "/" << prototypes.rate << "/" << prototypes.steepness << "/"
    << prototypes.rivals << "/" << prototypes.rivalRefresh << "/" << prototypes.greekCyrillicWeight;
  s << " words=" << embeddedWordCost;
  return s.str();
}

namespace {

// Gives the folder in the form DictionarySetPaths is handed here: "sets/a" becomes "sets/a/", and
// a slash already there is not doubled.
std::string folderWithSlash(const std::filesystem::path& folder) {
  std::string f = folder.string();
  if (f.empty() || f.back() != '/') f += '/';
  return f;
}

// The samples a set is calibrated on: every 12th training sample, clean and
// degraded alike. The held-out faces only ever measure the finished set.
std::vector<TrainingSample> validationSamples(const TrainingData& data) {
  // Of 100 samples this takes numbers 0, 12 and so on to 96, nine in all. They are copies; the
  // same samples stay in the training data.
  constexpr std::size_t kEvery = 12;
  std::vector<TrainingSample> out;
  for (std::size_t i = 0; i < data.train.size(); i += kEvery) out.push_back(data.train[i]);
  return out;
}

std::vector<TrainingSample> selectSet(std::span<const TrainingSample> samples, SampleSet set) {
  std::vector<TrainingSample> out;
  for (const auto& s : samples)
    if (sampleSetOf(s.flags, s.variant) == set) out.push_back(s);
  return out;
}

// Without a held-out face the training samples are measured instead, and the name of each entry
// says which it was. A sample set with no samples gets no entry, so the report can hold fewer
// entries than `sets`.
void fillReport(const CoarseSet& coarse, const kestrun::FineDictionaryImage& fine, const TrainingData& data,
                std::span<const SampleSet> sets, EvaluationReport& report) {
  report.sets.clear();
  const auto& held = data.heldOut.empty() ? data.train : data.heldOut;
  const std::string who = data.heldOut.empty() ? "training " : "held-out ";
  for (SampleSet set : sets) {
    const std::vector<TrainingSample> samples = selectSet(held, set);
    if (!samples.empty()) report.sets.push_back(evaluateSamples(who + sampleSetName(set), coarse, fine, samples));
  }
}

}  // namespace

// The steps depend on each other in this order, since each works on what the earlier ones left in
// `coarse` and `set`. A false return before the writing step leaves the folder as it was.
bool buildRecogSet(const TrainingData& data, const RecogSettings& settings, const std::filesystem::path& folder,
                   EvaluationReport& report, std::string* error) {
  if (data.train.empty()) {
    if (error) *error = "the sample store holds no training sample";
    return false;
  }
  const auto started = std::chrono::steady_clock::now();
  // The time printed is counted from the start of the build, not from the step before.
  auto say = [&](const char* what) {
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(stderr, "recog: %s (%.1f s)\n", what, s);
  };
  CoarseSet coarse;
  coarse.templates = buildTemplates(data.train, settings.templates);
  say("templates");
  buildTree(coarse, settings.tree);
  say("cluster tree");
  const std::vector<TrainingSample> validation = validationSamples(data);
  // This changes `coarse` by adding links, so it has to come before the calibration uses the tree
  // and before the links are copied into the set.
  const RecallFigures recall = repairRecall(coarse, data.train, settings.tree);
  std::fprintf(stderr, "recog: recall %.3f %% after %zu added links\n", 100 * recall.recall(), recall.linksAdded);

  DictionarySetImage set;
  set.fine = buildFineDictionary(data.train, settings.fine);
  say("fine dictionary");
  // How often the nearest record is right on the held-out text sizes,
  // before and after the training (measured only, never fitted to).
  const std::vector<TrainingSample> textSizes = selectSet(data.heldOut, SampleSet::TextSize);
  // The lambda looks at `set.fine` when it is called, so the same call gives the figure before and
  // after the training. Without held-out text-size samples it prints nothing.
  auto sayNearest = [&] {
    if (!textSizes.empty())
      std::fprintf(stderr, "recog: nearest record right on held-out text-size samples %.2f %%\n",
                   100 * nearestRecordAccuracy(set.fine, textSizes, settings.prototypes.threads));
  };
  sayNearest();
  const PrototypeTrainingFigures trained = trainPrototypes(set.fine, data.train, settings.prototypes);
  std::fprintf(stderr, "recog: record training, training errors %zu -> %zu of %zu\n", trained.errorsBefore,
               trained.errorsAfter, trained.samples);
  sayNearest();
  say("record training");
  // Calibration has to follow the record training: done earlier, it would fit records that are
  // then moved.
  calibrateFine(set.fine, coarse, validation);
  say("calibration");

  std::vector<KatakanaWord> words;
  if (!readKatakanaWords(settings.wordSources, settings.embeddedWordCost, words, error)) return false;
  set.context = buildContextDictionary(words);
  say("context dictionary");

  // These are copies, not moves, because `coarse` is measured again for the report after the set
  // is written.
  set.red = coarse.red;
  set.yellow = coarse.yellow;
  set.green = coarse.green;
  set.redLinks = coarse.redLinks;
  set.yellowLinks = coarse.yellowLinks;
  set.greenLinks = coarse.greenLinks;
  set.templates = coarse.templates;
  set.featureVersion = brennick::kFeatureVersion;
  char store[32];
  // Always 16 hex digits with leading zeros, so 0x2a gives 000000000000002a; with the closing zero
  // byte that is 17 of the 32 bytes.
  std::snprintf(store, sizeof store, "%016llx", static_cast<unsigned long long>(data.storeSettingsHash));
  set.versionNotes = std::string("sample-store=") + store + "\nbuilder=" + settings.describe() + "\n";
  // The error code is not looked at here. What reaches the caller as a message is the exception of
  // the writer below.
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  try {
    kestrun::writeDictionarySet(DictionarySetPaths(folderWithSlash(folder)), set);
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
  say("written");
  // The evaluate step measures every set; here the held-out text sizes
  // are enough to see what the build gave.
  constexpr SampleSet kTextSizes[] = {SampleSet::TextSize};
  // Without held-out samples all the sample sets are reported, on the training samples; otherwise
  // only the text sizes.
  fillReport(coarse, set.fine, data, data.heldOut.empty() ? std::span<const SampleSet>(kSampleSets) : kTextSizes,
             report);
  say("evaluated");
  return true;
}

// Loads the files in the form the recogniser uses and copies them into the builder's form for
// fillReport. The first file that cannot be read ends it with that file's path in the message, and
// the report is then unchanged.
bool evaluateRecogSet(const std::filesystem::path& folder, const TrainingData& data, EvaluationReport& report,
                      std::string* error) {
  const DictionarySetPaths p(folderWithSlash(folder));
  alloc::AllocArray<kestrun::CentroidRecord> red, yellow, green;
  alloc::AllocArray<kestrun::CharTemplate> templates;
  kestrun::LinkTable redLinks, yellowLinks, greenLinks;
  auto fail = [&](const std::string& what) {
    if (error) *error = "cannot read " + what;
    return false;
  };
  if (kestrun::readCentroidFile(p.red, red) != kRcgOk) return fail(p.red);
  if (kestrun::readCentroidFile(p.yellow, yellow) != kRcgOk) return fail(p.yellow);
  if (kestrun::readCentroidFile(p.green, green) != kRcgOk) return fail(p.green);
  if (kestrun::readTemplateFile(p.templates, templates) != kRcgOk) return fail(p.templates);
  // The link tables are read with the sizes of the two levels they join, so the centroid and
  // template files must be read first.
  if (kestrun::readLinkFile(p.redLinks, red.size(), yellow.size(), redLinks) != kRcgOk) return fail(p.redLinks);
  if (kestrun::readLinkFile(p.yellowLinks, yellow.size(), green.size(), yellowLinks) != kRcgOk) return fail(p.yellowLinks);
  if (kestrun::readLinkFile(p.greenLinks, green.size(), templates.size(), greenLinks) != kRcgOk) return fail(p.greenLinks);
  // Static keeps these 128 KB off the stack. There is one pair for the whole process, so two calls
  // must not run at the same time.
  static std::array<std::uint8_t, 65536> widthRates, heightRates;
  kestrun::FineDictionary fine;
  if (kestrun::readFineDictionary(p.fine, fine, {widthRates, heightRates}) != kRcgOk) return fail(p.fine);

  CoarseSet coarse;
  coarse.red.assign(red.data(), red.data() + red.size());
  coarse.yellow.assign(yellow.data(), yellow.data() + yellow.size());
  coarse.green.assign(green.data(), green.data() + green.size());
  coarse.templates.assign(templates.data(), templates.data() + templates.size());
  // The number of links is taken from `count`, not from the size of the array.
  coarse.redLinks.assign(redLinks.links.data(), redLinks.links.data() + redLinks.count);
  coarse.yellowLinks.assign(yellowLinks.links.data(), yellowLinks.links.data() + yellowLinks.count);
  coarse.greenLinks.assign(greenLinks.links.data(), greenLinks.links.data() + greenLinks.count);
  kestrun::FineDictionaryImage f;
  f.divisorA = fine.divisorA;
  f.divisorB = fine.divisorB;
  f.n = fine.n;
  f.m = fine.m;
  f.d = fine.d;
  f.projection.assign(fine.projection.data(), fine.projection.data() + fine.projection.size());
  f.e1 = fine.e1;
  f.e2 = fine.e2;
  // A stored 100 is held as 90 by the loaded model; dividing gives 100 again. Copying the 90 would
  // let the factor be applied twice wherever the image is used as stored values.
  f.d1 = fine.d1 / 0.9f;  // stored values; the model applies the factor
  f.d2 = fine.d2 / 0.9f;
  f.sizeModel = fine.sizeModel;
  for (std::size_t c = 0; c < fine.classCount(); ++c) {
    kestrun::FineClassImage fc;
    fc.code = fine.classes[c].code;
    fc.classByte = fine.classes[c].classByte;
    // Copies the n floats, so the image does not depend on the loaded dictionary's memory.
    fc.mean.assign(fine.mean(c), fine.mean(c) + fine.n);
    f.classes.push_back(std::move(fc));
  }
  fillReport(coarse, f, data, kSampleSets, report);
  return true;
}

namespace {

// Returns the exit status as well, so a command can print its message and end in one statement.
int fail(const std::string& why) {
  std::fprintf(stderr, "dictbuild: %s\n", why.c_str());
  return 1;
}

// What the command line of recog and evaluate sets.
struct RecogCommandLine {
  // `out` is the set's folder for both commands: "--out" fills it when building, "--set" when
  // evaluating.
  std::filesystem::path store, out, report, figures, misreads, lineFigures;
  LineTestOptions lines;
  RecogSettings settings;
  // The highest variant number to load, not a count.
  int maxVariant = 255;
  int readEvery = 1;  // evaluate: every Nth sample of the reading tests through the recogniser
};

// The options of "recog" (build a set) or "evaluate" (report on one).
CommandOptions recogOptions(const std::string& command, RecogCommandLine& line) {
  // Options are bound to the fields of `line`, and some lambdas keep references to it, so `line`
  // must outlive the returned object. Any command name other than "recog" gets the options of
  // evaluate.
  const bool build = command == "recog";
  CommandOptions o(command, build ? "--store FILE --out DIR [options]" : "--set DIR (--store FILE | --lines FILE) [options]",
                   build ? "The recogniser's whole dictionary set from a sample store, and its report."
                         : "The accuracy report of a recogniser set on the samples of a store.");
  RecogSettings& s = line.settings;
  if (build) {
    o.path("--store", "FILE", "the sample store", line.store).required();
    o.path("--out", "DIR", "folder of the set", line.out).required();
  } else {
    // Not marked as required, because "--lines" alone is enough; runRecogCommand checks that one
    // of the two was given.
    o.path("--store", "FILE", "the sample store (needed unless --lines is given)", line.store);
    o.path("--set", "DIR", "folder of the set", line.out).required();
    o.path("--lines", "FILE",
           "run the line test (prose of the Japanese manual pages, held-out and training face) and write its "
           "figures into FILE",
           line.lineFigures);
    o.path("--manuals", "DIR", "folder of the Japanese manual pages for --lines", line.lines.manuals);
    o.list("--line-faces", "KEY,...",
           "faces of the line test (default ume-mincho,ipa-mincho); the validation faces for choosing settings",
           line.lines.faces);
    o.integer("--line-count", "N", 1, 100000, "lines per face of the line test",
              [&line](long long v) { line.lines.lines = static_cast<std::size_t>(v); });
    o.integer("--line-skip", "N", 0, 100000,
              "leave out the first N lines of the prose (lines apart from the measured ones, for choosing settings)",
              [&line](long long v) { line.lines.skip = static_cast<std::size_t>(v); });
    o.path("--corrector", "DIR",
           "folder of the text corrector's Kanji_ngram and THREAD.DIC for the line test (default: the set's); "
           "with them the lines are also read with the corrector",
           line.lines.corrector);
    o.flag("--half-width-latin", "draw the prose's ASCII in the face's Latin glyphs for the line test",
           line.lines.halfWidthLatin);
    o.flag("--vertical", "read the line test's lines once more set in columns (Latin words on their side)",
           line.lines.verticalLines);
    o.path("--english-map", "FILE",
           "the English recogniser's distance map for the line test (default: the set's brevik10english.lin); "
           "with it the line test also reads the English runs again",
           line.lines.englishMap);
  }
  o.path("--report", "FILE", "write the report into FILE", line.report);
  o.path("--figures", "FILE", "write the figures into FILE", line.figures);
  if (!build) {
    o.path("--misreads", "FILE", "write every wrong read of the recogniser into FILE", line.misreads);
    o.integer("--every", "N", 1, 1000, "read every Nth sample of the reading tests with the recogniser",
              line.readEvery);
  }
  // Variants count from 0, so the option's count becomes a highest number: 3 loads variants 0, 1
  // and 2.
  o.integer("--variants", "N", 1, 255, "samples per face, class and orientation to use",
            [&line](long long v) { line.maxVariant = static_cast<int>(v) - 1; });
  // Everything added below changes how a set is built and is unknown to evaluate.
  if (!build) return o;
  // The tree and the record training hold separate thread counts; one option sets both so that
  // they agree.
  o.integer("--threads", "N", 1, 256, "worker threads, one per processor by default",
            [&s](long long v) { s.prototypes.threads = s.tree.threads = static_cast<int>(v); });
  o.path("--words", "DIR", "the word lists of the katakana context dictionary", s.wordSources);
  o.integer("--fine-dims", "N", 1, static_cast<long long>(kRawFineBytes), "dimensions of the fine projection",
            s.fine.dimensions);
  o.integer("--fine-means", "N", 1, 64, "fine records per code and orientation", s.fine.meansPerClass);
  o.integer("--templates", "N", 1, 64, "templates per class and orientation", s.templates.maxPerGroup);
  o.real("--spread", "X", 0, 1e9, "mean squared distance above which a group gets another template",
         s.templates.splitSpread);
  // Coarse templates and fine records each have their own share, and this option keeps the two
  // equal.
  o.real("--mask-share", "X", 0, 1, "share of samples that puts a shape class in a record's mask",
         [&s](double v) { s.templates.maskShare = s.fine.maskShare = v; });
  o.real("--shared-share", "X", 0, 1,
         "share of a class's samples on a feature other classes share exactly that makes it a template",
         s.templates.sharedShare);
  o.real("--link-slack", "X", 1, 10, "a child hangs under every parent within this factor of the nearest",
         s.tree.linkSlack);
  o.integer("--parents", "N", 1, 64, "parents considered for each child", s.tree.parentsConsidered);
  o.integer("--repair-greens", "N", 1, 64, "greens a missed sample's class is linked under", s.tree.repairGreens);
  o.integer("--passes", "N", 0, 100, "passes of the record training, 0 for none", s.prototypes.passes);
  o.real("--rate", "X", 0, 1, "step of the record training at its start", s.prototypes.rate);
  o.real("--steepness", "X", 0, 1000, "steepness of the record training's sigmoid", s.prototypes.steepness);
  o.integer("--rivals", "N", 1, 256, "rival codes per sample in the record training", s.prototypes.rivals);
  o.real("--greek-weight", "X", 0, 1, "step of a Greek or Cyrillic sample in the record training, relative",
         s.prototypes.greekCyrillicWeight);
  return o;
}

}  // namespace

// The structure is only there to give the options something to bind to; no command line is parsed.
std::string recogCommandUsage(const std::string& command) {
  RecogCommandLine line;
  return recogOptions(command, line).usage();
}

// The line test of `evaluate --lines`.
int runLineTestCommand(RecogCommandLine& line) {
  std::string error;
  // The set under test is the folder given with "--set"; the line test has no option of its own
  // for it.
  line.lines.set = line.out;
  line.lines.progress = [](const std::string& what) { std::fprintf(stderr, "lines: %s\n", what.c_str()); };
  std::vector<LineTestFigures> figures;
  if (!runLineTest(line.lines, figures, &error)) return fail(error);
  const std::string text = lineTestText(figures);
  std::fputs(text.c_str(), stdout);
  // The confusions go to the standard output only; the file gets just the figures.
  std::fputs(lineConfusionsText(figures, 12).c_str(), stdout);
  if (!replaceFile(line.lineFigures.string(), text, &error)) return fail(error);
  return 0;
}

// Returns the exit status of the process's command: 0 when all went well, otherwise that of the
// step that failed. Output files are written one after another, so a late failure leaves the
// earlier ones in place.
int runRecogCommand(const std::string& command, std::span<const std::string> args) {
  RecogCommandLine line;
  // A status from the parser means that the run ends here, with that status.
  if (auto status = recogOptions(command, line).parseCommandLine(args)) return *status;
  if (command == "evaluate" && !line.lineFigures.empty()) {
    // The line test comes first. With a store given as well, a passed test goes on to the sample
    // report; without one the command is done.
    if (const int status = runLineTestCommand(line); status != 0 || line.store.empty()) return status;
  }
  if (line.store.empty()) return fail("evaluate: --store FILE or --lines FILE is needed");
  std::string error;
  TrainingData data;
  SampleLoadOptions load;
  load.maxVariant = line.maxVariant;
  load.progress = [](std::size_t classes, std::size_t samples) {
    if (classes % 500 == 0) std::fprintf(stderr, "features: %zu classes, %zu samples\n", classes, samples);
  };
  // A report needs the training samples only when the store has no
  // held-out face.
  load.readingTestsOnly = command == "evaluate";
  if (!loadTrainingData(line.store, load, data, &error)) return fail(error);
  // The first load asked only for the reading tests and found no held-out face, so the training
  // samples are needed after all. The data is emptied first, so that nothing from the first load
  // is left in it.
  if (load.readingTestsOnly && data.heldOut.empty()) {
    load.readingTestsOnly = false;
    data = TrainingData{};
    if (!loadTrainingData(line.store, load, data, &error)) return fail(error);
  }
  EvaluationReport r;
  if (command == "recog") {
    if (!buildRecogSet(data, line.settings, line.out, r, &error)) return fail(error);
  } else if (!evaluateRecogSet(line.out, data, r, &error)) {
    return fail(error);
  }
  // Both texts are made here and lengthened below, so the classifier's figures come before the
  // recogniser's own.
  std::string figureText = r.figures(), reportText = r.text();
  // The recogniser itself, once the classifier library's files are there.
  if (command == "evaluate" && recognizerCanOpen(line.out)) {
    std::vector<RecognizerFigures> real;
    // This reads from the store again, not from `data`, so the variant limit has to be passed once
    // more.
    if (!evaluateWithRecognizer(line.out, line.store, line.maxVariant, real, &error,
                                static_cast<std::size_t>(line.readEvery))) {
      return fail(error);
    }
    figureText += recognizerFiguresText(real);
    reportText += '\n';
    reportText += recognizerReportText(real);
    if (!line.misreads.empty() && !replaceFile(line.misreads.string(), misreadsText(real), &error)) return fail(error);
    // The page reader opens the set in the mode the validation faces chose.
    if (const int mode = chooseEngineMode(real); mode != 0) {
      const std::string modeFile = (line.out / kEngineModeFileName).string();
      if (!replaceFile(modeFile, engineModeFileText(mode), &error)) return fail(error);
    }
  }
  // The figures are always printed, while the longer report appears only in the file named by
  // "--report".
  std::fputs(figureText.c_str(), stdout);
  if (!line.report.empty() && !replaceFile(line.report.string(), reportText, &error)) return fail(error);
  if (!line.figures.empty() && !replaceFile(line.figures.string(), figureText, &error)) return fail(error);
  return 0;
}

}  // namespace quvel::dictbuild::recog
