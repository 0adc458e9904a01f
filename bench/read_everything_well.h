#pragma once
// A recogniser for the segmentation benchmarks: it reads every box as あ at
// a good distance, so the time measured is the segmentation's own. The
// area judgements run with it; the table is put back when it goes.

#include "engine/core/engine_services.h"
#include "records/records.h"
#include "engine/segment/area_judgements.h"

namespace benchpage {

struct ReadEverythingWell {
  EngineServices saved = engineServices();
  ReadEverythingWell() {
    EngineServices& s = engineServices();
    s.recognizeChar = [](const CPICT_INFO*, Recg* box, const TextLine*, std::int32_t) -> std::int16_t {
      box->codes[0] = 0x82A0;
      box->distances[0] = 100;
      box->candidateCount = 1;
      return 1;
    };
    s.setMixedGrade = [](std::uint16_t grade) { return grade; };
    s.setRecogCharKind = [](std::uint16_t, std::uint16_t) -> std::int16_t { return 1; };
    s.setRecogCharZoom = [](std::uint16_t) -> std::int16_t { return 1; };
    s.judgePendingAreasByRecog = judgePendingAreasByRecog;
  }
  ~ReadEverythingWell() { engineServices() = saved; }
  ReadEverythingWell(const ReadEverythingWell&) = delete;
  ReadEverythingWell& operator=(const ReadEverythingWell&) = delete;
};

}  // namespace benchpage
