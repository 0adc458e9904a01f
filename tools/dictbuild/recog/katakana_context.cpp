/*
 * Turns dictionary CSV files into a katakana word list, and that list into flat trie tables for
 * looking up words around a character. readKatakanaWords converts and filters the surface forms,
 * merging duplicates in an ordered map. buildContextDictionary hangs each word on pointer tries at
 * each of its characters, then layOut flattens these into one array per level. Word numbers are
 * positions in the input list throughout, so the word entries and the shared word list that end
 * nodes point into must keep that order.
 */
#include "tools/dictbuild/recog/katakana_context.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iconv.h>
#include <map>
#include <memory>
#include <set>

#include "recog_jpn/context_dictionary.h"

namespace quvel::dictbuild::recog {

using kestrun::ContextIndexEntry;
using kestrun::TrieNode;
using kestrun::WordEntry;
using kestrun::ContextDictionaryImage;

// The gap at 0x837F is there because 0x7F is not a valid second byte in Shift JIS. Single-byte
// codes fail the test too, so half-width katakana do not count.
bool isKatakanaWordCode(std::uint16_t code) {
  return (code >= 0x8340 && code <= 0x8396 && code != 0x837F) || code == 0x815B || code == 0x817C;
}

namespace {

// The word flag the context check reads (the entry's byte at offset 4).
constexpr std::uint8_t kEmbeddedWordFlag = 2;

// EUC-JP text to CP932 bytes; false for what does not convert.
class EucToCp932 {
 public:
  // iconv_open reports failure with the value -1 rather than null, so ok() has to be checked
  // before convert() is called.
  EucToCp932() : cd_(iconv_open("CP932", "EUC-JP")) {}
  ~EucToCp932() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  EucToCp932(const EucToCp932&) = delete;
  EucToCp932& operator=(const EucToCp932&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  bool convert(const std::string& in, std::string& out) {
    // Two bytes of room for each input byte plus a little spare; the string is cut to the bytes
    // really written once the conversion succeeds. On failure its content is not meaningful.
    out.assign(in.size() * 2 + 4, '\0');
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char* dst = out.data();
    std::size_t dstLeft = out.size();
    // Puts the descriptor back in its initial state, so a line that failed halfway does not affect
    // the next one.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1)) return false;
    out.resize(out.size() - dstLeft);
    return true;
  }

 private:
  iconv_t cd_;
};

// Joins lead and trail bytes into one code: 0x83 0x41 becomes 0x8341, while a byte outside the
// lead ranges stands alone. A lead byte at the very end yields an empty list, which the caller's
// length check rejects.
std::vector<std::uint16_t> cp932Codes(const std::string& bytes) {
  std::vector<std::uint16_t> out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(bytes[i]);
    if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) {
      if (i + 1 >= bytes.size()) return {};
      out.push_back(static_cast<std::uint16_t>(b << 8 | static_cast<std::uint8_t>(bytes[++i])));
    } else {
      out.push_back(b);
    }
  }
  return out;
}

// One trie position while building. A node can both end words and have children, as when one word
// is the beginning of another.
struct Node {
  std::map<std::uint16_t, std::unique_ptr<Node>> children;  // ordered by unsigned code
  std::vector<std::uint32_t> words;
};

// An empty path records the word on the root itself, which happens for the last character going
// forward and the first going backward.
void insertPath(Node& root, const std::vector<std::uint16_t>& path, std::uint32_t word) {
  Node* n = &root;
  for (std::uint16_t c : path) {
    auto& child = n->children[c];
    if (!child) child = std::make_unique<Node>();
    n = child.get();
  }
  n->words.push_back(word);
}

// Lays out the tries below each root, level by level: the children of a
// node (its end node first) follow each other in the next level.
void layOut(const std::map<std::uint16_t, std::unique_ptr<Node>>& roots, bool forward,
            std::vector<std::vector<TrieNode>>& levels, std::vector<std::uint32_t>& wordList,
            std::map<std::uint16_t, std::pair<std::uint32_t, std::uint16_t>>& rootPlace) {
  // Nodes whose children are laid out in this round, starting with the roots. The roots get no
  // TrieNode of their own; their child ranges go to rootPlace.
  std::vector<const Node*> current;
  for (const auto& [code, node] : roots) {
    current.push_back(node.get());
    (void)forward;
  }
  std::vector<std::size_t> startOfParent;
  std::size_t rootIndex = 0;
  while (!current.empty()) {
    std::vector<TrieNode> level;
    std::vector<const Node*> next;
    for (const Node* parent : current) {
      const auto first = static_cast<std::uint32_t>(level.size());
      if (!parent->words.empty()) {
        // An end node has code 0 and a negative count: -2 means two words, listed from start in
        // wordList. The offset is absolute, so forward and backward tries can share one list.
        level.push_back(TrieNode{0, static_cast<std::int16_t>(-static_cast<int>(parent->words.size())),
                                 static_cast<std::int32_t>(wordList.size())});
        wordList.insert(wordList.end(), parent->words.begin(), parent->words.end());
      }
      for (const auto& [code, child] : parent->children) {
        level.push_back(TrieNode{static_cast<std::int16_t>(code), 0, 0});
        next.push_back(child.get());
      }
      startOfParent.push_back(first);
      (void)rootIndex;
    }
    // Fix the parents' child ranges: the parents are the previous level's
    // code nodes, in order.
    if (levels.empty()) {
      std::size_t i = 0;
      for (const auto& [code, node] : roots) {
        const auto count = static_cast<std::uint16_t>(node->children.size() + (node->words.empty() ? 0 : 1));
        rootPlace[code] = {static_cast<std::uint32_t>(startOfParent[i]), count};
        ++i;
      }
    } else {
      std::size_t i = 0;
      for (TrieNode& p : levels.back()) {
        // End nodes have no counterpart in current, so i must not advance for them; otherwise
        // later nodes would get the child ranges of their neighbours. This relies on no character
        // having code 0.
        if (p.code == 0) continue;
        p.start = static_cast<std::int32_t>(startOfParent[i]);
        const Node* n = current[i];
        p.count = static_cast<std::int16_t>(n->children.size() + (n->words.empty() ? 0 : 1));
        ++i;
      }
    }
    startOfParent.clear();
    levels.push_back(std::move(level));
    current = std::move(next);
  }
  if (!levels.empty() && levels.back().empty()) levels.pop_back();
}

}  // namespace

bool readKatakanaWords(const std::filesystem::path& folder, int embeddedCost, std::vector<KatakanaWord>& out,
                       std::string* error) {
  std::vector<std::filesystem::path> files;
  // A folder that cannot be opened sets ec and yields no entries, so it ends in the same error as
  // a folder without CSV files.
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec))
    if (e.path().extension() == ".csv") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    if (error) *error = "no dictionary sources (*.csv) in " + folder.string();
    return false;
  }
  EucToCp932 converter;
  if (!converter.ok()) {
    if (error) *error = "no EUC-JP to CP932 conversion";
    return false;
  }
  std::map<std::vector<std::uint16_t>, bool> words;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      // Splitting before conversion works on bytes because the bytes of a multibyte EUC-JP
      // character have the high bit set and cannot be mistaken for a comma.
      const auto comma = line.find(',');
      if (comma == std::string::npos || comma == 0) continue;
      std::string sjis;
      if (!converter.convert(line.substr(0, comma), sjis)) continue;
      const auto codes = cp932Codes(sjis);
      // A word of L characters needs L trie levels including the final end node, so the upper
      // limit keeps the tries within kMaxTrieLevels.
      if (codes.size() < 2 || codes.size() > static_cast<std::size_t>(kestrun::kMaxTrieLevels)) continue;
      if (!std::all_of(codes.begin(), codes.end(), isKatakanaWordCode)) continue;
      // Fields: surface, left id, right id, cost, ...
      int cost = 1 << 30;
      const auto c1 = line.find(',', comma + 1);
      const auto c2 = c1 == std::string::npos ? c1 : line.find(',', c1 + 1);
      const auto c3 = c2 == std::string::npos ? c2 : line.find(',', c2 + 1);
      // In "X,10,20,5000,..." c2 and c3 enclose 5000. A line without a comma after the cost keeps
      // the huge default, so the cost alone does not mark it embedded.
      if (c3 != std::string::npos) cost = std::atoi(line.substr(c2 + 1, c3 - c2 - 1).c_str());
      const bool embedded = codes.size() <= 3 || cost < embeddedCost;
      auto [it, added] = words.emplace(codes, embedded);
      // The same surface may occur with several costs; one embedded occurrence is enough, whatever
      // the order of the files.
      if (!added) it->second = it->second || embedded;
    }
  }
  // The output is replaced only here, so the error returns above leave the caller's list as it
  // was.
  out.clear();
  for (const auto& [codes, embedded] : words) out.push_back(KatakanaWord{codes, embedded});
  return true;
}

ContextDictionaryImage buildContextDictionary(const std::vector<KatakanaWord>& words) {
  std::map<std::uint16_t, std::unique_ptr<Node>> forward, backward;
  ContextDictionaryImage c;
  for (std::uint32_t w = 0; w < words.size(); ++w) {
    const auto& codes = words[w].codes;
    // For ABC the middle character B gets the forward path C and the backward path A; C gets an
    // empty forward path and the backward path B, A.
    for (std::size_t i = 0; i < codes.size(); ++i) {
      auto& f = forward[codes[i]];
      if (!f) f = std::make_unique<Node>();
      insertPath(*f, std::vector<std::uint16_t>(codes.begin() + i + 1, codes.end()), w);
      auto& b = backward[codes[i]];
      if (!b) b = std::make_unique<Node>();
      std::vector<std::uint16_t> before(codes.begin(), codes.begin() + i);
      std::reverse(before.begin(), before.end());
      insertPath(*b, before, w);
    }
    WordEntry e{};
    e.length = static_cast<std::uint16_t>(codes.size());
    e.rest[2] = words[w].embedded ? kEmbeddedWordFlag : 0;
    c.words.push_back(e);
  }
  std::map<std::uint16_t, std::pair<std::uint32_t, std::uint16_t>> forwardPlace, backwardPlace;
  // Both calls append to the same wordList, and the second continues after the entries of the
  // first.
  layOut(forward, true, c.forward, c.wordList, forwardPlace);
  layOut(backward, false, c.backward, c.wordList, backwardPlace);
  // A set gives the index in ascending code order, with one entry per character that joins its
  // forward and backward ranges.
  std::set<std::uint16_t> roots;
  for (const auto& [code, n] : forward) roots.insert(code);
  for (const auto& [code, n] : backward) roots.insert(code);
  for (std::uint16_t code : roots) {
    ContextIndexEntry e{};
    e.code = code;
    if (auto it = forwardPlace.find(code); it != forwardPlace.end()) {
      e.forwardStart = it->second.first;
      e.forwardCount = it->second.second;
    }
    if (auto it = backwardPlace.find(code); it != backwardPlace.end()) {
      e.backwardStart = it->second.first;
      e.backwardCount = it->second.second;
    }
    c.index.push_back(e);
  }
  return c;
}

}  // namespace quvel::dictbuild::recog
