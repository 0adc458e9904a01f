// Fuzz driver of the system-pattern list reader (app/userpattern/upat_man.h):
// every entry comes from a line with a comma, its name holds at most 99
// bytes and never half a double-byte character.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "app/userpattern/upat_man.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_folder.h"
#include "platform/base/cp932.h"

using quvel::fuzz::fuzzCheck;
using namespace quvel::app;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = quvel::fuzz::scratchFolder().write("list.txt", std::span(data, size));
  std::vector<SystemPattern> list;
  const int n = ReadSystemPatternList(path, list);
  fuzzCheck(n == static_cast<int>(list.size()), "a count that is not the entries'");
  fuzzCheck(n <= static_cast<int>(std::count(data, data + size, ',')), "more entries than commas");
  for (const SystemPattern& p : list) {
    const std::string name = p.nameString();
    fuzzCheck(name.size() <= 99 && p.name[99] == '\0', "a name past 99 bytes");
    std::size_t i = 0;
    while (i < name.size()) i += quvel::isSjisLeadByte(static_cast<std::uint8_t>(name[i])) ? 2 : 1;
    fuzzCheck(i == name.size(), "a name cut inside a character");
    fuzzCheck(name.find_first_of("\r\n") == std::string::npos, "a name across lines");
  }
  return 0;
}
