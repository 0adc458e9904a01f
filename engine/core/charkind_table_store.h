#pragma once
// The table editor's working record and what it loads, saves and deletes
// (charkind_table_store.cpp): a title record with the table's flags, loaded
// from a user or system title file and its table file; a title saved into
// the user title file (rewritten in place of an equal title, or appended
// with the next index); the table file written; a table deleted from the
// title file after the user's confirmation.
//
// Results are the character-kind file codes of charkind_files.h.

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/charkind_files.h"

namespace dorvane {

struct KindTableWork {
  TitleRecord record;                           // the table's title record
  std::array<std::uint8_t, kKindTableFlags> flags{};  // 0x8140..0xEAA5; 1 = target
};

// loadUserTable / loadSystemTable: the record at `position` of the title
// file and its table (user "Charkind#####" or system "Charkind@#####"
// beside the title file); flag 0x8140 becomes 0. kCharKindOk;
// kCharKindCannotOpen; kCharKindNoRecord (position not below the count);
// kCharKindReadFailed.
int loadUserTable(const std::string& userPath, int position, KindTableWork& work);
int loadSystemTable(const std::string& systemPath, int position, KindTableWork& work);

// Saves `title` into the user title file, created (empty) when missing: an
// equal title (compared without case) keeps its index and position and
// takes the new text; any other is appended with the last index + 1, both
// header values growing by one. work.record becomes the saved record.
// kCharKindOk; kCharKindCannotOpen; kCharKindWriteFailed (also for a file
// that cannot be read).
int saveTitleRecord(const std::string& userPath, const std::string& title, KindTableWork& work);

// Writes the table of work.record's index beside the user title file.
// kCharKindOk; kCharKindCannotOpen; kCharKindWriteFailed.
int writeTableFile(const std::string& userPath, const KindTableWork& work);

// Deletes table `index`: asks "文字種設定 <title> を削除しますか" (caption
// "文字種削除", OK and Cancel) in a box owned by `owner`; on OK replaces
// the title file by one without that record (count - 1, last index kept)
// and removes the table file. kCharKindOk; kCharKindCancelled;
// kCharKindNoRecord; kCharKindCannotOpen; kCharKindWriteFailed.
int deleteTable(void* owner, const std::string& userPath, int index);

}  // namespace dorvane
