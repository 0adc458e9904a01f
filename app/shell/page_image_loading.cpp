// Image files registered as pages (page_image_loading.h).

#include "app/shell/page_image_loading.h"

#include <algorithm>
#include <cstdint>

#include "app/core/dib_pictures.h"
#include "app/core/message_boxes.h"
#include "app/document/page_registration.h"
#include "platform/base/cp932.h"
#include "platform/base/global_memory.h"
#include "platform/imageio/imageio.h"

namespace quvel::app::shell {
namespace {

// A picture record that frees its pixels.
class PictureRecord {
 public:
  // The record is set up before any field is written and cleared on every way out of scope, so the
  // early returns below need no cleanup of their own.
  PictureRecord() { InitCPictInfo(&record_); }
  ~PictureRecord() { ClearCPictInfo(&record_); }
  PictureRecord(const PictureRecord&) = delete;
  PictureRecord& operator=(const PictureRecord&) = delete;
  CPICT_INFO& get() { return record_; }

 private:
  CPICT_INFO record_;
};

// Reads the information of page 1 only. 0 is kept for a file that could not be looked at; a file
// reporting no count becomes 1, so the caller's loop runs at least once.
int pageCountOf(const std::string& path) {
  PictureRecord info;
  info.get().filePath = path.c_str();
  info.get().pageToLoad = 1;
  if (LookImageInfo(&info.get()) != kImgOk) return 0;
  return std::max<int>(1, info.get().pageCount);
}

int unreadable(const std::string& path) {
  showMessageBox(mainWindow(), utf8ToCp932(unreadableImageMessage(path), Unconvertible::Replace).value_or(""),
                 kMbOk | kMbIconWarning);
  return kPagesUnreadable;
}

}  // namespace

// The path replaces the two characters of the placeholder as plain text, so a percent sign in a
// file name does no harm. The format must keep its placeholder, or replace throws.
std::string unreadableImageMessage(const std::string& path) {
  std::string text = kUnreadableImageFormat;
  text.replace(text.find("%s"), 2, path);
  return text;
}

int registerImageFilePages(const std::string& path, PageRegistration& registration, std::vector<int>& ids) {
  ids.clear();
  const int pages = pageCountOf(path);
  if (pages == 0) return unreadable(path);
  for (int page = 1; page <= pages; ++page) {
    PictureRecord picture;
    CPICT_INFO& record = picture.get();
    record.filePath = path.c_str();
    record.pageToLoad = static_cast<std::int16_t>(page);
    const short loaded = LoadImageFileProc(&record, 0, 0);
    // The pointer belongs to path, so it is taken out before the record is converted or cleared.
    record.filePath = nullptr;
    // The page list keeps sizes in 16 bits.
    if (loaded != kImgOk || record.width > INT16_MAX || record.height > INT16_MAX) return unreadable(path);
    // This handle stays the owner: the description only borrows it, and the bitmap is freed when
    // the pass ends.
    const UniqueGHandle dib(ConvertPictToDibHandle(&record));
    if (!dib) return unreadable(path);
    PageImageDescription description;
    description.image = dib.get();
    description.size = {static_cast<std::int16_t>(record.width), static_cast<std::int16_t>(record.height)};
    description.dpi = static_cast<std::int16_t>(record.xResolution > 0 ? record.xResolution : kUnstatedPageDpi);
    description.sourcePath = path;
    // 1 bit per pixel gives 0; 8 or 24 give 1.
    description.multiLevel = record.bitsPerPixel > 1 ? 1 : 0;
    const int id = registration.AddPageFromImage(description);
    // A negative id means the list is full and is returned without a message; 0 is reported like
    // an unreadable file.
    if (id <= 0) return id < 0 ? kPagesListFull : unreadable(path);
    ids.push_back(id);
  }
  return kPagesRegistered;
}

}  // namespace quvel::app::shell
