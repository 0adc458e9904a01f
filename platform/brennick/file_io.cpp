// Whole-file reads.

#include "platform/brennick/file_io.h"

#include <fstream>

#include "platform/brennick/statuses.h"

namespace quvel::brennick::detail {

std::int16_t readWholeFile(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& out) {
  out.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return kBrennickCannotOpen;
  // Read one byte past the limit to tell a longer file without reading it all.
  out.resize(limit + 1);
  in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
  if (in.bad()) {
    out.clear();
    return kBrennickCannotOpen;
  }
  out.resize(static_cast<std::size_t>(in.gcount()));
  if (out.size() > limit) {
    out.clear();
    return kBrennickMalformed;
  }
  return kBrennickOk;
}

}  // namespace quvel::brennick::detail
