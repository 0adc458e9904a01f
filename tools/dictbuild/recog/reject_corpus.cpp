/*
 * Turns gzipped manual pages and EUC-JP word lists into lines of Shift-JIS codes for counting and
 * measuring. The page paths come out of the package lists sorted and without duplicates, and that
 * order matters, because a page's position decides whether it trains, tunes or tests. Each page is
 * unpacked, stripped of roff markup line by line, decoded, widened to full-width forms and mapped
 * to codes. Words from the lists go through the same decoding and mapping, so a character gets the
 * same code from either source.
 */
#include "tools/dictbuild/recog/reject_corpus.h"

#include <iconv.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string_view>

#include "platform/base/cp932.h"
#include "tools/dictbuild/recog/line_test.h"

namespace fs = std::filesystem;

namespace quvel::dictbuild::recog {

namespace {

// Half-width katakana U+FF61..U+FF9F and their full-width forms.
constexpr char32_t kHalfWidthFirst = 0xFF61;
constexpr char32_t kFullWidthOfHalf[] =
    U"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜";
constexpr char32_t kHalfVoiced = 0xFF9E, kHalfSemiVoiced = 0xFF9F;

// The long vowel mark ー (0x815B) and the repeat mark 々 (0x8158) lie outside these ranges, so they
// do not count towards the kana and kanji a prose line needs.
bool isKanaOrKanji(std::uint16_t c) {
  return (c >= 0x829F && c <= 0x82F1) || (c >= 0x8340 && c <= 0x8396) || c >= 0x889F;
}

std::u32string decodeUtf8(const std::string& text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length and the top bits, and each following byte adds six more: E3
    // 81 82 gives 3, then 0xC1, then 0x3042 (あ).
    const int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t ch = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k < len && i + k < text.size(); ++k) ch = (ch << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += static_cast<std::size_t>(len);
    out += ch;
  }
  return out;
}

// A voicing mark after a full-width katakana that takes it joins it (the
// voiced form follows the plain one, the semi-voiced form the voiced one).
bool joinVoicing(std::u32string& out, char32_t mark) {
  static constexpr std::u32string_view kVoiceable = U"カキクケコサシスセソタチツテトハヒフヘホ";
  static constexpr std::u32string_view kSemiVoiceable = U"ハヒフヘホ";
  if (out.empty()) return false;
  char32_t& prev = out.back();
  // ヴ (U+30F4) does not directly follow ウ (U+30A6), so the step of one used below cannot reach it.
  if (mark == kHalfVoiced && prev == U'ウ') {
    prev = U'ヴ';
    return true;
  }
  if (mark == kHalfVoiced && kVoiceable.find(prev) != std::u32string_view::npos) {
    prev += 1;
    return true;
  }
  // From ハ (U+30CF), one step gives バ and two give パ.
  if (mark == kHalfSemiVoiced && kSemiVoiceable.find(prev) != std::u32string_view::npos) {
    prev += 2;
    return true;
  }
  return false;
}

std::u32string fullWidth(const std::u32string& text) {
  std::u32string out;
  for (char32_t ch : text) {
    // Printable ASCII keeps its order in the full-width block, so 'A' (0x41) becomes 0xFF21. The
    // space is left out and passes through unchanged.
    if (ch > 0x20 && ch < 0x7F) {
      out += ch - 0x21 + 0xFF01;
    } else if (ch >= kHalfWidthFirst && ch <= kHalfSemiVoiced) {
      // A mark that finds no katakana to join stays as a character of its own, ゛ or ゜, from the
      // end of the table.
      if ((ch == kHalfVoiced || ch == kHalfSemiVoiced) && joinVoicing(out, ch)) continue;
      out += kFullWidthOfHalf[ch - kHalfWidthFirst];
    } else {
      out += ch;
    }
  }
  return out;
}

// EUC-JP to UTF-8 through iconv.
class EucToUtf8 {
 public:
  EucToUtf8() : cd_(iconv_open("UTF-8", "EUC-JP")) {}
  ~EucToUtf8() {
    if (ok()) iconv_close(cd_);
  }
  EucToUtf8(const EucToUtf8&) = delete;
  EucToUtf8& operator=(const EucToUtf8&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  // Empty for text that does not convert.
  std::string operator()(const std::string& euc) {
    // A two-byte EUC-JP character takes at most three bytes in UTF-8, so twice the input is room
    // enough: 4 bytes in, at most 6 out, 12 reserved.
    std::string out(euc.size() * 2 + 4, '\0');
    char* src = const_cast<char*>(euc.data());
    std::size_t srcLeft = euc.size(), dstLeft = out.size();
    char* dst = out.data();
    // Resets the descriptor, so that a conversion that failed midway leaves no state behind for
    // the next one.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1)) return {};
    out.resize(out.size() - dstLeft);
    return out;
  }

 private:
  iconv_t cd_;
};

}  // namespace

CorpusLine rejectCorpusCodes(const std::string& utf8) {
  CorpusLine line;
  for (char32_t ch : fullWidth(decodeUtf8(utf8))) {
    std::uint16_t code = ch == 0x3000 ? kCorpusBreak : unicodeToSjisCode(ch);
    if (code < 0x8140) code = kCorpusBreak;
    // A run of breaks shrinks to one and a leading break is dropped. Inner breaks must stay: they
    // keep countLine from pairing characters that were not neighbours in the text.
    if (code == kCorpusBreak && (line.empty() || line.back() == kCorpusBreak)) continue;
    line.push_back(code);
  }
  if (!line.empty() && line.back() == kCorpusBreak) line.pop_back();
  return line;
}

bool isReservedTextPackage(const std::string& package) {
  return package == "gimp-help-ja" || package == "debian-reference-ja" || package == "debian-edu-doc-ja" ||
         package.rfind("texlive", 0) == 0;
}

bool packageManualPages(const fs::path& dpkgInfo, const std::vector<std::string>& packages, const fs::path& manuals,
                        std::vector<fs::path>& pages, std::string* error) {
  std::set<fs::path> seen;
  // The closing slash keeps out sibling folders whose names merely begin the same way, such as
  // ja.UTF-8 beside ja.
  const std::string prefix = manuals.lexically_normal().string() + "/";
  for (const std::string& package : packages) {
    const fs::path list = dpkgInfo / (package + ".list");
    if (isReservedTextPackage(package)) {
      if (error) *error = package + ": its text is reserved for evaluation";
      return false;
    }
    std::ifstream in(list);
    if (!in) {
      if (error) *error = list.string() + ": cannot be read (is " + package + " installed?)";
      return false;
    }
    for (std::string path; std::getline(in, path);) {
      if (path.rfind(prefix, 0) != 0 || !path.ends_with(".gz")) continue;
      std::error_code ec;
      if (!fs::is_regular_file(path, ec)) continue;  // symbolic links name a page seen elsewhere
      const fs::path real = fs::canonical(path, ec);
      if (!ec) seen.insert(real);
    }
  }
  // Reached only when every package passed, so a failure leaves the caller's list as it was.
  pages.assign(seen.begin(), seen.end());
  return true;
}

std::vector<CorpusLine> manualPageProse(const std::string& roffText) {
  std::vector<CorpusLine> lines;
  for (std::size_t start = 0; start < roffText.size();) {
    std::size_t end = roffText.find('\n', start);
    if (end == std::string::npos) end = roffText.size();
    CorpusLine line = rejectCorpusCodes(stripRoff(roffText.substr(start, end - start)));
    start = end + 1;
    if (std::count_if(line.begin(), line.end(), isKanaOrKanji) >= 4) lines.push_back(std::move(line));
  }
  return lines;
}

RejectCorpus readRejectCorpus(const std::vector<fs::path>& pages) {
  RejectCorpus corpus;
  for (const fs::path& page : pages) {
    // Whole pages are held out: lines of one page share their words, and
    // held-out lines should be as new to the counts as a reader's text.
    const std::size_t slot = corpus.pages++ % 20;
    auto& to = slot == 7 ? corpus.tuning : slot == 17 ? corpus.test : corpus.training;
    for (CorpusLine& line : manualPageProse(gunzipText(page))) to.push_back(std::move(line));
  }
  return corpus;
}

bool readWordSurfaces(const fs::path& folder, std::vector<CorpusLine>& words, std::string* error) {
  EucToUtf8 convert;
  if (!convert.ok()) {
    if (error) *error = "no EUC-JP to UTF-8 conversion";
    return false;
  }
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.path().extension() == ".csv") files.push_back(e.path());
  // Directory order is unspecified; sorting makes the word order repeatable.
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    if (error) *error = folder.string() + ": no word list (.csv)";
    return false;
  }
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    for (std::string row; std::getline(in, row);) {
      // The surface is the text before the first comma, or the whole row without one. Cutting
      // before conversion works because no byte of a multi-byte EUC-JP character equals a comma. A
      // row that does not convert comes back empty and falls to the length test, as do single
      // characters, which hold no pair to count.
      CorpusLine word = rejectCorpusCodes(convert(row.substr(0, row.find(','))));
      if (word.size() >= 2) words.push_back(std::move(word));
    }
  }
  return true;
}

// Leaves breaks out, so measure's minimum of three means real characters: two characters around a
// break count as 2, and no substitution is injected there.
std::size_t corpusCharCount(const CorpusLine& line) {
  return static_cast<std::size_t>(std::count_if(line.begin(), line.end(), [](std::uint16_t c) { return c != kCorpusBreak; }));
}

}  // namespace quvel::dictbuild::recog
