#pragma once
// What the main frame asks of the application object (shell::FrameHost),
// answered by CSapOcrApp; and the settings' peers of the application
// object: the event sounds the settings' load fills.

#include "app/settings/settings_io.h"
#include "app/settings/user_data_move.h"
#include "app/shell/frame_host.h"

namespace quvel::app {

class CSapOcrApp;

// What a load of the settings hands on to the application object and its
// save asks of it: the sound switch and the events into its sound table,
// how it was started, the recognition driver's ruby strings and
// user-pattern path. The parts of the program that take the other loaded
// values (ruby strings, watched folders, colour themes) fill theirs in as
// they come. After the user data moved, the user-pattern file is loaded
// again.
class AppSettingsPeers : public SettingsPeers, public UserDataMovePeers {
 public:
  explicit AppSettingsPeers(CSapOcrApp& app) : app_(app) {}
  void soundsLoaded(bool on) override;
  // `name` CP932, `file` a CP932 path.
  void soundEventLoaded(int event, const std::string& name, const std::string& file) override;
  bool soundDeviceExists() override;
  bool startedForAutomation() override;
  // The ruby strings and the user-pattern path of the recognition driver.
  void rubyStringsLoaded(const std::array<std::string, 3>& strings) override;
  bool currentRubyStrings(std::array<std::string, 3>& strings) override;
  std::string currentUserPatternPath() override;
  void reopenUserPatterns() override;

 private:
  CSapOcrApp& app_;
};

class AppFrameHost : public shell::FrameHost {
 public:
  // `app` is borrowed.
  explicit AppFrameHost(CSapOcrApp& app);

  void TraceLine(std::string_view text) override;
  profile::ProfileStore& Profile() override;
  bool IsAutomated() const override;
  bool UserIsAdministrator() const override;
  bool SplashEnabled() const override;
  SettingsPeers& Peers() override { return peers_; }
  int MultiLanguageMode() const override;
  int AsianLanguage() const override;
  RecgAreaShared& RecgAreas() override;
  CRecognize& Recognizer() override;
  UserPatterns* UserPatternDriver() override;
  int WriteWorkState(const std::string& path) override;
  int BackupWorkState() override;
  void DeleteWorkFiles() override;
  void AddToRecentFileList(const std::string& path) override;
  void SaveRecentFileList() override;
  std::vector<std::pair<int, std::string>> RecentFileMenu() override;
  void OpenRecentFile(int command) override;
  OcrFileHost& OcrHost() override;
  std::string HelpFile() const override;
  bool HasTextDocument() override;
  void SaveTextViewPage() override;
  bool SaveTextDocumentIfModified() override;
  void ClearTextDocumentModified() override;
  void EndMultiLangMode() override {}
  void PlayExitSound() override;
  void OnDDECommand(const std::string& command) override;

 private:
  CSapOcrApp& app_;
  AppSettingsPeers peers_;
};

}  // namespace quvel::app
