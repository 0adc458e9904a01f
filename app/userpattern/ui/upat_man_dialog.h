#pragma once
// The user character-pattern manager's window (dialog 278) over CUpatMan,
// and the Qt side of the user-pattern file's messages, question, folder
// browser and progress window.

#include <QDialog>
#include <functional>
#include <memory>

#include "app/userpattern/upat_man.h"
#include "app/userpattern/user_patterns.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace quvel::app {

class DialogViews;

class UpatManDialog : public QDialog, private UpatManNotices {
 public:
  UpatManDialog(UserPatterns& driver, std::vector<SystemPattern>& systemPatterns, int mode, QWidget* parent = nullptr);

  CUpatMan& model() { return model_; }
  // Mode 1 only asks for a file and switches to it; otherwise the dialog.
  int exec() override;
  void accept() override;

  // The picture of a pattern (or the empty box), as the picture box shows it.
  static QImage patternPicture(const PatternRecord* record, QSize size, QColor face);

  QTreeWidget* list() const { return list_; }
  QLineEdit* findEdit() const { return find_; }
  QPushButton* toggleButton() const { return toggle_; }

 private:
  void fileError(StringId id, const std::string& path) override;
  void refill();
  void showState();
  void selectionChanged();
  void findEdited(const QString& text);
  void toggle();
  void remove();
  bool chooseAndSwitch();

  CUpatMan model_;
  QTreeWidget* list_;
  QLabel* picture_;
  QLineEdit* find_;
  QPushButton* toggle_;
  QPushButton* delete_;
  QLineEdit* path_;
  QLabel* count_;
  QComboBox* extension_;
  QPushButton* ok_;
  bool filling_ = false;
};

// Messages, the conversion question, the folder browser and the progress
// window of the user-pattern file in Qt; the rest from the program.
class QtUserPatternHost : public UserPatternHost {
 public:
  QtUserPatternHost();
  ~QtUserPatternHost() override;

  bool isAutomated = false;
  std::function<std::vector<std::int32_t>()> chosenSystemPatterns;

  bool automated() const override { return isAutomated; }
  std::vector<std::int32_t> systemPatterns() const override;
  void updateStatusDictionary() override;
  void message(const std::string& text, std::uint16_t boxType, const std::string& title) override;
  bool confirmConversion(const std::string& text) override;
  std::optional<std::string> browseForFolder(const std::string& start, const std::string& prompt) override;
  std::unique_ptr<ConversionProgress> beginProgress(const std::string& caption, int total) override;
  PageBitmap layoutImage() override;
  std::string workFolder() override;
  std::string userDataFolder() override;

 private:
  std::unique_ptr<DialogViews> views_;
};

}  // namespace quvel::app
