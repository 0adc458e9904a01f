#include "app/core/thumbnails.h"

#include <QCryptographicHash>
#include <QStandardPaths>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/core/dib_pictures.h"
#include "app/core/path_names.h"
#include "app/core/picture_holder.h"
#include "platform/imageio/imageio.h"

namespace quvel::app {

// "作成中..." in CP932.
const char kThumbnailPlaceholderText[] = "\x8d\xec\x90\xac\x92\x86...";

namespace {

namespace fs = std::filesystem;

// The resolution a description starts from when the file states none.
constexpr std::int16_t kLookResolution = 400;

// Shows the busy cursor for its lifetime.
class BusyCursor {
 public:
  explicit BusyCursor(ThumbnailPreview* preview) : preview_(preview) {
    if (preview_ != nullptr) preview_->setBusy(true);
  }
  ~BusyCursor() {
    if (preview_ != nullptr) preview_->setBusy(false);
  }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  ThumbnailPreview* preview_;
};

// Where the extension of the file name starts (its dot), or npos when the
// name has none: no dot, or a dot as its last character.
std::size_t extensionDot(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot < FindFileNamePart(path) || dot + 1 == path.size()) return std::string::npos;
  return dot;
}

std::string cacheFolder() {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  if (base.isEmpty()) return {};
  return (fs::path(base.toStdString()) / "Varnholt" / "Quorvel PRO" / "thumbnails").string();
}

// The cached thumbnail of `image` when it is not older than the image.
bool loadFreshCache(const std::string& image, const std::string& cache, CPICT_INFO& picture) {
  if (cache.empty()) return false;
  std::error_code e1;
  std::error_code e2;
  const auto imageTime = fs::last_write_time(image, e1);
  const auto cacheTime = fs::last_write_time(cache, e2);
  if (e1 || e2 || imageTime > cacheTime) return false;
  picture.filePath = cache.c_str();
  const short r = LoadImageFileProc(&picture, 0, 0);
  picture.filePath = nullptr;
  return r == kImgOk;
}

// Writes a new thumbnail to the cache; a failure only costs the next call
// a decode.
void writeCache(CPICT_INFO& thumbnail, const std::string& cache, std::int16_t fileType) {
  if (cache.empty()) return;
  std::error_code error;
  fs::create_directories(fs::path(cache).parent_path(), error);
  if (error) return;
  thumbnail.filePath = cache.c_str();
  thumbnail.saveFileType = fileType;
  // Any compression the picture takes: LZW for every depth.
  thumbnail.tiffCompression = fileType == kPictFileTiff ? kTiffCompressionLzw : 0;
  (void)SaveImageFileProc(&thumbnail);
  thumbnail.filePath = nullptr;
}

// Loads the image and reduces it to `scale` (kept whole at 1 or more);
// the reduced picture goes to the cache when asked.
bool reduceImage(const ThumbnailRecord& record, const CPICT_INFO& facts, const std::string& cache, double scale,
                 PictureHolder& out) {
  PictureHolder full;
  full.p.filePath = record.imagePath.c_str();
  full.p.xResolution = full.p.yResolution = kLookResolution;
  const short loaded = LoadImageFileProc(&full.p, 0, 0);
  full.p.filePath = nullptr;
  if (loaded != kImgOk) return false;
  if (scale >= 1.0) {
    std::swap(out.p, full.p);
    return true;
  }
  if (MakeShrinkImageFromPict(&full.p, &out.p, scale, 1) != kImgOk) return false;
  if (record.saveCache) writeCache(out.p, cache, facts.saveFileType);
  return true;
}

}  // namespace

ThumbnailPreview::~ThumbnailPreview() = default;

std::string thumbnailCachePath(const std::string& imagePath) {
  const std::size_t dot = extensionDot(imagePath);
  if (dot == std::string::npos) return {};
  const std::string folder = cacheFolder();
  if (folder.empty()) return {};
  std::error_code error;
  const fs::path absolute = fs::absolute(imagePath, error);
  if (error) return {};
  const QByteArray hash =
      QCryptographicHash::hash(QByteArray::fromStdString(absolute.lexically_normal().string()),
                               QCryptographicHash::Sha256)
          .toHex();
  std::string extension = imagePath.substr(dot + 1);
  extension[0] = 'w';
  return (fs::path(folder) / (hash.toStdString() + "." + extension)).string();
}

bool MakeThumbnailDib(ThumbnailRecord& record) {
  const BusyCursor busy(record.preview);
  PictureHolder facts;
  facts.p.filePath = record.imagePath.c_str();
  facts.p.xResolution = facts.p.yResolution = kLookResolution;
  const short looked = LookImageInfo(&facts.p);
  facts.p.filePath = nullptr;
  if (looked != kImgOk) return false;
  if (extensionDot(record.imagePath) == std::string::npos) return false;
  // Without a cache folder thumbnails are made each time.
  const std::string cache = thumbnailCachePath(record.imagePath);

  PictureHolder thumbnail;
  if (!loadFreshCache(record.imagePath, cache, thumbnail.p)) {
    if (record.preview != nullptr) record.preview->drawPlaceholder(record.rect);
    if (facts.p.width < 1 || facts.p.height < 1) return false;
    const double scale = std::min(double(record.rect.y2 - record.rect.y1) / facts.p.height,
                                  double(record.rect.x2 - record.rect.x1) / facts.p.width);
    if (!reduceImage(record, facts.p, cache, scale, thumbnail)) return false;
  }
  const GHandle dib = ConvertPictToDibHandle(&thumbnail.p);
  if (dib == nullptr) return false;
  record.dib = dib;
  if (record.size != nullptr) {
    record.size[0] = thumbnail.p.bytesPerRow;
    record.size[1] = thumbnail.p.height;
  }
  return true;
}

}  // namespace quvel::app
