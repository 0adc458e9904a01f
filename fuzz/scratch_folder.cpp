/*
 * Makes the process's temporary folder and puts input files in it through raw descriptors. A plain
 * write is a sized write whose size is its own byte count, so both empty the file, write the head
 * and then set the length. The folder lives in a function static: the first scratchFolder call
 * builds it and normal exit removes it, while a process that aborts leaves it behind.
 */
#include "fuzz/scratch_folder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "fuzz/fuzz_check.h"

namespace quvel::fuzz {

namespace {

// Closes a descriptor when the write is done.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// A single write call may take fewer bytes than asked, so each pass goes on from `done`.
void writeAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    fuzzCheck(n > 0, "cannot write a scratch file");
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

ScratchFolder::ScratchFolder() {
  std::error_code error;
  std::string pattern = (std::filesystem::temp_directory_path(error) / "quvel-fuzz-XXXXXX").string();
  // mkdtemp puts the real name into `pattern` itself, so `path_` can only be taken from it
  // afterwards.
  fuzzCheck(!error && ::mkdtemp(pattern.data()) != nullptr, "cannot make a scratch folder");
  path_ = pattern + "/";
}

ScratchFolder::~ScratchFolder() {
  std::error_code error;
  std::filesystem::remove_all(path_, error);
}

std::string ScratchFolder::write(const std::string& name, std::span<const std::uint8_t> bytes) const {
  return writeSized(name, bytes, bytes.size());
}

std::string ScratchFolder::writeSized(const std::string& name, std::span<const std::uint8_t> head,
                                      std::uint64_t size) const {
  const std::string path = path_ + name;
  const Descriptor file{::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)};
  fuzzCheck(file.fd >= 0, "cannot open a scratch file");
  writeAll(file.fd, head.first(static_cast<std::size_t>(std::min<std::uint64_t>(head.size(), size))));
  fuzzCheck(::ftruncate(file.fd, static_cast<off_t>(size)) == 0, "cannot size a scratch file");
  return path;
}

const ScratchFolder& scratchFolder() {
  static const ScratchFolder folder;
  return folder;
}

}  // namespace quvel::fuzz
