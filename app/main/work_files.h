#pragma once
// Emptying the working folder: its files, the files of its folders and
// those of their folders are deleted; deeper folders are left alone and no
// folder is ever removed. A symbolic link is deleted as a link, never
// followed, so nothing outside the working folder is touched.

#include <functional>
#include <string>

namespace quvel::app {

// The folder that emptying `folder` works on: the path without "." parts
// and trailing "/"; empty for an empty path and for the root, which are
// never emptied.
std::string workFolderToEmpty(const std::string& folder);

// Deletes the files of `folder` (UTF-8) by the rule above and calls
// `afterEach` after each deletion. An empty path or the root deletes
// nothing, and neither does a folder that cannot be opened; a file that
// cannot be deleted is skipped. The number of files deleted.
int emptyWorkFolder(const std::string& folder, const std::function<void()>& afterEach);

}  // namespace quvel::app
