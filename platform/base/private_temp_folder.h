#pragma once
// PrivateTempFolder: a folder of the user's own in the system's temporary
// folder ($TMPDIR, else /tmp), made with a name no other program can
// foresee (mkdtemp, mode 0700) and removed with everything in it when the
// object goes. Files put there cannot be planted, swapped or read by other
// users.

#include <filesystem>
#include <string>

namespace quvel {

class PrivateTempFolder {
 public:
  // Makes "<temporary folder>/<prefix>XXXXXX"; path() is empty when that
  // failed.
  explicit PrivateTempFolder(const std::string& prefix = "quvel-");
  ~PrivateTempFolder();
  PrivateTempFolder(const PrivateTempFolder&) = delete;
  PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;

  bool ok() const { return !path_.empty(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace quvel
