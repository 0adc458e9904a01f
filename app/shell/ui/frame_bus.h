#pragma once
// The main frame's object on the session bus: "/Quvel/MainFrame" with the
// interface "Quvel.MainFrame", through which other programs of the user's
// session hand the running program a command or a file.
//
//   Execute(s) -> b        a command as the shell's open request; false for
//                          520 characters or more (nothing run), else true,
//                          run only while the main window is enabled
//   OpenImageFile(s) -> b  an image file opened as pages; false while busy
//                          or for a path that is not absolute, not an
//                          existing regular file or of no known kind
//   CameraImport(s)        a camera card's import, tried again every 2 s
//                          while the frame is busy
//
// Calls from a connection of another user are refused with an error.

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QStringList>

class QTimer;

namespace quvel::app::shell {

class FrameRequestPort;

inline constexpr const char* kApplicationBusName = "Quvel.Application";
inline constexpr const char* kMainFrameBusPath = "/Quvel/MainFrame";
inline constexpr const char* kMainFrameBusInterface = "Quvel.MainFrame";

class FrameBusObject : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "Quvel.MainFrame")

 public:
  // `port`: the frame (borrowed).
  FrameBusObject(FrameRequestPort& port, QObject* parent);

  // Registers the object on `connection` (which holds the program's
  // name); false when the path is taken.
  bool Register(QDBusConnection connection);

 public slots:
  Q_SCRIPTABLE bool Execute(const QString& command);
  Q_SCRIPTABLE bool OpenImageFile(const QString& path);
  Q_SCRIPTABLE void CameraImport(const QString& root);

 private:
  // False, after an error reply, for a caller of another user.
  bool CallerAllowed();
  void RetryCameraImports();

  FrameRequestPort& port_;
  QTimer* cameraRetry_ = nullptr;
  QStringList pendingCamera_;
};

// Requests the program's name on the session bus; false when there is no
// session bus or another program holds the name (the program runs on
// without the channel).
bool requestApplicationBusName(QDBusConnection connection);

}  // namespace quvel::app::shell
