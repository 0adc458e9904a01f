#pragma once
// The English recogniser's reader through its Tesseract part,
// libquvel_tessenglish.so (tess_entry.h), loaded by the first start: beside
// the module holding this code, else in lib/ beside that module's folder.
// The library stays loaded until the process ends (Tesseract keeps what it
// loaded until then); the reader is stopped by close() or the destructor.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/ferrisk/box_image.h"
#include "platform/ferrisk/tess_entry.h"
#include "platform/ferrisk/tess_reader.h"

namespace quvel::ferrisk {

enum class TessStart {
  kStarted,
  kNoLibrary,      // no libquvel_tessenglish.so where it is looked for
  kBrokenLibrary,  // it does not load (a library of Tesseract missing) or lacks an entry point
  kNoData,         // the language data did not load
};

// The library's entry points as found by loadTessEnglish.
struct TessEntryPoints {
  TessEnglishOpen open = nullptr;
  TessEnglishClose close = nullptr;
  TessEnglishRead read = nullptr;
};

struct TessEnglishLibrary {
  TessStart status = TessStart::kNoLibrary;  // kStarted: loaded, entry points found
  // kNoLibrary: the first path looked at; kBrokenLibrary: what the loader
  // said, or the library that lacks an entry point.
  std::string problem;
  TessEntryPoints entries;
};

// Loads the first of `candidates` that is a regular file and finds its
// entry points. A library loaded stays loaded.
TessEnglishLibrary loadTessEnglish(const std::vector<std::filesystem::path>& candidates);

class TessLibrary {
 public:
  TessLibrary() = default;
  ~TessLibrary() { close(); }
  TessLibrary(const TessLibrary&) = delete;
  TessLibrary& operator=(const TessLibrary&) = delete;

  // Loads the library when it is not yet and starts a reader on
  // `languages` of `tessdataFolder` (TessReader::open).
  TessStart open(const std::string& tessdataFolder, const std::string& languages);
  bool isOpen() const { return reader_ != nullptr; }
  void close();
  // TessReader::read; nothing while not open.
  std::vector<ReadWord> read(const BoxPicture& picture, PictureLayout layout,
                             LetterAlternatives alternatives = LetterAlternatives::Kept);
  // After kNoLibrary the path looked for first, after kBrokenLibrary what
  // the loader said.
  const std::string& problem() const { return problem_; }

 private:
  void* reader_ = nullptr;
  TessEnglishClose close_ = nullptr;
  TessEnglishRead read_ = nullptr;
  std::string problem_;
};

}  // namespace quvel::ferrisk
