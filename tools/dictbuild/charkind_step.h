#pragma once
// The system character-kind set (charkind_step.cpp): the system title file
// "SysCharSpec.csp" and its tables "Charkind@00001" ... in the data folder,
// one table per kind of JIS X 0208 character: hiragana, katakana, level-1
// and level-2 kanji, digits, Latin letters and symbols. Codes take their
// kinds from the common recogniser library, so the tables agree with what
// the recogniser can answer.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quvel::dictbuild {

inline constexpr const char* kSystemTitleFileName = "SysCharSpec.csp";

struct SystemCharKind {
  std::int16_t index;     // table index, from 1
  const char* utf8Title;  // stored in CP932
  bool (*member)(std::uint16_t code);
};

// The tables of the system set, in index order.
const std::vector<SystemCharKind>& systemCharKinds();

// Writes the title file and every table into `folder` (created when
// missing), each file replaced atomically. False with the file named in
// `error` when a file cannot be written.
bool writeSystemCharKinds(const std::filesystem::path& folder, std::string& error);

}  // namespace quvel::dictbuild
