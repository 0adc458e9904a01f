#include "recog_jpn/address_keywords.h"

#include <algorithm>
#include <array>

#include "records/records.h"
#include "recog_jpn/dictionary_set.h"
#include "recog_jpn/kestrun.h"

namespace quvel::kestrun {

namespace {

struct AddressKeyword {
  std::uint16_t length;  // characters
  std::array<std::uint16_t, 2> codes;
};

// 都 道 府 県 市 郡 区 町 村 丁目; the index is the keyword's id.
constexpr std::array<AddressKeyword, kAddressKeywordCount> kKeywords = {{
    {1, {0x9373, 0}},
    {1, {0x93B9, 0}},
    {1, {0x957B, 0}},
    {1, {0x8CA7, 0}},
    {1, {0x8E73, 0}},
    {1, {0x8C53, 0}},
    {1, {0x8BE6, 0}},
    {1, {0x92AC, 0}},
    {1, {0x91BA, 0}},
    {2, {0x929A, 0x96DA}},
}};

// The candidates a box holds: its count, kept inside the record.
int candidatesOf(const Recg& box) { return std::clamp<int>(box.candidateCount, 0, kRecgCandidates); }

bool hasCandidate(const Recg& box, std::uint16_t code) {
  const int n = candidatesOf(box);
  return std::find(box.codes, box.codes + n, code) != box.codes + n;
}

// The first keyword whose first character is `code`, or -1.
int keywordStartingWith(std::uint16_t code) {
  for (int id = 0; id < kAddressKeywordCount; ++id)
    if (kKeywords[id].codes[0] == code) return id;
  return -1;
}

}  // namespace

int matchKeywordTail(int id, int k, const Recg* node, const Recg* end) {
  if (id < 0 || id >= kAddressKeywordCount) return 0;
  // The walk is bounded by the keyword's length (at most two boxes).
  for (; k < kKeywords[id].length; ++k, node = node->next) {
    if (node == nullptr || node == end) return 0;
    if (!hasCandidate(*node, kKeywords[id].codes[k])) return 0;
  }
  return 1;
}

}  // namespace quvel::kestrun

using namespace quvel::kestrun;

std::int32_t getAddressKeywordID(const Recg* box, const void* /*reserved*/, const Recg* end) {
  if (box == nullptr) return -1;
  for (int j = 0; j < candidatesOf(*box); ++j) {
    const int id = keywordStartingWith(box->codes[j]);
    if (id >= 0 && matchKeywordTail(id, 1, box->next, end) == 1) return id;
  }
  return -1;
}

void getKeywordRank(std::int32_t id, std::uint8_t* out) {
  if (out == nullptr || id < 0 || id >= kAddressKeywordCount) return;
  const KeywordRankPair& ranks = dictionarySet().keywordRanks[static_cast<std::size_t>(id)];
  out[0] = static_cast<std::uint8_t>(ranks.first);
  out[1] = static_cast<std::uint8_t>(ranks.second);
}
