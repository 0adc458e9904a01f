#pragma once
// Paths inside the work folder (folder slot 8) and the program folder.
// Paths are UTF-8 and must stay shorter than the buffer size their caller
// gives (kMaxPathBytes for every caller today).

#include <cstddef>
#include <string>

namespace quvel::app {

// Moves the file name of `path` into the work folder: the work folder, "/"
// and the name. A bare name, or an empty path (which gives the work folder
// with its trailing "/"), works the same. False, `path` untouched, when the
// work folder is not set or the result would not be shorter than `size`.
bool MakeWorkFilePath(std::string& path, std::size_t size);
// The work-folder path of the path's title with the extension ".tif".
bool MakeWorkTifPath(std::string& path, std::size_t size);

// The work folder followed by "/FLT", "/FLA" or "/PDFWORK"; false when that
// and its terminating zero do not fit in `size` bytes.
bool GetWorkFltFolder(std::string& path, std::size_t size);
bool GetWorkFlaFolder(std::string& path, std::size_t size);
bool GetWorkPdfFolder(std::string& path, std::size_t size);

// Puts the program folder in front of the file name in `path`. False,
// `path` untouched, when the result would reach kMaxPathBytes or the
// program folder is unknown.
bool MakeProgramFilePath(std::string& path);

}  // namespace quvel::app
