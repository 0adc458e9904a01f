#pragma once
// The text that says why the dictionary set did not open, for the user.

#include <cstdint>
#include <string>

namespace quvel::kestrun {

// Forgets the last text.
void clearOpenMessage();
// Sets the text for `status` about the file or folder `path` (its last
// part is named).
void setOpenMessage(std::int16_t status, const std::string& path);
// Sets the text of a set made for another feature version.
void setVersionMismatchMessage(std::uint32_t setVersion, std::uint32_t codeVersion);
// Sets the text of a dictionary folder whose path is longer than the
// `limit` bytes the classifier library keeps.
void setFolderTooLongMessage(const std::string& folder, std::size_t limit);
// The text, CP932.
const std::string& openMessage();

}  // namespace quvel::kestrun
