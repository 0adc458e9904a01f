// The table editor's working record: load, save and delete.

#include "engine/core/charkind_table_store.h"

#include <unistd.h>

#include <cerrno>

#include "platform/ui/engine_ui.h"

namespace dorvane {

namespace {

// Keeps one table's working record in step with the title file and the table files beside it.
// Loading goes from a list position to the title record, and from that record's index to the table
// file; work changes only when both reads succeed. Saving takes two calls in order:
// saveTitleRecord settles the index in work.record, then writeTableFile names its file by it.
// Deleting goes by index, not by position.
int loadTable(const std::string& titlePath, int position, bool system, KindTableWork& work) {
  if (titlePath.empty()) return kCharKindCannotOpen;
  TitleFile file;
  const int r = readTitleFile(titlePath, file);
  if (r != kCharKindOk) return r;
  if (position < 0 || static_cast<std::size_t>(position) >= file.records.size()) return kCharKindNoRecord;
  const TitleRecord record = file.records[static_cast<std::size_t>(position)];
  const int t = readKindTableFile(kindTableFilePath(titlePath, record.index, system), work.flags);
  if (t != kCharKindOk) return t;
  work.record = record;
  work.flags[0] = 0;
  return kCharKindOk;
}

// The title file as it stands, or an empty one when it does not exist yet.
int titleFileOrEmpty(const std::string& userPath, TitleFile& file) {
  const int r = readTitleFile(userPath, file);
  // Only a file that does not exist counts as empty. One that exists but cannot be opened keeps
  // its error, so a save does not replace it with a new list. errno is read right after the failed
  // access call that set it.
  if (r == kCharKindCannotOpen && access(userPath.c_str(), F_OK) != 0 && errno == ENOENT) {
    file = TitleFile{};
    return kCharKindOk;
  }
  return r == kCharKindReadFailed ? kCharKindWriteFailed : r;
}

bool confirmDelete(void* owner, const std::string& title) {
  // The title is CP932 already, so only the fixed pieces go through kindText.
  const std::string text = kindText("文字種設定 ") + title + kindText(" を削除しますか");
  return quvel::ui::engineUi().messageBox(owner, text, kindText("文字種削除"), quvel::ui::MessageIcon::Question,
                                          quvel::ui::MessageButtons::OkCancel) == quvel::ui::MessageResult::Ok;
}

}  // namespace

int loadUserTable(const std::string& userPath, int position, KindTableWork& work) {
  return loadTable(userPath, position, false, work);
}

int loadSystemTable(const std::string& systemPath, int position, KindTableWork& work) {
  return loadTable(systemPath, position, true, work);
}

int saveTitleRecord(const std::string& userPath, const std::string& title, KindTableWork& work) {
  if (userPath.empty()) return kCharKindCannotOpen;
  TitleFile file;
  const int r = titleFileOrEmpty(userPath, file);
  if (r != kCharKindOk) return r;
  TitleRecord* found = nullptr;
  for (TitleRecord& record : file.records) {
    // The first equal title wins.
    if (found == nullptr && titlesEqualIgnoringCase(record.title, title)) found = &record;
  }
  // Cut to the 254 bytes that the file can hold, so that work.record matches what a later load
  // returns.
  TitleRecord saved{0, title.substr(0, kTitleTextSize - 1)};
  if (found != nullptr) {
    // Keeping the index keeps the table file name: saving "ABC" over "abc" with index 7 still uses
    // Charkind00007.
    saved.index = found->index;
    *found = saved;
  } else {
    // Indexes are never given out twice: the last index only grows.
    if (file.lastIndex == INT16_MAX || file.records.size() >= INT16_MAX) return kCharKindWriteFailed;
    // The new index follows the last one given out, not the count: with lastIndex 12 and three
    // records left, the new record gets 13.
    saved.index = static_cast<std::int16_t>(file.lastIndex + 1);
    file.lastIndex = saved.index;
    file.records.push_back(saved);
  }
  const int w = writeTitleFile(userPath, file);
  if (w != kCharKindOk) return w;
  // Set only after the title file is written, so a failed save leaves the working record as it
  // was.
  work.record = saved;
  return kCharKindOk;
}

int writeTableFile(const std::string& userPath, const KindTableWork& work) {
  if (userPath.empty()) return kCharKindCannotOpen;
  return writeKindTableFile(kindTableFilePath(userPath, work.record.index, false), work.flags);
}

int deleteTable(void* owner, const std::string& userPath, int index) {
  if (userPath.empty()) return kCharKindCannotOpen;
  TitleFile file;
  const int r = readTitleFile(userPath, file);
  // A title file too short for its header holds no records, so the index counts as not found.
  if (r != kCharKindOk) return r == kCharKindReadFailed ? kCharKindNoRecord : r;
  auto it = file.records.begin();
  while (it != file.records.end() && it->index != index) ++it;
  if (it == file.records.end()) return kCharKindNoRecord;
  if (!confirmDelete(owner, it->title)) return kCharKindCancelled;
  file.records.erase(it);
  // The new title file is made under a unique name in the title file's own
  // folder and moved over it, so the file is never lost half-written.
  const int w = writeTitleFile(userPath, file);
  if (w != kCharKindOk) return w;
  // Comes after the title file is replaced: if that write fails, the record and its table are both
  // still there. A table file that is already gone does not make the deletion fail.
  unlink(kindTableFilePath(userPath, index, false).c_str());
  return kCharKindOk;
}

}  // namespace dorvane
