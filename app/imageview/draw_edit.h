#pragma once
// CDrawEdit: the image view's touch-up tool in image-edit mode. A black
// pencil, a white eraser, straight lines and a rectangular selection that
// moves with the mouse or the arrow keys, is inverted, deleted, cut,
// copied, pasted and dropped onto. Every change is drawn into a working
// copy of the page at its own depth, committed to the image document over
// the page's old bitmap header, and can be undone once.
//
// Points and rectangles are kept in display pixels (client point plus
// scroll position); image pixels are display pixels times the zoom divisor.
// Nothing is drawn on the screen here: the view paints the selection, its
// outline and the rubber line from the state (DrawState). Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/imageview/page_raster.h"
#include "platform/base/global_memory.h"
#include "platform/base/rect.h"

namespace quvel::app {

class COcrDwDoc;
class ImageCommandHost;
class PageEngine;

// Tool states.
inline constexpr int kToolPencil = 257;
inline constexpr int kToolEraser = 258;
inline constexpr int kToolSelect = 259;
inline constexpr int kToolFloating = 260;  // the selected piece lifted or moved
inline constexpr int kToolLine = 261;
// The passive state while the view's reference line takes the mouse.
inline constexpr int kToolPassive = 1025;

// Cursors the tool asks for: the resource numbers of the width cursors
// (260-264 pencil and line, 265-269 eraser), the move cursor, and the
// system's arrow and cross.
inline constexpr int kCursorArrow = 0;
inline constexpr int kCursorCross = 1;
inline constexpr int kCursorMove = 270;

// Keys the tool handles.
inline constexpr int kKeyLeft = 37;
inline constexpr int kKeyUp = 38;
inline constexpr int kKeyRight = 39;
inline constexpr int kKeyDown = 40;
inline constexpr int kKeyDelete = 46;

// The message for a piece that cannot be made (CP932).
const std::string& SelectionTooLargeMessage();

// What the image view does for the tool: where it is scrolled, its client
// size, repaints, cursor, the stop message and the clipboard.
class DrawEditView {
 public:
  virtual ~DrawEditView() = default;
  virtual RasterPoint ScrollPosition() = 0;  // display pixels
  virtual RasterPoint ClientSize() = 0;
  virtual void InvalidateClient(const Rect& client) = 0;
  virtual void SetToolCursor(int cursor) = 0;
  virtual void ShowStopMessage(const std::string& text) = 0;
  // The clipboard's picture replaced by `piece`: false when it could not.
  virtual bool PutClipboardImage(const PageRaster& piece) = 0;
  // The clipboard's picture; nothing when it holds none.
  virtual std::optional<PageRaster> ClipboardImage() = 0;
};

// What the view paints over the page, in display pixels.
struct DrawState {
  Rect tinted;             // the selection shown tinted (empty: none)
  Rect outline;            // the selection's outline while it is drawn
  Rect lifted;             // where a moved piece was lifted: white
  bool rubberLine = false;  // the line tool's line from lineFrom to lineTo
  RasterPoint lineFrom;
  RasterPoint lineTo;
  int penWidth = 1;        // screen pen for the rubber line and the stroke
  std::vector<RasterPoint> stroke;  // the pencil's or eraser's stroke so far
  bool strokeWhite = false;
};

class CDrawEdit {
 public:
  CDrawEdit(COcrDwDoc& doc, PageEngine& engine, ImageCommandHost& host, DrawEditView& view, int zoomDivisor);
  virtual ~CDrawEdit();
  CDrawEdit(const CDrawEdit&) = delete;
  CDrawEdit& operator=(const CDrawEdit&) = delete;

  void Begin();
  void End();
  void SetTool(int state);
  void SetPenWidth(int width);
  void SetZoom(int divisor);

  int state() const { return state_; }
  int penWidth() const { return penWidth_; }
  int zoomDivisor() const { return divisor_; }
  // Pen widths on the screen and on the image.
  int screenPenWidth() const { return screenPen_; }
  int imagePenWidth() const { return imagePen_; }
  // White pens (eraser) or black ones.
  bool whitePen() const { return state_ == kToolEraser; }
  // The current tool's width cursor.
  int WidthCursor() const;
  const Rect& selection() const { return selection_; }
  const Rect& liftRect() const { return lift_; }
  bool pieceLifted() const { return piece_.has_value(); }
  const std::vector<RasterPoint>& strokePoints() const { return points_; }

  // The selection in image pixels, or empty.
  Rect GetSelRect() const;
  void ClearSelection();
  void EraseSelection();
  // `display` (display pixels) becomes the selection, shown.
  void SelectRect(const Rect& display);
  // The page's image-edited flag (read and cleared by the main frame).
  int ImageEdited() const { return imageEdited_; }
  void SetImageEdited(int value) { imageEdited_ = value; }

  bool CanUndo() const { return undo_ != nullptr; }
  // The document's current image duplicated as the undo copy (the old one
  // freed), with the current page's source path.
  void SaveUndo();
  // The same for an image that is about to be replaced (`dib` borrowed).
  void SaveUndoOf(GHandle dib);
  void DiscardUndo();
  void Undo();

  void InvertSelection();
  void Cut();
  void Copy();
  void Paste();
  // A dropped picture placed with its top-left corner at client (x, y).
  bool PasteAt(const PageRaster& picture, int x, int y);
  // The selection's pixels as a packed bitmap with the page's resolution;
  // null without a selection or when it cannot be made.
  GHandle GetSelectionImage() const;
  // The selection's pixels; nothing without a selection.
  std::optional<PageRaster> SelectionPixels() const;

  // Client coordinates; `leftDown` is the left button held.
  bool OnLButtonDown(int x, int y);
  bool OnMouseMove(bool leftDown, int x, int y);
  bool OnLButtonUp(int x, int y);
  void OnKeyDown(int key, bool shift);
  void OnKeyUp(int key);
  // What the view paints after the page; `dragging` while the left button
  // is held.
  DrawState Draw(bool dragging) const;
  bool IsPointOnImage(int x, int y);

 private:
  RasterPoint toDisplay(int x, int y);
  bool displayOnImage(RasterPoint p) const;
  RasterPoint toStrokeImage(RasterPoint display) const;
  Rect toImage(const Rect& display) const;
  Rect toClient(const Rect& display);
  void makePens();
  std::uint32_t penValue(const PageRaster& raster, bool white) const;

  // The working copy of the page; nothing without a document image.
  std::optional<PageRaster> workingCopy() const;
  // The copy becomes the document's image (undo copy taken first).
  void commit(const PageRaster& copy);
  bool liftPiece();
  void moveSelection(RasterPoint to);
  void dropPiece();
  void fillSelectionWhite();
  void pasteRaster(const PageRaster& picture, RasterPoint imageTarget);
  void commitStroke();

  COcrDwDoc& doc_;
  PageEngine& engine_;
  ImageCommandHost& host_;
  DrawEditView& view_;

  int state_ = kToolSelect;
  int penWidth_ = 3;
  int divisor_ = 1;
  int screenPen_ = 1;
  int imagePen_ = 1;
  Rect selection_;
  Rect lift_;
  RasterPoint anchor_;
  RasterPoint current_;
  std::optional<PageRaster> piece_;
  GHandle undo_ = nullptr;
  std::vector<RasterPoint> points_;
  int imageEdited_ = 0;
  std::string savedSource_;
};

}  // namespace quvel::app
