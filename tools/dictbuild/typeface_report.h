#pragma once
// How well the font classifier (platform/ostrel) names the typeface class
// and the weight of rendered characters.
//
// Lines of Japanese characters and signs (blanks, Latin letters and digits
// left out) are drawn in faces of known class (Mincho or Gothic) and
// weight (regular or bold), at 9, 10.5 and 12 pt at 300 dpi, horizontally
// and vertically; each line becomes a one-line field whose recognised boxes
// are the characters' own ink boxes, and the classifier's exported entry
// reads the page. Two groups of faces:
// - tuning faces (IPA Mincho, IPA Gothic, Noto Serif and Noto Sans CJK JP
//   light, regular, medium and bold) on prose of the Japanese manual pages:
//   the classifier's settings were chosen on their figures;
// - measured faces, which no setting was chosen on, on prose of the
//   Japanese Debian reference, clean and through a drawn degradation.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ostrel/font_classes.h"
#include "tools/dictbuild/text_render.h"

namespace quvel::dictbuild {

struct TypefaceReportOptions {
  int linesPerSize = 6;                 // per face, size and direction
  int charsPerLine = 24;
  std::uint64_t seed = 61;
  std::filesystem::path textSource;     // the measured faces' prose; empty: the Debian reference
};

// What the classifier made of one drawn character with ink.
struct DrawnCharFont {
  std::uint16_t code = 0;
  std::uint8_t typeface = 0;   // ostrel::kTypeface*
  bool bold = false;
  ostrel::CharEvidence evidence;
};

// Classifies a drawn line as a one-line field whose boxes are the ink boxes
// of its characters, through the classifier's exported entry.
std::vector<DrawnCharFont> classifyDrawnLine(const RenderedText& text);

// The report as text; false with a message when no face or no prose can
// be had.
bool buildTypefaceReport(const TypefaceReportOptions& options, std::string& report, std::string* error);

}  // namespace quvel::dictbuild
