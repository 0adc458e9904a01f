/*
 * Moves a page's picture and the layout engine's ruled lines between memory and a pair of work
 * files. Saving converts the bitmap handle to a picture for the image library and takes the lines
 * from the engine as one block of records; loading goes the opposite way. The image alone decides
 * the result of the paired calls, as the outcome for the lines is dropped. The lines are the
 * engine's own current state, so they must belong to the page being saved at the time of the call.
 */
#include "app/core/page_image_files.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "app/core/dib_pictures.h"
#include "app/core/path_names.h"
#include "app/core/picture_holder.h"
#include "engine/frame/dorvane.h"
#include "platform/base/byte_order.h"
#include "platform/base/pending_file.h"
#include "platform/imageio/imageio.h"
#include "records/record_layouts.h"

namespace quvel::app {

namespace {

constexpr std::size_t kCountBytes = 2;                              // i16 record count
constexpr std::size_t kRecordBytes = dorvane::kNativeKeisenDataSize;  // 14
// Records of the largest count the i16 field holds.
constexpr std::size_t kMaxDrwFileBytes = kCountBytes + 32767 * kRecordBytes;

// The engine's lines as the ".drw" file's bytes.
std::vector<std::uint8_t> engineLinesFile() {
  std::int16_t count = 0;
  const UniqueGHandle block(GetNativeKeisenData(&count));
  const std::size_t held = block ? ghSize(block.get()) / kRecordBytes : 0;
  // Takes the smaller of the engine's count and what its block holds: a count of 5 with a block of
  // 42 bytes gives 3 records. A null block or a negative count gives 0, so nothing is locked
  // below.
  const std::size_t records = std::min<std::size_t>(count > 0 ? std::size_t(count) : 0, held);
  std::vector<std::uint8_t> file(kCountBytes + records * kRecordBytes);
  // Writes the number of records copied, not the engine's count, so the field matches the data.
  // With no lines the file is just these two bytes.
  writeLe16(file.data(), static_cast<std::uint16_t>(records));
  if (records > 0) {
    GLockGuard lock(block.get());
    std::memcpy(file.data() + kCountBytes, lock.data(), records * kRecordBytes);
  }
  return file;
}

// The first bytes of `path`, up to `limit`; false when it cannot be opened.
bool readFileHead(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.resize(limit);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(limit));
  // Reaching the end before `limit` is normal and does not set bad(); gcount() then gives the true
  // length.
  if (in.bad()) return false;
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return true;
}

}  // namespace

std::string drwPathOf(const std::string& imagePath) {
  std::string path = imagePath;
  ReplaceFileExtension(path, ".drw");
  return path;
}

int SavePageImageFile(GHandle dib, const std::string& path, int withLines) {
  bool saved = false;
  {
    PictureHolder picture;
    if (ConvertDibHandleToPict(dib, &picture.p)) {
      picture.p.filePath = path.c_str();
      picture.p.saveFileType = kPictFileTiff;
      picture.p.tiffCompression = kTiffCompressionPackBits;
      picture.p.tiffOption = 0;
      saved = SaveImageFileProc(&picture.p) == kImgOk;
    }
  }
  if (withLines != 0) (void)WriteDrwFile(drwPathOf(path));
  return saved ? 1 : 0;
}

int LoadPageImageFile(GHandle* dib, const std::string& path, int withLines) {
  if (dib == nullptr) return 0;
  GHandle loaded = nullptr;
  {
    PictureHolder picture;
    picture.p.filePath = path.c_str();
    if (LoadImageFileProc(&picture.p, 0, 0) != kImgOk) return 0;
    picture.p.filePath = nullptr;
    // Converted while the holder still has the picture; its scope ends before the lines are read.
    loaded = ConvertPictToDibHandle(&picture.p);
  }
  if (loaded == nullptr) return 0;
  *dib = loaded;
  if (withLines != 0) (void)ReadDrwFile(drwPathOf(path));
  return 1;
}

int WriteDrwFile(const std::string& path) {
  const std::vector<std::uint8_t> file = engineLinesFile();
  PendingFile out;
  if (!out.write(path, file)) return 0;
  // Succeeds only when both the write and the commit do.
  return out.commit(file.size()) ? 1 : 0;
}

bool parseDrwFile(std::span<const std::uint8_t> file, std::vector<std::uint8_t>& records, int& count) {
  if (file.size() < kCountBytes) return false;
  const auto stated = static_cast<std::int16_t>(readLe16(file.data()));
  if (stated < 0) return false;
  // The division drops a partial record at the end: 30 bytes after the count give 2 records, even
  // if the count says 5.
  const std::size_t present = (file.size() - kCountBytes) / kRecordBytes;
  const std::size_t n = std::min<std::size_t>(std::size_t(stated), present);
  records.assign(file.begin() + kCountBytes, file.begin() + static_cast<std::ptrdiff_t>(kCountBytes + n * kRecordBytes));
  count = static_cast<int>(n);
  return true;
}

int ReadDrwFile(const std::string& path) {
  std::vector<std::uint8_t> file;
  // The limit is the largest valid file, 2 + 32767 * 14 = 458740 bytes; anything beyond it is not
  // read.
  if (!readFileHead(path, kMaxDrwFileBytes, file)) return 0;
  std::vector<std::uint8_t> records;
  int count = 0;
  if (!parseDrwFile(file, records, count)) return 1;
  // Room for at least one record: the engine takes no null block.
  const UniqueGHandle block(ghAlloc(std::max<std::size_t>(records.size(), kRecordBytes)));
  if (!block) return 1;
  // The temporary guard lasts to the end of this statement, so the block is unlocked again before
  // the engine gets it.
  if (!records.empty()) std::memcpy(GLockGuard(block.get()).data(), records.data(), records.size());
  (void)SaveNativeKeisenData(block.get(), count);
  return 1;
}

}  // namespace quvel::app
