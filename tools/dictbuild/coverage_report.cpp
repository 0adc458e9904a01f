/*
 * Writes the coverage of the fonts as plain text: a table with one line per font, then a list of
 * missing codes per font. coverageReport pairs fonts and coverage records by index and stops at
 * the shorter span, while missingRanges folds the missing codes into runs to keep the lists short.
 */
#include "tools/dictbuild/coverage_report.h"

#include <algorithm>
#include <cstdio>

namespace quvel::dictbuild {

namespace {

// The result holds at most 511 characters. Arguments pass through C varargs, so strings must be
// given as c_str().
std::string format(const char* fmt, auto... args) {
  char buf[512];
  std::snprintf(buf, sizeof buf, fmt, args...);
  return buf;
}

// Runs of missing codes that are consecutive in the class list.
std::string missingRanges(const std::vector<std::uint16_t>& missing, std::span<const CharClass> classes) {
  if (missing.empty()) return "none";
  std::string out;
  std::size_t m = 0;
  std::size_t i = 0;
  while (m < missing.size()) {
    while (i < classes.size() && classes[i].code != missing[m]) ++i;
    // A code that is not found has used up the class list, so the output ends with the runs before
    // it.
    if (i == classes.size()) break;  // not a class code
    const std::uint16_t first = missing[m];
    std::uint16_t last = first;
    std::size_t count = 0;
    while (m < missing.size() && i < classes.size() && classes[i].code == missing[m]) {
      last = missing[m];
      ++m;
      ++i;
      ++count;
    }
    if (!out.empty()) out += ' ';
    out += count == 1 ? format("%04X", first) : format("%04X-%04X(%zu)", first, last, count);
  }
  return out;
}

}  // namespace

std::string coverageReport(std::span<const StoreFont> fonts, std::span<const FontCoverage> coverage,
                           std::span<const CharClass> classes) {
  std::string out = format("%-19s %-10s %-11s %-11s %-11s %-9s %-9s %6s %9s %8s %8s  %s\n", "font", "role",
                           "nonkanji", "kanji1", "kanji2", "nec13", "vertical", "blank", "samples", "redrawn",
                           "dropped", "file");
  for (std::size_t f = 0; f < fonts.size() && f < coverage.size(); ++f) {
    const FontCoverage& c = coverage[f];
    auto cell = [&](int g) { return format("%d/%d", c.mapped[g], c.classes[g]); };
    // The temporary strings behind c_str() live until the end of this full statement, so the
    // pointers hold throughout the call.
    out += format("%-19s %-10s %-11s %-11s %-11s %-9s %-9s %6d %9llu %8llu %8llu  %s:%d\n", fonts[f].key.c_str(),
                  fontRoleName(fonts[f].role), cell(0).c_str(), cell(1).c_str(), cell(2).c_str(), cell(3).c_str(),
                  format("%d/%d", c.verticalForms, c.verticalCodes).c_str(), c.blanks,
                  static_cast<unsigned long long>(c.samples), static_cast<unsigned long long>(c.redrawn), static_cast<unsigned long long>(c.dropped),
                  fonts[f].path.c_str(), fonts[f].faceIndex);
  }
  out += "\nmissing codes\n";
  for (std::size_t f = 0; f < fonts.size() && f < coverage.size(); ++f) {
    out += fonts[f].key + ": " + missingRanges(coverage[f].missing, classes) + "\n";
  }
  return out;
}

}  // namespace quvel::dictbuild
