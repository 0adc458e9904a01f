#include "tools/dictbuild/recog/reject_build.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <new>
#include <sstream>
#include <stdexcept>

#include "engine/linerecog/lang_reject_format.h"
#include "engine/linerecog/lang_reject_marks.h"
#include "records/recg_list.h"
#include "recog_jpn/look_alike_table.h"
#include "tools/dictbuild/charset.h"
#include "tools/dictbuild/recog/reject_corpus.h"
#include "tools/dictbuild/seeded_random.h"

namespace fs = std::filesystem;

namespace quvel::dictbuild::recog {

namespace {

using dorvane::LangRejectClassRange;
using dorvane::LangRejectContent;
using dorvane::LangRejectTables;
using dorvane::kLangRejectGroupClass;
using dorvane::kLangRejectGroups;
using dorvane::kLangRejectTablesPerGroup;

constexpr int kClasses = 7;
constexpr int kKanjiClass = 2;
constexpr int kSymbolClass = 5;
// Symbols, letters and marks that no trigram group judges: the symbols
// beyond kMaxSymbols and the rare codes that join the frequent ones.
constexpr int kOtherClass = 6;
// Symbols beyond these many join the other class: each one in the symbol
// class widens the symbol group's three cubic tables.
constexpr std::size_t kMaxSymbols = 64;
constexpr std::array<double, 2> kBigramScales = {16, 64};
constexpr std::array<double, 3> kTrigramScales = {64, 256, 1024};
// Weight of the expected count added to every n-gram (0: raw counts).
constexpr std::array<double, 6> kSmoothings = {0, 0.01, 0.02, 0.05, 0.2, 1};
constexpr const char* kClassNames[kClasses] = {"hiragana", "katakana", "kanji", "Latin", "digits", "symbols", "other"};

int rejectClassOf(std::uint16_t c) {
  if (c == 0x815B) return 1;                      // ー
  if (c == 0x8158) return 2;                      // 々
  if (c >= 0x829F && c <= 0x82F1) return 0;
  if (c >= 0x8340 && c <= 0x8396) return 1;
  if (c >= 0x889F && c < 0xEB00) return 2;
  if ((c >= 0x8260 && c <= 0x8279) || (c >= 0x8281 && c <= 0x829A)) return 3;
  if (c >= 0x824F && c <= 0x8258) return 4;
  return kSymbolClass;
}

// The dictionary's characters and the counts of the training lines.
struct RejectCounts {
  std::vector<std::uint16_t> codes;  // by index
  std::vector<std::int8_t> classOf;
  std::array<LangRejectClassRange, kClasses> ranges{};
  std::vector<std::int32_t> indexOf = std::vector<std::int32_t>(65536, -1);
  std::vector<std::uint64_t> frequency = std::vector<std::uint64_t>(65536, 0);  // by code
  std::vector<std::uint32_t> bigram;
  std::array<std::int32_t, kLangRejectGroups> groupSizes{};
  std::array<std::array<std::vector<std::uint32_t>, kLangRejectTablesPerGroup>, kLangRejectGroups> trigrams;
  // For the expected counts: characters of the dictionary in the lines, and
  // per group the single characters and pairs by mapped index.
  std::uint64_t indexedChars = 0;
  std::size_t rareAdded = 0;  // non-kanji beyond the most frequent characters
  std::array<std::vector<std::uint64_t>, kLangRejectGroups> mappedSingles, mappedPairs;

  std::size_t side(int k) const { return static_cast<std::size_t>(groupSizes[k] + kClasses); }
  std::size_t mapped(int k, int index) const {
    const int g = kLangRejectGroupClass[k];
    const int cls = classOf[index];
    return static_cast<std::size_t>(cls == g ? index - ranges[g].first : ranges[g].last - ranges[g].first + 1 + cls);
  }
};

// The recogniser's classes that are not kanji (JIS rows 1-8 and NEC row
// 13: kana, symbols, Latin, Greek and Cyrillic letters, box drawing,
// numbers in circles), in code order.
std::vector<std::uint16_t> recogniserNonKanji() {
  std::vector<std::uint16_t> codes;
  for (const CharClass& c : enumerateCharset())
    if (c.group == CharGroup::NonKanji || c.group == CharGroup::Nec13) codes.push_back(c.code);
  return codes;
}

// The `size` most frequent characters of the training lines, and after
// them every non-kanji class of the recogniser: a misread often turns a
// common character into a rare symbol or a letter of another script (Ｈ
// into the Cyrillic н, 。 into ゜), and the reject pass judges only the
// characters the dictionary lists. Symbols beyond kMaxSymbols go to the
// other class.
bool chooseCharacters(std::size_t size, RejectCounts& c, std::string* error) {
  std::vector<std::uint16_t> byCount;
  for (std::size_t code = 0; code < 65536; ++code)
    if (c.frequency[code] > 0) byCount.push_back(static_cast<std::uint16_t>(code));
  std::stable_sort(byCount.begin(), byCount.end(),
                   [&](std::uint16_t a, std::uint16_t b) { return c.frequency[a] > c.frequency[b]; });
  std::array<std::vector<std::uint16_t>, kClasses> members;
  std::vector<bool> chosen(65536, false);
  std::size_t taken = 0;
  for (std::uint16_t code : byCount) {
    if (taken == size) break;
    auto& m = members[rejectClassOf(code)];
    if (rejectClassOf(code) == kSymbolClass && m.size() == kMaxSymbols) continue;
    m.push_back(code);
    chosen[code] = true;
    ++taken;
  }
  const std::vector<std::uint16_t> nonKanji = recogniserNonKanji();
  if (nonKanji.empty()) {
    if (error) *error = "the recogniser's character set is not available (no CP932 conversion)";
    return false;
  }
  for (std::uint16_t code : nonKanji) {
    if (chosen[code]) continue;
    const int cls = rejectClassOf(code);
    members[cls == kSymbolClass ? kOtherClass : cls].push_back(code);
    ++c.rareAdded;
  }
  for (int cls = 0; cls < kClasses; ++cls) {
    if (members[cls].empty()) {
      if (error) *error = std::string("the corpus has no ") + kClassNames[cls] + " among its characters";
      return false;
    }
    c.ranges[cls].first = static_cast<std::int32_t>(c.codes.size());
    for (std::uint16_t code : members[cls]) {
      c.indexOf[code] = static_cast<std::int32_t>(c.codes.size());
      c.codes.push_back(code);
      c.classOf.push_back(static_cast<std::int8_t>(cls));
    }
    c.ranges[cls].last = static_cast<std::int32_t>(c.codes.size()) - 1;
  }
  for (int k = 0; k < kLangRejectGroups; ++k) {
    const LangRejectClassRange& r = c.ranges[kLangRejectGroupClass[k]];
    c.groupSizes[k] = r.last - r.first + 1;
  }
  return true;
}

void countLine(const CorpusLine& line, RejectCounts& c) {
  const std::size_t n = c.codes.size();
  std::vector<int> idx(line.size());
  for (std::size_t i = 0; i < line.size(); ++i) idx[i] = line[i] == kCorpusBreak ? -1 : c.indexOf[line[i]];
  for (std::size_t i = 0; i < idx.size(); ++i) {
    if (idx[i] < 0) continue;
    ++c.indexedChars;
    for (int k = 0; k < kLangRejectGroups; ++k) ++c.mappedSingles[k][c.mapped(k, idx[i])];
    if (i + 1 == idx.size() || idx[i + 1] < 0) continue;
    ++c.bigram[static_cast<std::size_t>(idx[i]) * n + static_cast<std::size_t>(idx[i + 1])];
    for (int k = 0; k < kLangRejectGroups; ++k)
      ++c.mappedPairs[k][c.mapped(k, idx[i]) * c.side(k) + c.mapped(k, idx[i + 1])];
  }
  for (std::size_t i = 0; i + 2 < idx.size(); ++i) {
    const int a = idx[i], b = idx[i + 1], z = idx[i + 2];
    if (a < 0 || b < 0 || z < 0) continue;
    for (int k = 0; k < kLangRejectGroups; ++k) {
      const int g = kLangRejectGroupClass[k];
      const std::size_t d = c.side(k);
      const std::size_t at = (c.mapped(k, a) * d + c.mapped(k, b)) * d + c.mapped(k, z);
      // T1 judges the last character, T2 the middle one, T3 the first.
      if (c.classOf[z] == g) ++c.trigrams[k][0][at];
      if (c.classOf[b] == g) ++c.trigrams[k][1][at];
      if (c.classOf[a] == g) ++c.trigrams[k][2][at];
    }
  }
}

bool countCorpus(const RejectCorpus& corpus, std::size_t size, RejectCounts& c, std::string* error) {
  for (const CorpusLine& line : corpus.training)
    for (std::uint16_t code : line)
      if (code != kCorpusBreak) ++c.frequency[code];
  if (!chooseCharacters(size, c, error)) return false;
  c.bigram.assign(c.codes.size() * c.codes.size(), 0);
  for (int k = 0; k < kLangRejectGroups; ++k) {
    for (auto& table : c.trigrams[k]) table.assign(c.side(k) * c.side(k) * c.side(k), 0);
    c.mappedSingles[k].assign(c.side(k), 0);
    c.mappedPairs[k].assign(c.side(k) * c.side(k), 0);
  }
  for (const CorpusLine& line : corpus.training) countLine(line, c);
  return true;
}

std::int32_t scaled(double count, double scale) {
  const double v = std::round(count * scale);
  return v >= static_cast<double>(INT32_MAX) ? INT32_MAX : static_cast<std::int32_t>(v);
}

// How counts become the stored numbers: the count plus `smoothing` times
// an expected count, times a scale.
struct RejectScales {
  double bigram = 1, trigram = 1, smoothing = 0;
};

// The expected count of a pair: its characters' frequencies as if they
// followed each other at random.
void fillBigrams(const RejectCounts& c, const RejectScales& s, LangRejectContent& out) {
  const std::size_t n = c.codes.size();
  out.bigram.resize(n * n);
  const double total = std::max<double>(1, static_cast<double>(c.indexedChars));
  for (std::size_t a = 0; a < n; ++a) {
    const double fa = static_cast<double>(c.frequency[c.codes[a]]) * s.smoothing / total;
    for (std::size_t b = 0; b < n; ++b) {
      const double expected = fa * static_cast<double>(c.frequency[c.codes[b]]);
      out.bigram[a * n + b] = scaled(static_cast<double>(c.bigram[a * n + b]) + expected, s.bigram);
    }
  }
}

void fillTrigrams(const RejectCounts& c, int k, const RejectScales& s, LangRejectContent& out) {
  const std::size_t d = c.side(k);
  const auto& pairs = c.mappedPairs[k];
  const auto& singles = c.mappedSingles[k];
  for (int t = 0; t < kLangRejectTablesPerGroup; ++t) {
    const auto& from = c.trigrams[k][t];
    auto& to = out.trigrams[k][t];
    to.resize(from.size());
    for (std::size_t p = 0; p < d; ++p)
      for (std::size_t q = 0; q < d; ++q) {
        const double perR = singles[q] ? s.smoothing * static_cast<double>(pairs[p * d + q]) / static_cast<double>(singles[q]) : 0;
        for (std::size_t r = 0; r < d; ++r) {
          const std::size_t at = (p * d + q) * d + r;
          to[at] = scaled(static_cast<double>(from[at]) + perR * static_cast<double>(pairs[q * d + r]), s.trigram);
        }
      }
  }
}

// The frequency the reject pass sees: the raw count, and for a non-kanji at
// least the lowest count it judges. The pass leaves rarer characters alone
// because their pairs are too few to judge a rare kanji by; a symbol or a
// foreign letter that prose seldom shows is itself the likely misread.
std::int32_t storedFrequency(const RejectCounts& c, std::int32_t index) {
  const std::int32_t raw = scaled(static_cast<double>(c.frequency[c.codes[index]]), 1.0);
  return c.classOf[index] == kKanjiClass ? raw : std::max(raw, dorvane::kLangRejectMinFrequency);
}

LangRejectContent contentAt(const RejectCounts& c, const RejectScales& s) {
  LangRejectContent out;
  const auto n = static_cast<std::int32_t>(c.codes.size());
  for (std::int32_t i = 0; i < n; ++i) {
    out.entries.push_back({i, c.codes[i]});
    out.frequencies.push_back({c.codes[i], storedFrequency(c, i)});
  }
  out.rows = out.columns = n;
  fillBigrams(c, s, out);
  out.classes.assign(c.ranges.begin(), c.ranges.end());
  out.classOf = c.classOf;
  out.groupSizes = c.groupSizes;
  for (int k = 0; k < kLangRejectGroups; ++k) fillTrigrams(c, k, s, out);
  return out;
}

// The tables the engine's reader loads from `content` (its bigram and
// trigram counts are read where they lie in the laid-out bytes).
void tablesOf(const LangRejectContent& content, LangRejectTables& t) {
  const int status = dorvane::parseLangRejectDic(dorvane::langRejectBytes(content), t);
  if (status == dorvane::kLangRejectNoMemory) throw std::bad_alloc();
  if (status != dorvane::kLangRejectOk) throw std::runtime_error("the reject dictionary's tables do not read back");
}

// The marks of the engine's reject pass on one line.
std::vector<bool> marksOf(const LangRejectTables& tables, const CorpusLine& line) {
  Recg* list = nullptr;
  for (std::uint16_t code : line) {
    Recg* box = createRecg(&list);
    if (box == nullptr) {
      freeRecgList(&list);
      throw std::bad_alloc();
    }
    box->codes[0] = code;
    box->candidateCount = 1;
  }
  std::vector<bool> marks;
  if (list == nullptr) return marks;
  dorvane::markUnlikelyInList(tables, list);
  for (const Recg* r = list->next; r != list; r = r->next)
    marks.push_back((r->confidence[0] & dorvane::kUnlikelyCharMark) != 0);
  freeRecgList(&list);
  return marks;
}

using SubstitutionPairs = std::map<std::uint16_t, std::vector<std::uint16_t>>;

SubstitutionPairs lookAlikePairs() {
  SubstitutionPairs pairs;
  for (const auto& group : kestrun::lookAlikeGroups())
    for (std::uint16_t a : group.codes)
      for (std::uint16_t b : group.codes)
        if (a != 0 && b != 0 && a != b) pairs[a].push_back(b);
  return pairs;
}

// (truth, read) pairs of the evaluation's misreads: tab-separated rows,
// the truth's code in the third field and the reading's in the fifth.
bool misreadPairs(const fs::path& path, SubstitutionPairs& pairs, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    if (error) *error = path.string() + ": cannot be read";
    return false;
  }
  for (std::string row; std::getline(in, row);) {
    if (row.empty() || row[0] == '#') continue;
    std::vector<std::string> f;
    std::stringstream s(row);
    for (std::string field; std::getline(s, field, '\t');) f.push_back(field);
    if (f.size() < 5) continue;
    const unsigned long truth = std::strtoul(f[2].c_str(), nullptr, 16), read = std::strtoul(f[4].c_str(), nullptr, 16);
    if (truth > 0x8140 && truth <= 0xFFFF && read > 0x8140 && read <= 0xFFFF && truth != read)
      pairs[static_cast<std::uint16_t>(truth)].push_back(static_cast<std::uint16_t>(read));
  }
  return true;
}

// Marks on the correct lines, and whether one injected substitution per
// line (a character with a partner, drawn by the line's number) is marked.
RejectMeasure measure(const LangRejectTables& tables, const std::vector<CorpusLine>& lines,
                      const SubstitutionPairs& pairs) {
  RejectMeasure m;
  for (std::size_t li = 0; li < lines.size(); ++li) {
    const CorpusLine& line = lines[li];
    const std::vector<bool> marks = marksOf(tables, line);
    for (std::size_t i = 0; i < line.size(); ++i)
      if (line[i] != kCorpusBreak) {
        ++m.chars;
        m.marked += marks[i] ? 1 : 0;
      }
    std::vector<std::size_t> places;
    for (std::size_t i = 0; i < line.size(); ++i)
      if (pairs.count(line[i]) != 0) places.push_back(i);
    if (places.empty() || corpusCharCount(line) < 3) continue;
    SeededRandom rng(li * 7919 + 17);
    const std::size_t at = places[rng.next() % places.size()];
    const auto& partners = pairs.at(line[at]);
    CorpusLine changed = line;
    changed[at] = partners[rng.next() % partners.size()];
    ++m.injected;
    m.caught += marksOf(tables, changed)[at] ? 1 : 0;
  }
  return m;
}

// Within the rate, the trial that marks the most substitutions (the lower
// rate on a tie); while none is within it, the lowest rate.
RejectScaleTrial chooseScales(const std::vector<RejectScaleTrial>& trials, double maxRate, bool& within) {
  auto lowerRate = [](const RejectScaleTrial& a, const RejectScaleTrial& b) {
    return a.tuning.markRate() < b.tuning.markRate();
  };
  const RejectScaleTrial* best = nullptr;
  for (const RejectScaleTrial& t : trials) {
    if (t.tuning.markRate() > maxRate) continue;
    if (best == nullptr || t.tuning.caughtShare() > best->tuning.caughtShare() ||
        (t.tuning.caughtShare() == best->tuning.caughtShare() && lowerRate(t, *best)))
      best = &t;
  }
  within = best != nullptr;
  return within ? *best : *std::min_element(trials.begin(), trials.end(), lowerRate);
}

void report(const RejectBuildOptions& o, const std::string& text) {
  if (o.progress) o.progress(text);
}

}  // namespace

bool buildRejectDictionary(const RejectBuildOptions& o, RejectBuildFigures& fig, std::string* error) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<fs::path> pages;
  if (!packageManualPages(o.dpkgInfo, o.packages, o.manuals, pages, error)) return false;
  if (o.maxPages != 0 && pages.size() > o.maxPages) pages.resize(o.maxPages);
  report(o, "reading " + std::to_string(pages.size()) + " manual pages");
  RejectCorpus corpus = readRejectCorpus(pages);
  if (!o.words.empty()) {
    // Words train only: they are not prose to measure on.
    std::vector<CorpusLine> words;
    if (!readWordSurfaces(o.words, words, error)) return false;
    fig.words = words.size();
    corpus.training.insert(corpus.training.end(), words.begin(), words.end());
  }
  fig.pages = corpus.pages;
  fig.trainingLines = corpus.training.size() - fig.words;
  fig.tuningLines = corpus.tuning.size();
  fig.testLines = corpus.test.size();
  for (const CorpusLine& line : corpus.training) fig.trainingChars += corpusCharCount(line);
  if (corpus.tuning.empty() || corpus.test.empty()) {
    if (error) *error = "too little prose in " + o.manuals.string();
    return false;
  }
  report(o, "counting " + std::to_string(fig.trainingChars) + " characters");
  RejectCounts counts;
  if (!countCorpus(corpus, o.size, counts, error)) return false;
  fig.characters = counts.codes.size();
  fig.rareCharacters = counts.rareAdded;
  for (const auto& r : counts.ranges) fig.classRanges.emplace_back(r.first, r.last);

  SubstitutionPairs pairs;
  fig.pairSource = o.misreads.empty() ? "look-alike table" : "misreads " + o.misreads.filename().string();
  if (o.misreads.empty()) pairs = lookAlikePairs();
  else if (!misreadPairs(o.misreads, pairs, error)) return false;
  for (const auto& [code, partners] : pairs) fig.substitutionPairs += partners.size();

  LangRejectTables tables;
  for (double sb : kBigramScales)
    for (double st : kTrigramScales)
      for (double sm : kSmoothings) {
        tablesOf(contentAt(counts, {sb, st, sm}), tables);
        fig.trials.push_back({sb, st, sm, measure(tables, corpus.tuning, pairs)});
        char text[80];
        std::snprintf(text, sizeof text, "scales %.2f / %.2f, smoothing %.2f", sb, st, sm);
        report(o, text);
      }
  fig.chosen = chooseScales(fig.trials, o.maxMarkRate, fig.withinRate);
  tables.reset();

  const fs::path file = o.out / "LangRjct.dic";
  std::error_code ec;
  fs::create_directories(o.out, ec);
  std::string why;
  if (!dorvane::writeLangRejectDic(file.string(), contentAt(counts, {fig.chosen.bigramScale, fig.chosen.trigramScale, fig.chosen.smoothing}),
                                   why)) {
    if (error) *error = file.string() + ": " + why;
    return false;
  }
  if (const int r = dorvane::readLangRejectDic(file.string(), tables); r != dorvane::kLangRejectOk) {
    if (error) *error = file.string() + ": the engine's reader refuses it (" + std::to_string(r) + ")";
    return false;
  }
  fig.test = measure(tables, corpus.test, pairs);
  fig.fileBytes = fs::file_size(file, ec);
  fig.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return true;
}

std::string rejectReportText(const RejectBuildFigures& f) {
  std::ostringstream s;
  char line[256];
  s << "Language reject dictionary\n";
  std::snprintf(line, sizeof line, "corpus: %zu pages; lines %zu training, %zu tuning, %zu test; %zu training characters\n",
                f.pages, f.trainingLines, f.tuningLines, f.testLines, f.trainingChars);
  s << line;
  if (f.words) s << "word surfaces: " << f.words << " (training only)\n";
  s << "characters: " << f.characters << " (";
  for (std::size_t c = 0; c < f.classRanges.size(); ++c)
    s << (c ? ", " : "") << kClassNames[c] << ' ' << f.classRanges[c].second - f.classRanges[c].first + 1;
  s << "), " << f.rareCharacters << " of them rare non-kanji judged as if seen " << dorvane::kLangRejectMinFrequency
    << " times\n";
  s << "substitutions: one per line from " << f.substitutionPairs << " pairs of the " << f.pairSource << "\n\n";
  s << "tuning lines: bigram scale, trigram scale, smoothing, correct characters marked, substitutions marked\n";
  for (const RejectScaleTrial& t : f.trials) {
    std::snprintf(line, sizeof line, "  %6.2f %7.2f %5.2f  %6.3f %%  %6.2f %%%s\n", t.bigramScale, t.trigramScale,
                  t.smoothing,
                  100 * t.tuning.markRate(), 100 * t.tuning.caughtShare(),
                  t.bigramScale == f.chosen.bigramScale && t.trigramScale == f.chosen.trigramScale &&
                          t.smoothing == f.chosen.smoothing
                      ? "  chosen"
                      : "");
    s << line;
  }
  if (!f.withinRate) s << "no scales stayed within the rate: the lowest rate was chosen\n";
  s << "\n" << rejectKeyFigures(f);
  return s.str();
}

std::string rejectKeyFigures(const RejectBuildFigures& f) {
  char text[512];
  std::snprintf(text, sizeof text,
                "scales: bigram %.2f, trigram %.2f, smoothing %.2f (chosen on %zu tuning lines)\n"
                "test lines: %zu; correct characters marked: %.3f %% (%zu of %zu)\n"
                "injected substitutions marked: %.2f %% (%zu of %zu, %s)\n"
                "file: %zu characters, %.1f MB; built in %.1f s\n",
                f.chosen.bigramScale, f.chosen.trigramScale, f.chosen.smoothing, f.tuningLines, f.testLines, 100 * f.test.markRate(),
                f.test.marked, f.test.chars, 100 * f.test.caughtShare(), f.test.caught, f.test.injected,
                f.pairSource.c_str(), f.characters, static_cast<double>(f.fileBytes) / 1e6, f.seconds);
  return text;
}

}  // namespace quvel::dictbuild::recog
