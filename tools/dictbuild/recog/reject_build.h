#pragma once
// `dictbuild langreject`: the language reject dictionary "LangRjct.dic"
// from the prose of the Japanese manual pages.
//
// Characters: the most frequent ones of the training lines, at most
// `size`, and every other non-kanji class of the recogniser, ordered by
// class (0 hiragana, 1 katakana with ー, 2 kanji, 3 Latin letters,
// 4 digits, 5 punctuation and symbols, capped so its trigram tables stay
// small, 6 the other symbols and letters), then by frequency. Counts:
// frequencies, bigrams and, for the four trigram groups, the trigrams
// whose judged character (first, middle or last) is of the group's class.
//
// The reject pass compares counts with fixed numbers, so the bigram and
// trigram counts are smoothed (a share of the count expected from the
// characters, or from the two pairs of a trigram, is added) and multiplied
// by scales, all chosen on the tuning lines: of the settings that mark at
// most 1 % of correct characters, the one that marks the most injected
// look-alike substitutions. Frequencies stay raw counts, except that a
// non-kanji is stored as seen at least as often as the reject pass needs
// to judge it. The marks are those of the engine's own reject pass
// (markUnlikelyInList); the figures on the test lines are measured on the
// file as the engine's reader reads it back.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace quvel::dictbuild::recog {

struct RejectBuildOptions {
  std::filesystem::path out;  // folder of LangRjct.dic
  std::filesystem::path manuals = "/usr/share/man/ja";
  std::filesystem::path dpkgInfo = "/var/lib/dpkg/info";
  std::vector<std::string> packages = {"manpages-ja", "manpages-ja-dev"};
  std::filesystem::path words;     // word lists (mecab-ipadic's CSV) joining the training lines; none when empty
  std::filesystem::path misreads;  // evaluation misreads (truth, read); the look-alike table when empty
  std::size_t size = 3000;         // frequent characters in the dictionary at most
  std::size_t maxPages = 0;        // 0: every page
  double maxMarkRate = 0.01;       // of correct characters, on the tuning lines
  std::function<void(const std::string&)> progress;
};

struct RejectMeasure {
  std::size_t chars = 0, marked = 0;          // correct characters and those marked
  std::size_t injected = 0, caught = 0;       // injected substitutions and those marked
  double markRate() const { return chars ? double(marked) / double(chars) : 0.0; }
  double caughtShare() const { return injected ? double(caught) / double(injected) : 0.0; }
};

struct RejectScaleTrial {
  double bigramScale = 0, trigramScale = 0, smoothing = 0;
  RejectMeasure tuning;
};

struct RejectBuildFigures {
  std::size_t words = 0;
  std::size_t pages = 0, trainingLines = 0, tuningLines = 0, testLines = 0, trainingChars = 0;
  std::size_t characters = 0;                      // N
  std::size_t rareCharacters = 0;                  // non-kanji beyond the most frequent
  std::vector<std::pair<int, int>> classRanges;   // first, last index per class
  std::size_t substitutionPairs = 0;
  std::string pairSource;
  std::vector<RejectScaleTrial> trials;
  RejectScaleTrial chosen;
  bool withinRate = false;  // some pair stayed within the rate on the tuning lines
  RejectMeasure test;       // the written file on the test lines
  std::uint64_t fileBytes = 0;
  double seconds = 0;
};

bool buildRejectDictionary(const RejectBuildOptions& options, RejectBuildFigures& figures, std::string* error);

// The whole report, and the short key figures kept with the sources.
std::string rejectReportText(const RejectBuildFigures& figures);
std::string rejectKeyFigures(const RejectBuildFigures& figures);

}  // namespace quvel::dictbuild::recog
