#pragma once
// Sealing the files a builder step writes into the data folder: their size
// and CRC-32 go into the folder's version file, which the recogniser's step
// writes first (recog_jpn/dictionary_version.h). The readers of the set
// then refuse a file that is not the one written.

#include <filesystem>
#include <string>
#include <vector>

namespace quvel::dictbuild {

// Seals `names` in `folder`'s version file. A folder without a version file
// (a step run on its own) is left unsealed, with a note on stderr. False
// with `error` when the version file is not sound or cannot be written, or
// a file cannot be read.
bool sealWrittenFiles(const std::filesystem::path& folder, const std::vector<std::string>& names,
                      std::string* error);

}  // namespace quvel::dictbuild
