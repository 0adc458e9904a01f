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

}  // namespace quvel
