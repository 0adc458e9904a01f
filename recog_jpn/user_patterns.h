#pragma once
// The program's user character patterns and one-box readings (the Rcg_
// exports of kestrun.h): the pieces that turn the program's plain arguments
// into the recogniser's records.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "recog_jpn/learning_register.h"

namespace quvel::kestrun {

// The codes of a CP932 string, left to right: a lead byte, or a byte with
// no single-byte meaning, starts a two-byte code with the byte after it; a
// single-byte character becomes its full-width form (A -> 0x8260, half-width
// katakana -> full-width katakana). The first ten codes are kept.
// Nothing when a character has no full-width form (control characters) or
// the string ends inside a two-byte code.
std::optional<std::vector<std::uint16_t>> codesOfCp932String(const char* text);

// The full-width code of a single-byte CP932 character, or 0.
std::uint16_t fullWidthCode(std::uint8_t byte);

// The user learning files beside an exchange file.
struct UserLearningPaths {
  std::string templates;  // brevik10lrn.lin
  std::string index;      // brevik10lrnspl.lin
};
UserLearningPaths userLearningPathsBeside(const std::filesystem::path& exchangeFile);

// The system-application learning dictionaries of the given numbers:
// "AppData/sysApp%03d.dat" and ".inx" in the data folder `dataFolder`.
struct SystemLearningPaths {
  std::vector<std::string> templates;
  std::vector<std::string> index;
};
SystemLearningPaths systemLearningPaths(const std::filesystem::path& dataFolder, const std::int32_t* numbers,
                                        std::int32_t count);

// The exchange file `bytes` can be attached to the open set: it parses,
// and every link is marked learned and hangs under a green cluster the set
// has.
bool exchangeFitsSet(const std::vector<std::uint8_t>& bytes, std::size_t greenCount);

}  // namespace quvel::kestrun
