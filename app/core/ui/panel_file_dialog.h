#pragma once
// PanelFileDialog: the program's file dialog with a panel of its caller's
// below the standard controls. Qt's own (non-native) file dialog, so that
// the panel can be placed in it and the accept can be refused.
//
// A caller derives from it and
// - hands its panel to setPanel (the dialog takes it over), below the
//   standard controls or beside them;
// - overrides OnTypeChange, called whenever the user chooses a file type
//   (and once by callers that want their panel filled at the start);
// - overrides OnFileNameOK, called when the user presses Save or Open on a
//   file (not when a folder is entered): true keeps the dialog open with
//   the name as typed, false lets it close.
// Overwriting: a save dialog asks "<path> は既に存在します。\n上書きしますか？"
// (Yes/No, No preselected) through the UI port before it closes on an
// existing file, unless the caller turns the question off.

#include <QFileDialog>
#include <QStringList>
#include <string>
#include <vector>

class QPushButton;

namespace quvel::app {

class PanelFileDialog : public QFileDialog {
 public:
  // A dialog titled `title` (UTF-8) showing `folder` (UTF-8; empty for the
  // current folder), saving or opening as `mode` says; the file types are
  // `filter` as "description|patterns|..." pairs (patterns separated by
  // ";"), whose last plain extension becomes the default suffix.
  PanelFileDialog(QWidget* parent, const std::string& title, const std::string& folder, AcceptMode mode,
                  const std::string& filter);

  enum class PanelPlace { kBelow, kBeside };
  // Places `panel` below the standard controls or to their right; the
  // dialog owns it.
  void setPanel(QWidget* panel, PanelPlace place = PanelPlace::kBelow);
  QWidget* panel() const { return panel_; }
  // Whether a save asks before replacing an existing file (on at first).
  void setOverwriteQuestion(bool ask) { askOverwrite_ = ask; }

  // The text of the Save or Open button and of Cancel.
  void setCancelText(const QString& text);
  // The Save/Open button: the default button of the dialog.
  QPushButton* acceptButton() const;

  // The position of the chosen file type in the list (0-based; -1 without
  // a list).
  int typeIndex() const;

  // The text of the file-name box, and whether it takes input.
  QString nameText() const;
  void setNameText(const QString& text);
  void setNameEnabled(bool enabled);

  // `button` of the panel becomes the default button in place of Save or
  // Open and takes the focus (after a veto that points the user at it).
  void passDefaultTo(QPushButton* button);

  // The chosen files (UTF-8), in the dialog's order.
  std::vector<std::string> chosenFiles() const;

  void accept() override;

 protected:
  // The user chose the file type `index` (0-based).
  virtual void OnTypeChange(int index);
  // Save or Open pressed on `files`: true keeps the dialog open.
  virtual bool OnFileNameOK(const QStringList& files);

 private:
  bool refuseOverwrite(const QString& file);

  QWidget* panel_ = nullptr;
  bool askOverwrite_ = true;
};

// "desc|patterns|desc|patterns|" as Qt's name filters "desc (p1 p2)", up
// to an empty description; `defaultSuffix` gets the last pattern's plain
// extension ("*.quv" gives "quv"), or empty.
QStringList panelNameFilters(const QString& filter, QString& defaultSuffix);

}  // namespace quvel::app
