// The main frame's work without a window: construction, engine start and
// closing.

#include "app/shell/main_frame_model.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "app/core/folder_slots.h"
#include "app/core/message_boxes.h"
#include "app/recognition/recognize.h"
#include "app/settings/dictionary_paths.h"
#include "app/settings/settings_catalogue.h"
#include "app/settings/work_folders.h"
#include "app/shell/frame_host.h"
#include "engine/frame/charkind_exports.h"
#include "engine/frame/dorvane.h"
#include "platform/base/cp932.h"
#include "platform/base/data_folder.h"
#include "platform/base/regular_file.h"
#include "platform/profile/profile_store.h"
#include "records/engine_mode_file.h"

namespace quvel::app::shell {
namespace {

// Every group of settings.
constexpr std::uint32_t kAllSettings = 0xFFFF;
// The file that seals a generated data set: present in every whole set.
constexpr const char* kDataSetSeal = "dict.version";
// The engine mode of a data set that names none.
constexpr int kDefaultEngineMode = 2;

// A message that ends the start-up: also on standard error, for a start
// from a terminal.
void showStop(const std::string& utf8) {
  std::fprintf(stderr, "quvel: %s\n", utf8.c_str());
  std::fflush(stderr);
  showMessageBox(mainWindow(), utf8ToCp932(utf8, Unconvertible::Replace).value_or(""), kMbOk | kMbIconError);
}

std::filesystem::path engineDataFolder() {
  return dataFolder(reinterpret_cast<const void*>(&initLayoutParam));
}

// The engine mode named by the set's "engine.mode".
int engineModeOf(const std::filesystem::path& folder) {
  std::vector<std::uint8_t> bytes;
  // The builder's file is a few lines; the start of a longer one is read.
  if (readRegularFile((folder / kEngineModeFileName).string(), 256, bytes) != RegularFileError::kNone)
    return kDefaultEngineMode;
  const int mode = parseEngineModeFile(std::string(bytes.begin(), bytes.end()));
  return mode != 0 ? mode : kDefaultEngineMode;
}

// The engine level's profile entry, and a value no level has.
constexpr const char* kEngineLevelSection = "SpecialFeature";
constexpr const char* kEngineLevelKey = "JEngineLevel";
constexpr int kNoEngineLevel = -0x7FFF;

// The engine's start from the settings: the user's learning dictionary,
// the character-kind file and its tables, no system patterns yet.
InitRecogArguments initRecogArguments(const Settings& settings, int engineLevel) {
  InitRecogArguments a;
  a.userPatternFile = settings.textOf("FilePath", "UserPatternFile");
  a.charKindTitleFile = settings.textOf("Settings", "CharspecFile");
  char tables[kCharKindPathBuffer] = {};
  if (MakeSpecdataFilename(a.charKindTitleFile.c_str(), -1, tables) == 1) a.charKindFile = tables;
  a.engineLevel = engineLevel;
  return a;
}

}  // namespace

std::string noEngineMessage(const std::string& folder) { return "認識パターン辞書が見つかりません\n" + folder; }

std::string noWorkFolderMessage(const std::string& folder) {
  return "作業フォルダを作成できません。\n" + folder;
}

AreaAttributes defaultAreaAttributes() {
  AreaAttributes a{};
  a.language = 0;
  a.mixedEuropean = 1;
  a.code = kAreaCodeText;
  a.direction = kDirectionUndecided;
  a.zoomLevel = 2;
  a.splitAtIndent = 1;
  a.splitAtRole = 1;
  a.preferLearned = 1;
  return a;
}

MainFrameModel::MainFrameModel(FrameHost& host, TextWindowHook* textWindow)
    : host_(host), registration_(pageList_, textWindow), defaultAttributes_(defaultAreaAttributes()) {}

MainFrameModel::~MainFrameModel() { CloseWork(); }

bool MainFrameModel::Construct(bool automated) {
  // A missing data set is told before anything is written: the settings'
  // load below writes the values it finds absent.
  const std::filesystem::path data = engineDataFolder();
  std::error_code error;
  if (data.empty() || !std::filesystem::is_regular_file(data / kDataSetSeal, error)) {
    showStop(noEngineMessage(data.string()));
    return false;
  }
  InitFolderSlots();
  if (!CreateWorkFolders(automated, workFolder_)) {
    showStop(noWorkFolderMessage(workFolder_));
    return false;
  }
  SetFolderSlot(kSlotWorkFolder, workFolder_);
  SetDictionaryPaths(settings_);
  engineLevelStored_ = host_.Profile().getInt(kEngineLevelSection, kEngineLevelKey, kNoEngineLevel) != kNoEngineLevel;
  LoadSettings(settings_, host_.Profile(), nullptr, kAllSettings, host_.Peers());
  return true;
}

bool MainFrameModel::InitEngine() {
  host_.TraceLine("-MainFrame InitEngine start.");
  const std::filesystem::path folder = engineDataFolder();
  CRecognize& recognizer = host_.Recognizer();
  recognizer.SetRubyKind(settings_.intOf("認識条件", "ルビ文字種"));
  // Without a level of the user's, the engine reads in the data set's mode,
  // which the settings then hold.
  int& level = settings_.intOf(kEngineLevelSection, kEngineLevelKey);
  if (!engineLevelStored_) level = engineModeOf(folder);
  const InitRecogArguments arguments = initRecogArguments(settings_, level);
  if (folder.empty() ||
      recognizer.InitRecog(arguments, [this](std::string_view line) { host_.TraceLine(line); }) != 1) {
    showStop(noEngineMessage(folder.string()));
    return false;
  }
  engineStarted_ = true;
  return true;
}

void MainFrameModel::CloseWork() {
  if (closed_) return;
  closed_ = true;
  if (engineStarted_) {
    PostLayout();
    engineStarted_ = false;
  }
}

bool MainFrameModel::SaveAllSettings() {
  return SaveSettings(settings_, host_.Profile(), nullptr, kAllSettings, host_.Peers());
}

}  // namespace quvel::app::shell
