#pragma once
// What the image document asks of its view (the image window's view with
// its area editor, touch-up tool and partial image window). The view sets
// itself on the document; without one the document does its work alone.

#include "platform/base/global_memory.h"
#include "platform/ui/engine_ui.h"
#include "records/records.h"

namespace quvel::app {

struct PageImageInfo;

class PageImageView {
 public:
  virtual ~PageImageView() = default;

  // The document has a new image of the given size.
  virtual void SetPageImage(GHandle dib, int width, int height) = 0;
  // The area editor takes the page's areas from the layout state of `info`.
  virtual void SetAreaList(const PageImageInfo& info) = 0;
  // The area editor fills the layout state of `info`.
  virtual void FillPageAreaInfo(PageImageInfo& info) = 0;
  virtual void ClearAllAreas(int flag) = 0;
  // The touch-up tool's selection cleared and its undo copy discarded.
  virtual void ClearTouchUp() = 0;
  // The area attributes that rotation and skew correction go by; null for
  // the engine's automatic ones.
  virtual const AreaAttributes* GetAreaAttr() = 0;
  // The view's window (the engine draws on it while it finds ruled lines).
  virtual ui::WindowRef Window() = 0;

  // The partial image window.
  virtual bool PartialImageWindowOpen() = 0;
  virtual void ClosePartialImageWindow() = 0;
  // Shows it again with the engine's new layout image.
  virtual void ShowPartialImageWindow() = 0;
};

}  // namespace quvel::app
