#pragma once
// What the area editor's commands (deleting, attribute items, order mode,
// the context menu) need of the view and the main window, the table of
// attribute items, and the context menu as data for the view's pop-up.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/core/frame_services.h"
#include "app/recognition/engine_calls.h"
#include "platform/base/rect.h"
#include "records/records.h"

namespace quvel::app {

class CRecgArea;

// The view and the program around the editor, as its commands see them.
class AreaCommandHost {
 public:
  virtual ~AreaCommandHost() = default;
  virtual FrameServices& Frame() = 0;
  virtual const EngineCalls& Engine() const = 0;
  // An image view shows the page (immediate layout needs one).
  virtual bool HasImageView() const = 0;
  // The window the engine's layout reports to.
  virtual void* LayoutWindow() = 0;
  // The Chinese engine's language set from the frame's settings.
  virtual void SetChineseEngineLanguage() = 0;
  // The frame's indent-split setting.
  virtual bool IndentSplit() const = 0;
  // Item 25 of the automatic-processing list, handed to the layout.
  virtual int LayoutProcessValue() const = 0;
  // The current page's second layout-image option word.
  virtual int PageSecondOptionWord() const = 0;
  // The page's description to the page list and its layout file saved.
  virtual void StoreLayoutState() = 0;
  // The view's SelectAreaByNo: the n-th area selected and repainted.
  virtual int SelectAreaByNo(int n) = 0;
  // The current page laid out again (the layout loop with 0).
  virtual void LayoutCurrentPage() = 0;
  virtual bool Automated() const = 0;
  virtual void Repaint() = 0;
};

// ---- Attribute items (SetAttributeItem)

enum class AttributeItemKind : std::uint8_t {
  kLayout,  // the change needs a new layout
  kOutput,  // only the output changes: pushed into the result field
};

// How an item writes its value.
enum class AttributeEffect : std::uint8_t {
  kByte,         // the low byte of the value at `offset`
  kWord,         // the value as 16 bits at `offset`
  kLowByteOfWord,  // the low byte of the value into the low byte of the word at `offset`
  kCode,         // the area code
  kLanguage,     // 99 mixed Japanese and European, else a language code
  kLayoutStyle,  // direction, one-field switch and both column counts
  kTextFlow,     // 0 horizontal, 1 vertical, other automatic
  kRuby,         // ruby delete and insert bytes from `offset` (the pair)
};

struct AttributeItem {
  int item = 0;
  AttributeItemKind kind = AttributeItemKind::kLayout;
  int syncMode = 0;  // ChangeFldForm type of an output item
  AttributeEffect effect = AttributeEffect::kByte;
  std::size_t offset = 0;  // byte or word items; kRuby: 0 delete, 1 insert, 2 neither
};

// The item's entry, or null for an item no command sets.
const AttributeItem* findAttributeItem(int item);
// Writes `value` into `attributes` as the item says.
void applyAttributeItem(const AttributeItem& item, int value, AreaAttributes& attributes);

// ChangeFldForm types of the output items.
inline constexpr int kSyncSpaces = 2;
inline constexpr int kSyncLineBreaks = 4;
inline constexpr int kSyncCharKinds = 5;
inline constexpr int kSyncMixedRatio = 7;

// ---- The context menu

inline constexpr int kAreaMenuRecognizeAll = 32801;
inline constexpr int kAreaMenuRecognizeArea = 32893;
inline constexpr int kAreaMenuCancelLayout = 33542;
inline constexpr int kAreaMenuDeleteSelection = 32785;
inline constexpr int kAreaMenuReorderFirst = 19000;
inline constexpr int kAreaMenuReorderMax = 1000;

struct AreaMenuItem {
  std::string text;  // CP932; empty for a separator
  int command = 0;   // 0 for a separator or the sub-menu
  bool checked = false;
  bool enabled = true;
  bool startsColumn = false;  // the first item of a new column
};

struct AreaMenuState {
  bool layoutProcessing = false;
  int drawMode = 0;
  int areaCount = 0;
  int positionUnderPointer = 0;  // 0: no area under the pointer
  bool numbersShown = false;
};

struct AreaContextMenu {
  std::vector<AreaMenuItem> items;
  bool hasReorder = false;
  std::string reorderTitle;  // CP932
  bool reorderEnabled = false;
  std::vector<AreaMenuItem> reorder;
};

// Items per column of the reorder sub-menu: 10 up to 150 areas, 20 up to
// 300, 30 above.
int reorderColumnSize(int areaCount);
AreaContextMenu buildAreaContextMenu(const AreaMenuState& state);

}  // namespace quvel::app
