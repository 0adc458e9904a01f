// COcrFile: the page readers of OCR document files of versions 1 to 10
// (ocr_file.h). Each is the version-11 reader on its version's layout
// (ocr_file_versions.h); the parts in older forms are converted on their
// way into the work folder (ocr_old_text_part.h, ocr_old_layout_parts.h),
// and the pages of versions 1 to 4 are finished once their text is loaded.

#include <algorithm>
#include <cerrno>
#include <vector>

#include "app/document/layout_file_upgrade.h"
#include "app/document/ocr_file.h"
#include "app/document/ocr_file_versions.h"
#include "app/document/ocr_old_layout_parts.h"
#include "app/document/page_layout_file.h"
#include "app/document/result_layout_builder.h"
#include "app/document/text_document.h"
#include "app/document/text_page.h"

namespace quvel::app {
namespace {

// A converted part is damaged (its records do not fill it).
constexpr int kOldPartDamaged = -1;

// No older part that a converter takes is longer: three lists of u16
// counts of the largest records.
constexpr std::uint64_t kMaxOldPartSize =
    6 + std::uint64_t{0xFFFF} * (kTableCellRecordSize + kOldLayoutAreaV6Size + kLayoutLineRecordSize);

}  // namespace

int COcrFile::readPagesOfVersion(quvel::RegularFile& file, int version, std::uint16_t count, int showProgress) {
  switch (version) {
    case 1: return ReadPagesV1(file, count, showProgress);
    case 2: return ReadPagesV2(file, count, showProgress);
    case 3: return ReadPagesV3(file, count, showProgress);
    case 4: return ReadPagesV4(file, count, showProgress);
    case 5: return ReadPagesV5(file, count, showProgress);
    case 6: return ReadPagesV6(file, count, showProgress);
    case 7:
    case 8: return ReadPagesV7(file, count, showProgress);
    case 9: return ReadPagesV9(file, count, showProgress);
    case 10: return ReadPagesV10(file, count, showProgress);
    default: return ReadPagesV11(file, count, showProgress);
  }
}

int COcrFile::ReadPagesV1(quvel::RegularFile& file, std::uint16_t count, int showProgress) {
  return readPages(file, count, showProgress, *ocrVersionLayout(1));
}
int COcrFile::ReadPagesV2(quvel::RegularFile& file, std::uint16_t count, int showProgress) {
  return readPages(file, count, showProgress, *ocrVersionLayout(2));
}
int COcrFile::ReadPagesV3(quvel::RegularFile& file, std::uint16_t count, int showProgress) {
  return readPages(file, count, showProgress, *ocrVersionLayout(3));
}
int COcrFile::ReadPagesV4(quvel::RegularFile& file, std::uint16_t count, int showProgress) {
  return readPages(file, count, showProgress, *ocrVersionLayout(4));
}
int COcrFile::ReadPagesV5(quvel::RegularFile& file, std::uint16_t count, int showProgress) {
  return readPages(file, count, showProgress, *ocrVersionLayout(5));
}
int COcrFile::ReadPagesV6(quvel::RegularFile& file, std::uint16_t count, int showProgress) {
  return readPages(file, count, showProgress, *ocrVersionLayout(6));
}
int COcrFile::ReadPagesV7(quvel::RegularFile& file, std::uint16_t count, int showProgress) {
  // Versions 7 and 8 differ in nothing the reader sees.
  return readPages(file, count, showProgress, *ocrVersionLayout(7));
}
int COcrFile::ReadPagesV9(quvel::RegularFile& file, std::uint16_t count, int showProgress) {
  return readPages(file, count, showProgress, *ocrVersionLayout(9));
}
int COcrFile::ReadPagesV10(quvel::RegularFile& file, std::uint16_t count, int showProgress) {
  return readPages(file, count, showProgress, *ocrVersionLayout(10));
}

int COcrFile::convertOldPart(int fd, const OcrVersionLayout& layout, std::size_t slot, std::uint64_t offset,
                             std::uint64_t size, quvel::PendingFile& out) {
  if (size > kMaxOldPartSize) return kOldPartDamaged;
  std::vector<std::uint8_t> part(static_cast<std::size_t>(size));
  if (!readOcrFileAt(fd, offset, part)) return kOcrLoadFailed;
  const int version = layout.version;
  std::optional<PartBytes> converted;
  if (slot == kOcrSlotRuledLines) {
    converted = ConvertRuledLinePartV1(part);
  } else if (slot == kOcrSlotPageLayout) {
    converted = convertOldLayoutPart(version, part);
  } else {
    converted = convertOldResultLayoutPart(version, part);
  }
  if (!converted) return kOldPartDamaged;
  if (!out.append(*converted)) {
    errno = out.errorNumber();
    return kOcrLoadFailed;
  }
  return kOcrLoadDone;
}

bool COcrFile::finishOldPageText(const OcrVersionLayout& layout, bool hasPageLayout, int n, TextPageHeader& header,
                                 const TextPageFileContents& text, COcrTxDoc& doc) {
  CTextPage& pages = host_.TextPages();
  std::string flt;
  std::string fla;
  if (pages.GetFltFileName(flt, n) != 1 || pages.GetFlaFileName(fla, n) != 1) return true;
  const std::span<TextCell> cells(header.cells, static_cast<std::size_t>(header.cellCount));
  if (layout.upgradesPageLayout && hasPageLayout) {
    const std::vector<TextCell> before(cells.begin(), cells.end());
    if (UpgradeLayoutFile(flt, cells, text.rects, text.pictureAreas) != kLayoutOk) return false;
    // The run markers now carry their areas' numbers: the page's file and
    // the document take them.
    if (!std::equal(before.begin(), before.end(), cells.begin(), [](const TextCell& a, const TextCell& b) {
          return std::equal(a.bytes, a.bytes + kTextCellSize, b.bytes);
        })) {
      if (pages.WritePageText({&header, 1, text.pictureAreas, text.rects, nullptr}) == 0) return false;
      PutTextInDocument(doc, header, text.rects);
    }
  }
  if (layout.buildsResultLayout) (void)BuildResultLayoutFile(cells, text.rects, text.pictureAreas, flt, fla);
  return true;
}

}  // namespace quvel::app
