// Fuzz driver of the page-list block reader (app/document/page_list.h). The
// input is a block with whatever follows it: an accepted block holds at most
// 10000 records with unique ids 1..10000, a current page that is 0 or one of
// them, reads back equal after it is written again; a refused one leaves
// the list as it was.

#include <cstddef>
#include <cstdint>
#include <set>
#include <span>
#include <vector>

#include "app/document/page_list.h"
#include "fuzz/fuzz_check.h"

using quvel::fuzz::fuzzCheck;
using namespace quvel::app;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CDrawListDlg list;
  PageRecord held;
  held.id = 3;
  held.imagePath = "/w/held.tif";
  (void)list.AddPageCopy(held);
  const std::vector<PageRecord> before = list.records();

  std::size_t used = 0;
  const int current = list.ReadPageList(std::span(data, size), &used);
  if (current < 0) {
    fuzzCheck(current == -1, "a failure other than -1");
    fuzzCheck(list.records() == before && list.GetCurPageId() == 1, "a refused block changed the list");
    fuzzCheck(used == 0, "a refused block set its size");
    return 0;
  }
  fuzzCheck(list.size() <= static_cast<std::size_t>(kMaxPages), "more than 10000 pages");
  fuzzCheck(used == pageListBlockSize(list.size()) && used <= size, "the block's size and its records differ");
  std::set<int> ids;
  for (const PageRecord& r : list.records()) {
    fuzzCheck(r.id >= 1 && r.id <= kMaxPages, "an id outside 1..10000");
    fuzzCheck(ids.insert(r.id).second, "a repeated id");
    fuzzCheck(r.imagePath.size() < kPagePathBytes && r.sourcePath.size() < kPagePathBytes, "a path too long");
  }
  fuzzCheck(current == list.GetCurPageId(), "the result is not the current page");
  fuzzCheck(current == 0 || ids.count(current) == 1, "the current page is not a read page");

  std::vector<std::uint8_t> again;
  list.WritePageList(again);
  CDrawListDlg reread;
  fuzzCheck(reread.ReadPageList(again) == current, "the written block does not read back");
  fuzzCheck(reread.records() == list.records(), "the records changed on the way");
  return 0;
}
