// The check of a template folder's version and the conversion of an older
// folder, built in a staging folder and moved in whole.

#include "engine/templates/template_conversion.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/templates/template_data_file.h"
#include "engine/templates/template_files.h"
#include "engine/templates/template_names.h"
#include "platform/base/cp932.h"
#include "platform/base/regular_file.h"
#include "platform/ui/engine_ui.h"
#include "records/engine_results.h"

namespace dorvane {

namespace {

constexpr char kOldTableName[] = "quvOld.tbl";
constexpr char kBackupSuffix[] = ".@bk";
// Old tables are at most a whole table of today.
constexpr std::size_t kOldTableMaxSize = kTemplateTableSize;

std::string text(const char* utf8) { return quvel::utf8ToCp932(utf8).value_or(std::string()); }

void showMessage(void* owner, const char* utf8Text, const char* utf8Caption) {
  (void)quvel::ui::engineUi().messageBox(owner, text(utf8Text), text(utf8Caption), quvel::ui::MessageIcon::Warning);
}

// The folder chosen for a conversion last time in this run.
std::string& rememberedFolder() {
  static std::string folder;
  return folder;
}

// True when the file at `path` can be opened for writing (it is not
// changed).
bool openableForWriting(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// Where the converted folder goes: the folder itself or another one.
struct Target {
  std::string folder;
  bool inPlace = true;
};

// Asks for another folder until one without a writable table is chosen.
// -1099 when cancelled; -121 when the chosen path does not fit the
// caller's buffer or its table cannot be replaced.
int chooseTarget(void* owner, std::size_t folderSize, Target& target) {
  for (;;) {
    std::string chosen;
    if (!quvel::ui::engineUi().chooseFolder(owner, text("更新テンプレートフォルダの選択"), rememberedFolder(), chosen)) {
      return kTemplateConversionCancelled;
    }
    const std::string table = templateFolderFile(chosen.c_str(), kTemplateTableName);
    if (openableForWriting(table)) {
      showMessage(owner, "すでにこのフォルダにはテンプレートが存在します。\n別のフォルダを選択してください",
                  "テンプレートフォルダの選択");
      continue;
    }
    rememberedFolder() = chosen;
    if (chosen.empty() || chosen.size() >= folderSize || templatePathExists(table)) return kEngineFileOpen;
    target = {chosen, false};
    return kEngineOk;
  }
}

// A converted slot's file, waiting in the staging folder.
struct StagedFile {
  std::string oldFile;  // name in the old folder (UTF-8 path)
  std::string name;     // CP932 name of the new file
};

// Converts the data file of each counted slot into the staging folder. A
// free slot whose file is missing, unusable or unreadable is left out.
int stageDataFiles(int version, const char* folder, const TemplateTable& table,
                   const std::vector<ConvertedSlot>& slots, const std::string& staging,
                   std::vector<StagedFile>& staged) {
  std::set<std::string> done;
  for (std::size_t s = 0; s < slots.size(); ++s) {
    const bool inUse = table.status(static_cast<int>(s)) != kTemplateFree;
    const std::optional<std::string> from = templateNamePath(folder, slots[s].oldFile);
    const std::optional<std::string> to = templateNamePath(staging.c_str(), slots[s].newFile);
    if (!from || !to) {
      if (inUse) return kEngineFileRead;
      continue;
    }
    if (!done.insert(slots[s].newFile).second) continue;  // two slots of one file
    std::vector<std::uint8_t> old;
    int r = readTemplateFile(*from, kTemplateDataMaxSize, old);
    std::vector<std::uint8_t> converted;
    if (r == kEngineOk) r = convertTemplateData(version, old, converted);
    if (r != kEngineOk) {
      if (inUse) return r;
      continue;
    }
    r = replaceTemplateFile(*to, converted);
    if (r != kEngineOk) return r;
    staged.push_back({*from, slots[s].newFile});
  }
  return kEngineOk;
}

// Renames done so far, undone in reverse order when a later one fails.
class RenameLog {
 public:
  ~RenameLog() {
    for (auto it = done_.rbegin(); it != done_.rend(); ++it) (void)std::rename(it->second.c_str(), it->first.c_str());
  }
  bool move(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) return false;
    done_.emplace_back(from, to);
    return true;
  }
  void keep() { done_.clear(); }

 private:
  std::vector<std::pair<std::string, std::string>> done_;
};

// In place: every old data file becomes its backup, the new files and the
// new table move in, the old table becomes "quvOld.tbl".
bool swapInPlace(const std::string& folder, const std::string& staging, const std::vector<StagedFile>& staged) {
  RenameLog log;
  for (const StagedFile& f : staged) {
    // An older backup of the same name is replaced.
    if (!log.move(f.oldFile, f.oldFile + kBackupSuffix)) return false;
  }
  for (const StagedFile& f : staged) {
    if (!log.move(*templateNamePath(staging.c_str(), f.name), *templateNamePath(folder.c_str(), f.name))) return false;
  }
  if (!log.move(templateFolderFile(folder.c_str(), kTemplateTableName), templateFolderFile(folder.c_str(), kOldTableName)) ||
      !log.move(templateFolderFile(staging.c_str(), kTemplateTableName),
                templateFolderFile(folder.c_str(), kTemplateTableName))) {
    return false;
  }
  log.keep();
  return true;
}

// Elsewhere: the new files, the table and the name file move into the
// chosen folder.
bool swapElsewhere(const std::string& target, const std::string& staging, const std::vector<StagedFile>& staged,
                   bool withNames) {
  RenameLog log;
  std::vector<std::string> names{kTemplateTableName};
  if (withNames) names.emplace_back(kTemplateNamesName);
  for (const StagedFile& f : staged) {
    if (!log.move(*templateNamePath(staging.c_str(), f.name), *templateNamePath(target.c_str(), f.name))) return false;
  }
  for (const std::string& name : names) {
    if (!log.move(templateFolderFile(staging.c_str(), name), templateFolderFile(target.c_str(), name))) return false;
  }
  log.keep();
  return true;
}

// Copies the old folder's name file into the staging folder; false when
// it has none.
int stageNameFile(const char* folder, const std::string& staging, bool* copied) {
  *copied = false;
  std::vector<std::uint8_t> names;
  const int r = readTemplateNameFile(folder, names);
  if (r == kEngineFileOpen) return kEngineOk;
  if (r != kEngineOk) return r;
  *copied = true;
  return replaceTemplateFile(templateFolderFile(staging.c_str(), kTemplateNamesName), names);
}

}  // namespace

int convertTemplateFolder(void* owner, int version, char* folder, std::size_t folderSize) {
  if (version < kTemplateVersion35 || version > kTemplateVersion90) return kTemplateConversionUnknownVersion;
  if (folder == nullptr || folderSize == 0) return kEngineFileOpen;
  const std::string source(folder, strnlen(folder, folderSize));
  std::vector<std::uint8_t> old;
  int r = readTemplateFile(templateFolderFile(source.c_str(), kTemplateTableName), kOldTableMaxSize, old);
  if (r != kEngineOk) return r;
  TemplateTable table;
  std::vector<ConvertedSlot> slots;
  r = convertTemplateTable(version, old, table, slots);
  if (r != kEngineOk) return r;

  Target target{source, true};
  std::optional<StagingFolder> staging;
  staging.emplace(source, ".convert");
  if (!staging->made()) {
    r = chooseTarget(owner, folderSize, target);
    if (r != kEngineOk) return r;
    staging.emplace(target.folder, ".convert");
    if (!staging->made()) return kEngineFileOpen;
  }
  std::vector<StagedFile> staged;
  r = stageDataFiles(version, source.c_str(), table, slots, staging->path(), staged);
  if (r != kEngineOk) return r;
  r = storeTemplateTable(templateFolderFile(staging->path().c_str(), kTemplateTableName), table);
  if (r != kEngineOk) return r;
  if (target.inPlace) return swapInPlace(source, staging->path(), staged) ? kEngineOk : kEngineFileWrite;

  bool withNames = false;
  r = stageNameFile(source.c_str(), staging->path(), &withNames);
  if (r != kEngineOk) return r;
  if (!swapElsewhere(target.folder, staging->path(), staged, withNames)) return kEngineFileWrite;
  std::memcpy(folder, target.folder.c_str(), target.folder.size() + 1);
  return kEngineOk;
}

int checkTemplateFolderVersion(void* owner, char* folder, std::size_t folderSize, bool* converted) {
  if (converted != nullptr) *converted = false;
  if (folder == nullptr || folderSize == 0) return kEngineFileOpen;
  const std::string source(folder, strnlen(folder, folderSize));
  quvel::RegularFile file;
  if (file.open(templateFolderFile(source.c_str(), kTemplateTableName)) != quvel::RegularFileError::kNone) {
    return kEngineFileOpen;
  }
  std::vector<std::uint8_t> header;
  if (!file.readAtMost(kTemplateHeaderTextSize, header) || header.size() < kTemplateHeaderTextSize) {
    return kEngineFileRead;
  }
  const int version = templateVersionOfHeader(header);
  if (version == 0) return 0;
  if (version < 0) {
    showMessage(owner, "このテンプレートは変換できません。", "テンプレート変換");
    return -1;
  }
  const int r = convertTemplateFolder(owner, version, folder, folderSize);
  if (r != kEngineOk) return r;
  if (converted != nullptr) *converted = true;
  return 0;
}

int checkTemplateFolder(TemplateContext& context, bool* converted) {
  const int r = checkTemplateFolderVersion(context.ownerWindow, context.folder, sizeof context.folder, converted);
  if (!makeTablePath(context)) return kEngineFileOpen;
  return r;
}

}  // namespace dorvane
