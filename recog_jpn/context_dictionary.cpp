#include "recog_jpn/context_dictionary.h"

#include <bit>
#include <cstddef>

#include "platform/base/byte_order.h"
#include "recog_jpn/file_bytes.h"
#include "recog_jpn/kestrun.h"

namespace quvel::kestrun {

namespace {

// The stored records are the in-memory ones on a little-endian host.
constexpr bool kInPlace = std::endian::native == std::endian::little &&
                          sizeof(ContextIndexEntry) == kContextIndexEntrySize &&
                          sizeof(TrieNode) == kTrieNodeSize && sizeof(WordEntry) == kWordEntrySize &&
                          offsetof(WordEntry, rest) == 2;

// A table of the stream: the byte offset of its first record and the
// number of records.
struct StoredTable {
  std::size_t at = 0;
  std::uint32_t count = 0;
};

// Where the stream's tables lie.
struct ContextLayout {
  StoredTable index;
  int forwardLevelCount = 0;
  int backwardLevelCount = 0;
  std::array<StoredTable, kMaxTrieLevels> forward{};
  std::array<StoredTable, kMaxTrieLevels> backward{};
  StoredTable wordList;
  StoredTable words;
};

// A run of `count` elements from `start` lies inside a table of `size`.
bool runFits(std::int64_t start, std::int64_t count, std::size_t size) {
  return start >= 0 && count >= 0 && start + count <= static_cast<std::int64_t>(size);
}

// Reads a u32 count of records of `recordSize` bytes and steps over them;
// the count must fit the bytes that remain.
bool readTable(ByteReader& r, std::size_t recordSize, StoredTable& table) {
  table.count = r.u32();
  if (!r.ok() || r.remaining() / recordSize < table.count) return false;
  table.at = r.offset();
  return r.skip(std::size_t{table.count} * recordSize);
}

bool readLevelTables(ByteReader& r, int levelCount, std::array<StoredTable, kMaxTrieLevels>& levels) {
  for (int level = 0; level < levelCount; ++level)
    if (!readTable(r, kTrieNodeSize, levels[level])) return false;
  return true;
}

// The layout of the stream, every count checked against the bytes that
// remain and the stream ending with the word table.
bool findLayout(std::span<const std::uint8_t> bytes, ContextLayout& l) {
  ByteReader r(bytes);
  if (!readTable(r, kContextIndexEntrySize, l.index)) return false;
  // Leading zero counts are no dictionary: other files of the set start so.
  if (l.index.count == 0) return false;
  l.forwardLevelCount = r.i16();
  l.backwardLevelCount = r.i16();
  if (!r.ok() || l.forwardLevelCount < 0 || l.forwardLevelCount > kMaxTrieLevels || l.backwardLevelCount < 0 ||
      l.backwardLevelCount > kMaxTrieLevels)
    return false;
  if (!readLevelTables(r, l.forwardLevelCount, l.forward) || !readLevelTables(r, l.backwardLevelCount, l.backward))
    return false;
  if (!readTable(r, 4, l.wordList) || !readTable(r, kWordEntrySize, l.words)) return false;
  return r.ok() && r.remaining() == 0;
}

// Records of `table` where they lie in `bytes`; false when they are not
// aligned for T.
template <typename T>
bool viewTable(std::span<const std::uint8_t> bytes, const StoredTable& table, std::span<const T>& out) {
  const std::uint8_t* first = bytes.data() + table.at;
  if (reinterpret_cast<std::uintptr_t>(first) % alignof(T) != 0) return false;
  out = std::span<const T>(reinterpret_cast<const T*>(first), table.count);
  return true;
}

bool viewLayout(std::span<const std::uint8_t> bytes, const ContextLayout& l, ContextDictionary& c) {
  c.forwardLevelCount = l.forwardLevelCount;
  c.backwardLevelCount = l.backwardLevelCount;
  for (int level = 0; level < l.forwardLevelCount; ++level)
    if (!viewTable(bytes, l.forward[level], c.forward[level])) return false;
  for (int level = 0; level < l.backwardLevelCount; ++level)
    if (!viewTable(bytes, l.backward[level], c.backward[level])) return false;
  return viewTable(bytes, l.index, c.index) && viewTable(bytes, l.wordList, c.wordList) &&
         viewTable(bytes, l.words, c.words);
}

// The stored records field by field (a braced list reads in its order).
TrieNode readTrieNode(ByteReader& r) { return {r.i16(), r.i16(), r.i32()}; }
ContextIndexEntry readIndexEntry(ByteReader& r) { return {r.u16(), r.u16(), r.u32(), r.u16(), r.u16(), r.u32()}; }
WordEntry readWordEntry(ByteReader& r) { return {r.u16(), {r.u8(), r.u8(), r.u8(), r.u8(), r.u8(), r.u8()}}; }

// Converts the records of `table` into `copy` and views them in `out`.
template <typename T, typename ReadRecord>
bool convertTable(std::span<const std::uint8_t> bytes, const StoredTable& table, ReadRecord readRecord,
                  alloc::AllocArray<T>& copy, std::span<const T>& out) {
  if (!copy.allocate(table.count)) return false;
  ByteReader r(bytes);
  r.seek(table.at);
  for (T& record : copy) record = readRecord(r);
  out = std::span<const T>(copy.data(), copy.size());
  return true;
}

// kRcgOk or kRcgNoMemoryReading.
std::int16_t convertLayout(std::span<const std::uint8_t> bytes, const ContextLayout& l, ContextDictionary& c) {
  ContextDictionaryCopy& copy = c.copy;
  c.forwardLevelCount = l.forwardLevelCount;
  c.backwardLevelCount = l.backwardLevelCount;
  bool converted = convertTable(bytes, l.index, readIndexEntry, copy.index, c.index);
  for (int level = 0; converted && level < l.forwardLevelCount; ++level)
    converted = convertTable(bytes, l.forward[level], readTrieNode, copy.forward[level], c.forward[level]);
  for (int level = 0; converted && level < l.backwardLevelCount; ++level)
    converted = convertTable(bytes, l.backward[level], readTrieNode, copy.backward[level], c.backward[level]);
  converted = converted && convertTable(bytes, l.wordList, [](ByteReader& r) { return r.u32(); }, copy.wordList,
                                        c.wordList);
  converted = converted && convertTable(bytes, l.words, readWordEntry, copy.words, c.words);
  return converted ? kRcgOk : kRcgNoMemoryReading;
}

// Children stay inside the next level, word ends inside the word list.
bool levelsAreSound(const std::array<TrieLevel, kMaxTrieLevels>& levels, int levelCount, std::size_t wordListSize) {
  for (int level = 0; level < levelCount; ++level) {
    for (const TrieNode& node : levels[level]) {
      if (node.code == 0) {
        if (!runFits(node.start, -std::int64_t(node.count), wordListSize)) return false;
      } else if (node.count != 0) {
        if (level + 1 >= levelCount || !runFits(node.start, node.count, levels[level + 1].size())) return false;
      }
    }
  }
  return true;
}

bool indexIsSound(const ContextDictionary& c) {
  const std::size_t forwardRoots = c.forwardLevelCount > 0 ? c.forward[0].size() : 0;
  const std::size_t backwardRoots = c.backwardLevelCount > 0 ? c.backward[0].size() : 0;
  for (const auto& e : c.index) {
    if (e.forwardCount != 0 && !runFits(e.forwardStart, e.forwardCount, forwardRoots)) return false;
    if (e.backwardCount != 0 && !runFits(e.backwardStart, e.backwardCount, backwardRoots)) return false;
  }
  return true;
}

// Every step a walk may take lands inside the table it reads.
bool walksAreSound(const ContextDictionary& c) {
  if (!indexIsSound(c) || !levelsAreSound(c.forward, c.forwardLevelCount, c.wordList.size()) ||
      !levelsAreSound(c.backward, c.backwardLevelCount, c.wordList.size()))
    return false;
  for (std::uint32_t w : c.wordList)
    if (w >= c.words.size()) return false;
  return true;
}

std::int16_t fail(ContextDictionary& out, std::int16_t status) {
  out.reset();
  return status;
}

// Uses the mapped file's tables where they lie; kRcgBadFile as
// parseContextDictionary.
std::int16_t useInPlace(const std::string& path, FileBytes& file, const SetManifest* seals,
                        ContextDictionary& out) {
  ContextLayout layout;
  if (!findLayout(file.bytes(), layout) || !viewLayout(file.bytes(), layout, out)) return fail(out, kRcgBadFile);
  const FileSeal* seal = seals != nullptr ? seals->sealOfPath(path) : nullptr;
  const bool knownSound =
      seal != nullptr && contentKnownSound(*seals, *seal, file.identity(), kContextDictionaryCheck);
  if (!knownSound) {
    if (!walksAreSound(out)) return fail(out, kRcgBadFile);
    if (seal != nullptr) rememberContentSound(*seals, *seal, file.identity(), kContextDictionaryCheck);
  }
  // The mapping keeps its address when the dictionary takes it.
  out.mapped = file.take();
  return kRcgOk;
}

}  // namespace

void ContextDictionary::reset() { *this = ContextDictionary{}; }

std::int16_t parseContextDictionary(std::span<const std::uint8_t> bytes, ContextDictionary& out) {
  out.reset();
  ContextLayout layout;
  if (!findLayout(bytes, layout)) return fail(out, kRcgBadFile);
  if (const auto status = convertLayout(bytes, layout, out); status != kRcgOk) return fail(out, status);
  if (!walksAreSound(out)) return fail(out, kRcgBadFile);
  return kRcgOk;
}

std::int16_t readContextDictionary(const std::string& path, ContextDictionary& out, const SetManifest* seals) {
  out.reset();
  FileBytes file;
  const auto status = file.read(path, SIZE_MAX, seals);
  if (status == kRcgNoMemoryLoading) return kRcgNoMemoryReading;
  if (status != kRcgOk) return status;
  if constexpr (kInPlace) return useInPlace(path, file, seals, out);
  return parseContextDictionary(file.bytes(), out);
}

}  // namespace quvel::kestrun
