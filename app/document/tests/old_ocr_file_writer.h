#pragma once
// Test fixtures: OCR document files of versions 1 to 10, one page each,
// written from the current work files of a page in the older layouts that
// the file format keeps for those versions. Written from the layouts
// themselves, independently of the reader's conversions; what an older
// layout cannot hold is dropped (border kinds above 2 in a mask, values
// that an older field is too narrow for).

#include <cstdint>
#include <vector>

namespace quvel::app::fixtures {

using FixtureBytes = std::vector<std::uint8_t>;

// The current work files of one page; an empty file is left out (its slot
// 0). The text page file is the whole current file (with its confidence
// list); the ruled-line file the current ".drw" (u16 count, 14-byte
// records); the page layout and result layout files in their current form.
struct OldOcrPageFiles {
  FixtureBytes pageRecord;  // the 580-byte PageRecord
  FixtureBytes image;
  FixtureBytes ruledLines;
  FixtureBytes textPage;
  FixtureBytes pageLayout;
  FixtureBytes layoutFields;
  FixtureBytes resultLayout;
  FixtureBytes recognitionImage;
  FixtureBytes oneBitImage;
};

// The file of one page of `version` (1 to 10); its header has the magic
// "QUV".
FixtureBytes writeOldOcrFile(int version, const OldOcrPageFiles& page);

// Where the parts of the file's page begin and end (offsets in the file,
// the record's end first), for tests that cut a file at each of them.
std::vector<std::size_t> oldOcrPartBoundaries(int version, const OldOcrPageFiles& page);

}  // namespace quvel::app::fixtures
