/*
 * Reads and rewrites OLE compound files through libgsf, working on copies held in memory. A reader
 * takes in the file up to kMaxFileBytes, checks the signature and then serves top-level streams by
 * name. For writing, buildAndWrite assembles the complete file in memory from an optional source
 * and a map of streams, and only then hands the bytes to PendingFile. That order lets
 * replaceStreams read and write the same path. Outputs have to be closed, children before their
 * parent, before the result is used.
 */
#include "platform/compound/compound_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-output.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "platform/base/pending_file.h"
#include "platform/base/regular_file.h"

namespace quvel::compound {

namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr std::size_t kReadChunk = 64 * 1024;

// Drops the one reference the holder owns; libgsf objects are GObjects and must not be deleted.
struct ObjectUnref {
  void operator()(gpointer object) const {
    if (object != nullptr) g_object_unref(object);
  }
};
template <class T>
using GPtr = std::unique_ptr<T, ObjectUnref>;

struct ErrorFree {
  void operator()(GError* e) const {
    if (e != nullptr) g_error_free(e);
  }
};

// Owns the descriptor and closes it on every return path. Copying is barred because two owners
// would close the same number twice; a negative number from a failed open is held but not closed.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Reads the whole regular file at `path` when it holds at most `maxBytes`.
bool readWhole(const std::string& path, std::uint64_t maxBytes, std::vector<std::uint8_t>& out) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // The limit is tested before the buffer is sized, so an oversized file costs no memory.
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) return false;
  out.resize(static_cast<std::size_t>(st.st_size));
  // A file that shrank after fstat yields fewer bytes than expected and counts as a failure.
  return readFull(fd.get(), out) == static_cast<std::int64_t>(out.size());
}

// The rest of `input`, when it holds at most `maxBytes`.
std::optional<std::vector<std::uint8_t>> readInput(GsfInput* input, std::uint64_t maxBytes) {
  // This is the size of the whole input, so the input must still stand at its start, as a freshly
  // opened child does.
  const gsf_off_t size = gsf_input_size(input);
  if (size < 0 || static_cast<std::uint64_t>(size) > maxBytes) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    // For 150000 bytes the reads are 65536, 65536 and 18928.
    const std::size_t n = std::min(kReadChunk, bytes.size() - done);
    if (gsf_input_read(input, n, bytes.data() + done) == nullptr) return std::nullopt;
    done += n;
  }
  return bytes;
}

// A storage (directory) rather than a stream.
bool isStorage(GsfInput* input) {
  // The type alone does not decide: libgsf's OLE children are infiles even when they are streams,
  // and a stream reports -1 children. An empty storage reports 0 and still counts.
  return GSF_IS_INFILE(input) && gsf_infile_num_children(GSF_INFILE(input)) >= 0;
}

bool writeStream(GsfOutfile* parent, const std::string& name, const std::vector<std::uint8_t>& bytes) {
  GPtr<GsfOutput> child(gsf_outfile_new_child(parent, name.c_str(), FALSE));
  if (!child) return false;
  // An empty stream skips the write but is still created as an entry.
  const bool written = bytes.empty() || gsf_output_write(child.get(), bytes.size(), bytes.data());
  // The close comes first in the test so that it also runs after a failed write.
  return gsf_output_close(child.get()) && written;
}

// Copies every entry of `from` into `to` (storages recursively), except the
// top-level streams named in `skip`. `budget` bounds the bytes copied.
bool copyEntries(GsfInfile* from, GsfOutfile* to, const StreamMap* skip, std::uint64_t& budget) {
  const int n = gsf_infile_num_children(from);
  for (int i = 0; i < n; ++i) {
    const char* name = gsf_infile_name_by_index(from, i);
    if (name == nullptr) return false;
    // The name is compared before the entry is opened, so the replacement written later does not
    // meet an old entry of the same name.
    if (skip != nullptr && skip->count(name) != 0) continue;
    GPtr<GsfInput> child(gsf_infile_child_by_index(from, i));
    if (!child) return false;
    if (isStorage(child.get())) {
      GPtr<GsfOutput> dir(gsf_outfile_new_child(to, name, TRUE));
      if (!dir) return false;
      // Passing no skip list keeps nested streams that merely share a name with a replacement. The
      // budget is passed by reference, so all levels draw on the same total.
      const bool copied = copyEntries(GSF_INFILE(child.get()), GSF_OUTFILE(dir.get()), nullptr, budget);
      if (!gsf_output_close(dir.get()) || !copied) return false;
      continue;
    }
    auto bytes = readInput(child.get(), budget);
    if (!bytes) return false;
    // Cannot wrap below zero, since readInput refused anything larger than the remaining budget.
    budget -= bytes->size();
    if (!writeStream(to, name, *bytes)) return false;
  }
  return true;
}

// Builds a compound file in memory: `source`'s entries (when given) less
// those replaced, then `streams`; writes it over `path`.
bool buildAndWrite(const std::string& path, GsfInfile* source, const StreamMap& streams) {
  GPtr<GsfOutput> memory(gsf_output_memory_new());
  if (!memory) return false;
  {
    // The inner scope releases the OLE writer before the memory is read; its close is what
    // completes the file structure there.
    GPtr<GsfOutfile> ole(gsf_outfile_msole_new(memory.get()));
    if (!ole) return false;
    std::uint64_t budget = kMaxFileBytes;
    bool ok = source == nullptr || copyEntries(source, ole.get(), &streams, budget);
    // Names that the source did not have are added as new top-level streams. These bytes are not
    // charged to the budget.
    for (auto it = streams.begin(); ok && it != streams.end(); ++it) ok = writeStream(ole.get(), it->first, it->second);
    if (!gsf_output_close(GSF_OUTPUT(ole.get())) || !ok) return false;
  }
  const gsf_off_t size = gsf_output_size(memory.get());
  // The bytes belong to the memory output, which therefore has to outlive the write below.
  const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory.get()));
  if (size <= 0 || bytes == nullptr) return false;
  PendingFile file;
  return file.write(path, std::span<const std::uint8_t>(bytes, static_cast<std::size_t>(size))) &&
         file.commit(static_cast<std::uint64_t>(size));
}

}  // namespace

FileKind examine(const std::string& path) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  // errno is read straight after the open, before another call can change it. ENOTDIR means a
  // parent in the path is no directory, so the file cannot exist either.
  if (fd.get() < 0) return errno == ENOENT || errno == ENOTDIR ? FileKind::Missing : FileKind::Unreadable;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return FileKind::Unreadable;
  std::array<std::uint8_t, 8> head{};
  const std::int64_t done = readFull(fd.get(), head);
  if (done < 0) return FileKind::Unreadable;
  // A file shorter than eight bytes, even an empty one, is NotCompound rather than Unreadable.
  return done == static_cast<std::int64_t>(head.size()) && head == kSignature ? FileKind::Compound
                                                                               : FileKind::NotCompound;
}

struct CompoundReader::State {
  GPtr<GsfInfile> file;
};

CompoundReader::CompoundReader() : state_(std::make_unique<State>()) {}
// Defined here, where State is complete, because unique_ptr needs the full type to delete it.
CompoundReader::~CompoundReader() = default;

bool CompoundReader::open(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  return readWhole(path, kMaxFileBytes, bytes) && openBytes(bytes.data(), bytes.size());
}

bool CompoundReader::openBytes(const std::uint8_t* bytes, std::size_t size) {
  // Dropped first, so that a refusal below leaves the reader without a file instead of with the
  // previous one.
  state_->file.reset();
  if (bytes == nullptr || size < kSignature.size() || !std::equal(kSignature.begin(), kSignature.end(), bytes))
    return false;
  // The clone copies the bytes, so the caller's buffer may go as soon as this returns; open relies
  // on that for its local vector.
  GPtr<GsfInput> input(gsf_input_memory_new_clone(bytes, static_cast<gsf_off_t>(size)));
  if (!input) return false;
  GError* error = nullptr;
  GsfInfile* file = gsf_infile_msole_new(input.get(), &error);
  std::unique_ptr<GError, ErrorFree> errorHolder(error);
  if (file == nullptr) return false;
  state_->file.reset(file);
  return true;
}

std::vector<std::string> CompoundReader::streamNames() const {
  std::vector<std::string> names;
  if (!state_->file) return names;
  const int n = gsf_infile_num_children(state_->file.get());
  for (int i = 0; i < n; ++i) {
    // The child is opened only to tell a stream from a storage; streams inside storages are not
    // listed.
    GPtr<GsfInput> child(gsf_infile_child_by_index(state_->file.get(), i));
    const char* name = gsf_infile_name_by_index(state_->file.get(), i);
    if (child && name != nullptr && !isStorage(child.get())) names.emplace_back(name);
  }
  return names;
}

bool CompoundReader::hasStream(const std::string& name) const {
  const auto names = streamNames();
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::optional<std::vector<std::uint8_t>> CompoundReader::readStream(const std::string& name,
                                                                    std::uint64_t maxBytes) const {
  if (!state_->file) return std::nullopt;
  GPtr<GsfInput> child(gsf_infile_child_by_name(state_->file.get(), name.c_str()));
  // A storage of that name is answered like a missing stream.
  if (!child || isStorage(child.get())) return std::nullopt;
  return readInput(child.get(), maxBytes);
}

std::optional<std::vector<std::uint8_t>> CompoundReader::readStreamOf(const std::string& path, const std::string& name,
                                                                      std::uint64_t maxBytes) {
  CompoundReader reader;
  if (!reader.open(path)) return std::nullopt;
  return reader.readStream(name, maxBytes);
}

bool writeFile(const std::string& path, const StreamMap& streams) { return buildAndWrite(path, nullptr, streams); }

bool replaceStreams(const std::string& path, const StreamMap& replacements) {
  std::vector<std::uint8_t> bytes;
  if (!readWhole(path, kMaxFileBytes, bytes)) return false;
  CompoundReader reader;
  if (!reader.openBytes(bytes.data(), bytes.size())) return false;
  // The reader must live through this call, since its file is the source the kept entries are
  // copied from.
  return buildAndWrite(path, reader.state_->file.get(), replacements);
}

}  // namespace quvel::compound
