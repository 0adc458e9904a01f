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
#include <QDBusVariant>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <memory>

#include "app/document/table_cells.h"
#include "app/main/automation_property_list.h"
#include "platform/base/global_memory.h"

namespace quvel::app {

class CSapOcrApp;
class CTableFld;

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

  // ---- Properties (automation_properties*.cpp): every one readwrite on the
  // bus, a value written to a read-only one ignored; their numbers, types
  // and families in automation_property_list.h. The bus reaches them through
  // the object's own org.freedesktop.DBus.Properties
  // (automation_properties_bus.h).
 public:
  Q_PROPERTY(short DrawWidth READ GetDrawWidth WRITE SetDrawWidth)
  Q_PROPERTY(short DrawHeight READ GetDrawHeight WRITE SetDrawHeight)
  Q_PROPERTY(short EnableMenu READ GetEnableMenu WRITE SetEnableMenu)
  Q_PROPERTY(short CurTextLine READ GetCurTextLine WRITE SetCurTextLine)
  Q_PROPERTY(short CurTextSize READ GetCurTextSize WRITE SetCurTextSize)
  Q_PROPERTY(QString CurTextString READ GetCurTextString WRITE SetCurTextString)
  Q_PROPERTY(short CurTextPage READ GetCurTextPage WRITE SetCurTextPage)
  Q_PROPERTY(short TextPageNum READ GetTextPageNum WRITE SetTextPageNum)
  Q_PROPERTY(short Language READ GetLanguage WRITE SetLanguage)
  Q_PROPERTY(short LetterDirection READ GetLetterDirection WRITE SetLetterDirection)
  Q_PROPERTY(short Form READ GetForm WRITE SetForm)
  Q_PROPERTY(short InsertCRMode READ GetInsertCRMode WRITE SetInsertCRMode)
  Q_PROPERTY(short BlancOutMode READ GetBlancOutMode WRITE SetBlancOutMode)
  Q_PROPERTY(short DrawDpi READ GetDrawDpi WRITE SetDrawDpi)
  Q_PROPERTY(short DispScale READ GetDispScale WRITE SetDispScale)
  Q_PROPERTY(short CharAttr READ GetCharAttr WRITE SetCharAttr)
  Q_PROPERTY(short RcgLeft READ GetRcgLeft WRITE SetRcgLeft)
  Q_PROPERTY(short RcgTop READ GetRcgTop WRITE SetRcgTop)
  Q_PROPERTY(short RcgRight READ GetRcgRight WRITE SetRcgRight)
  Q_PROPERTY(short RcgBottom READ GetRcgBottom WRITE SetRcgBottom)
  Q_PROPERTY(short RcgNum READ GetRcgNum WRITE SetRcgNum)
  Q_PROPERTY(short RcgActiveId READ GetRcgActiveId WRITE SetRcgActiveId)
  Q_PROPERTY(short DrawActiveId READ GetDrawActiveId WRITE SetDrawActiveId)
  Q_PROPERTY(short WindowVisible READ GetWindowVisible WRITE SetWindowVisible)
  Q_PROPERTY(short TWndNum READ GetTWndNum WRITE SetTWndNum)
  Q_PROPERTY(short CurTWndId READ GetCurTWndId WRITE SetCurTWndId)
  Q_PROPERTY(short ShowCancel READ GetShowCancel WRITE SetShowCancel)
  Q_PROPERTY(short Rubi READ GetRubi WRITE SetRubi)
  Q_PROPERTY(short OutKeisen READ GetOutKeisen WRITE SetOutKeisen)
  Q_PROPERTY(short OutImage READ GetOutImage WRITE SetOutImage)
  Q_PROPERTY(short OutFormat READ GetOutFormat WRITE SetOutFormat)
  Q_PROPERTY(short RecgMode READ GetRecgMode WRITE SetRecgMode)
  Q_PROPERTY(short RecgBetterMode READ GetRecgBetterMode WRITE SetRecgBetterMode)
  Q_PROPERTY(short LayoutBlock READ GetLayoutBlock WRITE SetLayoutBlock)
  Q_PROPERTY(short LayoutLangAuto READ GetLayoutLangAuto WRITE SetLayoutLangAuto)
  Q_PROPERTY(short OutTableOnly READ GetOutTableOnly WRITE SetOutTableOnly)
  Q_PROPERTY(short OutStr2Num READ GetOutStr2Num WRITE SetOutStr2Num)
  Q_PROPERTY(short TableNum READ GetTableNum WRITE SetTableNum)
  Q_PROPERTY(short CurTable READ GetCurTable WRITE SetCurTable)
  Q_PROPERTY(short RowNum READ GetRowNum WRITE SetRowNum)
  Q_PROPERTY(short ColNum READ GetColNum WRITE SetColNum)
  Q_PROPERTY(short CurRow READ GetCurRow WRITE SetCurRow)
  Q_PROPERTY(short CurColm READ GetCurColm WRITE SetCurColm)
  Q_PROPERTY(QString CellText READ GetCellText WRITE SetCellText)
  Q_PROPERTY(short CellLeft READ GetCellLeft WRITE SetCellLeft)
  Q_PROPERTY(short CellRight READ GetCellRight WRITE SetCellRight)
  Q_PROPERTY(short CellTop READ GetCellTop WRITE SetCellTop)
  Q_PROPERTY(short CellBottom READ GetCellBottom WRITE SetCellBottom)
  Q_PROPERTY(short CellWidth READ GetCellWidth WRITE SetCellWidth)
  Q_PROPERTY(short CellHeight READ GetCellHeight WRITE SetCellHeight)
  Q_PROPERTY(QString TemplateDir READ GetTemplateDir WRITE SetTemplateDir)
  Q_PROPERTY(short ImageQuality READ GetImageQuality WRITE SetImageQuality)
  Q_PROPERTY(short ShowMessage READ GetShowMessage WRITE SetShowMessage)
  Q_PROPERTY(short DefaultDpi READ GetDefaultDpi WRITE SetDefaultDpi)
  Q_PROPERTY(QString ReplaceListFile READ GetReplaceListFile WRITE SetReplaceListFile)
  Q_PROPERTY(short RcgKeisenAuto READ GetRcgKeisenAuto WRITE SetRcgKeisenAuto)
  Q_PROPERTY(short RcgHorzLine READ GetRcgHorzLine WRITE SetRcgHorzLine)
  Q_PROPERTY(short RcgVertLine READ GetRcgVertLine WRITE SetRcgVertLine)
  Q_PROPERTY(short RcgHorzDotline READ GetRcgHorzDotline WRITE SetRcgHorzDotline)
  Q_PROPERTY(short RcgVertDotline READ GetRcgVertDotline WRITE SetRcgVertDotline)
  Q_PROPERTY(short RcgHorzDotsep READ GetRcgHorzDotsep WRITE SetRcgHorzDotsep)
  Q_PROPERTY(short RcgVertDotsep READ GetRcgVertDotsep WRITE SetRcgVertDotsep)
  Q_PROPERTY(short RemoveTangentialLine READ GetRemoveTangentialLine WRITE SetRemoveTangentialLine)
  Q_PROPERTY(short CellConnect READ GetCellConnect WRITE SetCellConnect)
  Q_PROPERTY(QString UserPatternFile READ GetUserPatternFile WRITE SetUserPatternFile)
  Q_PROPERTY(short PostReadRotation READ GetPostReadRotation WRITE SetPostReadRotation)
  Q_PROPERTY(short PostScanRotation READ GetPostScanRotation WRITE SetPostScanRotation)
  Q_PROPERTY(short PostReadSkew READ GetPostReadSkew WRITE SetPostReadSkew)
  Q_PROPERTY(short PostScanSkew READ GetPostScanSkew WRITE SetPostScanSkew)
  Q_PROPERTY(short PostReadNoiseRemove READ GetPostReadNoiseRemove WRITE SetPostReadNoiseRemove)
  Q_PROPERTY(short PostScanNoiseRemove READ GetPostScanNoiseRemove WRITE SetPostScanNoiseRemove)
  Q_PROPERTY(short RcgRubiType READ GetRcgRubiType WRITE SetRcgRubiType)
  Q_PROPERTY(short RcgHyphen READ GetRcgHyphen WRITE SetRcgHyphen)
  Q_PROPERTY(short PostRcgReplaceText READ GetPostRcgReplaceText WRITE SetPostRcgReplaceText)
  Q_PROPERTY(short PostRcgOverlayImage READ GetPostRcgOverlayImage WRITE SetPostRcgOverlayImage)
  Q_PROPERTY(short RcgMixedRatio READ GetRcgMixedRatio WRITE SetRcgMixedRatio)
  Q_PROPERTY(short RemoveUnderline READ GetRemoveUnderline WRITE SetRemoveUnderline)
  Q_PROPERTY(short RcgTextFlow READ GetRcgTextFlow WRITE SetRcgTextFlow)
  Q_PROPERTY(short RcgTextSectionNum READ GetRcgTextSectionNum WRITE SetRcgTextSectionNum)
  Q_PROPERTY(short RcgTableColumnNum READ GetRcgTableColumnNum WRITE SetRcgTableColumnNum)
  Q_PROPERTY(short FieldConnect READ GetFieldConnect WRITE SetFieldConnect)
  Q_PROPERTY(short PostReadBinMethod READ GetPostReadBinMethod WRITE SetPostReadBinMethod)
  Q_PROPERTY(short PostScanBinMethod READ GetPostScanBinMethod WRITE SetPostScanBinMethod)
  Q_PROPERTY(short PostReadCameraCorrection READ GetPostReadCameraCorrection WRITE SetPostReadCameraCorrection)
  Q_PROPERTY(short ReadExpandImage READ GetReadExpandImage WRITE SetReadExpandImage)
  Q_PROPERTY(short RcgIgnoreTextInImagearea READ GetRcgIgnoreTextInImagearea WRITE SetRcgIgnoreTextInImagearea)
  Q_PROPERTY(short Conv2SingleByteChar READ GetConv2SingleByteChar WRITE SetConv2SingleByteChar)
  Q_PROPERTY(short AutoLangJMode READ GetAutoLangJMode WRITE SetAutoLangJMode)
  Q_PROPERTY(short UseHankakuTable READ GetUseHankakuTable WRITE SetUseHankakuTable)
  Q_PROPERTY(short PostReadAutoReverse READ GetPostReadAutoReverse WRITE SetPostReadAutoReverse)
  Q_PROPERTY(short PostScanAutoReverse READ GetPostScanAutoReverse WRITE SetPostScanAutoReverse)
  Q_PROPERTY(short PostReadPhotoExtract READ GetPostReadPhotoExtract WRITE SetPostReadPhotoExtract)
  Q_PROPERTY(short PostScanPhotoExtract READ GetPostScanPhotoExtract WRITE SetPostScanPhotoExtract)
  Q_PROPERTY(short RcgJEngineLevel READ GetRcgJEngineLevel WRITE SetRcgJEngineLevel)
  Q_PROPERTY(short RcgFontOCR READ GetRcgFontOCR WRITE SetRcgFontOCR)
  Q_PROPERTY(short RecoveryMode READ GetRecoveryMode WRITE SetRecoveryMode)
  Q_PROPERTY(short RcgLowImage READ GetRcgLowImage WRITE SetRcgLowImage)
  Q_PROPERTY(short RcgItalicLine READ GetRcgItalicLine WRITE SetRcgItalicLine)
  Q_PROPERTY(short RcgMultiColor READ GetRcgMultiColor WRITE SetRcgMultiColor)
  Q_PROPERTY(short PostScanColorCorrect READ GetPostScanColorCorrect WRITE SetPostScanColorCorrect)
  Q_PROPERTY(short PostReadColorCorrect READ GetPostReadColorCorrect WRITE SetPostReadColorCorrect)
  Q_PROPERTY(short RcgRejectEngine READ GetRcgRejectEngine WRITE SetRcgRejectEngine)
  Q_PROPERTY(short PostReadLineDistrotionRemove READ GetPostReadLineDistrotionRemove WRITE SetPostReadLineDistrotionRemove)
  Q_PROPERTY(short PostScanLineDistrotionRemove READ GetPostScanLineDistrotionRemove WRITE SetPostScanLineDistrotionRemove)
  Q_PROPERTY(int ProcessPriority READ GetProcessPriority WRITE SetProcessPriority)
  QUVEL_AUTOMATION_NUMBER(DrawWidth);
  QUVEL_AUTOMATION_NUMBER(DrawHeight);
  QUVEL_AUTOMATION_NUMBER(EnableMenu);
  QUVEL_AUTOMATION_NUMBER(CurTextLine);
  QUVEL_AUTOMATION_NUMBER(CurTextSize);
  QUVEL_AUTOMATION_TEXT(CurTextString);
  QUVEL_AUTOMATION_NUMBER(CurTextPage);
  QUVEL_AUTOMATION_NUMBER(TextPageNum);
  QUVEL_AUTOMATION_NUMBER(Language);
  QUVEL_AUTOMATION_NUMBER(LetterDirection);
  QUVEL_AUTOMATION_NUMBER(Form);
  QUVEL_AUTOMATION_NUMBER(InsertCRMode);
  QUVEL_AUTOMATION_NUMBER(BlancOutMode);
  QUVEL_AUTOMATION_NUMBER(DrawDpi);
  QUVEL_AUTOMATION_NUMBER(DispScale);
  QUVEL_AUTOMATION_NUMBER(CharAttr);
  QUVEL_AUTOMATION_NUMBER(RcgLeft);
  QUVEL_AUTOMATION_NUMBER(RcgTop);
  QUVEL_AUTOMATION_NUMBER(RcgRight);
  QUVEL_AUTOMATION_NUMBER(RcgBottom);
  QUVEL_AUTOMATION_NUMBER(RcgNum);
  QUVEL_AUTOMATION_NUMBER(RcgActiveId);
  QUVEL_AUTOMATION_NUMBER(DrawActiveId);
  QUVEL_AUTOMATION_NUMBER(WindowVisible);
  QUVEL_AUTOMATION_NUMBER(TWndNum);
  QUVEL_AUTOMATION_NUMBER(CurTWndId);
  QUVEL_AUTOMATION_NUMBER(ShowCancel);
  QUVEL_AUTOMATION_NUMBER(Rubi);
  QUVEL_AUTOMATION_NUMBER(OutKeisen);
  QUVEL_AUTOMATION_NUMBER(OutImage);
  QUVEL_AUTOMATION_NUMBER(OutFormat);
  QUVEL_AUTOMATION_NUMBER(RecgMode);
  QUVEL_AUTOMATION_NUMBER(RecgBetterMode);
  QUVEL_AUTOMATION_NUMBER(LayoutBlock);
  QUVEL_AUTOMATION_NUMBER(LayoutLangAuto);
  QUVEL_AUTOMATION_NUMBER(OutTableOnly);
  QUVEL_AUTOMATION_NUMBER(OutStr2Num);
  QUVEL_AUTOMATION_NUMBER(TableNum);
  QUVEL_AUTOMATION_NUMBER(CurTable);
  QUVEL_AUTOMATION_NUMBER(RowNum);
  QUVEL_AUTOMATION_NUMBER(ColNum);
  QUVEL_AUTOMATION_NUMBER(CurRow);
  QUVEL_AUTOMATION_NUMBER(CurColm);
  QUVEL_AUTOMATION_TEXT(CellText);
  QUVEL_AUTOMATION_NUMBER(CellLeft);
  QUVEL_AUTOMATION_NUMBER(CellRight);
  QUVEL_AUTOMATION_NUMBER(CellTop);
  QUVEL_AUTOMATION_NUMBER(CellBottom);
  QUVEL_AUTOMATION_NUMBER(CellWidth);
  QUVEL_AUTOMATION_NUMBER(CellHeight);
  QUVEL_AUTOMATION_TEXT(TemplateDir);
  QUVEL_AUTOMATION_NUMBER(ImageQuality);
  QUVEL_AUTOMATION_NUMBER(ShowMessage);
  QUVEL_AUTOMATION_NUMBER(DefaultDpi);
  QUVEL_AUTOMATION_TEXT(ReplaceListFile);
  QUVEL_AUTOMATION_NUMBER(RcgKeisenAuto);
  QUVEL_AUTOMATION_NUMBER(RcgHorzLine);
  QUVEL_AUTOMATION_NUMBER(RcgVertLine);
  QUVEL_AUTOMATION_NUMBER(RcgHorzDotline);
  QUVEL_AUTOMATION_NUMBER(RcgVertDotline);
  QUVEL_AUTOMATION_NUMBER(RcgHorzDotsep);
  QUVEL_AUTOMATION_NUMBER(RcgVertDotsep);
  QUVEL_AUTOMATION_NUMBER(RemoveTangentialLine);
  QUVEL_AUTOMATION_NUMBER(CellConnect);
  QUVEL_AUTOMATION_TEXT(UserPatternFile);
  QUVEL_AUTOMATION_NUMBER(PostReadRotation);
  QUVEL_AUTOMATION_NUMBER(PostScanRotation);
  QUVEL_AUTOMATION_NUMBER(PostReadSkew);
  QUVEL_AUTOMATION_NUMBER(PostScanSkew);
  QUVEL_AUTOMATION_NUMBER(PostReadNoiseRemove);
  QUVEL_AUTOMATION_NUMBER(PostScanNoiseRemove);
  QUVEL_AUTOMATION_NUMBER(RcgRubiType);
  QUVEL_AUTOMATION_NUMBER(RcgHyphen);
  QUVEL_AUTOMATION_NUMBER(PostRcgReplaceText);
  QUVEL_AUTOMATION_NUMBER(PostRcgOverlayImage);
  QUVEL_AUTOMATION_NUMBER(RcgMixedRatio);
  QUVEL_AUTOMATION_NUMBER(RemoveUnderline);
  QUVEL_AUTOMATION_NUMBER(RcgTextFlow);
  QUVEL_AUTOMATION_NUMBER(RcgTextSectionNum);
  QUVEL_AUTOMATION_NUMBER(RcgTableColumnNum);
  QUVEL_AUTOMATION_NUMBER(FieldConnect);
  QUVEL_AUTOMATION_NUMBER(PostReadBinMethod);
  QUVEL_AUTOMATION_NUMBER(PostScanBinMethod);
  QUVEL_AUTOMATION_NUMBER(PostReadCameraCorrection);
  QUVEL_AUTOMATION_NUMBER(ReadExpandImage);
  QUVEL_AUTOMATION_NUMBER(RcgIgnoreTextInImagearea);
  QUVEL_AUTOMATION_NUMBER(Conv2SingleByteChar);
  QUVEL_AUTOMATION_NUMBER(AutoLangJMode);
  QUVEL_AUTOMATION_NUMBER(UseHankakuTable);
  QUVEL_AUTOMATION_NUMBER(PostReadAutoReverse);
  QUVEL_AUTOMATION_NUMBER(PostScanAutoReverse);
  QUVEL_AUTOMATION_NUMBER(PostReadPhotoExtract);
  QUVEL_AUTOMATION_NUMBER(PostScanPhotoExtract);
  QUVEL_AUTOMATION_NUMBER(RcgJEngineLevel);
  QUVEL_AUTOMATION_NUMBER(RcgFontOCR);
  QUVEL_AUTOMATION_NUMBER(RecoveryMode);
  QUVEL_AUTOMATION_NUMBER(RcgLowImage);
  QUVEL_AUTOMATION_NUMBER(RcgItalicLine);
  QUVEL_AUTOMATION_NUMBER(RcgMultiColor);
  QUVEL_AUTOMATION_NUMBER(PostScanColorCorrect);
  QUVEL_AUTOMATION_NUMBER(PostReadColorCorrect);
  QUVEL_AUTOMATION_NUMBER(RcgRejectEngine);
  QUVEL_AUTOMATION_NUMBER(PostReadLineDistrotionRemove);
  QUVEL_AUTOMATION_NUMBER(PostScanLineDistrotionRemove);
  int GetProcessPriority();
  void SetProcessPriority(int value);
  // org.freedesktop.DBus.Properties, as its adaptor hands the calls on.
  QDBusVariant PropertyGet(const QString& interface, const QString& name);
  void PropertySet(const QString& interface, const QString& name, const QDBusVariant& value);
  QVariantMap PropertyGetAll(const QString& interface);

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
  // The registered templates (88-byte records) and their count.
  UniqueGHandle templateList_;
  short templateCount_ = 0;

  // ---- Properties: the families (automation_properties*.cpp) and the
  // object's own values
  // False, after an error reply, for a caller of another user or another
  // interface; the property named `name`, null after an error reply.
  bool PropertyCallAllowed(const QString& interface);
  const AutomationPropertyInfo* FindBusProperty(const QString& name);
  short ReadNumber(AutomationProperty property);
  void WriteNumber(AutomationProperty property, short value);
  QString ReadText(AutomationProperty property);
  void WriteText(AutomationProperty property, const QString& value);
  short ReadAttribute(AutomationProperty property);
  void WriteAttribute(AutomationProperty property, short value);
  void WriteLanguage(short value);
  short ReadSetting(AutomationProperty property);
  void WriteSetting(AutomationProperty property, short value);
  short ReadWindow(AutomationProperty property);
  void WriteWindow(AutomationProperty property, short value);
  short ReadArea(AutomationProperty property);
  void WriteArea(AutomationProperty property, short value);
  short ReadTextLine(AutomationProperty property);
  QString CurrentLineText();
  short ReadTable(AutomationProperty property);
  void WriteTable(AutomationProperty property, short value);
  short CellBorder(AutomationProperty property);
  short windowVisible_ = 0;
  short outFormat_ = 0;
  // What SetupTextLineInfo loads: one 32-bit entry per line, the low 16
  // bits the index of its first cell; the current line, 1-based.
  UniqueGHandle lineTable_;
  short lineCount_ = 0;
  short curTextLine_ = 0;
  // What SetupCellinfo loads: the page's table grid and the table cursor
  // (TableNum, CurTable, RowNum, ColNum, CurRow, CurColm), all 0 before.
  std::unique_ptr<CTableFld> tableGrid_;
  short tableNum_ = 0;
  short curTable_ = 0;
  short rowNum_ = 0;
  short colNum_ = 0;
  short curRow_ = 0;
  short curColm_ = 0;
};

}  // namespace quvel::app
