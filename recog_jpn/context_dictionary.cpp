#include "recog_jpn/context_dictionary.h"

#include "platform/base/byte_order.h"
#include "recog_jpn/file_bytes.h"
#include "recog_jpn/kestrun.h"

namespace quvel::kestrun {

namespace {

std::int16_t fail(ContextDictionary& out, std::int16_t status) {
  out.reset();
  return status;
}

// A run of `count` elements from `start` lies inside a table of `size`.
bool runFits(std::int64_t start, std::int64_t count, std::size_t size) {
  return start >= 0 && count >= 0 && start + count <= static_cast<std::int64_t>(size);
}

// Reads a u32 count of records of `recordSize` bytes and allocates them;
// the count must fit the bytes that remain.
template <typename T>
std::int16_t readCountAndAllocate(ByteReader& r, std::size_t recordSize, alloc::AllocArray<T>& out) {
  const std::uint32_t count = r.u32();
  if (!r.ok() || r.remaining() / recordSize < count) return kRcgBadFile;
  if (!out.allocate(count)) return kRcgNoMemoryReading;
  return kRcgOk;
}

std::int16_t readLevels(ByteReader& r, int levelCount,
                        std::array<alloc::AllocArray<TrieNode>, kMaxTrieLevels>& levels) {
  for (int level = 0; level < levelCount; ++level) {
    if (const auto status = readCountAndAllocate(r, kTrieNodeSize, levels[level]); status != kRcgOk) return status;
    for (auto& node : levels[level]) {
      node.code = r.i16();
      node.count = r.i16();
      node.start = r.i32();
    }
  }
  return kRcgOk;
}

// Children stay inside the next level, word ends inside the word list.
bool levelsAreSound(const std::array<alloc::AllocArray<TrieNode>, kMaxTrieLevels>& levels, int levelCount,
                    std::size_t wordListSize) {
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

}  // namespace

void ContextDictionary::reset() { *this = ContextDictionary{}; }

std::int16_t parseContextDictionary(std::span<const std::uint8_t> bytes, ContextDictionary& out) {
  out.reset();
  ContextDictionary& c = out;
  ByteReader r(bytes);

  if (const auto status = readCountAndAllocate(r, kContextIndexEntrySize, c.index); status != kRcgOk)
    return fail(c, status);
  // Leading zero counts are no dictionary: other files of the set start so.
  if (c.index.size() == 0) return fail(c, kRcgBadFile);
  for (auto& e : c.index) {
    e.code = r.u16();
    e.forwardCount = r.u16();
    e.forwardStart = r.u32();
    e.backwardCount = r.u16();
    e.reserved = r.u16();
    e.backwardStart = r.u32();
  }

  c.forwardLevelCount = r.i16();
  c.backwardLevelCount = r.i16();
  if (!r.ok()) return fail(c, kRcgBadFile);
  if (c.forwardLevelCount < 0 || c.forwardLevelCount > kMaxTrieLevels || c.backwardLevelCount < 0 ||
      c.backwardLevelCount > kMaxTrieLevels)
    return fail(c, kRcgBadFile);
  if (const auto status = readLevels(r, c.forwardLevelCount, c.forward); status != kRcgOk) return fail(c, status);
  if (const auto status = readLevels(r, c.backwardLevelCount, c.backward); status != kRcgOk) return fail(c, status);

  if (const auto status = readCountAndAllocate(r, 4, c.wordList); status != kRcgOk) return fail(c, status);
  for (auto& w : c.wordList) w = r.u32();
  if (const auto status = readCountAndAllocate(r, kWordEntrySize, c.words); status != kRcgOk) return fail(c, status);
  for (auto& w : c.words) {
    w.length = r.u16();
    for (auto& b : w.rest) b = r.u8();
  }
  if (!r.ok() || r.remaining() != 0) return fail(c, kRcgBadFile);

  if (!indexIsSound(c) || !levelsAreSound(c.forward, c.forwardLevelCount, c.wordList.size()) ||
      !levelsAreSound(c.backward, c.backwardLevelCount, c.wordList.size()))
    return fail(c, kRcgBadFile);
  for (std::uint32_t w : c.wordList)
    if (w >= c.words.size()) return fail(c, kRcgBadFile);
  return kRcgOk;
}

std::int16_t readContextDictionary(const std::string& path, ContextDictionary& out, const SetManifest* seals) {
  out.reset();
  FileBytes file;
  const auto status = file.read(path, SIZE_MAX, seals);
  if (status == kRcgNoMemoryLoading) return kRcgNoMemoryReading;
  if (status != kRcgOk) return status;
  return parseContextDictionary(file.bytes(), out);
}

}  // namespace quvel::kestrun
