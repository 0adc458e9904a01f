// Fuzz driver of the work-state file reader (app/main/work_state_file.h).
// An accepted file is 66 + 580 n bytes with n at most 10000, its page list
// reads, and its counts, flags, modes and zoom lie in their ranges; a
// refused one gives nothing.

#include <cstddef>
#include <cstdint>
#include <span>

#include "app/document/page_list.h"
#include "app/main/work_state_file.h"
#include "fuzz/fuzz_check.h"

using quvel::fuzz::fuzzCheck;
using namespace quvel::app;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto contents = parseWorkStateFile(std::span(data, size));
  if (!contents) return 0;
  const std::size_t pages = (contents->pageList.size() - 4) / kPageRecordSize;
  fuzzCheck(pages <= static_cast<std::size_t>(kMaxPages), "more than 10000 pages");
  fuzzCheck(size == workStateFileSize(pages), "the size does not match the pages");
  CDrawListDlg list;
  fuzzCheck(list.ReadPageList(contents->pageList) >= 0 && list.size() == pages, "the page list does not read");
  const WorkTextState& text = contents->text;
  fuzzCheck(text.pageCount >= 0 && text.pageCount <= kMaxPages, "text pages out of range");
  fuzzCheck(text.currentPage >= -1 && text.currentPage <= text.pageCount, "current text page out of range");
  fuzzCheck(text.modified == 0 || text.modified == 1, "modified flag not 0 or 1");
  const WorkDisplayState& display = contents->display;
  fuzzCheck(display.syncMode >= 0 && display.syncMode <= 2, "synchronised display out of range");
  fuzzCheck(display.textOnImage == 0 || display.textOnImage == 1, "text on image not 0 or 1");
  fuzzCheck((display.text.visible == 0 || display.text.visible == 1) &&
                (display.image.visible == 0 || display.image.visible == 1),
            "visibility not 0 or 1");
  fuzzCheck(isZoomDivisor(display.zoom), "a zoom the image view does not know");
  return 0;
}
