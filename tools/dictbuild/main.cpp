// dictbuild: builds the recognition data from Debian's Japanese fonts.
// `dictbuild --help` lists the commands, `dictbuild <command> --help` the
// options of one.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/base/pending_file.h"
#include "recog_jpn/kestrun.h"
#include "recog_jpn/set_indexes.h"
#include "tools/dictbuild/charkind_step.h"
#include "tools/dictbuild/charset.h"
#include "tools/dictbuild/classifier/classifier_build.h"
#include "tools/dictbuild/english_map.h"
#include "tools/dictbuild/evaluation_pages.h"
#include "tools/dictbuild/feature_step.h"
#include "tools/dictbuild/feature_store.h"
#include "tools/dictbuild/font_catalog.h"
#include "tools/dictbuild/options.h"
#include "tools/dictbuild/page_text.h"
#include "tools/dictbuild/picture_output.h"
#include "tools/dictbuild/progress_report.h"
#include "tools/dictbuild/recog/langmodel_build.h"
#include "tools/dictbuild/recog/recog_set.h"
#include "tools/dictbuild/recog/reject_build.h"
#include "tools/dictbuild/region_step.h"
#include "tools/dictbuild/render_step.h"
#include "tools/dictbuild/typeface_report.h"

namespace {

using namespace quvel::dictbuild;
using Args = std::span<const std::string>;

// Printed on stdout when help is asked for, on stderr when the command is absent or unknown. The
// list is written by hand beside the table in main, so a new command has to be entered in both.
constexpr const char* kUsage =
    "usage: dictbuild <command> [options]\n"
    "  charset      the character classes as a table\n"
    "  charkinds    the system character-kind tables and their title file\n"
    "  fonts        the font catalogue and what is installed\n"
    "  render       render samples, coverage report and contact sheet\n"
    "  features     features of a sample store into a feature store\n"
    "  page         a page picture and its ground truth\n"
    "  pages        the evaluation page set with its ground truth\n"
    "  inspect      records per font in a sample or feature store\n"
    "  regions      the region model files r_table1.bin and r_table2.bin\n"
    "  evaluate     held-out accuracy of the region classifier (--model DIR)\n"
    "               or of a recogniser set (--store FILE --set DIR)\n"
    "  classifier   the classifier's dictionaries, calibrated, with a report\n"
    "  recog        the recogniser's dictionary set and its report\n"
    "  english      the English recogniser's distance map and its report\n"
    "  langreject   the language reject dictionary and its report\n"
    "  langmodel    the text corrector's character model and word lexicon\n"
    "  index        the indexes of a finished recogniser set, sealed beside it\n"
    "  typefaces    the font classifier's accuracy on lines of known faces\n"
    "dictbuild <command> --help shows the options of a command.\n";

// Option values arrive as signed long long, as the handler of --degrade shows, so seeds end at the
// largest signed 64-bit value although they are kept unsigned.
constexpr long long kMaxSeed = INT64_MAX;

// Returns the exit status along with printing, so a command can end with `return fail(...)`.
// Status 1 is a command that could not do its work; main uses 2 for a command line without a known
// command.
int fail(const std::string& message) {
  std::fprintf(stderr, "dictbuild: %s\n", message.c_str());
  return 1;
}

// Prints a command's report on stdout and, when `copy` names a file, writes
// it there as well. 0, or 1 after saying why the file was not written.
int printReport(const std::string& report, const std::filesystem::path& copy) {
  // The report goes to stdout before the copy is tried, so a copy that cannot be written still
  // leaves the result on the terminal, with exit status 1.
  std::fputs(report.c_str(), stdout);
  std::string error;
  if (!copy.empty() && !quvel::replaceFile(copy.string(), report, &error)) return fail(error);
  return 0;
}

// Shows the pattern the commands follow: declare options bound to local variables, parse, do the
// work, then print a result or return through fail.
int commandCharset(Args args) {
  std::string out;
  CommandOptions o("charset", "[--out FILE]", "The character classes as a table, on stdout or into a file.");
  o.text("--out", "FILE", "write the table into FILE", out);
  // A value returned here is the exit status to end with at once; no value means the bound
  // variables are filled and the command goes on.
  if (auto status = o.parseCommandLine(args)) return *status;
  const std::vector<CharClass> classes = enumerateCharset();
  // An empty class list is taken as a failed CP932 conversion, so no empty table is ever written.
  if (classes.empty()) return fail("the CP932 conversion is not available");
  const std::string table = charsetTable(classes);
  if (out.empty()) {
    // Written by length, without any formatting, so the bytes on stdout are the same as those that
    // replaceFile would put into the file.
    std::fwrite(table.data(), 1, table.size(), stdout);
    return 0;
  }
  std::string error;
  return quvel::replaceFile(out, table, &error) ? 0 : fail(error);
}

// Leaves the indexing to writeSetIndexes and reports its outcome. Nothing goes to stdout; the
// names of the index files are listed on stderr.
int commandIndex(Args args) {
  std::filesystem::path set;
  CommandOptions o("index", "--set DIR",
                   "The indexes the recogniser uses in place, derived from the finished, sealed dictionaries of a "
                   "set and sealed in its dict.version. Trains nothing.");
  o.path("--set", "DIR", "the data folder of the set", set).required();
  if (auto status = o.parseCommandLine(args)) return *status;
  std::string failed;
  const std::int16_t status = quvel::kestrun::writeSetIndexes(set.string(), &failed);
  // The message joins the item that `failed` names with the numeric status, since the status alone
  // would not tell which one stopped the work.
  if (status != kRcgOk) return fail("cannot index " + failed + " (" + std::to_string(status) + ")");
  for (const std::string& name : quvel::kestrun::setIndexNames())
    std::fprintf(stderr, "index: %s\n", (set / name).c_str());
  return 0;
}

// Writes the tables through writeSystemCharKinds and then counts them through systemCharKinds, so
// the number printed is the size of that list and not a count of files found in the folder.
int commandCharkinds(Args args) {
  std::filesystem::path out;
  CommandOptions o("charkinds", "--out DIR",
                   "The system character-kind set: SysCharSpec.csp and its tables Charkind@NNNNN.");
  o.path("--out", "DIR", "data folder to write into", out).required();
  if (auto status = o.parseCommandLine(args)) return *status;
  std::string error;
  if (!writeSystemCharKinds(out, error)) return fail(error);
  std::fprintf(stderr, "charkinds: %zu tables in %s\n", systemCharKinds().size(), out.c_str());
  return 0;
}

// Walks the catalogue rather than the discovered files, so a face that is not installed still gets
// its row.
int commandFonts(Args args) {
  CommandOptions o("fonts", "", "The font catalogue, each face's role and whether it is installed.");
  if (auto status = o.parseCommandLine(args)) return *status;
  // Discovery runs with an empty key list because no face is singled out here; commandPage passes
  // one key instead.
  const FontDiscovery d = discoverFonts({}, true);
  for (const FontSpec& entry : fontCatalog()) {
    const FontFile* found = nullptr;
    // Scans all files without stopping, so if two carry the same key the last one is shown. The
    // pointer refers into d.found, which stays unchanged while the row is printed.
    for (const FontFile& f : d.found) found = f.key == entry.key ? &f : found;
    // The path and face index are joined in a temporary string. It lives until the whole printf
    // call is finished, so its c_str() stays valid there but must not be kept in a variable.
    std::printf("%-19s %-10s %-24s %s\n", entry.key, fontRoleName(entry.role), entry.package,
                found ? (found->path.string() + ":" + std::to_string(found->faceIndex)).c_str() : "not installed");
  }
  return 0;
}

// Collects the settings of a rendering run, passes them to runRender with a progress callback and
// prints the totals. Faces that are not installed are named as warnings and leave the exit status
// at 0.
int commandRender(Args args) {
  RenderOptions r;
  bool noHeldOut = false, noSheet = false;
  CommandOptions o("render", "--out DIR [options]",
                   "Renders samples of every class in every face into DIR/samples.qvs, with a coverage report and a "
                   "contact sheet.");
  o.path("--out", "DIR", "output folder", r.outputDir).required();
  // The list needs a parser of its own: parseCodeList fills r.codeRanges directly, and returning
  // false with a text in `why` rejects the option.
  o.value("--codes", "LIST", "hex codes and ranges to render, e.g. 8140-84FC,889F",
          [&r](const std::string& v, std::string& why) {
            if (parseCodeList(v, r.codeRanges)) return true;
            why = "\"" + v + "\" is not a list of hex codes and ranges";
            return false;
          });
  o.list("--fonts", "KEY,...", "faces to render, the whole catalogue by default", r.fontKeys);
  o.flag("--no-held-out", "leave the held-out face out", noHeldOut);
  o.integer("--threads", "N", 1, 256, "worker threads, one per processor by default", r.threads);
  o.integer("--variants", "N", 1, 255, "samples per face, class and orientation", r.variants);
  o.integer("--pairs", "N", 0, 255, "touching pairs per face", r.pairSamples);
  o.integer("--seed", "N", 0, kMaxSeed, "seed of the degradations", r.seed);
  o.flag("--no-sheet", "no contact sheet", noSheet);
  o.flag("--fax-look", "every training sample a fax of body text at 200 dpi (a template set kept apart)", r.faxLook);
  o.flag("--blur-look", "every training sample blurred body text at 200 or 300 dpi (a template set kept apart)",
         r.blurLook);
  o.flag("--heavy-fax-look", "as --fax-look, of every three variants one a step and one three steps heavier",
         r.heavyFaxLook);
  o.flag("--light-look", "every training sample light print at 300 dpi, grown by one or two pixels (a set kept apart)",
         r.lightLook);
  o.flag("--heavy-look", "every training sample a heavy scan at 300 dpi, every other variant a step heavier (a set kept apart)",
         r.heavyLook);
  if (auto status = o.parseCommandLine(args)) return *status;
  // The switches on the command line are negative while the fields are positive, so both are
  // turned round after parsing. Without either switch, the held-out face and the contact sheet are
  // included.
  r.withHeldOut = !noHeldOut;
  r.contactSheet = !noSheet;
  // Each switch adds 1, so a sum of 0 (ordinary degradations) or 1 (one look) passes and 2 or more
  // is refused. A new look must join both the sum and the message.
  if (int(r.faxLook) + int(r.blurLook) + int(r.heavyFaxLook) + int(r.lightLook) + int(r.heavyLook) > 1) {
    return fail("--fax-look, --blur-look, --heavy-fax-look, --light-look and --heavy-look draw different sets: name one");
  }
  ProgressReport progress;
  // The callback holds a reference to `progress`, which therefore has to be declared before
  // runRender and outlive it. A total of 0 is reported as complete instead of being divided by: 50
  // of 200 classes give 0.25, 0 of 0 gives 1.0.
  r.progress = [&progress](std::size_t done, std::size_t total) {
    progress.update(total ? double(done) / double(total) : 1.0,
                    "render: " + std::to_string(done) + "/" + std::to_string(total) + " classes");
  };
  RenderSummary summary;
  std::string error;
  const bool rendered = runRender(r, summary, &error);
  // Finished before the result is looked at, so the progress display is closed ahead of the error
  // message as well as the summary.
  progress.finish();
  if (!rendered) return fail(error);
  for (const std::string& key : summary.missingFonts) std::fprintf(stderr, "dictbuild: font not installed: %s\n", key.c_str());
  std::printf("%zu classes, %zu fonts, %llu samples -> %s\n", summary.classes, summary.fonts.size(),
              static_cast<unsigned long long>(summary.samples), r.outputDir.c_str());
  return 0;
}

// Reads one sample store and writes one feature store. The output always lands in the --out
// folder, even when --store takes the samples from somewhere else.
int commandFeatures(Args args) {
  FeatureOptions f;
  std::filesystem::path dir, store;
  CommandOptions o("features", "--out DIR [options]", "The features of every sample of DIR/samples.qvs into DIR/features.qvf.");
  o.path("--out", "DIR", "folder of the stores", dir).required();
  o.path("--store", "FILE", "the sample store, DIR/samples.qvs by default", store);
  o.integer("--threads", "N", 1, 256, "worker threads, one per processor by default", f.threads);
  if (auto status = o.parseCommandLine(args)) return *status;
  // An empty path means --store was not given. The default can be formed only after parsing,
  // because it depends on --out.
  f.sampleStore = store.empty() ? dir / kSampleStoreName : store;
  f.output = dir / kFeatureStoreName;
  ProgressReport progress;
  f.progress = [&progress](const FeatureProgress& p) {
    // snprintf never writes past the 96 bytes and would cut a longer text. The fixed words and two
    // counts of up to 20 digits fit.
    char text[96];
    std::snprintf(text, sizeof text, "features: %zu classes, %llu samples, %3.0f %%", p.classes,
                  static_cast<unsigned long long>(p.samples), p.fraction * 100);
    progress.update(p.fraction, text);
  };
  // With the error code the call reports failure instead of throwing, and a folder that already
  // exists is no error. It comes before runFeatures so that the output has a folder to go into.
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return fail(dir.string() + ": " + ec.message());
  FeatureSummary summary;
  std::string error;
  const bool ok = runFeatures(f, summary, &error);
  progress.finish();
  if (!ok) return fail(error);
  std::printf("%zu classes, %llu samples (%llu held out) -> %s\n", summary.classes,
              static_cast<unsigned long long>(summary.samples), static_cast<unsigned long long>(summary.heldOut),
              f.output.c_str());
  // Samples refused by the feature code are reported but do not fail the command. The line appears
  // when at least one of the three counts is not zero, and then shows all three.
  if (summary.classifierFailures || summary.fineFailures || summary.directionalFailures) {
    std::printf("refused by the feature code: %llu classifier, %llu fine, %llu directional\n",
                static_cast<unsigned long long>(summary.classifierFailures),
                static_cast<unsigned long long>(summary.fineFailures),
                static_cast<unsigned long long>(summary.directionalFailures));
  }
  return 0;
}

// Sets one text file as a page in a single face. The face is found and opened before the text is
// read, and the picture is written before its truth table.
int commandPage(Args args) {
  std::string fontKey, textPath, out;
  PageSpec pageSetup;
  // Kept optional because 0 is a valid seed: without --degrade the page is drawn with a default
  // Degradation, while `--degrade 0` draws one from seed 0.
  std::optional<std::uint64_t> degradeSeed;
  CommandOptions o("page", "--font KEY --text FILE --out PREFIX [options]",
                   "A page of the UTF-8 text as a 1-bit PNG (PREFIX.png) and its ground truth (PREFIX.truth.tsv).");
  o.text("--font", "KEY", "the face, by catalogue key", fontKey).required();
  o.text("--text", "FILE", "the UTF-8 text", textPath).required();
  o.text("--out", "PREFIX", "the output files' common start", out).required();
  o.integer("--dpi", "N", 72, 1200, "resolution", pageSetup.dpi);
  o.real("--points", "X", 4, 72, "type size in points", pageSetup.pointSize);
  o.flag("--vertical", "vertical columns, right to left", pageSetup.vertical);
  o.integer("--degrade", "SEED", 0, kMaxSeed, "degrade the page with a degradation drawn from SEED",
            [&degradeSeed](long long v) { degradeSeed = static_cast<std::uint64_t>(v); });
  if (auto status = o.parseCommandLine(args)) return *status;
  const std::vector<std::string> keys{fontKey};
  std::vector<std::string> unknown;
  const FontDiscovery d = discoverFonts(keys, true, &unknown);
  // Two failures are told apart: a key the catalogue does not know, and a known face that is not
  // installed. The second check also guarantees that d.found.front() exists below.
  if (!unknown.empty()) return fail("unknown font: " + fontKey);
  if (d.found.empty()) return fail("font not installed: " + fontKey);
  std::string error;
  auto face = FontFace::open(d.found.front(), &error);
  // A face reserved for evaluation also ends here, with the message FontFace::open supplies.
  if (!face) return fail(error);
  // Binary mode hands the UTF-8 bytes on unchanged, line ends included.
  std::ifstream in(textPath, std::ios::binary);
  if (!in) return fail(textPath + ": cannot be read");
  // The extra parentheses around the first iterator keep this a variable; without them the line
  // would declare a function.
  const std::string utf8((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  Degradation degradation;
  if (degradeSeed) {
    SeededRandom rng(*degradeSeed);
    // The second argument is the type size in pixels, one point being 1/72 inch: 12 points at 300
    // dpi give 12 x 300 / 72 = 50.
    degradation = drawDegradation(rng, pageSetup.pointSize * pageSetup.dpi / 72.0);
  }
  const RenderedText page = renderPage(*face, codesFromUtf8(utf8), pageSetup, degradation, false);
  // Should the truth table fail after this, the PNG stays behind without it, and the exit status
  // is 1.
  if (!saveBitPng(page.bits, pageSetup.dpi, out + ".png", &error)) return fail(error);
  if (!quvel::replaceFile(out + ".truth.tsv", truthTable(page.chars), &error)) return fail(error);
  std::printf("%zu characters placed\n", page.placed);
  return 0;
}

// Maps the options onto EvaluationOptions and leaves text, faces and drawing to
// writeEvaluationPages. The count it returns is the number printed.
int commandPages(Args args) {
  EvaluationOptions e;
  CommandOptions o("pages", "--out DIR [options]",
                   "The evaluation page set in the held-out faces: NAME.png, NAME.truth.txt and pages.tsv.");
  o.path("--out", "DIR", "output folder", e.outputDir).required();
  o.path("--text", "FILE", "the Japanese prose the pages print (plain or gzip)", e.textSource);
  o.integer("--threads", "N", 1, 256, "worker threads, one per processor by default", e.threads);
  o.flag("--validation-faces", "print in the validation faces instead: a development set, not for measuring",
         e.validationFaces);
  o.list("--faces", "KEY,...", "print in these catalogue faces instead (dictbuild fonts lists them)", e.faces);
  o.real("--embolden", "STEPS", 0, 4, "print heavier: outlines widened by this many steps of weight", e.emboldenSteps);
  o.integer("--variant", "N", 0, 1000000, "other seeds and text starts than the set's (0: the set)", e.variant);
  o.text("--only", "TEXT", "only the pages whose name contains TEXT", e.only);
  if (auto status = o.parseCommandLine(args)) return *status;
  std::size_t written = 0;
  std::string error;
  if (!writeEvaluationPages(e, written, &error)) return fail(error);
  std::printf("%zu evaluation pages -> %s\n", written, e.outputDir.c_str());
  return 0;
}

// The three vectors run in parallel, with a font's number in the store as the index. The callers
// build `keys` and `roles` by walking the store's font table in order, which keeps them in line
// with the counts.
void printPerFont(const std::vector<std::string>& keys, const std::vector<FontRole>& roles,
                  const std::vector<std::uint64_t>& counts) {
  for (std::size_t f = 0; f < keys.size(); ++f) {
    std::printf("%-19s %-10s %10llu\n", keys[f].c_str(), fontRoleName(roles[f]),
                static_cast<unsigned long long>(counts[f]));
  }
}

// Reads the store from end to end, so a damaged block is noticed even though only counts are
// printed. No figures appear until the last block has been read without error.
int inspectSamples(const std::string& path) {
  SampleStoreReader reader;
  std::string error;
  if (!reader.open(path, &error)) return fail(error);
  // One counter for each entry of the store's font table; the font number of a sample indexes it
  // directly.
  std::vector<std::uint64_t> perFont(reader.fonts().size());
  std::uint64_t blocks = 0;
  SampleBlock block;
  // next returns false at the end of the store and also on failure. The text in `error` tells the
  // two apart, so it has to be tested after the loop.
  while (reader.next(block, &error)) {
    ++blocks;
    for (const SampleRecord& s : block.samples) ++perFont[s.font];
  }
  if (!error.empty()) return fail(error);
  std::printf("sample store: settings %016llx, %llu classes, %llu samples\n",
              static_cast<unsigned long long>(reader.settingsHash()), static_cast<unsigned long long>(blocks),
              static_cast<unsigned long long>(reader.sampleCount()));
  std::vector<std::string> keys;
  std::vector<FontRole> roles;
  // Key and role are appended in the same step, so both lists keep the order of the font table
  // that perFont is indexed by.
  for (const StoreFont& f : reader.fonts()) keys.push_back(f.key), roles.push_back(f.role);
  printPerFont(keys, roles, perFont);
  return 0;
}

// The counterpart of inspectSamples for feature stores, with the same loop and the same test of
// `error` after it. It also counts the records that lack some feature.
int inspectFeatures(const std::string& path) {
  FeatureStoreReader reader;
  std::string error;
  if (!reader.open(path, &error)) return fail(error);
  const FeatureStoreHeader& h = reader.header();
  std::vector<std::uint64_t> perFont(h.fonts.size());
  std::uint64_t blocks = 0, incomplete = 0;
  FeatureBlock block;
  while (reader.next(block, &error)) {
    ++blocks;
    for (const FeatureRecord& r : block.records) {
      ++perFont[r.font];
      // A record is complete when its `valid` equals the `kinds` of the whole store: with kinds 7,
      // a record holding 5 is counted as incomplete.
      incomplete += r.valid != h.kinds ? 1 : 0;
    }
  }
  if (!error.empty()) return fail(error);
  std::printf("feature store: settings %016llx, samples %016llx, kinds %u, classifier v%u, recogniser v%u\n",
              static_cast<unsigned long long>(h.settingsHash), static_cast<unsigned long long>(h.sampleSettingsHash),
              h.kinds, h.classifierVersion, h.recogniserVersion);
  std::printf("%llu classes, %llu samples, %llu without every feature\n", static_cast<unsigned long long>(blocks),
              static_cast<unsigned long long>(reader.recordCount()), static_cast<unsigned long long>(incomplete));
  std::vector<std::string> keys;
  std::vector<FontRole> roles;
  for (const FeatureFont& f : h.fonts) keys.push_back(f.key), roles.push_back(f.role);
  printPerFont(keys, roles, perFont);
  return 0;
}

int commandInspect(Args args) {
  std::vector<std::string> stores;
  CommandOptions o("inspect", "STORE", "Checks a sample or feature store and counts its records per face.");
  // One argument at least and one at most, so stores[0] exists once parsing lets the command go
  // on.
  o.positional("STORE", 1, 1, stores);
  if (auto status = o.parseCommandLine(args)) return *status;
  const std::string& path = stores[0];
  // The file itself decides which reader is used, not its name or an option. Whatever is not
  // recognised as a feature store goes to the sample reader, whose open then reports a file it
  // cannot use.
  return isFeatureStoreFile(path) ? inspectFeatures(path) : inspectSamples(path);
}

// Options shared by regions and evaluate.
void declareRegionOptions(CommandOptions& o, RegionStepOptions& r) {
  // The options write into `r` during parsing, so `r` has to stay alive for as long as `o` is
  // used.
  o.integer("--held-out-pages", "N", 1, 100000, "held-out pages to measure on", r.heldOutPages);
  o.integer("--crops", "N", 1, 1000, "rectangles cut from each page", r.cropsPerPage);
  o.integer("--seed", "N", 0, kMaxSeed, "seed of the pages", r.seed);
  o.integer("--threads", "N", 1, 256, "worker threads, one per processor by default", r.threads);
}

// Builds the region model unless its stamp is current. The log goes to stderr, which leaves stdout
// to the report or the up-to-date message.
int commandRegions(Args args) {
  RegionStepOptions r;
  CommandOptions o("regions", "--out DIR [options]",
                   "The region model r_table1.bin and r_table2.bin, with its report and settings stamp.");
  o.path("--out", "DIR", "output folder", r.outputDir).required();
  o.integer("--pages", "N", 1, 100000, "training pages", r.trainPages);
  declareRegionOptions(o, r);
  o.flag("--force", "build even when the stamp says the files are current", r.force);
  if (auto status = o.parseCommandLine(args)) return *status;
  r.log = [](const std::string& line) { std::fprintf(stderr, "regions: %s\n", line.c_str()); };
  // Set by runRegions when the files were left as they are. That is a success too, so both
  // branches end with status 0.
  bool skipped = false;
  std::string report, error;
  if (!runRegions(r, skipped, report, &error)) return fail(error);
  if (skipped) {
    std::printf("region model in %s is up to date\n", r.outputDir.c_str());
  } else {
    std::fputs(report.c_str(), stdout);
  }
  return 0;
}

// Builds the option set apart from commandEvaluate, which needs it for the combined help as well
// as for parsing. The returned object still writes into the caller's `r`.
CommandOptions regionEvaluateOptions(RegionStepOptions& r) {
  CommandOptions o("evaluate", "--model DIR [options]", "Held-out accuracy of the region classifier with the model in DIR.");
  o.path("--model", "DIR", "folder of the region model", r.outputDir).required();
  declareRegionOptions(o, r);
  return o;
}

int commandEvaluate(Args args) {
  // With --set the command reports on a recogniser set, with --model on a
  // region model; its help shows both forms.
  for (const std::string& a : args) {
    // Accepts `--set DIR` as well as `--set=DIR`; comparing the first six characters keeps a
    // longer name such as --settings from matching. The search comes before parsing because the
    // region options do not know --set.
    if (a == "--set" || a.rfind("--set=", 0) == 0) return recog::runRecogCommand("evaluate", args);
  }
  RegionStepOptions r;
  const CommandOptions o = regionEvaluateOptions(r);
  // Help is handled here and not left to parseCommandLine, since the region options alone would
  // show just one of the two forms.
  if (wantsHelp(args)) {
    std::printf("%s\n%s", o.usage().c_str(), recog::recogCommandUsage("evaluate").c_str());
    return 0;
  }
  if (auto status = o.parseCommandLine(args)) return *status;
  r.log = [](const std::string& line) { std::fprintf(stderr, "evaluate: %s\n", line.c_str()); };
  std::string report, error;
  if (!runRegionEvaluation(r, report, &error)) return fail(error);
  // The empty path means that no copy is written.
  return printReport(report, {});
}

// Hands the store, the output folder and the faces held back for calibration to
// runClassifierBuild, then prints the report it returns.
int commandClassifier(Args args) {
  ClassifierBuildOptions c;
  CommandOptions o("classifier", "--store STORE --out DIR [options]",
                   "The classifier's dictionaries, calibrated, with a report.");
  o.path("--store", "STORE", "the sample store", c.store).required();
  o.path("--out", "DIR", "output folder", c.outputDir).required();
  o.integer("--threads", "N", 1, 256, "worker threads", c.threads);
  o.list("--validation-fonts", "KEY,...", "training faces held back for the calibration", c.validationFonts);
  if (auto status = o.parseCommandLine(args)) return *status;
  std::string report, error;
  if (!runClassifierBuild(c, report, &error)) return fail(error);
  return printReport(report, {});
}

// The arguments go on unparsed, because runRecogCommand has its own options and tells its commands
// apart by name; commandEvaluate calls it in the same way.
int commandRecog(Args args) { return recog::runRecogCommand("recog", args); }

// Fills EnglishMapOptions and prints the report of buildEnglishMap. Licence and tessdata folders
// that are not named keep the values the options object starts with.
int commandEnglish(Args args) {
  EnglishMapOptions e;
  CommandOptions o("english", "--out DIR [options]",
                   "The English recogniser's distance map (brevik10english.lin), with a report. English learning "
                   "dictionaries are not made: the recogniser accepts their paths and ignores them.");
  o.path("--out", "DIR", "output folder", e.outputDir).required();
  o.path("--licences", "DIR", "folder of Debian's licence texts (the words)", e.licenceDir);
  o.path("--tessdata", "DIR", "folder of eng.traineddata (default: $TESSDATA_PREFIX or Debian's)", e.tessdataDir);
  o.integer("--words", "N", 10, 100000, "words drawn per face", e.words);
  // Declared after the first options but before parsing, which is when the path is filled. Left
  // empty, it makes printReport skip the copy.
  std::filesystem::path reportPath;
  o.path("--report", "FILE", "write the report here too", reportPath);
  if (auto status = o.parseCommandLine(args)) return *status;
  std::string report, error;
  if (!buildEnglishMap(e, report, &error)) return fail(error);
  return printReport(report, reportPath);
}

// Builds the dictionary first and writes the optional texts afterwards, so a report or figures
// file that cannot be written gives status 1 although the dictionary step has succeeded.
int commandLangreject(Args args) {
  recog::RejectBuildOptions r;
  std::filesystem::path reportPath, figuresPath;
  // Parsed as long long and converted below. The values here are the defaults that reach the build
  // when an option is absent, whatever RejectBuildOptions starts with.
  long long size = 3000, pages = 0;
  CommandOptions o("langreject", "--out DIR [options]",
                   "The language reject dictionary LangRjct.dic from the prose of the Japanese manual pages, with "
                   "its scales chosen on held-out lines and a report of its marks.");
  o.path("--out", "DIR", "output folder", r.out).required();
  o.path("--manuals", "DIR", "the Japanese manual pages, /usr/share/man/ja by default", r.manuals);
  o.list("--packages", "NAME,...", "packages whose manual pages are read (manpages-ja,manpages-ja-dev)", r.packages);
  o.path("--misreads", "FILE", "substitutions from an evaluation's misreads instead of the look-alike table",
         r.misreads);
  o.path("--words", "DIR", "word surfaces of a word list (mecab-ipadic's CSV folder) join the training text", r.words);
  o.integer("--size", "N", 64, 20000, "frequent characters in the dictionary at most (3000); the recogniser's other non-kanji join them", size);
  o.integer("--pages", "N", 0, 1000000, "read at most N pages (0: all), for a reduced set", pages);
  o.path("--report", "FILE", "write the report into FILE as well", reportPath);
  o.path("--figures", "FILE", "write the key figures into FILE", figuresPath);
  if (auto status = o.parseCommandLine(args)) return *status;
  // The declared ranges begin at 64 and 0, so neither conversion to an unsigned size can meet a
  // negative number.
  r.size = static_cast<std::size_t>(size);
  r.maxPages = static_cast<std::size_t>(pages);
  r.progress = [](const std::string& text) { std::fprintf(stderr, "langreject: %s\n", text.c_str()); };
  recog::RejectBuildFigures figures;
  std::string error;
  if (!recog::buildRejectDictionary(r, figures, &error)) return fail(error);
  // Ends early when the copy of the report fails, in which case the figures file is not written
  // either. With no --report the status is 0 and the figures follow.
  if (const int status = printReport(recog::rejectReportText(figures), reportPath); status != 0) return status;
  if (!figuresPath.empty() && !quvel::replaceFile(figuresPath.string(), recog::rejectKeyFigures(figures), &error))
    return fail(error);
  return 0;
}

// Gathers corpus sources, size limits and scoring weights for buildLangmodel. Numbers whose fields
// have another type go through local variables and are copied over after parsing.
int commandLangmodel(Args args) {
  recog::LangmodelBuildOptions m;
  std::filesystem::path reportPath;
  long long maxChars = 0, minCount = 2;
  // The locals start from the values already in m.settings, so a weight that is not named on the
  // command line returns to its field as it was.
  double scale = m.settings.distanceScale, lmWeight = m.settings.lmWeight, sizeWeight = m.settings.sizeWeight,
         wordBonus = m.settings.wordBonus, engineBonus = m.settings.engineBonus;
  CommandOptions o("langmodel", "--out DIR [options]",
                   "The text corrector's character trigram model Kanji_ngram and word lexicon THREAD.DIC from the "
                   "Japanese manual pages, Japanese documentation packages and a word list, sealed in the folder's "
                   "version file.");
  o.path("--out", "DIR", "output folder", m.out).required();
  o.path("--manuals", "DIR", "the Japanese manual pages, /usr/share/man/ja by default", m.corpus.manuals);
  o.list("--packages", "NAME,...", "packages whose manual pages are read (manpages-ja,manpages-ja-dev)",
         m.corpus.manualPackages);
  o.list("--documents", "NAME,...", "documentation packages whose HTML and text files are read",
         m.corpus.documentPackages);
  o.path("--words", "DIR", "word surfaces of a word list (mecab-ipadic's CSV folder): the lexicon, and training text",
         m.corpus.words);
  o.integer("--max-chars", "N", 0, 1000000000, "training characters at most (0: all), for a reduced set", maxChars);
  o.integer("--min-count", "N", 1, 1000, "trigrams seen fewer times are left to the backoff (2)", minCount);
  o.real("--distance-scale", "X", 1, 10000, "recogniser distance per score unit", scale);
  o.real("--lm-weight", "X", 0, 100, "weight of the model's log10 probability", lmWeight);
  o.real("--size-weight", "X", 0, 100, "weight of the small-kana size score", sizeWeight);
  o.real("--word-bonus", "X", 0, 100, "score per character inside a lexicon word", wordBonus);
  o.real("--engine-bonus", "X", 0, 100, "score of the engine's own reading", engineBonus);
  o.path("--report", "FILE", "write the report into FILE as well", reportPath);
  if (auto status = o.parseCommandLine(args)) return *status;
  // The copies must come after parsing, since the locals hold nothing but defaults before it. The
  // declared ranges start at 0 and 1, which keeps the unsigned conversions from wrapping.
  m.corpus.maxChars = static_cast<std::size_t>(maxChars);
  m.minTrigramCount = static_cast<std::uint32_t>(minCount);
  m.settings.distanceScale = static_cast<float>(scale);
  m.settings.lmWeight = static_cast<float>(lmWeight);
  m.settings.sizeWeight = static_cast<float>(sizeWeight);
  m.settings.wordBonus = static_cast<float>(wordBonus);
  m.settings.engineBonus = static_cast<float>(engineBonus);
  m.progress = [](const std::string& text) { std::fprintf(stderr, "langmodel: %s\n", text.c_str()); };
  std::string report, error;
  if (!recog::buildLangmodel(m, report, &error)) return fail(error);
  return printReport(report, reportPath);
}

// Needs no option to run: line count, line length, seed and text source all have defaults in
// TypefaceReportOptions, whose figures the help texts repeat in brackets.
int commandTypefaces(Args args) {
  TypefaceReportOptions t;
  std::filesystem::path reportPath;
  CommandOptions o("typefaces", "[options]",
                   "The font classifier's typeface class and weight on rendered lines of known faces: tuning faces "
                   "(its settings were chosen on them) and measured faces.");
  o.integer("--lines", "N", 1, 1000, "lines per face, size and direction (6)", t.linesPerSize);
  o.integer("--chars", "N", 4, 200, "characters per line (24)", t.charsPerLine);
  o.integer("--seed", "N", 0, kMaxSeed, "seed of the texts and degradations (61)", t.seed);
  o.path("--text", "FILE", "prose of the measured faces (default: the Japanese Debian reference)", t.textSource);
  o.path("--report", "FILE", "write the report into FILE as well", reportPath);
  if (auto status = o.parseCommandLine(args)) return *status;
  std::string report, error;
  if (!buildTypefaceReport(t, report, &error)) return fail(error);
  return printReport(report, reportPath);
}

}  // namespace

// Takes the first argument as the command and hands the rest to the function of that name, whose
// return value becomes the exit status.
int main(int argc, char** argv) {
  // Without a command the usage goes to stderr with status 2, whereas a request for help prints it
  // on stdout with status 0.
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string command = argv[1];
  // Looks at the first argument only; `--help` after a command name is left to that command's own
  // option handling.
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // argc is at least 2 here, so argv + 2 is no further than the end and a lone command gets an
  // empty list. The functions receive a span over this vector, which outlives the call.
  const std::vector<std::string> args(argv + 2, argv + argc);
  // Each entry pairs the name typed by the user with a function of the shared signature. The names
  // are compared exactly, so abbreviations and other letter case are not accepted.
  const struct {
    const char* name;
    int (*run)(Args);
  } commands[] = {{"charset", commandCharset},   {"charkinds", commandCharkinds}, {"fonts", commandFonts},       {"render", commandRender},
                  {"features", commandFeatures}, {"page", commandPage},         {"pages", commandPages},
                  {"inspect", commandInspect},
                  {"regions", commandRegions},   {"evaluate", commandEvaluate}, {"classifier", commandClassifier},
                  {"recog", commandRecog},       {"english", commandEnglish},   {"langreject", commandLangreject},
                  {"langmodel", commandLangmodel}, {"index", commandIndex},
                  {"typefaces", commandTypefaces}};
  for (const auto& c : commands) {
    if (command == c.name) return c.run(args);
  }
  // Reached when no entry matched. The usage follows the message on stderr, so stdout stays empty
  // for a script that reads it.
  std::fprintf(stderr, "dictbuild: unknown command %s\n", command.c_str());
  std::fputs(kUsage, stderr);
  return 2;
}
