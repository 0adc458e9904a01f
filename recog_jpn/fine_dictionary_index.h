#pragma once
// The class index of the fine dictionary, "brevik10purple.idx": the classes
// of brevik10purple.lin as aligned records with their norms, their means
// aligned, and the code index, derived from the finished dictionary by the
// builder's index step and sealed in dict.version, so that opening the set
// maps it and uses the classes in place instead of copying some 14 MB of
// means out of 15-byte-headed records and indexing them at every start.
//
// Layout (little-endian):
//   0   8           "PrpFinIx"
//   8   u32         version, 1
//   12  u32 NC      classes
//   16  i16 n, i16 m, i16 d, u16 0   the dictionary's dimensions
//   24  u64         size of brevik10purple.lin
//   32  u32         CRC-32 of brevik10purple.lin
//   36  28 x 0
//   64  NC x 16     classes: u16 code, u8 class byte, u8 0, f32 norm (a
//                   stored 0.0 already computed), u32 X, u32 Y
//   M   NC x n f32  the means, M the first multiple of 64 after the classes
//   I   65536 x 8   the code index by code: u32 first class, u32 count of
//                   the code's first run (0, 0 for a code without classes);
//                   I the first multiple of 64 after the means
//
// The reader trusts no number: the size must follow from NC and n, the
// counts and dimensions must be the dictionary's, the dictionary's size
// and CRC-32 its seal's, every norm and mean finite (norms not negative)
// and the code index the one the classes give.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/base/set_manifest.h"
#include "recog_jpn/fine_dictionary.h"

namespace quvel::kestrun {

inline constexpr char kFineDictionaryIndexName[] = "brevik10purple.idx";
inline constexpr std::uint32_t kFineDictionaryIndexVersion = 1;
inline constexpr std::size_t kFineDictionaryIndexHeaderBytes = 64;

// Whether this host can use the stored class records in place (the stored
// record is the in-memory one); elsewhere the dictionary is parsed.
bool fineDictionaryIndexUsableInPlace();

// The path of the file `name` beside the dictionary at `dictionaryPath`.
std::string pathBesideDictionary(const std::string& dictionaryPath, const char* name);
// The index's path beside the dictionary at `dictionaryPath`.
std::string fineDictionaryIndexPath(const std::string& dictionaryPath);

// The index of a parsed dictionary whose file has `dictionarySize` bytes
// and CRC-32 `dictionaryCrc`.
std::vector<std::uint8_t> fineDictionaryIndexBytes(const FineDictionary& parsed, std::uint64_t dictionarySize,
                                                   std::uint32_t dictionaryCrc);

// The dictionary's own numbers the index must repeat.
struct FineIndexShape {
  std::uint32_t classCount = 0;
  std::int16_t n = 0;
  std::int16_t m = 0;
  std::int16_t d = 0;
};

// The tag of the classes' check among the seal verdicts (seal_verdicts.h).
inline constexpr std::uint32_t kFineDictionaryIndexCheck = 0x49'4e'49'46;  // "FINI"

// Checks index bytes against the dictionary and points the views into
// them. True when they are sound (see above); the views are empty
// otherwise. With ContentCheck::kKnownSound the norms, means and code index
// are taken as sound (an earlier check of the same file found them so) and
// only the layout is checked.
[[nodiscard]] bool checkFineDictionaryIndex(std::span<const std::uint8_t> bytes, const FineIndexShape& shape,
                                            const FileSeal& dictionarySeal, std::span<const FineClass>& classes,
                                            std::span<const float>& means,
                                            std::span<const ClassCodeEntry>& codeIndex,
                                            ContentCheck content = ContentCheck::kMake);

}  // namespace quvel::kestrun
