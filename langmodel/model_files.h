#pragma once
// The corrector's two data files, mapped read-only and checked: the size
// and CRC-32 against the data set's version file when it seals them, then
// every count and offset of each layout. Both checks of a sealed file are
// remembered between runs (seal_verdicts.h) and not made again while the
// file stays as it was.

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "langmodel/blob_offers.h"
#include "langmodel/ngram_model.h"
#include "langmodel/word_lexicon.h"
#include "platform/base/mapped_file.h"

namespace quvel::langmodel {

// One of the corrector's files, mapped read-only and whole, with what
// identified it on disk when it was opened.
class ModelFile {
 public:
  // False with the reason when the path is no regular file, is empty or
  // too large, or cannot be mapped.
  [[nodiscard]] bool open(const std::string& path, std::string* error);
  std::span<const std::uint8_t> bytes() const { return mapping_.bytes(); }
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
  // The identity of the mapped file as the seal verdicts know files.
  const FileIdentity& fileIdentity() const { return mapping_.identity(); }

 private:
  MappedFile mapping_;
  Identity identity_;
};

struct CorrectorModels {
  ModelFile ngramFile, lexiconFile;
  NgramModel ngram;
  WordLexicon lexicon;
  BlobWordIndex blobWords;  // over `lexicon`
  std::string ngramPath, lexiconPath;
};

// Maps and checks both files. Null with the reason (naming the file) when
// either is missing, differs from its seal or is damaged.
std::unique_ptr<CorrectorModels> openCorrectorModels(const std::string& lexiconPath, const std::string& ngramPath,
                                                     std::string* error);

// True when `models` still are the files at these paths.
bool sameCorrectorModels(const CorrectorModels& models, const std::string& lexiconPath, const std::string& ngramPath);

}  // namespace quvel::langmodel
