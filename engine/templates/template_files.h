#pragma once
// Whole-file reads and writes of the template folder's files: a reader
// opens only regular files and takes every byte or nothing; a writer builds
// the whole file and replaces it atomically. Also the renames and the
// hidden staging folder in which a change is built before it is moved into
// place.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace dorvane {

// Reads the regular file `path` whole into `out`. 1; -121 when it cannot
// be opened (or is no regular file); -123 when it is larger than maxBytes
// or a read fails.
int readTemplateFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& out);

// True when something exists at `path` (a dangling link included).
bool templatePathExists(const std::string& path);

// Replaces `path` by `bytes`. 1; -121 when the temporary file cannot be
// made; -122 when writing or the replacement fails (the old file stays).
int replaceTemplateFile(const std::string& path, std::span<const std::uint8_t> bytes);

// Moves `from` to `to` unless something exists there.
bool renameNoReplace(const std::string& from, const std::string& to);

// A hidden folder made inside `parent`, named `prefix` followed by "-" and
// eight random hex digits, and removed with everything in it unless it was
// moved into place.
class StagingFolder {
 public:
  StagingFolder(const std::string& parent, const char* prefix);
  ~StagingFolder();
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;

  bool made() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  // Moves the folder to `destination`, which must not exist. False (the
  // folder stays and is removed later) when that fails.
  bool moveTo(const std::string& destination);

 private:
  std::string path_;
};

}  // namespace dorvane
