#pragma once
// Services of other parts of the engine, and of the recogniser library, that
// the record operations and the library frame call.
//
// They are declared weak: until the part that provides one is linked into
// the library its address is null, and callers test it before the call (a
// fixed-character area then gets no character boxes, a page field keeps
// number 0). The part that defines a service includes this header, so the
// definition is checked against the declaration here.

#include "engine/core/records.h"
#include "platform/imageio/cpict_info.h"

struct KeisenLists;

extern "C" {

// Segmentation: builds the character boxes of a fixed-character area (at
// most 50, relative to the field, in field->recg) from the components of the
// image inside it. 1 boxes made, 0 none found, -111 out of memory.
__attribute__((weak)) int layoutUserfldChars(Fld* field, CPICT_INFO* image, KeisenLists* ruledLines);

// Segmentation: numbers the fields 1, 2, 3 ... in list order (column -1);
// returns the list.
__attribute__((weak)) Fld* setFieldNum(Fld* list);

// Page state: the page's ruled lines (horizontal and vertical lists).
__attribute__((weak)) KeisenLists* pageKeisenLists();

// ---- Services that the library frame (start-up, page-state reset, end) calls.

// Parameter defaults, set by every page-state reset:
__attribute__((weak)) void keisenParamInit();             // ruled-line detection parameters
__attribute__((weak)) void SlopeThresholdInit();          // skew measurement thresholds
__attribute__((weak)) void LayoutThresholdInit();         // layout thresholds
__attribute__((weak)) void VLayoutThresholdInit();        // vertical-writing segmentation thresholds
__attribute__((weak)) void hRecgThresholdInit();          // horizontal line-recognition thresholds
__attribute__((weak)) void vRecgThresholdInit();          // vertical line-recognition thresholds
__attribute__((weak)) void initTemplateThresholds();      // template matching thresholds
__attribute__((weak)) void initTemplateCellThresholds();  // the template code's second set
// Converts the template thresholds to pixels for a resolution in dpi.
__attribute__((weak)) void scaleTemplateThresholds(int dpi);

// Line recognition: opens every recognition dictionary and model from the
// library folder (the engine's data folder). omniPageFolder is the folder of
// the outside OmniPage engine or null. 1 when everything opened; -111 out of
// memory, -121 the Chinese engine's language could not be set, or the failing
// result of the region model.
__attribute__((weak)) short openAllRecogDic(const char* libraryFolder, const int* systemAppNumbers,
                                            int systemAppCount, const int* englishLearnNumbers,
                                            int englishLearnCount, const char* omniPageFolder, int engineOption);
// Frees the five lists of the current layout, the language reject tables and
// the region model and closes the recogniser's dictionaries; the recogniser's
// close result.
__attribute__((weak)) int closeAllRecogDic();

// The multi-language engine: bind loads it from the library folder (1 when
// every entry point was found); release unloads it (the name is not read);
// start runs it once per process for the window.
__attribute__((weak)) int bindMultiLangEngine();
__attribute__((weak)) int releaseMultiLangEngine(const char* name);
__attribute__((weak)) int startMultiLangEngine(void* window, const char* mode, void* argument1, void* argument2);

// The recogniser library's OmniPage functions: start from a folder (0
// started, -1 not), quit, and whether it is started (nonzero).
__attribute__((weak)) short OmniPageRecogInit(const char* folder);
__attribute__((weak)) void OmniPageRecogQuit();
__attribute__((weak)) short GetOmniPageValid();

}  // extern "C"
