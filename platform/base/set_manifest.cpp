/*
 * Reads and writes a data folder's manifest, a text of key=value lines closed by a checksum line,
 * and compares files with the size and CRC-32 it records for them. readSetManifest() parses the
 * text into values and seals and sets the folder; loadSealVerdicts() uses that folder and
 * checksum, so it comes after. checkSealOnce() and the content functions then consult and extend
 * the verdicts, which go to disk through saveSealVerdicts(). On the writing side, sealOfFile() and
 * setSeal() build the seals that setManifestText() turns into lines for the parser.
 */
#include "platform/base/set_manifest.h"

#include <unistd.h>
#include <libdeflate.h>

#include <algorithm>
#include <cstdlib>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <vector>

#include "platform/base/pending_file.h"
#include "platform/base/regular_file.h"

namespace quvel {

namespace {

constexpr std::string_view kFileKey = "file";
constexpr std::string_view kBlocksKey = "blocks";
constexpr std::string_view kChecksumKey = "checksum";
constexpr std::size_t kReadChunk = 1u << 20;

// The whole text must be a number in the given base: "12x", " 12" and "+12" fail, and so does a
// value too large for T.
template <typename T>
bool parseNumber(std::string_view text, T& value, int base = 10) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return error == std::errc() && end == text.data() + text.size();
}

bool parseCrc(std::string_view text, std::uint32_t& crc) { return text.size() == 8 && parseNumber(text, crc, 16); }

std::string hex8(std::uint32_t v) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", v);
  return text;
}

bool validName(std::string_view name) {
  return !name.empty() && std::none_of(name.begin(), name.end(), [](char c) {
    // The cast keeps UTF-8 bytes from 0x80 up valid; as a signed char they would be negative and
    // count as below 0x20.
    return c == ' ' || c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
  });
}

// Splits "a b c" into exactly `n` space-separated fields.
bool splitFields(std::string_view text, std::size_t n, std::vector<std::string_view>& fields) {
  fields.clear();
  while (fields.size() + 1 < n) {
    const std::size_t space = text.find(' ');
    if (space == std::string_view::npos) return false;
    fields.push_back(text.substr(0, space));
    text.remove_prefix(space + 1);
  }
  // The last field takes the rest, with any spaces in it: "a b c d" split in 3 ends in "c d",
  // which the callers' CRC parsing then refuses.
  fields.push_back(text);
  return std::none_of(fields.begin(), fields.end(), [](std::string_view f) { return f.empty(); });
}

bool parseFileLine(std::string_view value, SetManifest& out) {
  std::vector<std::string_view> f;
  FileSeal seal;
  if (!splitFields(value, 3, f) || !validName(f[0]) || !parseNumber(f[1], seal.size) || !parseCrc(f[2], seal.crc))
    return false;
  if (out.seal(f[0]) != nullptr) return false;  // listed twice
  seal.name = std::string(f[0]);
  out.files.push_back(std::move(seal));
  return true;
}

// Block seals follow the file line of their file.
bool parseBlocksLine(std::string_view value, SetManifest& out) {
  std::vector<std::string_view> f;
  // Only the latest file can take blocks, and a nonzero blockSize means it already has them.
  if (!splitFields(value, 3, f) || out.files.empty() || out.files.back().name != f[0] ||
      out.files.back().blockSize != 0)
    return false;
  FileSeal& seal = out.files.back();
  std::uint32_t blockSize = 0;
  if (!parseNumber(f[1], blockSize) || blockSize == 0) return false;
  // Rounds up: a file of 10 bytes in blocks of 4 needs (10 + 3) / 4 = 3 checksums, the last
  // covering 2 bytes.
  const std::uint64_t count = (seal.size + blockSize - 1) / blockSize;
  std::string_view list = f[2];
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    std::uint32_t crc = 0;
    if (!parseCrc(list.substr(0, comma), crc) || seal.blocks.size() >= count) return false;
    seal.blocks.push_back(crc);
    list.remove_prefix(comma == std::string_view::npos ? list.size() : comma + 1);
    // A trailing comma would otherwise end the loop with the right count and pass.
    if (comma != std::string_view::npos && list.empty()) return false;
  }
  if (seal.blocks.size() != count) return false;
  seal.blockSize = blockSize;
  return true;
}

}  // namespace

// crc32Of(b, crc32Of(a)) equals the CRC-32 of a followed by b, which lets a file be summed in
// chunks.
std::uint32_t crc32Of(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
  return libdeflate_crc32(crc, bytes.data(), bytes.size());
}

const std::string* SetManifest::value(std::string_view key) const {
  for (const auto& [k, v] : values)
    if (k == key) return &v;
  return nullptr;
}

// The pointer leads into `files`, so a setSeal() that appends may leave it dangling.
const FileSeal* SetManifest::seal(std::string_view name) const {
  for (const FileSeal& f : files)
    if (f.name == name) return &f;
  return nullptr;
}

// The folder is compared as text, trailing slash included: with folder "data/", the path
// "data/a.bin" can be found but "./data/a.bin" cannot.
const FileSeal* SetManifest::sealOfPath(std::string_view path) const {
  if (folderPart(path) != folder) return nullptr;
  return seal(namePart(path));
}

// Replacing in place keeps the order of the lines and one entry per key, as the parser refuses a
// key given twice.
void SetManifest::setValue(std::string_view key, std::string_view value) {
  for (auto& [k, v] : values) {
    if (k == key) {
      v = std::string(value);
      return;
    }
  }
  values.emplace_back(std::string(key), std::string(value));
}

void SetManifest::setSeal(FileSeal seal) {
  for (FileSeal& f : files) {
    if (f.name == seal.name) {
      f = std::move(seal);
      return;
    }
  }
  files.push_back(std::move(seal));
}

// Rely on the values and seals only when kOk is returned, since the lines before a bad one are
// already stored by then. The folder and verdicts in `out` are left as they were.
ManifestStatus parseSetManifest(std::span<const std::uint8_t> bytes, SetManifest& out) {
  out.values.clear();
  out.files.clear();
  out.checksum = 0;
  if (bytes.size() > kSetManifestMaxBytes) return ManifestStatus::kBad;
  const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::size_t pos = 0;
  bool sealed = false;
  while (pos < all.size()) {
    const std::size_t lineStart = pos;
    const std::size_t end = all.find('\n', pos);
    if (end == std::string_view::npos) return ManifestStatus::kBad;  // every line ends in LF
    std::string_view line = all.substr(pos, end - pos);
    pos = end + 1;
    // Comes before the skip below, so even a blank line or a comment after the checksum is
    // refused.
    if (sealed) return ManifestStatus::kBad;  // bytes after the checksum line
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || equals == 0) return ManifestStatus::kBad;
    const std::string_view key = line.substr(0, equals);
    const std::string_view value = line.substr(equals + 1);
    if (key == kChecksumKey) {
      std::uint32_t crc = 0;
      // The checksum covers the raw bytes before its own line, comments and carriage returns
      // included, so converting line endings breaks it.
      if (!parseCrc(value, crc) || crc != crc32Of(bytes.first(lineStart))) return ManifestStatus::kBad;
      out.checksum = crc;
      sealed = true;
    } else if (key == kFileKey) {
      if (!parseFileLine(value, out)) return ManifestStatus::kBad;
    } else if (key == kBlocksKey) {
      if (!parseBlocksLine(value, out)) return ManifestStatus::kBad;
    } else {
      if (out.value(key) != nullptr) return ManifestStatus::kBad;  // a key given twice
      out.values.emplace_back(std::string(key), std::string(value));
    }
  }
  return sealed ? ManifestStatus::kOk : ManifestStatus::kBad;
}

ManifestStatus readSetManifest(const std::string& folder, SetManifest& out) {
  out = SetManifest{};
  const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  RegularFile file;
  const std::string path = base + kSetManifestFileName;
  if (const RegularFileError e = file.open(path); e != RegularFileError::kNone) {
    // errno still comes from the failed open here; a call put in between could overwrite it.
    if (e == RegularFileError::kCannotOpen && errno == ENOENT) return ManifestStatus::kMissing;
    return ManifestStatus::kCannotRead;
  }
  std::vector<std::uint8_t> bytes;
  // One byte over the limit lets the parser see that a file is too long instead of getting a cut
  // one.
  if (!file.readAtMost(kSetManifestMaxBytes + 1, bytes)) return ManifestStatus::kCannotRead;
  const ManifestStatus status = parseSetManifest(bytes, out);
  out.folder = base;
  return status;
}

std::string setManifestText(const SetManifest& m) {
  std::string text = "# Generated data set: settings and the files written\n";
  for (const auto& [k, v] : m.values) text += k + "=" + v + "\n";
  for (const FileSeal& f : m.files) {
    text += std::string(kFileKey) + "=" + f.name + " " + std::to_string(f.size) + " " + hex8(f.crc) + "\n";
    if (f.blockSize == 0) continue;
    // Has to come before the next file's line, since parseBlocksLine() looks at the last file
    // only.
    text += std::string(kBlocksKey) + "=" + f.name + " " + std::to_string(f.blockSize) + " ";
    for (std::size_t i = 0; i < f.blocks.size(); ++i) {
      if (i > 0) text += ',';
      text += hex8(f.blocks[i]);
    }
    text += "\n";
  }
  const std::uint32_t crc = crc32Of({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  text += std::string(kChecksumKey) + "=" + hex8(crc) + "\n";
  return text;
}

bool writeSetManifest(const std::string& folder, const SetManifest& manifest) {
  const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  const std::string text = setManifestText(manifest);
  if (text.size() > kSetManifestMaxBytes) return false;
  return replaceFile(base + kSetManifestFileName, text);
}

std::optional<FileSeal> sealOfFile(const std::string& path) {
  RegularFile file;
  if (file.open(path) != RegularFileError::kNone) return std::nullopt;
  FileSeal seal;
  seal.name = namePart(path);
  const bool blocks = file.size() >= kSealBlockThreshold;
  if (blocks) seal.blockSize = kSealBlockSize;
  // One chunk is one block, and readInto() fills it unless the file ends, so block checksums stay
  // aligned. A file of two and a half blocks gets three.
  std::vector<std::uint8_t> chunk(blocks ? kSealBlockSize : kReadChunk);
  for (;;) {
    const std::int64_t read = file.readInto(chunk);
    if (read < 0) return std::nullopt;
    const auto got = static_cast<std::size_t>(read);
    if (got == 0) break;
    const std::span<const std::uint8_t> part(chunk.data(), got);
    seal.crc = crc32Of(part, seal.crc);
    if (blocks) seal.blocks.push_back(crc32Of(part));
    // Counts the bytes read, not the size at open, so that size and checksum describe the same
    // bytes.
    seal.size += got;
    if (got < chunk.size()) break;
  }
  return seal;
}

SealCheck checkSeal(const FileSeal* seal, std::uint64_t size, std::uint32_t crc) {
  if (seal == nullptr) return SealCheck::kUnsealed;
  return seal->size == size && seal->crc == crc ? SealCheck::kMatches : SealCheck::kDiffers;
}

void loadSealVerdicts(SetManifest& manifest) {
  // The folder's real path names its cache file, whichever way it was given.
  char* real = ::realpath(manifest.folder.empty() ? "." : manifest.folder.c_str(), nullptr);
  if (real == nullptr) {
    manifest.verdicts.load(std::string(), std::string(), manifest.checksum);
    return;
  }
  std::string folder(real);
  std::free(real);
  // realpath() gives no trailing slash except for the root, while the stored folder path has one.
  if (folder.back() != '/') folder += '/';
  manifest.verdicts.load(sealVerdictsFile(folder), folder, manifest.checksum);
}

bool saveSealVerdicts(const SetManifest& manifest) { return manifest.verdicts.save(); }

bool sealKnownToMatch(const SetManifest& manifest, const FileSeal& seal, const FileIdentity& file) {
  return file.size == seal.size && manifest.verdicts.holds(file, seal.crc);
}

// Opens the file for its identity alone and reads none of it; the answer holds for the moment of
// the call.
bool sealKnownToMatchNow(const SetManifest& manifest, const FileSeal& seal, const std::string& path) {
  RegularFile opened;
  return opened.open(path) == RegularFileError::kNone && sealKnownToMatch(manifest, seal, opened.identity());
}

// The seal's CRC-32 is part of the verdict, so a file resealed with another checksum loses it.
// `check` must be the tag that was given to rememberContentSound().
bool contentKnownSound(const SetManifest& manifest, const FileSeal& seal, const FileIdentity& file,
                       std::uint32_t check) {
  return file.size == seal.size && manifest.verdicts.holds(file, seal.crc, check);
}

void rememberContentSound(const SetManifest& manifest, const FileSeal& seal, const FileIdentity& file,
                          std::uint32_t check) {
  if (file.size == seal.size) manifest.verdicts.remember(file, seal.crc, realTimeNs(), check);
}

SealCheck checkSealOnce(const SetManifest& manifest, const FileSeal* seal, const FileIdentity& file,
                        std::span<const std::uint8_t> bytes) {
  if (seal == nullptr) return SealCheck::kUnsealed;
  // Bytes of another length than the identity's size are not the whole file it describes, so no
  // remembered verdict can speak for them and they are summed.
  if (bytes.size() == file.size && sealKnownToMatch(manifest, *seal, file)) return SealCheck::kMatches;
  const SealCheck check = checkSeal(seal, bytes.size(), crc32Of(bytes));
  if (check == SealCheck::kMatches && bytes.size() == file.size) manifest.verdicts.remember(file, seal->crc, realTimeNs());
  return check;
}

// "a/b/c.bin" gives "a/b/" here and "c.bin" from namePart(); without a slash this part is empty.
// The two joined give the path back.
std::string folderPart(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string namePart(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace quvel
