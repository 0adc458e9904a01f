#include "platform/base/data_folder.h"

#include <dlfcn.h>

#include <cstdlib>
#include <system_error>

namespace quvel {

namespace {

// The file of the module holding `address`: dladdr names shared libraries
// by the path they were loaded from; the program itself may be named as it
// was started, so /proc/self/exe answers for anything that is not absolute.
std::filesystem::path moduleFile(const void* address) {
  Dl_info info{};
  if (address != nullptr && dladdr(address, &info) != 0 && info.dli_fname != nullptr) {
    std::filesystem::path file(info.dli_fname);
    if (file.is_absolute()) return file;
  }
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : self;
}

}  // namespace

std::filesystem::path moduleFolder(const void* addressInModule) {
  const std::filesystem::path file = moduleFile(addressInModule);
  if (file.empty()) return {};
  std::error_code error;
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(file, error);
  return (error ? file : canonical).parent_path();
}

std::filesystem::path dataFolder(const void* addressInModule) {
  if (const char* dir = std::getenv("QUVEL_DATA_DIR"); dir != nullptr && *dir != '\0') {
    return std::filesystem::path(dir);
  }
  const std::filesystem::path folder = moduleFolder(addressInModule);
  if (folder.empty()) return {};
  return folder.parent_path() / "share" / "quvel";
}

void* libraryEntryBesideModule(const void* addressInModule, const char* library, const char* entry) {
  const std::filesystem::path folder = moduleFolder(addressInModule);
  if (folder.empty() || library == nullptr || entry == nullptr) return nullptr;
  for (const std::filesystem::path& path : {folder / library, folder.parent_path() / "lib" / library}) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) continue;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) continue;
    if (void* address = dlsym(handle, entry)) return address;
    dlclose(handle);
  }
  return nullptr;
}

}  // namespace quvel
