// The OCR document file's records and checks (ocr_file_format.h).

#include "app/document/ocr_file_format.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/base/byte_order.h"
#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

// Where the lists of a text page file (or of a text part, which has no
// confidence list) end, every count checked against its limit and the
// bytes present.
struct TextPageSpans {
  std::size_t rectsEnd = 0;        // after the rectangles
  std::size_t confidencesEnd = 0;  // after the confidence list (= rectsEnd in a part)
  std::size_t end = 0;             // after the last cell
};

// Reads a 16-bit count, or gives nothing when its two bytes do not both lie inside `bytes`.
std::optional<std::uint16_t> countAt(std::span<const std::uint8_t> bytes, std::size_t offset) {
  if (offset + 2 > bytes.size()) return std::nullopt;
  return readLe16(bytes.data() + offset);
}

// Walks the lists in file order: reserved bytes, picture areas, rectangles, confidences if
// present, header, cells. Each list's count tells where the next one starts, so a wrong count
// cannot be skipped over.
std::optional<TextPageSpans> measureTextPage(std::span<const std::uint8_t> bytes, bool withConfidences) {
  TextPageSpans spans;
  std::size_t at = kTextPageReservedSize;
  const auto areas = countAt(bytes, at);
  if (!areas || *areas > kMaxPictureAreas) return std::nullopt;
  at += 2 + std::size_t{*areas} * kPictureAreaRecordSize;
  const auto rects = countAt(bytes, at);
  if (!rects || *rects > kMaxPageRects) return std::nullopt;
  at += 2 + std::size_t{*rects} * kTextPageRectSize;
  spans.rectsEnd = at;
  if (withConfidences) {
    const auto confidences = countAt(bytes, at);
    if (!confidences || *confidences > kMaxPageRects) return std::nullopt;
    at += 2 + std::size_t{*confidences} * 2;
  }
  spans.confidencesEnd = at;
  // The lists before need no size check of their own: if one runs past the end, the next countAt
  // or this test fails. Counts of at most 16 bits keep `at` far from overflowing.
  if (at + kTextPageHeaderSize > bytes.size()) return std::nullopt;
  // The cell count is signed, so it is checked before the cast to size_t, which would turn a
  // negative value into a huge one.
  const auto cells = static_cast<std::int16_t>(readLe16(bytes.data() + at));
  if (!textPageCellCountValid(cells)) return std::nullopt;
  at += kTextPageHeaderSize + static_cast<std::size_t>(cells) * kTextCellSize;
  if (at > bytes.size()) return std::nullopt;
  spans.end = at;
  return spans;
}

// Tells UTF-8 from other encodings by lead and continuation bytes. Plain ASCII and empty text
// pass.
bool isUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<std::uint8_t>(text[i]);
    std::size_t extra = 0;
    // The lead byte gives the number of bytes that follow. 0x80 to 0xBF cannot start a character,
    // 0xC0 and 0xC1 would only start overlong forms, and bytes above 0xF4 lie beyond Unicode's
    // range.
    if (b < 0x80) extra = 0;
    else if (b >= 0xC2 && b <= 0xDF) extra = 1;
    else if (b >= 0xE0 && b <= 0xEF) extra = 2;
    else if (b >= 0xF0 && b <= 0xF4) extra = 3;
    else return false;
    // The last byte of the character sits at i + extra and must exist: a three-byte lead at index
    // 4 of a 6-byte text needs index 6 and is refused.
    if (extra > 0 && i + extra >= text.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      if ((static_cast<std::uint8_t>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += extra + 1;
  }
  return true;
}

}  // namespace

std::array<std::uint8_t, kOcrFileHeaderSize> writeOcrFileHeader(const OcrFileHeader& header) {
  std::array<std::uint8_t, kOcrFileHeaderSize> out{};
  std::memcpy(out.data(), header.magic.data(), 3);
  out[3] = header.version;
  out[4] = header.reserved;
  // Stored low byte first whatever the machine: 300 pages (0x012C) become 2C 01 at offsets 5 and
  // 6.
  writeLe16(out.data() + 5, header.pageCount);
  return out;
}

// Only the length is checked here; the magic is left to ocrFileMagicValid, and the version is
// passed on as read.
std::optional<OcrFileHeader> readOcrFileHeader(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kOcrFileHeaderSize) return std::nullopt;
  OcrFileHeader header;
  std::memcpy(header.magic.data(), bytes.data(), 3);
  header.version = bytes[3];
  header.reserved = bytes[4];
  header.pageCount = readLe16(bytes.data() + 5);
  return header;
}

bool ocrFileMagicValid(const OcrFileHeader& header) {
  const std::string_view magic(header.magic.data(), header.magic.size());
  return magic == "QUV" || magic == "QVE";
}

std::array<std::uint8_t, kOcrFilePageRecordSize> writeOcrFilePageRecord(const OcrFilePageRecord& record) {
  std::array<std::uint8_t, kOcrFilePageRecordSize> out{};
  writeLe32(out.data() + kOcrRecordSizeOffset, static_cast<std::uint32_t>(record.recordSize));
  writeLe32(out.data() + kOcrChunkSizeOffset, static_cast<std::uint32_t>(record.chunkSize));
  std::copy(record.page.begin(), record.page.end(), out.begin() + kOcrPageRecordOffset);
  for (std::size_t slot = 0; slot < kOcrPartSlots; ++slot) {
    writeLe32(out.data() + kOcrPartSizesOffset + 4 * slot, static_cast<std::uint32_t>(record.partSizes[slot]));
  }
  return out;
}

// Turns bytes into numbers without judging them: sizes may come out negative or contradictory
// until checkOcrFilePageRecord has accepted the record.
std::optional<OcrFilePageRecord> readOcrFilePageRecord(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kOcrFilePageRecordSize) return std::nullopt;
  OcrFilePageRecord record;
  record.recordSize = static_cast<std::int32_t>(readLe32(bytes.data() + kOcrRecordSizeOffset));
  record.chunkSize = static_cast<std::int32_t>(readLe32(bytes.data() + kOcrChunkSizeOffset));
  std::copy_n(bytes.begin() + kOcrPageRecordOffset, kOcrStoredPageRecordSize, record.page.begin());
  for (std::size_t slot = 0; slot < kOcrPartSlots; ++slot) {
    record.partSizes[slot] = static_cast<std::int32_t>(readLe32(bytes.data() + kOcrPartSizesOffset + 4 * slot));
  }
  return record;
}

// Returns the first fault found, so the order of the tests decides which one is reported.
// `bytesLeft` counts from behind the record, as it is compared with the parts alone.
OcrChunkFault checkOcrFilePageRecord(const OcrFilePageRecord& record, std::uint64_t bytesLeft) {
  if (record.recordSize != static_cast<std::int32_t>(kOcrFilePageRecordSize)) return OcrChunkFault::RecordSize;
  // Summed in 64 bits, so that large 32-bit part sizes cannot overflow and wrap to a total that
  // seems to fit.
  std::int64_t parts = 0;
  for (const std::int32_t size : record.partSizes) {
    if (size < 0) return OcrChunkFault::PartSize;
    parts += size;
  }
  // The chunk covers the record and its parts: parts of 1000 and 500 bytes need a chunk size of
  // the record size plus 1500.
  if (std::int64_t{record.chunkSize} != static_cast<std::int64_t>(kOcrFilePageRecordSize) + parts) {
    return OcrChunkFault::ChunkSize;
  }
  // The cast is sound because negative sizes were refused in the loop, so the sum is at least 0.
  if (static_cast<std::uint64_t>(parts) > bytesLeft) return OcrChunkFault::Truncated;
  return OcrChunkFault::None;
}

// Makes the text part stored in an OCR file by leaving out the confidence list, its count
// included. Bytes behind the last cell are dropped as well, as the copy stops at the measured end.
std::optional<std::vector<std::uint8_t>> reduceTextPageFile(std::span<const std::uint8_t> file) {
  const auto spans = measureTextPage(file, true);
  if (!spans) return std::nullopt;
  std::vector<std::uint8_t> part(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(spans->rectsEnd));
  part.insert(part.end(), file.begin() + static_cast<std::ptrdiff_t>(spans->confidencesEnd),
              file.begin() + static_cast<std::ptrdiff_t>(spans->end));
  return part;
}

// Fills `out` completely or fails. pread takes its own offset, so the descriptor's file position
// neither matters nor moves.
bool readOcrFileAt(int fd, std::uint64_t offset, std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    // A signal broke the call off before it read anything, so the same range is simply asked for
    // again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // End of file is no error to pread and sets no errno; EIO gives a caller that looks at errno
      // something definite.
      if (n == 0) errno = EIO;
      return false;
    }
    // A read may return fewer bytes than asked for; the loop goes on behind them.
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool readOcrTextPart(std::span<const std::uint8_t> part, TextPageFileContents& out) {
  const auto spans = measureTextPage(part, false);
  // The last cell must end exactly at the part's end, so extra bytes count as damage here, unlike
  // in reduceTextPageFile.
  if (!spans || spans->end != part.size()) return false;
  // The page file reader does the rest once the empty confidence list is
  // put back in its place.
  std::vector<std::uint8_t> file(part.begin(), part.begin() + static_cast<std::ptrdiff_t>(spans->rectsEnd));
  // Two zero bytes are a 16-bit count of 0.
  file.push_back(0);
  file.push_back(0);
  file.insert(file.end(), part.begin() + static_cast<std::ptrdiff_t>(spans->rectsEnd), part.end());
  return readTextPageFile(file, out) == TextPageFileError::None;
}

// Reduces a stored path to a bare file title, so "C:\scan\page1.tif" gives "page1". Nothing is
// returned when the text cannot be converted or no usable name remains.
std::optional<std::string> ocrStoredImageTitle(std::string_view path) {
  // A path written by a program that stores CP932 is converted whole before
  // it is split: its second bytes may be "\" (0x5C).
  std::string whole;
  if (isUtf8(path)) {
    whole = path;
  } else {
    auto converted = cp932ToUtf8(path);
    if (!converted) return std::nullopt;
    whole = std::move(*converted);
  }
  // Either separator ends the folder part, whichever the writing system used.
  const std::size_t cut = whole.find_last_of("\\/");
  const std::string utf8 = cut == std::string::npos ? whole : whole.substr(cut + 1);
  if (utf8.empty() || utf8 == "." || utf8 == "..") return std::nullopt;
  // Only the last extension goes: "a.b.tif" gives "a.b". A name whose only dot comes first, such
  // as ".tif", is kept whole rather than emptied.
  const std::size_t dot = utf8.find_last_of('.');
  std::string title = (dot == std::string::npos || dot == 0) ? utf8 : utf8.substr(0, dot);
  // Tested again because the cut can produce a folder name: "..." loses its last dot and becomes
  // "..".
  if (title.empty() || title == "." || title == "..") return std::nullopt;
  return title;
}

}  // namespace quvel::app
