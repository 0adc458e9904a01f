/*
 * Scores the text read from a page against its true text, once over the whole page and once line
 * by line. scorePage decodes both texts and takes one edit distance over all their characters,
 * then pairs each truth line with the read line sharing its longest common subsequence. Pairs of
 * similar length add to the found-line counts and give their substitutions, and the order of the
 * matched read lines gives the reading order score. lookAlikeKind sorts single substitutions into
 * kinds and keeps no state.
 */
#include "tools/readpage/page_score.h"

#include <algorithm>

namespace quvel::readpage {

namespace {

bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\u3000' || c == U'\f'; }

std::vector<std::u32string> nonBlankLines(std::u32string_view text) {
  std::vector<std::u32string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(U'\n', start);
    // A last line without a line feed ends with the text; start then passes the size and the loop
    // stops.
    if (end == std::u32string_view::npos) end = text.size();
    std::u32string line = withoutSpaces(text.substr(start, end - start));
    if (!line.empty()) lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// Length of the longest strictly rising subsequence.
std::size_t longestRise(const std::vector<std::size_t>& values) {
  // tails[k] is the smallest value that can end a rising run of k + 1 values. For 3, 1, 2 it goes
  // {3}, {1}, {1, 2}, so the result is 2. An equal value replaces its twin, so two truth lines
  // matched to one read line count once.
  std::vector<std::size_t> tails;
  for (std::size_t v : values) {
    auto it = std::lower_bound(tails.begin(), tails.end(), v);
    if (it == tails.end()) {
      tails.push_back(v);
    } else {
      *it = v;
    }
  }
  return tails.size();
}

}  // namespace

std::u32string decodeUtf8(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    // Number of continuation bytes the lead byte announces, or -1 for a byte that cannot start a
    // character.
    const int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    // For ASCII the bound is never reached; a longer sequence cut off by the end of the text gives
    // U+FFFD for its lead byte.
    if (extra < 0 || i + std::size_t(extra) >= text.size() + (extra == 0 ? 1 : 0)) {
      out += U'\uFFFD';
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload bits. E3 81 82 starts as 3, becomes 0xC1, then
    // U+3042.
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    bool valid = true;
    for (int k = 1; k <= extra; ++k) {
      const unsigned char t = static_cast<unsigned char>(text[i + std::size_t(k)]);
      valid = valid && (t >> 6) == 2;
      c = (c << 6) | (t & 0x3F);
    }
    out += valid ? c : U'\uFFFD';
    // After a bad continuation byte only the lead is skipped, so a good character right behind it
    // is still decoded.
    i += valid ? std::size_t(extra) + 1 : 1;
  }
  return out;
}

std::u32string withoutSpaces(std::u32string_view text) {
  std::u32string out;
  for (char32_t c : text) {
    if (isSpace(c)) continue;
    // Full-width Latin letters, digits and signs count as their ASCII
    // forms: which width a reader writes is a setting, not a misread.
    out += c >= U'\uFF01' && c <= U'\uFF5E' ? c - 0xFF01 + 0x21 : c;
  }
  return out;
}

std::size_t editDistance(std::u32string_view a, std::u32string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // One row of the distance table is enough: diagonal saves the previous row's value at j - 1,
    // which the loop has already overwritten.
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t up = row[j];
      row[j] = std::min({up + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[b.size()];
}

std::size_t commonSubsequence(std::u32string_view a, std::u32string_view b) {
  std::vector<std::size_t> row(b.size() + 1, 0);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = 0;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t up = row[j];
      // A match extends the run that ended before both characters, so "ABCD" and "ACBD" share 3.
      row[j] = a[i - 1] == b[j - 1] ? diagonal + 1 : std::max(up, row[j - 1]);
      diagonal = up;
    }
  }
  return row[b.size()];
}

std::vector<std::pair<char32_t, char32_t>> alignedSubstitutions(std::u32string_view a, std::u32string_view b) {
  const std::size_t w = b.size() + 1;
  // The whole table is kept, unlike in editDistance, because the walk back needs every row.
  std::vector<std::size_t> d((a.size() + 1) * w);
  for (std::size_t i = 0; i <= a.size(); ++i) d[i * w] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i)
    for (std::size_t j = 1; j <= b.size(); ++j)
      d[i * w + j] = std::min({d[(i - 1) * w + j] + 1, d[i * w + j - 1] + 1,
                               d[(i - 1) * w + j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
  std::vector<std::pair<char32_t, char32_t>> out;
  // Walks back from the end, preferring the diagonal step on ties. Once either text is used up,
  // only insertions or deletions remain, which yield no pairs.
  for (std::size_t i = a.size(), j = b.size(); i > 0 && j > 0;) {
    const std::size_t here = d[i * w + j];
    if (here == d[(i - 1) * w + j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)) {
      if (a[i - 1] != b[j - 1]) out.emplace_back(a[i - 1], b[j - 1]);
      --i, --j;
    } else if (here == d[(i - 1) * w + j] + 1) {
      --i;
    } else {
      --j;
    }
  }
  std::reverse(out.begin(), out.end());
  return out;
}

int lookAlikeKind(char32_t t, char32_t r) {
  auto pairIn = [&](std::u32string_view firsts, std::u32string_view seconds) {
    // The two lists are parallel: position k of one is the twin of position k of the other, so
    // they must stay equally long. Either direction matches.
    for (std::size_t k = 0; k < firsts.size(); ++k)
      if ((t == firsts[k] && r == seconds[k]) || (t == seconds[k] && r == firsts[k])) return true;
    return false;
  };
  if (pairIn(U"ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ", U"あいうえおつやゆよわアイウエオツヤユヨワカケ")) return 0;
  if (pairIn(U"へべぺ", U"ヘベペ")) return 1;
  if (pairIn(U"カロエニタトーハ", U"力口工二夕卜一八")) return 2;
  const bool latin = (t >= U'a' && t <= U'z') || (t >= U'A' && t <= U'Z');
  const bool twin = (r >= 0x391 && r <= 0x3C9) || (r >= 0x400 && r <= 0x4FF) || (r >= 0x2500 && r <= 0x257F);
  // One way only: a Greek or Cyrillic truth character read as Latin is not of this kind.
  if (latin && twin) return 3;
  return -1;
}

const char* lookAlikeKindName(int kind) {
  static constexpr const char* kNames[kLookAlikeKinds] = {"small/full-size kana", "hiragana/katakana twins",
                                                          "kana/kanji or sign twins", "Latin as Greek/Cyrillic"};
  return kind >= 0 && kind < kLookAlikeKinds ? kNames[kind] : "other";
}

PageScore scorePage(std::string_view truth, std::string_view read) {
  const std::u32string truthText = decodeUtf8(truth);
  const std::u32string readText = decodeUtf8(read);
  PageScore score;
  const std::u32string truthChars = withoutSpaces(truthText);
  score.truthChars = truthChars.size();
  // Line breaks are gone here, so a wrongly broken line costs nothing, while a line moved
  // elsewhere does count. Extra read text can push the errors above truthChars.
  score.errors = editDistance(truthChars, withoutSpaces(readText));

  const std::vector<std::u32string> truthLines = nonBlankLines(truthText);
  const std::vector<std::u32string> readLines = nonBlankLines(readText);
  score.truthLines = truthLines.size();
  std::vector<std::size_t> matched;
  for (const std::u32string& line : truthLines) {
    // Among equally good read lines, the first after the previous match:
    // near-identical lines (table rows, repeated phrases) keep their order.
    const std::size_t after = matched.empty() ? 0 : matched.back() + 1;
    std::size_t best = 0, bestIndex = 0;
    bool bestAfter = false;
    for (std::size_t r = 0; r < readLines.size(); ++r) {
      const std::size_t common = commonSubsequence(line, readLines[r]);
      const bool isAfter = r >= after;
      if (common > best || (common == best && isAfter && !bestAfter)) {
        best = common, bestIndex = r, bestAfter = isAfter;
      }
    }
    // A line of 9 characters needs 5 in common. A line dropped here still counts in truthLines and
    // so lowers both line shares.
    if (best * 2 < line.size() || best == 0) continue;
    matched.push_back(bestIndex);
    const std::u32string& read = readLines[bestIndex];
    const std::size_t longer = std::max(line.size(), read.size()), shorter = std::min(line.size(), read.size());
    // A truth line of 10 characters accepts read lines of 8 to 12.
    if ((longer - shorter) * 5 <= line.size()) {
      ++score.linesFound;
      score.foundChars += line.size();
      score.foundErrors += editDistance(line, read);
      for (const auto& pair : alignedSubstitutions(line, read)) score.substitutions.push_back(pair);
    }
  }
  score.linesInOrder = longestRise(matched);
  return score;
}

}  // namespace quvel::readpage
