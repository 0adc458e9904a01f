// Character-kind title lookups.

#include "engine/core/charkind_titles.h"

#include <cstring>

namespace dorvane {

namespace {

// The two paths live as long as the library.
struct TitlePaths {
  std::string system;
  std::string editorUser;
};

TitlePaths& titlePaths() {
  static TitlePaths paths;
  return paths;
}

void appendEntries(const TitleFile& file, bool system, std::vector<TitleEntry>& entries) {
  // Restarts at 0 on each call, so the system and user parts of a list number their records
  // separately.
  int position = 0;
  for (const TitleRecord& r : file.records) {
    // System index 5 becomes -5, but 0 stays 0, so only the `system` flag tells the two sources
    // apart there.
    const auto index = static_cast<std::int16_t>(system ? -r.index : r.index);
    entries.push_back(TitleEntry{index, r.title, position++, system});
  }
}

// The title (with its zero) into a caller's buffer of kTitleTextSize + 1 bytes.
void copyTitle(const std::string& title, char* out) {
  // A longer title is cut so that its zero still falls within kTitleTextSize bytes.
  const std::size_t n = std::min(title.size(), kTitleTextSize - 1);
  std::memcpy(out, title.data(), n);
  out[n] = '\0';
}

}  // namespace

int registerSystemTitleFile(const char* path) {
  // Cleared before the checks, so a null path unregisters the file and still returns 0.
  titlePaths().system.clear();
  if (path == nullptr) return 0;
  if (std::strlen(path) > kCharKindPathMax) return -1;
  titlePaths().system = path;
  return 0;
}

const std::string& systemTitleFile() { return titlePaths().system; }

void setEditorUserTitleFile(const std::string& path) { titlePaths().editorUser = path; }

const std::string& editorUserTitleFile() { return titlePaths().editorUser; }

int collectTitles(const std::string& userPath, std::vector<TitleEntry>& entries, bool& userReadable) {
  entries.clear();
  userReadable = true;
  TitleFile file;
  if (!systemTitleFile().empty()) {
    const int r = readTitleFile(systemTitleFile(), file);
    // Only a failed read ends the call; a system file that cannot be opened adds no titles and the
    // user file is still tried.
    if (r == kCharKindReadFailed) return -1;
    if (r == kCharKindOk) appendEntries(file, true, entries);
  }
  const int systemCount = static_cast<int>(entries.size());
  if (userPath.empty()) return systemCount;
  const int r = readTitleFile(userPath, file);
  if (r == kCharKindReadFailed) {
    // The system titles stay in `entries`; without this flag the result would look like a user
    // file with no titles.
    userReadable = false;
    return systemCount;
  }
  if (r == kCharKindOk) appendEntries(file, false, entries);
  return static_cast<int>(entries.size());
}

int getTitleList(const char* userPath, quvel::GHandle* list) {
  std::vector<TitleEntry> entries;
  bool userReadable = true;
  const int count = collectTitles(userPath ? userPath : "", entries, userReadable);
  // No block for an empty list: there is nothing to hand out.
  if (count <= 0 || !userReadable || list == nullptr) return count;
  quvel::GHandle block = quvel::ghAlloc(entries.size() * kTitleRecordSize);
  if (block == nullptr) return kCharKindNoMemory;
  {
    quvel::GLockGuard lock(block);
    auto* out = lock.as<std::uint8_t>();
    for (std::size_t k = 0; k < entries.size(); ++k) {
      // With 257-byte records, entry 2 starts at byte 514. System indexes are already negative
      // here.
      encodeTitleRecord(TitleRecord{entries[k].index, entries[k].title}, out + k * kTitleRecordSize);
    }
  }
  *list = block;
  return count;
}

int getCharSpecIndex(const char* userPath, const char* title, int selector) {
  const std::string path = selector > 0 ? std::string(userPath ? userPath : "") : systemTitleFile();
  if (path.empty()) return kCharKindCannotOpen;
  TitleFile file;
  const int r = readTitleFile(path, file);
  if (r == kCharKindCannotOpen) return r;
  // The null title is tested after the open result, so a file that cannot be opened reports its
  // own code first.
  if (r != kCharKindOk || title == nullptr) return -1;
  for (const TitleRecord& record : file.records) {
    // The first match wins when a title is repeated. For a system record with index 7, selector 0
    // gives 7 and selector -1 gives -7.
    if (record.title == title) return selector < 0 ? -record.index : record.index;
  }
  return -1;
}

int getFirstIndex(char* title) {
  TitleFile file;
  bool system = false;
  // An empty path counts as a file that cannot be opened, which leads on to the system file. A
  // user file that opens but fails to read gives -1 without that fallback.
  int r = editorUserTitleFile().empty() ? kCharKindCannotOpen : readTitleFile(editorUserTitleFile(), file);
  if (r == kCharKindCannotOpen) {
    system = true;
    r = systemTitleFile().empty() ? kCharKindCannotOpen : readTitleFile(systemTitleFile(), file);
  }
  if (r == kCharKindCannotOpen) return r;
  if (r != kCharKindOk) return -1;
  // A file whose header counts records it does not hold gives no record.
  const TitleRecord first = file.records.empty() ? TitleRecord{} : file.records.front();
  if (title != nullptr) copyTitle(first.title, title);
  return system ? -first.index : first.index;
}

bool isSystemDefinedTitle(const std::string& title) {
  if (systemTitleFile().empty()) return false;
  TitleFile file;
  // A file that cannot be opened or read counts as listing nothing.
  if (readTitleFile(systemTitleFile(), file) != kCharKindOk) return false;
  for (const TitleRecord& record : file.records) {
    if (titlesEqualIgnoringCase(record.title, title)) return true;
  }
  return false;
}

}  // namespace dorvane
