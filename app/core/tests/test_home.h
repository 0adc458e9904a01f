#pragma once
// A private home for a test: HOME, the XDG folders and the data folder point
// into a new temporary folder for the object's life, and the program's
// profile store is one of a profile in it; then everything is restored and
// the folder removed.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quvel::profile {
class ProfileStore;
}

namespace quvel::app::test {

class TestHome {
 public:
  TestHome();
  ~TestHome();
  TestHome(const TestHome&) = delete;
  TestHome& operator=(const TestHome&) = delete;

  // The temporary folder, and the folders inside it that the variables name.
  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path home() const { return root_ / "home"; }
  std::filesystem::path documents() const { return home() / "Documents"; }
  std::filesystem::path dataHome() const { return root_ / "data-home"; }
  std::filesystem::path configHome() const { return root_ / "config-home"; }
  std::filesystem::path dataFolder() const { return root_ / "share" / "quvel"; }
  // The runtime folder (0700), where a program keeps its lock and socket.
  std::filesystem::path runtimeFolder() const { return root_ / "runtime"; }

  // Sets a variable until the object ends (restored with the others).
  void setVariable(const std::string& name, const std::string& value);

  // The program's profile store while the object lives.
  profile::ProfileStore& profile() { return *profile_; }

 private:
  std::filesystem::path root_;
  std::unique_ptr<profile::ProfileStore> profile_;
  profile::ProfileStore* previousProfile_ = nullptr;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Writes `bytes` to `path`, making its folder.
void writeFile(const std::filesystem::path& path, const std::string& bytes);
// The bytes of the file at `path`; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);

}  // namespace quvel::app::test
