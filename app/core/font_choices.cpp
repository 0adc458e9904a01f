// The font dialogs' state (font_choices.h).

#include "app/core/font_choices.h"

#include <algorithm>

#include "platform/base/cp932.h"

namespace quvel::app {

// Holds the choices behind two font dialogs as plain values. FontChooser edits a single LogFont in
// place, and its style and size setters first test the lock fixed at construction. AsianLangFonts
// keeps three records: logFontOf turns one into a LogFont for the chooser, and apply stores the
// answer, so both calls need the same choice number.
FontChooser::FontChooser(const LogFont& initial, std::uint32_t flags, bool sizeAllowed, bool styleAllowed)
    : flags_(flags), sizeAllowed_(sizeAllowed), styleAllowed_(styleAllowed) {
  if ((flags & kCfInitToLogFontStruct) != 0) {
    chosen_ = initial;
    chosen_.faceName = faceNameCut(initial.faceName);
  } else {
    chosen_.weight = kFontWeightRegular;
  }
}

std::vector<std::string> FontChooser::listedFamilies(std::span<const FontFamilyInfo> families) {
  std::vector<std::string> listed;
  for (const FontFamilyInfo& f : families) {
    // The empty test must precede front(), which is undefined on an empty string.
    if (f.scalable && !f.family.empty() && f.family.front() != '@') listed.push_back(f.family);
  }
  // std::unique drops only neighbouring duplicates, so the sort has to come first.
  std::sort(listed.begin(), listed.end());
  listed.erase(std::unique(listed.begin(), listed.end()), listed.end());
  return listed;
}

bool FontChooser::controlEnabled(int id) const {
  if (id == kIdSizeList || id == kIdSizeLabel) return sizeAllowed_;
  if (id == kIdStyleList || id == kIdStyleLabel) return styleAllowed_;
  return true;
}

void FontChooser::chooseFamily(const std::string& familyUtf8) {
  // A conversion that gives no value leaves an empty face name.
  chosen_.faceName = faceNameCut(utf8ToCp932(familyUtf8, Unconvertible::Replace).value_or(""));
}

void FontChooser::chooseStyle(std::int32_t weight, bool italic) {
  if (!styleAllowed_) return;
  chosen_.weight = weight;
  chosen_.italic = italic ? 1 : 0;
}

void FontChooser::chooseSize(int tenthsOfPoint) {
  // Zero or a negative size keeps the height already chosen.
  if (!sizeAllowed_ || tenthsOfPoint <= 0) return;
  chosen_.height = logFontHeightOfTenths(tenthsOfPoint);
}

AsianLangFonts::AsianLangFonts() {
  const auto sjis = [](const char* utf8) { return utf8ToCp932(utf8).value_or(""); };
  choices[0] = {kGb2312Charset, sjis("SimSun"), kFontWeightRegular, 0, 0};
  choices[1] = {kChineseBig5Charset, sjis("MingLiU"), kFontWeightRegular, 0, 0};
  choices[2] = {kHangulCharset, sjis("Guilm"), kFontWeightRegular, 0, 0};
}

int AsianLangFonts::choiceOfControl(int id) {
  switch (id) {
    case kIdSimplified:
    case kIdSimplifiedSample: return 0;
    case kIdTraditional:
    case kIdTraditionalSample: return 1;
    case kIdHangul:
    case kIdHangulSample: return 2;
    default: return -1;
  }
}

const char* AsianLangFonts::sampleText(int choice) { return choice == 0 ? "ABCDEabcd12345" : "ABCDEabcde12345"; }

LogFont AsianLangFonts::logFontOf(int choice) const {
  // choiceOfControl's -1 becomes a huge index in this cast, so at() throws std::out_of_range
  // instead of reading outside the array.
  const AsianFontChoice& c = choices.at(static_cast<std::size_t>(choice));
  LogFont font;
  font.faceName = faceNameCut(c.faceName);
  font.charSet = c.charSet;
  font.weight = c.weight;
  font.italic = static_cast<std::uint8_t>(c.italic);
  font.height = c.height;
  return font;
}

void AsianLangFonts::apply(int choice, const LogFont& chosen) {
  AsianFontChoice& c = choices.at(static_cast<std::size_t>(choice));
  c.faceName = chosen.faceName;
  c.charSet = chosen.charSet;
  c.weight = chosen.weight;
  c.italic = chosen.italic;
  c.height = chosen.height;
  // Set even when the answer equals the old values; no method here clears it.
  changed = 1;
}

}  // namespace quvel::app
