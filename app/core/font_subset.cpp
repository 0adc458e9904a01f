// Font subsetting (font_subset.h), on HarfBuzz's subsetter.

#include "app/core/font_subset.h"

#include <fcntl.h>
#include <hb-subset.h>
#include <hb.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "platform/base/pending_file.h"

namespace quvel::app {
namespace {

// Reads a font file into memory, has HarfBuzz reduce it to the wanted characters and writes the
// result to another file. SubsetFontFile runs the steps in order, and a failed read or subset
// returns before any output is begun. The loaded bytes must stay alive and unchanged while
// makeSubset works, because HarfBuzz refers to them without copying.
struct HbDeleter {
  void operator()(hb_blob_t* b) const { hb_blob_destroy(b); }
  void operator()(hb_face_t* f) const { hb_face_destroy(f); }
  void operator()(hb_subset_input_t* i) const { hb_subset_input_destroy(i); }
};
template <typename T>
using HbPtr = std::unique_ptr<T, HbDeleter>;

// Closes the descriptor on every return path. Copying is barred because two owners would close the
// same number twice; a failed open's -1 is held but not closed.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// The whole file at `path` into `bytes`: kSubsetDone, or the result that
// says why not.
int readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
  const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  // Only a regular file has a size that tells how much to read, so directories and pipes are
  // refused.
  if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return kSubsetCannotReadOrWrite;
  try {
    bytes.resize(static_cast<std::size_t>(info.st_size));
  } catch (const std::bad_alloc&) {
    return kSubsetNoMemory;
  } catch (const std::length_error&) {
    return kSubsetNoMemory;
  }
  std::size_t done = 0;
  // read may deliver less than asked: 10 bytes can come as 4 and then 6. An empty file skips the
  // loop and counts as read.
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return kSubsetCannotReadOrWrite;  // an error, or the file shrank
    done += static_cast<std::size_t>(n);
  }
  return kSubsetDone;
}

bool endsWithTtc(const std::string& path) {
  // Without this test a shorter path would wrap the subtraction around and make substr throw.
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  for (char& c : tail) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return tail == ".ttc";
}

// The subset of face `index` of `font`; null when none can be made.
HbPtr<hb_blob_t> makeSubset(const std::vector<std::uint8_t>& font, unsigned index,
                            std::span<const std::uint16_t> characters) {
  const HbPtr<hb_blob_t> blob(hb_blob_create(reinterpret_cast<const char*>(font.data()),
                                             static_cast<unsigned>(font.size()), HB_MEMORY_MODE_READONLY, nullptr,
                                             nullptr));
  // The subsetter makes an empty font of any bytes: a face must be there.
  if (index >= hb_face_count(blob.get())) return nullptr;
  const HbPtr<hb_face_t> face(hb_face_create(blob.get(), index));
  const HbPtr<hb_subset_input_t> input(hb_subset_input_create_or_fail());
  if (!input) return nullptr;
  // The set belongs to the input, so it is filled but not freed here.
  hb_set_t* unicodes = hb_subset_input_unicode_set(input.get());
  for (const std::uint16_t c : characters) hb_set_add(unicodes, c);
  // This call replaces the whole flag set; a further flag has to be or-ed in here.
  hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_RETAIN_GIDS);
  const HbPtr<hb_face_t> subset(hb_subset_or_fail(face.get(), input.get()));
  if (!subset) return nullptr;
  // This is a reference of its own, so the blob outlives the subset face destroyed on return.
  HbPtr<hb_blob_t> bytes(hb_face_reference_blob(subset.get()));
  if (hb_blob_get_length(bytes.get()) == 0) return nullptr;
  return bytes;
}

}  // namespace

int SubsetFontFile(const std::string& source, const std::string& target, std::span<const std::uint16_t> characters) {
  std::vector<std::uint8_t> font;
  if (const int read = readWholeFile(source, font); read != kSubsetDone) return read;
  // The blob's length is 32 bits wide.
  if (font.size() > 0xFFFFFFFFu) return kSubsetNoPackage;
  // A ".ttc" holding a single face has no index 1 and ends as kSubsetNoPackage.
  const HbPtr<hb_blob_t> subset = makeSubset(font, endsWithTtc(source) ? 1u : 0u, characters);
  if (!subset) return kSubsetNoPackage;
  unsigned length = 0;
  const char* data = hb_blob_get_data(subset.get(), &length);
  PendingFile out;
  // `data` points into `subset`, which must live past the write. commit runs only after a
  // successful write.
  if (!out.write(target, std::span(reinterpret_cast<const std::uint8_t*>(data), length)) || !out.commit(length)) {
    return kSubsetCannotReadOrWrite;
  }
  // Repeated characters count each time: a list of 0x41 twice prints 2.
  std::printf("Subset: '%s' %d glyphs, original size: %d bytes -> subset size: %d bytes\r\n", source.c_str(),
              static_cast<int>(characters.size()), static_cast<int>(font.size()), static_cast<int>(length));
  std::fflush(stdout);
  return kSubsetDone;
}

}  // namespace quvel::app
