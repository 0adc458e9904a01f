#pragma once
// Whole-line re-reading of mostly European lines: a line whose chosen list
// holds few Japanese readings, or only poor ones, is read again as a whole
// and the new reading becomes its chosen list.

#include <cstdint>

#include "records/records.h"
#include "platform/imageio/cpict_info.h"

namespace quvel::kestrun {

// 1 when the horizontal (vertical) line is to be read again, else 0.
std::int16_t isMostlyLatinLineH(TextLine* line);
std::int16_t isMostlyLatinLineV(TextLine* line);
// Reads the line's rectangle again (with the second English engine when
// secondEngineFlag is set, else the English recogniser) and makes the
// reading its chosen list. 1 (also when nothing was read, the list then
// stays); 0 when the reader fails.
std::int16_t rereadLineH(Fld* field, TextLine* line, const CPICT_INFO* image, std::int16_t secondEngineFlag);
std::int16_t rereadLineV(Fld* field, TextLine* line, const CPICT_INFO* image, std::int16_t secondEngineFlag);

}  // namespace quvel::kestrun
