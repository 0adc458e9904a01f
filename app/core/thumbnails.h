#pragma once
// Thumbnails of image files for the preview of the image open dialog, with
// a cache of the reduced pictures.
//
// The cache lives in the user's cache folder
// ($XDG_CACHE_HOME/Varnholt/Quorvel PRO/thumbnails), never beside the
// user's images: each thumbnail is named by a hash of its image's absolute
// path with the image's extension whose first character is replaced by "w"
// (name.tif -> <hash>.wif), in the image's own format. A cached thumbnail is
// used while it is not older than its image.

#include <string>

#include "platform/base/global_memory.h"
#include "platform/base/rect.h"

namespace quvel::app {

// The preview window a thumbnail is made for.
class ThumbnailPreview {
 public:
  virtual ~ThumbnailPreview();
  // Shows the placeholder in `rect` (right and bottom exclusive) while the
  // picture is reduced: the button-face colour with "作成中..." centred in
  // black.
  virtual void drawPlaceholder(const Rect& rect) = 0;
  // Shows (true) or takes back (false) the busy cursor.
  virtual void setBusy(bool busy) = 0;
};

// The placeholder's text (CP932 "作成中...") and its height in pixels.
extern const char kThumbnailPlaceholderText[];
inline constexpr int kThumbnailPlaceholderPixels = 12;

struct ThumbnailRecord {
  ThumbnailPreview* preview = nullptr;  // may be null: nothing drawn
  Rect rect;                            // the preview rectangle, right and bottom exclusive
  std::string imagePath;                // UTF-8
  GHandle dib = nullptr;                // out: the thumbnail, owned by the caller
  bool saveCache = false;               // write a new thumbnail to the cache
  int* size = nullptr;                  // out when not null: bytes per row, height
};

// The cache file of `imagePath`; empty when the image's file name has no
// extension (no dot, or a dot as its last character) or the cache folder
// is unknown.
std::string thumbnailCachePath(const std::string& imagePath);

// Makes the thumbnail of record.imagePath that fits record.rect, as a new
// packed bitmap in record.dib. False (nothing made) when the image cannot
// be described, its name has no extension, it has no pixels, it cannot be
// loaded or reduced, or memory fails. The placeholder is drawn only once the
// image has been described and no usable cached thumbnail exists.
bool MakeThumbnailDib(ThumbnailRecord& record);

}  // namespace quvel::app
