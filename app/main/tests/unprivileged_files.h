#pragma once
// File permissions that hold for the test even when it runs as root: while
// the object lives, a root process touches files as an ordinary user
// (nobody), so that a folder closed by its permission bits is closed to it.

#include <sys/fsuid.h>
#include <unistd.h>

namespace quvel::app::test {

class UnprivilegedFiles {
 public:
  UnprivilegedFiles() : root_(::geteuid() == 0) {
    if (root_) ::setfsuid(kNobody);
  }
  ~UnprivilegedFiles() {
    if (root_) ::setfsuid(0);
  }
  UnprivilegedFiles(const UnprivilegedFiles&) = delete;
  UnprivilegedFiles& operator=(const UnprivilegedFiles&) = delete;

 private:
  static constexpr uid_t kNobody = 65534;
  bool root_;
};

}  // namespace quvel::app::test
