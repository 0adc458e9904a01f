#include "langmodel/word_lexicon.h"

#include <algorithm>

#include "langmodel/stored_model.h"
#include "platform/base/byte_order.h"

namespace quvel::langmodel {

namespace {

constexpr std::size_t kCountOffset = 8, kCodeCountOffset = 12, kLongestOffset = 16;

// Whether word a (la codes at a) comes strictly before word b: a proper
// prefix of b, or first differing by a smaller code.
bool wordsRise(const std::uint8_t* a, std::size_t la, const std::uint8_t* b, std::size_t lb) {
  const std::size_t common = la < lb ? la : lb;
  for (std::size_t k = 0; k < common; ++k) {
    const std::uint16_t ca = readLe16(a + 2 * k), cb = readLe16(b + 2 * k);
    if (ca != cb) return ca < cb;
  }
  return la < lb;
}

}  // namespace

std::vector<std::uint8_t> wordLexiconBytes(std::vector<Word> words) {
  std::erase_if(words, [](const Word& w) { return w.size() < 2 || w.size() > kLexiconMaxWordLength; });
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  std::size_t codes = 0, longest = 0;
  for (const Word& w : words) {
    codes += w.size();
    longest = std::max(longest, w.size());
  }
  std::vector<std::uint8_t> out;
  ByteWriter b(out);
  writeStoredMagic(b, kLexiconMagic);
  b.u32(static_cast<std::uint32_t>(words.size()));
  b.u32(static_cast<std::uint32_t>(codes));
  b.u16(static_cast<std::uint16_t>(longest));
  b.zeros(kLexiconHeaderSize - b.size());
  std::uint32_t at = 0;
  for (const Word& w : words) {
    b.u32(at);
    at += static_cast<std::uint32_t>(w.size());
  }
  b.u32(at);
  for (const Word& w : words)
    for (std::uint16_t c : w) b.u16(c);
  return out;
}

bool WordLexicon::parse(std::span<const std::uint8_t> bytes, std::string* error, ContentCheck content) {
  *this = WordLexicon();
  if (!storedHeadFits(bytes, kLexiconMagic, kLexiconHeaderSize, "not a word lexicon", error)) return false;
  const std::uint64_t words = readLe32(bytes.data() + kCountOffset);
  const std::uint64_t codes = readLe32(bytes.data() + kCodeCountOffset);
  const std::size_t longest = readLe16(bytes.data() + kLongestOffset);
  if (longest > kLexiconMaxWordLength) return failAt(error, kLongestOffset, "longest word out of range");
  if (kLexiconHeaderSize + (words + 1) * 4 + codes * 2 != bytes.size())
    return failAt(error, kCountOffset, "the counts do not match the file's size");
  starts_ = bytes.data() + kLexiconHeaderSize;
  codes_ = starts_ + (words + 1) * 4;
  words_ = static_cast<std::size_t>(words);
  longest_ = longest;
  auto fault = [&](std::size_t offset, const char* what) {
    *this = WordLexicon();
    return failAt(error, offset, what);
  };
  if (readLe32(starts_) != 0 || readLe32(starts_ + words * 4) != codes)
    return fault(kLexiconHeaderSize, "word starts do not cover the codes");
  if (content == ContentCheck::kKnownSound) return true;
  // One pass over the starts, each word compared with the one before it
  // where both lie in the codes.
  std::uint32_t from = 0;
  const std::uint8_t* before = nullptr;
  std::size_t beforeLength = 0;
  for (std::size_t i = 0; i < words_; ++i) {
    const std::uint32_t to = readLe32(starts_ + (i + 1) * 4);
    if (to < from || to - from < 2 || to - from > longest_ || to > codes)
      return fault(kLexiconHeaderSize + i * 4, "word length out of range");
    const std::uint8_t* word = codes_ + std::size_t(from) * 2;
    const std::size_t wordLength = to - from;
    if (before && !wordsRise(before, beforeLength, word, wordLength))
      return fault(kLexiconHeaderSize + i * 4, "words out of order");
    before = word;
    beforeLength = wordLength;
    from = to;
  }
  return true;
}

bool WordLexicon::narrow(std::size_t& lo, std::size_t& hi, std::size_t depth, std::uint16_t next) const {
  // Within the range, words end at `depth` first, then rise by the code at
  // `depth`.
  auto key = [&](std::size_t w) { return length(w) <= depth ? -1 : static_cast<long>(code(w, depth)); };
  std::size_t a = lo, b = hi;
  while (a < b) {
    const std::size_t mid = (a + b) / 2;
    if (key(mid) < static_cast<long>(next)) a = mid + 1; else b = mid;
  }
  std::size_t c = a, d = hi;
  while (c < d) {
    const std::size_t mid = (c + d) / 2;
    if (key(mid) <= static_cast<long>(next)) c = mid + 1; else d = mid;
  }
  lo = a;
  hi = c;
  return lo < hi;
}

std::size_t longestWordThrough(const WordLexicon& lexicon, std::span<const std::uint16_t> codes, std::size_t at) {
  std::size_t longest = 0;
  if (at >= codes.size() || lexicon.size() == 0) return 0;
  const std::size_t reach = lexicon.longest();
  for (std::size_t from = at + 1 > reach ? at + 1 - reach : 0; from <= at; ++from) {
    std::size_t lo = 0, hi = lexicon.size();
    for (std::size_t depth = 0; from + depth < codes.size() && depth < reach; ++depth) {
      if (!lexicon.narrow(lo, hi, depth, codes[from + depth])) break;
      // The range's first word is its shortest: whole when it ends here.
      if (from + depth >= at && lexicon.length(lo) == depth + 1) longest = std::max(longest, depth + 1);
    }
  }
  return longest;
}

namespace {

using Choices = std::span<const std::vector<std::uint16_t>>;

bool offers(const std::vector<std::uint16_t>& codes, std::uint16_t code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Whether word `w` of `length` characters, placed at `from`, has one of
// the choices at each place after `at`.
bool wordEndsIn(const WordLexicon& lexicon, std::size_t w, std::size_t length, Choices choices, std::size_t from,
                std::size_t at) {
  if (from + length > choices.size()) return false;
  for (std::size_t j = at + 1 - from; j < length; ++j)
    if (!offers(choices[from + j], lexicon.code(w, j))) return false;
  return true;
}

struct CompletionSearch {
  const WordLexicon& lexicon;
  Choices choices;
  std::size_t from, before, shortest;
  std::vector<std::vector<std::uint16_t>>& fits;

  // The characters at place `depth` of the words of [lo, hi) that end in
  // the choices after it: completions of the box there.
  void complete(std::size_t lo, std::size_t hi, std::size_t depth) {
    const std::size_t at = from + depth;
    for (std::size_t w = lo; w < hi; ++w) {
      const std::size_t length = lexicon.length(w);
      if (length <= depth || length < shortest || !wordEndsIn(lexicon, w, length, choices, from, at)) continue;
      if (const std::uint16_t code = lexicon.code(w, depth); !offers(choices[at], code)) fits[at].push_back(code);
    }
  }
  // Follows the words of [lo, hi), whose first `depth` characters stand
  // in the choices from `from`, on through the choices; each place at
  // least `before` deep takes its turn as the box.
  void walk(std::size_t lo, std::size_t hi, std::size_t depth) {
    const std::size_t at = from + depth;
    if (at >= choices.size()) return;
    if (depth >= before) complete(lo, hi, depth);
    for (const std::uint16_t code : choices[at]) {
      std::size_t a = lo, b = hi;
      if (lexicon.narrow(a, b, depth, code)) walk(a, b, depth + 1);
    }
  }
};

}  // namespace

std::vector<std::vector<std::uint16_t>> wordCompletions(const WordLexicon& lexicon, Choices choices,
                                                        std::size_t before, std::size_t shortest) {
  std::vector<std::vector<std::uint16_t>> fits(choices.size());
  if (lexicon.size() == 0 || before == 0) return fits;
  for (std::size_t from = 0; from + before < choices.size(); ++from)
    CompletionSearch{lexicon, choices, from, before, shortest, fits}.walk(0, lexicon.size(), 0);
  for (std::vector<std::uint16_t>& codes : fits) {
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  }
  return fits;
}

}  // namespace quvel::langmodel
