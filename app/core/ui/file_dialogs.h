#pragma once
// The program's standard file-open dialog and its folder browser: Qt's own
// (non-native) file dialog, the same on every desktop.

#include <memory>
#include <string>
#include <string_view>

#include "app/core/string_table.h"

class QFileDialog;
class QWidget;

namespace quvel::app {

// Shows the file-open dialog owned by `owner`, titled by string `titleId`,
// offering the file types of string `filterId` ("description|patterns|"
// pairs, patterns separated by ";"), starting in the folder `path` (UTF-8;
// empty for the current folder). Without `mayBeNew` only an existing file
// can be chosen.
// 1 with the chosen file in `path`. 0 otherwise: when a string is missing
// (`path` untouched); when the user cancels (`path` emptied, no message);
// when the chosen path is 256 bytes or longer (`path` emptied, the message
// kIdsCannotOpenFile).
int ShowOpenFileDialog(QWidget* owner, std::string& path, StringId titleId, StringId filterId, bool mayBeNew);

// Results of BrowseForFolder.
inline constexpr int kBrowseChosen = 1;
inline constexpr int kBrowseCancelled = 2;
inline constexpr int kBrowseFailed = 3;

// Lets the user choose a folder in a dialog owned by `owner` titled `title`
// (CP932), starting in `initialFolder` (UTF-8; empty for the root folder or
// the current folder). With a non-empty `rootFolder` the user cannot leave
// that folder's tree. `flags` is kept for its callers (only folders of the
// file system are ever offered).
// kBrowseChosen with the folder in `folder`; kBrowseCancelled; kBrowseFailed
// when the root folder is no folder or the chosen one does not fit in a
// path buffer.
int BrowseForFolder(QWidget* owner, std::string_view title, const std::string& rootFolder,
                    const std::string& initialFolder, std::string& folder, int flags);

// The dialogs as the functions above set them up, for tests and pictures.
// Null when a string is missing (open) or the root is no folder (browse).
std::unique_ptr<QFileDialog> makeOpenFileDialog(QWidget* owner, const std::string& folder, StringId titleId,
                                                StringId filterId, bool mayBeNew);
std::unique_ptr<QFileDialog> makeFolderDialog(QWidget* owner, std::string_view title, const std::string& rootFolder,
                                              const std::string& initialFolder);

}  // namespace quvel::app
