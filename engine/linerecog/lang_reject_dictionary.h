#pragma once
// The engine's language reject dictionary: loaded once with the
// recognition dictionary set, freed with it, and consulted by the reject
// pass of field recognition while reject output mode 2 is on.
//
// Process-wide: the loaded tables (none at the start). One thread.

#include "records/records.h"

// The reject output mode (GetRejectoutRecog) whose marks use the dictionary.
inline constexpr int kRejectMarksWithDictionary = 2;

// Loads "LangRjct.dic" from `path`, replacing a dictionary loaded before.
// Returns 1; -121 when the file cannot be opened or read; -123 for a wrong
// magic text, version or group count, or any count, index or class range
// the layout does not allow; kNoMemory when memory runs out. On failure nothing
// is loaded.
int loadLangRejectDic(const char* path);

// Frees the loaded tables. Returns 1.
int freeLangRejectDic();

// Marks the unlikely characters of the field's chosen lists when reject
// output mode 2 is on and a dictionary is loaded; otherwise does nothing.
// Returns 0.
int markUnlikelyChars(Fld* field);

namespace dorvane {
struct LangRejectTables;
// The loaded tables (empty when none), for the tests.
const LangRejectTables& loadedLangRejectDic();
}  // namespace dorvane
