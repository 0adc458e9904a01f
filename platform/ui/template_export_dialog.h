#pragma once
// The template export dialog as the engine UI port sees it: its controls'
// state and the user's input as events, with no toolkit and no engine
// record in sight.
//
// The engine implements the model (engine/templates); a port shows it
// modally (EngineUi::runTemplateExportDialog), turns the user's input into
// the events and redraws every control from the model after each one. The
// dialog ends when its model says finished(). Template names are CP932;
// folder paths are UTF-8, as the folder chooser hands them.

#include <string>
#include <vector>

namespace quvel::ui {

// Controls of the export dialog.
enum TemplateExportControlId : int {
  kExportOk = 1,
  kExportCancel = 2,
  kExportSource = 1111,             // the source table's path
  kExportSourceBrowse = 1113,       // "参照(&T)..."
  kExportNames = 1114,              // the names, several selections
  kExportDestination = 1115,        // the destination folder, editable
  kExportDestinationBrowse = 1116,  // "参照(&R)..."
};

class TemplateExportModel {
 public:
  virtual ~TemplateExportModel() = default;

  // ---- State
  virtual std::string caption() const = 0;  // CP932
  virtual std::string sourceText() const = 0;
  virtual int nameCount() const = 0;
  virtual std::string nameText(int line) const = 0;
  virtual bool lineSelected(int line) const = 0;
  virtual std::string destinationText() const = 0;
  virtual bool okEnabled() const = 0;

  // ---- Events
  virtual void pressSourceBrowse() = 0;
  virtual void pressDestinationBrowse() = 0;
  // The list's selection changed to `lines`.
  virtual void setSelection(const std::vector<int>& lines) = 0;
  // The destination edit's text; OK follows when the edit loses the focus.
  virtual void setDestinationText(const std::string& text) = 0;
  virtual void destinationFocusLost() = 0;
  virtual void pressOk() = 0;
  virtual void pressCancel() = 0;  // Cancel, Escape or the close box

  virtual bool finished() const = 0;
  // 1 after a successful export, 0 otherwise.
  virtual int result() const = 0;
};

}  // namespace quvel::ui
