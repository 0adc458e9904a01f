// Run-time binding of the Chinese and Korean readers.

#include "engine/linerecog/chinese_binding.h"

#include <dlfcn.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/cp932.h"
#include "platform/base/data_folder.h"

namespace {

constexpr const char* kLibraryName = "libquvel_chinese.so";

// Stand-ins while the library is missing.
std::string missingMessage;  // CP932
bool messagePending = false;

int noLanguage(int mode) {
  if (mode == 0) return 0;
  messagePending = true;
  return -1;
}
int notAvailable(int) { return -1; }
int noFolder(const char*) { return -1; }
int noReader() { return -1; }
const char* noMessage() {
  if (!messagePending) return nullptr;
  messagePending = false;
  return missingMessage.c_str();
}
short noBox(const CPICT_INFO*, Recg*, const TextLine*) { return 0; }
int noField(const CPICT_INFO*, Fld*) { return 0; }

constexpr ChineseReaderCalls kMissing{noLanguage, noFolder, notAvailable, noMessage, noReader, noBox, noField};

// Where the library may lie: beside this module, then in lib/ beside the
// module's folder.
std::vector<std::filesystem::path> libraryCandidates() {
  const std::filesystem::path folder = quvel::moduleFolder(reinterpret_cast<const void*>(&chineseReaders));
  if (folder.empty()) return {};
  return {folder / kLibraryName, folder.parent_path() / "lib" / kLibraryName};
}

template <typename Fn>
bool bind(void* library, Fn& fn, const char* name) {
  fn = reinterpret_cast<Fn>(dlsym(library, name));
  return fn != nullptr;
}

struct Loaded {
  void* library = nullptr;
  ChineseReaderCalls calls = kMissing;
};

Loaded load() {
  Loaded out;
  std::string why = "がありません";
  for (const std::filesystem::path& path : libraryCandidates()) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) continue;
    out.library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (out.library != nullptr) break;
    const char* text = dlerror();
    why = std::string("を読み込めません（") + (text != nullptr ? text : path.string()) + "）";
  }
  ChineseReaderCalls c{};
  if (out.library != nullptr && bind(out.library, c.setLanguage, "quellinSetLanguage") &&
      bind(out.library, c.openDic, "quellinOpenDic") && bind(out.library, c.setDirection, "quellinSetDirection") &&
      bind(out.library, c.takeMessage, "quellinTakeMessage") && bind(out.library, c.openReader, "zanthelOpenDic") &&
      bind(out.library, c.recognizeBox, "zanthelRecognizeBox") &&
      bind(out.library, c.recognizeFld, "zanthelRecognizeFld")) {
    out.calls = c;
    return out;
  }
  if (out.library != nullptr) {
    dlclose(out.library);
    out.library = nullptr;
    why = "に必要な関数がありません";
  }
  const std::string text = std::string("中国語・ハングル認識のライブラリ ") + kLibraryName + " " + why +
                           "。Tesseract はパッケージ libtesseract5 で導入してください。";
  missingMessage = quvel::utf8ToCp932(text, quvel::Unconvertible::Replace).value_or("");
  return out;
}

// The folder the readers open when the library is loaded; none until
// openChineseReadersAtFirstUse names one.
std::optional<std::string> pendingFolder;
bool lookedFor = false;

void openReaders(const ChineseReaderCalls& calls, const std::string& folder) {
  (void)calls.openDic(folder.c_str());
  (void)calls.openReader();
}

const Loaded& loaded() {
  // Kept open until the process ends: the readers hold Tesseract instances.
  static const Loaded l = [] {
    Loaded out = load();
    lookedFor = true;
    if (pendingFolder) openReaders(out.calls, *pendingFolder);
    return out;
  }();
  return l;
}

}  // namespace

const ChineseReaderCalls& chineseReaders() { return loaded().calls; }

void openChineseReadersAtFirstUse(const char* folder) {
  pendingFolder = folder != nullptr ? folder : "";
  if (lookedFor) openReaders(loaded().calls, *pendingFolder);
}

bool chineseReadersLookedFor() { return lookedFor; }

int chineseReadersLoaded() { return loaded().library != nullptr ? 1 : 0; }
