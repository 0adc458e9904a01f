#pragma once
// The evaluation page set: a fixed, seeded set of A4 pages of Japanese
// prose in the held-out faces, each with its ground truth in reading order,
// for measuring page readers end to end.
//
// Kinds: one and two horizontal columns, one and two tiers of vertical
// columns, a ruled table under a paragraph, and a page mixing text with a
// photograph and its caption. Body text of 9 to 12 pt at 300 dpi and a few
// pages at 200 and 400 dpi, each clean and degraded (a mix of print and
// scan faults, skew under 1 degree). Then one- and two-column horizontal
// and one-tier vertical pages for each kind of scan users meet (speckle,
// heavy, light, fax, photocopy; ScanKind), each its own condition.

#include <cstdint>
#include <filesystem>
#include <string>
#include <optional>
#include <vector>

#include "tools/dictbuild/degrade.h"

namespace quvel::dictbuild {

enum class PageKind : std::uint8_t { Horizontal1, Horizontal2, Vertical1, Vertical2, Table, Photo };

const char* pageKindName(PageKind kind);

struct EvaluationPage {
  std::string name;      // file names NAME.png and NAME.truth.txt
  PageKind kind = PageKind::Horizontal1;
  bool degraded = false;
  std::optional<ScanKind> scan;  // the kind of scan of a degraded page; none: the mixed faults
  int dpi = 300;
  double points = 10.5;
  std::string fontKey;   // a held-out face of the catalogue
  std::uint64_t seed = 0;
};

// "clean", "degraded" (the mixed faults) or the scan kind's name.
std::string pageConditionName(const EvaluationPage& page);

// The set, in a fixed order, with the given faces taking turns. Another
// `variant` than 0 gives every page other seeds (other degradations drawn)
// for check pages beside the fixed set.
std::vector<EvaluationPage> evaluationPageSet(const std::vector<std::string>& faceKeys, std::uint64_t variant = 0);

// Paragraphs of Japanese prose from a plain-text document (gzip or plain):
// runs of lines separated by blank lines, kept when at least `minChars`
// long and mostly Japanese.
std::vector<std::string> proseParagraphs(const std::filesystem::path& document, std::size_t minChars = 60);

// The document the pages' texts come from: the Japanese Debian reference.
std::filesystem::path evaluationTextSource();

struct EvaluationOptions {
  std::filesystem::path outputDir;
  std::filesystem::path textSource = evaluationTextSource();
  int threads = 0;   // 0: one per processor
  // The validation faces instead of the held-out ones: a development set
  // for looking into misreads without touching the evaluation pages.
  bool validationFaces = false;
  // These catalogue faces instead of a role's (keys; empty: by role).
  std::vector<std::string> faces;
  // Print heavier than the faces: the outlines widened before rasterising
  // by this many steps of weight (weightStep) of each face's design.
  double emboldenSteps = 0;
  // Other seeds than the set's (0: the set itself), and a start further on
  // in the text, for check pages beside the fixed set.
  std::uint64_t variant = 0;
  // Only the pages whose name contains this text (empty: all of them).
  std::string only;
};

// Renders the set into outputDir: NAME.png, NAME.truth.txt (UTF-8, one
// line per printed line, a blank line between blocks, in reading order)
// and pages.tsv (name, kind, condition, dpi, points, face, direction,
// degradation).
bool writeEvaluationPages(const EvaluationOptions& options, std::size_t& written, std::string* error);

}  // namespace quvel::dictbuild
