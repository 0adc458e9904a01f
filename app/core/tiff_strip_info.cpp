// The strip of a single-strip TIFF (tiff_strip_info.h).

#include "app/core/tiff_strip_info.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "platform/base/byte_order.h"

namespace quvel::app {
namespace {

// Finds where the strip data of a TIFF's first directory lies, from bytes in memory or from a file
// on disk. Both entry points wrap their source in a bounds-checked read callback and hand it to
// TiffFields; readStripInfo then checks the header, walks the directory entries and stores results
// only after the strip has been checked against the file size. finish turns the three-way result
// into the public bool and clears the outputs on a file error.
constexpr std::uint16_t kIntelOrder = 0x4949;  // "II"
constexpr std::uint16_t kTiffMagic = 42;
constexpr std::uint16_t kTagStripOffsets = 273;
constexpr std::uint16_t kTagStripByteCounts = 279;
constexpr std::uint64_t kEntryBytes = 12;  // tag u16, type u16, count u32, value u32

// Reads `n` bytes at `offset` into `out`; false when they are not all in
// the file.
using ReadAt = std::function<bool(std::uint64_t offset, std::uint8_t* out, std::size_t n)>;

// The two failures are kept apart because finish zeroes the outputs for FileError but leaves them
// alone for NotLittleEndianTiff.
enum class StripResult { Read, NotLittleEndianTiff, FileError };

class TiffFields {
 public:
  TiffFields(ReadAt read, std::uint64_t fileSize) : read_(std::move(read)), size_(fileSize) {}
  bool u16(std::uint64_t offset, std::uint16_t& value) const {
    std::uint8_t b[2];
    if (!read_(offset, b, 2)) return false;
    value = readLe16(b);
    return true;
  }
  bool u32(std::uint64_t offset, std::uint32_t& value) const {
    std::uint8_t b[4];
    if (!read_(offset, b, 4)) return false;
    value = readLe32(b);
    return true;
  }
  // The sum of `count` 32-bit numbers at `offset`, the list checked against
  // the file's size before it is read.
  bool sum32(std::uint64_t offset, std::uint32_t count, std::uint64_t& sum) const {
    // The offset test comes first so that the subtraction cannot wrap, and the product is 64-bit
    // because a count of 0x40000000 times 4 would be 0 in 32 bits. In a 100-byte file a list at 92
    // may hold 2 numbers (8 bytes), not 3.
    if (offset > size_ || std::uint64_t(count) * 4 > size_ - offset) return false;
    sum = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
      std::uint32_t value = 0;
      if (!u32(offset + 4 * std::uint64_t(i), value)) return false;
      sum += value;
    }
    return true;
  }
  std::uint64_t size() const { return size_; }

 private:
  ReadAt read_;
  std::uint64_t size_;
};

// The strip described by one of the two tags: its value for one entry, else
// the first (offsets) or the sum (byte counts) of the list it points to.
bool readStripTag(const TiffFields& tiff, std::uint64_t entry, std::uint16_t tag, std::uint64_t& value) {
  std::uint32_t count = 0;
  std::uint32_t field = 0;
  if (!tiff.u32(entry + 4, count) || !tiff.u32(entry + 8, field)) return false;
  if (count == 1) {
    value = field;
    return true;
  }
  if (tag == kTagStripOffsets) {
    std::uint32_t first = 0;
    if (!tiff.u32(field, first)) return false;
    value = first;
    return true;
  }
  return tiff.sum32(field, count, value);
}

StripResult readStripInfo(const TiffFields& tiff, std::uint32_t& stripOffset, std::uint32_t& stripByteCount) {
  std::uint16_t order = 0;
  std::uint16_t magic = 0;
  if (!tiff.u16(0, order) || !tiff.u16(2, magic)) return StripResult::FileError;
  // Both reads come before this test, so a file shorter than 4 bytes is a FileError, not a foreign
  // format.
  if (order != kIntelOrder || magic != kTiffMagic) return StripResult::NotLittleEndianTiff;
  std::uint32_t directory = 0;
  std::uint16_t entries = 0;
  if (!tiff.u32(4, directory) || !tiff.u16(directory, entries)) return StripResult::FileError;
  // Reading the entry count proved that two bytes at directory lie in the file, so the subtraction
  // cannot wrap. With the directory at 8, three entries need 36 bytes, so the file must have at
  // least 46.
  if (std::uint64_t(entries) * kEntryBytes > tiff.size() - directory - 2) return StripResult::FileError;
  bool haveOffset = false;
  bool haveCount = false;
  // Works on 64-bit copies of the caller's values; they are written back only for a tag that was
  // found, and once the checks have passed.
  std::uint64_t offset = stripOffset;
  std::uint64_t count = stripByteCount;
  // The walk does not stop at a match, so a repeated tag overrides the earlier one.
  for (std::uint16_t i = 0; i < entries; ++i) {
    const std::uint64_t entry = directory + 2 + i * kEntryBytes;
    std::uint16_t tag = 0;
    if (!tiff.u16(entry, tag)) return StripResult::FileError;
    if (tag == kTagStripOffsets) {
      if (!readStripTag(tiff, entry, tag, offset)) return StripResult::FileError;
      haveOffset = true;
    } else if (tag == kTagStripByteCounts) {
      if (!readStripTag(tiff, entry, tag, count)) return StripResult::FileError;
      haveCount = true;
    }
  }
  // The strip itself must lie in the file: its caller copies those bytes.
  if (haveOffset && offset > tiff.size()) return StripResult::FileError;
  if (haveCount && count > tiff.size()) return StripResult::FileError;
  // The two values can each fit alone and still run past the end together: offset 900 and count
  // 200 in a 1000-byte file.
  if (haveOffset && haveCount && offset + count > tiff.size()) return StripResult::FileError;
  if (haveOffset) stripOffset = static_cast<std::uint32_t>(offset);
  if (haveCount) stripByteCount = static_cast<std::uint32_t>(count);
  return StripResult::Read;
}

bool finish(StripResult result, std::uint32_t& stripOffset, std::uint32_t& stripByteCount) {
  if (result == StripResult::FileError) stripOffset = stripByteCount = 0;
  return result == StripResult::Read;
}

struct FileDescriptor {
  int fd;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

bool tiffStripInfoFromBytes(std::span<const std::uint8_t> file, std::uint32_t& stripOffset,
                            std::uint32_t& stripByteCount) {
  const TiffFields tiff(
      [file](std::uint64_t offset, std::uint8_t* out, std::size_t n) {
        if (offset > file.size() || n > file.size() - offset) return false;
        std::memcpy(out, file.data() + offset, n);
        return true;
      },
      file.size());
  return finish(readStripInfo(tiff, stripOffset, stripByteCount), stripOffset, stripByteCount);
}

bool GetTiffStripInfo(const std::string& path, std::uint32_t& stripOffset, std::uint32_t& stripByteCount) {
  const FileDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  struct stat st {};
  // A regular file is required because st_size serves as the bound for the reads.
  if (file.fd < 0 || ::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    return finish(StripResult::FileError, stripOffset, stripByteCount);
  }
  const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
  const TiffFields tiff(
      [fd = file.fd, size](std::uint64_t offset, std::uint8_t* out, std::size_t n) {
        if (offset > size || n > size - offset) return false;
        // A short read, as when the file shrinks after fstat, counts as a failure just like an
        // error.
        return ::pread(fd, out, n, static_cast<off_t>(offset)) == static_cast<ssize_t>(n);
      },
      size);
  return finish(readStripInfo(tiff, stripOffset, stripByteCount), stripOffset, stripByteCount);
}

}  // namespace quvel::app
