// Start-up, folders and end of the layout engine: the library's load and
// unload, initLayoutParam, InitLayout, SetFolderPath, PreLayout, PostLayout,
// CloseAlloc and the caller's drawing target.

#include "engine/frame/lifecycle.h"

#include <cstring>
#include <string>

#include "records/fld_list.h"
#include "engine/frame/frame_services.h"
#include "engine/frame/page_state.h"
#include "engine/frame/dorvane.h"
#include "engine/frame/recog_dictionaries.h"
#include "engine/frame/recognition_startup.h"
#include "engine/linerecog/multi_lang_engine.h"
#include "platform/base/data_folder.h"
#include "recog_jpn/second_engine.h"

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
int closeRecognition(const RecognitionStartup& recognisers) {
  const int result = recognisers.closeDictionaries();
  freeLayoutFlds(&pageState().curLayout);
  return result;
}

// The Japanese dictionary set with the user's data folder, the
// multi-language engine and the OmniPage engine of this library.
class LoadedRecognisers final : public RecognitionStartup {
 public:
  short openDictionaries(const char* folder, const int* appNumbers, int appCount, const int* englishNumbers,
                         int englishCount, const char* omniPageFolder, int engineOption) const override {
    return ::openAllRecogDic(folder, pageState().userDataFolder, appNumbers, appCount, englishNumbers, englishCount,
                             omniPageFolder, engineOption);
  }
  int closeDictionaries() const override {
    freeLayoutFlds(&pageState().curLayout);
    return ::closeAllRecogDic();
  }
  int bindMultiLangEngine() const override { return ::bindMultiLangEngine(); }
  int startMultiLangEngine(void* window, const char* mode, void* name, void* folder) const override {
    return ::startMultiLangEngine(window, mode, static_cast<const char*>(name), static_cast<const char*>(folder));
  }
  short startOmniPage(const char* folder) const override { return ::OmniPageRecogInit(folder); }
  void quitOmniPage() const override { ::OmniPageRecogQuit(); }
  short omniPageStarted() const override { return static_cast<short>(::GetOmniPageValid()); }
};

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
  ::OmniPageRecogQuit();
}

const RecognitionStartup& loadedRecognisers() {
  static const LoadedRecognisers recognisers;
  return recognisers;
}

short dorvane::initLayoutParam(const RecognitionStartup& recognisers, const char* charKindTitleFile,
                               const int* systemAppNumbers, int systemAppCount, const int* englishLearnNumbers,
                               int englishLearnCount, int omniPageFolderFlag, int engineOption) {
  const std::string folder = libraryFolder();
  if (folder.empty()) return 0;
  if (charKindTitleFile == nullptr) charKindTitleFile = "";
  // Refused before anything is opened, so a failure leaves nothing open.
  if (strnlen(charKindTitleFile, kPathBufferSize) == kPathBufferSize) return 0;

  const short opened =
      recognisers.openDictionaries(folder.c_str(), systemAppNumbers, systemAppCount, englishLearnNumbers,
                                   englishLearnCount, omniPageFolderFlag == 1 ? folder.c_str() : nullptr, engineOption);
  if (opened != 1) return 0;

  PageState& state = pageState();
  copyPath(state.charKindTitleFile, sizeof state.charKindTitleFile, charKindTitleFile);
  // The multi-language engine is loaded at its first use: a page's
  // recognition, PreLayout, the template dialog.
  if (recognisers.omniPageStarted() == 0) recognisers.startOmniPage(folder.c_str());
  return static_cast<short>(resetPageState());
}

short initLayoutParam(const char* charKindTitleFile, const int* systemAppNumbers, int systemAppCount,
                      const int* englishLearnNumbers, int englishLearnCount, int omniPageFolderFlag,
                      int engineOption) {
  return dorvane::initLayoutParam(loadedRecognisers(), charKindTitleFile, systemAppNumbers, systemAppCount,
                                  englishLearnNumbers, englishLearnCount, omniPageFolderFlag, engineOption);
}

int dorvane::InitLayout(const RecognitionStartup& recognisers, const char* dictionaryFolder, const char* userFolder,
                        int openFlag, int engineOption) {
  if (SetFolderPath(kFolderUserData3, userFolder) != 0) return 0;
  if (static_cast<short>(openFlag) != 0) {
    if (dictionaryFolder == nullptr) return 0;
    // No OmniPage folder: the engine option goes in its own place.
    if (recognisers.openDictionaries(dictionaryFolder, nullptr, 0, nullptr, 0, nullptr, engineOption) != 1) return 0;
  }
  return resetPageState();
}

int InitLayout(const char* dictionaryFolder, const char* userFolder, int openFlag, int engineOption) {
  return dorvane::InitLayout(loadedRecognisers(), dictionaryFolder, userFolder, openFlag, engineOption);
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

int dorvane::PreLayout(const RecognitionStartup& recognisers, void* argument1, void* argument2) {
  // Loaded and bound here when no page has used it yet.
  recognisers.bindMultiLangEngine();
  return recognisers.startMultiLangEngine(pageState().callerWnd, "Layout", argument1, argument2);
}

int PreLayout(void* argument1, void* argument2) { return dorvane::PreLayout(loadedRecognisers(), argument1, argument2); }

int dorvane::PostLayout(const RecognitionStartup& recognisers) {
  recognisers.quitOmniPage();
  return closeRecognition(recognisers);
}

int PostLayout() { return dorvane::PostLayout(loadedRecognisers()); }

int dorvane::CloseAlloc(const RecognitionStartup& recognisers) {
  // The engine keeps no allocation bookkeeping of its own to reset.
  closeRecognition(recognisers);
  return 1;
}

int CloseAlloc() { return dorvane::CloseAlloc(loadedRecognisers()); }

void* GetghDCImage() { return pageState().callerDC; }

void* SetghDCImage(void* drawTarget) {
  pageState().callerDC = drawTarget;
  return drawTarget;
}
