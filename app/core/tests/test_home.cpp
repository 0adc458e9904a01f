// A private home for a test (test_home.h).

#include "app/core/tests/test_home.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "app/core/profile_access.h"
#include "platform/profile/profile_store.h"

namespace quvel::app::test {

// Moves the process to a throwaway home and back. The constructor makes the folders and sets the
// variables before it creates and installs the profile store, so a store that looks them up finds
// the temporary ones. The environment and the program's profile are shared by the whole process,
// so nested objects must end in reverse order of creation.
TestHome::TestHome() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quvel-home-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
  root_ = pattern;
  for (const auto& folder : {home(), dataHome(), configHome(), dataFolder()}) std::filesystem::create_directories(folder);
  setVariable("HOME", home().string());
  setVariable("XDG_DATA_HOME", dataHome().string());
  setVariable("XDG_CONFIG_HOME", configHome().string());
  setVariable("QUVEL_DATA_DIR", dataFolder().string());
  std::filesystem::create_directories(runtimeFolder());
  std::filesystem::permissions(runtimeFolder(), std::filesystem::perms::owner_all);
  setVariable("XDG_RUNTIME_DIR", runtimeFolder().string());
  profile_ = std::make_unique<profile::ProfileStore>();
  previousProfile_ = setProgramProfile(profile_.get());
}

TestHome::~TestHome() {
  // The former store goes back in before this one is destroyed, so the program is not left with a
  // dangling pointer.
  setProgramProfile(previousProfile_);
  profile_.reset();
  // Backwards, because a name may be saved twice: for A, then B, then C, the list holds A and B,
  // and only the reverse walk ends on A.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    if (it->second) {
      ::setenv(it->first.c_str(), it->second->c_str(), 1);
    } else {
      ::unsetenv(it->first.c_str());
    }
  }
  std::error_code error;
  // A test may have taken rights away from the root. Errors go to a code, since a destructor must
  // not throw.
  std::filesystem::permissions(root_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, error);
  std::filesystem::remove_all(root_, error);
}

void TestHome::setVariable(const std::string& name, const std::string& value) {
  const char* old = std::getenv(name.c_str());
  saved_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
  ::setenv(name.c_str(), value.c_str(), 1);
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace quvel::app::test
