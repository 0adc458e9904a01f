#pragma once
// The template dialog without a window: one dialog in six modes (read,
// register, delete, modify, match, refer) that registers the page's areas
// as a template, browses, renames, deletes and edits stored templates and
// their recognition conditions, reads one onto the page or matches the
// page against them. The engine UI port shows it (template_dialogs.h).
//
// The frame hands it one record of the page (TemplatePage); the result
// goes back through the template context (current template number,
// accepted flag) and the page's current field list.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/charkind_host.h"
#include "engine/templates/template_conditions.h"
#include "engine/templates/template_context.h"
#include "engine/templates/template_image_view.h"
#include "engine/templates/template_names.h"
#include "engine/templates/template_pending.h"
#include "platform/imageio/cpict_info.h"
#include "platform/ui/template_dialogs.h"
#include "records/keisen.h"
#include "records/records.h"

namespace dorvane {

// What the dialog needs of the page and the engine around it.
struct TemplatePage {
  Fld** current = nullptr;            // the engine's current field list: the page's areas, then the template's
  KeisenLists* pageLines = nullptr;   // the page's ruled lines
  const CPICT_INFO* image = nullptr;  // the page image (its resolution, its size)
  const CharKindData* kinds = nullptr;
  void* owner = nullptr;              // the caller's window
  std::int32_t pageWidth = 0, pageHeight = 0;
  bool multiLang = false;             // the multi-language engine is loaded
  // Shows message `stringId` of the library's string table.
  std::function<void(int stringId)> message;
  // The character-kind dialogs' messages and user title file; null: none.
  const CharKindHost* charKinds = nullptr;
};

class TemplateDialog final : public quvel::ui::TemplateDialogModel {
 public:
  TemplateDialog(TemplateContext& context, TemplatePage page, int mode);
  ~TemplateDialog() override;
  TemplateDialog(const TemplateDialog&) = delete;
  TemplateDialog& operator=(const TemplateDialog&) = delete;

  // Sets the dialog up as it opens. False when it ends at once (with 0).
  bool open();

  int mode() const { return mode_; }
  // 1 after OK, 0 otherwise; valid once finished.
  int result() const { return result_; }
  const Fld* fields() const { return fields_; }
  const Fld* selectedField() const { return selected_; }

  // ---- TemplateDialogModel
  std::string caption() const override { return caption_; }
  std::vector<quvel::ui::TemplateControl> controls() const override { return controls_.all(); }
  quvel::ui::TemplateControl control(int id) const override;
  int focusControl() const override { return focus_; }
  bool shrunk() const override { return shrunk_; }
  std::vector<quvel::ui::TemplateDrawing> imageDrawing() const override;
  quvel::ui::TemplateScrollBar imageScroll(bool vertical) const override { return view_.scrollBar(vertical); }
  void press(int id) override;
  void closeBox() override;
  void setChecked(int id, bool checked) override;
  void select(int id, int entry) override;
  void editText(int id, const std::string& text) override;
  void leaveEdit(int id) override;
  void scroll(int id, quvel::ui::ScrollAction action, int thumb) override;
  void setImageClientSize(int width, int height) override { view_.setClientSize(width, height); }
  void scrollImage(bool vertical, quvel::ui::ScrollAction action, int thumb) override {
    view_.scroll(vertical, action, thumb);
  }
  void clickImage(int x, int y) override;
  bool finished() const override { return finished_; }

  // The view divisor every dialog starts with (kept from one to the next).
  static int& viewDivisor();

 private:
  void addControls();
  void setUpMode();
  void setTitle();
  int findSlot(int direction);
  int loadForDialog();
  void showLoaded();
  void copyForRegistration();
  void reloadNames(int slot);
  void selectCurrentName();
  void enableTemplateControls(bool on);
  void enableNameControls(bool on);
  void saveNameRecord();
  void savePending();
  bool nameInUse(const std::string& name, int ownSlot) const;
  int countInUse(int* slotCount);
  void box(const char* utf8Text, const char* utf8Caption, quvel::ui::MessageIcon icon);
  void say(int stringId);
  void end(int result);
  void refillPanel();
  void saveSelected();
  // The 1-based number of the selected field in the field list.
  int selectedNumber() const;

  void pressOk();
  void okRegister();
  void okDelete();
  void okRead();
  void pressCancel();
  void step(int direction);
  void nextCandidate();
  void matchPage();
  void showOnPage();
  void toggleShrunk();
  void changeFolder();
  void takeFolder(const std::string& folder);
  void editCharKinds();
  void leaveName();
  void leaveLevel();
  void setLevel(int level);

  TemplateContext& context_;
  TemplatePage page_;
  int mode_;
  TemplateControls controls_;
  TemplateImageView view_;
  std::string caption_;
  Fld* fields_ = nullptr;        // the dialog's field list
  KeisenLists displayLines_{};   // the long lines shown
  Fld* selected_ = nullptr;
  std::vector<TemplateNameRecord> names_;
  std::string shownName_;        // the name of the template shown, as loaded
  bool pending_ = false;
  bool shrunk_ = false;
  bool finished_ = false;
  bool matched_ = false;         // match mode: a match was accepted
  int result_ = 0;
  int focus_ = quvel::ui::kTplOk;
};

// Runs the dialog in `mode` through the engine UI port: the read dialog
// modeless (0 shown, -1 not; on closing the owner gets command 2101 with 1
// after OK, else 0), every other mode modal (1 after OK, else 0).
int runTemplateDialog(TemplateContext& context, TemplatePage page, int mode);

// Forgets the read dialog once its owner has its outcome.
void releaseTemplateReadDialog();

// The mode of the dialog running, 0 when none.
int runningTemplateDialogMode();

// The template dialog's command to its owner when the read dialog closes.
inline constexpr int kTemplateReadClosedCommand = 2101;

}  // namespace dorvane
