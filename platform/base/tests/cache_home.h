#pragma once
// Sets XDG_CACHE_HOME for the life of the object, so that what a test's
// opens remember (seal_verdicts.h) lies in a folder of the test's own.

#include <string>

#include "platform/base/tests/scoped_env.h"

namespace quvel::testing {

class CacheHome : public ScopedEnv {
 public:
  explicit CacheHome(const std::string& folder) : ScopedEnv("XDG_CACHE_HOME", folder) {}
};

}  // namespace quvel::testing
