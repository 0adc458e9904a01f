/*
 * Finds data and shared libraries by their place relative to the module that holds a given
 * address, and loads entry points from them. The address leads to the module's file, then to its
 * resolved folder, and both the data folder and the library candidates are built from that folder
 * and its parent. The loader tries the candidates in order and reports either the addresses or the
 * last failure.
 */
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
  // Resolves symbolic links, so a module reached through a link is placed by its real folder. If
  // that fails, the path as found is used.
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(file, error);
  return (error ? file : canonical).parent_path();
}

std::filesystem::path dataFolder(const void* addressInModule) {
  // The variable's value is returned as it stands, without a check that the folder exists.
  if (const char* dir = std::getenv("QUVEL_DATA_DIR"); dir != nullptr && *dir != '\0') {
    return std::filesystem::path(dir);
  }
  const std::filesystem::path folder = moduleFolder(addressInModule);
  if (folder.empty()) return {};
  // With a module in /opt/q/lib this gives /opt/q/share/quvel.
  return folder.parent_path() / "share" / "quvel";
}

std::vector<std::filesystem::path> librariesBesideModule(const void* addressInModule, const char* library) {
  const std::filesystem::path folder = moduleFolder(addressInModule);
  if (folder.empty() || library == nullptr) return {};
  return {folder / library, folder.parent_path() / "lib" / library};
}

LoadedLibrary loadLibraryEntries(const std::vector<std::filesystem::path>& candidates,
                                 std::span<const char* const> entries) {
  LoadedLibrary out;
  // Prepares the report for the case that no candidate is a file; later failures overwrite it.
  if (!candidates.empty()) out.problem = candidates.front().string();
  for (const std::filesystem::path& path : candidates) {
    std::error_code error;
    // An absent file leaves status and problem alone, so it does not hide the failure of an
    // earlier candidate.
    if (!std::filesystem::is_regular_file(path, error)) continue;
    // RTLD_NOW resolves undefined symbols at once, so a missing one shows up here and not at a
    // later call. RTLD_LOCAL keeps the library's symbols out of the lookup for libraries loaded
    // afterwards.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* text = dlerror();
      out.status = LibraryLoad::kNotLoading;
      out.problem = text != nullptr ? text : path.string();
      continue;
    }
    std::vector<void*> found;
    for (const char* entry : entries) {
      void* address = entry != nullptr ? dlsym(handle, entry) : nullptr;
      // Stopping early leaves found shorter than entries, which is how the check below recognises
      // a missing or null name.
      if (address == nullptr) break;
      found.push_back(address);
    }
    // The handle is dropped without dlclose on purpose: closing it could unmap the code that the
    // returned addresses point into.
    if (found.size() == entries.size()) return {LibraryLoad::kLoaded, std::string(), std::move(found)};
    dlclose(handle);
    out.status = LibraryLoad::kLacksEntry;
    out.problem = path.string();
  }
  return out;
}

void* libraryEntryBesideModule(const void* addressInModule, const char* library, const char* entry) {
  const char* const entries[] = {entry};
  const LoadedLibrary loaded = loadLibraryEntries(librariesBesideModule(addressInModule, library), entries);
  return loaded.status == LibraryLoad::kLoaded ? loaded.entries.front() : nullptr;
}

}  // namespace quvel
