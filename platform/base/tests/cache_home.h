#pragma once
// Sets XDG_CACHE_HOME for the life of the object, so that what a test's
// opens remember (seal_verdicts.h) lies in a folder of the test's own.

#include <cstdlib>
#include <optional>
#include <string>

namespace quvel::testing {

class CacheHome {
 public:
  explicit CacheHome(const std::string& folder) {
    if (const char* old = std::getenv("XDG_CACHE_HOME")) saved_ = old;
    ::setenv("XDG_CACHE_HOME", folder.c_str(), 1);
  }
  ~CacheHome() {
    if (saved_) ::setenv("XDG_CACHE_HOME", saved_->c_str(), 1);
    else ::unsetenv("XDG_CACHE_HOME");
  }
  CacheHome(const CacheHome&) = delete;
  CacheHome& operator=(const CacheHome&) = delete;

 private:
  std::optional<std::string> saved_;
};

}  // namespace quvel::testing
