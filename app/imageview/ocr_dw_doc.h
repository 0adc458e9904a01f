#pragma once
// COcrDwDoc: the document of the image window. It holds the image of the
// page that is shown (a packed bitmap in a movable block, which it owns)
// with its size, depth, resolution and the degrees it was turned since it
// was registered; it loads image files page by page, prepares new images
// (rotation, skew, noise, ruled lines), hands them to the layout engine
// and registers them as pages. Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/core/dib_blocks.h"
#include "app/document/page_record.h"
#include "platform/base/global_memory.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

namespace quvel::app {

class CProgShow;
class ImageDocHost;
class ImagePdfFile;
class PageEngine;
class PageImageView;
struct PictureHolder;
struct SourceProcessing;

// Results of OpenImageFile.
inline constexpr int kOpenImageLoaded = 0;
inline constexpr int kOpenImageStopped = 1;
inline constexpr int kOpenImageFailed = 2;  // unreadable, or skipped

// Results of LoadImageFile.
inline constexpr int kLoadImageUnreadable = 0;
inline constexpr int kLoadImageLoaded = 1;
inline constexpr int kLoadImageStopped = 2;
inline constexpr int kLoadImageSkipped = 3;

// Pages the page list holds before no more can be added.
inline constexpr std::size_t kImagePageLimit = 9999;
// Free disk space (MiB) each page of a file needs.
inline constexpr int kImagePageDiskSpace = 50;
// Largest width or height of a page image.
inline constexpr std::int32_t kMaxPageImageSide = 32767;
// Width or height an image file must exceed.
inline constexpr std::int32_t kMinImageFileSide = 15;

// Results of SavePagesAsPdf and WritePageImagesPdf beside 1 / 0.
inline constexpr int kPdfSaveStopped = 2;          // Cancel pressed: nothing written
inline constexpr int kWritePdfWritten = 0;
inline constexpr int kWritePdfCancelled = 99;
inline constexpr int kWritePdfFailed = -1;

class COcrDwDoc {
 public:
  COcrDwDoc(ImageDocHost& host, PageEngine& engine);
  ~COcrDwDoc();
  COcrDwDoc(const COcrDwDoc&) = delete;
  COcrDwDoc& operator=(const COcrDwDoc&) = delete;

  // The view, or null when there is none (it must outlive the document or
  // be unset first).
  void SetView(PageImageView* view) { view_ = view; }

  // Frees image and palette and returns to the empty values: no image,
  // 1 bit per pixel, 400 dpi, no rotation. Returns 1.
  int DeleteContents();

  // ---- The page image
  // `info` takes image, width, height, resolution and rotation, and the
  // view's area editor adds the layout state. 1.
  int GetImageInfo(PageImageInfo& info);
  // The image over the current page's work image, its size and rotation
  // into the page's record: CDrawListDlg::StoreCurPageImage's result.
  int StoreToPageList();
  // The document takes `dib` (and owns it); the old block is freed. Null
  // changes nothing.
  void ReplaceImage(GHandle dib);
  // The size of an image the document was given by ReplaceImage.
  void SetImageSize(std::int32_t width, std::int32_t height) {
    width_ = width;
    height_ = height;
  }
  // rotation = (rotation + degrees) modulo 360, in 16 bits.
  void AddRotation(int degrees);
  // The palette from the colour table of `dib` (none without one) and the
  // depth from its header.
  void RefreshPalette(GHandle dib);
  // The engine finds the page's ruled lines again: its result.
  int DetectRuledLines();
  // A new image read or scanned: the document takes `dib`, its size from
  // its header, `resolution`, rotation 0.
  void TakeNewImage(GHandle dib, int resolution);

  // ---- Pages
  // Shows the page that `info` describes (its image, when it carries one,
  // becomes the document's): the engine, the view and the window title
  // follow. 1.
  int ShowPageImage(PageImageInfo& info);
  // Prepares the document's new image and registers it as a page named
  // `path` (nothing is registered for an empty path): true when the page
  // was added. `sourceType` is kPageSource*; `progress` may be null.
  bool RegisterNewImage(const std::string& path, std::int16_t sourceType, CProgShow* progress);
  // A packed bitmap from the scanner (the document takes it): palette of
  // 1-bit images made black and white, resolution from its pixels per
  // metre, rows stored top-down; then RegisterNewImage(path, scanner).
  bool RegisterScannedImage(const std::string& path, GHandle dib);
  // Room for another page: false (after a message unless quiet) when the
  // page list is full; otherwise the main window commits pending image
  // edits first.
  bool CanAddPage();

  // ---- Image files
  // Opens the image file `path` into pages: kOpenImage*. `askDuplicate`
  // is the duplicate question's switch (cleared by "ignore all");
  // `askEachPage` asks about every page; with `progressWanted` and no
  // `progress`, a progress dialog of its own is shown, with its Cancel
  // button when `cancelButton`.
  int OpenImageFile(const std::string& path, bool& askDuplicate, bool askEachPage, bool progressWanted,
                    bool cancelButton, std::int16_t sourceType, CProgShow* progress);
  // Reads the pages of `path` and registers them: kLoadImage*.
  int LoadImageFile(const std::string& path, CProgShow* progress, std::int16_t sourceType, bool& askDuplicate,
                    bool askEachPage);

  // ---- Saving page images (page_image_saves.cpp). Paths are UTF-8,
  // format codes those of page_image_writers.h.
  // The current page: 1 saved, 0 not (no image, overwrite refused, the
  // writer failed or the code has none).
  int SaveImageFile(const std::string& path, int code, bool showProgress);
  // The same without a question or a progress dialog (automation): an
  // existing file is replaced, a colour page goes into a 1-bit-only TIFF
  // reduced. 1 saved, 0 not.
  int SaveImageFileUnasked(const std::string& path, int code);
  // The inclusive rectangle `rect` (image pixels) shrunk by 1 / `divisor`:
  // 1 / 0.
  int SaveImageRegion(const std::string& path, int code, const Rect& rect, int divisor);
  // Every page with an image, as one multi-page TIFF or numbered files
  // (scan00001.jpg, ...): 1 every page written; 0 cancelled, or a page lost
  // (named in one message; a multi-page file then stays as it was).
  int SaveAllPagesToFile(const std::string& path, int code);
  // An image PDF of the current page or of every page with an image: 1
  // written, kPdfSaveStopped (Cancel, nothing written), 0 failed.
  int SavePagesAsPdf(const std::string& path, bool currentPageOnly);
  // The pages `pageIds` saved as `baseName` (cut to the room the folder
  // leaves) in `folder`, names made unique: 1 every page written, 0 not.
  int SavePagesToFile(const std::string& folder, const std::string& baseName, int code,
                      const std::vector<int>& pageIds);
  // An image PDF of the page-list bar's selection (or, after the transfer
  // page question, of every page) at `path`, or for hand-off `kind` >= 0 at
  // a transfer name copied to `name` (at most `nameSize` - 1 bytes):
  // kWritePdf*.
  int WritePageImagesPdf(const std::string& path, int kind, std::string* name, std::size_t nameSize);
  // The layout engine's current layout image: 1 written, 0 not.
  int SaveLayoutImage(const std::string& path, int code);

  GHandle image() const { return image_; }
  const DibPalette* palette() const { return palette_ ? &*palette_ : nullptr; }
  std::int32_t width() const { return width_; }
  std::int32_t height() const { return height_; }
  std::int16_t bitsPerPixel() const { return bitsPerPixel_; }
  std::int16_t resolution() const { return resolution_; }
  std::int16_t rotation() const { return rotation_; }
  bool modified() const { return modified_; }
  // Whether the engine's page images are made from the document's image:
  // true after a new page's set-up, false once another page is shown
  // (showing a page leaves the engine's images as they are).
  bool EngineHoldsImage() const { return engineHoldsImage_; }
  void SetEngineHoldsImage(bool holds) { engineHoldsImage_ = holds; }
  void SetModifiedFlag(bool modified) { modified_ = modified; }

 private:
  // Messages are off in the continuous and automatic run modes and while
  // the application's message switch is off.
  bool quiet();
  void showStopMessage(const std::string& text);
  // The page list's full message with its help topic, unless quiet.
  void showPageListFull(const std::string& text);

  // RegisterNewImage's steps.
  void setUpEngineImage(std::int16_t sourceType, const SourceProcessing& source, int enlarge);
  void rotateAndDeskew(std::int16_t sourceType, const SourceProcessing& source);
  // Turns or deskews the image by a rotation type: the degrees turned.
  int rotateImageByType(int type);
  void removeNoise(int level);
  bool addNewPage(const std::string& path, std::int16_t sourceType, const SourceProcessing& source,
                  bool partialWindowWasOpen);

  // LoadImageFile's parts.
  int loadPages(const std::string& path, int pageCount, CProgShow* progress, bool& askDuplicate, bool askEachPage);
  int loadOnePage(const std::string& path, CProgShow* progress, std::int16_t sourceType, bool& askDuplicate,
                  bool askEachPage, std::int32_t width, std::int32_t height);
  // Reads page `page` of `path` into `picture`: false when it cannot.
  bool readPage(const std::string& path, int page, CProgShow* progress, PictureHolder& picture);
  // The picture's colours reduced, made the document's image at
  // `resolution` and registered under `registerPath`: true when the page
  // was added.
  bool takeAndRegister(PictureHolder& picture, int resolution, const std::string& registerPath,
                       std::int16_t sourceType, CProgShow* progress, bool& converted);

  // The page saves' parts (page_image_saves.cpp).
  bool confirmOverwrite(const std::string& path);
  // `askColour`: the question before a colour page is reduced for a
  // 1-bit-only TIFF.
  int saveDibWithDialog(const std::string& path, int code, GHandle dib, bool show, bool askColour = true);
  int savePagesAsMultiPageTiff(const std::string& path, int code, const std::vector<int>& ids, CProgShow* progress,
                               std::vector<int>& lost);
  int savePagesAsNumberedFiles(const std::string& path, int code, const std::vector<int>& ids, CProgShow* progress,
                               std::vector<int>& lost);
  int savePagesAsUniqueFiles(const std::string& path, int code, const std::vector<int>& ids, std::vector<int>& lost);
  // Adds the pages to `pdf`: 1 all added, kPdfSaveStopped on Cancel, 0
  // when one fails.
  int addPdfPages(ImagePdfFile& pdf, const std::vector<int>& ids, CProgShow* progress);
  int savePdf(const std::string& path, const std::vector<int>& ids, CProgShow* progress, bool interactive);
  int writeSelectedPagesPdf(const std::string& path, int kind, std::string* name, std::size_t nameSize,
                            const std::vector<int>& ids);
  void reportLostPages(const std::vector<int>& lost);
  std::vector<int> imagePageIds() const;

  ImageDocHost& host_;
  PageEngine& engine_;
  PageImageView* view_ = nullptr;

  GHandle image_ = nullptr;
  std::optional<DibPalette> palette_;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::int16_t bitsPerPixel_ = 1;
  std::int16_t resolution_ = 400;
  std::int16_t rotation_ = 0;
  bool modified_ = false;
  bool engineHoldsImage_ = false;
};

}  // namespace quvel::app
