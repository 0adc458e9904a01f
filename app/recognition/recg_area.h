#pragma once
// The recognition-area editor's model: the page's area list (the engine's
// caller areas, made with create_userfld), the selection, the mapping
// between image pixels and view pixels and the read-only questions the view
// and the recognise loop ask. No widgets: the view passes client size,
// zoom and scroll in, and font metrics where a label is measured.

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/document/page_record.h"
#include "app/recognition/area_shapes.h"
#include "app/recognition/recg_area_commands.h"
#include "app/recognition/recg_area_mouse.h"
#include "app/recognition/recognition_request.h"
#include "platform/base/global_memory.h"
#include "platform/base/rect.h"
#include "records/records.h"

namespace quvel::app {

// Area codes as the area-kind commands set them.
enum : std::uint8_t {
  kRecgAreaAuto = 0,
  kRecgAreaTextWithPictures = 1,
  kRecgAreaText = 2,
  kRecgAreaSeparator = 252,
  kRecgAreaDeleteRange = 253,
  kRecgAreaPicture = 254,
  kRecgAreaTable = 255,
};

// One record of GetSpecialAreaRects: 16-bit list position from 0, then x1,
// y1, x2, y2 (32-bit; x2 negated for tables), little-endian.
inline constexpr std::size_t kSpecialAreaRecordSize = 18;

// The area state every view shares: the attributes the next new area gets
// and the selected area. The application owns one.
struct RecgAreaShared {
  AreaAttributes current{};
  Fld* selected = nullptr;
};

// What the editor needs of the main window.
class RecgAreaHost {
 public:
  virtual ~RecgAreaHost() = default;
  // The main window's default area attributes.
  virtual AreaAttributes DefaultAreaAttributes() const = 0;
  // The current attributes changed wholesale: the attribute state and the
  // area-number list follow them.
  virtual void AreaAttributesReset(const AreaAttributes& attributes) = 0;
  // Removes the laid-out result of the area at `rank` (DeleteFld).
  virtual void DeleteLaidOutField(int rank, std::uint8_t code) = 0;
};

// Label size in view pixels for the area at 1-based position `position`:
// (k × average width + 2) wide with k = 2 up to 99 and 3 above, (height +
// external leading + 2) high.
int labelDigits(int position);
int labelWidth(const LabelFontMetrics& font, int position);
int labelHeight(const LabelFontMetrics& font);

// View pixels of an image coordinate and back.
constexpr int imageToView(int image, int divisor, int scroll) { return image / divisor - scroll; }
constexpr int viewToImage(int view, int divisor, int scroll) { return (view + scroll) * divisor; }
// The image coordinate of a mouse position, in 16-bit arithmetic.
constexpr std::int16_t hitImagePoint(int view, int divisor, int scroll) {
  return static_cast<std::int16_t>(static_cast<std::int16_t>(view + scroll) * divisor);
}

class CRecgArea {
 public:
  CRecgArea(RecgAreaShared& shared, RecgAreaHost& host, int divisor, bool showNumbers);
  ~CRecgArea();
  CRecgArea(const CRecgArea&) = delete;
  CRecgArea& operator=(const CRecgArea&) = delete;

  // Setup and view state.
  void SetAreaList(Fld* head);
  Fld* GetAreaList() const { return head_; }
  Fld** AreaListSlot() { return &head_; }
  void SetImageSize(int clientWidth, int clientHeight, int imageWidth, int imageHeight);
  void SetViewSize(int clientWidth, int clientHeight);
  void SetScale(int divisor);
  void SetScrollX(int scroll);
  void SetScrollY(int scroll);
  void UpdateTrackRect();
  void StoreTrackRect();
  int Divisor() const { return divisor_; }
  int ScrollX() const { return scrollX_; }
  int ScrollY() const { return scrollY_; }
  const Rect& ClampRect() const { return clamp_; }
  const Rect& TrackRect() const { return track_; }
  void SetTrackRect(const Rect& r) { track_ = r; }
  const Rect& UnionRect() const { return union_; }
  // The rectangle being edited (the selected area's or an invalid
  // region's), or null.
  void SetCurrentRect(Fld* area) { current_ = area; }
  Fld* CurrentRect() const { return current_; }

  // Selection: the selected area and the marks, kept here rather than in
  // the nodes.
  void SetSelectedArea(Fld* area);
  void Mark(Fld* area, bool on);
  bool IsMarked(const Fld* area) const { return marks_.count(area) != 0; }
  void ClearSelection();
  void DeleteUnselected();

  // Queries.
  int HitTestArea(int x, int y) const;
  Fld* AreaAtPoint(const LabelFontMetrics& font, Fld* list, int x, int y) const;
  Fld* GetArea(int n) const;
  int GetAreaCount() const;
  int GetAreaIndex(const Fld* area) const;
  bool HasAreas() const { return GetAreaCount() > 0; }
  Fld* GetSelectedArea() const { return shared_.selected; }
  bool HasSelection() const { return shared_.selected != nullptr || CountSelected() > 0; }
  int CountSelected() const;
  int GetSelectedRect(Rect& out) const;
  int GetSelectedIndex() const;
  int GetAreaViewRect(int n, Rect& out) const;
  int GetAreaAttributes(int n, AreaAttributes& out) const;
  void GetCurrentAttributes(AreaAttributes& out) const;
  void CopyCurrentAttributes(AreaAttributes& out) const { out = shared_.current; }
  AreaAttributes* GetSelection(Fld*& head, Fld*& selected);
  int UnionAllAreas(Rect& out) const;
  bool IntersectsSelected(const Rect& r) const;
  int GetSpecialAreaRects(GHandle block, int capacity) const;
  void FillPageAreaInfo(PageImageInfo& info);
  void FillLayoutRequest(RecognitionRequest& request, bool dropUnselected);

  // The show-numbers flag (profile value Settings/ShowRecgAreaNo).
  bool ShowRecgAreaNo() const { return showNumbers_; }
  void SetShowRecgAreaNo(bool on) { showNumbers_ = on; }
  // Order mode: 0 off, n ≥ 1 the position the next clicked area takes.
  int OrderPosition() const { return orderPosition_; }
  void SetOrderPosition(int n) { orderPosition_ = n; }
  // 0 recognition areas, 1 invalid regions of the selected area, 2 separators.
  int DrawMode() const { return drawMode_; }
  // Changes the draw mode; in mode 1 the selected area's first invalid
  // region becomes current.
  void SetDrawMode(int mode);
  bool Tracking() const { return tracking_; }
  void SetTracking(bool on) { tracking_ = on; bandDrawn_ = on; }
  void SetCurrentSubArea(Fld* region) { currentSub_ = region; }

  // ---- Commands (recg_area_commands.cpp); they need the command host.
  void AttachCommandHost(AreaCommandHost* host) { commands_ = host; }
  void SelectAll();
  // -1 without an n-th area; 0.
  int SelectByNumber(int n);
  void LoadSelectionAttributes();
  void ApplyAttributes(const AreaAttributes& attributes);
  bool CanDeleteSubArea() const { return shared_.selected != nullptr && currentSub_ != nullptr; }
  // 0, or -1 with nothing to delete; `out` the deleted areas' union.
  int DeleteSelectedAreas(Rect& out);
  void DeleteSelected();
  int DeleteSelectedAndRedraw();
  // The area's rank among the laid-out areas up to and including it.
  int AreaRank(const Fld* area) const;
  void UpdateAreaLayout(Fld* area, bool force);
  int ClearLayoutInRect(const Rect& image);
  void ResetSelectedLayout();
  void SyncFieldAttribute(Fld* area, int mode);
  // 1 when a selection took the change, else 0.
  int SetAttributeItem(int item, int value, bool defer);
  // The selected area's character-kind masks (the second only above 0).
  void SetSelectedAreaCharKinds(int mask, int mask2);
  // The view's immediate layout of `rect` (image pixels) with `attributes`
  // (prepared in place) over the area list; the engine's result, -1
  // without a host.
  int LayoutAreaNow(AreaAttributes& attributes, const Rect& rect, int flag);
  // The area list was replaced (by the engine's layout): marks and
  // pointers into the old list are dropped.
  void AreaListReplaced();
  // The layout history (recg_area_layout_steps.cpp): one step back, one
  // step forward, the fields put in reading order again (mode 0 automatic,
  // 1 horizontal, 2 vertical, 3 in the order drawn). The area list follows
  // the engine's; the selection is cleared outside layout-processing mode
  // (after undo also when no area is left), the view repainted. Reordering
  // stores the page's layout state. The engine's result; -1 without a host.
  int UndoLayoutStep();
  int RedoLayoutStep();
  int ReorderLayoutAreas(int mode);

  void ToggleAreaNumbers() { showNumbers_ = !showNumbers_; }
  void StartOrderMode() { orderPosition_ = 1; }
  bool IsOrderMode() const { return orderPosition_ > 0; }
  void EndOrderMode() { orderPosition_ = 0; }
  // A press in order mode at view pixel (x, y).
  void OrderClick(const LabelFontMetrics& font, int x, int y);
  // The reorder sub-menu's choice of position k for the area right-clicked.
  void ReorderArea(const LabelFontMetrics& font, int k);
  // A right release at view pixel (x, y): the point kept, the area under it
  // (returned, or null) selected unless in draw mode 1.
  Fld* OnRButtonUp(const LabelFontMetrics& font, int x, int y);
  // What the context menu shows for the area `under` (may be null).
  AreaMenuState ContextMenuState(const Fld* under) const;

  // ---- Mouse editing (recg_area_mouse.cpp): view pixels and key flags in.
  void AttachMouseHost(AreaMouseHost* host) { mouse_ = host; }
  void OnMouseMove(int keys, int x, int y);
  void OnLButtonDown(int keys, int x, int y);
  void OnLButtonUp(int keys, int x, int y);
  // True when the key was taken (Delete with a selection).
  bool OnKeyDown(int key);
  // Always 1.
  int SelectArea(Fld* area);
  // 0, or -1 without a selection.
  int SetSelectedRect(const Rect& image);
  // 0, or -1 when the rectangle misses the selected area (draw mode 1) or
  // no memory is left; in draw mode 1 `image` is clipped to the area.
  int AddArea(Rect& image);
  // The selected area's position, 0 in layout-processing mode, negative on
  // failure.
  int CreateAreaFromRect(const Rect& image);
  void SelectRange(Fld* clicked);
  void SelectInBand(const Rect& band);
  // Each invalid region of `area` cut to the area; empty ones freed.
  void ClipSubAreas(Fld* area);
  int HoverCode() const { return hover_; }
  bool BandDrawn() const { return bandDrawn_; }

  // Drawing, as shapes in client pixels appended to `out`.
  void Paint(const AreaPaintEnvironment& env, std::vector<AreaShape>& out);
  void DrawOutlines(const AreaPaintEnvironment& env, std::vector<AreaShape>& out) const;
  void DrawHighlight(const Fld* area, std::vector<AreaShape>& out) const;
  void DrawHandles(std::vector<AreaShape>& out) const;
  void DrawSubAreas(const Fld* area, std::vector<AreaShape>& out) const;
  // One area's label (`area` not null) or every area's.
  void DrawLabels(const AreaPaintEnvironment& env, const Fld* area, bool skipSelected, std::vector<AreaShape>& out);
  void DrawAreaIcons(const AreaPaintEnvironment& env, const Fld* area, int x, int y,
                     std::vector<AreaShape>& out) const;
  void DrawTrackRect(const AreaPaintEnvironment& env, bool statePen, std::vector<AreaShape>& out) const;
  // The client rectangle to repaint for a label at image point (x, y);
  // empty with no areas.
  Rect InvalidateLabel(const AreaPaintEnvironment& env, int x, int y) const;
  // Where the selected area's number was last drawn (image pixels).
  int LastLabelX() const { return lastLabelX_; }
  int LastLabelY() const { return lastLabelY_; }

 private:
  Rect toView(const Rect& image) const;
  void recomputeClamp(int clientWidth, int clientHeight);
  void recomputeUnion();
  void drawLabel(const Fld& area, int position, const LabelFontMetrics& font, const AreaPaintEnvironment& env,
                 std::vector<AreaShape>& out) const;

  int deleteSubArea(Rect& out);
  // Unlinks and frees `area`, its rectangle united into `out` and the ruled
  // lines touching it dropped.
  void removeArea(Fld* area, Rect& out, bool first);
  void layOutDeleteRange(const Rect& rect, int flag);
  void afterDelete();
  void selectOnly(Fld* area);
  void reselect(int position, const AreaAttributes& attributes);
  bool layoutProcessing() const;
  void pressNewRect(int x, int y);
  void selectWithModifier(Fld* area);
  void dragTo(int keys, int x, int y);
  bool releaseNewRect();
  void restoreSavedSelection();
  void releaseFinish();
  void layoutReleased();
  bool ruledCell(int viewX, int viewY, Rect& cellView) const;
  int layOutWithCodes(const Rect& image);

  RecgAreaShared& shared_;
  RecgAreaHost& host_;
  AreaCommandHost* commands_ = nullptr;
  // View point of the last right release.
  int rightX_ = 0, rightY_ = 0;
  Fld* current_ = nullptr;
  Fld* savedSelected_ = nullptr;
  Fld* currentSub_ = nullptr;
  Fld* savedSub_ = nullptr;
  int lastLabelX_ = 0;
  int lastLabelY_ = 0;
  int orderPosition_ = 0;
  Rect union_{};
  Rect clamp_{};
  Rect track_{};
  std::int16_t pressX_ = 0, pressY_ = 0, lastX_ = 0, lastY_ = 0;
  bool tracking_ = false;
  AreaMouseHost* mouse_ = nullptr;
  int hover_ = 16;
  int modifier_ = 0;
  bool bandDrawn_ = false;
  bool moved_ = false;
  Rect pressRect_{};
  Rect pressCurrent_{};
  int clientWidth_ = 0;
  int clientHeight_ = 0;
  int divisor_ = 1;
  int scrollX_ = 0;
  int scrollY_ = 0;
  int imageWidth_ = 0;
  int imageHeight_ = 0;
  char areaFileName_[260] = {};
  std::int16_t pageNo_ = -1;
  int drawMode_ = 0;
  bool showNumbers_ = false;
  std::unordered_set<const Fld*> marks_;
  Fld* head_ = nullptr;
};

}  // namespace quvel::app
