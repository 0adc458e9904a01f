#pragma once
// Small files the builder writes (reports, tables), replaced atomically.

#include <filesystem>
#include <string>
#include <string_view>

namespace quvel::dictbuild {

// Writes `text` to a temporary file beside `path` and renames it over
// `path`, so a failure never leaves half a file. False with a message.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view text, std::string* error);

}  // namespace quvel::dictbuild
