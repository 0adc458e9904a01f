#pragma once
// The template export dialog: the model that the engine UI port shows
// (platform/ui/template_export_dialog.h) and the call that runs it.
//
// The dialog lists the templates in use of a source folder, lets the user
// select some and choose a destination folder, and copies the selection
// into a new folder "Template" there (exportTemplates). Every source folder
// is checked first: an older one is converted before it is listed.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/templates/template_context.h"
#include "engine/templates/template_names.h"
#include "platform/ui/template_export_dialog.h"

namespace dorvane {

// Message ids the dialog shows.
enum : int {
  kExportMessageCannotOpen = 2109,      // the template folder cannot be opened
  kExportMessageCannotOpenFile = 2105,  // a file cannot be opened
  kExportMessageCannotRead = 2106,      // a file cannot be read
  kExportMessageCannotWrite = 2107,     // a file cannot be written
  kExportMessageFolderExists = 2118,    // "Template" exists in the destination
};

class TemplateExportDialogModel final : public quvel::ui::TemplateExportModel {
 public:
  // Shows message `id` of the engine's string table.
  using Message = std::function<void(int id)>;

  // Opens on the template folder `folder` (UTF-8; null or empty: none),
  // checked (an older folder is converted) and listed; OK disabled.
  TemplateExportDialogModel(void* owner, const char* folder, Message message);

  std::string caption() const override;
  std::string sourceText() const override { return context_.folder[0] != 0 ? context_.tablePath : ""; }
  int nameCount() const override { return static_cast<int>(names_.size()); }
  std::string nameText(int line) const override;
  bool lineSelected(int line) const override;
  std::string destinationText() const override { return destination_; }
  bool okEnabled() const override { return okEnabled_; }

  void pressSourceBrowse() override;
  void pressDestinationBrowse() override;
  void setSelection(const std::vector<int>& lines) override;
  void setDestinationText(const std::string& text) override { destination_ = text; }
  void destinationFocusLost() override { updateOk(); }
  void pressOk() override;
  void pressCancel() override { finish(0); }

  bool finished() const override { return finished_; }
  int result() const override { return result_; }

  // The source folder (UTF-8).
  const char* folder() const { return context_.folder; }

 private:
  bool takeFolder(const char* folder);
  void loadNames();
  void updateOk();
  void finish(int result);
  void show(int id) const {
    if (message_) message_(id);
  }

  void* owner_;
  Message message_;
  TemplateContext context_{};
  std::vector<TemplateNameRecord> names_;
  std::vector<bool> selected_;
  std::string destination_;
  bool okEnabled_ = false;
  bool finished_ = false;
  int result_ = 0;
};

// Runs the export dialog modally for `owner` through the engine UI port,
// starting on the template folder `folder` (UTF-8, may be null). 1 after a
// successful export; 0 after Cancel, the close box or a failed export
// (whose message was shown).
int showTemplateExportDialog(void* owner, const char* folder, TemplateExportDialogModel::Message message);

}  // namespace dorvane
