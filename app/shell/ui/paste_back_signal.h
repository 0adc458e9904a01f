#pragma once
// The signal of the paste-back result: another program that waits for the
// user to paste the result back (1) or cancel (-1) connects to it instead
// of polling.

#include <QObject>

namespace quvel::app::shell {

class PasteBackSignal : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

 signals:
  void resultChanged(int result);
};

}  // namespace quvel::app::shell
