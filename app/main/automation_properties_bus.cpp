// The automation object's org.freedesktop.DBus.Properties
// (automation_properties_bus.h).

#include "app/main/automation_properties_bus.h"

#include <string>

#include "app/main/automation.h"
#include "app/main/automation_property_list.h"

namespace quvel::app {
namespace {

// Codes are the D-Bus type letters of the property table; 's' is served by the default.
// PropertySet compares the result exactly, so an int 3 sent to an 'n' property is refused even
// though it would fit a short.
QMetaType metaTypeOf(char busType) {
  switch (busType) {
    case 'n': return QMetaType::fromType<short>();
    case 'i': return QMetaType::fromType<int>();
    default: return QMetaType::fromType<QString>();
  }
}

}  // namespace

// The object is passed on twice: as the QObject parent, which makes Qt find the adaptor and delete
// it with the object, and as the typed reference used for the calls.
AutomationPropertiesAdaptor::AutomationPropertiesAdaptor(CApplication& object)
    : QDBusAbstractAdaptor(&object), object_(object) {}

QDBusVariant AutomationPropertiesAdaptor::Get(const QString& interface, const QString& name) {
  return object_.PropertyGet(interface, name);
}

void AutomationPropertiesAdaptor::Set(const QString& interface, const QString& name, const QDBusVariant& value) {
  object_.PropertySet(interface, name, value);
}

QVariantMap AutomationPropertiesAdaptor::GetAll(const QString& interface) { return object_.PropertyGetAll(interface); }

// ---- CApplication

bool CApplication::PropertyCallAllowed(const QString& interface) {
  // The caller is checked before the interface name, so a refused caller learns nothing about
  // which interfaces exist.
  if (!CallerAllowed()) return false;
  // A call may leave the interface name empty; it is then taken to mean this object's interface.
  if (interface.isEmpty() || interface == QLatin1StringView(kAutomationBusInterface)) return true;
  // sendErrorReply needs the message of a running bus call, hence the calledFromDBus test here and
  // below: a direct call from within the program just gets false.
  if (calledFromDBus()) sendErrorReply(QDBusError::UnknownInterface, QStringLiteral("no such interface: ") + interface);
  return false;
}

const AutomationPropertyInfo* CApplication::FindBusProperty(const QString& name) {
  const std::string wanted = name.toStdString();
  // Names are compared exactly, including case. The pointer returned refers to the static table
  // and stays valid after the call.
  for (const AutomationPropertyInfo& info : automationProperties()) {
    if (info.name == wanted) return &info;
  }
  if (calledFromDBus()) sendErrorReply(QDBusError::UnknownProperty, QStringLiteral("no such property: ") + name);
  return nullptr;
}

QDBusVariant CApplication::PropertyGet(const QString& interface, const QString& name) {
  // On refusal the error reply has already been sent, and Qt then does not send the empty value
  // returned here.
  if (!PropertyCallAllowed(interface)) return {};
  const AutomationPropertyInfo* info = FindBusProperty(name);
  if (info == nullptr) return {};
  // The table holds string views, while QObject::property wants a zero-terminated name; the
  // temporary string lives until the call has returned.
  return QDBusVariant(property(std::string(info->name).c_str()));
}

void CApplication::PropertySet(const QString& interface, const QString& name, const QDBusVariant& value) {
  if (!PropertyCallAllowed(interface)) return;
  const AutomationPropertyInfo* info = FindBusProperty(name);
  if (info == nullptr) return;
  // Checked after the name, because the expected type comes from the table row.
  if (value.variant().metaType() != metaTypeOf(info->busType)) {
    if (calledFromDBus()) {
      sendErrorReply(QDBusError::InvalidArgs,
                     QStringLiteral("property %1 takes the type '%2'").arg(name).arg(QChar(info->busType)));
    }
    return;
  }
  (void)setProperty(std::string(info->name).c_str(), value.variant());
}

QVariantMap CApplication::PropertyGetAll(const QString& interface) {
  QVariantMap all;
  if (!PropertyCallAllowed(interface)) return all;
  // Every row's getter runs in turn, so the map is no snapshot taken at one instant. Access was
  // checked once above; a refused call returns the empty map.
  for (const AutomationPropertyInfo& info : automationProperties()) {
    const std::string name(info.name);
    all.insert(QString::fromStdString(name), property(name.c_str()));
  }
  return all;
}

}  // namespace quvel::app
