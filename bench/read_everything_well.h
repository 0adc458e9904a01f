#pragma once
// A recogniser for the segmentation benchmarks: it reads every box as あ at
// a good distance, so the time measured is the segmentation's own. A
// benchmark puts it in its work state's page context, and the area
// judgements read with it.

#include "engine/core/recognition_port.h"
#include "engine/layout/fixtures/well_read_boxes.h"
#include "records/records.h"

namespace benchpage {

inline const RecognitionPort& everyBoxReadWell() {
  static const layoutfixture::WellReadBoxes<UnloadedRecognition> recognition;
  return recognition;
}

}  // namespace benchpage
