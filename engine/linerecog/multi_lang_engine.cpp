// The multi-language engine: loading by absolute path, binding, start,
// and the page and group calls.

#include "engine/linerecog/multi_lang_engine.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/linerecog/result_stream.h"
#include "platform/base/data_folder.h"

namespace {

// Keeps one process-wide table of function pointers taken from a shared library at run time, and
// forwards the start, page and group calls through it. Binding fills the table, starting reads the
// engine's settings into it and passes some of them on, and unbinding resets it. For a group, a
// block describing the page and the free output room goes to the engine, and the counts it hands
// back advance the shared output state, so the next group writes behind this one.
constexpr const char* kLibraryName = "libdunmarl.so";

using StartFn = int (*)(void* window, std::int16_t language, int zero, std::int16_t q, std::int16_t p,
                        const char* name, const char* folder);
using WindowFn = int (*)(void* window);
using PageEndFn = int (*)();
using GroupFn = int (*)(void* window, Fld* first, int count, MultiLangPageBlock* block, std::int32_t* fldCounter,
                        std::int16_t language, std::int32_t option);
using SettingsFn = int (*)(int zero, std::int16_t* language, std::int32_t* value, std::int16_t* p, std::int16_t* q,
                           char* buffer, std::int16_t* o);
using FontBlockFn = int (*)(std::uint8_t* block);
using OptionFn = void (*)(std::int16_t o);
using PageImageFn = int (*)(const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
                            std::int32_t resolution);

// The default state means unbound. The numbers beside the pointers are the ordinals in the entry
// names, and the pointers are valid only while `library` stays loaded.
struct Binding {
  void* library = nullptr;
  StartFn start = nullptr;        // 2
  WindowFn pageWindow = nullptr;  // 4
  PageEndFn pageEnd = nullptr;    // 5
  GroupFn group = nullptr;        // 6
  SettingsFn settings = nullptr;  // 7
  FontBlockFn fontBlock = nullptr;  // 11, optional
  OptionFn option = nullptr;        // 13, optional
  PageImageFn pageImage = nullptr;  // 70
  bool started = false;
  std::int16_t language = 0;
  std::int32_t value = 0;
  std::int16_t p = 0;
  std::int16_t q = 0;
  char settingsBuffer[256] = {};
  std::int16_t o = 0;
};

Binding binding;

// Why the last binding found no library, and whether it was said.
struct Missing {
  std::string reason;
  bool told = false;
};
Missing missing;

// Returns 0 so that a caller can store the reason and fail in one statement. `told` is left as it
// is, so a later failure is not announced again.
int bindingFailed(std::string reason) {
  missing.reason = std::move(reason);
  return 0;
}

// The library beside this one, by absolute path: the loader's search path
// never decides which engine runs.
std::filesystem::path libraryPath() {
  const std::filesystem::path folder = quvel::moduleFolder(reinterpret_cast<const void*>(&bindMultiLangEngine));
  // An empty folder is handed back as it is: joined with the name it would give a bare file name,
  // which dlopen looks up on the loader's search path.
  return folder.empty() ? folder : folder / kLibraryName;
}

// Ordinal 70 looks up "dunmarl_70"; null when the library has no such symbol. The library must be
// loaded first.
void* entry(int ordinal) {
  const std::string name = "dunmarl_" + std::to_string(ordinal);
  return dlsym(binding.library, name.c_str());
}

// The pointer type is deduced from the field, which is overwritten with null when the entry is
// absent.
template <typename Fn>
bool bindEntry(Fn& fn, int ordinal) {
  fn = reinterpret_cast<Fn>(entry(ordinal));
  return fn != nullptr;
}

// Free places as a 16-bit count: 100 places with 120 used give 0 instead of wrapping round, and
// 70000 free ones give 65535.
std::uint16_t room(std::int32_t capacity, std::int32_t count) {
  return static_cast<std::uint16_t>(std::clamp(capacity - count, 0, 0xFFFF));
}

}  // namespace

int bindMultiLangEngine() {
  if (binding.library == nullptr) {
    const std::filesystem::path path = libraryPath();
    std::error_code error;
    if (path.empty()) return bindingFailed(std::string(kLibraryName) + ": the engine's own folder is unknown");
    // The overload with an error code does not throw; a path that cannot be examined counts as not
    // installed.
    if (!std::filesystem::is_regular_file(path, error)) return bindingFailed(path.string() + " is not installed");
    // RTLD_NOW makes unresolved functions fail here and not at a later call; RTLD_LOCAL keeps the
    // library's symbols from resolving those of libraries loaded afterwards.
    binding.library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (binding.library == nullptr) {
      // Read once and kept, because dlerror clears its message when called.
      const char* why = dlerror();
      return bindingFailed(path.string() + " cannot be loaded: " + (why != nullptr ? why : "unknown reason"));
    }
  }
  // The chain stops at the first missing entry, so on a first binding the later pointers stay
  // null. Entries 3, 8, 9 and 10 are only checked for presence.
  bool all = bindEntry(binding.start, 2) && entry(3) != nullptr && bindEntry(binding.pageWindow, 4) &&
             bindEntry(binding.pageEnd, 5) && bindEntry(binding.group, 6) && bindEntry(binding.settings, 7) &&
             entry(8) != nullptr && entry(9) != nullptr && entry(10) != nullptr;
  // The results of the two optional entries are ignored; starting skips whichever is null.
  bindEntry(binding.fontBlock, 11);
  bindEntry(binding.option, 13);
  all = all && bindEntry(binding.pageImage, 70);
  return all ? 1 : 0;
}

int unbindMultiLangEngine(const char*) {
  if (binding.library == nullptr) return 0;
  dlclose(binding.library);
  // Also clears `started` and the settings, so a library bound again is started again.
  binding = Binding{};
  return 1;
}

int multiLangEngineLoaded() { return binding.library != nullptr ? 1 : 0; }

// The text belongs to `missing` and holds until another failed binding replaces it.
const char* takeMultiLangEngineMissing() {
  if (binding.library != nullptr || missing.reason.empty() || missing.told) return nullptr;
  missing.told = true;
  return missing.reason.c_str();
}

int startMultiLangEngine(void* window, const char*, const char* name, const char* folder) {
  if (binding.settings == nullptr) return -1;
  // Runs before the `started` test, so each call refreshes the language that fillMultiLangBlock
  // later puts in the block.
  int result = binding.settings(0, &binding.language, &binding.value, &binding.p, &binding.q, binding.settingsBuffer,
                                &binding.o);
  if (binding.started) return result;
  std::uint8_t fontBlock[60] = {};
  if (binding.fontBlock != nullptr) binding.fontBlock(fontBlock);
  if (binding.option != nullptr) binding.option(binding.o);
  if (binding.start == nullptr) return -1;
  // Here q comes before p, the reverse of the settings call; both are 16-bit integers, so the
  // compiler would not notice a swap.
  result = binding.start(window, binding.language, 0, binding.q, binding.p, name ? name : "", folder ? folder : "");
  binding.started = true;
  return result;
}

int multiLangPageWindow(void* window) { return binding.pageWindow ? binding.pageWindow(window) : -1; }

int multiLangPageImage(const CPICT_INFO& image) {
  if (binding.pageImage == nullptr) return -1;
  // The width is counted in bits of a whole row, padding included: 80 bytes give 640. The block's
  // pageWidth is derived the same way.
  return binding.pageImage(image.pixels, image.bytesPerRow * 8, image.height, image.xResolution);
}

int multiLangPageEnd() { return binding.pageEnd ? binding.pageEnd() : -1; }

void fillMultiLangBlock(MultiLangPageBlock& block, const CPICT_INFO& image, void* window) {
  const RecgOutputState& out = recgOutputState();
  block = MultiLangPageBlock{};
  block.languageSetting = static_cast<std::uint8_t>(binding.language);
  block.resolution = static_cast<std::uint16_t>(image.xResolution);
  block.showStopWindow = static_cast<std::uint16_t>(out.showStopWindow);
  block.pageWidth = static_cast<std::uint16_t>(image.bytesPerRow * 8);
  block.pageHeight = static_cast<std::uint16_t>(image.height);
  block.window = window;
  block.divisor = static_cast<std::uint16_t>(out.viewDivisor);
  block.option = out.multiLangOption;
  block.hyphenJoin = out.hyphenJoin;
  // The first cell not yet written, so earlier groups' text is kept; `rects` below is instead the
  // start of its array, with rectCount telling how many are in use.
  block.nextCell = out.cells != nullptr ? out.cells + out.cellCount : nullptr;
  block.rectCount = static_cast<std::uint16_t>(out.rectCount);
  block.freeCells = room(out.cellCapacity, out.cellCount);
  block.rects = out.rects;
  block.freeRects = room(out.rectCapacity, out.rectCount);
}

// After the group call freeCells and freeRects hold what the engine used, no longer what was free:
// with 50 offered and 60 reported, 50 are added.
void takeMultiLangCounts(const MultiLangPageBlock& block, std::uint16_t offeredCells, std::uint16_t offeredRects) {
  RecgOutputState& out = recgOutputState();
  // An engine that reports more than it was offered cannot have written
  // it: the counts never pass the room given, so later writes stay inside
  // the caller's buffers.
  out.cellCount += std::min(block.freeCells, offeredCells);
  out.rectCount += std::min(block.freeRects, offeredRects);
}

int multiLangRecognizeGroup(void* window, Fld* first, int count, const CPICT_INFO& image, std::int32_t* fldCounter,
                            std::int16_t language, std::int32_t option) {
  if (binding.group == nullptr) return -1;
  MultiLangPageBlock block;
  fillMultiLangBlock(block, image, window);
  // Saved before the call, since the engine reports its counts in these same fields.
  const std::uint16_t offeredCells = block.freeCells;
  const std::uint16_t offeredRects = block.freeRects;
  const int result = binding.group(window, first, count, &block, fldCounter, language, option);
  takeMultiLangCounts(block, offeredCells, offeredRects);
  return result;
}
