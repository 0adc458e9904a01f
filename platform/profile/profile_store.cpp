// The settings profile: typed entries in memory, committed to the profile
// file under its lock file.

#include "platform/profile/profile_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/profile/ini_file.h"

namespace quvel::profile {

namespace {

// The profile holds the user's paths and names: only the user reads it.
constexpr unsigned kProfileFileMode = 0600;
// How long a commit waits for another instance's commit to end.
constexpr auto kLockWait = std::chrono::seconds(5);
constexpr auto kLockPoll = std::chrono::milliseconds(10);

// An exclusive lock on "<profile>.lock", held while it lives.
class ProfileLock {
 public:
  // Failure is not thrown: it leaves fd_ at -1 and the reason in error_, so the user of the lock
  // must ask held() before touching the profile.
  explicit ProfileLock(const std::filesystem::path& profile) {
    const std::string path = profile.string() + ".lock";
    // The lock is on a file of its own because a commit replaces the profile: a lock on the old
    // file would not keep out a program that opens the new one. The lock file stays behind after
    // use.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd_ < 0) {
      error_ = path + ": " + std::strerror(errno);
      return;
    }
    const auto deadline = std::chrono::steady_clock::now() + kLockWait;
    // flock has no time limit of its own, so it is tried without blocking every kLockPoll until
    // the deadline. A held lock and an interrupting signal are reasons to try again; other errors
    // end the wait at once.
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
        error_ = path + ": " + (errno == EWOULDBLOCK ? "held by another program" : std::strerror(errno));
        ::close(fd_);
        fd_ = -1;
        return;
      }
      std::this_thread::sleep_for(kLockPoll);
    }
  }
  ~ProfileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  ProfileLock(const ProfileLock&) = delete;
  ProfileLock& operator=(const ProfileLock&) = delete;

  bool held() const { return fd_ >= 0; }
  const std::string& error() const { return error_; }

 private:
  int fd_ = -1;
  std::string error_;
};

// Temporary files left beside the profile by a writer that died while
// committing. Called under the lock, when no other writer can be at work.
void removeStaleTemporaries(const std::filesystem::path& profile) {
  const std::string prefix = profile.filename().string() + ".tmp-";
  // Errors are collected and ignored: a folder that cannot be listed or a leftover that cannot be
  // removed must not stop the commit that follows.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(profile.parent_path(), error)) {
    if (entry.path().filename().string().starts_with(prefix)) std::filesystem::remove(entry.path(), error);
  }
}

// One spelling for the paths of an INI file, so that "/a/./x.ini" and "/a/b/../x.ini" both find
// the pending entry "/a/x.ini". It works on the text alone and does not resolve links. When no
// absolute path can be had, the given one is normalized instead.
std::filesystem::path pendingKey(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return (error ? path : absolute).lexically_normal();
}

}  // namespace

ProfileStore::ProfileStore(std::filesystem::path file) : file_(std::move(file)) { open(); }

ProfileStore::~ProfileStore() {
  // The depth is set to 1 so that endBatch brings it to 0 and commits, however deep the open
  // batches were. Profile edits kept after a failed commit get one more try here as well.
  if (!pending_.empty() || !pendingIni_.empty()) {
    batchDepth_ = 1;
    (void)endBatch();
  }
}

void ProfileStore::open() {
  // The stamp is taken before the file is read. If the file changes between the two steps, the
  // stamp is the older one and the next commit sees a difference and reads again; the other order
  // would hide that change.
  stamp_ = fileStampOf(file_);
  IniDocument read;
  const IniFileStatus status = loadIniFile(file_, read);
  // A file without a single line is treated like a missing one. Otherwise it would fail the format
  // check below and leave the store read-only.
  if (status == IniFileStatus::kMissing ||
      (status == IniFileStatus::kOk && read.sections().size() == 1 && read.sections().front().lines.empty())) {
    document_ = newProfileDocument();
    return;
  }
  // Nothing of a refused file is kept: reads find an empty profile and give their defaults, while
  // the read-only state keeps that empty profile from ever replacing the file.
  if (status != IniFileStatus::kOk) {
    openState_ = ProfileOpenState::kReadOnlyUnreadable;
    openMessage_ = file_.string() + ": " + iniFileStatusText(status) + "; the settings are not saved";
    document_ = newProfileDocument();
    return;
  }
  const std::optional<int> format = profileFormatOf(read);
  // The document is kept before the format is judged, so both read-only cases below still serve
  // the values that can be decoded.
  document_ = std::move(read);
  if (!format || *format < 1) {
    openState_ = ProfileOpenState::kReadOnlyUnreadable;
    openMessage_ = file_.string() + ": not a settings profile (no format line); the settings are not saved";
  } else if (*format > kProfileFormat) {
    openState_ = ProfileOpenState::kReadOnlyNewerFormat;
    openMessage_ = file_.string() + ": written by a newer version (format " + std::to_string(*format) +
                   "); the settings are read but not saved";
  }
}

// The document holds names in their stored form, so both are encoded before the search: a key
// "a=b" is looked up with its '=' as "%XX". The pointer leads into document_ and must be used
// before the next edit or commit changes it.
const std::string* ProfileStore::findStored(std::string_view section, std::string_view key) const {
  return document_.findValue(encodeProfileName(section), encodeProfileName(key), true);
}

// The stored text is decoded at each read. Text that does not decode, such as an integer with bad
// digits, gives the default just as an absent entry does.
int ProfileStore::getInt(std::string_view section, std::string_view key, int defaultValue) const {
  const std::string* stored = findStored(section, key);
  if (stored == nullptr) return defaultValue;
  const std::optional<ProfileEntry> entry = decodeProfileEntry(key, *stored);
  return entry && entry->type == ProfileValueType::kInt32 ? entry->intValue() : defaultValue;
}

std::string ProfileStore::getString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const {
  const std::string* stored = findStored(section, key);
  if (stored == nullptr) return std::string(defaultValue);
  const std::optional<ProfileEntry> entry = decodeProfileEntry(key, *stored);
  if (!entry || entry->type != ProfileValueType::kString) return std::string(defaultValue);
  return std::string(entry->bytes.begin(), entry->bytes.end());
}

std::optional<std::vector<std::uint8_t>> ProfileStore::getBinary(std::string_view section,
                                                                 std::string_view key) const {
  const std::string* stored = findStored(section, key);
  if (stored == nullptr) return std::nullopt;
  std::optional<ProfileEntry> entry = decodeProfileEntry(key, *stored);
  if (!entry || entry->type != ProfileValueType::kBinary) return std::nullopt;
  return std::move(entry->bytes);
}

// The write calls differ only in how they encode the value; edit() does the rest, including the
// read-only check.
bool ProfileStore::writeInt(std::string_view section, std::string_view key, int value) {
  return edit({IniEdit::Kind::kSet, encodeProfileName(section), encodeProfileName(key), encodeProfileInt(value)});
}

bool ProfileStore::writeString(std::string_view section, std::string_view key, std::string_view value) {
  return edit(
      {IniEdit::Kind::kSet, encodeProfileName(section), encodeProfileName(key), encodeProfileString(value)});
}

bool ProfileStore::writeBinary(std::string_view section, std::string_view key, std::span<const std::uint8_t> bytes) {
  return edit(
      {IniEdit::Kind::kSet, encodeProfileName(section), encodeProfileName(key), encodeProfileBinary(bytes)});
}

bool ProfileStore::deleteEntry(std::string_view section, std::string_view key) {
  // With nothing to remove there is no edit and no commit. A read-only store still answers false
  // with its open message, so the caller gets the same result as from other changes to it.
  if (findStored(section, key) == nullptr) return !readOnly() || fail(openMessage_);
  return edit({IniEdit::Kind::kRemoveEntry, encodeProfileName(section), encodeProfileName(key), {}});
}

bool ProfileStore::deleteSection(std::string_view section) {
  if (document_.findSection(encodeProfileName(section), true) == nullptr) return !readOnly() || fail(openMessage_);
  return edit({IniEdit::Kind::kRemoveSection, encodeProfileName(section), {}, {}});
}

std::vector<ProfileSection> ProfileStore::enumerate() const { return profileSections(document_); }

// Returns false so that callers can write "return fail(...)". A later successful profile commit
// does not clear the message, so lastError() tells something only after a call that returned
// false.
bool ProfileStore::fail(std::string message) {
  lastError_ = std::move(message);
  return false;
}

bool ProfileStore::edit(IniEdit change) {
  if (readOnly()) return fail(openMessage_);
  // The change goes two ways: into document_, where reads see it at once, and into pending_, from
  // which it can be replayed on a file that changed meanwhile. When the commit fails, both keep
  // it, so the value reads back and the next commit tries it again.
  document_.apply(change, true);
  pending_.push_back(std::move(change));
  return batchDepth_ > 0 || commitProfile();
}

bool ProfileStore::commitProfile() {
  if (pending_.empty()) return true;
  std::string error;
  // The folder comes first because the lock file lies in it; the lock comes before the stamp is
  // compared, so that no other store can commit between the comparison and the replacement.
  if (!makePrivateFolder(file_.parent_path(), &error)) return fail(error);
  const ProfileLock lock(file_);
  if (!lock.held()) return fail(lock.error());
  if (fileStampOf(file_) != stamp_) {
    // Another instance or a hand edit changed the file since it was read:
    // apply this store's changes to what is there now.
    IniDocument current;
    // Suppose this store read A=1 and sets A=3 while another instance added B=2. The stamps
    // differ, A=3 is replayed on the newly read file, and the result holds A=3 and B=2. Writing
    // document_ as it stood would lose B.
    const IniFileStatus status = loadIniFile(file_, current);
    // A profile removed meanwhile is started anew with the pending changes alone; entries read
    // earlier do not return.
    if (status == IniFileStatus::kMissing) {
      current = newProfileDocument();
    } else if (status != IniFileStatus::kOk) {
      return fail(file_.string() + ": " + iniFileStatusText(status) + "; the settings are not saved");
    } else if (profileFormatOf(current) != kProfileFormat) {
      return fail(file_.string() + ": changed into a file this version does not write; the settings are not saved");
    }
    for (const IniEdit& change : pending_) current.apply(change, true);
    document_ = std::move(current);
  }
  removeStaleTemporaries(file_);
  if (!replaceIniText(file_, document_.serialize(), kProfileFileMode, &error)) {
    // The changes stay pending: the next commit writes them again.
    stamp_ = {};  // read the file afresh then
    return fail(error);
  }
  // The stamp now describes this store's own file; without this, the next commit would take it for
  // a foreign change and read it again. The pending edits are dropped only once the file is in
  // place.
  stamp_ = fileStampOf(file_);
  pending_.clear();
  return true;
}

// The pointer leads into pendingIni_, so it holds only until an entry is added or the batch is
// committed.
const IniDocument* ProfileStore::pendingIniFile(const std::filesystem::path& path) const {
  const std::filesystem::path key = pendingKey(path);
  for (const PendingIniFile& pending : pendingIni_)
    if (pending.path == key) return &pending.document;
  return nullptr;
}

bool ProfileStore::iniWriteString(const std::filesystem::path& path, std::string_view section, std::string_view key,
                                  std::string_view value) {
  // Outside a batch the free function of the same name replaces the file directly; the namespace
  // is spelled out because this member hides it.
  if (batchDepth_ == 0) return profile::iniWriteString(path, section, key, value, &lastError_);
  // Checked here rather than at the commit, so that the call with the bad text is the one that
  // fails and nothing unwritable waits among the pending edits.
  if (!iniSectionNameWritable(section) || !iniKeyWritable(key) || !iniValueWritable(value))
    return fail(path.string() + ": the section, key or value cannot be written as an INI line");
  const IniEdit change{IniEdit::Kind::kSet, std::string(section), std::string(key), std::string(value)};
  const std::filesystem::path normal = pendingKey(path);
  for (PendingIniFile& pending : pendingIni_) {
    if (pending.path != normal) continue;
    pending.document.apply(change, false);
    pending.edits.push_back(change);
    return true;
  }
  PendingIniFile added;
  added.path = normal;
  // As in open(), the stamp is taken before the file is read, so that a change in between is
  // noticed at the commit.
  added.stamp = fileStampOf(normal);
  const IniFileStatus status = loadIniFile(normal, added.document);
  // A missing file is accepted and will be created by the commit. A refused one is never added to
  // pendingIni_, so the commit does not touch it.
  if (status != IniFileStatus::kOk && status != IniFileStatus::kMissing)
    return fail(path.string() + ": " + iniFileStatusText(status));
  added.document.apply(change, false);
  added.edits.push_back(change);
  pendingIni_.push_back(std::move(added));
  return true;
}

bool ProfileStore::iniStartEmpty(const std::filesystem::path& path) {
  if (batchDepth_ == 0) return fail(path.string() + ": a file is built from empty only inside a batch");
  const std::filesystem::path normal = pendingKey(path);
  auto found = std::find_if(pendingIni_.begin(), pendingIni_.end(),
                            [&normal](const PendingIniFile& pending) { return pending.path == normal; });
  // The file itself is not read, so one that iniWriteString would refuse to load can still be
  // started from empty. Later writes of the batch find this entry and add to it.
  if (found == pendingIni_.end()) found = pendingIni_.insert(pendingIni_.end(), PendingIniFile{normal, {}, {}, {}});
  found->document = IniDocument();
  found->edits.clear();
  // Makes the commit skip the stamp check. Replaying on the file's present content would bring
  // back what is to be dropped.
  found->fromEmpty = true;
  return true;
}

std::string ProfileStore::iniReadString(const std::filesystem::path& path, std::string_view section,
                                        std::string_view key, std::string_view defaultValue) const {
  const IniDocument* document = pendingIniFile(path);
  if (document == nullptr) {
    const std::filesystem::path normal = pendingKey(path);
    const FileStamp stamp = fileStampOf(normal);
    // The kept document serves only while path and stamp both match. A missing file never matches,
    // so it is looked for again on each read.
    if (!stamp.exists || normal != readPath_ || stamp != readStamp_) {
      // The path is cleared before loading, as readDocument_ is about to be overwritten: after a
      // failed load the old path must not vouch for whatever it then holds.
      readPath_.clear();
      if (loadIniFile(normal, readDocument_) != IniFileStatus::kOk) return cutToIniValueLimit(defaultValue);
      readPath_ = normal;
      readStamp_ = stamp;
    }
    document = &readDocument_;
  }
  if (const std::string* value = document->findValue(section, key, false)) return iniValueAsRead(*value);
  return cutToIniValueLimit(defaultValue);
}

bool ProfileStore::commitIniFiles() {
  bool allWritten = true;
  for (PendingIniFile& pending : pendingIni_) {
    std::string error;
    if (!pending.fromEmpty && fileStampOf(pending.path) != pending.stamp) {
      IniDocument current;
      const IniFileStatus status = loadIniFile(pending.path, current);
      if (status != IniFileStatus::kOk && status != IniFileStatus::kMissing) {
        // One file's failure does not hold up the others; lastError_ then names the last one that
        // failed.
        allWritten = fail(pending.path.string() + ": " + iniFileStatusText(status));
        continue;
      }
      for (const IniEdit& change : pending.edits) current.apply(change, false);
      pending.document = std::move(current);
    }
    if (!replaceIniText(pending.path, pending.document.serialize(), 0666, &error)) allWritten = fail(error);
  }
  // Everything is dropped here, including files that could not be written. Unlike profile edits,
  // INI writes are not tried again by a later commit.
  pendingIni_.clear();
  return allWritten;
}

bool ProfileStore::endBatch() {
  if (batchDepth_ > 0) --batchDepth_;
  if (batchDepth_ > 0) return true;
  // Both commits run before their results are combined. Joined directly with &&, a failed profile
  // commit would skip the INI files.
  const bool profileWritten = commitProfile();
  const bool filesWritten = commitIniFiles();
  return profileWritten && filesWritten;
}

ProfileBatch::ProfileBatch(ProfileStore& store) : store_(&store) { store.beginBatch(); }

ProfileBatch::~ProfileBatch() {
  if (store_ != nullptr) (void)store_->endBatch();
}

bool ProfileBatch::commit() {
  // The pointer is cleared before the batch ends, so the destructor does not end it a second time
  // and take a level from an enclosing batch. A repeated commit() does nothing and returns true.
  ProfileStore* store = std::exchange(store_, nullptr);
  return store == nullptr || store->endBatch();
}

}  // namespace quvel::profile
