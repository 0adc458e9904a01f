// Loading the English recogniser's Tesseract part (tess_library.h).

#include "platform/ferrisk/tess_library.h"

#include <filesystem>

#include "platform/base/data_folder.h"

namespace quvel::ferrisk {
namespace {

// Loaded once: the library is kept until the process ends.
const TessEnglishLibrary& loaded() {
  // The function's own address tells which module holds this code, and so where to look. The
  // static is filled once, so a failed load is remembered too: later opens get the same status
  // without another try.
  static const TessEnglishLibrary l = loadTessEnglish(
      librariesBesideModule(reinterpret_cast<const void*>(&loaded), kTessEnglishLibraryName));
  return l;
}

}  // namespace

TessEnglishLibrary loadTessEnglish(const std::vector<std::filesystem::path>& candidates) {
  // The order here fixes the indices used below: 0 opens, 1 closes, 2 reads.
  const char* const names[] = {kTessEnglishOpenName, kTessEnglishCloseName, kTessEnglishReadName};
  const LoadedLibrary library = loadLibraryEntries(candidates, names);
  TessEnglishLibrary out;
  // A failure without a message still names the library; success clears the text again.
  out.problem = library.problem.empty() ? std::string(kTessEnglishLibraryName) : library.problem;
  switch (library.status) {
    case LibraryLoad::kLoaded:
      out.status = TessStart::kStarted;
      out.problem.clear();
      out.entries = {reinterpret_cast<TessEnglishOpen>(library.entries[0]),
                     reinterpret_cast<TessEnglishClose>(library.entries[1]),
                     reinterpret_cast<TessEnglishRead>(library.entries[2])};
      break;
    case LibraryLoad::kMissing:
      out.status = TessStart::kNoLibrary;
      break;
    case LibraryLoad::kNotLoading:
    case LibraryLoad::kLacksEntry:
      out.status = TessStart::kBrokenLibrary;
      break;
  }
  return out;
}

TessStart TessLibrary::open(const std::string& tessdataFolder, const std::string& languages) {
  // Stops the earlier reader before its pointer is overwritten, so a failed open leaves nothing
  // open.
  close();
  const TessEnglishLibrary& l = loaded();
  problem_ = l.problem;
  if (l.status != TessStart::kStarted) return l.status;
  reader_ = l.entries.open(tessdataFolder.c_str(), languages.c_str());
  // The problem text is empty here, since the library itself loaded. The two pointers below are
  // set only once there is a reader, so a reader that is not null means both can be called, which
  // close() and read() rely on.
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

std::vector<ReadWord> TessLibrary::read(const BoxPicture& picture, PictureLayout layout,
                                        LetterAlternatives alternatives) {
  std::vector<ReadWord> words;
  // The enums cross the library's edge as ints, and quvelTessEnglishRead turns them back.
  if (reader_ != nullptr) read_(reader_, &picture, static_cast<int>(layout), static_cast<int>(alternatives), &words);
  return words;
}

}  // namespace quvel::ferrisk
