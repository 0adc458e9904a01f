#pragma once
// The line driver's table of later passes: the corrections and re-readings
// that selectRecogPass runs around the path choice but that live in their
// own parts of the recogniser (the merge-code split and the per-box rules,
// the English runs and whole-line re-reading, the context passes on the
// chosen lists) and the second English engine's switches.
//
// Every entry is always callable: it starts as a stand-in that skips its
// pass the way the driver expects of a pass with nothing to do (status 1,
// a line test that selects no line, a second engine that is not started);
// line_passes.cpp lists them all. A part that provides a pass puts its
// function into the table; tests may replace entries and put the saved
// table back.
//
// `image` of the per-box and chosen-list passes is the recogniser's own
// page-image record (pixels, bytes per row and height of the caller's
// page); the English passes get the caller's page image. `head` is the
// list's sentinel and `first` the box where the pass starts.

#include <cstdint>

#include "platform/imageio/cpict_info.h"

struct Fld;
struct Recg;
struct TextLine;

namespace quvel::kestrun {

struct LinePasses {
  // ---- On the box list, during the box pass
  // Splits the boxes read as the merge code into their parts. 1; -110 out
  // of memory; or the first failing status of a fit or a recognition.
  // Stand-in: 1.
  std::int16_t (*splitMergedBoxes)(CPICT_INFO* image, TextLine* line, Recg* head, Recg* first);
  // The per-box rules over the box list and all alternatives. Stand-in:
  // nothing.
  void (*applyBoxRules)(CPICT_INFO* image, TextLine* line, Recg* head, Recg* first);

  // ---- English runs on the chosen list, during the box pass
  // Re-read runs of Latin letters and digits of a horizontal (vertical)
  // line with the English recogniser. japaneseMean is the field's running
  // mean Japanese distance. 1, else the failing status. Stand-ins: 1.
  std::int16_t (*recogEnglishRunsH)(Fld* field, TextLine* line, const CPICT_INFO* image, std::int16_t japaneseMean);
  std::int16_t (*recogEnglishRunsV)(Fld* field, TextLine* line, const CPICT_INFO* image, std::int16_t japaneseMean);

  // ---- Whole-line re-reading with the second English engine
  // 1 when the horizontal (vertical) line's chosen list is mostly European
  // and is to be read again. Stand-ins: 0.
  std::int16_t (*isMostlyLatinLineH)(TextLine* line);
  std::int16_t (*isMostlyLatinLineV)(TextLine* line);
  // Reads the line again and replaces its chosen list. 1 or more done, 0 or
  // less failed. Stand-ins: 1 (the list stays).
  std::int16_t (*rereadLineH)(Fld* field, TextLine* line, const CPICT_INFO* image, std::int16_t secondEngineFlag);
  std::int16_t (*rereadLineV)(Fld* field, TextLine* line, const CPICT_INFO* image, std::int16_t secondEngineFlag);

  // ---- The second English engine
  // Nonzero while the engine is started. Stand-in: 0.
  std::uint16_t (*getOmniPageValid)();
  // Sets the engine's character filter: classes 1 digits, 2 small letters,
  // 4 capitals; the caller's recognition option. Stand-in: nothing.
  void (*omniPageSetCharFilter)(std::uint16_t classes, std::uint32_t recognitionOption);

  // ---- Context passes on the chosen list, in the driver's order
  // 1, or the failing status. Stand-ins: 1.
  std::int16_t (*mergeSplitPass)(CPICT_INFO* image, Fld* field, TextLine* line, Recg* head, Recg* first);
  std::int16_t (*lookAlikePass)(CPICT_INFO* image, Fld* field, TextLine* line, Recg* head, Recg* first);
  std::int16_t (*markAndBarPass)(CPICT_INFO* image, Fld* field, TextLine* line, Recg* head, Recg* first);
  // direction 1 horizontal, 2 vertical. Its status is not read.
  std::int16_t (*bracketPairPass)(CPICT_INFO* image, Fld* field, TextLine* line, Recg* head, Recg* first,
                                  std::int32_t direction);
  std::int16_t (*katakanaWordCheck)(CPICT_INFO* image, Fld* field, TextLine* line, Recg* head, Recg* first);
};

// The table in force.
LinePasses& linePasses();

// The table of stand-ins alone: what each pass does while it is absent.
LinePasses pendingLinePasses();

}  // namespace quvel::kestrun
