// Fuzz driver of the recogniser's whole dictionary open (openRecogDic),
// with the checks that tie its files together. The small test set is
// written once; the first input byte selects one of its files (modulo their
// number, in the order of fuzzDictionarySetFiles) and the rest of the input
// replaces that file for one open. An open that succeeds must leave a set
// that recognises a drawn box; every open ends with the set closed and the
// file restored.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "records/records.h"
#include "fuzz/dictionary_set_input.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_folder.h"
#include "recog_jpn/dictionary_set.h"
#include "recog_jpn/kestrun.h"
#include "recog_jpn/fixtures/test_picture.h"

namespace {

using namespace quvel::kestrun;
using quvel::fuzz::fuzzCheck;

std::vector<std::uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  fuzzCheck(static_cast<bool>(in), "cannot read a file of the set");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The written set and each selectable file's name and bytes.
struct FuzzSet {
  DictionarySetPaths paths{quvel::fuzz::scratchFolder().path()};
  std::vector<std::string> names;
  std::vector<std::vector<std::uint8_t>> originals;

  FuzzSet() {
    quvel::fuzz::writeFuzzDictionarySet(paths);
    for (const std::string& path : quvel::fuzz::fuzzDictionarySetFiles(paths)) {
      names.push_back(path.substr(paths.folder.size()));
      originals.push_back(readBytes(path));
    }
    fuzzCheck(quvel::fuzz::openFuzzDictionarySet(paths) == kRcgOk, "the unchanged set does not open");
    (void)closeRecogDic();
  }
};

// A ring in the middle of a small page, recognised against the open set.
void recogniseBox() {
  test::TestPicture page(32, 32);
  page.fill(6, 6, 20, 3);
  page.fill(6, 23, 20, 3);
  page.fill(6, 6, 3, 20);
  page.fill(23, 6, 3, 20);
  Recg box{};
  box.x1 = box.y1 = 6;
  box.x2 = box.y2 = 25;
  const std::int16_t status = recognizeChar(&page.record, &box, nullptr, 3);
  fuzzCheck(status == 1, "an opened set cannot recognise");
  fuzzCheck(box.candidateCount >= 0 && box.candidateCount <= kRecgCandidates, "candidate count");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const FuzzSet set;
  if (size == 0) return 0;
  const std::size_t file = data[0] % set.names.size();
  const auto& folder = quvel::fuzz::scratchFolder();
  (void)folder.write(set.names[file], std::span(data + 1, size - 1));
  if (quvel::fuzz::openFuzzDictionarySet(set.paths) == kRcgOk) {
    fuzzCheck(dictionarySet().open, "an opened set is not open");
    recogniseBox();
  } else {
    fuzzCheck(!dictionarySet().open, "a refused set is open");
  }
  (void)closeRecogDic();
  (void)folder.write(set.names[file], set.originals[file]);
  return 0;
}
