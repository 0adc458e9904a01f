#pragma once
// The check of a call on the session bus: only a caller of this user is
// served, for every object the program puts on the bus.

#include <unistd.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusReply>
#include <QString>

namespace quvel::app::shell {

// True for a call made in the process and for a bus caller of this user;
// a caller of another user is sent the bus's access-denied error.
inline bool busCallerAllowed(const QDBusContext& context) {
  if (!context.calledFromDBus()) return true;
  QDBusConnectionInterface* bus = context.connection().interface();
  const QDBusReply<uint> uid = bus != nullptr ? bus->serviceUid(context.message().service()) : QDBusReply<uint>();
  if (uid.isValid() && uid.value() == ::getuid()) return true;
  context.sendErrorReply(QDBusError::AccessDenied, QStringLiteral("caller of another user"));
  return false;
}

}  // namespace quvel::app::shell
