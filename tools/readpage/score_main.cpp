// pagescore: the table of character error rates, reading order, speed
// and memory of one or more readers over an evaluation page set.
//   pagescore --pages DIR --read NAME=DIR... [--speed NAME=PAGES,CPUSECONDS,PEAKKB...]
// DIR/pages.tsv lists the pages (name, kind, condition, ...); each page's
// truth is DIR/NAME.truth.txt and each reader's text READDIR/NAME.txt (a
// missing text counts as empty).

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/readpage/page_score.h"

namespace {

using namespace quvel::readpage;
namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: pagescore --pages DIR --read NAME=DIR... [--speed NAME=PAGES,CPUSECONDS,PEAKKB...]\n"
    "Scores each reader's texts against the truth of the evaluation pages in DIR\n"
    "and prints the table: character error rate per page kind and condition,\n"
    "lines in reading order, pages per second per core and peak memory.\n";

struct Page {
  std::string name, kind, condition;
};

struct Reader {
  std::string name;
  fs::path dir;
  double pages = 0, cpuSeconds = 0, peakKb = 0;
  bool timed = false;
};

double percent(std::size_t part, std::size_t whole) { return whole ? 100.0 * double(part) / double(whole) : 0; }

std::string oneDecimal(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.1f", v);
  return b;
}

struct Tally {
  std::size_t chars = 0, errors = 0, lines = 0, inOrder = 0, pages = 0;
  std::size_t found = 0, foundChars = 0, foundErrors = 0;
  std::array<std::size_t, kLookAlikeKinds + 1> lookAlikes{};  // the kinds, then every other substitution
  void add(const PageScore& s) {
    for (const auto& [t, r] : s.substitutions) {
      const int kind = lookAlikeKind(t, r);
      ++lookAlikes[kind < 0 ? kLookAlikeKinds : static_cast<std::size_t>(kind)];
    }
    chars += s.truthChars;
    errors += s.errors;
    lines += s.truthLines;
    inOrder += s.linesInOrder;
    found += s.linesFound;
    foundChars += s.foundChars;
    foundErrors += s.foundErrors;
    ++pages;
  }
  // Lines found whole (%) and the error rate on them (%).
  std::string split() const {
    if (found == 0) return "0.0 / -";
    return oneDecimal(100.0 * double(found) / double(lines)) + " / " +
           oneDecimal(100.0 * double(foundErrors) / double(foundChars));
  }
  std::string cer() const { return oneDecimal(percent(errors, chars)); }
  std::string order() const { return oneDecimal(percent(inOrder, lines)); }
};

std::string readFile(const fs::path& path, bool& found) {
  std::ifstream in(path, std::ios::binary);
  found = bool(in);
  return found ? std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) : std::string();
}

bool loadPages(const fs::path& dir, std::vector<Page>& pages) {
  std::ifstream in(dir / "pages.tsv");
  if (!in) return false;
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    Page p;
    if (std::getline(fields, p.name, '\t') && std::getline(fields, p.kind, '\t') &&
        std::getline(fields, p.condition, '\t')) {
      pages.push_back(p);
    }
  }
  return !pages.empty();
}

int fail(const std::string& message) {
  std::fprintf(stderr, "pagescore: %s\n", message.c_str());
  return 1;
}

enum class Column { Cer, Order, Split };

void printRow(const std::string& kind, const std::string& condition, std::size_t pages,
              const std::vector<const Tally*>& tallies, Column column) {
  std::printf("%-14s %-9s %5zu", kind.c_str(), condition.c_str(), pages);
  for (const Tally* t : tallies) {
    const std::string cell = column == Column::Cer ? t->cer() : column == Column::Order ? t->order() : t->split();
    std::printf(" %13s", cell.c_str());
  }
  std::printf("\n");
}

// Where the first reader's error rate is above the second's: whether its
// layout found fewer lines whole or put fewer in order (by more than five
// points each) and whether it misread more characters on the lines it
// found.
void printShortfalls(const std::vector<Reader>& readers, const std::vector<std::string>& kinds,
                     const std::vector<std::string>& conditions,
                     std::vector<std::map<std::pair<std::string, std::string>, Tally>>& byKind) {
  const std::string& a = readers[0].name;
  const std::string& b = readers[1].name;
  std::printf("Where %s reads worse than %s, and why:\n", a.c_str(), b.c_str());
  bool any = false;
  for (const std::string& kind : kinds) {
    for (const std::string& condition : conditions) {
      const Tally& x = byKind[0][{kind, condition}];
      const Tally& y = byKind[1][{kind, condition}];
      if (x.pages == 0 || percent(x.errors, x.chars) <= percent(y.errors, y.chars)) continue;
      std::vector<std::string> causes;
      if (percent(x.found, x.lines) + 5 < percent(y.found, y.lines)) causes.push_back("layout: fewer lines found whole");
      if (percent(x.inOrder, x.lines) + 5 < percent(y.inOrder, y.lines)) causes.push_back("reading order: fewer lines in order");
      if (percent(x.foundErrors, x.foundChars) > percent(y.foundErrors, y.foundChars)) {
        causes.push_back("recognition: more misreads on lines found whole");
      }
      std::string why;
      for (const std::string& c : causes) why += (why.empty() ? "" : "; ") + c;
      std::printf("  %-14s %-9s %s\n", kind.c_str(), condition.c_str(), why.empty() ? "-" : why.c_str());
      any = true;
    }
  }
  if (!any) std::printf("  nowhere\n");
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  fs::path pagesDir;
  std::vector<Reader> readers;
  std::vector<std::string> speeds;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (i + 1 >= argc) return fail(a + " needs a value");
    const std::string v = argv[++i];
    const std::size_t eq = v.find('=');
    if (a == "--pages") {
      pagesDir = v;
    } else if (a == "--read" && eq != std::string::npos) {
      readers.push_back({v.substr(0, eq), v.substr(eq + 1)});
    } else if (a == "--speed" && eq != std::string::npos) {
      speeds.push_back(v);
    } else {
      return fail("bad argument " + a + " " + v);
    }
  }
  if (pagesDir.empty() || readers.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  for (const std::string& s : speeds) {
    const std::string name = s.substr(0, s.find('='));
    for (Reader& r : readers) {
      if (r.name != name) continue;
      if (std::sscanf(s.c_str() + name.size() + 1, "%lf,%lf,%lf", &r.pages, &r.cpuSeconds, &r.peakKb) == 3) {
        r.timed = true;
      }
    }
  }
  std::vector<Page> pages;
  if (!loadPages(pagesDir, pages)) return fail((pagesDir / "pages.tsv").string() + ": no pages listed");

  // Tallies per reader: by kind and condition, by condition, and overall.
  std::vector<std::map<std::pair<std::string, std::string>, Tally>> byKind(readers.size());
  std::vector<std::map<std::string, Tally>> byCondition(readers.size());
  std::vector<Tally> overall(readers.size());
  std::vector<std::size_t> missing(readers.size());
  // Page kinds and conditions in the order the list first names them.
  std::vector<std::string> kinds, conditions;
  for (const Page& p : pages) {
    if (std::find(kinds.begin(), kinds.end(), p.kind) == kinds.end()) kinds.push_back(p.kind);
    if (std::find(conditions.begin(), conditions.end(), p.condition) == conditions.end()) {
      conditions.push_back(p.condition);
    }
    bool found = false;
    const std::string truth = readFile(pagesDir / (p.name + ".truth.txt"), found);
    if (!found) return fail((pagesDir / (p.name + ".truth.txt")).string() + ": cannot be read");
    for (std::size_t r = 0; r < readers.size(); ++r) {
      const std::string text = readFile(readers[r].dir / (p.name + ".txt"), found);
      missing[r] += found ? 0 : 1;
      const PageScore s = scorePage(truth, text);
      byKind[r][{p.kind, p.condition}].add(s);
      byCondition[r][p.condition].add(s);
      overall[r].add(s);
    }
  }

  const struct {
    Column column;
    const char* title;
  } tables[] = {
      {Column::Cer, "Character error rate (%, white space removed, full-width ASCII forms as ASCII)"},
      {Column::Order, "Lines in reading order (%)"},
      {Column::Split,
       "Lines found whole by the layout (%) / character error rate on them (%): misreads of the\n"
       "recogniser; the rest of the errors above come from the layout"},
  };
  for (const auto& table : tables) {
    std::printf("%s\n", table.title);
    std::printf("%-14s %-9s %5s", "page kind", "condition", "pages");
    for (const Reader& r : readers) std::printf(" %13s", r.name.c_str());
    std::printf("\n");
    for (const std::string& kind : kinds) {
      for (const std::string& condition : conditions) {
        std::vector<const Tally*> row;
        for (std::size_t r = 0; r < readers.size(); ++r) row.push_back(&byKind[r][{kind, condition}]);
        if (row[0]->pages) printRow(kind, condition, row[0]->pages, row, table.column);
      }
    }
    for (const std::string& condition : conditions) {
      std::vector<const Tally*> row;
      for (std::size_t r = 0; r < readers.size(); ++r) row.push_back(&byCondition[r][condition]);
      if (row[0]->pages) printRow("all", condition, row[0]->pages, row, table.column);
    }
    std::vector<const Tally*> row;
    for (const Tally& t : overall) row.push_back(&t);
    printRow("all", "all", overall[0].pages, row, table.column);
    std::printf("\n");
  }

  std::printf("Substitutions on lines found whole, by look-alike kind (all pages)\n%-27s", "kind");
  for (const Reader& r : readers) std::printf(" %13s", r.name.c_str());
  std::printf("\n");
  for (std::size_t k = 0; k <= kLookAlikeKinds; ++k) {
    std::printf("%-27s", lookAlikeKindName(k < kLookAlikeKinds ? int(k) : -1));
    for (const Tally& t : overall) std::printf(" %13zu", t.lookAlikes[k]);
    std::printf("\n");
  }
  std::printf("\n");

  if (readers.size() >= 2) printShortfalls(readers, kinds, conditions, byKind);

  std::printf("%-27s", "Speed and memory");
  for (const Reader& r : readers) std::printf(" %13s", r.name.c_str());
  std::printf("\n%-27s", "pages/s per core");
  for (const Reader& r : readers) {
    if (r.timed && r.cpuSeconds > 0) {
      std::printf(" %13.3f", r.pages / r.cpuSeconds);
    } else {
      std::printf(" %13s", "-");
    }
  }
  std::printf("\n%-27s", "peak resident memory (MB)");
  for (const Reader& r : readers) {
    if (r.timed) {
      std::printf(" %13.0f", r.peakKb / 1024.0);
    } else {
      std::printf(" %13s", "-");
    }
  }
  std::printf("\n");
  for (std::size_t r = 0; r < readers.size(); ++r) {
    if (missing[r]) std::printf("%s: %zu pages without text (counted as empty)\n", readers[r].name.c_str(), missing[r]);
  }
  return 0;
}
