// The recent-file list (recent_files.h).

#include "app/main/recent_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/core/file_kind.h"
#include "app/core/message_boxes.h"
#include "app/core/message_format.h"
#include "app/core/prog_show.h"
#include "app/core/string_table.h"
#include "app/main/open_routes.h"
#include "platform/base/cp932.h"
#include "platform/profile/profile_store.h"

namespace quvel::app {
namespace {

// Keeps file paths in memory, newest first, moves them to and from numbered profile keys, and
// builds menu entries whose command numbers lead the open handler back to a list index. Paths are
// UTF-8 in memory and CP932 in the profile, so reading and writing both convert. Add and Remove
// change memory only; WriteList stores the result.
std::string entryKey(int index) { return "File" + std::to_string(index + 1); }

}  // namespace

RecentFileList::RecentFileList(int size) : size_(std::clamp(size, 0, kMaxRecentFileEntries)) {}

std::string RecentFileList::entry(int index) const {
  if (index < 0 || index >= count()) return {};
  return entries_[static_cast<std::size_t>(index)];
}

void RecentFileList::Add(const std::string& path) {
  if (size_ == 0 || path.empty()) return;
  // Erasing first keeps a path unique and spares the others: adding c to a full a, b, c gives c,
  // a, b.
  std::erase(entries_, path);
  entries_.insert(entries_.begin(), path);
  if (count() > size_) entries_.resize(static_cast<std::size_t>(size_));
}

void RecentFileList::Remove(int index) {
  if (index < 0 || index >= count()) return;
  entries_.erase(entries_.begin() + index);
}

void RecentFileList::ReadList(const profile::ProfileStore& store) {
  entries_.clear();
  for (int i = 0; i < size_; ++i) {
    const std::string stored = store.getString(kRecentFileSection, entryKey(i), "");
    if (stored.empty()) continue;
    // Text that does not convert is skipped and later entries move up, so an index need not match
    // its key number.
    if (auto path = cp932ToUtf8(stored)) entries_.push_back(*path);
  }
}

bool RecentFileList::WriteList(profile::ProfileStore& store) const {
  bool ok = true;
  int written = 0;
  for (const std::string& path : entries_) {
    const std::optional<std::string> stored = utf8ToCp932(path);
    if (!stored) continue;
    // The write stands before "&& ok" so that one refusal does not stop the rest; skipped paths
    // leave no gap in the numbering.
    ok = store.writeString(kRecentFileSection, entryKey(written++), *stored) && ok;
  }
  // Runs to the maximum, not size_, so keys of a formerly longer list go too: after 3 writes,
  // File4 to File16.
  for (int i = written; i < kMaxRecentFileEntries; ++i) ok = store.deleteEntry(kRecentFileSection, entryKey(i)) && ok;
  return ok;
}

std::vector<RecentFileMenuEntry> RecentFileList::menuEntries() const {
  std::vector<RecentFileMenuEntry> menu;
  for (int i = 0; i < count(); ++i) {
    std::string text = "&" + std::to_string(i + 1) + " ";
    for (const char c : entries_[static_cast<std::size_t>(i)]) {
      // A single "&" would mark a menu shortcut, as the one before the number does.
      if (c == '&') text += '&';
      text += c;
    }
    menu.push_back({kCmdRecentFileFirst + i, std::move(text)});
  }
  return menu;
}

void OnOpenRecentFile(OpenHost& host, DialogViews& views, RecentFileList& list, int commandId) {
  const int index = commandId - kCmdRecentFileFirst;
  host.ClearPendingPages();
  CProgShow progress(views);
  progress.Create(CProgShow::kTemplateId, mainWindow());
  progress.CenterOverWindow(mainWindow());
  progress.show();
  if (index >= 0 && index < list.count()) {
    const std::string path = list.entry(index);
    std::error_code error;
    // With the error code, a failed query does not throw but counts as a missing file.
    if (std::filesystem::exists(path, error)) {
      const int result = openFileByKind(host, OpenRoute::kRecentFile, path, path, 0, &progress);
      // A document that could not be read stays off the list.
      if (GetFileKind(path) == kFileKindDocuWorks && result == 2) list.Remove(index);
    } else {
      const std::string name = utf8ToCp932(path, Unconvertible::Replace).value_or("");
      const std::string text = formatMessage(loadString(kIdsFileNotFound).value_or(""), {name});
      showMessageBox(mainWindow(), text, kMbOk | kMbIconWarning);
      list.Remove(index);
    }
  }
  progress.DestroyWindow();
}

}  // namespace quvel::app
