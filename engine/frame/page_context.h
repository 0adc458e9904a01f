#pragma once
// The page context the frame hands down to the layout and the page
// clean-up: the library's recognisers and the answers of the page it reads.

#include "engine/core/recognition_port.h"

// The library's recognisers: the Japanese recogniser, the Chinese mode and
// the settings as the service table gives them to line recognition, the
// English recogniser (the Japanese recogniser reads English boxes while
// its language data is missing), and line recognition's small-text check,
// region recognition and mean distances.
class LoadedRecognition : public ServiceTableRecognition {
 public:
  std::int16_t recognizeEnglishChar(const CPICT_INFO* pageImage, Recg* box, const TextLine* line) const override;
  int englishRecogniserPresent() const override;
  int verifySmallTextAreas(LayoutFlds* out, CPICT_INFO* image) const override;
  int recognizeRegionFlds(Fld* list, CPICT_INFO* image, LayoutFlds* flds, int mode,
                          CPICT_INFO* altImage) const override;
  int listMeanDistances(Fld* list) const override;
};

const RecognitionPort& loadedRecognition();

// The context of the page as it stands now: the loaded recognisers, the
// page's ruled lines, the distortion-correction switch of the page set-up,
// the current character-kind data and the grey page. Build it when it is
// handed down, not once per page: the set-up changes the switch.
PageContext framePageContext();
