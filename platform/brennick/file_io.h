#pragma once
// Whole-file reads for the library's own files; atomic replacement comes from
// the base layer.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/base/pending_file.h"

namespace quvel::brennick::detail {

// Reads a whole file of at most `limit` bytes into `out`. Returns 1; -121
// when it cannot be opened or read; -123 when it is longer than `limit`.
std::int16_t readWholeFile(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& out);

using quvel::PendingFile;
using quvel::replaceFile;

}  // namespace quvel::brennick::detail
