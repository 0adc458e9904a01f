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
#include <QList>
#include <QObject>
#include <QString>
#include <memory>

#include "app/document/table_cells.h"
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
  // ---- Results: lines, tables, confidences, reject marks, fields, the
  // text of a picture (automation_results.cpp). GetConfLevel() ->
  // (an levels, n count).
  Q_SCRIPTABLE short SetupTextLineInfo();
  Q_SCRIPTABLE short SetupCellinfo();
  Q_SCRIPTABLE QList<short> GetConfLevel(short& count);
  Q_SCRIPTABLE short GetConf(short index, short direct);
  Q_SCRIPTABLE short GetRejectInfo(short index);
  Q_SCRIPTABLE short GetFieldFontType(short field, short row, short column);
  Q_SCRIPTABLE QString GetFieldText(short field);
  Q_SCRIPTABLE QString OcrGetResultEx();
  Q_SCRIPTABLE QString InstantOCR(const QString& file);
  // ---- Output (automation_output.cpp)
  Q_SCRIPTABLE short OcrOutputFile(short format, const QString& file);
  Q_SCRIPTABLE bool OcrOutputFileAll(short format, const QString& file);
  Q_SCRIPTABLE short ReplaceText();
  Q_SCRIPTABLE short EmbedOcrTextIntoXDWDocument(const QString& file);
  // ---- Form templates (automation_templates.cpp). GetTemplateName(n) ->
  // (s name, n number).
  Q_SCRIPTABLE short GetLayoutTemplateLastError();
  Q_SCRIPTABLE short SetLayoutTemplate(short mode, const QString& file);
  Q_SCRIPTABLE short InitTemplateNameList();
  Q_SCRIPTABLE QString GetTemplateName(short index, short& number);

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
  // Results and templates: the line table (one 32-bit entry per line, the
  // line's first cell in its low 16 bits) and its count, the current page's
  // table grid and its number of tables (TableNum), the registered
  // templates (88-byte records) and their count.
  UniqueGHandle lineTable_;
  short lineCount_ = 0;
  std::unique_ptr<CTableFld> tableGrid_;
  short tableNum_ = 0;
  UniqueGHandle templateList_;
  short templateCount_ = 0;
};

}  // namespace quvel::app
