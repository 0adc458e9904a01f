#pragma once
// The image window's two save commands without a window: "名前を付けて保存"
// (1299), the page image, every page or an image PDF through the page-image
// save dialog; "画像－選択範囲の保存(&G)..." (32775), the touch-up
// selection as one image file. The frame runs the dialog and keeps the
// last folder and kind.

#include <optional>
#include <string>

#include "platform/base/rect.h"

namespace quvel::app {

class CDrawFileSaveDlg;
class COcrDwDoc;

inline constexpr int kCmdSavePageImageAs = 1299;
inline constexpr int kCmdSaveImageSelection = 32775;

class ImageSaveCommandHost {
 public:
  virtual ~ImageSaveCommandHost() = default;
  // Runs the page-image save dialog over `dialog` proposing `fileName` in
  // `folder` (UTF-8): the chosen path, nullopt on Cancel.
  virtual std::optional<std::string> RunImageSaveDialog(CDrawFileSaveDlg& dialog, const std::string& fileName,
                                                        const std::string& folder) = 0;
  // The last folder of page images (UTF-8) and the last image kind.
  virtual std::string LastImageFolder() = 0;
  virtual void SetLastImageFolder(const std::string& folder) = 0;
  virtual int LastImageKind() = 0;
  virtual void SetLastImageKind(int kind) = 0;
  virtual void SetWaitCursor(bool on) { (void)on; }
};

// 1299: the dialog opens on the last kind with the current image as scope
// (`currentPageId` -1 when the image window is hidden). PDF: the
// document's PDF save of the scope; a single-image kind with the current
// image: the page's save; otherwise every page. The document's result; 0
// on Cancel.
int OnImageSaveAs(COcrDwDoc& doc, ImageSaveCommandHost& host, int currentPageId);

// 32775: nothing (0) for an empty selection (right and bottom edges
// outside it). The dialog takes the current
// image only; a multi-page kind saves the selection as the TIFF of the
// same compression, the PDF is not available here. SaveImageRegion's
// result with the divisor 1.
int OnSaveImageSelection(COcrDwDoc& doc, ImageSaveCommandHost& host, const Rect& selection);

}  // namespace quvel::app
