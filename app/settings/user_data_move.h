#pragma once
// Moving the user data folder: the application data with the working
// folder, the dictionaries, the HTML editor's folder, the folder-watch log
// and the scanner parameter file go to a folder the user chose.
//
// Everything is copied first; only when every file was copied whole do the
// profile and folder slot 8 change and the old files go to the trash. A
// move that stops early leaves the old data whole and the profile as it
// was; what was copied so far stays in the new folder.

#include <string>

#include "app/settings/settings_values.h"

namespace quvel::app {

// What the move asks of other parts of the program. Every call does nothing
// until those parts fill it in.
class UserDataMovePeers {
 public:
  virtual ~UserDataMovePeers() = default;
  // True when the program was started for automation ("Temp2").
  virtual bool startedForAutomation() { return false; }
  // The wait cursor, shown from the copy to the end of the move.
  virtual void beginWaitCursor() {}
  virtual void endWaitCursor() {}
  // The folder-watch log now lies at `path` (UTF-8).
  virtual void watchLogMoved(const std::string& /*path*/) {}
  // The scanner parameter file is installed into the new folder.
  virtual void installScannerParameters(const std::string& /*folder*/) {}
  // The recogniser reopens its user-pattern dictionary from its path.
  virtual void reopenUserPatterns() {}
};

// Moves the user data into `newFolder` (UTF-8, absolute) after asking the
// user, through the program's message boxes. On success the profile's
// FolderPath\UserDataFolder and HtmlEditor\DIR_NAME, folder slot 8, the
// dictionary paths and Settings\CharspecFile of `settings` point into the
// new folder: 1. 0 when the user cancelled, the new folder is the old one,
// lies inside it or contains it, or a step failed (after its message).
int ChangeUserDataFolder(const std::string& newFolder, Settings& settings, UserDataMovePeers& peers);

}  // namespace quvel::app
