#pragma once
// The engine's service table: what one part of the engine needs from a part
// above it (the page state of the frame, the segmentation) or from a part
// that is not in the library yet (ruled-line and skew parameters, line
// recognition and its dictionaries, the multi-language and OmniPage
// engines, the resolution estimate, deblurring, line-driven binarisation).
//
// Every entry is always callable: it starts as a stand-in that answers the
// way its caller handles a missing service (engine_services.cpp lists them
// all), and the frame replaces the entries it can give when the library
// loads. Tests may replace entries and put the saved table back.

#include <cstdint>

#include "engine/records/records.h"
#include "platform/base/global_memory.h"
#include "platform/imageio/cpict_info.h"

struct KeisenLists;

struct EngineServices {
  // ---- Segmentation
  // Builds the character boxes of a fixed-character area (at most 50,
  // relative to the field, in field->recg) from the components of the image
  // inside it. 1 boxes made, 0 none found, -111 out of memory.
  // Stand-in: 0.
  int (*layoutUserfldChars)(Fld* field, CPICT_INFO* image, KeisenLists* ruledLines);
  // Numbers the fields 1, 2, 3 ... in list order; returns the list.
  // Stand-in: the list unchanged.
  Fld* (*setFieldNum)(Fld* list);

  // ---- Page state (the frame)
  // The page's ruled lines. Stand-in: null.
  KeisenLists* (*pageKeisenLists)();
  // Nonzero while the page set-up's distortion correction runs.
  // Stand-in: 0.
  int (*distortionCorrecting)();

  // ---- Parameter defaults, set by every page-state reset. Stand-ins do nothing.
  void (*keisenParamInit)();             // ruled-line detection parameters
  void (*slopeThresholdInit)();          // skew measurement thresholds
  void (*hRecgThresholdInit)();          // horizontal line-recognition thresholds
  void (*vRecgThresholdInit)();          // vertical line-recognition thresholds
  void (*initTemplateThresholds)();      // template matching thresholds
  void (*initTemplateCellThresholds)();  // the template code's second set
  // Converts the template thresholds to pixels for a resolution in dpi.
  void (*scaleTemplateThresholds)(int dpi);

  // ---- Line recognition's dictionaries
  // Opens every recognition dictionary and model from the library folder.
  // omniPageFolder is the folder of the outside OmniPage engine or null. 1
  // when everything opened; -111 out of memory, -121 the Chinese engine's
  // language could not be set, or the failing result of the region model.
  // Stand-in: 0 (nothing opened).
  short (*openAllRecogDic)(const char* libraryFolder, const int* systemAppNumbers, int systemAppCount,
                           const int* englishLearnNumbers, int englishLearnCount, const char* omniPageFolder,
                           int engineOption);
  // Frees the five lists of the current layout, the language reject tables
  // and the region model and closes the recogniser's dictionaries; the
  // recogniser's close result. Stand-in: 0 (nothing was open).
  int (*closeAllRecogDic)();

  // ---- The multi-language engine
  // bind loads it from the library folder (1 when every entry point was
  // found); release unloads it; start runs it once per process for the
  // window. Stand-ins: 0, 0 and 0 (not available).
  int (*bindMultiLangEngine)();
  int (*releaseMultiLangEngine)(const char* name);
  int (*startMultiLangEngine)(void* window, const char* mode, void* argument1, void* argument2);

  // ---- The OmniPage engine: start from a folder (0 started, -1 not),
  // quit, and whether it is started (nonzero). Stand-ins: -1, nothing, 0.
  short (*omniPageRecogInit)(const char* folder);
  void (*omniPageRecogQuit)();
  short (*getOmniPageValid)();

  // ---- Page set-up
  // Estimates the resolution at which the page's characters have their
  // usual size. 1 with *virtualDpi set; 0 when no character size could be
  // measured; -111 out of memory. Stand-in: 0.
  int (*getVirtualDpi)(std::int16_t* virtualDpi, CPICT_INFO* image);
  // Restores a blurred 24-bit bitmap in place. 0 restored, otherwise the
  // picture is left as it was. Stand-in: -1.
  int (*deblurDib)(quvel::GHandle dib, int level);
  // Deskews the colour and grey pages and the caller's picture, then
  // binarises the grey page text line by text line into `binary`. 1 done;
  // 0 when there is nothing to binarise; -111 out of memory; -1 when the
  // method is not available. Stand-in: -1.
  int (*deskewAndBinarizeByLines)(CPICT_INFO* colour, CPICT_INFO* gray, CPICT_INFO* binary, int colorSwitch,
                                  CPICT_INFO* picture);

  // ---- Recognition during layout: the text and picture judgements and the
  // language decision of the layout steps (engine/layout). The frame gives
  // the Japanese recogniser's entries; tests put in fakes.
  // One-box recognition of the Japanese recogniser: reads the rectangle of
  // `box` on the 1-bit page and writes its candidates and distances. 1, or
  // 0 or a negative status. Stand-in: -3 (no dictionary set).
  std::int16_t (*recognizeChar)(const CPICT_INFO* pageImage, Recg* box, const TextLine* line,
                                std::int32_t directionMask);
  // The recogniser's mixed Japanese and English grade; returns it.
  // Stand-in: the grade.
  std::uint16_t (*setMixedGrade)(std::uint16_t grade);
  // The recogniser's zoom level of small boxes. 1 or more when set.
  // Stand-in: 1.
  std::int16_t (*setRecogCharZoom)(std::uint16_t level);
  // The common recogniser library's character kinds for the following
  // recognitions (two masks). 1 or more when set. Stand-in: 1.
  std::int16_t (*setRecogCharKind)(std::uint16_t mask, std::uint16_t mask2);
  // The Chinese recognition mode (0 = the Japanese recogniser; 100, 200,
  // 300 Chinese modes). Stand-in: 0.
  std::int32_t (*GetGBKLang)();
  // One-box recognition by the English recogniser, on the Japanese
  // recogniser's distance scale. 1, or 0 or a negative status. Stand-in:
  // the Japanese recogniser (recognizeChar above, either direction).
  std::int16_t (*recognizeEnglishChar)(const CPICT_INFO* pageImage, Recg* box, const TextLine* line);
};

// The table in force.
EngineServices& engineServices();

// The table of stand-ins alone: what a service answers while its part is
// not in the library.
EngineServices pendingEngineServices();
