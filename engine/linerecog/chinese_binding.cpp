// Run-time binding of the Chinese and Korean readers.

#include "engine/linerecog/chinese_binding.h"

#include <cstddef>
#include <optional>
#include <string>

#include "platform/base/cp932.h"
#include "platform/base/data_folder.h"

namespace {

constexpr const char* kLibraryName = "libquvel_chinese.so";

// Stand-ins while the library is missing.
std::string missingMessage;  // CP932
bool messagePending = false;

// Mode 0 succeeds even without the library. Any other mode returns -1 and arms messagePending, so
// that the next noMessage call hands out the text load() prepared.
int noLanguage(int mode) {
  if (mode == 0) return 0;
  messagePending = true;
  return -1;
}
int notAvailable(int) { return -1; }
int noFolder(const char*) { return -1; }
int noReader() { return -1; }
// Clears the flag before answering, so one refusal yields the text once and a second call gets
// null until another mode is refused. The pointer is into missingMessage, which load() alone
// writes.
const char* noMessage() {
  if (!messagePending) return nullptr;
  messagePending = false;
  return missingMessage.c_str();
}
short noBox(const CPICT_INFO*, Recg*, const TextLine*) { return 0; }
int noField(const CPICT_INFO*, Fld*) { return 0; }

// Filled by position: the order must follow the members of ChineseReaderCalls.
constexpr ChineseReaderCalls kMissing{noLanguage, noFolder, notAvailable, noMessage, noReader, noBox, noField};

struct Loaded {
  bool library = false;
  ChineseReaderCalls calls = kMissing;
};

// Why the library is not used, after its name in the message.
std::string whyNotLoaded(const quvel::LoadedLibrary& library) {
  switch (library.status) {
    case quvel::LibraryLoad::kNotLoading:
      return "を読み込めません（" + library.problem + "）";
    case quvel::LibraryLoad::kLacksEntry:
      return "に必要な関数がありません";
    case quvel::LibraryLoad::kMissing:
    case quvel::LibraryLoad::kLoaded:
      break;
  }
  return "がありません";
}

// The entry at `at` of a loaded library as a call of its type.
template <typename Fn>
Fn entryAt(const quvel::LoadedLibrary& library, std::size_t at) {
  // The cast checks nothing at run time: the exported function must really have the signature of
  // the member it is bound to.
  return reinterpret_cast<Fn>(library.entries[at]);
}

Loaded load() {
  // The position of each name is the index entryAt takes below, so a name added or moved here
  // needs the same change there.
  const char* const names[] = {"quellinSetLanguage", "quellinOpenDic",      "quellinSetDirection", "quellinTakeMessage",
                               "zanthelOpenDic",     "zanthelRecognizeBox", "zanthelRecognizeFld"};
  // The address of chineseReaders serves only to tell which module holds this code.
  const quvel::LoadedLibrary library = quvel::loadLibraryEntries(
      quvel::librariesBesideModule(reinterpret_cast<const void*>(&chineseReaders), kLibraryName), names);
  Loaded out;
  if (library.status == quvel::LibraryLoad::kLoaded) {
    using C = ChineseReaderCalls;
    out.calls = {entryAt<decltype(C::setLanguage)>(library, 0),  entryAt<decltype(C::openDic)>(library, 1),
                 entryAt<decltype(C::setDirection)>(library, 2), entryAt<decltype(C::takeMessage)>(library, 3),
                 entryAt<decltype(C::openReader)>(library, 4),   entryAt<decltype(C::recognizeBox)>(library, 5),
                 entryAt<decltype(C::recognizeFld)>(library, 6)};
    out.library = true;
    return out;
  }
  const std::string text = std::string("中国語・ハングル認識のライブラリ ") + kLibraryName + " " +
                           whyNotLoaded(library) + "。Tesseract はパッケージ libtesseract5 で導入してください。";
  missingMessage = quvel::utf8ToCp932(text, quvel::Unconvertible::Replace).value_or("");
  return out;
}

// The folder the readers open when the library is loaded; none until
// openChineseReadersAtFirstUse names one.
std::optional<std::string> pendingFolder;
// Kept apart from the static in loaded(), so that asking whether the lookup has happened does not
// start it.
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
    // Uses out.calls, since calling loaded() here would re-enter the initialisation of its own
    // static. With the library missing these calls return -1, which openReaders ignores.
    if (pendingFolder) openReaders(out.calls, *pendingFolder);
    return out;
  }();
  return l;
}

}  // namespace

const ChineseReaderCalls& chineseReaders() { return loaded().calls; }

// Before the lookup a later folder replaces an earlier one and only the last is opened; after it
// every call opens its folder at once.
void openChineseReadersAtFirstUse(const char* folder) {
  pendingFolder = folder != nullptr ? folder : "";
  if (lookedFor) openReaders(loaded().calls, *pendingFolder);
}

bool chineseReadersLookedFor() { return lookedFor; }

// Unlike chineseReadersLookedFor, this triggers the lookup when none has happened yet.
int chineseReadersLoaded() { return loaded().library ? 1 : 0; }
