#pragma once
// Where the system's data lies: dictionaries, models and tables that the
// libraries open by name.
//
// $QUVEL_DATA_DIR when it is set and not empty; otherwise share/quvel beside
// the binaries: the module's folder (lib/, bin/ or tests/ of a build, lib/ of
// an installation) is replaced by its parent's share/quvel.

#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace quvel {

// The data folder as seen from the module (shared library or program) that
// holds `addressInModule`, normally the address of one of its own functions.
// Empty when the module's own path cannot be found.
std::filesystem::path dataFolder(const void* addressInModule);

// The absolute folder of the module that holds `addressInModule`, where
// libraries loaded at run time beside it are found. Empty when unknown.
std::filesystem::path moduleFolder(const void* addressInModule);

// The address of the entry `entry` of the shared library `library`, which
// is loaded (dlopen, now and local) by absolute path: from beside the
// module that holds `addressInModule`, else from lib/ beside that module's
// folder (a program or test in bin/ or tests/ of a build), so that the
// loader's search path never decides which library is loaded. The library
// stays loaded for the process. Null when no library loads or the one
// loaded lacks the entry (it is closed again).
void* libraryEntryBesideModule(const void* addressInModule, const char* library, const char* entry);

// Where libraryEntryBesideModule looks for `library`, in order: beside the
// module that holds `addressInModule`, then in lib/ beside the module's
// folder. Empty when the module's folder is unknown.
std::vector<std::filesystem::path> librariesBesideModule(const void* addressInModule, const char* library);

enum class LibraryLoad {
  kLoaded,
  kMissing,     // no candidate is a regular file
  kNotLoading,  // the loader refused one (a library it needs is missing)
  kLacksEntry,  // one loaded but lacks an entry asked for (it is closed again)
};

struct LoadedLibrary {
  LibraryLoad status = LibraryLoad::kMissing;
  // kMissing: the first path looked at (empty without candidates);
  // kNotLoading: what the loader said; kLacksEntry: the library's path.
  // After several failures, the last one's.
  std::string problem;
  // kLoaded: the address of each entry asked for, in the order asked.
  std::vector<void*> entries;
};

// Loads the first of `candidates` that is a regular file, loads (dlopen,
// now and local) and holds every one of `entries`; that library stays
// loaded for the process.
LoadedLibrary loadLibraryEntries(const std::vector<std::filesystem::path>& candidates,
                                 std::span<const char* const> entries);

}  // namespace quvel
