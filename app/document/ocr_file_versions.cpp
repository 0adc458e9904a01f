// The OCR document file's versions and their page records
// (ocr_file_versions.h).

#include "app/document/ocr_file_versions.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "app/document/page_record.h"
#include "platform/base/byte_order.h"

namespace quvel::app {
namespace {

// Describes how each file version lays out its page record and turns a record of any of them into
// the current one. makeLayout fills a table once, and ocrVersionLayout hands out pointers into it.
// readVersionPageRecord takes such a layout and the raw bytes, adjusts the two leading sizes,
// picks the page converter by the stored length, and then moves the part sizes to their current
// slots. The converters build on each other: the one for version 6 calls that for 5, which calls
// that for 1.
constexpr std::size_t kOldPageRecordV1Size = 564;
constexpr std::size_t kOldPageRecordV5Size = 568;
constexpr std::size_t kOldPageRecordV6Size = 572;
constexpr std::size_t kColourFlagOffset = 560;
constexpr std::size_t kImageModeOffset = 564;
constexpr std::int32_t kDefaultImageMode = 2;

// The layouts, built once from the version table.
OcrVersionLayout makeLayout(int version) {
  OcrVersionLayout l;
  l.version = version;
  constexpr int N = kOcrSlotNotRead;
  if (version <= 4) {
    l.storedPageSize = kOldPageRecordV1Size;
    l.slotBase = 572;
    l.clearsColourFlag = true;
    l.upgradesPageLayout = true;
  } else if (version == 5) {
    l.storedPageSize = kOldPageRecordV5Size;
    l.slotBase = 576;
  } else if (version == 6) {
    l.storedPageSize = kOldPageRecordV6Size;
    l.slotBase = 580;
  }
  if (version == 1) {
    // Slots marked N still take four bytes in the record, so slotCount includes the one that is
    // not read. Version 1 therefore has five sizes although only four parts exist.
    l.slots = {0, 1, 2, 3, N, N, N, N, N};
    l.slotCount = 5;
  } else if (version == 2) {
    l.slots = {0, 1, 2, 3, 4, 5, N, N, N};
    l.slotCount = 7;
  } else if (version <= 4) {
    // The seventh stored size is skipped, so the eighth and ninth go to current slots 6 and 7.
    // Current slot 8 gets no size from these versions.
    l.slots = {0, 1, 2, 3, 4, 5, N, 6, 7};
  }
  // This must come after the slot base and count are set. Version 1 gives 572 + 4 * 5 = 592 bytes,
  // version 5 gives 576 + 4 * 9 = 612.
  l.recordSize = l.slotBase + 4 * l.slotCount;
  l.extractsLayoutFields = version >= 9;
  l.clearsAreasAlways = version <= 2;
  l.buildsResultLayout = version <= 2;
  l.knowsCameraPages = version >= 7;
  return l;
}

const std::array<OcrVersionLayout, kOcrFileVersion>& layouts() {
  // The table is a function static that is never changed, so the pointers returned by
  // ocrVersionLayout stay valid while the program runs.
  static const std::array<OcrVersionLayout, kOcrFileVersion> all = [] {
    std::array<OcrVersionLayout, kOcrFileVersion> made;
    for (int v = kOcrOldestVersion; v <= kOcrFileVersion; ++v) made[static_cast<std::size_t>(v - 1)] = makeLayout(v);
    return made;
  }();
  return all;
}

void copyBytes(StoredPageRecord& out, std::span<const std::uint8_t> old, std::size_t offset, std::size_t size) {
  std::copy_n(old.begin() + static_cast<std::ptrdiff_t>(offset), size, out.begin() + static_cast<std::ptrdiff_t>(offset));
}

// A path field up to and with its terminating zero; all 260 bytes when it
// has none (the record reader then refuses it).
void copyPath(StoredPageRecord& out, std::span<const std::uint8_t> old, std::size_t offset) {
  const auto begin = old.begin() + static_cast<std::ptrdiff_t>(offset);
  // The search stops at the zero, which is not copied: the caller has already zeroed the whole
  // record. Bytes stored after the terminator are dropped.
  const auto end = std::find(begin, begin + static_cast<std::ptrdiff_t>(kPagePathBytes), 0);
  std::copy(begin, end, out.begin() + static_cast<std::ptrdiff_t>(offset));
}

}  // namespace

const OcrVersionLayout* ocrVersionLayout(int version) {
  if (version < kOcrOldestVersion || version > kOcrFileVersion) return nullptr;
  return &layouts()[static_cast<std::size_t>(version - 1)];
}

void ConvertPageRecordV1(StoredPageRecord& out, std::span<const std::uint8_t> old) {
  out.fill(0);
  // Too short an input leaves the record all zero, without even the default image mode.
  if (old.size() < kOldPageRecordV1Size) return;
  copyBytes(out, old, 0, 16);
  copyPath(out, old, 16);
  copyPath(out, old, 276);
  copyBytes(out, old, 536, 16);
  copyBytes(out, old, 552, 8);
  copyBytes(out, old, kColourFlagOffset, 4);
  writeLe32(out.data() + kImageModeOffset, static_cast<std::uint32_t>(kDefaultImageMode));
}

void ConvertPageRecordV5(StoredPageRecord& out, std::span<const std::uint8_t> old) {
  ConvertPageRecordV1(out, old);
  // The call above has set the default mode 2; the stored mode replaces it only when the input is
  // long enough to hold one.
  if (old.size() >= kOldPageRecordV5Size) copyBytes(out, old, kImageModeOffset, 4);
}

void ConvertPageRecordV6(StoredPageRecord& out, std::span<const std::uint8_t> old) { ConvertPageRecordV5(out, old); }

bool ocrPartConverted(int version, std::size_t slot) {
  switch (slot) {
    case kOcrSlotRuledLines: return version == 1;
    case kOcrSlotPageLayout: return version < kOcrFileVersion;
    case kOcrSlotResultLayout: return version >= 3 && version <= 5;
    default: return false;
  }
}

std::optional<OcrFilePageRecord> readVersionPageRecord(const OcrVersionLayout& layout,
                                                       std::span<const std::uint8_t> bytes) {
  if (bytes.size() < layout.recordSize) return std::nullopt;
  OcrFilePageRecord record;
  const auto storedSize = static_cast<std::int32_t>(readLe32(bytes.data() + kOcrRecordSizeOffset));
  // A matching size is rewritten as the current one, so later checks need to know just one value.
  // An older record that claims the current size does not match its version, and becomes 0 so that
  // it cannot pass as matching.
  record.recordSize = storedSize == static_cast<std::int32_t>(layout.recordSize)
                          ? static_cast<std::int32_t>(kOcrFilePageRecordSize)
                          : storedSize == static_cast<std::int32_t>(kOcrFilePageRecordSize) ? 0 : storedSize;
  const std::int64_t chunk = static_cast<std::int32_t>(readLe32(bytes.data() + kOcrChunkSizeOffset));
  // The chunk size counts the record itself, so it grows with it: a version 1 chunk of 1592 bytes
  // becomes 1592 + (624 - 592) = 1624. The sum is made in 64 bits so that it cannot overflow
  // before the range check.
  const std::int64_t shifted = chunk + static_cast<std::int64_t>(kOcrFilePageRecordSize - layout.recordSize);
  record.chunkSize = shifted <= std::numeric_limits<std::int32_t>::max() ? static_cast<std::int32_t>(shifted)
                                                                          : static_cast<std::int32_t>(chunk);
  const auto old = bytes.subspan(kOcrPageRecordOffset, layout.storedPageSize);
  if (layout.storedPageSize == kOcrStoredPageRecordSize) {
    std::copy(old.begin(), old.end(), record.page.begin());
  } else if (layout.storedPageSize == kOldPageRecordV1Size) {
    ConvertPageRecordV1(record.page, old);
  } else if (layout.storedPageSize == kOldPageRecordV5Size) {
    ConvertPageRecordV5(record.page, old);
  } else {
    ConvertPageRecordV6(record.page, old);
  }
  // This has to follow the conversion, which copies the stored flag.
  if (layout.clearsColourFlag) writeLe32(record.page.data() + kColourFlagOffset, 0);
  for (std::size_t i = 0; i < layout.slotCount; ++i) {
    const int slot = layout.slots[i];
    if (slot == kOcrSlotNotRead) continue;
    record.partSizes[static_cast<std::size_t>(slot)] =
        static_cast<std::int32_t>(readLe32(bytes.data() + layout.slotBase + 4 * i));
  }
  return record;
}

}  // namespace quvel::app
