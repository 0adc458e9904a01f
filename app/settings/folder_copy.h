#pragma once
// Copying folder trees and single files for the move of the user data
// folder, so that nothing is lost when a copy fails half way.
//
// Every file is written under a temporary name in its target folder,
// flushed, checked against the source's size and only then renamed to its
// name: a target file is either whole or absent. Symbolic links are copied
// as links, never followed; file and folder times and permission bits are
// kept. Entries that are neither files, links nor folders (sockets, pipes,
// devices) are not copied: they fail the copy. Paths are UTF-8.

#include <string>

namespace quvel::app {

// Results of CopyFolderTree and CopySubFolder.
enum CopyResult : int {
  kCopyDone = 0,
  kCopyTargetPathFailed = -1,  // a target path too long
  kCopyFolderFailed = -3,      // a target folder could not be made
  kCopyFileFailed = -4,        // a file could not be copied (after its message)
  kCopySourceFailed = -99,     // the source could not be listed, or a source path too long
};

// Copies `source` to `target`, replacing a target file (never a folder) of
// that name: 0, or the errno of the failure. Nothing is left under the
// target's name when the copy fails; a target that was there stays then.
int copyFileReplacing(const std::string& source, const std::string& target);

// Shows the failure `error` (an errno) of the copy of `file` in a box
// captioned "Error": the system's text for it and the file's path.
void showCopyError(const std::string& file, int error);

// Copies the entries of `source` into the existing folder `target`: the
// files (and links) lying directly in it, and with `filesOnly` off every
// sub-folder tree too. A file whose name the target folder already holds
// first moves that older file into `source` under the source file's title
// with "(2)", "(3)", ... appended (the first free name). `counter` counts
// every file met, copied or not. The first file that fails stops the copy
// after showCopyError. A `source` that does not exist has nothing to copy.
// Returns a CopyResult.
int CopyFolderTree(const std::string& target, const std::string& source, bool filesOnly, int& counter);

// Copies the sub-folder `name` of `sourceRoot` into `targetRoot`, making
// the target sub-folder when missing: the CopyFolderTree result, or
// kCopySourceFailed / kCopyFolderFailed when the names cannot be joined or
// the target cannot be made.
int CopySubFolder(const std::string& sourceRoot, const std::string& targetRoot, const std::string& name,
                  int& counter);

}  // namespace quvel::app
