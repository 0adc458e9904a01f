#include "app/main/user_pattern_store.h"

namespace quvel::app {

AppUserPatternStore::AppUserPatternStore() = default;

AppUserPatternStore::~AppUserPatternStore() {
  // The driver refers to the host: it goes first.
  patterns_.reset();
}

void AppUserPatternStore::SetHost(std::unique_ptr<UserPatternHost> host, PatternRecogniser* recogniser) {
  patterns_.reset();
  host_ = std::move(host);
  if (host_ != nullptr)
    patterns_ = std::make_unique<UserPatterns>(recogniser != nullptr ? *recogniser : kestrun_, *host_);
}

void AppUserPatternStore::Reload() {
  if (patterns_ != nullptr && !patterns_->GetUserPatternFile().empty()) patterns_->LoadUserPatterns(nullptr, true, false);
}

void AppUserPatternStore::DeleteWorkFiles() {
  if (patterns_ != nullptr) patterns_->DeleteWorkFiles();
}

void AppUserPatternStore::LoadUserPatterns(const std::string& path, ui::WindowRef /*owner*/, bool convert) {
  if (patterns_ == nullptr) return;
  // A path too long to keep leaves the current file as it was.
  if (!patterns_->SetUserPatternFile(path)) return;
  patterns_->LoadUserPatterns(nullptr, true, convert);
}

}  // namespace quvel::app
