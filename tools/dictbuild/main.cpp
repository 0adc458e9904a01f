// dictbuild: builds the recognition data from Debian's Japanese fonts.
//
//   dictbuild charset [--out FILE]
//   dictbuild fonts
//   dictbuild render --out DIR [--codes LIST] [--fonts KEYS] [--no-held-out]
//                    [--threads N] [--variants N] [--pairs N] [--seed N] [--no-sheet]
//   dictbuild features --out DIR [--store FILE] [--threads N]
//   dictbuild page --font KEY --text FILE --out PREFIX [--dpi N] [--points X]
//                  [--vertical] [--degrade SEED]
//   dictbuild inspect STORE   (a sample store or a feature store)
//   dictbuild regions --out DIR [--pages N] [--held-out-pages N] [--crops N]
//                     [--seed N] [--threads N] [--force]
//   dictbuild evaluate --model DIR [--held-out-pages N] [--crops N] [--seed N]
//                      [--threads N]
//   dictbuild classifier --store STORE --out DIR [--threads N] [--validation-fonts KEYS]

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <type_traits>
#include <sstream>
#include <string>
#include <vector>

#include "tools/dictbuild/charset.h"
#include "tools/dictbuild/classifier/classifier_build.h"
#include "tools/dictbuild/feature_step.h"
#include "tools/dictbuild/feature_store.h"
#include "tools/dictbuild/file_output.h"
#include "tools/dictbuild/font_catalog.h"
#include "tools/dictbuild/page_text.h"
#include "tools/dictbuild/recog/recog_set.h"
#include "tools/dictbuild/picture_output.h"
#include "tools/dictbuild/region_step.h"
#include "tools/dictbuild/render_step.h"

namespace {

using namespace quvel::dictbuild;

constexpr const char* kUsage =
    "usage: dictbuild <command> [options]\n"
    "  charset [--out FILE]      the character classes as a table\n"
    "  fonts                     the font catalogue and what is installed\n"
    "  render --out DIR          render samples, coverage report and contact sheet\n"
    "         [--codes LIST] [--fonts KEY,...] [--no-held-out] [--threads N]\n"
    "         [--variants N] [--pairs N] [--seed N] [--no-sheet]\n"
    "  features --out DIR        features of DIR/samples.qvs into DIR/features.qvf\n"
    "         [--store FILE] [--threads N]\n"
    "  page --font KEY --text FILE --out PREFIX   a page picture and its ground truth\n"
    "         [--dpi N] [--points X] [--vertical] [--degrade SEED]\n"
    "  inspect STORE             records per font in a sample or feature store\n"
    "  regions --out DIR         the region model files r_table1.bin and r_table2.bin\n"
    "         [--pages N] [--held-out-pages N] [--crops N] [--seed N] [--threads N] [--force]\n"
    "  evaluate --model DIR      held-out accuracy of the region classifier with a model\n"
    "         [--held-out-pages N] [--crops N] [--seed N] [--threads N]\n"
    "  classifier --store STORE --out DIR [--threads N] [--validation-fonts KEY,...]\n"
    "                            the classifier's dictionaries, calibrated, with a report\n"
    "  recog --store FILE --out DIR   the recogniser's dictionary set and its report\n"
    "  evaluate --store FILE --set DIR   the accuracy report of a recogniser set\n";

// Options of one command: "--name value" pairs, "--flag" switches and
// positional arguments.
struct Args {
  std::map<std::string, std::string> values;
  std::vector<std::string> flags;
  std::vector<std::string> positional;
  bool has(const std::string& flag) const {
    for (const auto& f : flags) {
      if (f == flag) return true;
    }
    return false;
  }
};

const std::vector<std::string> kSwitches{"--no-held-out", "--no-sheet", "--vertical", "--force"};

bool parseArgs(int argc, char** argv, const std::vector<std::string>& valued, Args& out, std::string& error) {
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("--", 0) != 0) {
      out.positional.push_back(a);
      continue;
    }
    bool takesValue = false;
    for (const auto& v : valued) takesValue |= v == a;
    if (!takesValue) {
      bool known = false;
      for (const auto& f : kSwitches) known |= f == a;
      if (!known) {
        error = "unknown option " + a;
        return false;
      }
      out.flags.push_back(a);
      continue;
    }
    if (i + 1 >= argc) {
      error = a + " needs a value";
      return false;
    }
    out.values[a] = argv[++i];
  }
  return true;
}

bool parseNumber(const std::string& text, long long lo, long long hi, long long& out) {
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || v < lo || v > hi) return false;
  out = v;
  return true;
}

std::vector<std::string> splitList(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream ss(text);
  for (std::string item; std::getline(ss, item, ',');) {
    if (!item.empty()) out.push_back(item);
  }
  return out;
}

int fail(const std::string& message) {
  std::fprintf(stderr, "dictbuild: %s\n", message.c_str());
  return 1;
}

int commandCharset(const Args& args) {
  const std::vector<CharClass> classes = enumerateCharset();
  if (classes.empty()) return fail("the CP932 conversion is not available");
  const std::string table = charsetTable(classes);
  auto out = args.values.find("--out");
  if (out == args.values.end()) {
    std::fwrite(table.data(), 1, table.size(), stdout);
    return 0;
  }
  std::string error;
  return writeFileAtomically(out->second, table, &error) ? 0 : fail(error);
}

int commandFonts() {
  const FontDiscovery d = discoverFonts({}, true);
  for (const FontSpec& entry : fontCatalog()) {
    const FontFile* found = nullptr;
    for (const FontFile& f : d.found) found = f.key == entry.key ? &f : found;
    std::printf("%-16s %-9s %-24s %s\n", entry.key, fontRoleName(entry.role), entry.package,
                found ? (found->path.string() + ":" + std::to_string(found->faceIndex)).c_str() : "not installed");
  }
  return 0;
}

int commandRender(const Args& args) {
  RenderOptions o;
  auto out = args.values.find("--out");
  if (out == args.values.end()) return fail("render needs --out DIR");
  o.outputDir = out->second;
  if (auto it = args.values.find("--codes"); it != args.values.end() && !parseCodeList(it->second, o.codeRanges)) {
    return fail("bad code list: " + it->second);
  }
  if (auto it = args.values.find("--fonts"); it != args.values.end()) o.fontKeys = splitList(it->second);
  long long n = 0;
  const struct {
    const char* name;
    long long lo, hi;
    int* target;
  } ints[] = {{"--threads", 1, 256, &o.threads}, {"--variants", 1, 255, &o.variants}, {"--pairs", 0, 255, &o.pairSamples}};
  for (const auto& opt : ints) {
    auto it = args.values.find(opt.name);
    if (it == args.values.end()) continue;
    if (!parseNumber(it->second, opt.lo, opt.hi, n)) return fail(std::string("bad value for ") + opt.name);
    *opt.target = static_cast<int>(n);
  }
  if (auto it = args.values.find("--seed"); it != args.values.end()) {
    if (!parseNumber(it->second, 0, INT64_MAX, n)) return fail("bad value for --seed");
    o.seed = static_cast<std::uint64_t>(n);
  }
  o.withHeldOut = !args.has("--no-held-out");
  o.contactSheet = !args.has("--no-sheet");
  o.progress = [](std::size_t done, std::size_t total) {
    std::fprintf(stderr, "\rrender: %zu/%zu classes", done, total);
    if (done == total) std::fputc('\n', stderr);
  };
  RenderSummary summary;
  std::string error;
  if (!runRender(o, summary, &error)) return fail(error);
  for (const std::string& key : summary.missingFonts) std::fprintf(stderr, "dictbuild: font not installed: %s\n", key.c_str());
  std::printf("%zu classes, %zu fonts, %llu samples -> %s\n", summary.classes, summary.fonts.size(),
              static_cast<unsigned long long>(summary.samples), o.outputDir.c_str());
  return 0;
}

int commandFeatures(const Args& args) {
  FeatureOptions o;
  auto out = args.values.find("--out");
  if (out == args.values.end()) return fail("features needs --out DIR");
  const std::filesystem::path dir = out->second;
  auto store = args.values.find("--store");
  o.sampleStore = store != args.values.end() ? std::filesystem::path(store->second) : dir / kSampleStoreName;
  o.output = dir / kFeatureStoreName;
  if (auto it = args.values.find("--threads"); it != args.values.end()) {
    long long n = 0;
    if (!parseNumber(it->second, 1, 256, n)) return fail("bad value for --threads");
    o.threads = static_cast<int>(n);
  }
  o.progress = [](const FeatureProgress& p) {
    std::fprintf(stderr, "\rfeatures: %zu classes, %llu samples, %3.0f %%", p.classes,
                 static_cast<unsigned long long>(p.samples), p.fraction * 100);
  };
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return fail(dir.string() + ": " + ec.message());
  FeatureSummary summary;
  std::string error;
  const bool ok = runFeatures(o, summary, &error);
  std::fputc('\n', stderr);
  if (!ok) return fail(error);
  std::printf("%zu classes, %llu samples (%llu held out) -> %s\n", summary.classes,
              static_cast<unsigned long long>(summary.samples), static_cast<unsigned long long>(summary.heldOut),
              o.output.c_str());
  if (summary.classifierFailures || summary.fineFailures || summary.directionalFailures) {
    std::printf("refused by the feature code: %llu classifier, %llu fine, %llu directional\n",
                static_cast<unsigned long long>(summary.classifierFailures),
                static_cast<unsigned long long>(summary.fineFailures),
                static_cast<unsigned long long>(summary.directionalFailures));
  }
  return 0;
}

int commandPage(const Args& args) {
  auto font = args.values.find("--font");
  auto text = args.values.find("--text");
  auto out = args.values.find("--out");
  if (font == args.values.end() || text == args.values.end() || out == args.values.end()) {
    return fail("page needs --font KEY, --text FILE and --out PREFIX");
  }
  const std::vector<std::string> keys{font->second};
  std::vector<std::string> unknown;
  const FontDiscovery d = discoverFonts(keys, true, &unknown);
  if (!unknown.empty()) return fail("unknown font: " + font->second);
  if (d.found.empty()) return fail("font not installed: " + font->second);
  std::string error;
  auto face = FontFace::open(d.found.front(), &error);
  if (!face) return fail(error);
  std::ifstream in(text->second, std::ios::binary);
  if (!in) return fail(text->second + ": cannot be read");
  const std::string utf8((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  PageSpec pageSetup;
  long long n = 0;
  if (auto it = args.values.find("--dpi"); it != args.values.end()) {
    if (!parseNumber(it->second, 72, 1200, n)) return fail("bad value for --dpi");
    pageSetup.dpi = static_cast<int>(n);
  }
  if (auto it = args.values.find("--points"); it != args.values.end()) {
    char* end = nullptr;
    pageSetup.pointSize = std::strtod(it->second.c_str(), &end);
    if (*end != '\0' || !(pageSetup.pointSize >= 4 && pageSetup.pointSize <= 72)) return fail("bad value for --points");
  }
  pageSetup.vertical = args.has("--vertical");
  Degradation degradation;
  if (auto it = args.values.find("--degrade"); it != args.values.end()) {
    if (!parseNumber(it->second, 0, INT64_MAX, n)) return fail("bad value for --degrade");
    SeededRandom rng(static_cast<std::uint64_t>(n));
    degradation = drawDegradation(rng, pageSetup.pointSize * pageSetup.dpi / 72.0);
  }
  const RenderedText page = renderPage(*face, codesFromUtf8(utf8), pageSetup, degradation, false);
  if (!saveBitPng(page.bits, pageSetup.dpi, out->second + ".png", &error)) return fail(error);
  if (!writeFileAtomically(out->second + ".truth.tsv", truthTable(page.chars), &error)) return fail(error);
  std::printf("%zu characters placed\n", page.placed);
  return 0;
}

void printPerFont(const std::vector<std::string>& keys, const std::vector<FontRole>& roles,
                  const std::vector<std::uint64_t>& counts) {
  for (std::size_t f = 0; f < keys.size(); ++f) {
    std::printf("%-16s %-9s %10llu\n", keys[f].c_str(), fontRoleName(roles[f]),
                static_cast<unsigned long long>(counts[f]));
  }
}

int inspectSamples(const std::string& path) {
  SampleStoreReader reader;
  std::string error;
  if (!reader.open(path, &error)) return fail(error);
  std::vector<std::uint64_t> perFont(reader.fonts().size());
  std::uint64_t blocks = 0;
  SampleBlock block;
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
  for (const StoreFont& f : reader.fonts()) keys.push_back(f.key), roles.push_back(f.role);
  printPerFont(keys, roles, perFont);
  return 0;
}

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

int commandInspect(const Args& args) {
  if (args.positional.size() != 1) return fail("inspect needs one store file");
  const std::string& path = args.positional[0];
  return isFeatureStoreFile(path) ? inspectFeatures(path) : inspectSamples(path);
}

// Options shared by regions and evaluate.
bool regionOptions(const Args& args, RegionStepOptions& o, std::string& error) {
  long long n = 0;
  auto number = [&](const char* name, long long lo, long long hi, auto& target) {
    auto it = args.values.find(name);
    if (it == args.values.end()) return true;
    if (!parseNumber(it->second, lo, hi, n)) {
      error = std::string("bad value for ") + name;
      return false;
    }
    target = static_cast<std::remove_reference_t<decltype(target)>>(n);
    return true;
  };
  return number("--pages", 1, 100000, o.trainPages) && number("--held-out-pages", 1, 100000, o.heldOutPages) &&
         number("--crops", 1, 1000, o.cropsPerPage) && number("--threads", 1, 256, o.threads) &&
         number("--seed", 0, INT64_MAX, o.seed);
}

int commandRegions(const Args& args) {
  RegionStepOptions o;
  auto out = args.values.find("--out");
  if (out == args.values.end()) return fail("regions needs --out DIR");
  o.outputDir = out->second;
  std::string error;
  if (!regionOptions(args, o, error)) return fail(error);
  o.force = args.has("--force");
  o.log = [](const std::string& line) { std::fprintf(stderr, "regions: %s\n", line.c_str()); };
  bool skipped = false;
  std::string report;
  if (!runRegions(o, skipped, report, &error)) return fail(error);
  if (skipped) {
    std::printf("region model in %s is up to date\n", o.outputDir.c_str());
  } else {
    std::fputs(report.c_str(), stdout);
  }
  return 0;
}

int commandEvaluate(const Args& args) {
  RegionStepOptions o;
  auto model = args.values.find("--model");
  if (model == args.values.end()) return fail("evaluate needs --model DIR");
  o.outputDir = model->second;
  std::string error;
  if (!regionOptions(args, o, error)) return fail(error);
  o.log = [](const std::string& line) { std::fprintf(stderr, "evaluate: %s\n", line.c_str()); };
  std::string report;
  if (!runRegionEvaluation(o, report, &error)) return fail(error);
  std::fputs(report.c_str(), stdout);
  return 0;
}

int commandClassifier(const Args& args) {
  ClassifierBuildOptions o;
  auto store = args.values.find("--store");
  auto out = args.values.find("--out");
  if (store == args.values.end() || out == args.values.end()) return fail("classifier needs --store STORE and --out DIR");
  o.store = store->second;
  o.outputDir = out->second;
  long long n = 0;
  if (auto it = args.values.find("--threads"); it != args.values.end()) {
    if (!parseNumber(it->second, 1, 256, n)) return fail("bad value for --threads");
    o.threads = static_cast<int>(n);
  }
  if (auto it = args.values.find("--validation-fonts"); it != args.values.end()) o.validationFonts = splitList(it->second);
  std::string report, error;
  if (!runClassifierBuild(o, report, &error)) return fail(error);
  std::fputs(report.c_str(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string command = argv[1];
  // evaluate with --set reports on a recogniser set, with --model on a region model.
  bool recogSet = false;
  for (int i = 2; i < argc; ++i) recogSet |= std::string(argv[i]) == "--set";
  if (command == "recog" || (command == "evaluate" && recogSet))
    return quvel::dictbuild::recog::runRecogCommand(argc, argv);
  Args args;
  std::string error;
  const std::vector<std::string> valued{"--out",  "--codes", "--fonts", "--threads", "--variants", "--pairs",
                                        "--seed", "--font",  "--text",  "--dpi",     "--points",   "--degrade",
                                        "--pages", "--held-out-pages", "--crops", "--model", "--store", "--validation-fonts"};
  if (!parseArgs(argc, argv, valued, args, error)) return fail(error);
  if (command == "charset") return commandCharset(args);
  if (command == "fonts") return commandFonts();
  if (command == "render") return commandRender(args);
  if (command == "features") return commandFeatures(args);
  if (command == "page") return commandPage(args);
  if (command == "inspect") return commandInspect(args);
  if (command == "regions") return commandRegions(args);
  if (command == "evaluate") return commandEvaluate(args);
  if (command == "classifier") return commandClassifier(args);
  std::fputs(kUsage, stderr);
  return 2;
}
