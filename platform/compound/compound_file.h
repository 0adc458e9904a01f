#pragma once
// OLE2 compound files (structured storage) over libgsf: the streams of a
// file listed and read under a size cap, and whole files written through
// PendingFile, so that a file is either replaced whole or left as it was.
//
// Stream names are byte strings as the file stores them (UTF-8 from
// libgsf). Only the streams at the top of the file are read and replaced;
// storages below the top are carried over unchanged when a file is
// rewritten.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quvel::compound {

// The whole file is read into memory: a larger file is refused.
inline constexpr std::uint64_t kMaxFileBytes = 256u << 20;

enum class FileKind {
  Missing,     // no such file
  NotCompound, // a regular file without the compound-file signature
  Compound,    // starts with the signature (not yet known to be sound)
  Unreadable,  // cannot be examined: not a regular file, no access, too large
};

// What lies at `path`, by its first eight bytes.
FileKind examine(const std::string& path);

// The streams of one compound file, read whole at open.
class CompoundReader {
 public:
  CompoundReader();
  ~CompoundReader();
  CompoundReader(const CompoundReader&) = delete;
  CompoundReader& operator=(const CompoundReader&) = delete;

  // Reads the file and its directory; false when it is missing, not a
  // compound file, too large or damaged.
  [[nodiscard]] bool open(const std::string& path);
  // The same over bytes in memory (copied).
  [[nodiscard]] bool openBytes(const std::uint8_t* bytes, std::size_t size);

  // The names of the streams at the top of the file, in directory order.
  std::vector<std::string> streamNames() const;
  bool hasStream(const std::string& name) const;
  // The stream's bytes; nullopt when there is no such stream, it is larger
  // than `maxBytes` or its chain of sectors is damaged.
  std::optional<std::vector<std::uint8_t>> readStream(const std::string& name, std::uint64_t maxBytes) const;
  // The stream `name` of the file at `path` (open and readStream).
  static std::optional<std::vector<std::uint8_t>> readStreamOf(const std::string& path, const std::string& name,
                                                               std::uint64_t maxBytes = kMaxFileBytes);

 private:
  friend bool replaceStreams(const std::string& path, const std::map<std::string, std::vector<std::uint8_t>>& replacements);
  struct State;
  std::unique_ptr<State> state_;
};

// Streams to write: name to bytes.
using StreamMap = std::map<std::string, std::vector<std::uint8_t>>;

// Writes a new compound file holding exactly `streams` and moves it over
// `path`. False (and `path` as it was) on any failure.
[[nodiscard]] bool writeFile(const std::string& path, const StreamMap& streams);

// Rewrites the compound file at `path` with `replacements` put in (streams
// of those names replaced or added), every other entry kept. False, and
// the file as it was, when it cannot be read whole or written.
[[nodiscard]] bool replaceStreams(const std::string& path, const StreamMap& replacements);

}  // namespace quvel::compound
