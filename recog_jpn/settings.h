#pragma once
// The recogniser's process-wide settings, as the classification and line
// recognition code reads them. The exports in kestrun.h change them.

#include <cstdint>

namespace quvel::kestrun {

struct RecogSettings {
  std::uint32_t engineMode = 0;    // kEngine*; 0 until set
  std::uint16_t mixedGrade = 2;    // 3 turns on the second English engine's passes
  std::uint16_t zoomLevel = 0;     // 0..2, handed to the small-box zoom
  std::uint32_t halfCharMode = 0;  // 0..2, read by nothing yet
  std::uint16_t lightPrint = 0;    // 1: the page is light print (setRecogLightPrint)
  std::uint16_t doubledRows = 0;   // 1: the page's rows came in pairs (setRecogDoubledRows)
};

RecogSettings& recogSettings();

}  // namespace quvel::kestrun
