// The setting exports of the recogniser.

#include "recog_jpn/settings.h"

#include <algorithm>

#include "platform/pellory/pellory.h"
#include "recog_jpn/kestrun.h"

namespace quvel::kestrun {

// Built on the first call and shared by every caller, so a change made through the reference is
// what later readers see.
RecogSettings& recogSettings() {
  static RecogSettings settings;
  return settings;
}

}  // namespace quvel::kestrun

using quvel::kestrun::recogSettings;

std::int16_t SetRcgEngin(std::uint32_t mode) {
  recogSettings().engineMode = mode;
  return 0;
}

std::uint32_t GetRcgEngin(void) { return recogSettings().engineMode; }

std::int16_t isRcgEnginAvailable(std::uint32_t mode) {
  switch (mode) {
    case kEngineCoarse:
    case kEngineCoarseFine:
    case kEngineSecondOpinion:
      return 1;
    case kEngineMultiValuedAll:
    case kEngineMultiValuedSecond:
      // Only an answer of exactly 1 counts as available.
      return IsMVClassifierAvailable() == 1 ? 1 : 0;
    default:
      return 0;
  }
}

std::uint16_t setMixedGrade(std::uint16_t grade) {
  recogSettings().mixedGrade = grade;
  return grade;
}

std::int16_t setRecogCharZoom(std::uint16_t level) {
  // Too high a level is lowered, not refused: 5 is stored as 2. Success is 1 here but 0 in
  // SetHalfCharMode.
  recogSettings().zoomLevel = std::min<std::uint16_t>(level, 2);
  return 1;
}

std::int16_t SetHalfCharMode(std::uint32_t mode) {
  // A refused mode, such as 3, leaves the earlier one in force.
  if (mode > 2) return kRcgBadValue;
  recogSettings().halfCharMode = mode;
  return 0;
}

std::int16_t setRecogLightPrint(std::uint16_t on) {
  // Any non-zero value is stored as 1, so getRecogLightPrint gives back 1 after a call with 7.
  recogSettings().lightPrint = on != 0 ? 1 : 0;
  return 1;
}

std::int16_t setRecogDoubledRows(std::uint16_t on) {
  recogSettings().doubledRows = on != 0 ? 1 : 0;
  return 1;
}

std::uint16_t getRecogDoubledRows(void) { return recogSettings().doubledRows; }

std::uint16_t getRecogLightPrint(void) { return recogSettings().lightPrint; }
