#pragma once
// A page list over a private work folder (folder slot 8), and small helpers
// that build its pages and blocks.

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/core/folder_slots.h"
#include "app/document/page_list.h"
#include "platform/base/byte_order.h"

namespace quvel::app::test {

class PageListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/page-list-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    work_ = pattern;
    ASSERT_TRUE(InitFolderSlots());
    ASSERT_TRUE(SetFolderSlot(kSlotWorkFolder, work_.string()));
  }
  void TearDown() override {
    FreeFolderSlots();
    std::filesystem::remove_all(work_);
  }

  // A page without image file for the source "/in/<name>".
  int addPage(const std::string& name, std::int16_t dpi = 300) {
    return list_.AddPage(nullptr, {100, 200}, dpi, "/in/" + name, 0, kPageSourceImageFile, 0);
  }
  std::vector<int> ids() const {
    std::vector<int> out;
    for (const PageRecord& r : list_.records()) out.push_back(r.id);
    return out;
  }
  std::string workFile(const std::string& name) const { return (work_ / name).string(); }

  std::filesystem::path work_;
  CDrawListDlg list_;
};

// A page-list block of the records given, its count and current id as
// stated.
inline std::vector<std::uint8_t> pageListBlock(const std::vector<PageRecord>& records, std::int16_t count,
                                               std::int16_t current) {
  std::vector<std::uint8_t> block(pageListBlockSize(records.size()));
  writeLe16(block.data(), static_cast<std::uint16_t>(count));
  writeLe16(block.data() + 2, static_cast<std::uint16_t>(current));
  for (std::size_t i = 0; i < records.size(); ++i) {
    writePageRecord(records[i], PageRecordBytes(block.data() + 4 + i * kPageRecordSize, kPageRecordSize));
  }
  return block;
}

// Records with ids 1..count, work image "/w/p<id>.tif" and source "/s/p<id>.png".
inline std::vector<PageRecord> numberedRecords(int count) {
  std::vector<PageRecord> records(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    PageRecord& r = records[static_cast<std::size_t>(i)];
    r.id = static_cast<std::int16_t>(i + 1);
    r.dpi = 300;
    r.imagePath = "/w/p" + std::to_string(i + 1) + ".tif";
    r.sourcePath = "/s/p" + std::to_string(i + 1) + ".png";
  }
  return records;
}

// A TIFF of `pages` copies of one bilevel page: `height` rows of `stride`
// bytes, bit 7 leftmost, a set bit black.
inline void writeBilevelTiff(const std::string& path, int width, int height, int dpi, const std::uint8_t* rows,
                             std::size_t stride, int pages) {
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  ASSERT_NE(tiff, nullptr);
  for (int page = 0; page < pages; ++page) {
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<float>(dpi));
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<float>(dpi));
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    TIFFSetField(tiff, TIFFTAG_PAGENUMBER, page, pages);
    for (int y = 0; y < height; ++y) {
      ASSERT_EQ(TIFFWriteScanline(tiff, const_cast<std::uint8_t*>(rows + static_cast<std::size_t>(y) * stride),
                                  static_cast<std::uint32_t>(y), 0),
                1);
    }
    TIFFWriteDirectory(tiff);
  }
  TIFFClose(tiff);
}

}  // namespace quvel::app::test
