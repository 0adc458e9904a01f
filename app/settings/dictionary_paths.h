#pragma once
// Where the dictionaries lie: the user's own in "Dic" of the user data
// folder, the fixed ones in the program folder; and the default
// character-kind file beside the program.

#include <cstddef>
#include <string>

#include "app/settings/settings_values.h"

namespace quvel::app {

// The slots of Settings::dictionaryPaths.
inline constexpr std::size_t kDictionarySlotPdic = 0;         // Dic/pdic
inline constexpr std::size_t kDictionarySlotBdic = 1;         // program folder/bdic
inline constexpr std::size_t kDictionarySlotCTable = 2;       // program folder/c_tbl.bin
inline constexpr std::size_t kDictionarySlotSTable = 3;       // program folder/s_tbl.bin
inline constexpr std::size_t kDictionarySlotEnglish = 4;      // Dic/engdic.dic
inline constexpr std::size_t kDictionarySlotFileDic = 5;      // Dic/filedic.dic
inline constexpr std::size_t kDictionarySlotUdic = 6;         // Dic/Udic
inline constexpr std::size_t kDictionarySlotUserEnglish = 7;  // Dic/UserEdic.dic

// Makes "Dic" in the user data folder when missing, sets the eight paths of
// `settings.dictionaryPaths`, and copies "pdic" and "engdic.dic" of the
// program folder into their slots when the program folder holds them and
// the slot's file does not exist yet (a failed copy leaves nothing behind
// and is not reported). False, the paths untouched, when the user data
// folder or the program folder cannot be found.
bool SetDictionaryPaths(Settings& settings);

// The default character-kind file "_CharSpecAuto/DefCharSpec.csp" of the
// program folder: 0 when it exists (its path in `path` when given), else -1.
int GetDefaultCharSpecFile(std::string* path);

}  // namespace quvel::app
