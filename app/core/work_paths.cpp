// Paths inside the work folder and the program folder (work_paths.h).

#include "app/core/work_paths.h"

#include <string_view>

#include "app/core/folder_slots.h"
#include "app/core/path_names.h"
#include "app/core/program_folders.h"

namespace quvel::app {
namespace {

bool workSubfolder(std::string& path, std::size_t size, std::string_view suffix) {
  std::string folder;
  // folder is empty here, which makes MakeWorkFilePath return the work folder itself; what path
  // held on entry plays no part.
  if (!MakeWorkFilePath(folder, kMaxPathBytes)) return false;
  RemoveTrailingBackslash(folder);
  // The extra 1 is the terminating zero: "/w" with "/FLT" needs a size of at least 7.
  if (folder.size() + suffix.size() + 1 > size) return false;
  path = folder + std::string(suffix);
  return true;
}

}  // namespace

bool MakeWorkFilePath(std::string& path, std::size_t size) {
  std::string folder;
  // An unset slot and an empty folder both fail, so no path is ever built from the root by
  // mistake.
  if (!GetFolderSlot(kSlotWorkFolder, folder) || folder.empty()) return false;
  RemoveTrailingBackslash(folder);
  // The name keeps its separator; a bare name gets one.
  const std::size_t name = FindFileNamePart(path);
  std::string result = folder;
  if (name == 0) {
    result += '/';
    result += path;
  } else {
    result += '/';
    result += path.substr(name);
  }
  // Equal length fails too, leaving room for the terminating zero. path is assigned only after
  // this check.
  if (result.size() >= size) return false;
  path = std::move(result);
  return true;
}

bool MakeWorkTifPath(std::string& path, std::size_t size) {
  // Works on a copy so that path survives a failure. With work folder "/w", "/in/p1.jpg" becomes
  // "p1.tif" and then "/w/p1.tif".
  std::string tif = path;
  GetFileTitleNoExt(tif);
  tif += ".tif";
  if (!MakeWorkFilePath(tif, size)) return false;
  path = std::move(tif);
  return true;
}

bool GetWorkFltFolder(std::string& path, std::size_t size) { return workSubfolder(path, size, "/FLT"); }
bool GetWorkFlaFolder(std::string& path, std::size_t size) { return workSubfolder(path, size, "/FLA"); }
bool GetWorkPdfFolder(std::string& path, std::size_t size) { return workSubfolder(path, size, "/PDFWORK"); }

bool MakeProgramFilePath(std::string& path) {
  std::string folder;
  if (!GetProgramFolder(folder)) return false;
  // path is appended whole, with no separator added between the two.
  std::string result = folder + path;
  if (result.size() >= kMaxPathBytes) return false;
  path = std::move(result);
  return true;
}

}  // namespace quvel::app
