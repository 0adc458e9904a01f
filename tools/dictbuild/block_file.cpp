/*
 * Writes and reads a store made of a header, a run of zlib-compressed blocks and an end record
 * with the block and item totals. packBlock builds a block in memory without touching a file;
 * BlockFileWriter appends such blocks, keeps the totals and commits the file in finish.
 * BlockFileReader walks the same layout, and each call of next yields one verified block until the
 * end record agrees with its own totals. Codes have to rise strictly from block to block, so
 * blocks must be written in code order.
 */
#include "tools/dictbuild/block_file.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/base/byte_order.h"

namespace quvel::dictbuild {

std::vector<std::uint8_t> packBlock(const BlockTags& tags, std::uint16_t code, std::uint32_t count,
                                    std::span<const std::uint8_t> raw) {
  // An empty result means failure. Larger blocks are refused here because the reader rejects them
  // by the same limit.
  if (raw.size() > kMaxBlockBytes) return {};
  // Worst-case size, so compress2 has enough room; it then sets packedSize to the real length and
  // the vector is cut to fit.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> out(kBlockHeaderSize + packedSize);
  if (compress2(out.data() + kBlockHeaderSize, &packedSize, raw.data(), static_cast<uLong>(raw.size()), 1) != Z_OK) {
    return {};
  }
  out.resize(kBlockHeaderSize + packedSize);
  // Tag at 0, code at 4, zero at 6, item count at 8, raw length at 12, packed length at 16 and
  // checksum at 20. The checksum covers the raw bytes, so it also proves the unpacking. `next`
  // reads the same positions.
  std::memcpy(out.data(), tags.block.data(), 4);
  writeLe16(out.data() + 4, code);
  writeLe16(out.data() + 6, 0);
  writeLe32(out.data() + 8, count);
  writeLe32(out.data() + 12, static_cast<std::uint32_t>(raw.size()));
  writeLe32(out.data() + 16, static_cast<std::uint32_t>(packedSize));
  writeLe32(out.data() + 20, static_cast<std::uint32_t>(crc32(0L, raw.data(), static_cast<uInt>(raw.size()))));
  return out;
}

bool BlockFileWriter::fail(std::string* error, const char* what) const {
  if (error) *error = file_.target() + ": " + what + std::strerror(file_.errorNumber());
  return false;
}

bool BlockFileWriter::put(std::span<const std::uint8_t> bytes, std::string* error) {
  if (!file_.append(bytes)) return fail(error, "");
  // Counts only bytes that were accepted, header and end record included, since finish compares
  // the sum with the file.
  written_ += bytes.size();
  return true;
}

bool BlockFileWriter::open(const std::filesystem::path& path, std::span<const std::uint8_t> header,
                           std::string* error) {
  written_ = 0;
  blocks_ = 0;
  items_ = 0;
  if (!file_.open(path.string())) return fail(error, "");
  return put(header, error);
}

bool BlockFileWriter::writeBlock(std::span<const std::uint8_t> block, std::uint32_t count, std::string* error) {
  if (!file_.isOpen()) return false;
  // A failed packBlock arrives here as an empty vector, so its result can be passed on without a
  // check.
  if (block.size() < kBlockHeaderSize) {
    if (error) *error = "a block could not be packed";
    return false;
  }
  ++blocks_;
  items_ += count;
  return put(block, error);
}

bool BlockFileWriter::finish(std::string* error) {
  if (!file_.isOpen()) return false;
  std::array<std::uint8_t, kBlockEndSize> end{};
  std::memcpy(end.data(), tags_.end.data(), 4);
  writeLe32(end.data() + 4, blocks_);
  writeLe64(end.data() + 8, items_);
  // Has to come before commit, so that written_ includes the end record.
  if (!put(end, error)) return false;
  // What reached the disk is checked against what was written before the
  // file replaces an older one.
  return file_.commit(written_) || fail(error, "the store was not written completely: ");
}

BlockFileReader::~BlockFileReader() {
  if (file_) std::fclose(file_);
}

bool BlockFileReader::failAt(std::uint64_t offset, std::string* error, const std::string& why) const {
  if (error) *error = what_ + ", byte " + std::to_string(offset) + ": " + why;
  return false;
}

bool BlockFileReader::open(const std::filesystem::path& path, std::string* error) {
  std::error_code ec;
  fileSize_ = std::filesystem::file_size(path, ec);
  if (ec) return fail(error, path.string() + ": " + ec.message());
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) return fail(error, path.string() + ": " + std::strerror(errno));
  return true;
}

bool BlockFileReader::openStore(const std::filesystem::path& path, std::span<const std::uint8_t> magic,
                                std::uint32_t version, std::size_t n, std::vector<std::uint8_t>& out,
                                std::string* error) {
  if (!open(path, error)) return false;
  // readHeader goes first because it sizes `out`, which the comparison reads. `n` must cover the
  // magic and the 4 version bytes after it.
  if (!readHeader(n, out) || !std::equal(magic.begin(), magic.end(), out.begin())) {
    return fail(error, "not a " + what_);
  }
  if (readLe32(out.data() + magic.size()) != version) return fail(error, "unknown store version");
  return true;
}

bool BlockFileReader::readHeader(std::size_t n, std::vector<std::uint8_t>& out) {
  // Written as a subtraction because offset_ + n could wrap around, while offset_ stays within
  // fileSize_.
  if (!file_ || n > fileSize_ - offset_) return false;
  out.resize(n);
  if (std::fread(out.data(), 1, n, file_) != n) return false;
  offset_ += n;
  return true;
}

// Returns false both at the end and on failure; with a file open, the error text tells them apart,
// as it is cleared first and stays empty at the end. After false the block must not be used, since
// raw may already hold data.
bool BlockFileReader::next(RawBlock& block, std::string* error) {
  if (error) error->clear();
  block = RawBlock{};
  if (!file_ || ended_) return false;
  std::array<std::uint8_t, kBlockHeaderSize> head{};
  // The 4-byte tag is read alone because it decides how many more bytes follow. An intact store
  // has at least an end record left at this point.
  if (fileSize_ - offset_ < kBlockEndSize || std::fread(head.data(), 1, 4, file_) != 4) {
    return fail(error, "store cut short");
  }
  if (std::equal(tags_.end.begin(), tags_.end.end(), head.begin())) {
    if (std::fread(head.data() + 4, 1, kBlockEndSize - 4, file_) != kBlockEndSize - 4) {
      return fail(error, "store cut short");
    }
    if (readLe32(head.data() + 4) != blocks_ || readLe64(head.data() + 8) != items_) {
      return fail(error, "end record does not match the blocks");
    }
    offset_ += kBlockEndSize;
    if (offset_ != fileSize_) return fail(error, "bytes after the end record");
    ended_ = true;
    return false;
  }
  if (!std::equal(tags_.block.begin(), tags_.block.end(), head.begin()) || fileSize_ - offset_ < kBlockHeaderSize ||
      std::fread(head.data() + 4, 1, kBlockHeaderSize - 4, file_) != kBlockHeaderSize - 4) {
    return fail(error, "block header damaged");
  }
  const std::uint16_t code = readLe16(head.data() + 4);
  const std::uint32_t count = readLe32(head.data() + 8);
  const std::uint32_t rawLength = readLe32(head.data() + 12);
  const std::uint32_t packedLength = readLe32(head.data() + 16);
  const std::uint32_t crc = readLe32(head.data() + 20);
  // A repeated code is refused too: after 7, the next block needs 8 or more.
  if (static_cast<int>(code) <= lastCode_) return fail(error, "blocks out of code order");
  // Both lengths are checked before a buffer is sized from them, so a damaged header cannot cause
  // a huge allocation.
  if (rawLength > kMaxBlockBytes) return fail(error, "block length out of range");
  // offset_ still marks the start of the block, so the header is subtracted as well: in a
  // 1000-byte file at offset 100, a 24-byte header leaves at most 876 packed bytes.
  if (packedLength > fileSize_ - offset_ - kBlockHeaderSize) return fail(error, "block runs past the end of the store");
  std::vector<std::uint8_t> packed(packedLength);
  if (std::fread(packed.data(), 1, packedLength, file_) != packedLength) return fail(error, "store cut short");
  block.raw.resize(rawLength);
  uLongf rawSize = rawLength;
  // rawSize goes in as the room available and comes back as the length unpacked; a shorter result
  // would leave zeros at the end of raw.
  if (uncompress(block.raw.data(), &rawSize, packed.data(), packedLength) != Z_OK || rawSize != rawLength ||
      crc32(0L, block.raw.data(), static_cast<uInt>(rawLength)) != crc) {
    return fail(error, "block data damaged");
  }
  block.code = code;
  block.count = count;
  // Keeps the start of this block before offset_ moves to the next. The totals and the last code
  // change only now, once the block is verified.
  blockOffset_ = offset_;
  offset_ += kBlockHeaderSize + packedLength;
  lastCode_ = code;
  ++blocks_;
  items_ += count;
  return true;
}

}  // namespace quvel::dictbuild
