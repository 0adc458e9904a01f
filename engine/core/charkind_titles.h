#pragma once
// Character-kind title lookups (charkind_titles.cpp): the process-wide paths
// of the system title file and of the user title file last given to the
// table editor, and the lookups behind the exports CharspecSysEntry,
// GetTitleList, GetCharSpecIndex and GetFirstIndex.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/charkind_files.h"
#include "platform/base/global_memory.h"

namespace dorvane {

// Registers the system title file (CharspecSysEntry): 0, or -1 when the
// path is longer than 260 bytes (then no system file stays registered).
int registerSystemTitleFile(const char* path);
// The registered system title file; empty when none.
const std::string& systemTitleFile();

// The user title file the table editor was last opened on.
void setEditorUserTitleFile(const std::string& path);
const std::string& editorUserTitleFile();

// A title as the lists show it: system titles with their index negated.
struct TitleEntry {
  std::int16_t index = 0;  // negative: a system table
  std::string title;
  int position = 0;        // the record's position in its title file
  bool system = false;
};

// The system titles (when a system file is registered and opens) followed
// by the user titles of `userPath` (when it opens). Result: the number of
// entries; -1 when the system file opens but its header cannot be read;
// when the user file's header cannot be read, the system count with
// `userReadable` false.
int collectTitles(const std::string& userPath, std::vector<TitleEntry>& entries, bool& userReadable);

// GetTitleList: the entries as a block of 257-byte records in *list. The
// number of records; -1000 when the block cannot be made; -1 as
// collectTitles; an unreadable user header hands out no block and returns
// the system count. No block either when there is no record (result 0).
int getTitleList(const char* userPath, quvel::GHandle* list);

// GetCharSpecIndex: the index of `title` (exact bytes) in the user title
// file when selector > 0, else in the system title file, negated when
// selector < 0. -1 not there; -1001 the file cannot be opened.
int getCharSpecIndex(const char* userPath, const char* title, int selector);

// GetFirstIndex: the first record of the editor's user title file when one
// was given and opens, else the first of the system title file (its index
// negated). The title (at most 255 bytes with its zero) goes to `title`. A
// file without records gives index 0 and an empty title. -1001 when
// neither file opens; -1 when a header cannot be read (title untouched).
int getFirstIndex(char* title);

// Whether `title` is a system-defined title: a system title file is
// registered and lists it (compared without case, as the editor's lists).
bool isSystemDefinedTitle(const std::string& title);

}  // namespace dorvane
