/*
 * Collects the Japanese text the language model is trained on and sets a part of the manual pages
 * aside for measuring. Manual pages come first, then package documents, then the word list, and
 * the text of pages and documents passes through one filter that cuts lines into runs and counts
 * their characters. The pages the line test draws on are worked out beforehand and skipped. The
 * character limit is checked between pages and documents, so the total can go past it by the rest
 * of one of them.
 */
#include "tools/dictbuild/recog/langmodel_corpus.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "tools/dictbuild/recog/line_test.h"

namespace fs = std::filesystem;

namespace quvel::dictbuild::recog {

namespace {

// Double-byte Shift-JIS codes: hiragana, then katakana, then everything from the first kanji
// upwards.
bool isKanaOrKanji(std::uint16_t c) {
  return (c >= 0x829F && c <= 0x82F1) || (c >= 0x8340 && c <= 0x8396) || c >= 0x889F;
}

// Runs of a corpus line between its breaks, for lines with enough Japanese.
void addRuns(const CorpusLine& line, std::vector<CorpusLine>& to, std::size_t& chars) {
  // The count is taken over the whole line, so a short run survives if its line has four kana or
  // kanji in total.
  if (std::count_if(line.begin(), line.end(), isKanaOrKanji) < 4) return;
  CorpusLine run;
  for (std::uint16_t c : line) {
    if (c == kCorpusBreak) {
      if (!run.empty()) to.push_back(std::move(run));
      // A moved-from vector has no guaranteed content, so it is cleared before it collects the
      // next run.
      run.clear();
    } else {
      run.push_back(c);
      ++chars;
    }
  }
  if (!run.empty()) to.push_back(std::move(run));
}

std::string fileText(const fs::path& path) {
  // A file that cannot be opened gives empty text and no error.
  if (path.extension() == ".gz") return gunzipText(path);
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Documents of the packages: HTML and plain text files in their lists.
std::vector<fs::path> packageDocuments(const fs::path& dpkgInfo, const std::vector<std::string>& packages,
                                       std::vector<std::string>& notes) {
  std::set<fs::path> seen;
  for (const std::string& package : packages) {
    std::ifstream in(dpkgInfo / (package + ".list"));
    if (!in) {
      notes.push_back(package + " is not installed: its text is left out");
      continue;
    }
    for (std::string path; std::getline(in, path);) {
      const bool text = path.ends_with(".html") || path.ends_with(".htm") || path.ends_with(".txt") ||
                        path.ends_with(".txt.gz") || path.ends_with(".html.gz");
      std::error_code ec;
      // Canonical paths make a document reached through several links count once, and the sorted
      // set fixes the reading order, which matters when the character limit cuts the list.
      if (text && fs::is_regular_file(path, ec)) seen.insert(fs::canonical(path, ec));
    }
  }
  return {seen.begin(), seen.end()};
}

std::set<fs::path> lineTestPages(const fs::path& manuals, std::size_t lines) {
  std::set<fs::path> out;
  std::error_code ec;
  // The 24 is the piece length. It decides how many lines a page yields and so how many pages are
  // marked, so it has to match the length the line test runs with.
  for (const fs::path& p : manualProsePages(manuals, lines, 24)) out.insert(fs::canonical(p, ec));
  return out;
}

}  // namespace

std::vector<std::string> htmlTextLines(const std::string& html) {
  std::string text;
  text.reserve(html.size());
  for (std::size_t i = 0; i < html.size();) {
    if (html[i] == '<') {
      const std::size_t end = html.find('>', i);
      // A tag that is never closed ends the text; what was gathered before it is kept.
      if (end == std::string::npos) break;
      std::string tag = html.substr(i + 1, std::min<std::size_t>(end - i - 1, 8));
      std::transform(tag.begin(), tag.end(), tag.begin(), [](unsigned char c) { return char(std::tolower(c)); });
      i = end + 1;
      for (const char* skipped : {"script", "style"}) {
        if (tag.rfind(skipped, 0) == 0) {
          const std::size_t close = html.find(std::string("</") + skipped, i);
          // Scanning resumes at the closing tag, which is then dropped like other tags; its name
          // starts with a slash, so it does not start another skip. Without a closing tag the rest
          // of the page is left out.
          i = close == std::string::npos ? html.size() : close;
        }
      }
      // Inline tags leave a line end too, so a sentence with a bold word comes out as three lines.
      text += '\n';
      continue;
    }
    if (html[i] == '&') {
      static const std::pair<const char*, const char*> kEntities[] = {
          {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}, {"&quot;", "\""}, {"&nbsp;", " "}, {"&#39;", "'"}};
      // Decoded text is not scanned again: "&amp;lt;" becomes "&lt;" and stays so. An entity
      // outside the table is copied as it stands.
      bool decoded = false;
      for (const auto& [name, value] : kEntities)
        if (html.compare(i, std::strlen(name), name) == 0) {
          text += value;
          i += std::strlen(name);
          decoded = true;
          break;
        }
      if (decoded) continue;
    }
    text += html[i++];
  }
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool readLangmodelCorpus(const LangmodelCorpusOptions& o, LangmodelCorpus& out, std::string* error) {
  for (const std::string& p : o.documentPackages)
    if (isReservedTextPackage(p)) {
      if (error) *error = p + ": its text is reserved for evaluation";
      return false;
    }
  std::vector<fs::path> pages;
  if (!packageManualPages(o.dpkgInfo, o.manualPackages, o.manuals, pages, error)) return false;
  const std::set<fs::path> excluded = lineTestPages(o.manuals, o.lineTestLines);
  auto full = [&] { return o.maxChars > 0 && out.trainingChars >= o.maxChars; };
  std::size_t heldChars = 0;
  for (const fs::path& page : pages) {
    if (excluded.count(page)) {
      ++out.excludedPages;
      continue;
    }
    if (full()) break;
    // The count before the increment decides: pages 7, 27, 47 and so on, counted from 0, are held
    // apart. Excluded pages do not advance it.
    const bool heldApart = out.manualPages++ % 20 == 7;
    // Held-apart characters go to a counter of their own so that they do not use up the training
    // limit.
    for (const CorpusLine& line : manualPageProse(gunzipText(page)))
      addRuns(line, heldApart ? out.heldApart : out.training, heldApart ? heldChars : out.trainingChars);
  }
  for (const fs::path& doc : packageDocuments(o.dpkgInfo, o.documentPackages, out.notes)) {
    if (full()) break;
    ++out.documents;
    const std::string text = fileText(doc);
    // Searching inside the name also catches compressed pages ending in .html.gz.
    const bool html = doc.string().find(".htm") != std::string::npos;
    std::vector<std::string> lines;
    if (html) {
      lines = htmlTextLines(text);
    } else {
      std::istringstream in(text);
      for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    for (const std::string& line : lines) addRuns(rejectCorpusCodes(line), out.training, out.trainingChars);
  }
  if (!o.words.empty() && !readWordSurfaces(o.words, out.words, error)) return false;
  // Words join the training text after the limit check and are not added to trainingChars.
  for (const CorpusLine& w : out.words) out.training.push_back(w);
  if (out.training.empty()) {
    if (error) *error = "no Japanese text found in " + o.manuals.string() + " or the documentation packages";
    return false;
  }
  return true;
}

}  // namespace quvel::dictbuild::recog
