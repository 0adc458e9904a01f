// Start-up, folders and end of the layout engine: the library's load and
// unload, initLayoutParam, InitLayout, SetFolderPath, PreLayout, PostLayout,
// CloseAlloc and the caller's drawing target.

#include "engine/frame/lifecycle.h"

#include <cstring>
#include <string>

#include "records/fld_list.h"
#include "engine/core/engine_services.h"
#include "engine/frame/frame_services.h"
#include "engine/frame/page_state.h"
#include "engine/frame/dorvane.h"
#include "engine/linerecog/multi_lang_engine.h"
#include "platform/base/data_folder.h"

namespace {

bool loaded = false;

// Copies a zero-terminated path into a buffer of `size` bytes. False, and
// nothing copied, for a null path or one that does not fit with its zero.
bool copyPath(char* buffer, std::size_t size, const char* path) {
  if (path == nullptr) return false;
  const std::size_t length = strnlen(path, size);
  if (length == size) return false;
  std::memcpy(buffer, path, length + 1);
  return true;
}

// The engine's own folder, where the dictionaries and models lie: the data
// folder seen from this library. Empty when unknown or longer than a path
// buffer holds.
std::string libraryFolder() {
  std::string folder = quvel::dataFolder(reinterpret_cast<const void*>(&initLayoutParam)).string();
  if (folder.size() >= std::size_t(kPathBufferSize)) return {};
  return folder;
}

// Closes the recognition dictionaries, which also frees the current layout;
// the layout is freed here too for when no dictionaries were open.
int closeRecognition() {
  const int result = engineServices().closeAllRecogDic();
  freeLayoutFlds(&pageState().curLayout);
  return result;
}

struct EngineLifetime {
  EngineLifetime() { engineLoad(); }
  ~EngineLifetime() { engineUnload(); }
};
EngineLifetime lifetime;

}  // namespace

void engineLoad() {
  if (loaded) return;
  loaded = true;
  loadPageState();
  registerFrameServices();
}

void engineUnload() {
  if (!loaded) return;
  loaded = false;
  unbindMultiLangEngine(nullptr);
  unregisterFrameServices();
  releasePageState();
  engineServices().omniPageRecogQuit();
}

short initLayoutParam(const char* charKindTitleFile, const int* systemAppNumbers, int systemAppCount,
                      const int* englishLearnNumbers, int englishLearnCount, int omniPageFolderFlag,
                      int engineOption) {
  const std::string folder = libraryFolder();
  if (folder.empty()) return 0;
  if (charKindTitleFile == nullptr) charKindTitleFile = "";
  // Refused before anything is opened, so a failure leaves nothing open.
  if (strnlen(charKindTitleFile, kPathBufferSize) == kPathBufferSize) return 0;

  const EngineServices& services = engineServices();
  const short opened =
      services.openAllRecogDic(folder.c_str(), systemAppNumbers, systemAppCount, englishLearnNumbers, englishLearnCount,
                      omniPageFolderFlag == 1 ? folder.c_str() : nullptr, engineOption);
  if (opened != 1) return 0;

  PageState& state = pageState();
  copyPath(state.charKindTitleFile, sizeof state.charKindTitleFile, charKindTitleFile);
  services.bindMultiLangEngine();
  if (services.getOmniPageValid() == 0) services.omniPageRecogInit(folder.c_str());
  return static_cast<short>(resetPageState());
}

int InitLayout(const char* dictionaryFolder, const char* userFolder, int openFlag, int engineOption) {
  if (SetFolderPath(kFolderUserData3, userFolder) != 0) return 0;
  if (static_cast<short>(openFlag) != 0) {
    if (dictionaryFolder == nullptr) return 0;
    // No OmniPage folder: the engine option goes in its own place.
    if (engineServices().openAllRecogDic(dictionaryFolder, nullptr, 0, nullptr, 0, nullptr, engineOption) != 1) return 0;
  }
  return resetPageState();
}

int SetFolderPath(int type, const char* path) {
  PageState& state = pageState();
  switch (static_cast<short>(type)) {
    case kFolderAccepted:
      return kEngineNothing;
    case kFolderUserData:
    case kFolderUserData3:
      return copyPath(state.userDataFolder, sizeof state.userDataFolder, path) ? kEngineNothing
                                                                               : kEngineBadArgument;
    case kFolderTemplate:
      return copyPath(state.templateFolder, sizeof state.templateFolder, path) ? kEngineNothing
                                                                               : kEngineBadArgument;
    default:
      return kEngineBadFolderType;
  }
}

int PreLayout(void* argument1, void* argument2) {
  return engineServices().startMultiLangEngine(pageState().callerWnd, "Layout", argument1, argument2);
}

int PostLayout() {
  engineServices().omniPageRecogQuit();
  return closeRecognition();
}

int CloseAlloc() {
  // The engine keeps no allocation bookkeeping of its own to reset.
  closeRecognition();
  return 1;
}

void* GetghDCImage() { return pageState().callerDC; }

void* SetghDCImage(void* drawTarget) {
  pageState().callerDC = drawTarget;
  return drawTarget;
}
