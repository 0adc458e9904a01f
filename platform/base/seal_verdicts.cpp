/*
 * Keeps a list of checks that files have passed, so that a later run can skip them while a file's
 * identity is unchanged. load() ties the list to a cache file, folder and set version and comes
 * first; holds() then answers from memory, remember() adds to it, and save() merges it with what
 * is on disk before replacing the file. sealVerdictsBytes() and parseSealVerdicts() mirror each
 * other field by field and must change together. A cache file that cannot be read or parsed leaves
 * the list empty, which costs a repeated check and is not reported as an error.
 */
#include "platform/base/seal_verdicts.h"

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/base/byte_order.h"
#include "platform/base/pending_file.h"
#include "platform/base/set_manifest.h"

namespace quvel {

namespace {

constexpr std::uint8_t kMagic[4] = {'Q', 'S', 'V', 'D'};
constexpr std::uint32_t kFormat = 2;
constexpr std::size_t kHeadSize = 16;  // magic, format, version, path length
// 16 + 4096 + 4 + 256 * 48 + 4 = 16408 bytes, the largest stored form that parsing accepts.
constexpr std::size_t kMaxBytes =
    kHeadSize + kSealVerdictsMaxPath + 4 + kSealVerdictsMaxCount * kSealVerdictEntrySize + 4;

// Size and times are left out so that a changed file's new verdict replaces its old one in put().
bool sameFile(const FileIdentity& a, const FileIdentity& b) { return a.device == b.device && a.inode == b.inode; }

// Adds or replaces the verdict of `e`'s file on `e`'s check.
void put(std::vector<SealVerdicts::Entry>& entries, const SealVerdicts::Entry& e) {
  const auto same = [&](const SealVerdicts::Entry& x) { return sameFile(x.file, e.file) && x.check == e.check; };
  entries.erase(std::remove_if(entries.begin(), entries.end(), same), entries.end());
  entries.push_back(e);
}

}  // namespace

std::vector<std::uint8_t> sealVerdictsBytes(const std::string& folder, std::uint32_t setVersion,
                                            std::span<const SealVerdicts::Entry> entries) {
  // put() appends, so the newest entries are at the back and the cut drops the oldest.
  if (entries.size() > kSealVerdictsMaxCount) entries = entries.last(kSealVerdictsMaxCount);
  std::vector<std::uint8_t> out;
  ByteWriter w(out);
  w.bytes(kMagic);
  w.u32(kFormat);
  w.u32(setVersion);
  w.u32(static_cast<std::uint32_t>(folder.size()));
  w.bytes({reinterpret_cast<const std::uint8_t*>(folder.data()), folder.size()});
  w.u32(static_cast<std::uint32_t>(entries.size()));
  for (const SealVerdicts::Entry& e : entries) {
    w.u64(e.file.device);
    w.u64(e.file.inode);
    w.u64(e.file.size);
    w.u64(static_cast<std::uint64_t>(e.file.modifiedNs));
    w.u64(static_cast<std::uint64_t>(e.file.changedNs));
    w.u32(e.sealCrc);
    w.u32(e.check);
  }
  w.u32(crc32Of(out));
  return out;
}

bool parseSealVerdicts(std::span<const std::uint8_t> bytes, const std::string& folder, std::uint32_t setVersion,
                       std::vector<SealVerdicts::Entry>& entries) {
  entries.clear();
  // The minimum of 24 bytes is the head plus the count and CRC of a form with an empty path;
  // testing it first keeps the subtraction and the head reads below in range.
  if (bytes.size() < kHeadSize + 8 || bytes.size() > kMaxBytes) return false;
  if (readLe32(bytes.data() + bytes.size() - 4) != crc32Of(bytes.first(bytes.size() - 4))) return false;
  ByteReader r(bytes.first(bytes.size() - 4));
  const auto magic = r.bytes(4);
  if (!std::equal(magic.begin(), magic.end(), std::begin(kMagic), std::end(kMagic))) return false;
  if (r.u32() != kFormat || r.u32() != setVersion) return false;
  const std::uint32_t pathLength = r.u32();
  if (pathLength > kSealVerdictsMaxPath || pathLength > r.remaining()) return false;
  const auto path = r.bytes(pathLength);
  if (std::string_view(reinterpret_cast<const char*>(path.data()), path.size()) != folder) return false;
  const std::uint32_t count = r.u32();
  // The remaining length must fit the count exactly, so extra bytes are refused and the vector
  // below is never sized from an unchecked count.
  if (count > kSealVerdictsMaxCount || r.remaining() != std::size_t{count} * kSealVerdictEntrySize) return false;
  std::vector<SealVerdicts::Entry> read(count);
  for (SealVerdicts::Entry& e : read) {
    e.file.device = r.u64();
    e.file.inode = r.u64();
    e.file.size = r.u64();
    e.file.modifiedNs = static_cast<std::int64_t>(r.u64());
    e.file.changedNs = static_cast<std::int64_t>(r.u64());
    e.sealCrc = r.u32();
    e.check = r.u32();
  }
  if (!r.ok()) return false;
  entries = std::move(read);
  return true;
}

void SealVerdicts::load(const std::string& cacheFile, const std::string& folder, std::uint32_t setVersion) {
  cacheFile_ = cacheFile;
  folder_ = folder;
  setVersion_ = setVersion;
  entries_.clear();
  changed_ = false;
  // Without a cache file the list still works in memory, and save() has nothing to do.
  if (cacheFile.empty()) return;
  std::vector<std::uint8_t> bytes;
  // A damaged file counts as none; the next save replaces it.
  if (readRegularFile(cacheFile, kMaxBytes + 1, bytes) != RegularFileError::kNone) return;
  (void)parseSealVerdicts(bytes, folder, setVersion, entries_);
}

bool SealVerdicts::holds(const FileIdentity& file, std::uint32_t sealCrc, std::uint32_t check) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return e.file == file && e.sealCrc == sealCrc && e.check == check; });
}

void SealVerdicts::remember(const FileIdentity& file, std::uint32_t sealCrc, std::int64_t nowNs,
                            std::uint32_t check) {
  // With nowNs at 10 s the limit is 8 s: a file changed at 8.5 s is skipped, one changed at
  // exactly 8 s is kept. Times ahead of the clock are skipped too.
  if (file.modifiedNs > nowNs - kRecentChangeNs || file.changedNs > nowNs - kRecentChangeNs) return;
  if (holds(file, sealCrc, check)) return;
  put(entries_, {file, sealCrc, check});
  changed_ = true;
}

bool SealVerdicts::save() {
  if (!changed_ || cacheFile_.empty()) return true;
  // Another process of the same set may have written its own verdicts.
  SealVerdicts written;
  written.load(cacheFile_, folder_, setVersion_);
  std::vector<Entry> all = std::move(written.entries_);
  // Own entries go in last: they replace stored ones for the same file and check, and are the last
  // to fall to the cut at 256.
  for (const Entry& e : entries_) put(all, e);
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(cacheFile_).parent_path(), error);
  if (error) return false;
  if (!replaceFile(cacheFile_, sealVerdictsBytes(folder_, setVersion_, all))) return false;
  // Cleared only after a successful write, so a failed save can be tried again.
  changed_ = false;
  return true;
}

std::string sealVerdictsFile(const std::string& folder) {
  std::string cache;
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg != nullptr && xdg[0] == '/') {
    cache = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    cache = std::string(home) + "/.cache";
  } else {
    return std::string();
  }
  char name[9];
  // Two folders may share a CRC-32 and so a file name; the path stored inside the file tells them
  // apart at parsing.
  std::snprintf(name, sizeof name, "%08x",
                crc32Of({reinterpret_cast<const std::uint8_t*>(folder.data()), folder.size()}));
  return cache + "/quvel/seals/" + name;
}

std::int64_t realTimeNs() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

}  // namespace quvel
