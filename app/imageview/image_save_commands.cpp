// The image window's save commands (image_save_commands.h).

#include "app/imageview/image_save_commands.h"

#include "app/core/image_file_dialogs.h"
#include "app/core/message_boxes.h"
#include "app/core/path_names.h"
#include "app/imageview/image_pdf.h"
#include "app/imageview/ocr_dw_doc.h"
#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

constexpr const char* kUntitled = "Untitled";

// The single-page kind of a multi-page kind (the same compression).
int singlePageKind(int kind) {
  // Kinds without a case here, the PDF among them, come back unchanged, so the caller still has to
  // handle the PDF itself.
  switch (kind) {
    case kImageKindMultiTiff: return kImageKindTiff;
    case kImageKindMultiTiffHuffman: return kImageKindTiffHuffman;
    case kImageKindMultiTiffG3: return kImageKindTiffG3;
    case kImageKindMultiTiffG4: return kImageKindTiffG4;
    case kImageKindMultiTiffLzw: return kImageKindTiffLzw;
    default: return kind;
  }
}

// The folder of a chosen path.
std::string folderOf(const std::string& path) {
  // The cut falls just before the file name and leaves a trailing separator, which is then
  // removed.
  std::string folder = path.substr(0, FindFileNamePart(path));
  RemoveTrailingBackslash(folder);
  return folder;
}

}  // namespace

int OnImageSaveAs(COcrDwDoc& doc, ImageSaveCommandHost& host, int currentPageId) {
  CDrawFileSaveDlg dialog(host.LastImageKind());
  dialog.saveRange = CDrawFileSaveDlg::kRangeCurrent;
  dialog.currentImage = currentPageId;
  const std::optional<std::string> path = host.RunImageSaveDialog(dialog, kUntitled, host.LastImageFolder());
  if (!path) return 0;
  // Kind and range are read only after the dialog has run, since the values set above are just its
  // starting state.
  const int kind = dialog.GetImageKind();
  const bool current = dialog.saveRange == CDrawFileSaveDlg::kRangeCurrent;
  // A return added between here and the matching reset would leave the wait cursor on.
  host.SetWaitCursor(true);
  int result = 0;
  // The PDF is tested first because its save takes the scope as an argument and covers both
  // ranges.
  if (kind == kImageKindPdf) {
    result = doc.SavePagesAsPdf(*path, current);
  } else if (!isMultiPageImageKind(kind) && current) {
    result = doc.SaveImageFile(*path, kind, true);
  } else {
    // This takes a single-page kind with the range on all pages, and also each multi-page kind
    // whatever the range: a multi-page TIFF gets every page even when the current image is chosen.
    result = doc.SaveAllPagesToFile(*path, kind);
  }
  host.SetWaitCursor(false);
  // Kind and folder are remembered even when the save fails; after Cancel both stay as they were.
  host.SetLastImageKind(kind);
  host.SetLastImageFolder(folderOf(*path));
  return result;
}

int OnSaveImageSelection(COcrDwDoc& doc, ImageSaveCommandHost& host, const Rect& selection) {
  if (rectIsEmpty(selection)) return 0;
  CDrawFileSaveDlg dialog(host.LastImageKind());
  dialog.saveRange = CDrawFileSaveDlg::kRangeCurrent;
  dialog.currentImage = 1;
  // A selection belongs to one page, so the choice of all pages is switched off.
  dialog.allEnabled = false;
  const std::optional<std::string> path = host.RunImageSaveDialog(dialog, kUntitled, host.LastImageFolder());
  if (!path) return 0;
  // Only the folder is remembered here, not the kind, and it is stored before the PDF is turned
  // down, so it is kept in that case too.
  host.SetLastImageFolder(folderOf(*path));
  // Multi-page TIFF G4, for example, becomes TIFF G4, because one selection makes one image.
  const int kind = singlePageKind(dialog.GetImageKind());
  if (kind == kImageKindPdf) {
    (void)showMessageBox(mainWindow(), utf8ToCp932(kImagePdfNotYet, Unconvertible::Replace).value_or(""),
                         kMbOk | kMbIconInformation);
    return 0;
  }
  // The selection's right and bottom edges are outside it.
  return doc.SaveImageRegion(*path, kind, Rect{selection.x1, selection.y1, selection.x2 - 1, selection.y2 - 1}, 1);
}

}  // namespace quvel::app
