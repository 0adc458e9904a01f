#pragma once
// The language reject dictionary "LangRjct.dic": its stored layout, the
// tables it loads into, its reader and its writer.
//
// Layout (little-endian):
//   0   8          "LangDic" and a zero byte
//   8   u16        version, 2
//   10  u16 + 10   not used (written as zeros)
//   22  i32 N      code entries
//   26  N x 6      i32 index, u16 Shift-JIS code
//       i32 M, L   rows and columns of the bigram table
//       M x L i32  bigram counts F[first][second], row by row
//       i32 K      frequency entries
//       K x 6      u16 code, i32 frequency
//       i32 C      character classes
//       C x 8      i32 first index, i32 last index
//       N x i8     class of each index
//       i32 4      trigram groups
//       4 x i32    S[k], the size of the class of group k
//       per group k: T1, T2, T3, each D x D x D i32, D = S[k] + C, the last
//       index running fastest
//
// The reader trusts no number: the whole size follows from N, M, L, K, C
// and S[0..3] and must equal the file's before anything is allocated; every
// index must lie below N, M and L; class ranges must lie inside 0..N-1 and
// agree with the class bytes; each S[k] must be the size of its group's
// class. Anything else is refused with nothing loaded.
//
// The bigram and trigram tables (nearly all of the file) are not copied:
// they are read where they lie, in the file's read-only mapping, one value
// at a time as the reject pass asks for it.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/alloc/alloc_array.h"
#include "platform/base/byte_order.h"
#include "platform/base/mapped_file.h"
#include "engine/linerecog/linerecog_results.h"

namespace dorvane {

// Results of loading.
enum LangRejectStatus : int {
  kLangRejectOk = 1,
  kLangRejectNoMemory = dorvane::linerecog::kNoMemory,
  kLangRejectCannotOpen = -121,
  kLangRejectBadFile = -123,
};

inline constexpr std::uint16_t kLangRejectVersion = 2;
inline constexpr int kLangRejectGroups = 4;
inline constexpr int kLangRejectTablesPerGroup = 3;  // T1 judges the last, T2 the middle, T3 the first character
inline constexpr std::uint16_t kLangRejectNoIndex = 0xFFFF;
// The class of each trigram group, and the counts its rules compare with.
inline constexpr std::array<int, kLangRejectGroups> kLangRejectGroupClass = {0, 1, 4, 5};
inline constexpr std::array<std::int32_t, kLangRejectGroups> kLangRejectTrigramMaximum = {100, 75, 75, 75};
inline constexpr std::int32_t kLangRejectBigramMinimum = 30;
// Files above this size are refused before anything is read: a dictionary
// of the largest sensible character set stays far below it.
inline constexpr std::uint64_t kLangRejectMaxFileBytes = std::uint64_t{1} << 30;

// Little-endian i32 values used where they lie (at any alignment), in
// bytes that the tables holding this view keep.
class LeInt32Table {
 public:
  LeInt32Table() = default;
  LeInt32Table(const std::uint8_t* bytes, std::size_t count) : bytes_(bytes), count_(count) {}
  std::int32_t operator[](std::size_t i) const { return static_cast<std::int32_t>(quvel::readLe32(bytes_ + 4 * i)); }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }

 private:
  const std::uint8_t* bytes_ = nullptr;
  std::size_t count_ = 0;
};

struct LangRejectClassRange {
  std::int32_t first;
  std::int32_t last;  // inclusive
};

// The loaded dictionary. Empty (loaded() false) until a read succeeds. The
// bigram and trigram tables view the bytes it holds: the file's mapping, or
// a copy of the bytes it was parsed from.
struct LangRejectTables {
  quvel::alloc::AllocArray<std::uint16_t> codeIndex;  // 65536: code to index, kLangRejectNoIndex when not listed
  quvel::alloc::AllocArray<std::int32_t> frequency;   // 65536: 0 when not listed
  std::int32_t rows = 0, columns = 0;                 // M, L
  LeInt32Table bigram;                                // rows x columns
  quvel::alloc::AllocArray<LangRejectClassRange> classes;
  quvel::alloc::AllocArray<std::int8_t> classOf;  // N
  std::array<std::int32_t, kLangRejectGroups> groupSizes{};
  std::array<std::array<LeInt32Table, kLangRejectTablesPerGroup>, kLangRejectGroups> trigrams;
  // What the views read: one of the two.
  quvel::MappedFile mapped;
  quvel::alloc::AllocArray<std::uint8_t> copied;

  bool loaded() const { return !codeIndex.empty(); }
  void reset() { *this = LangRejectTables{}; }
  LangRejectTables() = default;
  LangRejectTables(LangRejectTables&&) = default;
  LangRejectTables& operator=(LangRejectTables&&) = default;
  // The side of group k's trigram tables: its class size plus the classes.
  std::int32_t trigramSide(int k) const { return groupSizes[k] + static_cast<std::int32_t>(classes.size()); }
};

// What a file holds, as plain values: the writer's input. It is laid out as
// given, even when the reader would refuse it, so that tests can write
// damaged files.
struct LangRejectContent {
  struct Entry {
    std::int32_t index;
    std::uint16_t code;
  };
  struct Frequency {
    std::uint16_t code;
    std::int32_t frequency;
  };
  std::uint16_t version = kLangRejectVersion;
  std::vector<Entry> entries;
  std::int32_t rows = 0, columns = 0;
  std::vector<std::int32_t> bigram;
  std::vector<Frequency> frequencies;
  std::vector<LangRejectClassRange> classes;
  std::vector<std::int8_t> classOf;
  std::int32_t groupCount = kLangRejectGroups;
  std::array<std::int32_t, kLangRejectGroups> groupSizes{};
  std::array<std::array<std::vector<std::int32_t>, kLangRejectTablesPerGroup>, kLangRejectGroups> trigrams;
};

// Reads a whole dictionary held in memory into `tables` (replaced); the
// tables keep a copy of `bytes`. Returns kLangRejectOk; kLangRejectBadFile
// for anything the layout does not allow; kLangRejectNoMemory. On failure
// `tables` is empty.
[[nodiscard]] int parseLangRejectDic(std::span<const std::uint8_t> bytes, LangRejectTables& tables);

// The same from a file, which is mapped read-only and used in place (its
// pages are read as they are touched); kLangRejectCannotOpen when it cannot
// be opened (missing, unreadable, no regular file), kLangRejectNoMemory when
// it cannot be mapped. The file must not shrink while the tables use it.
[[nodiscard]] int readLangRejectDic(const std::string& path, LangRejectTables& tables);

// The bytes of `content` in the stored layout.
std::vector<std::uint8_t> langRejectBytes(const LangRejectContent& content);

// Writes `content` to `path`, replacing the file atomically, after reading
// the laid-out bytes back with the reader. False (file untouched) when the
// reader refuses them or the file cannot be written; `error` says why.
[[nodiscard]] bool writeLangRejectDic(const std::string& path, const LangRejectContent& content, std::string& error);

}  // namespace dorvane
