#pragma once
// The recognition driver's learning dictionary over the user-pattern file:
// the application object owns it, the program gives it the host its
// messages and questions go to (the Qt one in quvel). Without a host it
// loads nothing and deletes nothing, as before the program is up.

#include <memory>
#include <string>

#include "app/recognition/recognize.h"
#include "app/userpattern/user_patterns.h"

namespace quvel::app {

class AppUserPatternStore final : public UserPatternStore {
 public:
  AppUserPatternStore();
  ~AppUserPatternStore() override;
  AppUserPatternStore(const AppUserPatternStore&) = delete;
  AppUserPatternStore& operator=(const AppUserPatternStore&) = delete;

  // Takes `host` and makes the driver over `recogniser` (borrowed; null:
  // kestrun); a second call replaces both (the old driver's work files go
  // with it).
  void SetHost(std::unique_ptr<UserPatternHost> host, PatternRecogniser* recogniser = nullptr);
  // The driver; null until a host was given.
  UserPatterns* Patterns() { return patterns_.get(); }

  // Loads the current file again (after the user data moved); no
  // conversion questions.
  void Reload();

  void DeleteWorkFiles() override;
  // Makes `path` the current file and loads it into the recogniser.
  void LoadUserPatterns(const std::string& path, ui::WindowRef owner, bool convert) override;

 private:
  KestrunPatternRecogniser kestrun_;
  std::unique_ptr<UserPatternHost> host_;
  std::unique_ptr<UserPatterns> patterns_;
};

}  // namespace quvel::app
