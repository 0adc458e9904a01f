#pragma once
// Where the system's data lies: dictionaries, models and tables that the
// libraries open by name.
//
// $QUVEL_DATA_DIR when it is set and not empty; otherwise share/quvel beside
// the binaries: the module's folder (lib/, bin/ or tests/ of a build, lib/ of
// an installation) is replaced by its parent's share/quvel.

#include <filesystem>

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

}  // namespace quvel
