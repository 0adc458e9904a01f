// Fuzz driver of the context dictionary parser (parseContextDictionary).
// The input is a whole "brevik10deepblue.lin". An accepted dictionary is
// walked the way the katakana word check walks it: from every index entry
// into the first level, from every node to its children in the next level,
// from every word end into the word list and on into the word table. Each
// step must land inside the table it reads.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/fuzz_check.h"
#include "recog_jpn/context_dictionary.h"
#include "recog_jpn/kestrun.h"

namespace {

using namespace quvel::kestrun;
using quvel::fuzz::fuzzCheck;

// A run of `count` entries from `start` inside a table of `size`.
bool runInside(std::int64_t start, std::int64_t count, std::size_t size) {
  return start >= 0 && count >= 0 && start + count <= static_cast<std::int64_t>(size);
}

void walkLevels(const ContextDictionary& c, const std::array<TrieLevel, kMaxTrieLevels>& levels, int levelCount) {
  for (int level = 0; level < levelCount; ++level) {
    for (const TrieNode& node : levels[level]) {
      if (node.code == 0) {
        const std::int64_t words = -static_cast<std::int64_t>(node.count);
        fuzzCheck(runInside(node.start, words, c.wordList.size()), "word end outside the word list");
      } else if (node.count != 0) {
        fuzzCheck(level + 1 < levelCount, "children below the last level");
        fuzzCheck(runInside(node.start, node.count, levels[level + 1].size()), "children outside the next level");
      }
    }
  }
}

void walkAccepted(const ContextDictionary& c) {
  fuzzCheck(c.forwardLevelCount >= 0 && c.forwardLevelCount <= kMaxTrieLevels, "forward level count");
  fuzzCheck(c.backwardLevelCount >= 0 && c.backwardLevelCount <= kMaxTrieLevels, "backward level count");
  for (const ContextIndexEntry& e : c.index) {
    if (e.forwardCount != 0)
      fuzzCheck(c.forwardLevelCount > 0 && runInside(e.forwardStart, e.forwardCount, c.forward[0].size()),
                "index entry outside the forward roots");
    if (e.backwardCount != 0)
      fuzzCheck(c.backwardLevelCount > 0 && runInside(e.backwardStart, e.backwardCount, c.backward[0].size()),
                "index entry outside the backward roots");
  }
  walkLevels(c, c.forward, c.forwardLevelCount);
  walkLevels(c, c.backward, c.backwardLevelCount);
  // Word ends share the word list: each entry is checked once.
  for (std::uint32_t word : c.wordList) fuzzCheck(word < c.words.size(), "word list entry outside the word table");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ContextDictionary context;
  const std::int16_t status = parseContextDictionary(std::span(data, size), context);
  if (status == kRcgOk) {
    walkAccepted(context);
  } else {
    fuzzCheck(context.index.empty() && context.wordList.empty() && context.forwardLevelCount == 0,
              "refused dictionary kept tables");
  }
  return 0;
}
