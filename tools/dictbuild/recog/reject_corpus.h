#pragma once
// The text corpus of the language reject dictionary: prose lines of the
// Japanese manual pages of named Debian packages (roff stripped), in the
// recogniser's code space. ASCII and half-width katakana become full
// width; spaces, tabs and what has no double-byte code become a break
// (0x8140, the full-width space, which the reject pass never examines).
// Pages are split by their place in the corpus into training, tuning and
// test pages.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quvel::dictbuild::recog {

inline constexpr std::uint16_t kCorpusBreak = 0x8140;

using CorpusLine = std::vector<std::uint16_t>;

// Codes of one UTF-8 text line as described above; runs of breaks are
// one break, and breaks at either end are dropped.
CorpusLine rejectCorpusCodes(const std::string& utf8);

// Packages whose texts are kept for evaluation and never enter a
// dictionary: naming one is refused.
bool isReservedTextPackage(const std::string& package);

// The gzip manual pages under `manuals` that the packages installed, from
// their file lists in `dpkgInfo` (<package>.list), each real file once, in
// path order. False with a message naming the list file when a package is
// not installed or reserved.
bool packageManualPages(const std::filesystem::path& dpkgInfo, const std::vector<std::string>& packages,
                        const std::filesystem::path& manuals, std::vector<std::filesystem::path>& pages,
                        std::string* error);

// The prose lines of a manual page: text lines (roff requests left out)
// with at least four kana or kanji.
std::vector<CorpusLine> manualPageProse(const std::string& roffText);

struct RejectCorpus {
  std::vector<CorpusLine> training;
  std::vector<CorpusLine> tuning;  // chooses the scales
  std::vector<CorpusLine> test;    // measures the chosen dictionary
  std::size_t pages = 0;
};

// Reads the pages and deals them out whole: of every 20 pages in path
// order, one goes to tuning, one to test and the rest to training.
RejectCorpus readRejectCorpus(const std::vector<std::filesystem::path>& pages);

// The surface forms of the word lists (EUC-JP CSV files, the surface the
// first field) in `folder`, one line per word, in file and row order.
// False with a message when the folder has no CSV file or the conversion
// is not available.
bool readWordSurfaces(const std::filesystem::path& folder, std::vector<CorpusLine>& words, std::string* error);

// Characters of a line that are not breaks.
std::size_t corpusCharCount(const CorpusLine& line);

}  // namespace quvel::dictbuild::recog
