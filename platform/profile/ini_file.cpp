// Reading and writing INI files by section and key.

#include "platform/profile/ini_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/base/cp932.h"
#include "platform/base/pending_file.h"
#include "platform/base/regular_file.h"

namespace quvel::profile {

namespace {

// The longest prefix of `text` of at most `limit` bytes that ends between
// characters.
std::string cutAtCharacter(std::string_view text, std::size_t limit) {
  // The walk starts at the front because a byte's role, lead or trail, is known only from what
  // precedes it. With a limit of 259 and a double-byte character at offset 258, `next` is 260, so
  // the result stops at 258 bytes.
  std::size_t end = 0;
  while (end < text.size()) {
    // A lead byte that is the last byte of the text counts as one byte, which keeps `end` from
    // passing the end of the text.
    const bool wide = isSjisLeadByte(static_cast<std::uint8_t>(text[end])) && end + 1 < text.size();
    const std::size_t next = end + (wide ? 2 : 1);
    if (next > limit) break;
    end = next;
  }
  return std::string(text.substr(0, end));
}

// The explicit length 3 is needed: built from the literal alone, the view would end before the NUL
// and NUL would not be searched for.
bool holdsLineBreakOrNul(std::string_view text) { return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos; }

// The result is false in each case, so a caller can report and fail in one return statement. A
// null `error` drops the message.
bool setError(std::string* error, const std::filesystem::path& path, std::string_view reason) {
  if (error != nullptr) *error = path.string() + ": " + std::string(reason);
  return false;
}

// Applies `edit` to the file; deletes of what is absent write nothing.
bool editIniFile(const std::filesystem::path& path, const IniEdit& edit, std::string* error) {
  // An edit loads the whole file, changes the document in memory and writes it all back. A missing
  // file starts from the empty document; with another load failure the edit stops here, since
  // writing back an empty document would wipe the file's contents.
  IniDocument document;
  const IniFileStatus status = loadIniFile(path, document);
  if (status != IniFileStatus::kOk && status != IniFileStatus::kMissing)
    return setError(error, path, iniFileStatusText(status));
  if (edit.kind == IniEdit::Kind::kSet) {
    // The check comes before the document is touched. Removals skip it because they put no new
    // text into the file.
    if (!iniSectionNameWritable(edit.section) || !iniKeyWritable(edit.key) || !iniValueWritable(edit.value))
      return setError(error, path, "the section, key or value cannot be written as an INI line");
    document.setValue(edit.section, edit.key, edit.value, false);
  } else if (edit.kind == IniEdit::Kind::kRemoveEntry) {
    // Returning before the write means that deleting from a missing file does not create it, and
    // that an unchanged file is not rewritten.
    if (!document.removeEntry(edit.section, edit.key, false)) return true;
  } else if (!document.removeSection(edit.section, false)) {
    return true;
  }
  // kNewFileMode matters only for a file that does not exist yet; replaceIniText takes the mode of
  // an existing one.
  return replaceIniText(path, document.serialize(), kNewFileMode, error);
}

}  // namespace

const char* iniFileStatusText(IniFileStatus status) {
  switch (status) {
    case IniFileStatus::kOk:
      return "read";
    case IniFileStatus::kMissing:
      return "no such file";
    case IniFileStatus::kNotRegular:
      return "not a regular file";
    case IniFileStatus::kUnreadable:
      return "cannot be read";
    case IniFileStatus::kTooLarge:
      return "larger than 16 MiB";
    case IniFileStatus::kHoldsNul:
      return "holds NUL bytes: not a text file";
  }
  return "cannot be read";
}

IniFileStatus loadIniFile(const std::filesystem::path& path, IniDocument& document) {
  // Clearing first gives the early returns below an empty document, whatever the caller passed in.
  document = IniDocument();
  RegularFile file;
  const RegularFileError opened = file.open(path.string());
  if (opened == RegularFileError::kNotRegular) return IniFileStatus::kNotRegular;
  // errno still has to be the one left by the failed open, so no other call may come between the
  // open and this test.
  if (opened != RegularFileError::kNone)
    return errno == ENOENT ? IniFileStatus::kMissing : IniFileStatus::kUnreadable;
  // The size known at opening turns a large file away before its bytes are read into memory; the
  // count after the read covers a size that has changed since.
  if (file.size() > kMaxIniFileBytes) return IniFileStatus::kTooLarge;
  std::vector<std::uint8_t> bytes;
  // One byte more than allowed tells a file that grew past the limit.
  if (!file.readAtMost(kMaxIniFileBytes + 1, bytes)) return IniFileStatus::kUnreadable;
  if (bytes.size() > kMaxIniFileBytes) return IniFileStatus::kTooLarge;
  if (std::find(bytes.begin(), bytes.end(), std::uint8_t{0}) != bytes.end()) return IniFileStatus::kHoldsNul;
  document = IniDocument::parse(bytes);
  return IniFileStatus::kOk;
}

std::string iniValueAsRead(std::string_view stored) {
  // The length test keeps a lone quote as it is, since it would otherwise be both front and back.
  // One pair is removed at most: `""a""` gives `"a"`, and `"a'` stays unchanged.
  if (stored.size() >= 2 && stored.front() == stored.back() && (stored.front() == '"' || stored.front() == '\''))
    stored = stored.substr(1, stored.size() - 2);
  return cutAtCharacter(stored, kMaxIniValueBytes);
}

std::string iniReadString(const std::filesystem::path& path, std::string_view section, std::string_view key,
                          std::string_view defaultValue) {
  IniDocument document;
  if (loadIniFile(path, document) == IniFileStatus::kOk) {
    // Only a null pointer, meaning no such entry, leads to the default. An entry with an empty
    // value gives an empty string.
    if (const std::string* value = document.findValue(section, key, false)) return iniValueAsRead(*value);
  }
  return cutAtCharacter(defaultValue, kMaxIniValueBytes);
}

bool iniWriteString(const std::filesystem::path& path, std::string_view section, std::string_view key,
                    std::string_view value, std::string* error) {
  return editIniFile(path, IniEdit{IniEdit::Kind::kSet, std::string(section), std::string(key), std::string(value)},
                     error);
}

bool iniDeleteKey(const std::filesystem::path& path, std::string_view section, std::string_view key,
                  std::string* error) {
  return editIniFile(path, IniEdit{IniEdit::Kind::kRemoveEntry, std::string(section), std::string(key), {}}, error);
}

bool iniDeleteSection(const std::filesystem::path& path, std::string_view section, std::string* error) {
  return editIniFile(path, IniEdit{IniEdit::Kind::kRemoveSection, std::string(section), {}, {}}, error);
}

bool replaceIniText(const std::filesystem::path& path, std::string_view text, unsigned newMode,
                    std::string* error) {
  // This is the limit loadIniFile applies, so text accepted here is not too large to be read back.
  if (text.size() > kMaxIniFileBytes) return setError(error, path, "the file would be larger than 16 MiB");
  std::filesystem::path target = path;
  mode_t mode = static_cast<mode_t>(newMode);
  struct stat st {};
  // lstat looks at the link itself, where stat would follow it and never report one.
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    // Replace the file the link names, not the link.
    std::error_code ignored;
    // With an error code canonical does not throw but returns an empty path on failure, for
    // instance for a link whose target is gone; `target` then remains the given path.
    const std::filesystem::path resolved = std::filesystem::canonical(path, ignored);
    if (!resolved.empty()) target = resolved;
  }
  // When nothing exists at the target, stat fails and `mode` keeps the caller's value. The mask
  // 07777 carries over the set-ID and sticky bits as well as the nine permission bits.
  if (::stat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return setError(error, path, "not a regular file");
    mode = st.st_mode & 07777;
  }
  PendingFile file;
  // EIO stands in when the failure left no error number, so that the message does not describe
  // success.
  if (!file.write(target.string(), text, mode) || !file.commit(text.size()))
    return setError(error, path, std::strerror(file.errorNumber() != 0 ? file.errorNumber() : EIO));
  return true;
}

std::string cutToIniValueLimit(std::string_view text) { return cutAtCharacter(text, kMaxIniValueBytes); }

bool iniSectionNameWritable(std::string_view section) {
  // The search gives npos for an empty name as well as for one of blanks alone, so one test
  // refuses both.
  if (section.find_first_not_of(" \t") == std::string_view::npos || holdsLineBreakOrNul(section)) return false;
  for (std::size_t i = 0; i < section.size(); ++i) {
    // The trail byte of a double-byte character can have the value of ']' (0x5D). Pairs are
    // stepped over whole so that such a name is not refused.
    if (isSjisLeadByte(static_cast<std::uint8_t>(section[i])) && i + 1 < section.size()) {
      ++i;
      continue;
    }
    if (section[i] == ']') return false;
  }
  return true;
}

bool iniKeyWritable(std::string_view key) {
  const std::size_t first = key.find_first_not_of(" \t");
  if (first == std::string_view::npos || holdsLineBreakOrNul(key)) return false;
  // The first non-blank byte decides, so blanks in front do not hide a ';' or '['.
  if (key[first] == ';' || key[first] == '[') return false;
  // A plain byte search is enough: '=' is 0x3D, and trail bytes in CP932 start at 0x40.
  return key.find('=') == std::string_view::npos;
}

bool iniValueWritable(std::string_view value) { return !holdsLineBreakOrNul(value); }

}  // namespace quvel::profile
