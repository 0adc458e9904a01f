#pragma once
// The context dictionary "brevik10deepblue.lin": katakana words as forward
// and backward tries, read by the katakana word check.
//
// Stored form, one little-endian stream read in this order:
//   u32 N                     code index entries
//   N x 16                    u16 code, u16 forward count, u32 forward start,
//                             u16 backward count, u16 reserved, u32 backward
//                             start; sorted by code (count 0: no entry)
//   i16 F, i16 B              forward and backward levels, 0..20 each
//   F times                   u32 count, count x 8-byte nodes of that forward level
//   B times                   the same for the backward levels
//   u32 K, K x u32            word list: indexes into the word table
//   u32 L, L x 8              word table: u16 word length, six further bytes
//                             (a flag byte at offset 4)
// A trie node is i16 code, i16 count, i32 start. A node with a code has its
// count children at start.. in the next level; a node with code 0 ends a
// word, and its words are the word-list entries start .. start - count - 1.
//
// Everything a walk follows is checked at load: index entries point into
// the first level, children into the next level (never below the last),
// word ends into the word list, and word-list entries into the word table.
// A node whose count is 0 has no children and its start is not checked.
//
// Every table starts on four bytes from the stream's start and its stored
// records are the in-memory ones on a little-endian host: there the file
// is mapped and its tables used where they lie, and the walk's checks are
// made once per file and set version (kContextDictionaryCheck). Elsewhere,
// and for bytes a caller keeps, the records are converted into copies.

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "platform/alloc/alloc_array.h"
#include "platform/base/mapped_file.h"
#include "platform/base/set_manifest.h"

namespace quvel::kestrun {

inline constexpr int kMaxTrieLevels = 20;
inline constexpr std::size_t kContextIndexEntrySize = 16;
inline constexpr std::size_t kTrieNodeSize = 8;
inline constexpr std::size_t kWordEntrySize = 8;

struct ContextIndexEntry {
  std::uint16_t code;
  std::uint16_t forwardCount;
  std::uint32_t forwardStart;
  std::uint16_t backwardCount;
  std::uint16_t reserved;
  std::uint32_t backwardStart;
};

struct TrieNode {
  std::int16_t code;   // 0: the end of a word
  std::int16_t count;  // children; minus the number of words at a word end
  std::int32_t start;  // first child in the next level, or first word-list entry
};

struct WordEntry {
  std::uint16_t length;  // the word's length in characters
  std::uint8_t rest[6];  // offset 4 of the stored entry is rest[2], the flag byte
  std::uint8_t flags() const { return rest[2]; }
};

// One level of a trie, as the walk reads it.
using TrieLevel = std::span<const TrieNode>;

// Converted copies of the stored records, when they are not used in place.
struct ContextDictionaryCopy {
  alloc::AllocArray<ContextIndexEntry> index;
  std::array<alloc::AllocArray<TrieNode>, kMaxTrieLevels> forward;
  std::array<alloc::AllocArray<TrieNode>, kMaxTrieLevels> backward;
  alloc::AllocArray<std::uint32_t> wordList;
  alloc::AllocArray<WordEntry> words;
};

// The tables are views into `mapped` (used in place) or into `copy`; both
// keep their addresses when the dictionary is moved.
struct ContextDictionary {
  std::span<const ContextIndexEntry> index;
  int forwardLevelCount = 0;
  int backwardLevelCount = 0;
  std::array<TrieLevel, kMaxTrieLevels> forward{};
  std::array<TrieLevel, kMaxTrieLevels> backward{};
  std::span<const std::uint32_t> wordList;
  std::span<const WordEntry> words;
  MappedFile mapped;
  ContextDictionaryCopy copy;
  void reset();
};

// The tag of the walk's checks among the seal verdicts (seal_verdicts.h).
inline constexpr std::uint32_t kContextDictionaryCheck = 0x44'54'58'43;  // "CXTD"

// Builds the dictionary from converted copies of the file's bytes (the
// caller keeps `bytes`). Returns kRcgOk; kRcgBadFile
// (the stream ends early or goes on after the word table, no index entry,
// a level count outside 0..20, a count, start or index that points outside
// what the file holds); kRcgNoMemoryReading. On failure `out` is empty.
[[nodiscard]] std::int16_t parseContextDictionary(std::span<const std::uint8_t> bytes, ContextDictionary& out);
// Maps the file and uses its tables in place (on a little-endian host;
// elsewhere parses it). kRcgOk; kRcgCannotOpen when it cannot be read;
// kRcgBadFile when `seals` seals it and it differs, or for what
// parseContextDictionary refuses; kRcgNoMemoryReading. With `seals` a
// file whose checks once passed is not walked again while it keeps its
// identity.
[[nodiscard]] std::int16_t readContextDictionary(const std::string& path, ContextDictionary& out,
                                                 const SetManifest* seals = nullptr);

}  // namespace quvel::kestrun
