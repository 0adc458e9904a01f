#pragma once
// The program's fixed folders, found and created on demand, and the
// emptying of a folder tree.
//
// Where things lie here:
// - program folder: the data folder (dataFolder(): $QUVEL_DATA_DIR, or
//   share/quvel beside the binaries) with a trailing "/"; what the program
//   keeps beside itself ("Sample Files", tables, settings files) is data;
// - Documents: the user's documents folder of the XDG user folders, $HOME
//   when there is none;
// - per-user application data: $XDG_DATA_HOME (~/.local/share);
// - all-users application data: /var/lib, which an ordinary user cannot
//   write: GetCommonProductFolder then fails and its caller falls back.
// There is no hidden attribute: the folders the program hides elsewhere are
// plain folders here.
//
// Every function fills `path` (UTF-8, at most 259 bytes) and returns true,
// or returns false; none shows a message.

#include <string>
#include <string_view>

namespace quvel::app {

// Shell folder ids of GetSpecialFolderPath.
inline constexpr int kCsidlPersonal = 5;          // Documents
inline constexpr int kCsidlAppData = 26;          // per-user application data
inline constexpr int kCsidlCommonAppData = 35;    // all-users application data

// The program folder, with its trailing "/". False when the program's own
// file cannot be found.
bool GetProgramFolder(std::string& path);

// The user data folder, created when missing: the profile's
// "FolderPath"/"UserDataFolder" when that folder exists; otherwise
// Documents/"Quorvel PRO User Data" when it exists, else
// Documents/varnholt/"Quorvel PRO User Data". A profile value naming a
// folder that is gone is replaced by the result; an absent value is left
// absent. False when a folder cannot be made or the value cannot be stored.
bool GetUserDataFolder(std::string& path);

// The application-data folder: the user data folder plus "_AppData_" and the
// product version ("_AppData_/15.0"), each level created when missing.
bool GetAppDataFolder(std::string& path);

// The maker's per-user folder: per-user application data plus "Varnholt",
// created when missing.
bool GetCompanyAppDataFolder(std::string& path);

// The maker's all-users folder: all-users application data plus "Varnholt"
// and "QuorvelPRO", created level by level; false at the first failure.
bool GetCommonProductFolder(std::string& path);

// The folder of shell folder id `csidl` (kCsidl*); with `create` it is made
// when missing. False for another id, a folder with no path, one that
// cannot be made, or a path too long.
bool GetSpecialFolderPath(std::string& path, int csidl, bool create);

// Deletes every file and every subfolder tree inside `folder`; the folder
// itself stays. Symbolic links inside are removed, never followed, so
// nothing outside the tree is touched. A subfolder that is the process's
// current directory makes way for its parent first. True when everything
// went; false when the folder cannot be listed or anything stayed (the walk
// goes on past what fails).
bool DeleteFolderTree(std::string_view folder);

// Below a given base, for the callers above and for tests: the folder chain
// of GetUserDataFolder without the profile (`base` is the documents folder),
// and of GetCommonProductFolder (`base` is the all-users folder).
bool defaultUserDataFolder(const std::string& base, std::string& path);
bool commonProductFolderIn(const std::string& base, std::string& path);

}  // namespace quvel::app
