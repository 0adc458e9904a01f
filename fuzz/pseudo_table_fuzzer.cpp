// Fuzz driver of the pseudo-code table parser (parsePseudoTable). The input
// is a whole "transTbl.lin". The stored form is exact, so an accepted table
// must serialise back to the input byte for byte, and every entry must keep
// the table's rules.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/brennick/pseudo_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quvel::brennick;
  using quvel::fuzz::fuzzCheck;
  const std::span<const std::uint8_t> input(data, size);
  std::vector<PseudoCodeEntry> entries;
  if (parsePseudoTable(input, entries) != 1) {
    fuzzCheck(entries.empty(), "a refused table kept entries");
    return 0;
  }
  for (const PseudoCodeEntry& e : entries) fuzzCheck(isValidPseudoEntry(e), "an accepted entry breaks the rules");
  const std::vector<std::uint8_t> again = serialisePseudoTable(entries);
  fuzzCheck(std::equal(again.begin(), again.end(), input.begin(), input.end()), "a table does not write back as read");
  return 0;
}
