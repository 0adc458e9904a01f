/*
 * Keeps each file in memory as two copies, so that edits can be written out whole and undone.
 * readUserFile must come first: it sets the path, mode and existed flag that the writing relies
 * on. putUserRecord alters only `bytes`; replaceUserFiles compares that with `original` to find
 * what to write, and restoreUserFile writes `original` back.
 */
#include "recog_jpn/user_learning_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "platform/base/pending_file.h"
#include "recog_jpn/file_bytes.h"
#include "recog_jpn/kestrun.h"

namespace quvel::kestrun {

std::int16_t readUserFile(const std::string& path, UserFile& out) {
  out = UserFile{};
  out.path = path;
  if (path.empty()) return kRcgCannotOpen;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? kRcgOk : kRcgCannotOpen;
  if (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0) return kRcgCannotOpen;
  FileBytes file;
  if (const auto status = file.read(path); status != kRcgOk) return status;
  out.original.assign(file.bytes().begin(), file.bytes().end());
  out.bytes = out.original;
  out.existed = true;
  out.mode = st.st_mode & 07777;
  return kRcgOk;
}

bool putUserRecord(UserFile& file, std::size_t offset, std::span<const std::uint8_t> record) {
  if (offset == file.bytes.size()) {
    file.bytes.insert(file.bytes.end(), record.begin(), record.end());
    return true;
  }
  // Testing the offset first keeps the subtraction from wrapping. In a 100-byte file, 40 bytes at
  // offset 80 are refused, as only 20 remain.
  if (offset > file.bytes.size() || record.size() > file.bytes.size() - offset) return false;
  std::copy(record.begin(), record.end(), file.bytes.begin() + static_cast<std::ptrdiff_t>(offset));
  return true;
}

namespace {

// A file that was missing counts as changed even with no bytes, so replacing it creates an empty
// file.
bool changed(const UserFile& f) { return !f.existed || f.bytes != f.original; }

}  // namespace

void restoreUserFile(const UserFile& f) {
  if (!f.existed) {
    std::remove(f.path.c_str());
    return;
  }
  PendingFile restored;
  if (restored.write(f.path, f.original, f.mode)) (void)restored.commit();
}

std::int16_t replaceUserFiles(std::span<UserFile* const> files) {
  std::vector<std::unique_ptr<PendingFile>> pending;
  for (UserFile* f : files) {
    // Unchanged files get an entry too, so that pending[i] belongs to files[i].
    pending.push_back(std::make_unique<PendingFile>());
    if (changed(*f) && !pending.back()->write(f->path, f->bytes, f->mode)) return kRcgCannotOpen;
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!changed(*files[i]) || pending[i]->commit()) continue;
    // File i itself was not moved, so only those before it are put back.
    for (std::size_t j = 0; j < i; ++j)
      if (changed(*files[j])) restoreUserFile(*files[j]);
    return kRcgCannotOpen;
  }
  return kRcgOk;
}

}  // namespace quvel::kestrun
