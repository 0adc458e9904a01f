#pragma once
// Helpers of the library's tests: a private temporary folder and
// pseudo-code table entries.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/private_temp_folder.h"
#include "platform/brennick/pseudo_table.h"

namespace quvel::brennick::test {

// A private temporary folder, removed with everything in it; files are
// named by their full path as text.
class TempDir {
 public:
  std::string file(const std::string& name) const { return (folder_.path() / name).string(); }
  std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    const std::string p = file(name);
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
    return p;
  }

 private:
  quvel::PrivateTempFolder folder_{"brennick-"};
};

// A pseudo-code entry standing for the codes given.
inline PseudoCodeEntry pseudoEntry(std::uint16_t code, std::initializer_list<std::uint16_t> codes) {
  PseudoCodeEntry e;
  e.code = code;
  e.length = static_cast<std::uint16_t>(codes.size());
  std::copy(codes.begin(), codes.end(), e.codes.begin());
  return e;
}

}  // namespace quvel::brennick::test
