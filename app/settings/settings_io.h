#pragma once
// LoadSettings and SaveSettings: the main window's settings to and from
// the user's profile (no file) or a settings file.
//
// The load reads the groups its flags select (kLoadRc, kLoadPath,
// kLoadOut, kLoadEnv; kLoadSkipWatchFolder leaves the folder-watch
// settings alone), converts and fixes each value and hands some on to the
// peers. The save writes every key in one batch; kSaveExactMode writes the
// area mode exactly (3 is written as 0 without it).
//
// PDF passwords: a settings file never carries them (neither written nor
// read); the profile holds them only while PdfPasswordClear is 0.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "app/settings/settings_values.h"
#include "platform/profile/profile_store.h"

namespace quvel::app {

// What the load hands on and the save asks of other parts of the program.
// Every call does nothing (or gives the held value) until those parts fill
// it in.
class SettingsPeers {
 public:
  virtual ~SettingsPeers() = default;
  // The three ruby strings, after all three are read (CP932).
  virtual void rubyStringsLoaded(const std::array<std::string, 3>& /*strings*/) {}
  // The ruby strings the recognition object holds; false: save the held ones.
  virtual bool currentRubyStrings(std::array<std::string, 3>& /*strings*/) { return false; }
  // The recogniser's current user-pattern path (UTF-8); empty: the held one.
  virtual std::string currentUserPatternPath() { return {}; }
  // The multi-language kind 1..3 of the languages 2001..2003.
  virtual void multiLanguageKindLoaded(int /*kind*/) {}
  // The sound switch and the five events (number, display name, file).
  virtual void soundsLoaded(bool /*on*/) {}
  virtual void soundEventLoaded(int /*event*/, const std::string& /*name*/, const std::string& /*file*/) {}
  // True when a sound output device exists.
  virtual bool soundDeviceExists() { return true; }
  // The folder-watch log path, and the watched-folder list's own records.
  virtual void watchLogPathLoaded(const std::string& /*path*/) {}
  virtual void loadWatchedFolders(profile::ProfileStore& /*store*/, const std::filesystem::path* /*file*/) {}
  virtual void saveWatchedFolders(profile::ProfileStore& /*store*/, const std::filesystem::path* /*file*/) {}
  // The colour theme of that number, from the same profile or file.
  virtual void loadColourTheme(int /*theme*/, profile::ProfileStore& /*store*/,
                               const std::filesystem::path* /*file*/) {}
  // True when the program was started for automation.
  virtual bool startedForAutomation() { return false; }
  // An old ".slt" replace list converted to the current format: the new
  // path (UTF-8), or the old one when nothing was converted.
  virtual std::string convertOldReplaceList(const std::string& path) { return path; }
};

void LoadSettings(Settings& settings, profile::ProfileStore& store, const std::filesystem::path* file,
                  std::uint32_t flags, SettingsPeers& peers);

// True when every write was committed; false (the store's lastError() says
// why) when the save failed.
[[nodiscard]] bool SaveSettings(Settings& settings, profile::ProfileStore& store, const std::filesystem::path* file,
                                std::uint32_t flags, SettingsPeers& peers);

// The Western font default: `held` when not empty, else "Century" when
// installed, else "Times New Roman".
std::string westernFontDefault(const std::string& held);

}  // namespace quvel::app
