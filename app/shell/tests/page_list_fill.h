#pragma once
// A page list filled with records of stated status, mark and image, for
// the tests of the page commands.

#include <gtest/gtest.h>

#include <vector>

#include "app/document/page_list.h"

namespace quvel::app::shell::test {

struct Page {
  int id;
  int status = 0;  // 0 not processed, 1 processed, 2 held
  int mark = 0;    // above 0 while a result refers to the page
  int dpi = 300;   // 0: the image is gone
  const char* source = "";
};

// Replaces the records of `list` with `pages`, `current` the current id.
inline void fillPages(CDrawListDlg& list, const std::vector<Page>& pages, int current) {
  std::vector<std::uint8_t> block(pageListBlockSize(pages.size()));
  block[0] = static_cast<std::uint8_t>(pages.size());
  block[2] = static_cast<std::uint8_t>(current);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    PageRecord record;
    record.id = static_cast<std::int16_t>(pages[i].id);
    record.status = static_cast<std::int16_t>(pages[i].status);
    record.mark = static_cast<std::int16_t>(pages[i].mark);
    record.useCount = pages[i].mark > 0 ? 1 : 0;
    record.dpi = static_cast<std::int16_t>(pages[i].dpi);
    record.sourcePath = pages[i].source;
    writePageRecord(record, PageRecordBytes(block.data() + 4 + i * kPageRecordSize, kPageRecordSize));
  }
  ASSERT_EQ(list.ReadPageList(block), current);
}

}  // namespace quvel::app::shell::test
