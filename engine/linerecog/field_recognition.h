#pragma once
// Recognition of text fields with the Japanese recogniser (or, in a
// Chinese mode, the Chinese reader): per field the pre-pass, the recogniser
// settings and the line pipeline of every line, then the recogniser's line
// driver and the optional oblique and reject passes; per group of fields
// the re-layout of poorly read bracketed runs, the mean distances, spaces,
// line feeds and ruby.
//
// Process-wide: the Chinese mode (0, 100, 200 or 300; 0 is the Japanese
// recogniser) and the oblique switch, both 0 at the start. The recogniser
// settings (mixed grade, character kind, zoom) stay as the last field set
// them.
//
// Results: 1 done, 99 stopped by the user, -3 no grey page for the
// recogniser's engine mode, or the first failing result (below 1) of a step.

#include <cstdint>

#include "engine/core/recognition_port.h"
#include "records/records.h"
#include "platform/base/export.h"
#include "platform/imageio/cpict_info.h"

inline constexpr int kRecgDone = 1;
inline constexpr int kRecgStopped = 99;
inline constexpr int kRecgNoGreyImage = -3;

// The mode value of recognizeRegionFlds that a layout of its own passes.
inline constexpr int kRegionRecgMode = 100;

// Recognises `count` fields from `first` in list order (a table cell by
// cell) with the page's recognisers; `flds` is the page's layout,
// `altImage` the layout's other page image, handed to the re-layout of
// bracketed runs.
int recognizeGroup(const PageContext& page, Fld* first, CPICT_INFO* image, int count, LayoutFlds* flds, int unused,
                   CPICT_INFO* altImage);

// Recognises one text or cell-text field with the page's recognisers (its
// oblique lines laid out again by the page's layout main). 1 also when
// there is nothing to do (null, another kind, no lines, every line already
// read).
int recognizeFld(const PageContext& page, Fld* field, CPICT_INFO* image, LayoutFlds* flds);

// How a field's lines run through their pipeline: the full pass reads lines
// marked for the alternate character kind with that kind, polls the stop
// window and marks progress after each line; the quick pass leaves the
// marked lines out and neither polls nor marks.
enum class FldLinePass { Full, Quick };

// The horizontal (vertical = false) or vertical set-up of a field: the
// pre-pass, the recogniser's mixed grade (horizontal), character kind and
// zoom, then the pipeline of its lines; `rows` is how the page's rows were
// sampled (PageContext::rows). 1, 99 (full pass, stopped) or the first
// failing result. 1 for a null field or one without lines.
int recognizeFldLines(const RecognitionPort& recognition, Fld* field, CPICT_INFO* image, bool vertical,
                      FldLinePass pass, RowSampling rows);

// The line driver of the mode on a set-up field: the Japanese recogniser's
// (the port's chooseLineChars, direction 1 or 2), or the Chinese reader in
// a Chinese mode. Its result, cut to 16 bits.
int chooseFldCharacters(const RecognitionPort& recognition, Fld* field, CPICT_INFO* image, bool vertical);

// Makes the default horizontal and vertical line-recognition thresholds the
// active ones.
void applyRecgThresholds();

// isFldAlreadyRecognized: 1 for a field without lines or one whose every
// line has a chosen list; otherwise the chosen lists it has are freed, so
// that the field is read again from the start, and the result is 0.
QUVEL_C_EXPORT int isFldAlreadyRecognized(Fld* field);

// The mean first distance of the field's counted characters: every line's
// own mean is stored in it, and the counted distances are added to *sum
// and *count. The result is *sum / *count after the field (0 when the count
// is 0); 0 for a field that is not text or cell text or has no lines.
int fldMeanDistance(Fld* field, std::int32_t* sum, std::int32_t* count);

// Each text or cell-text field of the list gets its mean distance
// (Fld::noiseScore), a table the mean over its cells; the result is the
// mean over the whole list (0 when nothing counts).
int listMeanDistances(Fld* list);

// Recognises every field of a list laid out on its own (tables cell by
// cell), then inserts spaces, line feeds and ruby. 1, 99 or a failing result.
int recognizeRegionFlds(const PageContext& page, Fld* list, CPICT_INFO* image, LayoutFlds* flds, int mode,
                        CPICT_INFO* altImage);

// The Chinese mode. setChineseMode accepts 0, 100, 200 and 300 when the
// Chinese reader takes the mode (1), else 0 with the mode unchanged; for a
// mode refused for its missing language data *message (when given) is the
// reader's CP932 text naming the packages, otherwise null. The library's
// SetGBKLang shows that text in the engine's message box.
int setChineseMode(int mode, const char** message);
QUVEL_C_EXPORT int GetGBKLang();
// The oblique switch: a nonzero value stores 1. Returns the stored value.
QUVEL_C_EXPORT int SetObliqueRecog(int value);
QUVEL_C_EXPORT int GetObliqueRecog();

// The alternate character kind of a field from the output state's
// selector: 10 gives 1, 11 gives 2, 12 gives 35, any other value 3.
std::int16_t altCharKindOf(std::int32_t selector);
