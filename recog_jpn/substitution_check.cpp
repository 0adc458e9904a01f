#include "recog_jpn/substitution_check.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "records/records.h"
#include "platform/alloc/alloc.h"
#include "recog_jpn/kestrun.h"

namespace quvel::kestrun {

namespace {

using CodePair = std::pair<std::uint16_t, std::uint16_t>;

// Small and capital full-width letters whose glyphs differ only in size:
// ｃ ｏ ｐ ｓ ｕ ｖ ｗ ｘ ｚ.
constexpr std::array<CodePair, 9> kCasePairs = {{
    {0x8283, 0x8262},
    {0x828F, 0x826E},
    {0x8290, 0x826F},
    {0x8293, 0x8272},
    {0x8295, 0x8274},
    {0x8296, 0x8275},
    {0x8297, 0x8276},
    {0x8298, 0x8277},
    {0x829A, 0x8279},
}};

// Small and large kana: ぁ ぃ ぅ ぇ ぉ っ ゃ ゅ ょ ゎ, ァ ィ ゥ ェ ォ ッ ャ ュ ョ ヮ ヵ ヶ.
constexpr std::array<CodePair, 22> kKanaPairs = {{
    {0x829F, 0x82A0}, {0x82A1, 0x82A2}, {0x82A3, 0x82A4}, {0x82A5, 0x82A6}, {0x82A7, 0x82A8}, {0x82C1, 0x82C2},
    {0x82E1, 0x82E2}, {0x82E3, 0x82E4}, {0x82E5, 0x82E6}, {0x82EC, 0x82ED}, {0x8340, 0x8341}, {0x8342, 0x8343},
    {0x8344, 0x8345}, {0x8346, 0x8347}, {0x8348, 0x8349}, {0x8362, 0x8363}, {0x8383, 0x8384}, {0x8385, 0x8386},
    {0x8387, 0x8388}, {0x838E, 0x838F}, {0x8395, 0x834A}, {0x8396, 0x8350},
}};

// 、 。 ， ． ・ ゛ ゜ ´ ｀ ´ ‘ ’ (´ is listed twice).
constexpr std::array<std::uint16_t, 12> kPunctuationTargets = {0x8141, 0x8142, 0x8143, 0x8144, 0x8145, 0x814A,
                                                                0x814B, 0x814C, 0x814D, 0x814C, 0x8165, 0x8166};

template <std::size_t N>
bool inPairs(const std::array<CodePair, N>& pairs, std::uint16_t a, std::uint16_t b) {
  return std::any_of(pairs.begin(), pairs.end(), [&](const CodePair& p) {
    return (p.first == a && p.second == b) || (p.first == b && p.second == a);
  });
}

// The caller's pairs, owned by the recogniser's allocator.
class UserPairs {
 public:
  UserPairs() = default;
  UserPairs(const UserPairs&) = delete;
  UserPairs& operator=(const UserPairs&) = delete;
  ~UserPairs() { release(); }

  void release() {
    FREE(from_, bytes());
    FREE(to_, bytes());
    from_ = to_ = nullptr;
    count_ = 0;
  }

  // Copies count pairs; false (nothing held) when out of memory.
  bool assign(std::int32_t count, const std::uint16_t* from, const std::uint16_t* to) {
    release();
    if (count == 0) return true;
    const std::size_t size = static_cast<std::size_t>(count) * sizeof(std::uint16_t);
    auto* f = static_cast<std::uint16_t*>(MALLOC(size));
    auto* t = static_cast<std::uint16_t*>(MALLOC(size));
    if (f == nullptr || t == nullptr) {
      FREE(f, size);
      FREE(t, size);
      return false;
    }
    std::copy(from, from + count, f);
    std::copy(to, to + count, t);
    from_ = f;
    to_ = t;
    count_ = count;
    return true;
  }

  bool allows(std::uint16_t reading, std::uint16_t code) const {
    for (std::int32_t i = 0; i < count_; ++i)
      if ((from_[i] == 0 || from_[i] == reading) && to_[i] == code) return true;
    return false;
  }

 private:
  std::size_t bytes() const { return static_cast<std::size_t>(count_) * sizeof(std::uint16_t); }

  std::uint16_t* from_ = nullptr;
  std::uint16_t* to_ = nullptr;
  std::int32_t count_ = 0;
};

// Process-wide state of the substitution check.
std::uint32_t substitutionMode = 0;
UserPairs userPairs;

}  // namespace

bool isCasePair(std::uint16_t a, std::uint16_t b) { return inPairs(kCasePairs, a, b); }

bool isKanaPair(std::uint16_t a, std::uint16_t b) { return inPairs(kKanaPairs, a, b); }

bool isPunctuationTarget(std::uint16_t code) {
  return std::find(kPunctuationTargets.begin(), kPunctuationTargets.end(), code) != kPunctuationTargets.end();
}

}  // namespace quvel::kestrun

using namespace quvel::kestrun;

std::int32_t SetPostProcMode(std::uint32_t mode, std::int32_t count, const std::uint16_t* fromCodes,
                             const std::uint16_t* toCodes) {
  substitutionMode = mode;
  const std::uint32_t both = kSubstitutionCheckingBit | kSubstitutionUserPairsBit;
  if ((mode & both) != both) return 0;
  // A count the arrays cannot back is refused like a failed allocation:
  // nothing of the caller's memory is read.
  if (count < 0 || (count > 0 && (fromCodes == nullptr || toCodes == nullptr))) {
    userPairs.release();
    return -1;
  }
  return userPairs.assign(count, fromCodes, toCodes) ? 0 : -1;
}

std::int32_t CheckValidCode(const Recg* box, std::uint16_t code) {
  const std::uint32_t mode = substitutionMode;
  if ((mode & kSubstitutionCheckingBit) == 0) return 1;
  if (box == nullptr) return 0;
  const std::uint16_t reading = box->codes[0];
  if ((mode & kSubstitutionCaseBit) != 0 && isCasePair(reading, code)) return 1;
  if ((mode & kSubstitutionKanaBit) != 0 && isKanaPair(reading, code)) return 1;
  if ((mode & kSubstitutionPunctuationBit) != 0 && isPunctuationTarget(code)) return 1;
  if ((mode & kSubstitutionUserPairsBit) != 0 && userPairs.allows(reading, code)) return 1;
  return 0;
}
