#pragma once
// A dictionary file mapped read-only into memory. Every dictionary reader
// parses from these bytes with bounds-checked reads over the mapped length,
// never past it. The pages stay in the page cache, shared with every other
// process that reads the set, instead of being copied into this one's heap.

#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "platform/base/mapped_file.h"
#include "platform/base/set_manifest.h"

namespace quvel::kestrun {

class FileBytes {
 public:
  // kRcgOk; kRcgCannotOpen when the file is missing, no regular file (a
  // pipe, device or folder is refused at once) or cannot be read;
  // kRcgNoMemoryLoading when it cannot be mapped. At most `limit` bytes are
  // mapped. When `seals` seals the file, the file is mapped whole whatever
  // the limit, and kRcgBadFile is returned when its size or CRC-32 differs
  // from the seal. A sealed file already known to match its seal is not
  // read for the check: its pages are entered as the reader touches them.
  [[nodiscard]] std::int16_t read(const std::string& path, std::size_t limit = SIZE_MAX,
                                  const SetManifest* seals = nullptr);
  std::span<const std::uint8_t> bytes() const { return file_.bytes(); }
  std::size_t size() const { return file_.size(); }
  // The identity of the file as it was mapped.
  const FileIdentity& identity() const { return file_.identity(); }
  // Hands the mapping to a reader that uses the bytes in place.
  MappedFile take() { return std::move(file_); }

 private:
  MappedFile file_;
};

// Reads a file only to compare it with its seal (for files another library
// reads). kRcgOk when it is unsealed or matches; kRcgBadFile when it
// differs; kRcgCannotOpen or kRcgNoMemoryLoading as FileBytes::read.
[[nodiscard]] std::int16_t checkSealedFile(const std::string& path, const SetManifest* seals);

}  // namespace quvel::kestrun
