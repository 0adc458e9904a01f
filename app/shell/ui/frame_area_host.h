#pragma once
// The main frame as the recognition-area editor of its image view sees
// it: the default attributes of new areas, the reset of the area-number
// list after the selection is cleared, the laid-out fields the editor
// drops, and what the areas' drawing asks (label font, area colours,
// engine kind and language, layout-processing mode).

#include <cstdint>

#include "app/recognition/area_shapes.h"
#include "app/recognition/recg_area.h"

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

}  // namespace quvel::app::shell
