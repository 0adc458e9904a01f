#pragma once
// Names inside paths: titles, extensions, numbered and unique names.
//
// Paths are UTF-8 with "/" separators. A file title is what follows the
// last "/" or "\": names written by a program on another system reach us
// with "\" in them. UTF-8 never has these bytes inside a character, so no
// character is ever split.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quvel::app {

// Offset of the file name in `path`: just after its last "/" or "\", 0
// when it has none.
std::size_t FindFileNamePart(std::string_view path);

// Cuts a final "/" unless the path is the root "/".
void RemoveTrailingBackslash(std::string& path);

// `folder`, a "/" unless it ends in one (or is empty), and `name`.
std::string joinPath(std::string_view folder, std::string_view name);

// Replaces the extension of the file name (from its last dot) by
// `extension`, given with or without its dot; a name without one gets it
// appended. The folder and the title stay.
void ReplaceFileExtension(std::string& path, std::string_view extension);

// Replaces `path` by its file title cut at the last dot; a dot in first
// place stays (".profile").
void GetFileTitleNoExt(std::string& path);

// While a file of that name exists, the title becomes "<title>(n)" with n
// counting 2, 3, ... from the unchanged title; folder and extension stay.
// A free name is left as it is.
void MakeUniqueFileName(std::string& path);

// The title becomes "<title>_<n>" with n the process-wide counter plus one;
// `restart` sets the counter to 0 first. The counter keeps n.
void MakeSerialFileName(std::string& path, bool restart);

// The file name is cut at its first dot (or taken whole) and the number in
// five digits, a dot and `extension` (without its dot) are appended:
// "page.a.tif", "txt", 7 gives "page00007.txt".
void InsertFileNumber(std::string& path, std::string_view extension, std::uint16_t number);

// Parts of a path for GetPathPart.
enum PathPart : int {
  kPathDrive = 1,              // always empty here: paths have no drive
  kPathDriveFolder = 2,        // the folder with its trailing separator
  kPathTitle = 3,              // the name without its extension
  kPathExtension = 4,          // the extension with its dot
  kPathTitleExtension = 5,     // the file name
  kPathDriveFolderTitle = 6,   // everything but the extension
};
// The part `part` of `path`; empty for another part.
std::string GetPathPart(std::string_view path, int part);

// True for a path that names another machine ("//server/share" or
// "\\server\share") and for one on a network file system (NFS, SMB, and the
// like) or whose file system cannot be found.
bool IsRemotePath(std::string_view path);

}  // namespace quvel::app
