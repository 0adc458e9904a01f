#pragma once
// The engine's service table: what one part of the engine needs from a part
// above it (the page state of the frame, the segmentation) or from a part
// that is not in the library yet (ruled-line and skew parameters, the
// engine's message box, deblurring, line-driven binarisation).
//
// Every entry is always callable: it starts as a stand-in that answers the
// way its caller handles a missing service (engine_services.cpp lists them
// all), and the frame replaces the entries it can give when the library
// loads. Tests may replace entries and put the saved table back.

#include <cstddef>
#include <cstdint>

#include "records/records.h"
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

  // ---- Page state (the frame)
  // The page's ruled lines. Stand-in: null.
  KeisenLists* (*pageKeisenLists)();

  // ---- The layout main, for GetLayout and the layout trials of the page
  // set-up, line recognition and the segmentation. Image arguments are page
  // image slots (the picture, then its reduced image in record 3). Without
  // it those fail.
  //
  // The layout main: lays out the areas of flds->list[0] (a list, maybe
  // empty; consumed) and appends the result fields, separators and fifth
  // list to flds->list[1]..[4]; copies the laid-out text from `image` into
  // `rcgImage`. keep 0 is a top-level run, other values a nested one.
  // 1 or -111. Stand-in: -1 (no layout).
  int (*layoutFldList)(LayoutFlds* flds, CPICT_INFO* image, CPICT_INFO* rcgImage, KeisenLists* keisen,
                       std::int16_t keep, CPICT_INFO* closedImage);
  // ---- Result stream (line recognition)
  // The engine's current character-kind data, whose entries 1 and 2 are the
  // ruby start and end mark texts. Stand-in: null (no marks).
  const CharKindData* (*currentCharKindData)();
  // ---- Character kinds of fields and table cells, and their table editor
  // Shows the engine's message `id` (its string table) in a box owned by
  // `window` while the engine's messages are on: the box's result, 1
  // without a box. Stand-in: 1 (as with the messages off).
  int (*showMessageId)(void* window, int id);
  // The user character-kind title file given at start-up (CP932 path).
  // Stand-in: "" (none).
  const char* (*charKindTitleFile)();
  // The mode the form-template dialog runs in: 2 while it registers a new
  // template. Stand-in: 0 (no template dialog).
  int (*templateDialogMode)();
  // The path of the data file of form template `templateNumber` in
  // `folder`, written into `out` (at most `size` bytes with the final
  // zero): the folder, a separator and the template's name from the
  // template name table. Nonzero when a path was made. Stand-in: 0 (no
  // name table, so no template has stored data).
  int (*makeTemplateNamePath)(char* out, std::size_t size, const char* folder, int templateNumber);
  // ---- Recognition dispatch and field recognition (engine/linerecog): the
  // engine's message box.
  //
  // Shows CP932 text in the engine's message box while the messages are
  // on; the box's result. Stand-in: 1 (as with the messages off).
  int (*showMessageText)(const char* text);
};

// The table in force.
EngineServices& engineServices();

// The table of stand-ins alone: what a service answers while its part is
// not in the library.
EngineServices pendingEngineServices();
