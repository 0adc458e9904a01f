#pragma once
// What the tests of settings files share: a private home with the folder
// slots made, the headless UI port, the settings as the empty profile
// loads them, and a main window that records what the loads call of it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/folder_slots.h"
#include "app/core/tests/test_home.h"
#include "app/settings/settings_file.h"
#include "platform/ui/headless_ui.h"

namespace quvel::app::test {

// The main window's side: records what the loads call, in order.
struct RecordingHooks : SettingsFileHooks {
  std::vector<std::string> calls;
  std::string watchFileName;
  void rebuildDefaultAreaAttributes() override { calls.push_back("rebuild"); }
  void refreshToolBars() override { calls.push_back("toolbars"); }
  void folderWatchLog(const std::string& line) override { calls.push_back("log " + line); }
  std::string folderWatchSettingsFileName() override { return watchFileName; }
};

class SettingsFileFixture : public ::testing::Test {
 protected:
  SettingsFileFixture() {
    InitFolderSlots();
    LoadSettings(settings_, store(), nullptr, 0xFFFF, peers_);
  }
  ~SettingsFileFixture() override { FreeFolderSlots(); }

  profile::ProfileStore& store() { return home_.profile(); }
  const std::vector<ui::HeadlessEngineUi::Message>& messages() const { return ui_.messages(); }

  TestHome home_;
  ui::HeadlessEngineUi ui_;
  ui::ScopedEngineUi scopedUi_{ui_};
  Settings settings_;
  SettingsPeers peers_;
  RecordingHooks hooks_;
  SettingsContext context_{settings_, home_.profile(), peers_, hooks_};
};

}  // namespace quvel::app::test
