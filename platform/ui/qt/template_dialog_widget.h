#pragma once
// The template dialog on Qt: every control of the model as a widget named
// by its id ("1041"), laid out in the dialog's upper part (folder, names,
// level, buttons, name and slot, the image window) and its conditions panel
// below; the image window is a scroll area painting the model's drawing.
// Every input goes to the model, then every widget is set from it again.

#include <QAbstractScrollArea>
#include <QDialog>
#include <map>

#include "platform/base/export.h"
#include "platform/ui/template_dialogs.h"

class QWidget;

namespace quvel::ui {

class QUVEL_EXPORT TemplateImageWindow : public QAbstractScrollArea {
 public:
  TemplateImageWindow(QWidget* parent, TemplateDialogModel& model);
  void refresh();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  TemplateDialogModel& model_;
  bool refreshing_ = false;
};

class QUVEL_EXPORT TemplateDialogWidget : public QDialog {
 public:
  TemplateDialogWidget(QWidget* parent, TemplateDialogModel& model);
  // Sets every widget from the model; ends the dialog once it is finished.
  void refresh();
  QWidget* controlWidget(int id) const;
  TemplateImageWindow* imageWindow() const { return image_; }

 protected:
  void reject() override;

 private:
  QWidget* makeControl(const TemplateControl& control);
  void after();

  TemplateDialogModel& model_;
  std::map<int, QWidget*> widgets_;
  std::map<int, QWidget*> labels_;
  TemplateImageWindow* image_ = nullptr;
  QWidget* panel_ = nullptr;
  bool refreshing_ = false;
};

// The event type of TemplateCommandEvent (template_command_event.h).
QUVEL_EXPORT int templateCommandEventType();

}  // namespace quvel::ui
