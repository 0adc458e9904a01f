// Loading the English recogniser's Tesseract part (tess_library.h).

#include "platform/ferrisk/tess_library.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "platform/base/data_folder.h"

namespace quvel::ferrisk {
namespace {

// Where the library may lie: beside this module, then in lib/ beside the
// module's folder.
std::vector<std::filesystem::path> libraryCandidates() {
  const std::filesystem::path folder = moduleFolder(reinterpret_cast<const void*>(&libraryCandidates));
  if (folder.empty()) return {};
  return {folder / kTessEnglishLibraryName, folder.parent_path() / "lib" / kTessEnglishLibraryName};
}

template <typename Fn>
bool bind(void* library, Fn& fn, const char* name) {
  fn = reinterpret_cast<Fn>(::dlsym(library, name));
  return fn != nullptr;
}

// Loaded once: the library is kept until the process ends.
const TessEnglishLibrary& loaded() {
  static const TessEnglishLibrary l = loadTessEnglish(libraryCandidates());
  return l;
}

}  // namespace

TessEnglishLibrary loadTessEnglish(const std::vector<std::filesystem::path>& candidates) {
  TessEnglishLibrary out;
  out.problem = candidates.empty() ? std::string(kTessEnglishLibraryName) : candidates.front().string();
  for (const std::filesystem::path& path : candidates) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) continue;
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      const char* text = ::dlerror();
      out.status = TessStart::kBrokenLibrary;
      out.problem = text != nullptr ? text : path.string();
      continue;
    }
    TessEntryPoints e;
    if (bind(library, e.open, kTessEnglishOpenName) && bind(library, e.close, kTessEnglishCloseName) &&
        bind(library, e.read, kTessEnglishReadName)) {
      out = {TessStart::kStarted, std::string(), e};
      return out;
    }
    ::dlclose(library);
    out.status = TessStart::kBrokenLibrary;
    out.problem = path.string();
  }
  return out;
}

TessStart TessLibrary::open(const std::string& tessdataFolder, const std::string& languages) {
  close();
  const TessEnglishLibrary& l = loaded();
  problem_ = l.problem;
  if (l.status != TessStart::kStarted) return l.status;
  reader_ = l.entries.open(tessdataFolder.c_str(), languages.c_str());
  if (reader_ == nullptr) return TessStart::kNoData;
  close_ = l.entries.close;
  read_ = l.entries.read;
  return TessStart::kStarted;
}

void TessLibrary::close() {
  if (reader_ == nullptr) return;
  close_(reader_);
  reader_ = nullptr;
}

std::vector<ReadWord> TessLibrary::read(const BoxPicture& picture, PictureLayout layout) {
  std::vector<ReadWord> words;
  if (reader_ != nullptr) read_(reader_, &picture, static_cast<int>(layout), &words);
  return words;
}

}  // namespace quvel::ferrisk
