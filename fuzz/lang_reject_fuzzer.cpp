// Fuzz driver of the language reject dictionary reader
// (parseLangRejectDic). The input is a whole "LangRjct.dic". An accepted
// dictionary must hold tables of the sizes its counts name, and marking a
// line of every listed code, in index order and reversed, must stay inside
// those tables (the sanitizers see any read past them).

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/linerecog/lang_reject_format.h"
#include "engine/linerecog/lang_reject_marks.h"
#include "records/recg_list.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace dorvane;
using quvel::fuzz::fuzzCheck;

// A chosen list of boxes reading `codes`, freed when done.
class CodeLine {
 public:
  explicit CodeLine(const std::vector<std::uint16_t>& codes) {
    for (std::uint16_t code : codes) {
      Recg* box = createRecg(&list_);
      fuzzCheck(box != nullptr, "cannot make a box");
      box->codes[0] = code;
      box->candidateCount = 1;
    }
  }
  ~CodeLine() { freeRecgList(&list_); }
  CodeLine(const CodeLine&) = delete;
  CodeLine& operator=(const CodeLine&) = delete;
  Recg* list() const { return list_; }

 private:
  Recg* list_ = nullptr;
};

void checkAccepted(const LangRejectTables& t) {
  fuzzCheck(t.codeIndex.size() == 65536 && t.frequency.size() == 65536, "code tables");
  fuzzCheck(t.bigram.size() == static_cast<std::size_t>(t.rows) * static_cast<std::size_t>(t.columns), "bigram size");
  for (int k = 0; k < kLangRejectGroups; ++k) {
    const auto d = static_cast<std::size_t>(t.trigramSide(k));
    for (const auto& table : t.trigrams[k]) fuzzCheck(table.size() == d * d * d, "trigram size");
  }
  std::vector<std::uint16_t> codes;
  for (std::size_t code = 0; code < 65536; ++code)
    if (t.codeIndex[code] != kLangRejectNoIndex) {
      fuzzCheck(t.codeIndex[code] < t.classOf.size(), "index outside the class bytes");
      codes.push_back(static_cast<std::uint16_t>(code));
    }
  // Long dictionaries: a bounded line is enough to reach every table.
  if (codes.size() > 4096) codes.resize(4096);
  CodeLine forward(codes);
  markUnlikelyInList(t, forward.list());
  std::vector<std::uint16_t> reversed(codes.rbegin(), codes.rend());
  CodeLine backward(reversed);
  markUnlikelyInList(t, backward.list());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  LangRejectTables tables;
  const int status = parseLangRejectDic(std::span(data, size), tables);
  if (status == kLangRejectOk) {
    checkAccepted(tables);
  } else {
    fuzzCheck(status == kLangRejectBadFile || status == kLangRejectNoMemory, "unexpected status");
    fuzzCheck(!tables.loaded() && tables.bigram.empty() && tables.classes.empty(), "refused dictionary kept tables");
  }
  return 0;
}
