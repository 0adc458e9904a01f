#pragma once
// Files of independently packed blocks: the layout shared by the sample
// store and the feature store.
//
// File layout, little-endian:
//   header   the store's own bytes, opening with its 8-byte magic
//   blocks   one per class, ascending code: 0 tag, 4 u16 code, 6 u16 0,
//            8 u32 item count, 12 u32 raw length, 16 u32 packed length,
//            20 u32 CRC-32 of the raw bytes, 24 zlib-packed records
//   end      0 end tag, 4 u32 block count, 8 u64 item count
// Blocks are packed independently, so they can be made in parallel and read
// one at a time with bounded memory.

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/pending_file.h"

namespace quvel::dictbuild {

inline constexpr std::size_t kBlockHeaderSize = 24;
inline constexpr std::size_t kBlockEndSize = 16;
// Far above any real block (a class holds a few thousand small records).
inline constexpr std::uint32_t kMaxBlockBytes = 256u << 20;

// The tags that mark one kind of store's blocks and end record.
struct BlockTags {
  std::array<std::uint8_t, 4> block;
  std::array<std::uint8_t, 4> end;
};

// Packs the raw records of one block behind its header. Empty when the
// records are too large or cannot be packed.
std::vector<std::uint8_t> packBlock(const BlockTags& tags, std::uint16_t code, std::uint32_t count,
                                    std::span<const std::uint8_t> raw);

// Writes a block file: header, then blocks in the caller's order, then the
// end record. The file appears under its name only when finish() succeeds;
// a writer destroyed before that removes its temporary file.
class BlockFileWriter {
 public:
  explicit BlockFileWriter(const BlockTags& tags) : tags_(tags) {}

  bool open(const std::filesystem::path& path, std::span<const std::uint8_t> header, std::string* error);
  // Appends a block made by packBlock with `count` items.
  bool writeBlock(std::span<const std::uint8_t> block, std::uint32_t count, std::string* error);
  bool finish(std::string* error);

 private:
  bool put(std::span<const std::uint8_t> bytes, std::string* error);
  bool fail(std::string* error, const char* what) const;
  BlockTags tags_;
  PendingFile file_;
  std::uint64_t written_ = 0;
  std::uint32_t blocks_ = 0;
  std::uint64_t items_ = 0;
};

// One block as read: its code, item count and unpacked records.
struct RawBlock {
  std::uint16_t code = 0;
  std::uint32_t count = 0;
  std::vector<std::uint8_t> raw;
};

// Reads a block file. Every length is checked against the bytes present;
// a damaged file reports an error naming the store (`what`) and the offset.
class BlockFileReader {
 public:
  BlockFileReader(const BlockTags& tags, std::string what) : tags_(tags), what_(std::move(what)) {}
  ~BlockFileReader();
  BlockFileReader(const BlockFileReader&) = delete;
  BlockFileReader& operator=(const BlockFileReader&) = delete;

  bool open(const std::filesystem::path& path, std::string* error);
  // Opens a store and reads its first `n` header bytes into `out`: they must
  // open with `magic` and, right after it, the u32 format `version`.
  bool openStore(const std::filesystem::path& path, std::span<const std::uint8_t> magic, std::uint32_t version,
                 std::size_t n, std::vector<std::uint8_t>& out, std::string* error);
  // The next `n` header bytes; false when the file is shorter.
  bool readHeader(std::size_t n, std::vector<std::uint8_t>& out);
  // The next block; false at the end (error empty) or on damage (error set).
  // Blocks must come in ascending code order.
  bool next(RawBlock& block, std::string* error);
  std::uint64_t itemCount() const { return items_; }
  // Share of the file read so far, 0..1.
  double fractionRead() const { return fileSize_ ? static_cast<double>(offset_) / fileSize_ : 1.0; }
  // Report `why` at the current offset, or at the start of the block last
  // read (for records that do not decode); return false.
  bool fail(std::string* error, const std::string& why) const { return failAt(offset_, error, why); }
  bool failBlock(std::string* error, const std::string& why) const { return failAt(blockOffset_, error, why); }

 private:
  bool failAt(std::uint64_t offset, std::string* error, const std::string& why) const;
  BlockTags tags_;
  std::string what_;
  std::FILE* file_ = nullptr;
  std::uint64_t offset_ = 0;
  std::uint64_t blockOffset_ = 0;
  std::uint64_t fileSize_ = 0;
  std::uint32_t blocks_ = 0;
  std::uint64_t items_ = 0;
  bool ended_ = false;
  int lastCode_ = -1;
};

}  // namespace quvel::dictbuild
