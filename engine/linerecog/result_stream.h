#pragma once
// The result stream of recognition: after a group of fields is recognised,
// its text goes into the caller's buffers as TextCells (characters,
// separators, line and field markers) with a parallel array of character
// rectangles and, optionally, one confidence byte per rectangle.
//
// The output state is process-wide, like the rest of the engine's page
// state: it is filled once per recognition call (from the caller's
// GetRecgParam block, or by setInstantOutput) and its counts grow across
// all the groups of the page. Filling it anew resets everything, the
// truncation record included.
//
// A full buffer is not an error for the callers of this stream: writing
// stops and recognition still reports success, as callers rely on. So that
// the text lost is not lost silently, the state records that writing
// stopped early and GetRecgOutputTruncated tells the caller.

#include <cstdint>
#include <span>

#include "engine/core/recognition_port.h"
#include "records/text_cells.h"
#include "records/recg_param.h"
#include "records/records.h"
#include "platform/base/export.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

struct RecgOutputState {
  // The caller's buffers (borrowed). A count is the number of entries in
  // use; rectangle index 0 is never written, so index 0 means "none".
  TextCell* cells = nullptr;
  std::int32_t cellCount = 0;
  std::int32_t cellCapacity = 0;
  CellRect* rects = nullptr;
  std::int32_t rectCount = 0;
  std::int32_t rectCapacity = 0;
  // One byte per rectangle index (as many entries as rectangles), or null.
  std::uint8_t* confidences = nullptr;
  std::int16_t confidenceCount = 0;  // passed through unchanged

  std::int16_t halfWidth = 0;                     // nonzero: the listed half-width conversion
  const std::uint16_t* halfWidthCodes = nullptr;  // lead byte low, trail byte high
  std::int16_t halfWidthCount = 0;
  std::int16_t cellSeparator = kCellTab;          // between table cells: 44 a comma, any other a tab
  std::uint8_t fieldSeparator = kCellLineFeed;    // after a field's last line
  std::int16_t hyphenJoin = 0;                    // 1: drop a hyphen ending an English line
  std::int16_t showStopWindow = 0;
  const void* charKindData = nullptr;
  const char* rubyStartMark = nullptr;  // zero-terminated; its first character is the mark
  const char* rubyEndMark = nullptr;
  std::int16_t altCharKind = 0;
  std::int32_t pictureFilter = 0;
  std::int32_t recogOption = 0;
  // 1: European text goes to the English recogniser even when the
  // multi-language engine is present.
  std::int16_t englishEngine = 0;
  std::int16_t multiLangOption = 0;     // handed to the multi-language engine
  std::int16_t viewDivisor = 1;         // reduction of the caller's page view
  const char* userDataFolder = nullptr; // the user's recognition data, or null

  // Writing stopped before the page's text ended: a buffer was full.
  bool truncated = false;
};

RecgOutputState& recgOutputState();

// What the page pass hands to the writers besides the output state.
struct GroupWriteContext {
  const RecognitionPort* recognition = nullptr;  // the page's; its Chinese mode keeps full-width forms (null: none)
  std::int32_t fldCounter = 0;                // running field number of the page; raised per field
  const CPICT_INFO* colorImage = nullptr;     // colour page, or null
  const CPICT_INFO* binaryImage = nullptr;    // letter masks for the colours
  std::span<const quvel::Rect> pictures;      // characters wholly inside one are left out
};

enum : short {
  kStreamWritten = 1,  // everything was written
  kStreamFull = 0,     // a buffer was full: writing stopped
};

// Writes `count` fields from `first` on, in list order: picture fields only
// raise the field counter; tables cell by cell with separators and
// markers; other fields their lines and a field-end marker. A field of
// direction 4 is given direction 1 when it is not wider than high, else 0.
short writeGroupCells(Fld* first, int count, GroupWriteContext& context);

// Writes one field's text (its lines' chosen boxes, separators and line-end
// markers); `outer` is the table of a cell, else the field itself.
short writeFldCells(Fld* field, const Fld* outer, GroupWriteContext& context);

// Prepares the output state for a recognition that lays out its own area:
// both counts 0, no confidence buffer, tab between cells, line feed after
// fields, listed half-width conversion on with an empty list, hyphens kept,
// alternate character kind 3, and the ruby marks of `kinds`, the engine's
// current character-kind data (null: no marks). Capacities are cut to
// 0..32767 (indices are 16-bit).
void setInstantOutput(TextCell* cells, int cellCapacity, CellRect* rects, int rectCapacity, int showStopWindow,
                      const CharKindData* kinds);
// The cell and rectangle counts of the output state.
void getInstantCounts(int* cellCount, int* rectCount);

// GetRecgOutputTruncated: 1 when the last recognition stopped writing its
// text because the cell or rectangle buffer was full (text was left out),
// else 0.
QUVEL_C_EXPORT int GetRecgOutputTruncated();
