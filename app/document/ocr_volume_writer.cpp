// The volumes of an OCR document file being written (ocr_volume_writer.h).

#include "app/document/ocr_volume_writer.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <limits>
#include <vector>

#include "platform/base/regular_file.h"

namespace quvel::app {
namespace {

// Work files are copied in pieces of this many bytes.
constexpr std::size_t kCopyPiece = std::size_t{1} << 20;

}  // namespace

// The name is split at its last dot only: target "a/x.quv" with k 2 gives "a/x_2.quv", and
// "a/x.1.quv" gives "a/x.1_2.quv".
std::string ocrVolumeName(const std::string& target, int k) {
  const std::filesystem::path path(target);
  std::string name = path.stem().string() + "_" + std::to_string(k) + path.extension().string();
  return (path.parent_path() / name).string();
}

// The first failure is kept and later ones leave it alone, so the caller sees the cause and not
// its consequences. An error of 0 is stored as EIO, because errorNumber() uses 0 for no failure.
bool OcrVolumeWriter::failWith(int error, const std::string& path) {
  if (error_ == 0) {
    error_ = error != 0 ? error : EIO;
    errorPath_ = path;
  }
  file_.discard();
  return false;
}

bool OcrVolumeWriter::failFromFile() { return failWith(file_.errorNumber(), target_); }

bool OcrVolumeWriter::openVolume(std::uint16_t pages) {
  if (!file_.open(target_)) return failFromFile();
  // The length restarts with each volume and grows only in append(), so it includes the header
  // written below.
  length_ = 0;
  OcrFileHeader header;
  header.pageCount = pages;
  // This count is provisional: cut() and finish() overwrite it with the number of pages the volume
  // really got.
  return append(writeOcrFileHeader(header));
}

bool OcrVolumeWriter::begin(const std::string& target, std::uint16_t totalPages) {
  target_ = target;
  nextVolume_ = 1;
  error_ = 0;
  errorPath_.clear();
  return openVolume(totalPages);
}

bool OcrVolumeWriter::append(std::span<const std::uint8_t> bytes) {
  if (!file_.append(bytes)) return failFromFile();
  length_ += bytes.size();
  return true;
}

bool OcrVolumeWriter::appendFile(const std::string& path, std::int32_t& size) {
  size = 0;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG) return true;
    return failWith(errno, path);
  }
  quvel::RegularFile in;
  if (in.open(path) != quvel::RegularFileError::kNone) return failWith(errno != 0 ? errno : EIO, path);
  std::vector<std::uint8_t> piece(kCopyPiece);
  std::int64_t total = 0;
  for (;;) {
    const std::int64_t got = in.readInto(piece);
    if (got < 0) return failWith(errno != 0 ? errno : EIO, path);
    if (got == 0) break;
    total += got;
    // Tested before the piece is written, so the total still fits the 32-bit size; 2147483647
    // bytes pass and one more fails.
    if (total > std::numeric_limits<std::int32_t>::max()) return failWith(EFBIG, path);
    if (!append(std::span(piece.data(), static_cast<std::size_t>(got)))) return false;
    // A piece that was not filled is taken as the end of the file, which saves one more read.
    if (static_cast<std::size_t>(got) < piece.size()) break;
  }
  size = static_cast<std::int32_t>(total);
  return true;
}

// The write leaves length_ as it is, so the record must lie over bytes already appended.
bool OcrVolumeWriter::writeRecordAt(std::uint64_t offset, const OcrFilePageRecord& record) {
  if (!file_.writeAt(offset, writeOcrFilePageRecord(record))) return failFromFile();
  return true;
}

bool OcrVolumeWriter::writePageCount(std::uint16_t pages) {
  OcrFileHeader header;
  header.pageCount = pages;
  if (!file_.writeAt(0, writeOcrFileHeader(header))) return failFromFile();
  return true;
}

bool OcrVolumeWriter::cut(std::uint16_t pagesInVolume, std::uint16_t pagesLeft) {
  // The count has to be in the header before the commit, since commitAs() puts the volume in place
  // under its final name.
  if (!writePageCount(pagesInVolume)) return false;
  const std::string name = ocrVolumeName(target_, nextVolume_);
  if (!file_.commitAs(name)) return failWith(file_.errorNumber(), name);
  // Counted only after the commit worked; from here wasCut() is true and finish() uses a numbered
  // name too.
  ++nextVolume_;
  return openVolume(pagesLeft);
}

bool OcrVolumeWriter::finish(std::uint16_t pagesInVolume) {
  // The count says what the volume holds, also when a page left the list
  // while the save ran.
  if (!writePageCount(pagesInVolume)) return false;
  if (!wasCut()) {
    if (!file_.commit(length_)) return failFromFile();
    return true;
  }
  const std::string name = ocrVolumeName(target_, nextVolume_);
  if (!file_.commitAs(name)) return failWith(file_.errorNumber(), name);
  return true;
}

}  // namespace quvel::app
