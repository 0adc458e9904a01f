#pragma once
// A recogniser for the segmentation benchmarks: it reads every box as あ at
// a good distance, so the time measured is the segmentation's own. A
// benchmark puts it in its work state's page context; the area judgements
// run with it while ReadEverythingWell lives, and the table is put back
// when it goes.

#include "engine/core/engine_services.h"
#include "engine/core/recognition_port.h"
#include "engine/layout/fixtures/well_read_boxes.h"
#include "records/records.h"
#include "engine/layout/segmentation/area_judgements.h"

namespace benchpage {

inline const RecognitionPort& everyBoxReadWell() {
  static const layoutfixture::WellReadBoxes<UnloadedRecognition> recognition;
  return recognition;
}

struct ReadEverythingWell {
  EngineServices saved = engineServices();
  ReadEverythingWell() {
    EngineServices& s = engineServices();
    s.judgePendingAreasByRecog = judgePendingAreasByRecog;
  }
  ~ReadEverythingWell() { engineServices() = saved; }
  ReadEverythingWell(const ReadEverythingWell&) = delete;
  ReadEverythingWell& operator=(const ReadEverythingWell&) = delete;
};

}  // namespace benchpage
