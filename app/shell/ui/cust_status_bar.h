#pragma once
// The main window's status bar: the message pane, the page pane (page
// number or resolution, with its icon and tip) and the learning-dictionary
// pane, 150 pixels wide. A double-click on the dictionary pane opens the
// pattern manager through the host while nothing runs; a right click shows
// nothing.

#include <QStatusBar>
#include <string_view>

#include "app/shell/status_bar_panes.h"

class QLabel;

namespace quvel::app::shell {

// What the status bar asks of the frame.
class StatusBarHost {
 public:
  virtual ~StatusBarHost() = default;
  virtual int runMode() const = 0;
  virtual int multiLangMode() const = 0;
  // Opens the user character-pattern manager without a mode.
  virtual void openPatternManager() = 0;
};

class CCustStatusBar : public QStatusBar {
 public:
  explicit CCustStatusBar(QWidget* parent = nullptr);

  void setHost(StatusBarHost* host) { host_ = host; }

  void SetPageNumber(int page, int total);
  void SetResolution(int dpi);
  // `userPatternPath` is CP932.
  void UpdateDictionaryPane(std::string_view userPatternPath, bool autoLearning);

  const StatusBarPanes& panes() const { return panes_; }
  // The panes' widgets, by pane id (51680, 51678); null for another id.
  QWidget* pane(int paneId) const;
  QLabel* paneText(int paneId) const;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  struct Pane {
    QWidget* box = nullptr;
    QLabel* icon = nullptr;
    QLabel* text = nullptr;
  };
  Pane makePane(int paneId, const QString& initial);
  void display(const Pane& pane, const PaneState& state);

  StatusBarPanes panes_;
  Pane page_;
  Pane dictionary_;
  StatusBarHost* host_ = nullptr;
};

}  // namespace quvel::app::shell
