#pragma once
// The index step of a finished dictionary set: files derived from the
// sealed dictionaries, written beside them and sealed in dict.version, that
// let the recogniser use the dictionaries in place (fine_dictionary_index.h,
// fine_mean_levels_file.h, template_index.h, green_link_index.h). It trains
// nothing: it reads what the set holds.

#include <cstdint>
#include <string>
#include <vector>

namespace quvel::kestrun {

// The names of the files writeSetIndexes writes.
std::vector<std::string> setIndexNames();

// Writes every index of the set in `folder` and seals them. kRcgOk;
// kRcgCannotOpen when the version file or a dictionary is missing or an
// index cannot be written; kRcgBadFile when the version file is not sound,
// or a dictionary is unsealed, differs from its seal or does not parse, or
// the green links are ones the recogniser refuses; kRcgNoMemoryReading
// when the fine means' levels cannot be made.
// `failedPath`, when given, names the file a failure concerns.
[[nodiscard]] std::int16_t writeSetIndexes(const std::string& folder, std::string* failedPath = nullptr);

}  // namespace quvel::kestrun
