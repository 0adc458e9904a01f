#pragma once
// Recognition-settings files (".sqv"): INI files that carry the user's
// settings to another installation or another job.
//
// A file opens with "[@] SettingListVer=1", then holds every entry of the
// profile (section = the entry's section path, root entries under "@";
// strings as text, integers as signed decimals, other types as a note that
// they cannot be restored), then every key of the settings as they are held
// now. Loading one takes the recognition and output settings from it,
// stores them in the profile, and takes over its paths only where they
// exist here.
//
// Holds: the profile dump, the writing of a whole file, the check of a file
// before a load, the load sequence and the import of paths.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/settings/settings_catalogue.h"
#include "app/settings/settings_io.h"
#include "app/settings/settings_values.h"
#include "platform/profile/profile_store.h"

namespace quvel::app {

// The format version a settings file carries in [@] SettingListVer.
inline constexpr int kSettingsFileVersion = 1;

// The save that writes a settings file: every group, the area mode exactly.
inline constexpr std::uint32_t kSettingsFileSaveFlags = 0x1FFFF;
// The load of a settings file: recognition conditions and output settings.
inline constexpr std::uint32_t kSettingsFileLoadFlags = kLoadRc | kLoadOut;
// The same for folder watching, which keeps its own settings.
inline constexpr std::uint32_t kWatchSettingsFileLoadFlags = kSettingsFileLoadFlags | kLoadSkipWatchFolder;

// What the loads ask of the main window. Every call does nothing until the
// main window fills it in.
class SettingsFileHooks {
 public:
  virtual ~SettingsFileHooks() = default;
  // Rebuilds the default area attributes from the recognition state.
  virtual void rebuildDefaultAreaAttributes() {}
  // Refreshes the application tool bar and the attribute tool bar.
  virtual void refreshToolBars() {}
  // Writes a line (CP932) to the folder-watch log.
  virtual void folderWatchLog(const std::string& /*line*/) {}
  // The name (UTF-8) of the folder-watch settings file the application
  // holds; empty when none.
  virtual std::string folderWatchSettingsFileName() { return {}; }
};

// What the settings-file operations work on: the main window's settings,
// the profile, and the parts of the program the load and save call.
struct SettingsContext {
  Settings& settings;
  profile::ProfileStore& store;
  SettingsPeers& peers;
  SettingsFileHooks& hooks;
};

// Writes every entry of the profile into the settings file `file`
// (through the store: inside its batch the writes wait for the commit).
// Sections keep their path ("Settings", "Settings\ManualDDEApp"), depth
// first from the root in stored order; the root's entries go under "@",
// an unnamed entry under the key "@". The PDF passwords are left out, and
// so is an entry that cannot be written as an INI line.
void DumpRegistryToIni(profile::ProfileStore& store, const std::filesystem::path& file);

// Writes the settings file `file` whole: the version mark, the profile
// dump and SaveSettings(file, kSettingsFileSaveFlags), committed in one
// batch as a new file that replaces the old one (whose keys are dropped).
// True when the file was written; false when it was not (an existing file
// is then untouched; the store's lastError() says why). Called outside any
// batch of the store: inside one nothing is written yet, and it is false.
[[nodiscard]] bool WriteSettingsFile(SettingsContext& context, const std::filesystem::path& file);

enum class SettingsFileKind {
  kSettingsFile,     // a readable text file of version 1
  kNotSettingsFile,  // no version (or 0), or a file refused as text: missing,
                     // too large, holding NUL bytes, a folder, unreadable
  kOtherVersion,     // any version but 0 and 1
};

// What `file` is, read as the loads read it (decimal digits of
// SettingListVer, letters as 0).
SettingsFileKind checkSettingsFile(const std::filesystem::path& file);

// True when `file` can be read as an INI text at all (not missing, not too
// large, no NUL bytes, a readable regular file).
bool settingsFileReadable(const std::filesystem::path& file);

// The load of a settings file, in one batch of the profile:
// LoadSettings(file, loadFlags), the default area attributes rebuilt,
// SaveSettings(no file, kLoadRc), ImportPathSettings(file),
// LoadSettings(no file, kLoadPath). The tool bars are the caller's. True
// when the profile took every write.
[[nodiscard]] bool loadSettingsFileSequence(SettingsContext& context, const std::filesystem::path& file,
                                            std::uint32_t loadFlags);

// Copies the file's paths into the profile where they exist here
// (FilePath\ReplaceListFile, FolderPath\AutoSaveFolder,
// Settings\CharspecFile, WatchFolder\AutoSavePath, XML\TemplateFile), then
// XML\DTDExternalSubsetURL, XML\KindOfDomSetup and XML\ShowSetupSelect.
void ImportPathSettings(profile::ProfileStore& store, const std::filesystem::path& file);
// The string of `key` in `section` of `file` (names CP932); when not empty
// and the file or folder it names exists, written into the profile under
// the same names.
void ImportPathIfExists(profile::ProfileStore& store, const std::filesystem::path& file, std::string_view section,
                        std::string_view key);
// The string of `key` in `section` of `file`, or `defaultValue`, written
// into the profile under the same names.
void ImportProfileValue(profile::ProfileStore& store, const std::filesystem::path& file, std::string_view section,
                        std::string_view key, std::string_view defaultValue);

}  // namespace quvel::app
