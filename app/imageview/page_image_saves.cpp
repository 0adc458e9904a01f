// COcrDwDoc: page images written to files (ocr_dw_doc.h): the current page,
// a part of it, every page, a list of pages, image PDFs and the layout
// engine's image. The writers of one image are in page_image_writers.cpp.


#include <filesystem>
#include <system_error>

#include "app/core/dialog_views.h"
#include "app/core/message_boxes.h"
#include "app/core/message_dialogs.h"
#include "app/core/path_names.h"
#include "app/core/picture_holder.h"
#include "app/core/dib_pictures.h"
#include "app/core/prog_show.h"
#include "app/document/page_list.h"
#include "app/imageview/image_doc_host.h"
#include "app/imageview/image_pdf.h"
#include "app/imageview/ocr_dw_doc.h"
#include "app/imageview/page_engine.h"
#include "app/imageview/page_image_writers.h"
#include "app/imageview/pict_reductions.h"
#include "platform/base/cp932.h"
#include "platform/base/pending_file.h"
#include "platform/imageio/imageio.h"

namespace quvel::app {
namespace {

// The dialogs' and messages' texts, UTF-8.
constexpr std::string_view kSavingImage = "画像の保存中...";
constexpr std::string_view kExistsQuestion = "%s は既に存在します。\n上書きしますか？";
constexpr std::string_view kPagesLost = "次のページを保存できませんでした: ";
// Bytes a path of the folder-watch saves may take before the extension.
constexpr int kPathRoom = 247;

std::string cp932(std::string_view utf8) { return utf8ToCp932(utf8, Unconvertible::Replace).value_or(""); }

// Puts the path in by text replacement, not by a format call, so a percent sign in a file name has
// no effect. The question text must keep its `%s`; without it `find` returns npos and `replace`
// throws.
std::string existsQuestion(const std::string& path) {
  std::string text = cp932(kExistsQuestion);
  text.replace(text.find("%s"), 2, cp932(path));
  return text;
}

// The overload with an error code does not throw for a file system error. A path that cannot be
// examined counts as absent, so no overwrite question follows.
bool exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

// A progress dialog of the saves: caption, the path in its text line, a
// bar of 0..`high`, centred; shown only when `show`.
void openProgress(CProgShow& progress, std::string_view caption, const std::string& path, int high, bool show,
                  bool cancelButton) {
  (void)progress.Create();
  progress.bar.setRange(0, high);
  progress.bar.setStep(1);
  progress.setCaption(cp932(caption));
  progress.SetPathText(cp932(path));
  progress.ShowCancelButton(cancelButton ? 1 : 0);
  progress.centerOnScreen();
  if (show) progress.show();
}

// The longest prefix of the UTF-8 `name` of at most `room` bytes that ends
// on a character boundary.
std::string cutToRoom(const std::string& name, std::size_t room) {
  // A name that fits returns here, so `name[cut]` below stays inside the string.
  if (name.size() <= room) return name;
  // Steps back while the first dropped byte is a UTF-8 continuation byte. With `room` 10 and a
  // three-byte character at bytes 8 to 10, `cut` goes 10, 9, 8 and the whole character is dropped;
  // if a new character starts at byte 10, all 10 bytes stay.
  std::size_t cut = room;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return name.substr(0, cut);
}

// A page's image as a picture, reduced to 1 bit when `oneBit`: false when
// it cannot be loaded, converted or reduced.
bool loadPagePicture(const CDrawListDlg& pages, int id, bool oneBit, PictureHolder& picture) {
  PageImageInfo info;
  if (pages.GetPageImageInfo(id, info, false, true) == 0 || info.image == nullptr) return false;
  // Takes ownership at once, so the bitmap is released whether or not the conversion and reduction
  // succeed.
  const UniqueGHandle image(info.image);
  if (!ConvertDibHandleToPict(image.get(), &picture.p)) return false;
  // A picture that already has 1 bit skips the reduction. No question is asked here;
  // `SaveAllPagesToFile` asks once before the pages are read, and the folder watch reduces without
  // asking.
  return !oneBit || picture.p.bitsPerPixel <= 1 || ReduceToOneBitPict(&picture.p) == 1;
}

// A multi-page TIFF written into a pending file beside the target and moved
// over the target only once complete; dropped otherwise.
class StagedMultiPageTiff {
 public:
  explicit StagedMultiPageTiff(std::string target) : target_(std::move(target)) {}
  ~StagedMultiPageTiff() { drop(); }
  StagedMultiPageTiff(const StagedMultiPageTiff&) = delete;
  StagedMultiPageTiff& operator=(const StagedMultiPageTiff&) = delete;

  bool open() {
    if (!pending_.open(target_)) return false;
    if (MTIFFOpen(pending_.temporaryPath().c_str()) != kImgOk) {
      pending_.discard();
      return false;
    }
    // Set only after the TIFF is open, so that `finish` and the destructor never close one that
    // was not opened.
    open_ = true;
    return true;
  }
  bool append(const CPICT_INFO& picture) { return AppendToMultiPageTiffFileFromCPict(&picture) == kImgOk; }
  // Closes the file; puts it in place when `complete`: true when it is.
  bool finish(bool complete) {
    if (!open_) return false;
    // Cleared first, so the destructor does not close the file a second time after `finish`.
    open_ = false;
    // The file is closed before it is moved over the target, and a failed close prevents the move
    // even when every page was appended.
    const bool closed = MTIFFClose() == kImgOk;
    if (closed && complete) return pending_.commit();
    pending_.discard();
    return false;
  }

 private:
  void drop() {
    if (open_) (void)finish(false);
  }

  std::string target_;
  PendingFile pending_;
  bool open_ = false;
};

}  // namespace

// The default for hosts without a PDF writer: `savePdf` sees the null and returns 0.
std::unique_ptr<ImagePdfFile> ImageDocHost::MakeImagePdf() { return nullptr; }

// ---- Shared parts

bool COcrDwDoc::confirmOverwrite(const std::string& path) {
  if (!exists(path)) return true;
  // Cancel is the default button, so pressing Enter by habit does not overwrite the file.
  return showMessageBox(mainWindow(), existsQuestion(path), kMbOkCancel | kMbIconQuestion | kMbDefButton2) == kIdOk;
}

// Writes one bitmap through the writer of `code`. The progress dialog is created even when `show`
// is false, because the writers are given its address. Multi-page codes, the PDF code and unknown
// codes have no writer here and return 0. `SaveDibAsCode` has the same list of codes, so a new
// single-image format belongs in both.
int COcrDwDoc::saveDibWithDialog(const std::string& path, int code, GHandle dib, bool show, bool askColour) {
  CProgShow progress(host_.Views());
  openProgress(progress, kSavingImage, path, 100, show, false);
  int result = 0;
  switch (code) {
    case 1: result = SaveDibAsBmp(path, dib, &progress); break;
    case 2:
    case 3:
    case 4:
    case 5:
    case 13: result = SaveDibAsTiff(path, dib, &progress, code, askColour); break;
    case 11: result = SaveDibAsJpeg(path, dib, &progress); break;
    case 12: result = SaveDibAsPng(path, dib, &progress); break;
    default: break;
  }
  progress.DestroyWindow();
  return result;
}

std::vector<int> COcrDwDoc::imagePageIds() const {
  std::vector<int> ids;
  CDrawListDlg& pages = host_.PageList();
  // `position` is the cursor of the walk and must live across both calls; the first id that is not
  // positive ends it.
  int position = 0;
  for (int id = pages.GetAdjacentPage(nullptr, position, 1, true, false); id > 0;
       id = pages.GetAdjacentPage(nullptr, position, 1, true, false)) {
    ids.push_back(id);
  }
  return ids;
}

// The numbers are 1-based places in the list that was saved, not page ids: if the second and fifth
// pages failed, the message ends in "2, 5".
void COcrDwDoc::reportLostPages(const std::vector<int>& lost) {
  if (lost.empty() || quiet()) return;
  std::string text = cp932(kPagesLost);
  for (std::size_t i = 0; i < lost.size(); ++i) text += (i == 0 ? "" : ", ") + std::to_string(lost[i]);
  (void)showMessageBox(mainWindow(), text, kMbOk | kMbIconError);
}

// ---- The current page and a part of it

int COcrDwDoc::SaveImageFile(const std::string& path, int code, bool showProgress) {
  if (image_ == nullptr) return 0;
  if (!confirmOverwrite(path)) return 0;
  return saveDibWithDialog(path, code, image_, showProgress);
}

int COcrDwDoc::SaveImageFileUnasked(const std::string& path, int code) {
  if (image_ == nullptr) return 0;
  // Neither the dialog nor the colour question appears, so for codes 3 to 5 a deeper picture is
  // reduced to 1 bit without asking.
  return saveDibWithDialog(path, code, image_, false, false);
}

int COcrDwDoc::SaveImageRegion(const std::string& path, int code, const Rect& rect, int divisor) {
  // A divisor below 1 would divide by zero or give a scale that does not shrink. A divisor of 4
  // gives the scale 0.25.
  if (image_ == nullptr || divisor < 1) return 0;
  // The cropped bitmap is a separate one owned here and released after the save; `image_` still
  // belongs to the document.
  const UniqueGHandle part(CropAndShrinkDib(image_, rect, 1.0 / divisor));
  if (!part) return 0;
  return saveDibWithDialog(path, code, part.get(), true);
}

// ---- Every page

int COcrDwDoc::savePagesAsMultiPageTiff(const std::string& path, int code, const std::vector<int>& ids,
                                        CProgShow* progress, std::vector<int>& lost) {
  // Dereferenced without a test, so `code` must be one that `imageFormatFields` knows. Both
  // callers check this and `multiPage` first.
  const ImageFormatFields fields = *imageFormatFields(code);
  StagedMultiPageTiff file(path);
  if (!file.open()) return 0;
  bool cancelled = false;
  for (std::size_t i = 0; i < ids.size() && !cancelled; ++i) {
    PictureHolder picture;
    // A failed page does not end the loop: the remaining pages are still tried so that the message
    // can name every lost one. The file is discarded all the same.
    bool written = loadPagePicture(host_.PageList(), ids[i], fields.oneBitOnly, picture);
    if (written) {
      picture.p.tiffCompression = fields.compression;
      picture.p.tiffOption = 0;
      written = file.append(picture.p);
    }
    if (!written) lost.push_back(static_cast<int>(i + 1));
    if (progress != nullptr) {
      // Two steps a page match the range set by `SaveAllPagesToFile`, where 5 pages give 0..10.
      progress->bar.stepIt();  // the page
      progress->bar.stepIt();  // its write
      cancelled = progress->PumpAndCheckCancel() != 0;
    }
  }
  // All or nothing: one lost page, a cancel or an empty list discards the pending file and returns
  // 0. With three pages and the second unreadable, `lost` is {2} and an existing target keeps its
  // old content.
  return file.finish(lost.empty() && !cancelled && !ids.empty()) ? 1 : 0;
}

int COcrDwDoc::savePagesAsNumberedFiles(const std::string& path, int code, const std::vector<int>& ids,
                                        CProgShow* progress, std::vector<int>& lost) {
  // `InsertFileNumber` is given the extension without its dot, hence the `substr(1)`.
  const std::string extension(GetImageFileExtension(code).substr(1));
  bool overwriteAll = false;
  int result = 0;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    // Starts from the unnumbered path each time, so the numbers do not pile up in the name.
    std::string name = path;
    InsertFileNumber(name, extension, static_cast<std::uint16_t>(i + 1));
    if (!overwriteAll && exists(name)) {
      CJudgeDlg question(host_.Views(), mainWindow());
      question.message = existsQuestion(name);
      const int answer = question.doModal();
      // Files written before a cancel stay on disk; only the result is 0.
      if (answer == kIdCancel) return 0;
      // A declined page is neither lost nor a step of the bar, and `result` keeps the value of the
      // page before it. If every page is declined, the result is 0.
      if (answer == kIdNo) continue;
      if (answer == CJudgeDlg::kResultOverwriteAll) overwriteAll = true;
    }
    PageImageInfo info;
    UniqueGHandle image;
    if (host_.PageList().GetPageImageInfo(ids[i], info, false, true) != 0) image.reset(info.image);
    result = image ? SaveDibAsCode(name, image.get(), nullptr, code) : 0;
    if (result == 0) lost.push_back(static_cast<int>(i + 1));
    if (progress != nullptr) {
      progress->bar.stepIt();
      // Stopping here keeps the files written so far, and the result is that of the last page
      // tried unless some page was lost.
      if (progress->PumpAndCheckCancel() != 0) break;
    }
  }
  return lost.empty() ? result : 0;
}

int COcrDwDoc::SaveAllPagesToFile(const std::string& path, int code) {
  const std::optional<ImageFormatFields> fields = imageFormatFields(code);
  // The PDF code has fields but file type 0, so it is turned away here like an unknown code.
  if (!fields || fields->fileType == 0) return 0;
  (void)StoreToPageList();
  const std::vector<int> ids = imagePageIds();
  CProgShow progress(host_.Views());
  // A multi-page TIFF counts each page twice, once for the page and once for its write; numbered
  // files count it once.
  const int steps = static_cast<int>(ids.size()) * (fields->multiPage ? 2 : 1);
  openProgress(progress, kSavingImage, path, steps, true, true);
  int result = 0;
  std::vector<int> lost;
  // The colour question is asked once for the whole run, since the page writers below reduce
  // without asking. A refusal leaves `lost` empty, so 0 is returned with no message about lost
  // pages.
  if (!fields->oneBitOnly || askColourReduction()) {
    result = fields->multiPage ? savePagesAsMultiPageTiff(path, code, ids, &progress, lost)
                               : savePagesAsNumberedFiles(path, code, ids, &progress, lost);
  }
  progress.DestroyWindow();
  reportLostPages(lost);
  return result;
}

// ---- A list of pages (the folder watch)

int COcrDwDoc::savePagesAsUniqueFiles(const std::string& path, int code, const std::vector<int>& ids,
                                      std::vector<int>& lost) {
  int result = 0;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    PageImageInfo info;
    UniqueGHandle image;
    if (host_.PageList().GetPageImageInfo(ids[i], info, false, true) != 0) image.reset(info.image);
    // The name is made unique just before each write, so it has to be chosen after the previous
    // page's file is on disk; choosing all names beforehand could give the same one twice.
    std::string name = path;
    MakeUniqueFileName(name);
    result = image ? SaveDibAsCode(name, image.get(), nullptr, code) : 0;
    if (result == 0) lost.push_back(static_cast<int>(i + 1));
  }
  return lost.empty() ? result : 0;
}

int COcrDwDoc::SavePagesToFile(const std::string& folder, const std::string& baseName, int code,
                               const std::vector<int>& pageIds) {
  const std::string_view extension = GetImageFileExtension(code);
  // The base name gets what folder and extension leave over: a 40-byte folder and ".tif" leave 247
  // - 4 - 40 = 203 bytes. The sum is done in `int` so that an overlong folder gives a negative
  // number and is refused, instead of wrapping to a huge size.
  const int room = kPathRoom - static_cast<int>(extension.size()) - static_cast<int>(folder.size());
  if (room <= 0) return 0;
  std::string path = joinPath(folder, cutToRoom(baseName, static_cast<std::size_t>(room)) + std::string(extension));
  const std::optional<ImageFormatFields> fields = imageFormatFields(code);
  std::vector<int> lost;
  int result = 0;
  if (fields && fields->multiPage) {
    MakeUniqueFileName(path);
    result = savePagesAsMultiPageTiff(path, code, pageIds, nullptr, lost);
  } else if (code == 10) {
    MakeUniqueFileName(path);
    result = savePdf(path, pageIds, nullptr, false) == 1 ? 1 : 0;
  } else if (fields) {
    result = savePagesAsUniqueFiles(path, code, pageIds, lost);
  }
  reportLostPages(lost);
  return result;
}

// ---- The layout engine's image

int COcrDwDoc::SaveLayoutImage(const std::string& path, int code) {
  const CPICT_INFO* layout = engine_.GetLayoutImage();
  if (layout == nullptr) return 0;
  // Only the structure is copied, so the save fields set below do not change the engine's own
  // picture. The pixels must not be freed here.
  CPICT_INFO picture = *layout;  // borrows the engine's pixels
  const std::optional<ImageFormatFields> fields = imageFormatFields(code);
  // For a multi-page, PDF or unknown code the copy keeps the file type and compression it came
  // with from the engine.
  const bool known = fields && !fields->multiPage && fields->fileType != 0;
  if (known) {
    const bool needsOneBit = code == 3 || code == 4 || code == 5 || code == 13;
    // The picture is not reduced here: for these codes anything but 1 bit is refused and nothing
    // is written.
    if (needsOneBit && picture.bitsPerPixel != 1) return 0;
    (void)setPictureSaveFields(picture, code);
  }
  const std::string name = cutToRoom(path, 259);  // the engine takes a 260-byte buffer
  // The picture holds only a pointer into `name`, which therefore has to outlive the save call.
  picture.filePath = name.c_str();
  return SaveImageFileProc(&picture) == kImgOk ? 1 : 0;
}

}  // namespace quvel::app
