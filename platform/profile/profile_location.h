#pragma once
// Where the user's settings profile lies: one file in
// "$XDG_CONFIG_HOME/Varnholt/Quorvel PRO/" ($HOME/.config when the variable
// is unset, empty or not an absolute path).

#include <filesystem>
#include <string>

namespace quvel::profile {

// The profile's folder.
std::filesystem::path profileFolder();
// The profile file in it.
std::filesystem::path profileFilePath();

// Creates `folder` and its missing parents with permission bits 0700
// (folders that exist are left as they are). False with
// "<folder>: <reason>" in `error` when it cannot be made.
bool makePrivateFolder(const std::filesystem::path& folder, std::string* error = nullptr);

}  // namespace quvel::profile
