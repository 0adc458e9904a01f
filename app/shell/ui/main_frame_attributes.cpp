// The main frame's recognition-attribute state (frame_attributes.h).

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QMenu>

#include "app/core/message_boxes.h"
#include "app/core/system_probes.h"
#include "app/core/ui/property_dialogs.h"
#include "app/imageview/ui/ocr_dw_view.h"
#include "app/shell/frame_host.h"
#include "app/shell/ui/command_actions.h"
#include "app/shell/ui/frame_attributes.h"
#include "app/shell/ui/frame_tool_bars.h"
#include "app/shell/ui/main_frame.h"

namespace quvel::app::shell {
namespace {

// Keeps one recognition-attribute state in step with the settings, the area records, the menus and
// the toolbars. A handled command or a loaded area record changes the state, which is then written
// to the frame's settings. Enabling and check marks are worked out afresh from a snapshot of the
// state, the run mode and the combo, then applied to menus and bars. The frame's own methods at
// the end only forward to the attribute object, so it must exist before they are called.
constexpr std::size_t kNumComboBar = 2;
constexpr std::size_t kAttrBar = 3;

// The area combo's list is filled again when it is about to open.
class ComboOpenFilter : public QObject {
 public:
  ComboOpenFilter(CMainFrame& frame, QObject* parent) : QObject(parent), frame_(frame) {}
  // The base filter returns false, so the combo still receives the event and opens with the list
  // just refilled. F4 and Alt+Down count as opening as well as a mouse press; a plain Down key
  // does not.
  bool eventFilter(QObject* watched, QEvent* event) override {
    const auto type = event->type();
    const bool opens = type == QEvent::MouseButtonPress ||
                       (type == QEvent::KeyPress && (static_cast<QKeyEvent*>(event)->key() == Qt::Key_F4 ||
                                                     (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down &&
                                                      static_cast<QKeyEvent*>(event)->modifiers() & Qt::AltModifier)));
    if (opens) frame_.FillAreaNumberCombo();
    return QObject::eventFilter(watched, event);
  }

 private:
  CMainFrame& frame_;
};

}  // namespace

void applyAttrImages(CSizeToolBar& bar, const AttrState& state) {
  for (QAction* action : bar.actions()) {
    const int command = commandId(action);
    bar.setButtonImage(command, attrToolBarImage(command, state));
  }
}

void applyAttrCommandStates(const std::vector<AttrCommandUi>& states, QMenu& menu) {
  for (QAction* action : menu.actions()) {
    const int command = commandId(action);
    // A menu may mix these with other commands, whose enabling and check marks stay untouched
    // here.
    if (command == 0 || !AttrCommands::IsAttrCommand(command)) continue;
    const AttrCommandUi ui = findAttrCommand(states, command);
    action->setEnabled(ui.enabled);
    action->setCheckable(true);
    action->setChecked(ui.checked);
  }
}

std::unique_ptr<FrameAttributes> makeFrameAttributes(CMainFrame& frame) {
  return std::make_unique<FrameAttributes>(frame);
}

// The state comes from the stored settings first; the default area record is then rebuilt from it,
// so the two agree from the start.
FrameAttributes::FrameAttributes(CMainFrame& frame)
    : frame_(frame),
      state_(attrStateFromSettings(frame.Model().FrameSettings())),
      commands_(*this, state_, frame.Model().DefaultAreaAttributes()) {
  RebuildDefault();
}

// False leaves the settings unwritten and lets the caller try another handler.
bool FrameAttributes::OnCommand(int command) {
  if (!commands_.OnCommand(command)) return false;
  Store();
  return true;
}

void FrameAttributes::Store() { storeAttrState(state_, frame_.Model().FrameSettings()); }

// Besides changing the state, loading a record writes it to the settings, so the attributes of the
// area loaded last are the ones kept.
void FrameAttributes::LoadFromArea(const AreaAttributes& record) {
  const int mode = MultiLangMode();
  SetAttrStateFromArea(state_, record, mode, frame_.Host().AsianLanguage());
  Store();
  // In multi-language mode 1 the state is already updated and stored, but the combo and the button
  // images are left as they are.
  if (mode == 1) return;
  frame_.FillAreaNumberCombo();
  RefreshImages();
}

// The opposite direction to LoadFromArea: the state overwrites the model's default area record.
void FrameAttributes::RebuildDefault() { GetAreaAttrFromState(state_, frame_.Model().DefaultAreaAttributes()); }

// During a continuous run the images stay as they were, even if the state has changed.
void FrameAttributes::RefreshImages() {
  if (frame_.GetRunMode() == kRunContinuous) return;
  auto* bar = dynamic_cast<CSizeToolBar*>(frame_.ToolBar(static_cast<int>(kAttrBar)));
  if (bar != nullptr) applyAttrImages(*bar, state_);
}

std::vector<AttrCommandUi> FrameAttributes::States() const {
  AttrRuleInput in;
  in.state = state_;
  in.runMode = frame_.GetRunMode();
  in.multiLangMode = MultiLangMode();
  in.layoutProcessing = frame_.GetImmediateLayoutMode() == 1;
  auto* numCombo = dynamic_cast<CNumComboToolBar*>(frame_.ToolBar(static_cast<int>(kNumComboBar)));
  // Row 0 is "新規" and an empty combo gives -1, so only a row above 0 means an existing area.
  in.existingAreaChosen = numCombo != nullptr && numCombo->comboBox() != nullptr && numCombo->comboBox()->currentIndex() > 0;
  in.anyPageRecognised = AnyPageRecognised();
  in.osKind = GetOsKind();
  in.automation = frame_.Host().IsAutomated();
  return attrCommandStates(in);
}

void FrameAttributes::ApplyToMenu(QMenu& menu) const { applyAttrCommandStates(States(), menu); }

// Unlike the menus, the bar's buttons get no check mark here, only their enabling; RefreshImages
// shows the state through their images.
void FrameAttributes::ApplyToBars() const {
  const auto states = States();
  if (auto* bar = frame_.ToolBar(static_cast<int>(kAttrBar)); bar != nullptr) {
    for (QAction* action : bar->actions()) {
      const int command = commandId(action);
      if (command != 0) action->setEnabled(findAttrCommand(states, command).enabled);
    }
  }
  auto* numCombo = dynamic_cast<CNumComboToolBar*>(frame_.ToolBar(static_cast<int>(kNumComboBar)));
  if (numCombo != nullptr && numCombo->comboBox() != nullptr)
    numCombo->comboBox()->setEnabled(findAttrCommand(states, kAreaNumberCombo).enabled);
}

// Needs the toolbars to exist, and should run once, as a second call would add another filter and
// connection.
void FrameAttributes::ConnectBars() {
  auto* numCombo = dynamic_cast<CNumComboToolBar*>(frame_.ToolBar(static_cast<int>(kNumComboBar)));
  if (numCombo != nullptr && numCombo->comboBox() != nullptr) {
    QComboBox* combo = numCombo->comboBox();
    // The combo is the filter's parent and deletes it, so nothing else has to own it.
    combo->installEventFilter(new ComboOpenFilter(frame_, combo));
    // The activated signal comes from the user's choice only, so the setCurrentIndex in
    // FillAreaNumberCombo does not select an area in the view.
    QObject::connect(numCombo->comboBox(), &QComboBox::activated, &frame_, [this](int index) { OnAreaChosen(index); });
  }
  RefreshImages();
}

// A number chosen in the combo makes that area the active one; the focus
// goes back to the view.
void FrameAttributes::OnAreaChosen(int index) {
  PageImageWindow* window = frame_.ImageWindow();
  if (window == nullptr) return;
  COcrDwView& view = window->View();
  // Choosing row 2 selects area 2; "新規" leaves the view's selection alone, though the view is
  // still repainted and focused.
  if (index > 0) view.SelectAreaByNo(index);
  view.update();
  view.setFocus();
}

bool FrameAttributes::HasImageView() const { return frame_.ImageWindow() != nullptr; }

void FrameAttributes::SetAreaAttr(int item, int value, bool defer) {
  if (PageImageWindow* window = frame_.ImageWindow()) window->View().SetAreaAttr(item, value, defer);
}

void FrameAttributes::RepaintImageView() {
  if (PageImageWindow* window = frame_.ImageWindow()) window->View().update();
}

int FrameAttributes::MultiLangMode() const { return frame_.Host().MultiLanguageMode(); }
bool FrameAttributes::AnyPageRecognised() const { return frame_.AnyPageRecognised(); }
int FrameAttributes::PageCount() const { return frame_.PageCount(); }

void FrameAttributes::ShowMessage(const std::string& text) { (void)showMessageBox(mainWindow(), text, kMbOk); }

bool FrameAttributes::AskOkCancel(const std::string& text) {
  // Closing the box or any answer but OK counts as a refusal.
  return showMessageBox(mainWindow(), text, kMbOkCancel | kMbIconQuestion) == kIdOk;
}

bool FrameAttributes::RunDataKugiri(CDataKugiriDlg& dialog) {
  // The window is local and works on the caller's dialog object, which must therefore last until
  // exec returns.
  DataKugiriDialog window(dialog, false, &frame_);
  return window.exec() == QDialog::Accepted;
}

void FrameAttributes::EndAsianRecognition() { frame_.Host().EndMultiLangMode(); }

// ---- CMainFrame

void CMainFrame::SetAttrStateFromArea(const AreaAttributes& record) { attributes_->LoadFromArea(record); }
void CMainFrame::GetAreaAttrFromState() { attributes_->RebuildDefault(); }
void CMainFrame::RefreshAttrState() { attributes_->LoadFromArea(model_->DefaultAreaAttributes()); }
void CMainFrame::RefreshAttrToolBarImages() { attributes_->RefreshImages(); }
const AttrState& CMainFrame::AttributeState() const { return attributes_->State(); }
// Does the same as RefreshAttrState: the state is replaced from the default area record and stored
// in the settings.
void CMainFrame::ResetAttributeState() { attributes_->LoadFromArea(model_->DefaultAreaAttributes()); }

}  // namespace quvel::app::shell
