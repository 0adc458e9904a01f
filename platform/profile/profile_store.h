#pragma once
// The user's settings profile: typed entries by section and key, kept in
// one text file (profileFilePath) and replaced atomically.
//
// Sections are the sub-keys of the profile, named by their path with levels
// joined by a backslash ("Settings\ManualDDEApp"); the root's own entries
// form the section with the empty name. Names and strings are CP932 bytes;
// names match as namesEqual says. Every entry keeps its type: a string, a
// 32-bit integer or binary bytes; an integer read of a string entry, or a
// string read of an integer entry, gives the default.
//
// Each write commits at once, unless a ProfileBatch is open: then the
// writes are kept in memory and committed together when the outermost
// batch ends. A commit takes the lock file beside the profile, re-reads the
// file when another program changed it since it was read, applies this
// store's pending changes to what it found, and replaces the file; its
// failure is returned and the file is left as it was.
//
// A profile that cannot be read as one (refused bytes, no format line) or
// that was written by a newer format is opened read-only: its values are
// read where they can be, every write fails, and the file is never
// replaced. openState() and openMessage() say so once, for start-up.
//
// One store per profile file and process, used from one thread.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile/file_stamp.h"
#include "platform/profile/ini_document.h"
#include "platform/profile/profile_format.h"
#include "platform/profile/profile_location.h"

namespace quvel::profile {

enum class ProfileOpenState {
  kWritable,             // read (or missing: created by the first write)
  kReadOnlyUnreadable,   // not a profile of ours, or its bytes were refused
  kReadOnlyNewerFormat,  // written by a newer format: read, never replaced
};

class ProfileBatch;

class ProfileStore {
 public:
  // Opens the profile at `file` (by default the user's profile). Never
  // fails: see openState().
  explicit ProfileStore(std::filesystem::path file = profileFilePath());
  ProfileStore(const ProfileStore&) = delete;
  ProfileStore& operator=(const ProfileStore&) = delete;
  // Commits what an unended batch left (there is none when batches are
  // used as scopes).
  ~ProfileStore();

  const std::filesystem::path& file() const { return file_; }
  ProfileOpenState openState() const { return openState_; }
  bool readOnly() const { return openState_ != ProfileOpenState::kWritable; }
  // Empty when writable; otherwise "<file>: <reason>", for one message at
  // start-up.
  const std::string& openMessage() const { return openMessage_; }
  // "<file>: <reason>" of the last failed write or commit; empty when none.
  const std::string& lastError() const { return lastError_; }

  // Reads: the entry's value, or `defaultValue` when the entry is absent or
  // of another type.
  int getInt(std::string_view section, std::string_view key, int defaultValue) const;
  std::string getString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
  // The bytes of a binary entry; empty when absent or of another type.
  std::optional<std::vector<std::uint8_t>> getBinary(std::string_view section, std::string_view key) const;

  // Writes: true when committed (or, inside a batch, kept for the commit).
  // False when the profile is read-only or the commit failed (lastError()).
  [[nodiscard]] bool writeInt(std::string_view section, std::string_view key, int value);
  [[nodiscard]] bool writeString(std::string_view section, std::string_view key, std::string_view value);
  [[nodiscard]] bool writeBinary(std::string_view section, std::string_view key,
                                 std::span<const std::uint8_t> bytes);
  // Removes an entry, or a section with its entries (not its sub-sections).
  // True also when there was nothing to remove.
  [[nodiscard]] bool deleteEntry(std::string_view section, std::string_view key);
  [[nodiscard]] bool deleteSection(std::string_view section);

  // Every section (any depth, the root first when it has entries) with its
  // entries, in stored order.
  std::vector<ProfileSection> enumerate() const;

  // True while a batch is open.
  bool inBatch() const { return batchDepth_ > 0; }

  // INI files written through the store: inside a batch the writes are
  // kept until its commit, outside one the file is replaced at once (the
  // rules of iniWriteString). iniReadString reads a pending write back, and
  // keeps the file it read last until that file changes on disk.
  [[nodiscard]] bool iniWriteString(const std::filesystem::path& path, std::string_view section,
                                    std::string_view key, std::string_view value);
  std::string iniReadString(const std::filesystem::path& path, std::string_view section, std::string_view key,
                            std::string_view defaultValue) const;
  // Inside a batch: the INI file is built from empty, so that at the commit
  // the writes of the batch are all it holds and whatever it held before is
  // dropped (a file replaced whole, not edited). Writes to it made earlier
  // in the batch are dropped too. False outside a batch.
  [[nodiscard]] bool iniStartEmpty(const std::filesystem::path& path);

 private:
  friend class ProfileBatch;
  // An INI file with writes waiting for the batch's commit.
  struct PendingIniFile {
    std::filesystem::path path;
    IniDocument document;  // the file as read, with the edits applied
    FileStamp stamp;       // of the file as read
    std::vector<IniEdit> edits;
    bool fromEmpty = false;  // replaces the file whole: never re-read
  };

  const IniDocument* pendingIniFile(const std::filesystem::path& path) const;
  void open();
  const std::string* findStored(std::string_view section, std::string_view key) const;
  bool edit(IniEdit change);
  bool commitProfile();
  bool commitIniFiles();
  void beginBatch() { ++batchDepth_; }
  bool endBatch();
  bool fail(std::string message);

  std::filesystem::path file_;
  ProfileOpenState openState_ = ProfileOpenState::kWritable;
  std::string openMessage_;
  std::string lastError_;
  IniDocument document_;
  FileStamp stamp_;               // of the file as last read or written
  std::vector<IniEdit> pending_;  // profile edits not yet committed
  std::vector<PendingIniFile> pendingIni_;
  int batchDepth_ = 0;
  // The INI file read last, for the many reads of one settings load.
  mutable std::filesystem::path readPath_;
  mutable FileStamp readStamp_;
  mutable IniDocument readDocument_;
};

// One commit of many writes: the writes of the store (and of INI files
// through the settings calls) between construction and commit() or the end
// of the scope go to their files together. Batches nest; the outermost one
// commits.
class ProfileBatch {
 public:
  explicit ProfileBatch(ProfileStore& store);
  ProfileBatch(const ProfileBatch&) = delete;
  ProfileBatch& operator=(const ProfileBatch&) = delete;
  // Commits when commit() was not called (its failure stays in the store's
  // lastError()).
  ~ProfileBatch();

  // Ends the batch: the outermost one commits every pending write. True
  // when everything was written (always true for an inner batch).
  [[nodiscard]] bool commit();

 private:
  ProfileStore* store_;
};

}  // namespace quvel::profile
