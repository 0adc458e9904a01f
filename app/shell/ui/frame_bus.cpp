// The main frame's object on the session bus (frame_bus.h).

#include "app/shell/ui/frame_bus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QTimer>

#include "app/shell/bus_caller.h"
#include "app/shell/frame_messages.h"

namespace quvel::app::shell {

// Sets up the retry timer as a child of this object and leaves it stopped; CameraImport starts it
// once an import has to wait, and RetryCameraImports stops it when the queue is empty.
FrameBusObject::FrameBusObject(FrameRequestPort& port, QObject* parent) : QObject(parent), port_(port) {
  setObjectName("MainFrameBus");
  cameraRetry_ = new QTimer(this);
  cameraRetry_->setInterval(kCameraImportRetryMs);
  connect(cameraRetry_, &QTimer::timeout, this, &FrameBusObject::RetryCameraImports);
}

bool FrameBusObject::Register(QDBusConnection connection) {
  return connection.registerObject(kMainFrameBusPath, kMainFrameBusInterface, this,
                                   QDBusConnection::ExportScriptableSlots);
}

bool FrameBusObject::CallerAllowed() { return busCallerAllowed(*this); }

bool FrameBusObject::Execute(const QString& command) {
  if (!CallerAllowed()) return false;
  return executeRequest(port_, command.toStdString());
}

bool FrameBusObject::OpenImageFile(const QString& path) {
  if (!CallerAllowed()) return false;
  return openImageFileRequest(port_, path.toStdString());
}

// Returns nothing, so the caller does not learn whether the import ran at once, was queued or was
// dropped for a root that does not begin with "/".
void FrameBusObject::CameraImport(const QString& root) {
  if (!CallerAllowed() || !root.startsWith(QLatin1Char('/'))) return;
  if (cameraImportRequest(port_, root.toStdString())) return;
  pendingCamera_.append(root);
  cameraRetry_->start();
}

void FrameBusObject::RetryCameraImports() {
  // Works from the oldest entry and removes it only after it was accepted. With A and B waiting,
  // if A is taken and B refused, B stays at the front and the timer keeps running for the next
  // round.
  while (!pendingCamera_.isEmpty()) {
    if (!cameraImportRequest(port_, pendingCamera_.front().toStdString())) return;
    pendingCamera_.removeFirst();
  }
  cameraRetry_->stop();
}

bool requestApplicationBusName(QDBusConnection connection) {
  QDBusConnectionInterface* bus = connection.isConnected() ? connection.interface() : nullptr;
  if (bus == nullptr) return false;
  // With DontQueueService a name that is already held gives a reply other than ServiceRegistered,
  // so this returns false instead of waiting for the name to come free.
  const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus->registerService(
      kApplicationBusName, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
  return reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
}

}  // namespace quvel::app::shell
