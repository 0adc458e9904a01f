// COcrDwDoc::OpenImageFile and LoadImageFile: image files read page by
// page into the document and registered (ocr_dw_doc.h).
//
// Every size comes from the file's description (LookImageInfo) before any
// pixel is read, so a file that claims a page too large for the image
// layer is refused without allocating it. Files the image layer does not
// read (old BMP variants, PCX, TGA, GIF, PNM) are described and read by the
// imaging control (lead_patch.h).

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/dib_pictures.h"
#include "app/core/image_io_progress.h"
#include "app/core/message_format.h"
#include "app/core/path_names.h"
#include "app/core/picture_holder.h"
#include "app/core/prog_show.h"
#include "app/core/string_table.h"
#include "app/core/work_paths.h"
#include "app/document/page_list.h"
#include "app/imageview/exif_data.h"
#include "app/imageview/image_doc_host.h"
#include "app/imageview/image_file_rules.h"
#include "app/imageview/lead_patch.h"
#include "app/imageview/ocr_dw_doc.h"
#include "app/imageview/pict_reductions.h"
#include "platform/base/cp932.h"
#include "platform/base/private_temp_folder.h"
#include "platform/imagectl/imaging_port.h"
#include "platform/imageio/imageio.h"

namespace quvel::app {
namespace {

// Message formats (UTF-8; "%s" and "%d" as formatMessage fills them).
constexpr std::string_view kUnreadableFile = "%s は読めません。";
constexpr std::string_view kPageTooLarge = "%dページ目の画像は読み込み可能最大サイズをオーバーしています。";
constexpr std::string_view kImageTooLarge = "読み込み可能最大サイズをオーバーしています。";
constexpr std::string_view kPagesLeftOut = "画像がいっぱいになりました。\n%s の%dページ以降は読み込むことが出来ません。";

std::string cp932(std::string_view utf8) { return utf8ToCp932(utf8, Unconvertible::Replace).value_or(""); }

std::string message(std::string_view formatUtf8, std::initializer_list<MessageArg> values) {
  return formatMessage(cp932(formatUtf8), std::span<const MessageArg>(values.begin(), values.size()));
}

void showProgressText(CProgShow* progress, StringId id) {
  if (progress != nullptr) progress->SetPathText(loadString(id).value_or(""));
}

// The dialog's stop flag, which the callers read as a stop.
void raiseStop(CProgShow* progress) {
  if (progress != nullptr) progress->OnCancel();
}

bool cancelPressed(CProgShow* progress) { return progress != nullptr && progress->PumpAndCheckCancel() != 0; }

// The imaging control's description of page `page` of a file the image
// layer does not describe, in the record's fields: kImgOk, or
// kImgUnsupported when the control does not describe it either.
short describeWithImagingControl(const std::string& path, int page, bool showMessages, PictureHolder& look) {
  CLeadPatch lead;
  if (lead.CreateOrExit(showMessages) != kLeadCreated) return kImgUnsupported;
  std::vector<std::uint8_t> bytes;
  if (imagectl::readImageFileBytes(path, bytes) != imagectl::kCtlOk) return kImgUnsupported;
  imagectl::ImagingPort& control = *lead.control();
  if (control.fileInfo(bytes, page) != imagectl::kCtlOk) return kImgUnsupported;
  const imagectl::ImagingFileInfo& info = control.info();
  look.p.width = info.width;
  look.p.height = info.height;
  look.p.bitsPerPixel = static_cast<std::int16_t>(info.bitsPerPixel);
  look.p.xResolution = static_cast<std::int16_t>(info.xResolution);
  look.p.yResolution = static_cast<std::int16_t>(info.yResolution);
  look.p.pageCount = static_cast<std::int16_t>(std::min(info.pageCount, 32767));
  return kImgOk;
}

// The description of page `page` of `path`: kImgOk or the layer's code. A
// file the image layer cannot describe is described by the imaging
// control, which reads it in its place.
short lookPage(const std::string& path, int page, bool showMessages, PictureHolder& look) {
  look.p.filePath = path.c_str();
  look.p.pageToLoad = static_cast<std::int16_t>(page);
  const short described = LookImageInfo(&look.p);
  if (described == kImgOk) return kImgOk;
  return describeWithImagingControl(path, page, showMessages, look) == kImgOk ? kImgOk : described;
}

bool tooLarge(std::int32_t width, std::int32_t height) {
  return width > kMaxPageImageSide || height > kMaxPageImageSide;
}

// Page `page` of a file the image layer cannot read, read by the imaging
// control instead: the control writes it as an LZW TIFF into a temporary
// folder of our own, the image layer reads that file into `picture`, and
// the folder goes with the file. False when any step fails.
bool loadWithImagingControl(const std::string& path, int page, bool showMessages, PictureHolder& picture) {
  CLeadPatch lead;
  if (lead.CreateOrExit(showMessages) != kLeadCreated) return false;
  if (lead.LoadImageFile(path, 0, page, 1, true) != 0) return false;
  const PrivateTempFolder folder;
  if (!folder.ok()) return false;
  const std::string copy = (folder.path() / "page.tif").string();
  if (lead.SaveImageFile(copy, imagectl::kCtlFormatTiffLzw, lead.control()->bitsPerPixel(), 1, 0) != 0) return false;
  PictureHolder read;
  read.p.filePath = copy.c_str();
  read.p.pageToLoad = 1;
  if (LoadImageFileProc(&read.p, 0, 0) != kImgOk) return false;
  // The record names the file the page came from, not the copy.
  read.p.filePath = path.c_str();
  ClearCPictInfo(&picture.p);
  picture.p = read.p;
  InitCPictInfo(&read.p);
  return true;
}

}  // namespace

bool COcrDwDoc::readPage(const std::string& path, int page, CProgShow* progress, PictureHolder& picture) {
  picture.p.filePath = path.c_str();
  picture.p.pageToLoad = static_cast<std::int16_t>(page);
  const short loaded = progress != nullptr
                           ? LoadImageFileProcEx(&picture.p, 0, 0, ImageIoProgressCallback, nullptr, progress)
                           : LoadImageFileProc(&picture.p, 0, 0);
  if (loaded == kImgOk) return true;
  ClearCPictInfo(&picture.p);
  return loadWithImagingControl(path, page, !quiet(), picture);
}

bool COcrDwDoc::takeAndRegister(PictureHolder& picture, int resolution, const std::string& registerPath,
                                std::int16_t sourceType, CProgShow* progress, bool& converted) {
  converted = false;
  const int maxColours = host_.IntakeSettings().maxColorNum;
  if (maxColours == 0 && ReduceToOneBitPict(&picture.p) != 1) return false;
  if (maxColours == 1 && ReducePictColours(&picture.p, 1) != 1) return false;
  // The bitmap carries the page's resolution, which the engine and the
  // work image take from its header.
  picture.p.xResolution = picture.p.yResolution = picture.p.workResolution = static_cast<std::int16_t>(resolution);
  GHandle dib = ConvertPictToDibHandle(&picture.p);
  if (dib == nullptr) return false;
  converted = true;
  if (progress != nullptr && progress->cancelFlag() != 0) {
    ghFree(dib);
    return false;
  }
  TakeNewImage(dib, resolution);
  return RegisterNewImage(registerPath, sourceType, progress);
}

int COcrDwDoc::loadPages(const std::string& path, int pageCount, CProgShow* progress, bool& askDuplicate,
                         bool askEachPage) {
  std::vector<int> chosen;
  if (host_.SelectInputPages(pageCount, chosen, path) != 1) {
    raiseStop(progress);
    return kLoadImageStopped;
  }
  const std::string title = GetPathPart(path, kPathTitle);
  const std::string extension = GetPathPart(path, kPathExtension);
  const bool askEach = chosen.size() > 1 || askEachPage;
  int tried = 0;
  int registered = 0;
  for (int page = 1; page <= pageCount; ++page) {
    if (std::find(chosen.begin(), chosen.end(), page) == chosen.end()) continue;
    showProgressText(progress, kIdsImageReading);
    if (progress != nullptr) progress->bar.stepIt();
    const std::string name = title + "page" + std::to_string(page) + extension;
    // The page's work image; the name alone when it does not fit (the check
    // then says so and skips the page).
    std::string workPath = name;
    const bool named = MakeWorkTifPath(workPath, kPagePathBytes);
    const int duplicate = host_.PageList().CheckInputFileRegistered(named ? workPath : name, askDuplicate, askEach);
    if (duplicate == kInputFileCancelled) {
      raiseStop(progress);
      return kLoadImageStopped;
    }
    if (duplicate != kInputFileOpen) continue;
    if (!host_.CheckDiskSpace(kImagePageDiskSpace)) {
      raiseStop(progress);
      return kLoadImageStopped;
    }
    PictureHolder look;
    if (lookPage(path, page, !quiet(), look) == kImgOk && tooLarge(look.p.width, look.p.height)) {
      showStopMessage(message(kPageTooLarge, {page}));
      continue;
    }
    PictureHolder picture;
    if (!readPage(path, page, progress, picture)) return kLoadImageUnreadable;
    showProgressText(progress, kIdsImageRegistering);
    if (cancelPressed(progress)) return kLoadImageUnreadable;
    if (stretchToSquarePixels(&picture.p) != 1) return kLoadImageUnreadable;
    const int resolution = multiPageResolution(picture.p.xResolution, host_.IntakeSettings().defaultResolution);
    bool converted = false;
    const bool added = takeAndRegister(picture, resolution, workPath, kPageSourceImageFile, progress, converted);
    if (!converted) return kLoadImageUnreadable;
    ++tried;
    if (added) ++registered;
    if (host_.PageList().size() > kImagePageLimit && page < pageCount) {
      showPageListFull(message(kPagesLeftOut, {cp932(path), page + 1}));
      raiseStop(progress);
      break;
    }
  }
  if (registered > 0) return kLoadImageLoaded;
  return tried > 0 ? kLoadImageUnreadable : kLoadImageSkipped;
}

int COcrDwDoc::loadOnePage(const std::string& path, CProgShow* progress, std::int16_t sourceType,
                           bool& askDuplicate, bool askEachPage, std::int32_t width, std::int32_t height) {
  showProgressText(progress, kIdsImageReading);
  const int duplicate = host_.PageList().CheckInputFileRegistered(path, askDuplicate, askEachPage);
  if (duplicate == kInputFileCancelled) {
    raiseStop(progress);
    return kLoadImageStopped;
  }
  if (duplicate != kInputFileOpen) return kLoadImageSkipped;
  if (!host_.CheckDiskSpace(kImagePageDiskSpace)) {
    raiseStop(progress);
    return kLoadImageStopped;
  }
  if (tooLarge(width, height)) {
    showStopMessage(cp932(kImageTooLarge));
    return kLoadImageUnreadable;
  }
  PictureHolder picture;
  if (!readPage(path, 1, progress, picture)) return kLoadImageUnreadable;
  showProgressText(progress, kIdsImageRegistering);
  if (cancelPressed(progress)) return kLoadImageStopped;
  if (stretchToSquarePixels(&picture.p) != 1) return kLoadImageUnreadable;
  const bool exif = ReadExifData(path) == 1;
  const int resolution = onePageResolution(picture.p.xResolution, exif, picture.p.width, picture.p.height,
                                           host_.IntakeSettings().defaultResolution);
  bool converted = false;
  return takeAndRegister(picture, resolution, path, sourceType, progress, converted) ? kLoadImageLoaded
                                                                                     : kLoadImageUnreadable;
}

int COcrDwDoc::LoadImageFile(const std::string& path, CProgShow* progress, std::int16_t sourceType,
                             bool& askDuplicate, bool askEachPage) {
  if (path.find('?') != std::string::npos) return kLoadImageUnreadable;
  PictureHolder look;
  if (lookPage(path, 1, !quiet(), look) != kImgOk) return kLoadImageUnreadable;
  if (look.p.width <= kMinImageFileSide || look.p.height <= kMinImageFileSide) return kLoadImageUnreadable;
  if (look.p.pageCount > 1) return loadPages(path, look.p.pageCount, progress, askDuplicate, askEachPage);
  return loadOnePage(path, progress, sourceType, askDuplicate, askEachPage, look.p.width, look.p.height);
}

int COcrDwDoc::OpenImageFile(const std::string& path, bool& askDuplicate, bool askEachPage, bool progressWanted,
                             bool cancelButton, std::int16_t sourceType, CProgShow* progress) {
  if (!CanAddPage()) return kOpenImageStopped;
  std::unique_ptr<CProgShow> own;
  if (progress == nullptr && progressWanted) {
    own = std::make_unique<CProgShow>(host_.Views());
    own->text = cp932(path);
    if (own->Create()) {
      own->centerOnScreen();
      own->ShowCancelButton(cancelButton ? 1 : 0);
      own->show();
    }
    progress = own.get();
  } else if (progress != nullptr) {
    progress->SetPathText(cp932(path));
  }
  const int loaded = LoadImageFile(path, progress, sourceType, askDuplicate, askEachPage);
  int result = kOpenImageFailed;
  if (cancelButton && progress != nullptr && progress->cancelFlag() != 0) {
    result = kOpenImageStopped;
  } else if (loaded == kLoadImageUnreadable) {
    showStopMessage(message(kUnreadableFile, {cp932(path)}));
  } else if (loaded == kLoadImageLoaded) {
    result = kOpenImageLoaded;
  } else if (loaded == kLoadImageStopped) {
    result = kOpenImageStopped;
  }
  if (own) own->DestroyWindow();
  return result;
}

}  // namespace quvel::app
