// The program's end whatever runs (session_end.h).

#include "app/main/ui/session_end.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace quvel::app {

bool closeOpenDialogs() {
  std::vector<QPointer<QWidget>> open;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    const bool dialog = qobject_cast<QDialog*>(window) != nullptr;
    if (window->isVisible() && (dialog || window->isModal())) open.emplace_back(window);
  }
  // The innermost first: a dialog's own dialog returns before it.
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    if (it->isNull()) continue;
    if (auto* dialog = qobject_cast<QDialog*>(it->data())) {
      dialog->reject();
    } else {
      (*it)->close();
    }
  }
  return !open.empty();
}

SessionEnd::SessionEnd(std::function<bool()> closeFrame, QObject* parent)
    : QObject(parent), closeFrame_(std::move(closeFrame)), retry_(new QTimer(this)) {
  retry_->setInterval(kSessionEndRetryMs);
  connect(retry_, &QTimer::timeout, this, [this] { Attempt(); });
}

void SessionEnd::Request() {
  if (closed_) return;
  if (!since_.isValid()) since_.start();
  retry_->start();
  Attempt();
}

void SessionEnd::Attempt() {
  if (closed_) return;
  // The call that opened a dialog runs on first; the close comes at a
  // later pass, never under it.
  if (!closeOpenDialogs() && closeFrame_()) {
    closed_ = true;
    retry_->stop();
    return;
  }
  if (since_.elapsed() < kSessionEndGiveUpMs) return;
  std::fputs("quvel: the program did not close at the end of its session\n", stderr);
  std::_Exit(EXIT_FAILURE);
}

}  // namespace quvel::app
