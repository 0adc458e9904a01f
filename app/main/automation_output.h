#pragma once
// The checks the automation object makes before it saves a result.

#include <string>

namespace quvel::app {

// The save formats that write PDF (5, 11 and 15).
bool isPdfSaveFormat(int format);

// True when a new file can be created in the folder of `target` (UTF-8;
// a name without a folder means the working directory): a temporary file
// of its own is created there exclusively and removed again. `target`
// itself is never opened, so an existing file of that name stays as it is.
bool canCreateFileBeside(const std::string& target);

}  // namespace quvel::app
