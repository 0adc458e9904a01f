/*
 * Holds one integer and one string for each catalogue row and finds them by section and key. The
 * constructor sizes both lists to the catalogue and fills in defaults in the held form, so the
 * settings can be used before a load. The accessors look the row up in the same catalogue, so both
 * lists must keep its order and length.
 */
#include "app/settings/settings_values.h"

#include <cassert>
#include <cstdlib>

#include "app/settings/setting_conversions.h"
#include "app/settings/settings_catalogue.h"
#include "platform/profile/page_processing.h"

namespace quvel::app {
namespace {

// The abort repeats the assert for builds with NDEBUG, where a missing row's negative index would
// otherwise be cast to a huge one.
std::size_t rowIndex(std::string_view section, std::string_view key) {
  const int index = catalogueIndex(section, key);
  assert(index >= 0);
  if (index < 0) std::abort();
  return static_cast<std::size_t>(index);
}

}  // namespace

Settings::Settings() {
  const auto rows = catalogue();
  ints.resize(rows.size());
  texts.resize(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const SettingRow& row = *rows[i].row;
    ints[i] = row.intDefault;
    // intDefault is the stored number, so a converted row must turn it into the command id it
    // holds; area mode 3 would become kAreaAuto + 3.
    if (row.conversion == Conversion::kChoice) ints[i] = choiceCommand(row, row.intDefault);
    if (row.conversion == Conversion::kAreaMode) ints[i] = areaModeCommand(row.intDefault);
    if (row.conversion == Conversion::kLanguage) ints[i] = languageCommand(row.intDefault);
    if (row.conversion == Conversion::kLineBreak) ints[i] = 51454 + row.intDefault;
    if (row.conversion == Conversion::kAnalysisLang) ints[i] = 32807;
    if (row.type == SettingType::kString && row.conversion == Conversion::kPlain) texts[i] = rows[i].textDefault;
  }
  // Before the first load the engine level is 2.
  intOf("SpecialFeature", "JEngineLevel") = 2;
  // Given in the stored form: index 0 becomes format code 1, and 1, 1, 0, 0 follow as the further
  // values.
  textKind = parseTextKind("0,1,1,0,0");
  ruledLines.fill(1);
  delimiters = {1, 1, 1, 0, 1, 0};
  halfWidthKinds = profile::halfWidthFlags(profile::kHalfWidthKindsDefault);
  kindColours = {0, 0, 11, 4, 0, 0, 0, 0, 0, 11, 11, 11, 4, 2, 9};
  kindPalette.fill(0xFFFFFF);
  autoSteps = parseAutoSteps(profile::kAutoStepsDefault);
}

int& Settings::intOf(std::string_view section, std::string_view key) { return ints[rowIndex(section, key)]; }

int Settings::intOf(std::string_view section, std::string_view key) const {
  return ints[rowIndex(section, key)];
}

std::string& Settings::textOf(std::string_view section, std::string_view key) {
  return texts[rowIndex(section, key)];
}

const std::string& Settings::textOf(std::string_view section, std::string_view key) const {
  return texts[rowIndex(section, key)];
}

}  // namespace quvel::app
