#pragma once
// The page context the frame hands down to the layout and the page
// clean-up: the library's recognisers and the answers of the page it reads.

#include "engine/core/recognition_port.h"

// The library's recognisers: the Japanese recogniser and its settings, the
// Chinese reader and its mode, the English recogniser (the Japanese
// recogniser reads English boxes while its language data is missing), and
// line recognition's small-text check, region recognition and mean
// distances, which read with these same recognisers; the Japanese line
// driver, engine mode and dictionary set, and the English recogniser's
// field recognition.
class LoadedRecognition : public UnloadedRecognition {
 public:
  std::int16_t recognizeChar(const CPICT_INFO* pageImage, Recg* box, const TextLine* line,
                             std::int32_t directionMask) const override;
  std::int16_t recognizeCharOnce(const CPICT_INFO* pageImage, Recg* box, const TextLine* line,
                                 std::int32_t directionMask) const override;
  short chineseMode() const override;
  short recognizeChineseBox(const CPICT_INFO* pageImage, Recg* box, const TextLine* line) const override;
  std::uint16_t setMixedGrade(std::uint16_t grade) const override;
  std::int16_t setCharZoom(std::uint16_t level) const override;
  std::int16_t setCharKind(std::uint16_t mask, std::uint16_t mask2) const override;
  std::int16_t recognizeEnglishChar(const CPICT_INFO* pageImage, Recg* box, const TextLine* line) const override;
  int englishRecogniserPresent() const override;
  int verifySmallTextAreas(LayoutFlds* out, CPICT_INFO* image) const override;
  int recognizeRegionFlds(Fld* list, CPICT_INFO* image, LayoutFlds* flds, int mode,
                          CPICT_INFO* altImage) const override;
  int listMeanDistances(Fld* list) const override;
  std::int16_t chooseLineChars(const CPICT_INFO* image, Fld* field, std::uint32_t option,
                               std::int32_t direction) const override;
  std::uint32_t engineMode() const override;
  int japaneseSetOpenResult(const char** message) const override;
  int recognizeEnglishFlds(Fld* first, int count, CPICT_INFO* image, LayoutFlds* flds) const override;
};

const RecognitionPort& loadedRecognition();

// The recognisers the frame reads its pages with: the page state's (the
// loaded ones unless a test put its own there).
const RecognitionPort& frameRecognisers();

// The layout main the frame runs: the page state's (the library's, over the
// page as it stands when it runs, unless a test put its own there).
const LayoutMainPort& frameLayoutMain();

// The context of the page as it stands now: the frame's recognisers, the
// page's ruled lines, the distortion-correction switch of the page set-up,
// the current character-kind data, the grey page, the engine's message box
// and the frame's layout main. Build it when it is handed down, not once per page: the set-up
// changes the switch.
PageContext framePageContext();
