#pragma once
// `dictbuild render`: renders samples of every class in every font into the
// sample store, with a coverage report per font and a contact sheet.
//
// Work is spread over a pool of threads by class; each class's block is
// written in code order once it is done, and every random choice is seeded
// by (run seed, font, code, variant), so the store has the same bytes
// whatever the thread count. Memory stays bounded: only one batch of
// classes is held at a time.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tools/dictbuild/charset.h"
#include "tools/dictbuild/coverage_report.h"
#include "tools/dictbuild/font_face.h"
#include "tools/dictbuild/sample_store.h"

namespace quvel::dictbuild {

inline constexpr const char* kSampleStoreName = "samples.qvs";
inline constexpr const char* kCoverageReportName = "coverage.txt";
inline constexpr const char* kContactSheetName = "contact_sheet.png";

struct RenderOptions {
  std::filesystem::path outputDir;
  std::vector<std::pair<std::uint16_t, std::uint16_t>> codeRanges;  // empty = every class
  std::vector<std::string> fontKeys;                                 // empty = the whole catalogue
  bool withHeldOut = true;    // render the held-out face too (its samples are marked by role)
  int threads = 0;            // 0 = one per processor
  int variants = 6;           // per font, class and orientation; variant 0 is clean
  int pairSamples = 24;       // touching pairs per font for the class 0x8187
  std::uint64_t seed = 1;
  bool contactSheet = true;
  // Every sample drawn as a fax of body text at 200 dpi (the reading tests
  // of held-out faces stay as they are): the store of a recogniser set kept
  // apart for pages whose thin horizontal strokes a fax lost.
  bool faxLook = false;
  // Every sample drawn as blurred body text at 200 or 300 dpi: the store of
  // a set kept apart for low-resolution pages whose narrow gaps blur closed.
  bool blurLook = false;
  // Drawn as faxLook, but of every three variants of a training face one is
  // printed at its weight, one a weight step heavier and one three steps
  // heavier: the store of the set for faxes of heavy print.
  bool heavyFaxLook = false;
  // Every sample drawn as light print of body text at 300 dpi, its strokes
  // broken by a low threshold and then grown as the page reader grows such
  // pages: the store of a set kept apart for light print.
  bool lightLook = false;
  // Every sample drawn as a heavy scan of body text at 300 dpi (a dark
  // threshold over blurred print, strokes swollen until counters close),
  // every other variant of a training face printed a weight step heavier:
  // the store of a set kept apart for swollen print.
  bool heavyLook = false;
  std::function<void(std::size_t done, std::size_t total)> progress;
};

struct RenderSummary {
  std::vector<StoreFont> fonts;
  std::vector<FontCoverage> coverage;
  std::vector<std::string> missingFonts;  // catalogue faces not installed
  std::size_t classes = 0;
  std::uint64_t samples = 0;
  std::uint64_t settingsHash = 0;
};

// Everything the samples of one class depend on besides the fonts.
struct SamplePlan {
  std::uint64_t seed = 1;
  int variants = 6;
  int pairSamples = 24;
  bool faxLook = false;
  bool blurLook = false;
  bool heavyFaxLook = false;
  bool lightLook = false;
  bool heavyLook = false;
};

// The samples of one class in every face (faces in store order), and what
// each face had for it.
struct ClassSamples {
  std::vector<SampleRecord> samples;
  std::vector<FontCoverage> coverage;  // one entry per face, counting this class only
};
ClassSamples renderClassSamples(std::span<const std::unique_ptr<FontFace>> faces, const CharClass& cls,
                                const SamplePlan& plan, std::span<const CharClass> allClasses);

// Runs the whole step; false with a message on failure (nothing is left
// half-written under the output names).
bool runRender(const RenderOptions& options, RenderSummary& summary, std::string* error);

}  // namespace quvel::dictbuild
