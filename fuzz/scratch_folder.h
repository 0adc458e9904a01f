#pragma once
// A private folder for the drivers whose readers take a path: made with
// mkdtemp under $TMPDIR (or /tmp), removed with its contents at process
// exit. One per process; the drivers overwrite their files in it on every
// input.

#include <cstdint>
#include <span>
#include <string>

namespace quvel::fuzz {

class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The folder, ending in "/".
  const std::string& path() const { return path_; }

  // Replaces the file `name` in the folder with `bytes`; its path.
  std::string write(const std::string& name, std::span<const std::uint8_t> bytes) const;

  // Replaces the file `name` with one of `size` bytes that starts with
  // `head` (cut to `size`) and holds zeros after it, left as a hole so
  // that a large file costs no space; its path.
  std::string writeSized(const std::string& name, std::span<const std::uint8_t> head, std::uint64_t size) const;

 private:
  std::string path_;
};

// The process's scratch folder, made on first use.
const ScratchFolder& scratchFolder();

}  // namespace quvel::fuzz
