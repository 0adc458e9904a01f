#pragma once
// One group of European fields read into text cells: every line of every
// field (and of every cell of a table) read by Tesseract in the group's
// language, its letters written as bytes of the language's code page with
// their rectangles, spaces between words, and the line and field markers
// of the layout engine's result stream. The running field counter rises
// once per field, as the engine's own writer raises it.

#include <cstdint>

#include "records/records.h"
#include "platform/base/language_code_page.h"
#include "platform/dunmarl/cell_writer.h"
#include "platform/ferrisk/tess_reader.h"
#include "platform/imageio/cpict_info.h"

namespace quvel::dunmarl {

struct GroupReading {
  const CPICT_INFO& page;              // 1-bit page image
  ferrisk::TessReader& reader;         // open on the group's language
  const SingleByteCodePage& codePage;  // of the group's language
  bool hyphenJoin = false;             // drop a hyphen that ends a line of a block
};

// Reads `count` fields from `first` (following next) and writes them.
void readGroup(const GroupReading& reading, Fld* first, int count, CellWriter& writer, std::int32_t& fldCounter);

// Writes the fields' markers only, as for fields without text: the fields
// of a language that cannot be read keep their places in the stream.
void writeEmptyGroup(Fld* first, int count, CellWriter& writer, std::int32_t& fldCounter);

}  // namespace quvel::dunmarl
