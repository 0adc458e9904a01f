#include "tools/dictbuild/render_step.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "tools/dictbuild/contact_sheet.h"
#include "platform/base/pending_file.h"
#include "tools/dictbuild/glyph_sample.h"
#include "tools/dictbuild/kanji_ink.h"
#include "tools/dictbuild/parallel_work.h"
#include "tools/dictbuild/picture_output.h"
#include "tools/dictbuild/print_weight.h"
#include "tools/dictbuild/seeded_random.h"

namespace quvel::dictbuild {

namespace {

// Raised whenever a change to the rendering changes the samples, so stores
// made before it are not taken for current ones.
constexpr int kRenderRevision = 8;

// Em sizes in final pixels. Variants of a class walk through the buckets,
// so every class is seen small (under 30 px, where the recogniser zooms)
// and large.
constexpr std::array<std::pair<int, int>, 6> kSizeBuckets{{{12, 17}, {18, 25}, {26, 35}, {36, 47}, {48, 67}, {68, 96}}};
constexpr std::array<int, 3> kResolutions{200, 300, 400};
// The reading tests of the held-out and validation faces, per class and
// orientation, printed at 300 dpi: a clean and a degraded sample at a
// body-text size (8 to 14 pt) and a clean one in small print (6 to 7 pt).
constexpr int kTextDpi = 300;
constexpr std::pair<int, int> kTextEm{33, 58};
constexpr std::pair<int, int> kSmallPrintEm{25, 29};
struct ReadingTest {
  std::uint64_t index;  // of the sample's seed
  std::pair<int, int> em;
  std::uint8_t flags;
  int variant;  // 0 clean, 1 degraded
};
constexpr std::array<ReadingTest, 3> kReadingTests{{
    {0xFFFE, kTextEm, kSampleTextSize, 0},
    {0xFFFD, kTextEm, kSampleTextSize, 1},
    {0xFFFC, kSmallPrintEm, kSampleSmallPrint, 0},
}};
// Degradations drawn before falling back to a clean sample.
constexpr int kDegradationAttempts = 4;

// Print heavier than the face. Bold is the heaviest weight the training
// faces have, yet heavy display weights and swollen print thicken strokes
// further, and in dense kanji that closes counters no training face closes.
// So a share of the degraded variants of every training face is drawn from
// its outline widened by one more step of weight (weightStep). A bold
// master so reaches one step beyond Bold, a regular face the bold weight
// its family may not have (IPA, VL and Ume faces have none); a light master
// lands near its own medium, which adds little but costs nothing. A third
// of these samples are printed without any other degradation, the rest
// keep the degradation their variant draws, so heavy weights are seen both
// sharp and swollen by the scans. The sharp ones are printed two steps
// heavier (bold masters one), as the black weights of display and heading
// type are: sharp bold print is the bold masters' own, and one step with a
// degradation shows it too.
constexpr double kEmboldenedShare = 0.2;           // of the degraded variants of training faces
constexpr double kEmboldenedUndegradedShare = 1.0 / 3;  // of the emboldened samples
constexpr int kSharpWeightSteps = 2;
// Seed stream of the choice, apart from the variant's own draws, so that
// the samples left at the face's weight are drawn as before.
constexpr std::uint64_t kWeightStream = 0x57E1;

// Swollen print. A dark scanner threshold over print that is already heavy
// (display weights, Black masters, ink spread by the press) swells strokes
// further than one weight step and a heavy scan of the face's own weight
// show. So a share of the variants drawn as a heavy scan are printed two
// steps heavier instead (bold masters, already beyond Bold after one step,
// keep one), whether or not the choice above emboldened them; every other
// sample keeps its weight, so regular and sharp bold print are learnt as
// before. Its own seed stream leaves the draws above unchanged.
constexpr double kSwollenShare = 0.5;  // of the variants drawn as a heavy scan
constexpr int kSwollenWeightSteps = 2;
constexpr std::uint64_t kSwollenStream = 0x5A0E;

// The stem growth of print `steps` steps of the face's weight heavier, one
// step for a bold master (already beyond Bold after one).
StemGrowth heavierGrowth(const FontFile& file, int steps) {
  const StemGrowth step = weightStep(file);
  if (file.key.ends_with("-bold")) steps = 1;
  return StemGrowth{step.x * steps, step.y * steps};
}

// How a sample's print differs from the face besides its degradation.
struct PrintWeight {
  StemGrowth embolden;
  bool undegraded = false;  // printed sharp: no degradation drawn
  StemGrowth swollen;       // instead of `embolden` when a heavy scan is drawn; none if not chosen
};

PrintWeight drawPrintWeight(const FontFile& file, std::uint64_t variantSeed, int variant) {
  if (variant == 0 || !isTrainingRole(file.role)) return PrintWeight{};
  PrintWeight weight;
  if (SeededRandom(seedCombine(variantSeed, kSwollenStream)).chance(kSwollenShare))
    weight.swollen = heavierGrowth(file, kSwollenWeightSteps);
  SeededRandom rng(seedCombine(variantSeed, kWeightStream));
  if (!rng.chance(kEmboldenedShare)) return weight;
  weight.undegraded = rng.chance(kEmboldenedUndegradedShare);
  weight.embolden = weight.undegraded ? heavierGrowth(file, kSharpWeightSteps) : weightStep(file);
  return weight;
}

// The stem growth a sample is printed with once its degradation is drawn.
StemGrowth printGrowth(const PrintWeight& weight, const Degradation& d) {
  const bool swollen = d.scan == ScanKind::Heavy && (weight.swollen.x != 0 || weight.swollen.y != 0);
  return swollen ? weight.swollen : weight.embolden;
}

Degradation withWeight(Degradation d, const PrintWeight& weight) {
  const StemGrowth growth = printGrowth(weight, d);
  d.emboldenX = growth.x;
  d.emboldenY = growth.y;
  return d;
}

enum SampleKind : std::uint64_t { kKindHorizontal = 0, kKindVertical = 1, kKindPair = 2 };

std::uint64_t sampleSeed(std::uint64_t runSeed, const std::string& fontKey, std::uint16_t code, SampleKind kind,
                         std::uint64_t index) {
  std::uint64_t s = seedCombine(runSeed, hashText(fontKey));
  s = seedCombine(s, code);
  s = seedCombine(s, kind);
  return seedCombine(s, index);
}

struct SizeChoice {
  int emPx;
  int dpi;
};

SizeChoice drawSize(SeededRandom& rng, int variant, std::uint64_t bucketOffset) {
  const auto& [lo, hi] = kSizeBuckets[(variant + bucketOffset) % kSizeBuckets.size()];
  const int em = lo + static_cast<int>(rng.below(static_cast<std::uint32_t>(hi - lo + 1)));
  return SizeChoice{em, kResolutions[rng.below(kResolutions.size())]};
}

// How the degradation of a sample is drawn: training samples of the
// Japanese scripts take drawSampleDegradation's mix, other training samples
// and the reading tests drawDegradation's alone.
using DrawDegradationFn = Degradation (*)(SeededRandom& rng, double emPx);

// Training samples of the Japanese scripts learn the scan kinds too; the
// thin, narrow glyphs of Latin letters, digits and the other symbols keep
// the plain mix, whose thresholds and noise they survive.
DrawDegradationFn trainingDegradationFn(bool japaneseScript) {
  return japaneseScript ? drawSampleDegradation : drawDegradation;
}

// Body text (8 to 13 pt) faxed at 200 dpi: the final em of a fax-look sample.
constexpr std::pair<int, int> kFaxEmRange{22, 36};
constexpr int kFaxDpi = 200;

Degradation drawFaxDegradation(SeededRandom& rng, double emPx) { return drawScanDegradation(ScanKind::Fax, rng, emPx); }

// Faxes of print a weight heavier keep more of their strokes and read
// otherwise: the odd variants of a training face's fax-look samples are
// printed one weight step heavier.
int faxLookSteps(int variant) { return variant % 2 == 1 ? 1 : 0; }

// Faxes of heavy print (black display weights, ink spread by the press)
// close their counters into blots no lighter sample shows: of every three
// heavy-fax variants of a training face one is printed at the face's
// weight, one a weight step heavier and one kHeavyFaxSteps heavier (bold
// masters, already a step beyond Bold, one step less).
constexpr int kHeavyFaxSteps = 3;

int heavyFaxLookSteps(const FontFile& file, int variant) {
  switch (variant % 3) {
    case 1:
      return 1;
    case 2:
      return file.key.ends_with("-bold") ? kHeavyFaxSteps - 1 : kHeavyFaxSteps;
    default:
      return 0;
  }
}

// Heavy scans of print heavier than body text (black weights, ink spread
// by the press) swell its kanji into blots that a heavy scan of the face's
// own weight never shows, and these are the pages the data folder's
// templates read worst. Of every four heavy-look variants of a training
// face one is printed a weight step heavier, one three steps, one at the
// face's weight and one two steps heavier, so that a store of two variants
// holds the heavier prints (bold masters, already a step beyond Bold, at
// most two steps).
constexpr std::array<int, 4> kHeavyLookSteps{1, 3, 0, 2};
constexpr int kHeavyLookBoldMaxSteps = 2;

int heavyLookSteps(const FontFile& file, int variant) {
  const int steps = kHeavyLookSteps[static_cast<std::size_t>(variant) % kHeavyLookSteps.size()];
  return file.key.ends_with("-bold") ? std::min(steps, kHeavyLookBoldMaxSteps) : steps;
}

// The weights of the looks kept apart.
enum class ApartWeight { Fax, HeavyFax, Heavy };

PrintWeight lookWeight(const FontFile& file, int variant, ApartWeight kind) {
  PrintWeight weight;
  if (!isTrainingRole(file.role)) return weight;
  const int steps = kind == ApartWeight::HeavyFax ? heavyFaxLookSteps(file, variant)
                    : kind == ApartWeight::Heavy  ? heavyLookSteps(file, variant)
                                                  : faxLookSteps(variant);
  if (steps == 0) return weight;
  const StemGrowth step = weightStep(file);
  weight.embolden = StemGrowth{step.x * steps, step.y * steps};
  return weight;
}

SizeChoice drawFaxSize(SeededRandom& rng) {
  const auto [lo, hi] = kFaxEmRange;
  return SizeChoice{lo + static_cast<int>(rng.below(static_cast<std::uint32_t>(hi - lo + 1))), kFaxDpi};
}

// Body text (8 to 13 pt) at 300 dpi: the final em of a light-look sample.
constexpr std::pair<int, int> kLightEmRange{33, 54};

// Body text scanned blurred at 200 or 300 dpi and thresholded near the
// middle: the blur closes the narrow gaps between strokes and takes the
// thinnest strokes with it. Drawn from the fax mix (its rotation and seed)
// at full vertical resolution.
Degradation drawBlurDegradation(SeededRandom& rng, double emPx) {
  Degradation d = drawScanDegradation(ScanKind::Fax, rng, emPx);
  d.fax = false;
  d.blurTenths = 9 + static_cast<int>(rng.below(6));
  d.threshold = 112 + static_cast<int>(rng.below(36));
  d.paperNoise = static_cast<int>(rng.below(24));
  return d;
}

// Body text (8 to 13 pt) at 200 dpi (an em of 22 to 36 pixels) or 300 dpi
// (33 to 50): the final em of a blur-look sample.
SizeChoice drawBlurSize(SeededRandom& rng) {
  const int dpi = rng.below(2) == 0 ? 200 : 300;
  const int lo = dpi == 200 ? 22 : 33;
  const int hi = dpi == 200 ? 36 : 50;
  return SizeChoice{lo + static_cast<int>(rng.below(static_cast<std::uint32_t>(hi - lo + 1))), dpi};
}

// Light print of body text (8 to 13 pt) at 300 dpi, as the page reader
// sees it: a low threshold broke the thin strokes, and the reader grew
// every stroke by a pixel on each side, by a second one where the print
// fell into dots. Of every two variants one is grown once and one twice.
Degradation drawLightDegradation(SeededRandom& rng, double emPx, int grownPixels) {
  Degradation d = drawScanDegradation(ScanKind::Light, rng, emPx);
  d.morph = grownPixels;
  d.morphPercent = 100;
  return d;
}
Degradation drawLightOnceDegradation(SeededRandom& rng, double emPx) { return drawLightDegradation(rng, emPx, 1); }
Degradation drawLightTwiceDegradation(SeededRandom& rng, double emPx) { return drawLightDegradation(rng, emPx, 2); }

SizeChoice drawLightSize(SeededRandom& rng) {
  const auto [lo, hi] = kLightEmRange;
  return SizeChoice{lo + static_cast<int>(rng.below(static_cast<std::uint32_t>(hi - lo + 1))), 300};
}

// Body text (8 to 13 pt) at 300 dpi scanned with a dark threshold over a
// blur: strokes swell and counters close, as on a photocopier or scanner
// set far too dark. Drawn as the page set's heavy scans are.
Degradation drawHeavyDegradation(SeededRandom& rng, double emPx) {
  return drawScanDegradation(ScanKind::Heavy, rng, emPx);
}

// How the samples of a plan are drawn: the training mix, or every sample
// in one look (the template sets kept apart).
struct SampleLook {
  DrawDegradationFn draw;
  bool apart = false;
  SizeChoice size(SeededRandom& rng, int variant, std::uint64_t bucketOffset) const {
    if (look == Look::Fax || look == Look::HeavyFax) return drawFaxSize(rng);
    if (look == Look::Blur) return drawBlurSize(rng);
    if (look == Look::Light || look == Look::Heavy) return drawLightSize(rng);
    return drawSize(rng, variant, bucketOffset);
  }
  ApartWeight weightKind() const {
    return look == Look::HeavyFax ? ApartWeight::HeavyFax : look == Look::Heavy ? ApartWeight::Heavy : ApartWeight::Fax;
  }
  DrawDegradationFn drawFor(int variant) const {
    return look == Look::Light && variant % 2 == 1 ? drawLightTwiceDegradation : draw;
  }
  enum class Look { Training, Fax, Blur, HeavyFax, Light, Heavy } look = Look::Training;
};

SampleLook sampleLookOf(const SamplePlan& plan, const CharClass& cls) {
  if (plan.faxLook) return {drawFaxDegradation, true, SampleLook::Look::Fax};
  if (plan.blurLook) return {drawBlurDegradation, true, SampleLook::Look::Blur};
  if (plan.heavyFaxLook) return {drawFaxDegradation, true, SampleLook::Look::HeavyFax};
  if (plan.lightLook) return {drawLightOnceDegradation, true, SampleLook::Look::Light};
  if (plan.heavyLook) return {drawHeavyDegradation, true, SampleLook::Look::Heavy};
  return {trainingDegradationFn(isJapaneseScriptClass(cls)), false, SampleLook::Look::Training};
}

// Renders with a degradation drawn by `draw`, drawing again when it ruins
// the sample and falling back to an undegraded one at last, always at the
// print weight `weight`. Variant 0 is clean unless `allDegraded`.
template <typename RenderFn>
SampleOutcome renderDegraded(SeededRandom& rng, int variant, int emPx, DrawDegradationFn draw,
                             const PrintWeight& weight, FontCoverage& cov, RenderFn render, bool allDegraded = false) {
  for (int attempt = 0; attempt < kDegradationAttempts && (variant > 0 || allDegraded) && !weight.undegraded;
       ++attempt) {
    const SampleOutcome outcome = render(withWeight(draw(rng, emPx), weight));
    if (outcome != SampleOutcome::TooDamaged) return outcome;
    ++cov.redrawn;
  }
  Degradation clean;
  clean.seed = rng.next();
  return render(withWeight(clean, weight));
}

// Keeps a rendered sample in `out`, or counts it dropped; false when the
// glyph has no ink (no further sample of it is drawn).
bool keepSample(SampleOutcome outcome, SampleRecord& s, std::uint16_t fontIndex, int variant, int dpi,
                FontCoverage& cov, std::vector<SampleRecord>& out) {
  if (outcome == SampleOutcome::NoInk) {
    cov.blanks = 1;
    return false;
  }
  if (outcome != SampleOutcome::Ok) {
    ++cov.dropped;
    return true;
  }
  s.font = fontIndex;
  s.variant = static_cast<std::uint8_t>(variant);
  s.dpi = static_cast<std::uint16_t>(dpi);
  out.push_back(std::move(s));
  ++cov.samples;
  return true;
}

// The training samples of one class and orientation: `plan.variants`
// samples walking through the size buckets, variant 0 clean. False when the
// glyph has no ink.
bool renderVariants(FontFace& face, std::uint16_t fontIndex, const CharClass& cls, SampleKind kind,
                    const SamplePlan& plan, FontCoverage& cov, std::vector<SampleRecord>& out) {
  const std::uint16_t code = cls.code;
  const SampleLook look = sampleLookOf(plan, cls);
  const std::uint64_t bucketOffset =
      SeededRandom(sampleSeed(plan.seed, face.file().key, code, kind, 0xFFFF)).below(kSizeBuckets.size());
  for (int v = 0; v < plan.variants; ++v) {
    const std::uint64_t seed = sampleSeed(plan.seed, face.file().key, code, kind, v);
    SeededRandom rng(seed);
    const SizeChoice size = look.size(rng, v, bucketOffset);
    // Light print is drawn at the face's weight: its growth already makes
    // every other variant heavier.
    const PrintWeight weight = look.look == SampleLook::Look::Light ? PrintWeight{}
                               : look.apart ? lookWeight(face.file(), v, look.weightKind())
                                            : drawPrintWeight(face.file(), seed, v);
    SampleRecord s;
    const SampleOutcome outcome = renderDegraded(
        rng, v, size.emPx, look.drawFor(v), weight, cov,
        [&](const Degradation& d) { return renderCharSample(face, code, kind == kKindVertical, size.emPx, d, s); },
        look.apart);
    if (!keepSample(outcome, s, fontIndex, v, size.dpi, cov, out)) return false;
  }
  return true;
}

// The reading tests of a held-out or validation face for one class and
// orientation. False when the glyph has no ink.
bool renderReadingTests(FontFace& face, std::uint16_t fontIndex, std::uint16_t code, SampleKind kind,
                        const SamplePlan& plan, FontCoverage& cov, std::vector<SampleRecord>& out) {
  for (const ReadingTest& test : kReadingTests) {
    SeededRandom rng(sampleSeed(plan.seed, face.file().key, code, kind, test.index));
    const auto [lo, hi] = test.em;
    const int em = lo + static_cast<int>(rng.below(static_cast<std::uint32_t>(hi - lo + 1)));
    SampleRecord s;
    const SampleOutcome outcome =
        renderDegraded(rng, test.variant, em, drawDegradation, PrintWeight{}, cov, [&](const Degradation& d) {
          return renderCharSample(face, code, kind == kKindVertical, em, d, s);
        });
    s.flags |= test.flags;
    if (!keepSample(outcome, s, fontIndex, test.variant, kTextDpi, cov, out)) return false;
  }
  return true;
}

struct PairPools {
  std::vector<CharClass> kana, kanji, digits;
};

PairPools pairPools(std::span<const CharClass> classes) {
  PairPools p;
  for (const CharClass& c : classes) {
    if ((c.code >= 0x829F && c.code <= 0x82F1) || (c.code >= 0x8340 && c.code <= 0x8396)) p.kana.push_back(c);
    if (c.code >= 0x824F && c.code <= 0x8258) p.digits.push_back(c);
    if (c.group == CharGroup::Kanji1) p.kanji.push_back(c);
  }
  return p;
}

// Touching pairs of the kinds print shows most: kana and kana, kanji and
// kana both ways, digits, and kanji. A class of code 0 stands for an empty
// pool.
std::pair<CharClass, CharClass> drawPair(SeededRandom& rng, const PairPools& pools, int index) {
  auto pick = [&](const std::vector<CharClass>& pool) -> CharClass {
    return pool.empty() ? CharClass{} : pool[rng.below(static_cast<std::uint32_t>(pool.size()))];
  };
  switch (index % 5) {
    case 0: return {pick(pools.kana), pick(pools.kana)};
    case 1: return {pick(pools.kanji), pick(pools.kana)};
    case 2: return {pick(pools.kana), pick(pools.kanji)};
    case 3: return {pick(pools.digits), pick(pools.digits)};
    default: return {pick(pools.kanji), pick(pools.kanji)};
  }
}

void renderPairs(FontFace& face, std::uint16_t fontIndex, const SamplePlan& plan, const PairPools& pools,
                 FontCoverage& cov, std::vector<SampleRecord>& out) {
  for (int i = 0; i < plan.pairSamples; ++i) {
    SeededRandom rng(sampleSeed(plan.seed, face.file().key, kTouchingPairCode, kKindPair, i));
    const SizeChoice size = drawSize(rng, i, 0);
    for (int tries = 0; tries < 4; ++tries) {
      const auto [first, second] = drawPair(rng, pools, i);
      if (first.code == 0 || second.code == 0) break;
      const int overlap = static_cast<int>(rng.below(1 + size.emPx / 24));
      const DrawDegradationFn draw =
          trainingDegradationFn(isJapaneseScriptClass(first) && isJapaneseScriptClass(second));
      SampleRecord s;
      const SampleOutcome outcome =
          renderDegraded(rng, i, size.emPx, draw, PrintWeight{}, cov, [&](const Degradation& d) {
            return renderTouchingPair(face, first.code, second.code, size.emPx, overlap, d, s);
          });
      if (outcome != SampleOutcome::Ok) continue;  // the face lacks one of them: draw another pair
      s.font = fontIndex;
      s.variant = static_cast<std::uint8_t>(i);
      s.dpi = static_cast<std::uint16_t>(size.dpi);
      out.push_back(std::move(s));
      ++cov.samples;
      break;
    }
  }
}

std::string settingsText(const RenderOptions& o, const SamplePlan& plan, std::span<const StoreFont> fonts,
                         std::span<const CharClass> classes) {
  std::string s = "render revision " + std::to_string(kRenderRevision) + " store " +
                  std::to_string(kSampleStoreVersion) + " seed " + std::to_string(plan.seed) + " variants " +
                  std::to_string(plan.variants) + " pairs " + std::to_string(plan.pairSamples) +
                  (plan.faxLook ? " fax-look" : "") + (plan.blurLook ? " blur-look" : "") +
                  (plan.heavyFaxLook ? " heavy-fax-look" : "") + (plan.lightLook ? " light-look" : "") + (plan.heavyLook ? " heavy-look" : "") + "\n";
  for (const StoreFont& f : fonts) {
    s += f.key + " " + f.path.string() + " " + std::to_string(f.faceIndex) + " " + fontRoleName(f.role) + " " +
         std::to_string(f.kanjiInkWidth) + "x" + std::to_string(f.kanjiInkHeight) + "\n";
  }
  for (const auto& [a, b] : o.codeRanges) s += std::to_string(a) + "-" + std::to_string(b) + ",";
  s += " classes " + std::to_string(classes.size());
  return s;
}

void mergeCoverage(FontCoverage& into, const FontCoverage& from) {
  for (int g = 0; g < kCharGroupCount; ++g) {
    into.classes[g] += from.classes[g];
    into.mapped[g] += from.mapped[g];
  }
  into.verticalCodes += from.verticalCodes;
  into.verticalForms += from.verticalForms;
  into.blanks += from.blanks;
  into.samples += from.samples;
  into.redrawn += from.redrawn;
  into.dropped += from.dropped;
  into.missing.insert(into.missing.end(), from.missing.begin(), from.missing.end());
}

// One set of faces per thread: a face serves one thread at a time.
bool openWorkerFaces(std::span<const FontFile> files, int threads,
                     std::vector<std::vector<std::unique_ptr<FontFace>>>& out, std::string* error) {
  out.clear();
  out.resize(threads);
  for (auto& faces : out) {
    for (const FontFile& file : files) {
      auto face = FontFace::open(file, error);
      if (!face) return false;
      faces.push_back(std::move(face));
    }
  }
  return true;
}

}  // namespace

ClassSamples renderClassSamples(std::span<const std::unique_ptr<FontFace>> faces, const CharClass& cls,
                                const SamplePlan& plan, std::span<const CharClass> allClasses) {
  ClassSamples result;
  result.coverage.resize(faces.size());
  const int group = static_cast<int>(cls.group);
  for (std::size_t f = 0; f < faces.size(); ++f) {
    FontFace& face = *faces[f];
    FontCoverage& cov = result.coverage[f];
    cov.classes[group] = 1;
    // Touching pairs are drawn from other characters, so a face without
    // the class's own glyph still gives them.
    if (cls.code == kTouchingPairCode && isTrainingRole(face.file().role)) {
      renderPairs(face, static_cast<std::uint16_t>(f), plan, pairPools(allClasses), cov, result.samples);
    }
    const std::uint32_t glyph = face.glyphIndex(cls.unicode);
    if (glyph == 0) {
      cov.missing.push_back(cls.code);
      continue;
    }
    cov.mapped[group] = 1;
    std::vector<SampleKind> kinds{kKindHorizontal};
    if (cls.verticalForm) {
      cov.verticalCodes = 1;
      if (face.verticalGlyphIndex(cls.unicode) != glyph) {
        cov.verticalForms = 1;
        kinds.push_back(kKindVertical);
      }
    }
    for (SampleKind kind : kinds) {
      const bool ok = isReadingTestRole(face.file().role)
                          ? renderReadingTests(face, static_cast<std::uint16_t>(f), cls.code, kind, plan, cov, result.samples)
                          : renderVariants(face, static_cast<std::uint16_t>(f), cls, kind, plan, cov, result.samples);
      if (!ok) break;
    }
  }
  return result;
}

bool runRender(const RenderOptions& options, RenderSummary& summary, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  summary = RenderSummary{};
  const std::vector<CharClass> allClasses = enumerateCharset();
  if (allClasses.empty()) return fail("the CP932 conversion is not available");
  const std::vector<CharClass> classes =
      options.codeRanges.empty() ? allClasses : selectClasses(allClasses, options.codeRanges);
  if (classes.empty()) return fail("the code list names no character class");

  std::vector<std::string> unknown;
  FontDiscovery discovery = discoverFonts(options.fontKeys, options.withHeldOut, &unknown);
  if (!unknown.empty()) return fail("unknown font: " + unknown.front());
  if (discovery.found.empty()) return fail("none of the fonts is installed (see scripts/install-deps.sh)");
  summary.missingFonts = discovery.missing;

  const int threads = workerCount(options.threads);
  std::vector<std::vector<std::unique_ptr<FontFace>>> workerFaces;
  if (!openWorkerFaces(discovery.found, threads, workerFaces, error)) return false;
  for (std::size_t f = 0; f < discovery.found.size(); ++f) {
    const FontFile& file = discovery.found[f];
    // Measured over every class, so that a subset of the codes does not
    // change the size of a face's characters.
    const KanjiInk ink = measureKanjiInk(*workerFaces[0][f], allClasses);
    summary.fonts.push_back(StoreFont{file.key, file.path, file.faceIndex, file.role, ink.width, ink.height});
  }
  summary.coverage.resize(summary.fonts.size());
  summary.classes = classes.size();

  const SamplePlan plan{options.seed, std::clamp(options.variants, 1, 255), std::clamp(options.pairSamples, 0, 255),
                        options.faxLook, options.blurLook, options.heavyFaxLook, options.lightLook, options.heavyLook};
  summary.settingsHash = hashText(settingsText(options, plan, summary.fonts, classes));

  std::error_code ec;
  std::filesystem::create_directories(options.outputDir, ec);
  if (ec) return fail(options.outputDir.string() + ": " + ec.message());
  SampleStoreWriter writer;
  if (!writer.open(options.outputDir / kSampleStoreName, summary.settingsHash, summary.fonts, error)) return false;
  ContactSheetCollector sheet(summary.fonts.size());

  // One batch of classes at a time: threads take classes in turn, and the
  // blocks are written in code order once the batch is done.
  const std::size_t batch = static_cast<std::size_t>(threads) * 8;
  for (std::size_t start = 0; start < classes.size(); start += batch) {
    const std::size_t n = std::min(batch, classes.size() - start);
    std::vector<ClassSamples> results(n);
    std::vector<std::vector<std::uint8_t>> blocks(n);
    // Threads take classes in turn, worker w with its own faces.
    runOnWorkers(workerFaces.size(), n, [&](std::size_t w, std::size_t i) {
      const CharClass& cls = classes[start + i];
      results[i] = renderClassSamples(workerFaces[w], cls, plan, allClasses);
      if (!results[i].samples.empty()) blocks[i] = encodeSampleBlock(cls.code, results[i].samples);
    });
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t f = 0; f < summary.fonts.size(); ++f) mergeCoverage(summary.coverage[f], results[i].coverage[f]);
      if (results[i].samples.empty()) continue;
      if (!writer.writeBlock(blocks[i], static_cast<std::uint32_t>(results[i].samples.size()), error)) return false;
      summary.samples += results[i].samples.size();
      if (options.contactSheet) {
        for (const SampleRecord& s : results[i].samples) sheet.add(s);
      }
    }
    if (options.progress) options.progress(start + n, classes.size());
  }
  if (!writer.finish(error)) return false;

  const std::string report = coverageReport(summary.fonts, summary.coverage, classes);
  if (!replaceFile((options.outputDir / kCoverageReportName).string(), report, error)) return false;
  if (options.contactSheet) {
    const GreyRaster picture = sheet.compose(summary.fonts, workerFaces[0][0].get());
    if (!saveGreyPng(picture, 96, options.outputDir / kContactSheetName, error)) return false;
  }
  return true;
}

}  // namespace quvel::dictbuild
