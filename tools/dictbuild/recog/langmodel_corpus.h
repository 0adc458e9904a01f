#pragma once
// The text of the corrector's model: Japanese prose of Debian's manual
// pages (manpages-ja, manpages-ja-dev) and Japanese documentation packages
// (HTML and plain text), and the word surfaces of mecab-ipadic, in the
// recogniser's code space (ASCII made full-width). Texts kept for
// evaluation are refused by package name, and the manual pages the line
// test draws its lines from never enter. Of every 20 remaining manual
// pages one is held apart, for choosing the corrector's settings.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/dictbuild/recog/reject_corpus.h"

namespace quvel::dictbuild::recog {

struct LangmodelCorpusOptions {
  std::filesystem::path manuals = "/usr/share/man/ja";
  std::filesystem::path dpkgInfo = "/var/lib/dpkg/info";
  std::vector<std::string> manualPackages = {"manpages-ja", "manpages-ja-dev"};
  std::vector<std::string> documentPackages = {"debian-faq-ja", "debian-policy-ja", "developers-reference-ja",
                                               "maint-guide-ja", "aptitude-doc-ja"};
  std::filesystem::path words;    // mecab-ipadic's CSV folder; none when empty
  std::size_t maxChars = 0;       // training characters at most (0: all)
  std::size_t lineTestLines = 2000;  // the line test's lines whose pages stay out
};

struct LangmodelCorpus {
  std::vector<CorpusLine> training;  // runs without breaks
  std::vector<CorpusLine> heldApart;
  std::vector<CorpusLine> words;     // the word list (also in training)
  std::size_t manualPages = 0, documents = 0, excludedPages = 0, trainingChars = 0;
  std::vector<std::string> notes;    // packages missing
};

// False with a message when no text is found or a package is reserved.
bool readLangmodelCorpus(const LangmodelCorpusOptions& options, LangmodelCorpus& out, std::string* error);

// The text lines of an HTML page: tags dropped (script and style with
// their content), the common entities decoded, block ends as line ends.
std::vector<std::string> htmlTextLines(const std::string& html);

}  // namespace quvel::dictbuild::recog
