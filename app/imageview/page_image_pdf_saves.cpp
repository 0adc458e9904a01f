// COcrDwDoc: page images written as an image PDF (ocr_dw_doc.h): the saves
// of the image window and the folder watch, and the PDF of the pages handed
// to another program.

#include <string>
#include <vector>

#include "app/core/message_boxes.h"
#include "app/core/path_names.h"
#include "app/core/prog_show.h"
#include "app/core/small_dialogs.h"
#include "app/document/page_list.h"
#include "app/imageview/image_doc_host.h"
#include "app/imageview/image_pdf.h"
#include "app/imageview/ocr_dw_doc.h"
#include "app/settings/settings_values.h"
#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

constexpr std::string_view kSavingPdf = "PDFファイル保存中...";  // UTF-8
constexpr std::string_view kPdfFailed = "PDFファイルを作成できませんでした。";
// The main window stores the current page's state.
constexpr int kCmdStorePageState = 17008;

std::string cp932(std::string_view utf8) { return utf8ToCp932(utf8, Unconvertible::Replace).value_or(""); }

// A setting of the frame's section "Settings", or its default without the
// frame's settings.
int setting(const Settings* settings, std::string_view key, int fallback) {
  return settings != nullptr ? settings->intOf("Settings", key) : fallback;
}

}  // namespace

// Adds the pages in the order of `ids` and returns 1 when all are in, 0 at the first page that
// fails, or `kPdfSaveStopped` on a cancel. Nothing is written to the target here, so the caller
// can drop a half-filled `pdf`. An empty `ids` returns 1.
int COcrDwDoc::addPdfPages(ImagePdfFile& pdf, const std::vector<int>& ids, CProgShow* progress) {
  const Settings* settings = host_.FrameSettings();
  const int dpi = setting(settings, "ColorImageOutputDpi", 192);
  const int quality = setting(settings, "ImageSaveQuality", 30);
  for (int id : ids) {
    PageImageInfo info;
    // The last argument is false because the page goes into the PDF by its file path, not as a
    // bitmap. Callers that pass true receive `info.image` and have to release it.
    if (host_.PageList().GetPageImageInfo(id, info, false, false) == 0) return 0;
    const ImagePdfPage page{info.path, Rect{0, 0, info.width, info.height}, 1, dpi, quality};
    if (!pdf.AddPage(page)) return 0;
    if (progress != nullptr) {
      progress->bar.stepIt();
      if (progress->PumpAndCheckCancel() != 0) return kPdfSaveStopped;
    }
  }
  return 1;
}

// Builds the PDF in memory of the host's writer and saves it only when every page was added. A
// cancelled run returns `kPdfSaveStopped` with no file saved and no message, so callers must
// compare with 1 rather than test for non-zero.
int COcrDwDoc::savePdf(const std::string& path, const std::vector<int>& ids, CProgShow* progress, bool interactive) {
  std::unique_ptr<ImagePdfFile> pdf = host_.MakeImagePdf();
  // A host without a PDF writer hands back null. This message depends on `quiet()`, while the
  // failure message below depends on `interactive`.
  if (!pdf) {
    if (!quiet()) (void)showMessageBox(mainWindow(), cp932(kImagePdfNotYet), kMbOk | kMbIconInformation);
    return 0;
  }
  int result = addPdfPages(*pdf, ids, progress);
  pdf->SetCreator(kImagePdfCreator);
  pdf->SetProducer(kImagePdfCreator);
  if (result == 1 && !pdf->SaveAs(path)) result = 0;
  if (result == 0 && interactive) {
    // The writer's own text is shown as it comes; only the built-in fallback text is converted
    // from UTF-8.
    const std::string why = pdf->ErrorText();
    (void)showMessageBox(mainWindow(), why.empty() ? cp932(kPdfFailed) : why, kMbOk | kMbIconError);
  }
  return result;
}

int COcrDwDoc::SavePagesAsPdf(const std::string& path, bool currentPageOnly) {
  if (!confirmOverwrite(path)) return 0;
  // The frame stores the current page's state before the page list is read, so the ids and page
  // images below reflect it. A refused overwrite has already returned by then and changes nothing.
  host_.SendFrameCommand(kCmdStorePageState);
  CDrawListDlg& pages = host_.PageList();
  std::vector<int> ids;
  if (currentPageOnly) {
    ids.push_back(pages.GetCurPageId());
  } else {
    ids = imagePageIds();
  }
  const int count = currentPageOnly ? 1 : static_cast<int>(pages.size());
  CProgShow progress(host_.Views());
  (void)progress.Create();
  // One step is taken before the first page and one after each page: with 3 pages the range is
  // 0..5 and the bar stands at 4 when the last page is in.
  progress.bar.setRange(0, count + 2);
  progress.bar.setStep(1);
  progress.setCaption(cp932(kSavingPdf));
  progress.SetPathText(cp932(path));
  progress.centerOnScreen();
  progress.show();
  progress.bar.stepIt();
  const int result = savePdf(path, ids, &progress, true);
  progress.DestroyWindow();
  return result;
}

int COcrDwDoc::WritePageImagesPdf(const std::string& path, int kind, std::string* name, std::size_t nameSize) {
  host_.SendFrameCommand(kCmdStorePageState);
  std::vector<int> ids = host_.SelectedImagePageIds();
  if (ids.empty()) return kWritePdfFailed;
  CDrawListDlg& pages = host_.PageList();
  const int current = pages.GetCurPageId();
  bool allSelected = false;
  // Only a single selected page in a longer list leaves open whether one page or all are meant.
  // Several selected pages, or a list of one page, are taken as they are without a question.
  if (pages.size() > 1 && ids.size() == 1) {
    Settings* settings = host_.FrameSettings();
    int mode = setting(settings, "TansPageMode", 0);
    // Without frame settings the defaults apply: the question is asked, with mode 0 preset.
    // Cancelling returns before the selection or the settings are touched.
    if (setting(settings, "ShowTansPageSelection", 1) != 0) {
      int doNotAsk = 0;
      if (AskTransferPagesDialog(host_.Views(), mainWindow(), mode, doNotAsk) != kIdOk) return kWritePdfCancelled;
      if (settings != nullptr) {
        settings->intOf("Settings", "TansPageMode") = mode;
        // The stored flag is the inverse of the dialog's: `doNotAsk` 1 stores 0, and later calls
        // then use the stored mode without asking.
        settings->intOf("Settings", "ShowTansPageSelection") = doNotAsk != 0 ? 0 : 1;
      }
    }
    allSelected = mode == 1;
    if (allSelected) {
      host_.SelectAllPageItems();
    } else {
      host_.SelectOnlyPageItem(current);
    }
    // The selection has just changed, so the ids are read again. With 5 pages and mode 1, the one
    // id from above is replaced by those of all selected image pages.
    ids = host_.SelectedImagePageIds();
  }
  const int result = writeSelectedPagesPdf(path, kind, name, nameSize, ids);
  // Every page was selected for the PDF only: the current page again.
  if (allSelected) host_.SelectOnlyPageItem(current);
  return result;
}

// Makes a file name only when `kind` is not negative and `name` is given; otherwise the PDF goes
// to `path` unchanged. `name` is filled before the PDF is written, so it is set even when the save
// then fails.
int COcrDwDoc::writeSelectedPagesPdf(const std::string& path, int kind, std::string* name, std::size_t nameSize,
                                     const std::vector<int>& ids) {
  if (ids.empty()) return kWritePdfFailed;
  std::string target = path;
  if (kind >= 0 && name != nullptr) {
    if (host_.MakeTransferFileName(kind, target, nameSize) == 0) return kWritePdfFailed;
    MakeUniqueFileName(target);
    // `nameSize` counts the terminating zero: a 259-byte name fits a size of 260, a 260-byte name
    // is refused.
    if (target.size() + 1 > nameSize) return kWritePdfFailed;
    *name = target;
  }
  return savePdf(target, ids, nullptr, true) == 1 ? kWritePdfWritten : kWritePdfFailed;
}

}  // namespace quvel::app
