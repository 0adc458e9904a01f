/*
 * Measures packed bitmaps, copies the blocks that hold them, turns their colour tables into
 * palettes and loads bitmap files into new blocks. The measures all branch on the header's size
 * field and build on one another: the colour count gives the table size, which gives the start of
 * the rows. They check nothing, so a header has to be validated before it reaches them. Both file
 * readers strip the file header, copy the remainder into a block and pass it through the same
 * validation, which frees the block if it fails.
 */
#include "app/core/dib_blocks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/base/byte_order.h"
#include "platform/base/dib.h"
#include "platform/imageio/imageio.h"

namespace quvel::app {

namespace {

// Header fields: the size field of both headers, then per header.
constexpr std::size_t kOffSize = 0;
constexpr std::size_t kOffInfoWidth = 4;     // i32
constexpr std::size_t kOffInfoHeight = 8;    // i32
constexpr std::size_t kOffInfoBitCount = 14;  // u16
constexpr std::size_t kOffInfoClrUsed = 32;  // u32
constexpr std::size_t kOffCoreWidth = 4;     // u16
constexpr std::size_t kOffCoreHeight = 6;    // u16
constexpr std::size_t kOffCoreBitCount = 10;  // u16
constexpr std::size_t kInfoEntryBytes = 4;
constexpr std::size_t kCoreEntryBytes = 3;

// The bitmap file header: "BM", u32 file size, two reserved u16, u32 offset.
constexpr std::size_t kFileHeaderSize = 14;
// The largest packed bitmap read: the image layer's largest pixel buffer
// with room for a header and a full colour table.
constexpr std::uint64_t kMaxDibBytes = std::uint64_t(kImgMaxPixelBytes) + 64 * 1024;

const std::uint8_t* bytesOf(const void* header) { return static_cast<const std::uint8_t*>(header); }

// Only the exact core size selects the core layout; any other size is read as an information
// header, which is how longer headers work too.
bool isCore(const void* header) { return readLe32(bytesOf(header) + kOffSize) == kBitmapCoreHeaderSize; }

std::uint16_t bitCountOf(const void* header) {
  return readLe16(bytesOf(header) + (isCore(header) ? kOffCoreBitCount : kOffInfoBitCount));
}

bool isBitmapFileHeader(std::span<const std::uint8_t> head) {
  return head.size() >= kFileHeaderSize && head[0] == 'B' && head[1] == 'M';
}

// Keeps `block` when it holds a valid packed bitmap; frees it otherwise.
GHandle keepValidDib(GHandle block) {
  // Declared outside the inner scope so that the lock is released before the block is freed below.
  bool valid = false;
  {
    GLockGuard lock(block);
    DibLayout layout;
    valid = lock.data() != nullptr &&
            validateDib({lock.as<const std::uint8_t>(), ghSize(block)}, layout) == DibError::None;
  }
  if (valid) return block;
  ghFree(block);
  return nullptr;
}

// Reads exactly `bytes` bytes; false when fewer come.
bool readFully(int fd, std::uint8_t* out, std::size_t bytes) {
  while (bytes > 0) {
    const ssize_t n = ::read(fd, out, bytes);
    // A signal can interrupt the read before any byte arrives; that is retried, while end of file
    // (0) and other errors end the loop with false.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    out += n;
    bytes -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::int32_t GetDibWidth(const void* header) {
  if (isCore(header)) return readLe16(bytesOf(header) + kOffCoreWidth);
  // The cast keeps the sign, so a height stored as 0xFFFFFF9C comes back as -100, a bitmap with
  // its rows top-down.
  return static_cast<std::int32_t>(readLe32(bytesOf(header) + kOffInfoWidth));
}

std::int32_t GetDibHeight(const void* header) {
  if (isCore(header)) return readLe16(bytesOf(header) + kOffCoreHeight);
  return static_cast<std::int32_t>(readLe32(bytesOf(header) + kOffInfoHeight));
}

// The colours-used field is read only for information headers, since offset 32 lies beyond the 12
// bytes of a core header. The count it gives is returned without an upper limit, so the header
// must already be validated.
std::uint32_t DibNumColors(const void* header) {
  if (!isCore(header)) {
    const std::uint32_t used = readLe32(bytesOf(header) + kOffInfoClrUsed);
    if (used != 0) return used;
  }
  switch (bitCountOf(header)) {
    case 1:
      return 2;
    case 4:
      return 16;
    case 8:
      return 256;
    default:
      return 0;
  }
}

std::size_t GetDibPaletteSize(const void* header) {
  return std::size_t(DibNumColors(header)) * (isCore(header) ? kCoreEntryBytes : kInfoEntryBytes);
}

// For an 8-bit bitmap with a 40-byte header and no explicit colour count, the rows start at 40 +
// 256 * 4 = 1064.
const std::uint8_t* FindDibBits(const void* header) {
  return bytesOf(header) + readLe32(bytesOf(header) + kOffSize) + GetDibPaletteSize(header);
}

std::uint8_t* FindDibBits(void* header) {
  return const_cast<std::uint8_t*>(FindDibBits(static_cast<const void*>(header)));
}

int GetDibBitCount(GHandle dib) {
  if (dib == nullptr) return 0;
  GLockGuard lock(dib);
  const std::size_t size = ghSize(dib);
  // Twelve bytes cover the size field and the whole core header, so isCore can be called after
  // this test. An information header needs 16 bytes before its bit count can be read, which the
  // next line checks.
  if (lock.data() == nullptr || size < kBitmapCoreHeaderSize) return 0;
  if (!isCore(lock.data()) && size < kOffInfoBitCount + 2) return 0;
  return bitCountOf(lock.data());
}

GHandle CopyGlobalBlock(GHandle block) {
  if (block == nullptr) return nullptr;
  const std::size_t size = ghSize(block);
  GHandle copy = ghAlloc(size);
  if (copy == nullptr) return nullptr;
  GLockGuard from(block);
  GLockGuard to(copy);
  if (size > 0) std::memcpy(to.data(), from.data(), size);
  return copy;
}

int CreateDibPalette(GHandle dib, DibPalette& palette) {
  if (dib == nullptr) return 0;
  GLockGuard lock(dib);
  const auto* data = lock.as<const std::uint8_t>();
  DibLayout layout;
  if (data == nullptr || validateDib({data, ghSize(dib)}, layout) != DibError::None) return 0;
  if (layout.colourCount == 0) return 0;
  // The palette is built in a local and moved out only at the end, so a failed allocation leaves
  // the caller's palette as it was.
  DibPalette made;
  made.version = kLogicalPaletteVersion;
  try {
    made.entries.resize(layout.colourCount);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  for (std::uint32_t i = 0; i < layout.colourCount; ++i) {
    // The step is 3 or 4 bytes depending on the header, but blue, green and red come first in
    // both, so the same three indexes serve; a fourth byte is ignored.
    const std::uint8_t* e = data + layout.paletteOffset + i * layout.colourEntryBytes;  // blue, green, red
    made.entries[i] = PaletteEntry{e[2], e[1], e[0], 0};
  }
  palette = std::move(made);
  return 1;
}

GHandle ReadDibFile(int fd) {
  struct stat st {};
  // The length is taken from the file's size, which is meaningful only for a regular file; pipes
  // and devices are refused here.
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  const off_t at = ::lseek(fd, 0, SEEK_CUR);
  // Guarantees that at least a file header remains after the current position, so the subtraction
  // of kFileHeaderSize below cannot wrap around.
  if (at < 0 || st.st_size < at + off_t(kFileHeaderSize)) return nullptr;
  const std::uint64_t length = std::uint64_t(st.st_size - at);
  std::uint8_t head[kFileHeaderSize];
  if (!readFully(fd, head, sizeof head) || !isBitmapFileHeader(head)) return nullptr;
  const std::uint64_t rest = length - kFileHeaderSize;
  // Tested before allocating, so a huge file costs no memory.
  if (rest > kMaxDibBytes) return nullptr;
  GHandle block = ghAlloc(static_cast<std::size_t>(rest));
  if (block == nullptr) return nullptr;
  bool complete = false;
  {
    GLockGuard lock(block);
    complete = lock.data() != nullptr && readFully(fd, lock.as<std::uint8_t>(), static_cast<std::size_t>(rest));
  }
  if (!complete) {
    ghFree(block);
    return nullptr;
  }
  // Ownership passes to keepValidDib, which returns this same block or frees it and returns null.
  // The descriptor stays open and belongs to the caller.
  return keepValidDib(block);
}

GHandle readDibFileBytes(std::span<const std::uint8_t> file) {
  if (!isBitmapFileHeader(file)) return nullptr;
  // Cannot run past the end, because isBitmapFileHeader has already required 14 bytes.
  const std::span<const std::uint8_t> rest = file.subspan(kFileHeaderSize);
  if (rest.size() > kMaxDibBytes) return nullptr;
  GHandle block = ghAlloc(rest.size());
  if (block == nullptr) return nullptr;
  {
    GLockGuard lock(block);
    if (!rest.empty()) std::memcpy(lock.data(), rest.data(), rest.size());
  }
  return keepValidDib(block);
}

}  // namespace quvel::app
