#pragma once
// The main frame's recognition-attribute state and commands on its
// windows: the commands of the menu "文字認識(&R)" and of the attribute
// drop-downs go to the image view's selected areas or to the default
// record, the attribute toolbar shows the state in its images, the
// drop-downs tick it, and the area-number combo activates the area it
// names.

#include <memory>
#include <vector>

#include "app/shell/attr_commands.h"

class QMenu;

namespace quvel::app::shell {

class CMainFrame;
class CSizeToolBar;

// The attribute toolbar's buttons take their images from the state.
void applyAttrImages(CSizeToolBar& bar, const AttrState& state);
// The attribute commands among the menu's items enabled and ticked.
void applyAttrCommandStates(const std::vector<AttrCommandUi>& states, QMenu& menu);

class FrameAttributes : public AttrCommandHost {
 public:
  // The state from the frame's settings; the default record follows it.
  explicit FrameAttributes(CMainFrame& frame);

  // Runs attribute command `command` and keeps the state in the settings;
  // false for another command.
  bool OnCommand(int command);
  const AttrState& State() const { return state_; }
  // The state from `record` (the combo refilled and the images refreshed
  // outside the Western mode), kept in the settings.
  void LoadFromArea(const AreaAttributes& record);
  // The default record rebuilt from the state.
  void RebuildDefault();
  // The attribute toolbar's images by the state; nothing in run mode 1.
  void RefreshImages();
  // The rules' states for the frame now.
  std::vector<AttrCommandUi> States() const;
  // Enables and ticks the items of a drop-down or menu by the rules.
  void ApplyToMenu(QMenu& menu) const;
  // Enables the attribute toolbar's buttons and the area combo.
  void ApplyToBars() const;
  // The area combo activates the area it names (the bars made).
  void ConnectBars();

  // ---- AttrCommandHost
  bool HasImageView() const override;
  void SetAreaAttr(int item, int value, bool defer) override;
  void RepaintImageView() override;
  void RefreshToolBarImages() override { RefreshImages(); }
  int MultiLangMode() const override;
  bool AnyPageRecognised() const override;
  int PageCount() const override;
  void ShowMessage(const std::string& text) override;
  bool AskOkCancel(const std::string& text) override;
  // The language dialog has not come yet: Cancel.
  int SelectLanguage(int /*presetIndex*/) override { return 0; }
  bool RunDataKugiri(CDataKugiriDlg& dialog) override;
  // Asian recognition is not there yet: the mode stays 0.
  void StartAsianRecognition(int /*asianLanguage*/) override {}
  void EndAsianRecognition() override;

 private:
  void Store();
  void OnAreaChosen(int index);

  CMainFrame& frame_;
  AttrState state_;
  AttrCommands commands_;
};

std::unique_ptr<FrameAttributes> makeFrameAttributes(CMainFrame& frame);

}  // namespace quvel::app::shell
