#pragma once
// The main frame as the recognition-area editor of its image view sees
// it: the default attributes of new areas, the reset of the area-number
// list after the selection is cleared, the laid-out fields the editor
// drops, and what the areas' drawing asks (label font, area colours,
// engine kind and language, layout-processing mode).

#include <cstdint>

#include "app/recognition/area_shapes.h"
#include "app/recognition/recg_area.h"
#include "app/recognition/recg_area_commands.h"

namespace quvel::app {
class COcrDwView;
}

namespace quvel::app::shell {

class CMainFrame;

class FrameAreaHost : public RecgAreaHost, public AreaPaintEnvironment {
 public:
  // `frame` is borrowed and must outlive every call.
  explicit FrameAreaHost(CMainFrame& frame) : frame_(frame) {}

  // ---- RecgAreaHost
  AreaAttributes DefaultAreaAttributes() const override;
  void AreaAttributesReset(const AreaAttributes& attributes) override;
  // The layout engine's field at `rank` goes (DeleteFld).
  void DeleteLaidOutField(int rank, std::uint8_t code) override;

  // ---- AreaPaintEnvironment
  LabelFontMetrics LabelFont(int pixelHeight) const override;
  ColorRef AreaColor(int kind, int direction) const override;
  int EngineKind() const override;
  int AsianLanguage() const override;
  bool LayoutProcessing() const override;

 private:
  CMainFrame& frame_;
};

// The main frame and the image view as the area editor's commands see
// them: the engine's entry points of the recognition driver, the frame's
// settings and page list, the view's selection and repaint.
class FrameAreaCommands : public AreaCommandHost {
 public:
  // Both borrowed; they must outlive every call.
  FrameAreaCommands(CMainFrame& frame, COcrDwView& view) : frame_(frame), view_(view) {}

  FrameServices& Frame() override;
  const EngineCalls& Engine() const override;
  bool HasImageView() const override { return true; }
  void* LayoutWindow() override;
  // The Chinese recogniser's mode of the Asian language in multi-language
  // mode 2, else 0 (as the recognise loops set it per page).
  void SetChineseEngineLanguage() override;
  bool IndentSplit() const override;
  int LayoutProcessValue() const override;
  // Every page this program makes has 0 there.
  int PageSecondOptionWord() const override { return 0; }
  void StoreLayoutState() override;
  int SelectAreaByNo(int n) override;
  void LayoutCurrentPage() override;
  bool Automated() const override;
  void Repaint() override;

 private:
  CMainFrame& frame_;
  COcrDwView& view_;
};

}  // namespace quvel::app::shell
