#pragma once
// The recognition call of the main program, GetRecg (export,
// engine/frame/dorvane.h): the caller's parameter block becomes the output
// state of the result stream, line recognition reads the current result
// fields group by group into the caller's buffers, the fonts of the
// characters are optionally classified, and the counts go back into the
// block.

#include <cstdint>
#include <span>

#include "engine/core/recognition_port.h"
#include "platform/base/global_memory.h"
#include "records/text_cells.h"
#include "records/recg_param.h"
#include "records/records.h"

// GetRecg on the page as `context` gives it: its recognisers read the
// fields (GetRecg hands down the frame's page context).
short getRecgOnPage(const PageContext& context, void* window, quvel::GHandle picture, int templateMode,
                    GetRecgParam* param, int fontSwitch);

// Fills the output state from the block: buffers, counts and capacities,
// separators, options and the character-kind data.
void copyRecgParamIn(const GetRecgParam& param);
// Writes the counts back into the block, and 2 into its englishEngine word.
void copyRecgParamOut(GetRecgParam& param);

// Gives every character cell with a rectangle the font class + 1 of the
// recognised box with exactly that rectangle in the result fields (0 when
// none has it); a line-end marker gets the last box's value A (byte 109
// + 1), a field-end marker its value B (byte 108 + 1), both 0 before any
// box was found. Cells without a rectangle keep their bytes. The value is
// written at offset 8 of the cell.
void assignCellFonts(std::span<TextCell> cells, std::span<const CellRect> rects, Fld* fields);
