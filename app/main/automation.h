#pragma once
// CApplication, the automation object: other programs of the user's session
// drive the running program through it on the session bus, at
// "/Quvel/Application" with the interface "Quvel.Application" under the
// program's name "Quvel.Application". One object serves every client; every
// call acts on the windows and documents the user sees.
//
// Types on the bus: 16-bit integers "n", Booleans "b", strings "s" (paths
// and text as UTF-8; the program's Shift-JIS text is converted). A pointer
// argument is an out argument after the result: GetResultCharRect(n) ->
// (n result, n left, n top, n right, n bottom).
//
// Started for automation ("--automation", or by the bus from its service
// file): OcrInit, OcrTerminate, OcrFileRead and OcrExitApp work; started by
// the user they return -1 (OcrExitApp does nothing). A program started for
// automation ends at OcrExitApp or when its bus connection closes.
//
// Calls from a connection of another user are refused with an error.

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>

#include "platform/base/global_memory.h"

namespace quvel::app {

class CSapOcrApp;

inline constexpr const char* kAutomationBusPath = "/Quvel/Application";
inline constexpr const char* kAutomationBusInterface = "Quvel.Application";

class CApplication : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "Quvel.Application")

 public:
  // `app`: the application object (borrowed).
  CApplication(CSapOcrApp& app, QObject* parent = nullptr);
  ~CApplication() override;

  // Registers the object on `connection`, which holds the program's name;
  // false when the path is taken. A program started for automation is
  // ended when that connection closes.
  bool Register(QDBusConnection connection);

 public slots:
  // ---- Start and end
  Q_SCRIPTABLE short OcrInit(const QString& unused);
  Q_SCRIPTABLE short OcrTerminate();
  Q_SCRIPTABLE void OcrExitApp();
  Q_SCRIPTABLE short ShowProperty(short unused);
  // ---- Pages in, recognition, text out
  Q_SCRIPTABLE short OcrFileRead(const QString& path);
  Q_SCRIPTABLE short ReadOCRFile(const QString& file, short mode);
  Q_SCRIPTABLE short OcrRecognize();
  Q_SCRIPTABLE short OcrRecognizeAll();
  Q_SCRIPTABLE QString OcrGetResult();
  // ---- Characters and their rectangles
  Q_SCRIPTABLE short SetupResultRect();
  Q_SCRIPTABLE short GetResultCharRect(short index, short& left, short& top, short& right, short& bottom);
  // ---- DocuWorks has no form on this system
  Q_SCRIPTABLE bool IsEnableXdwApi();

 private slots:
  // The bus connection closed: a program started for automation ends.
  void BusDisconnected();

 private:
  // False, after an error reply, for a caller of another user.
  bool CallerAllowed();
  // The menus and tool bars as EnableMenu asks, after a long method.
  void RestoreControls();
  short Recognize(bool allPages);
  // Ends the program after the current call has been answered.
  void EndProgram();

  CSapOcrApp& app_;
  // Object members, with their initial values.
  UniqueGHandle cells_;
  UniqueGHandle rects_;
  int initialised_ = 0;
  short cellCount_ = 0;
  short enableMenu_ = 1;
  short showCancel_ = 1;
};

}  // namespace quvel::app
