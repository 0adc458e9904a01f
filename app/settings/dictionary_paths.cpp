// Where the dictionaries lie (dictionary_paths.h).

#include "app/settings/dictionary_paths.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "app/core/file_wrappers.h"
#include "app/core/program_folders.h"
#include "app/settings/folder_copy.h"

namespace quvel::app {
namespace {

// stat follows symbolic links, so a link to a regular file counts as one; a folder or a failed
// stat gives false.
bool regularFileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The program's copy of a user dictionary goes into the user's folder once.
void copyWhenMissing(const std::string& source, const std::string& target) {
  // The FileExists check protects the user's own edits: copyFileReplacing would overwrite a target
  // that is already there.
  if (!regularFileExists(source) || FileExists(target)) return;
  (void)copyFileReplacing(source, target);
}

}  // namespace

bool SetDictionaryPaths(Settings& settings) {
  std::string userData;
  std::string program;  // with its trailing "/"
  // Both folders are looked up before anything is changed, so a false return has created no folder
  // either.
  if (!GetUserDataFolder(userData) || !GetProgramFolder(program)) return false;
  const std::string dic = userData + "/Dic/";
  std::error_code error;
  std::filesystem::create_directories(dic, error);  // a failure shows when the files are opened
  // The order must match the kDictionarySlot constants: slot 4, kDictionarySlotEnglish, has to be
  // dic + "engdic.dic".
  settings.dictionaryPaths = {dic + "pdic",        program + "bdic",    program + "c_tbl.bin",
                              program + "s_tbl.bin", dic + "engdic.dic", dic + "filedic.dic",
                              dic + "Udic",        dic + "UserEdic.dic"};
  // Comes after the assignment and create_directories, because the targets are read from the slots
  // and lie in "Dic".
  copyWhenMissing(program + "pdic", settings.dictionaryPaths[kDictionarySlotPdic]);
  copyWhenMissing(program + "engdic.dic", settings.dictionaryPaths[kDictionarySlotEnglish]);
  return true;
}

int GetDefaultCharSpecFile(std::string* path) {
  std::string program;
  if (!GetProgramFolder(program)) return -1;
  const std::string file = program + "_CharSpecAuto/DefCharSpec.csp";
  if (!FileExists(file)) return -1;
  // Written only on success; a null `path` merely asks whether the file exists.
  if (path != nullptr) *path = file;
  return 0;
}

}  // namespace quvel::app
