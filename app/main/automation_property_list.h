#pragma once
// The properties of the automation object as data: every property with its
// number (the dispatch id clients of the old interface knew), bus type,
// access and family, and the macros that declare the bus accessors of
// CApplication (automation.h). Every property is declared readwrite on the
// bus: a value written to a read-only one is accepted and ignored.
//
// No Qt here: the families' coders and their tests use the list too.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace quvel::app {

// The property numbers.
enum class AutomationProperty : std::int16_t {
  DrawWidth = 1, DrawHeight = 2, EnableMenu = 3, CurTextLine = 4, CurTextSize = 5, CurTextString = 6,
  CurTextPage = 7, TextPageNum = 8, Language = 9, LetterDirection = 10, Form = 11, InsertCRMode = 12,
  BlancOutMode = 13, DrawDpi = 14, DispScale = 15, CharAttr = 16, RcgLeft = 17, RcgTop = 18, RcgRight = 19,
  RcgBottom = 20, RcgNum = 21, RcgActiveId = 22, DrawActiveId = 23, WindowVisible = 24, TWndNum = 25,
  CurTWndId = 26, ShowCancel = 27, Rubi = 50, OutKeisen = 51, OutImage = 52, OutFormat = 53, RecgMode = 56,
  RecgBetterMode = 57, LayoutBlock = 58, LayoutLangAuto = 59, OutTableOnly = 60, OutStr2Num = 61, TableNum = 62,
  CurTable = 63, RowNum = 64, ColNum = 65, CurRow = 66, CurColm = 67, CellText = 68, CellLeft = 69,
  CellRight = 70, CellTop = 71, CellBottom = 72, CellWidth = 73, CellHeight = 74, TemplateDir = 80,
  ImageQuality = 81, ShowMessage = 85, DefaultDpi = 87, ReplaceListFile = 89, RcgKeisenAuto = 90,
  RcgHorzLine = 91, RcgVertLine = 92, RcgHorzDotline = 93, RcgVertDotline = 94, RcgHorzDotsep = 95,
  RcgVertDotsep = 96, RemoveTangentialLine = 97, CellConnect = 98, UserPatternFile = 99, PostReadRotation = 100,
  PostScanRotation = 101, PostReadSkew = 102, PostScanSkew = 103, PostReadNoiseRemove = 104,
  PostScanNoiseRemove = 105, RcgRubiType = 106, RcgHyphen = 107, PostRcgReplaceText = 108,
  PostRcgOverlayImage = 109, RcgMixedRatio = 116, RemoveUnderline = 117, RcgTextFlow = 118,
  RcgTextSectionNum = 119, RcgTableColumnNum = 120, FieldConnect = 121, ProcessPriority = 127,
  PostReadBinMethod = 128, PostScanBinMethod = 129, PostReadCameraCorrection = 130, ReadExpandImage = 131,
  RcgIgnoreTextInImagearea = 132, Conv2SingleByteChar = 133, AutoLangJMode = 134, UseHankakuTable = 135,
  PostReadAutoReverse = 137, PostScanAutoReverse = 138, PostReadPhotoExtract = 139, PostScanPhotoExtract = 140,
  RcgJEngineLevel = 141, RcgFontOCR = 142, RecoveryMode = 147, RcgLowImage = 148, RcgItalicLine = 149,
  RcgMultiColor = 150, PostScanColorCorrect = 151, PostReadColorCorrect = 152, RcgRejectEngine = 153,
  PostReadLineDistrotionRemove = 155, PostScanLineDistrotionRemove = 156,
};

// Where a property's value lives.
enum class PropertyFamily : std::uint8_t {
  kAttribute,  // the current area's recognition attributes
  kSetting,    // the main frame's and the application's settings
  kWindow,     // the page, the image and the windows
  kArea,       // the recognition areas of the image view
  kTextLine,   // the lines SetupTextLineInfo loaded
  kTable,      // the tables SetupCellinfo loaded
};

struct AutomationPropertyInfo {
  AutomationProperty id;
  std::string_view name;
  char busType;   // 'n' 16-bit, 'i' 32-bit, 's' string
  bool readOnly;  // a written value is ignored
  PropertyFamily family;
};

// All 105, by number.
std::span<const AutomationPropertyInfo> automationProperties();
const AutomationPropertyInfo* findAutomationProperty(AutomationProperty id);

}  // namespace quvel::app

// The bus accessors of one property of CApplication: GetName() and
// SetName(value), both handing the property's number to the object's
// family dispatch. Used inside the class with a Q_PROPERTY line per name;
// each use ends with a semicolon.
#define QUVEL_AUTOMATION_NUMBER(Name)                                                  \
  short Get##Name() { return ReadNumber(::quvel::app::AutomationProperty::Name); }     \
  void Set##Name(short value) { WriteNumber(::quvel::app::AutomationProperty::Name, value); } \
  static_assert(true)
#define QUVEL_AUTOMATION_TEXT(Name)                                                    \
  QString Get##Name() { return ReadText(::quvel::app::AutomationProperty::Name); }     \
  void Set##Name(const QString& value) { WriteText(::quvel::app::AutomationProperty::Name, value); } \
  static_assert(true)
