#pragma once
// org.freedesktop.DBus.Properties of the automation object, answered by the
// object itself rather than by the bus library: callers of another user are
// refused as for the methods, a value of another type than the property's
// gets the bus's error (no conversion), and a value written to a read-only
// property is accepted and ignored. The adaptor hands each call to the
// object (CApplication::PropertyGet and the others), in whose bus context
// the call runs.

#include <QDBusAbstractAdaptor>
#include <QDBusVariant>
#include <QString>
#include <QVariantMap>

namespace quvel::app {

class CApplication;

class AutomationPropertiesAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.DBus.Properties")
  // The bus library describes the standard interface already: the adaptor
  // adds nothing to the object's introspection.
  Q_CLASSINFO("D-Bus Introspection", "\n")

 public:
  // `object` owns the adaptor.
  explicit AutomationPropertiesAdaptor(CApplication& object);

 public slots:
  QDBusVariant Get(const QString& interface, const QString& name);
  void Set(const QString& interface, const QString& name, const QDBusVariant& value);
  QVariantMap GetAll(const QString& interface);

 private:
  CApplication& object_;
};

}  // namespace quvel::app
