// The cloud plug-ins and targets (plugin_loader.h).

#include "app/main/plugin_loader.h"

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>
#include <vector>

namespace quvel::app {
namespace {

// The position of a name is its slot number, which cloudSlotOfTarget returns, so the order must
// match that mapping.
constexpr std::string_view kCloudNames[kCloudSlotCount] = {"Evernote", "SugarSync", "Dropbox", "SkyDrive"};

// Owned by this user or root, and writable by nobody else.
bool trusted(const struct stat& st) {
  return (st.st_uid == ::geteuid() || st.st_uid == 0) && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// stat follows a link, so a linked folder is judged by its target, unlike the files inside it.
bool trustedFolder(const std::string& folder) {
  struct stat st {};
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && trusted(st);
}

// A regular file itself (a link is not followed) that is trusted.
bool trustedFile(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && trusted(st);
}

// The names "*.so" in `folder`, in byte order.
std::vector<std::string> pluginNames(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    // The length test leaves out a file named just ".so". The view points into readdir's entry, so
    // the name is copied into the list before the next read.
    if (name.size() > 3 && name.substr(name.size() - 3) == ".so") names.emplace_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// Only A to Z are folded, independent of the locale; other bytes must match exactly.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

// Targets 0 to 2 are their own slots and target 4 is slot 3; target 3 has no slot and gives -1.
int cloudSlotOfTarget(int target) {
  if (target >= 0 && target <= 2) return target;
  if (target == 4) return 3;
  return -1;
}

// Fills the entry at count_ without advancing it; the caller does so on success. count_ must be
// below kMaxPlugins, and a failed entry is overwritten by the next candidate.
bool PluginLoader::LoadPlugin(const std::string& path) {
  PluginEntry& entry = entries_[count_];
  entry = PluginEntry{};
  if (!trustedFile(path)) return false;
  // Plug-ins are never unloaded: neither after a failed look-up nor later.
  entry.module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (entry.module == nullptr) return false;
  entry.make = reinterpret_cast<QuvelMakeInstanceFn>(::dlsym(entry.module, QUVEL_PLUGIN_MAKE_INSTANCE));
  entry.release = reinterpret_cast<QuvelReleaseInstanceFn>(::dlsym(entry.module, QUVEL_PLUGIN_RELEASE_INSTANCE));
  if (entry.make == nullptr || entry.release == nullptr) return false;
  entry.instance = entry.make();
  if (entry.instance == nullptr) return false;
  const QuvelPluginOps* ops = entry.instance->ops;
  // `usable` is required, and an instance that answers 0 is given back through the plug-in's own
  // release function. FindPlugin relies on each counted entry having an instance and ops.
  if (ops == nullptr || ops->usable == nullptr || ops->usable(entry.instance) == 0) {
    entry.release(entry.instance);
    entry.instance = nullptr;
    return false;
  }
  return true;
}

int PluginLoader::LoadPlugins(const std::string& programFolder) {
  // Only an absolute folder is accepted, so the result does not depend on the current directory.
  // count_ is not reset, so a second call appends to the plug-ins already kept.
  if (programFolder.empty() || programFolder.front() != '/') return count_;
  std::string folder = programFolder;
  if (folder.back() != '/') folder += '/';
  folder += kPluginFolderName;
  if (!trustedFolder(folder)) return count_;
  for (const std::string& name : pluginNames(folder)) {
    if (count_ >= kMaxPlugins) break;
    if (LoadPlugin(folder + "/" + name)) ++count_;
  }
  // The entry after the last kept one holds nothing.
  if (count_ < kMaxPlugins) entries_[count_] = PluginEntry{};
  return count_;
}

void PluginLoader::SetupCloudTargets(const std::string& programFolder) {
  cloudSlots_.fill(-1);
  LoadPlugins(programFolder);
  // The slots hold indexes into entries_, so loading must come first. A name no plug-in reports
  // leaves its slot at -1.
  for (int slot = 0; slot < kCloudSlotCount; ++slot) cloudSlots_[slot] = FindPlugin(std::string(kCloudNames[slot]));
}

// The first match in load order wins when two plug-ins report the same name. `name` is optional,
// and a plug-in without it is passed over.
int PluginLoader::FindPlugin(const std::string& name) const {
  for (int i = 0; i < count_; ++i) {
    const QuvelPlugin* instance = entries_[i].instance;
    if (instance->ops->name == nullptr) continue;
    const char* own = instance->ops->name(const_cast<QuvelPlugin*>(instance));
    if (own != nullptr && equalsIgnoringAsciiCase(own, name)) return i;
  }
  return -1;
}

// Returns the slot number, not the index of the plug-in stored in it.
int PluginLoader::FirstCloudSlot() const {
  for (int slot = 0; slot < kCloudSlotCount; ++slot) {
    if (cloudSlots_[slot] >= 0) return slot;
  }
  return -1;
}

int PluginLoader::CloudSlot(int slot) const {
  return slot >= 0 && slot < kCloudSlotCount ? cloudSlots_[slot] : -1;
}

int PluginLoader::SendToCloud(const std::string& path, int target, const std::string& productName) const {
  // A target without a slot needs no test of its own: target 3 becomes slot -1, which CloudSlot
  // turns into index -1.
  const int index = CloudSlot(cloudSlotOfTarget(target));
  if (index < 0) return -1;
  QuvelPlugin* instance = entries_[index].instance;
  // Sending is optional for a plug-in. When it is offered, its result is returned unchanged.
  if (instance->ops->send == nullptr) return -1;
  return instance->ops->send(instance, path.c_str(), productName.c_str(), 0);
}

}  // namespace quvel::app
