#pragma once
// The cloud plug-ins (quvel_plugin.h) and the four cloud targets.
//
// Plug-ins are code: they are loaded only from the folder "Plugins" beside
// the program's executable, by absolute path, never from the working
// directory or a search path, and only when the folder and the file belong
// to the user or root and nobody else may write them. Files "*.so" load in
// the byte order of their names (the first loaded wins a name); at most
// ten usable instances are kept. Libraries and kept instances stay until
// the process ends.

#include <array>
#include <string>

#include "app/main/quvel_plugin.h"

namespace quvel::app {

inline constexpr int kMaxPlugins = 10;
inline constexpr int kCloudSlotCount = 4;
// The plug-in folder's name beside the executable.
inline constexpr const char* kPluginFolderName = "Plugins";

struct PluginEntry {
  void* module = nullptr;
  QuvelMakeInstanceFn make = nullptr;
  QuvelReleaseInstanceFn release = nullptr;
  QuvelPlugin* instance = nullptr;
};

class PluginLoader {
 public:
  // Loads the plug-ins of `programFolder` + "Plugins" (an absolute path;
  // anything else loads nothing) into the table; the count kept.
  int LoadPlugins(const std::string& programFolder);
  // Empties the cloud slots, loads the plug-ins and fills the slots by the
  // plug-ins' names.
  void SetupCloudTargets(const std::string& programFolder);
  // The first kept plug-in named `name` (ASCII case ignored); -1 when none.
  int FindPlugin(const std::string& name) const;
  // The first cloud slot (0-3) with a plug-in; -1 when none.
  int FirstCloudSlot() const;
  // The plug-in of a slot (0 Evernote, 1 SugarSync, 2 Dropbox, 3 SkyDrive);
  // -1 when the slot is empty or out of range.
  int CloudSlot(int slot) const;
  // Sends `path` to target 0 Evernote, 1 SugarSync, 2 Dropbox or 4
  // SkyDrive: the plug-in's send result; -1 for another target or one
  // without plug-in.
  int SendToCloud(const std::string& path, int target, const std::string& productName) const;
  int Count() const { return count_; }
  const PluginEntry& Entry(int index) const { return entries_[index]; }

 private:
  // Loads one file into the next free entry; true when kept.
  bool LoadPlugin(const std::string& path);

  std::array<PluginEntry, kMaxPlugins> entries_{};
  int count_ = 0;
  std::array<int, kCloudSlotCount> cloudSlots_{-1, -1, -1, -1};
};

// The cloud slot of a hand-off target (0-2 themselves, 4 the SkyDrive slot
// 3); -1 for the tablet (3) and anything else.
int cloudSlotOfTarget(int target);

}  // namespace quvel::app
