#pragma once
// COcrDwView: the scrolling view of the image window. It shows the page
// image at one of nine reductions (from a reduced image made once per zoom
// step, or the page stretched), scrolls by scroll bars, wheel, hand tool,
// wheel-button anchor and edge scrolling, marks the rectangle the text view
// points at, and prints the page at its real size or fitted.
//
// The view paints from its state on every paint: the highlight and the
// anchor mark are drawn each time, never toggled. The layers of the areas,
// the touch-up tool and the text over the image paint over the page
// through ImageViewLayer.
//
// The scroll bars hold the scroll position in shown pixels, so that the
// engine's marks on the viewport (platform/ui/qt) find it there.

#include <QAbstractScrollArea>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/imageview/auto_scroll.h"
#include "app/imageview/image_view_host.h"
#include "app/imageview/image_view_state.h"
#include "app/imageview/print_geometry.h"
#include "app/recognition/recg_area.h"
#include "app/recognition/recognition_request.h"
#include "platform/base/global_memory.h"

class QPrinter;

namespace quvel::app {

class ImageCommands;

// The print command of the view.
inline constexpr int kCmdFilePrint = 57607;
// The table-cell number switch's command.
inline constexpr int kCmdToggleCellNumbers = 51630;
// Image-edit mode of SetViewMode (0 is recognition-area mode).
inline constexpr int kViewModeArea = 0;
inline constexpr int kViewModeEdit = 1;

// What the view's page image is: its handle (borrowed from the image
// document), size and resolution.
struct ImageSummary {
  GHandle image = nullptr;
  std::int16_t width = 0;
  std::int16_t height = 0;
  std::int16_t resolution = 0;
};

// Something drawn over the page: the area editor, the touch-up tool, the
// text over the image. Painted in the order added, after the page and its
// highlight, with the painter in client pixels.
class ImageViewLayer {
 public:
  virtual ~ImageViewLayer() = default;
  virtual void paint(QPainter& painter, const ImageViewState& state) = 0;
};

class COcrDwView : public QAbstractScrollArea, private AreaMouseHost {
  Q_OBJECT

 public:
  // `host` is borrowed and must outlive the view. The divisor starts at
  // `divisor` (the application's zoom).
  explicit COcrDwView(ImageViewHost& host, int divisor = 1, QWidget* parent = nullptr);
  // Writes the table-cell number switch back to the profile, and the area
  // editor's show-numbers switch.
  ~COcrDwView() override;

  // ---- The page
  // The document has a new page image (borrowed: the document owns and
  // frees it) of the given size; null for none. The reduced image is made
  // again.
  void SetPageImage(GHandle dib, int width, int height);
  void SetPageResolution(int dpi) { resolution_ = dpi; }
  // The reduced display image, rebuilt for the divisor and the page (none
  // at 1/1 and for a 1-bit page while 画像縮小表示色 is 1); freed.
  void MakeZoomedImage();
  void FreeZoomedImage();
  bool HasZoomedImage() const { return zoomed_ != nullptr; }

  // ---- Operations of the table
  ImageViewPos GetViewPosition() const { return state_.viewPosition(); }
  ImageSummary GetImageSummary() const;
  // 0 none, 518 hand, 519 zoom.
  void SetMouseTool(int tool);
  int MouseTool() const { return mouseTool_; }
  // 0 area mode, 1 image-edit mode: the tool goes back to none.
  void SetViewMode(int mode);
  int ViewMode() const { return viewMode_; }
  // The zoom command's change: ApplyZoom, the highlight brought into view
  // again, a repaint and zoomChanged.
  void ChangeZoom(int divisor);
  void ApplyZoom(int divisor);
  int CalcFitZoom() const;
  // Zooms through the application (divisor 0: the fit zoom), then scrolls
  // to (x, y).
  void SetZoomAndScroll(int divisor, int x, int y);
  ImageViewPos GetZoomAndScroll() const { return state_.viewPosition(); }
  static int GetZoomCommandId(int divisor) { return quvel::app::GetZoomCommandId(divisor); }
  // The highlight's colour (0x00BBGGRR); highlighting goes on.
  void SetHighlightColor(std::uint32_t colour);
  void SetHighlightRect(const Rect& image);
  // Moves the image window to one half of the MDI client area beside the
  // text view (layout 1 side by side, else one above the other; half 1
  // first), keeping its placement for RestoreArrangement.
  void ArrangeWithTextView(int layout, int half);
  void RestoreArrangement();
  // Hands the scroll position to the text view when SyncScale is on.
  void SyncTextViewScroll(int bits);
  void ScrollToImagePosition(int x, int y, const Rect* rect);
  bool IsPointOnImage(QPoint client) const;
  // Commands the view handles itself: line scrolling and printing. False
  // for any other id.
  bool OnCommand(int id);
  // The activation of its window: the status bar shows the resolution.
  void OnActivateView();
  // One move of the edge-scrolling loop: 0 nothing to do, 1 scrolling.
  int DragAutoScroll(Qt::MouseButtons buttons, QPoint client);

  // ---- Painting and printing
  // The page, its highlight and the layers within `exposed` (client pixels).
  void DrawView(QPainter& painter, const QRect& exposed);
  void DrawPageImage(QPainter& painter, const QRect& exposed);
  // Prints the page on `printer` (already set up); the placement used,
  // empty without a page.
  PrintPlacement PrintPage(QPrinter& printer);
  // The print command: the print dialog, then PrintPage.
  void OnFilePrint();

  // ---- Recognition areas
  // The area editor of this view (borrowed; null detaches). It follows the
  // view's zoom, scrolling, client size and page from then on; its
  // show-numbers switch comes from the profile (ShowRecgAreaNo) and goes
  // back there when it is detached or the view ends.
  void AttachAreaEditor(CRecgArea* editor);
  CRecgArea* AreaEditor() const { return areas_; }
  // The page image's fields of `request`, then the editor's attribute and
  // area-list pointers; with `selectionOnly` the unselected areas are
  // deleted first.
  void GetRecogInput(RecognitionRequest& request, bool selectionOnly);
  // Installs the page's area list and clears the selection.
  void SetAreaList(Fld* head);
  bool HasAreas() const { return areas_ != nullptr && areas_->HasAreas(); }
  bool HasSelectedArea() const { return areas_ != nullptr && areas_->HasSelection(); }
  int GetAreaCount() const { return areas_ != nullptr ? areas_->GetAreaCount() : 0; }
  int GetSelectedAreaIndex() const { return areas_ != nullptr ? areas_->GetSelectedIndex() : -1; }
  // The current area attributes; false without an editor.
  bool GetAreaAttr(AreaAttributes& out) const;
  // The picture and table areas as 18-byte records (tables with their
  // right edge negated), at most `max`; the count written.
  int GetSpecialAreaList(GHandle block, int max) const;
  // The editor's commands, each repainting where something changed: -1
  // without an n-th area; -1 with nothing to delete.
  int SelectAreaByNo(int n);
  int DeleteSelectedAreas();
  // The selected area's rectangle replaced (image pixels): -2 when it
  // leaves the page, -1 without a selection, else 0.
  int SetCurrentAreaRect(const Rect& image);
  // A new area (or invalid region in draw mode 1) of `image`: -2 when it
  // leaves the page, else the editor's CreateAreaFromRect.
  int CreateAreaFromRect(const Rect& image);
  // `area` (null: none) becomes the only selected area.
  int SelectArea(Fld* area);
  bool IsAreaOrderMode() const { return areas_ != nullptr && areas_->IsOrderMode(); }
  void StartAreaOrderMode();
  void EndAreaOrderMode();
  void ToggleAreaNumbers();
  // One attribute item of the selected areas (repainted unless deferred):
  // 1 when a selection took it.
  int SetAreaAttr(int item, int value, bool defer = false);
  void SetSelectedAreaCharKinds(int mask, int mask2);
  // Lays `rect` (image pixels) out at once with `attributes`; the engine's
  // result.
  int LayoutAreaNow(AreaAttributes& attributes, const Rect& rect, int flag);
  // The reorder sub-menu's commands (19000-19999): true when taken.
  bool OnAreaCommand(int command);
  // The context menu while it is open (null otherwise).
  QMenu* AreaContextMenu() const { return contextMenu_; }

  // ---- Image commands (ocr_dw_view_image.cpp)
  // The page's image commands (borrowed; null detaches): while their
  // reference-line dialog is open the left button draws the line, which
  // is painted over the page.
  void AttachImageCommands(ImageCommands* commands) { commands_ = commands; }
  ImageCommands* Commands() const { return commands_; }
  // Command 51630: the table cells' frames and numbers on or off.
  void ToggleCellNumbers();
  // The table cells of the engine's result in `painter` (client pixels).
  void DrawTableCells(QPainter& painter, bool withNumbers);
  // Where the engine's result list comes from (getRcgS_fld; tests put
  // their own).
  using ResultFields = std::function<const Fld*()>;
  void setResultFields(ResultFields fields) { resultFields_ = std::move(fields); }
  // The touch-up selection in image pixels in image-edit mode; empty
  // until the touch-up tool comes.
  Rect GetEditSelRect() const { return Rect{}; }
  // The recognised text over the image: the switch and the text view it
  // comes from (the overlay itself comes with the text view's drawing).
  void SetTextOverlay(bool on, void* textView);
  void* GetOverlayTextView() const { return overlayText_; }
  bool TextOverlayOn() const { return overlay_; }

  void addLayer(ImageViewLayer* layer) { layers_.push_back(layer); }
  void removeLayer(ImageViewLayer* layer);

  // What draws a template read or matched over the page on every paint,
  // after the layers: the painter, the divisor and the scroll position.
  // The engine's DispTemplate, which draws only while a template call of
  // this window has one; tests put their own.
  using TemplateOverlay = std::function<int(void* painter, int divisor, int scrollX, int scrollY)>;
  void setTemplateOverlay(TemplateOverlay overlay) { templateOverlay_ = std::move(overlay); }

  const ImageViewState& state() const { return state_; }
  const WheelAnchor& anchor() const { return anchor_; }
  const EdgeScroll& edgeScroll() const { return edge_; }
  bool edgeScrollRunning() const { return edgeTimer_.isActive(); }
  bool tableCellNumbers() const { return cellNumbers_ != 0; }
  void setTableCellNumbers(bool on) { cellNumbers_ = on ? 1 : 0; }

 signals:
  // After every zoom change (the frame's toolbar texts follow).
  void zoomChanged(int divisor);
  // After the scroll position changed (the area editor and the open dialogs
  // follow).
  void scrolled(quvel::app::ImageViewPos position);
  void viewModeChanged(int mode);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  // Context menus come from the area editor on a right release: the
  // window's own request (Shift+F10, the menu key) is swallowed.
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void syncScrollBars();
  // Hands zoom, scroll, client and image size to the area editor.
  void syncAreaEditor();
  void afterScroll(int bits);
  // The directions in which the position moved since `before`.
  int changedDirections(ImageViewPos before) const;
  // After the state scrolled: the scroll bars, a repaint and afterScroll,
  // when the position moved.
  void scrolledFrom(ImageViewPos before);
  void zoomAtPoint(QPoint client, bool zoomIn);
  void endAnchor();
  void edgeScrollTick();
  void updateAnchorMark();
  QRect anchorMarkRect() const;
  void leftRelease(QPoint client, int keys);
  // The area editor takes the left button and keys in area mode without
  // a mouse tool.
  bool areaEditorTakesMouse() const;
  // What the area editor asks of the view (ocr_dw_view_input.cpp).
  LabelFontMetrics LabelFont() const override { return areaLabelFont(); }
  void SetCursor(AreaCursor cursor) override;
  void ClosePropertyBar() override {}
  void HoverHint(int, int) override {}
  bool LayoutFieldConnect() const override;
  // The reference line over the page while its dialog is open.
  void drawReferenceLine(QPainter& painter);
  // A left press or drag that draws the reference line: true when taken.
  bool referenceLineMouse(QPoint client, bool press);
  void rightRelease(QMouseEvent* event);
  // The area editor's menu at client point `p`.
  void showAreaContextMenu(QPoint p);
  LabelFontMetrics areaLabelFont() const;
  void middleRelease();

  ImageViewHost& host_;
  ImageViewState state_;
  WheelAnchor anchor_;
  EdgeScroll edge_;
  QTimer edgeTimer_;
  GHandle page_ = nullptr;
  QImage pageImage_;
  UniqueGHandle zoomed_;
  QImage zoomedImage_;
  int resolution_ = 0;
  int mouseTool_ = kMouseToolNone;
  int viewMode_ = kViewModeArea;
  QPoint dragPoint_;
  bool rightBusy_ = false;
  bool syncingBars_ = false;
  QColor highlightColour_{127, 127, 0};
  int cellNumbers_ = 0;
  QPixmap mark_;
  QRect savedFrame_;
  std::vector<ImageViewLayer*> layers_;
  CRecgArea* areas_ = nullptr;
  QPointer<QMenu> contextMenu_;
  TemplateOverlay templateOverlay_;
  ImageCommands* commands_ = nullptr;
  ResultFields resultFields_;
  bool overlay_ = false;
  void* overlayText_ = nullptr;
};

}  // namespace quvel::app
