// The main frame as host of the recognition-area editor (frame_area_host.h).

#include "app/shell/ui/frame_area_host.h"

#include "app/document/text_document_host.h"
#include "app/imageview/ocr_dw_doc.h"
#include "app/imageview/ui/area_layer.h"
#include "app/imageview/ui/ocr_dw_view.h"
#include "app/recognition/recognize.h"
#include "app/settings/settings_values.h"
#include "app/shell/frame_host.h"
#include "app/shell/ui/main_frame.h"
#include "engine/frame/dorvane.h"

namespace quvel::app::shell {

// Asked of the model on every call and not kept here, so a new area gets the defaults of that
// moment.
AreaAttributes FrameAreaHost::DefaultAreaAttributes() const { return frame_.Model().DefaultAreaAttributes(); }

// The frame keeps no attribute state of its own until the attribute
// commands come: only the area-number list follows.
void FrameAreaHost::AreaAttributesReset(const AreaAttributes& /*attributes*/) { frame_.FillAreaNumberCombo(); }

// The leading :: picks the global engine function. Its result is dropped, so the editor is not
// told whether a field was deleted.
void FrameAreaHost::DeleteLaidOutField(int rank, std::uint8_t code) { (void)::DeleteFld(rank, code); }

LabelFontMetrics FrameAreaHost::LabelFont(int pixelHeight) const { return areaLabelMetrics(pixelHeight); }

// The settings are read on each call, so a changed colour shows with the next paint.
ColorRef FrameAreaHost::AreaColor(int kind, int direction) const {
  return GetAreaColor(frame_.Model().FrameSettings(), kind, direction);
}

// The Asian-language engine is the one of multi-language mode 2.
int FrameAreaHost::EngineKind() const {
  // Every mode other than 2 gives the Japanese kind.
  return frame_.Host().MultiLanguageMode() == 2 ? kEngineKindChinese : kEngineKindJapanese;
}

// Passed on whatever the multi-language mode is, unlike in SetChineseEngineLanguage, where the
// language counts only in mode 2.
int FrameAreaHost::AsianLanguage() const { return frame_.Host().AsianLanguage(); }

bool FrameAreaHost::LayoutProcessing() const { return frame_.LayoutProcessing(); }

// ---- FrameAreaCommands

FrameServices& FrameAreaCommands::Frame() { return frame_; }

const EngineCalls& FrameAreaCommands::Engine() const { return frame_.Host().Recognizer().Calls(); }

// The pointer loses its type here: a caller that casts it back must cast to COcrDwView* and not
// directly to a base class, which may lie at another address.
void* FrameAreaCommands::LayoutWindow() { return &view_; }

void FrameAreaCommands::SetChineseEngineLanguage() {
  const int language = frame_.Host().AsianLanguage();
  // Languages 1 to 3 become the engine values 100, 200 and 300: in mode 2, language 2 gives 200,
  // while language 4, or any language in another mode, gives 0. The 0 is sent too, so that a value
  // set earlier does not linger.
  const bool asian = frame_.Host().MultiLanguageMode() == 2 && language >= 1 && language <= 3;
  (void)::SetGBKLang(asian ? language * 100 : 0);
}

bool FrameAreaCommands::IndentSplit() const {
  return frame_.Model().FrameSettings().intOf("認識条件", "ｲﾝﾃﾞﾝﾄ分割") != 0;
}

// The index is fixed, so `items` must hold at least 26 entries.
int FrameAreaCommands::LayoutProcessValue() const { return frame_.Model().FrameSettings().autoSteps.items[25]; }

void FrameAreaCommands::StoreLayoutState() {
  PageImageInfo info;
  (void)frame_.ImageDoc().GetImageInfo(info);
  CDrawListDlg& pages = frame_.Model().PageList();
  // The image information has to reach the page list before SaveCurPageFld runs, or the save would
  // go ahead without the state just read.
  pages.SetCurFldState(info);
  (void)pages.SaveCurPageFld();
}

int FrameAreaCommands::SelectAreaByNo(int n) { return view_.SelectAreaByNo(n); }

void FrameAreaCommands::LayoutCurrentPage() { frame_.LayoutCurrentPage(); }

bool FrameAreaCommands::Automated() const { return frame_.Host().IsAutomated(); }

// A scroll area draws its contents on the viewport, so that is the widget to update. The call only
// queues a paint, and several in a row merge into one.
void FrameAreaCommands::Repaint() { view_.viewport()->update(); }

}  // namespace quvel::app::shell
