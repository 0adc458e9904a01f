// Whole-file reads.

#include "platform/brennick/file_io.h"

#include "platform/base/regular_file.h"
#include "platform/brennick/statuses.h"

namespace quvel::brennick::detail {

std::int16_t readWholeFile(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& out) {
  // Only a regular file is read (a pipe would block). One byte past the
  // limit tells a longer file without reading it all.
  if (readRegularFile(path, limit + 1, out) != RegularFileError::kNone) return kBrennickCannotOpen;
  if (out.size() > limit) {
    out.clear();
    return kBrennickMalformed;
  }
  return kBrennickOk;
}

}  // namespace quvel::brennick::detail
