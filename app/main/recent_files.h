#pragma once
// The recent-file list: the files last opened or saved, newest first, at
// most 16, kept in the profile under "Recent File List" as "File1",
// "File2", ... (CP932 text), and the File menu's entries for them (commands
// 57616-57631).
//
// OpenRecentFile opens entry n as the command line would, with a progress
// dialog over the main window; an entry whose file is gone, or a DocuWorks
// document that cannot be read, is reported and taken off the list.

#include <string>
#include <string_view>
#include <vector>

namespace quvel::profile {
class ProfileStore;
}

namespace quvel::app {

class DialogViews;
class OpenHost;

inline constexpr int kCmdRecentFileFirst = 57616;
inline constexpr int kCmdRecentFileLast = 57631;
inline constexpr int kMaxRecentFileEntries = 16;
inline constexpr std::string_view kRecentFileSection = "Recent File List";

// One entry of the File menu.
struct RecentFileMenuEntry {
  int command = 0;
  std::string text;  // UTF-8, "&1 /path/name.quv" ("&" of the path doubled)
};

class RecentFileList {
 public:
  // `size`: how many entries the list keeps (0 to 16).
  explicit RecentFileList(int size = 0);

  int size() const { return size_; }
  int count() const { return static_cast<int>(entries_.size()); }
  // Entry `index` (UTF-8 path); empty outside the list.
  std::string entry(int index) const;

  // `path` (UTF-8) becomes the first entry; an entry of the same path goes,
  // and the oldest falls off a full list.
  void Add(const std::string& path);
  // Removes entry `index` (nothing outside the list).
  void Remove(int index);

  // Reads the entries of the profile: "File1" up to "File<size>", empty
  // ones skipped.
  void ReadList(const profile::ProfileStore& store);
  // Writes the entries as "File1" ... and removes the keys past them. A path
  // the profile's text cannot spell is left out. False when the profile
  // refused a write.
  [[nodiscard]] bool WriteList(profile::ProfileStore& store) const;

  // The File menu's entries, newest first.
  std::vector<RecentFileMenuEntry> menuEntries() const;

 private:
  int size_ = 0;
  std::vector<std::string> entries_;
};

// Command `commandId` (57616 + entry): empties the pending page list, puts
// up the progress dialog (template 274) centred over the main window and
// opens the entry by its kind. A missing file shows message 1298 and a
// DocuWorks document that cannot be read message 1317; both remove the
// entry. A command outside the list opens nothing.
void OnOpenRecentFile(OpenHost& host, DialogViews& views, RecentFileList& list, int commandId);

}  // namespace quvel::app
