// Settings access of the application object: the four settings calls over
// the user's profile or a file, and the load of recognition-settings files.

#include <filesystem>

#include "app/core/program_folders.h"
#include "app/main/sap_ocr_app.h"
#include "app/main/settings_file_load.h"
#include "app/settings/settings_file.h"
#include "platform/profile/setting_calls.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;

// The file of a settings call: none (the profile) for an empty name.
class SettingFile {
 public:
  explicit SettingFile(const std::string& name) : path_(name) {}
  const fs::path* get() const { return path_.empty() ? nullptr : &path_; }

 private:
  fs::path path_;
};

// What a settings load asks of the main window: its tool bars and area
// attributes come with its full form.
class AppSettingsHooks : public SettingsFileHooks {
 public:
  explicit AppSettingsHooks(const std::string& watchFile) : watchFile_(watchFile) {}
  std::string folderWatchSettingsFileName() override { return watchFile_; }

 private:
  const std::string& watchFile_;
};

}  // namespace

std::string CSapOcrApp::GetSettingString(const std::string& section, const std::string& key,
                                         const std::string& defaultValue, const std::string& file) {
  return profile::readSettingString(store_, section, key, defaultValue, SettingFile(file).get());
}

int CSapOcrApp::GetSettingInt(const std::string& section, const std::string& key, int defaultValue,
                              const std::string& file) {
  return profile::readSettingInt(store_, section, key, defaultValue, SettingFile(file).get());
}

void CSapOcrApp::WriteSettingString(const std::string& section, const std::string& key, const std::string& value,
                                    const std::string& file) {
  (void)profile::writeSettingString(store_, section, key, value, SettingFile(file).get());
}

int CSapOcrApp::WriteSettingInt(const std::string& section, const std::string& key, int value,
                                const std::string& file) {
  return profile::writeSettingInt(store_, section, key, value, SettingFile(file).get());
}

void CSapOcrApp::LoadSettingsFile(const std::string& name) {
  std::string folder;
  if (!GetProgramFolder(folder)) return;
  LoadSettingsFileFromPath(folder + name);
}

void CSapOcrApp::LoadSettingsFileFromPath(const std::string& path) {
  if (frame_ == nullptr) return;
  AppSettingsHooks hooks(folderWatchSqv_);
  SettingsContext context{frame_->FrameSettings(), store_, frameHost_.Peers(), hooks};
  (void)loadRecognitionSettingsFile(context, path, trace_);
}

}  // namespace quvel::app
