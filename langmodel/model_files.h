#pragma once
// The corrector's two data files, mapped read-only and checked: the size
// and CRC-32 against the data set's version file when it seals them, then
// every count and offset of each layout.

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "langmodel/ngram_model.h"
#include "langmodel/word_lexicon.h"

namespace quvel::langmodel {

// A whole file mapped read-only; unmapped on destruction.
class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  // False with the reason when the path is no regular file or cannot be
  // mapped.
  [[nodiscard]] bool open(const std::string& path, std::string* error);
  std::span<const std::uint8_t> bytes() const { return {data_, size_}; }
  // What identifies the file's contents on disk (device, inode, size,
  // modification time), to tell whether a mapping is still the file's.
  struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified = 0;
    bool operator==(const Identity&) const = default;
  };
  const Identity& identity() const { return identity_; }
  static bool identify(const std::string& path, Identity& out);

 private:
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  Identity identity_;
};

struct CorrectorModels {
  MappedFile ngramFile, lexiconFile;
  NgramModel ngram;
  WordLexicon lexicon;
  std::string ngramPath, lexiconPath;
};

// Maps and checks both files. Null with the reason (naming the file) when
// either is missing, differs from its seal or is damaged.
std::unique_ptr<CorrectorModels> openCorrectorModels(const std::string& lexiconPath, const std::string& ngramPath,
                                                     std::string* error);

// True when `models` still are the files at these paths.
bool sameCorrectorModels(const CorrectorModels& models, const std::string& lexiconPath, const std::string& ngramPath);

}  // namespace quvel::langmodel
