// The learned-code bitmap and the only-learned switch (SetOnlyLearnDic,
// GetLearnAttr): which codes the learning dictionaries teach.

#include <array>
#include <cstdint>
#include <vector>

#include "recog_jpn/dictionary_set.h"
#include "recog_jpn/kestrun.h"

namespace quvel::kestrun {

namespace {

// One bit per 16-bit code: byte code / 8, bit code mod 8 from the least
// significant.
struct LearnedCodeMap {
  std::uint32_t onlyLearned = 0;
  std::array<std::uint8_t, 8192> bits{};

  void set(std::uint16_t code) { bits[code >> 3] |= static_cast<std::uint8_t>(1u << (code & 7)); }
  bool has(std::uint16_t code) const { return (bits[code >> 3] >> (code & 7)) & 1u; }
};

LearnedCodeMap& learnedCodeMap() {
  static LearnedCodeMap map;
  return map;
}

// Marks the codes of the system-application templates, and of the user
// templates whose first link is not disabled (a deleted template teaches
// nothing).
void markLearnedCodes(const DictionarySet& s, LearnedCodeMap& map) {
  const LearningTables& learning = s.learning;
  for (std::size_t i = 0; i < learning.systemCount && i < learning.templates.size(); ++i)
    map.set(learning.templates[i].code);
  if (!learning.userAttached || learning.templates.size() <= learning.systemCount) return;
  // The flags of each user template's first link; 0 for none yet.
  constexpr std::uint32_t kNoLinkSeen = 0;
  constexpr std::uint32_t kLinkSeen = 0x10000;
  std::vector<std::uint32_t> firstLink(learning.templates.size() - learning.systemCount, kNoLinkSeen);
  // The learned links of one template lie in one run.
  for (const GreenLinkRun& run : s.greenLinks.runs()) {
    for (const ClusterLink& l : run.links) {
      if ((l.flags & kLinkLearned) == 0 || l.child < learning.systemCount || l.child >= learning.templates.size())
        continue;
      std::uint32_t& first = firstLink[l.child - learning.systemCount];
      if (first == kNoLinkSeen) first = kLinkSeen | l.flags;
    }
  }
  for (std::size_t u = 0; u < firstLink.size(); ++u) {
    const CharTemplate& t = learning.templates[learning.systemCount + u];
    if (firstLink[u] == kNoLinkSeen || (firstLink[u] & kLinkDisabled) != 0 || (t.flags & kTemplateDeleted) != 0)
      continue;
    map.set(t.code);
  }
}

}  // namespace

}  // namespace quvel::kestrun

using namespace quvel::kestrun;

std::int16_t SetOnlyLearnDic(std::uint32_t value) {
  LearnedCodeMap& map = learnedCodeMap();
  map.onlyLearned = value;
  map.bits.fill(0);
  if (value == 1) markLearnedCodes(dictionarySet(), map);
  return 0;
}

std::int16_t GetLearnAttr(std::uint16_t code) {
  const LearnedCodeMap& map = learnedCodeMap();
  if (map.onlyLearned == 0) return 1;
  return map.has(code) ? 1 : 0;
}
