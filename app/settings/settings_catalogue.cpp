/*
 * Holds the table of the user's settings and gives it out in two forms. Small constexpr builders
 * turn one line each into a SettingRow, and kRows lists the rows in the order the load follows.
 * The first call of catalogue() converts the names and text defaults to CP932 and keeps them
 * beside a pointer to their row; later calls hand out the same entries. catalogueIndex() searches
 * the UTF-8 rows instead, and since the conversion keeps the order, its result also indexes the
 * span from catalogue(). The rows are plain data: acting on a Conversion or LoadGroup is left to
 * the code that loads and saves.
 */
#include "app/settings/settings_catalogue.h"

#include <vector>

#include "app/settings/setting_commands.h"
#include "platform/base/cp932.h"
#include "platform/profile/page_processing.h"

namespace quvel::app {
namespace {

using C = Conversion;
using G = LoadGroup;

// Builds an integer row. `low` and `high` mean something only for conversions that read them: the
// ルビ文字種 row passes 9 and 12 with kClamp, so a stored 20 is held as 12 and a stored 0 as 9. With
// kPlain they stay 0 and do not limit the value.
constexpr SettingRow I(const char* s, const char* k, int def, G g, C c = C::kPlain, int low = 0, int high = 0) {
  // The text default is an empty string, not null, because buildCatalogue() converts that field
  // for integer rows too. The members left out take the defaults of SettingRow: count 0, no fixed
  // buffer, saved.
  return SettingRow{s, k, SettingType::kInt, def, "", g, c, low, high};
}
// Builds a string row. `buffer` counts bytes of CP932 with the terminator, not characters: 21 for
// CloudBaseName leaves 20 bytes, which is ten double-byte characters. The two kPassword rows use
// 33, the 32 bytes DecodeProfileString gives at most by default and the terminator. As `buffer`
// comes last, a row that needs one has to spell out its conversion, even kPlain.
constexpr SettingRow S(const char* s, const char* k, const char* def, G g, C c = C::kPlain,
                       std::uint16_t buffer = 0) {
  // Aggregate initialisation goes by position: the three zeros fill low, high and count so that
  // `buffer` lands in bufferBytes. A member added to SettingRow before bufferBytes needs a value
  // here as well, or the size ends up in the wrong member.
  return SettingRow{s, k, SettingType::kString, 0, def, g, c, 0, 0, 0, buffer};
}
// Builds a row for a string of comma-separated integers. The conversion has no default argument,
// unlike in I() and S(), so a list row cannot fall back to kPlain unnoticed: the number of items
// and their meaning differ from list to list.
constexpr SettingRow L(const char* s, const char* k, const char* def, G g, C c) {
  return SettingRow{s, k, SettingType::kList, 0, def, g, c};
}
constexpr SettingRow Choice(const char* s, const char* k, int def, int autoCmd, int firstCmd, int count) {
  // low and high are no bounds here: low carries the automatic command and high the first command
  // of the group. Code that clamps by these two members must therefore look at the conversion
  // first.
  return SettingRow{s, k, SettingType::kInt, def, "", G::kRc, C::kChoice, autoCmd, firstCmd, count};
}
// Marks a row that the general save passes over. It is still loaded as its group says, which makes
// it the reverse of LoadGroup::kNever, where a row such as recogend is written but not read.
constexpr SettingRow NotSaved(SettingRow row) {
  // `row` is a by-value copy, so the change reaches only the returned row; this also lets the call
  // wrap S() inside the initialiser of kRows.
  row.saved = false;
  return row;
}

// Section names shared by many rows. They are part of the stored format: a changed character here
// moves a whole section, and values already in a profile would no longer be found under it.
constexpr const char* kRc = "認識条件";
constexpr const char* kSet = "Settings";
constexpr const char* kAuto = "AutoProc";
constexpr const char* kAna = "解析設定";
constexpr const char* kSnd = "SoundEvent";
constexpr const char* kWat = "WatchFolder";

// The defaults of the font faces and the colours the Settings section
// repeats.
constexpr const char* kMincho = "ＭＳ 明朝";
constexpr const char* kGothic = "ＭＳ ゴシック";

// A row's position is its index for catalogue() and catalogueIndex(), so inserting or moving one
// shifts those after it; find rows by name, not by a remembered number. Keys must keep their exact
// spelling, half-width or full-width, since profiles store values under them. JSysPatNum and
// ESysPatNum stand just before their lists: parseSysPats needs the count to size its result. The
// kFolderSlot rows are full initialisers because S() leaves low at 0, and the slot (4, 2 or 1)
// goes there.
const SettingRow kRows[] = {
    // FilePath
    S("FilePath", "UserPatternFile", "", G::kEnv, C::kUserPattern),
    S("FilePath", "ReplaceListFile", "", G::kPath, C::kReplaceList),
    NotSaved(S("FilePath", "WorkBufFile", "", G::kEnv, C::kWorkBuf)),
    // FolderPath
    SettingRow{"FolderPath", "TemplateFolder", SettingType::kString, 0, "Template", G::kEnv, C::kFolderSlot, 4},
    SettingRow{"FolderPath", "PictureFolder", SettingType::kString, 0, "Sample Files", G::kEnv, C::kFolderSlot, 2},
    SettingRow{"FolderPath", "TextFolder", SettingType::kString, 0, "", G::kEnv, C::kFolderSlot, 1},
    S("FolderPath", "SetteingFile", "", G::kEnv, C::kUserDataPath),
    S("FolderPath", "AutoSaveFolder", "", G::kPath, C::kUserDataPath),
    // AppInfo: written back on load, written by the save apart.
    NotSaved(S("AppInfo", "InstPath", "", G::kEnv, C::kAppInfo)),
    NotSaved(S("AppInfo", "InstShortPath", "", G::kEnv, C::kAppInfo)),
    NotSaved(S("AppInfo", "Version", "", G::kEnv, C::kAppInfo)),
    // 認識条件
    I(kRc, "ﾓｰﾄﾞ", 0, G::kRc, C::kAreaMode),
    I(kRc, "言語", 0, G::kRc, C::kLanguage),
    I(kRc, "混在辞書", 1, G::kRc),
    I(kRc, "欧文マルチ言語", 1, G::kRc),
    Choice(kRc, "段組み", 0, cmd::kColumnsAuto, cmd::kColumnsAuto + 1, 4),
    Choice(kRc, "文字方向", 0, cmd::kDirectionAuto, cmd::kDirectionAuto + 1, 2),
    Choice(kRc, "文章段数", 0, cmd::kTextColumnsAuto, cmd::kTextColumnsAuto + 1, 4),
    Choice(kRc, "表列数", 0, cmd::kTableColumnsAuto, cmd::kTableColumnsAuto + 1, 5),
    Choice(kRc, "フィールド統合", 0, cmd::kFieldsSeparate, cmd::kFieldsSeparate + 1, 1),
    I(kRc, "改行出力", 1, G::kRc, C::kLineBreak),
    Choice(kRc, "空白出力", 0, cmd::kSpacesNone, cmd::kSpacesOutput, 1),
    L(kRc, "罫線処理", "1,1,1,1,1,1,1,1,1,1,", G::kRc, C::kRuledLines),
    I(kRc, "ｲﾝﾃﾞﾝﾄ分割", 0, G::kRc),
    I(kRc, "行末ﾊｲﾌﾝ処理", 0, G::kRc),
    I(kRc, "EngOCR", 0, G::kRc),
    I(kRc, "IgnoreTextInImage", 0, G::kRc),
    I(kRc, "RcgCharMinSize", 0, G::kRc),
    I(kRc, "RcgCharMaxSize", 0, G::kRc),
    I(kRc, "DoRcgFont", 0, G::kRc),
    Choice(kRc, "ルビ", 0, cmd::kRubyLeave, cmd::kRubyDelete, 2),
    S(kRc, "ルビ対象文字", "", G::kRc),
    S(kRc, "ルビ開始文字", "(", G::kRc),
    S(kRc, "ルビ終了文字", ")", G::kRc),
    I(kRc, "ルビ文字種", 9, G::kRc, C::kClamp, 9, 12),
    I(kRc, "ImmediateLayoutMode", 1, G::kRc),
    I(kRc, "LayoutOrder", 0, G::kRc, C::kShort),
    I(kRc, "DefRecgAttr", 0, G::kRc, C::kShort),
    I(kRc, "DefRecgSpecNo", 0, G::kRc, C::kShort),
    I(kRc, "MixedRate", 0, G::kRc),
    I(kRc, "JSysPatNum", 0, G::kRc, C::kSysPatCount),
    L(kRc, "JSysPat", "not define", G::kRc, C::kSysPat),
    I(kRc, "ESysPatNum", 0, G::kRc, C::kSysPatCount),
    L(kRc, "ESysPat", "not define", G::kRc, C::kSysPat),
    // Settings, in load order.
    L(kSet, "ﾃｷｽﾄ種別", "0,1,1,0,0", G::kOut, C::kTextKind),
    I(kSet, "PDFAuthorDefault", 0, G::kOut),
    S(kSet, "PDFAuthor", "", G::kOut),
    S(kSet, "EPUBTitle", "", G::kOut),
    S(kSet, "EPUBAuthor", "", G::kOut),
    I(kSet, "EPUBTitlePage", 0, G::kOut),
    I(kSet, "UseImageName", 0, G::kOut),
    I(kSet, "UseRcgName", 0, G::kOut),
    I(kSet, "RcgNameIndex", -1, G::kOut),
    I(kSet, "EpubFontSize", 0, G::kOut),
    I(kSet, "EpubLinePitchType", 0, G::kOut),
    I(kSet, "EpubUseFixedFontSize", 0, G::kOut),
    L(kSet, "画像ﾀｲﾌﾟ", "9,0,2", G::kAlways, C::kImageType),
    I(kSet, "ImageDegiCame", 0, G::kRc),
    I(kSet, "ImageDCRectangleGrid", 1, G::kRc),
    I(kSet, "ImageDCBarretGrid", 1, G::kRc),
    I(kSet, "ImageDCScanClipProc", 0, G::kRc),
    I(kSet, "ScannerSCColor", 0, G::kRc),
    I(kSet, "DCScanClipDoClip", 1, G::kRc),
    I(kSet, "FileRDLineDistortion", 0, G::kRc),
    I(kSet, "ScanLineDistortion", 0, G::kRc),
    I(kSet, "MaxColorNum", 2, G::kRc, C::kClamp, 0, 2),
    I(kSet, "Aliasing", 1, G::kEnv, C::kIsOne),
    I(kSet, "画像縮小表示色", 0, G::kEnv, C::kIsOne),
    I(kSet, "作業ﾌｧｲﾙの保存", 0, G::kEnv),
    L(kSet, "ｼﾝｸﾛ設定", "1,1,0", G::kEnv, C::kSync),
    S(kSet, "ｼﾝｸﾛ反転色", "", G::kEnv, C::kSyncColour),
    L(kSet, "文字種別色", "0,0,11,4,0,0,0,0,0,11,11,11,4,2,9", G::kEnv, C::kKindColours),
    L(kSet, "文字種別色定義", "not define", G::kEnv, C::kKindPalette),
    S(kSet, "ﾃｷｽﾄﾌｫﾝﾄ", kMincho, G::kEnv),
    I(kSet, "ﾃｷｽﾄｻｲｽﾞ", 14, G::kEnv),
    I(kSet, "ﾃｷｽﾄﾀｲﾌﾟ", 128, G::kEnv),
    I(kSet, "ﾃｷｽﾄBold", 400, G::kEnv),
    I(kSet, "ﾃｷｽﾄItalic", 0, G::kEnv),
    I(kSet, "ﾃｷｽﾄ色", 0, G::kEnv),
    I(kSet, "ﾃｷｽﾄ背景色", 16777215, G::kEnv),
    I(kSet, "ChangeAllTextFont", 1, G::kEnv),
    I(kSet, "UseBackgroundImage", 0, G::kEnv),
    S(kSet, "画像ﾃｷｽﾄﾌｫﾝﾄ", kMincho, G::kEnv),
    I(kSet, "画像ﾃｷｽﾌｫﾝﾄ縮尺", 2, G::kEnv),
    I(kSet, "画像ﾃｷｽﾄｻｲｽﾞ", -13, G::kEnv),
    I(kSet, "画像ﾃｷｽﾄBold", 400, G::kEnv),
    I(kSet, "画像ﾃｷｽﾄItalic", 0, G::kEnv),
    I(kSet, "画像ﾃｷｽﾄStyle", 128, G::kEnv),
    I(kSet, "画像ﾃｷｽﾄ色", 16711680, G::kEnv),
    S(kSet, "WWEditFontNameJ", kMincho, G::kEnv),
    I(kSet, "WWEditFontStyleJ", 128, G::kEnv),
    I(kSet, "WWEditFontBoldJ", 400, G::kEnv),
    I(kSet, "WWEditFontItalicJ", 0, G::kEnv),
    S(kSet, "WWEditFontNameE", "", G::kEnv, C::kWesternFont),
    I(kSet, "WWEditFontStyleE", 0, G::kEnv),
    I(kSet, "WWEditFontBoldE", 400, G::kEnv),
    I(kSet, "WWEditFontItalicE", 0, G::kEnv),
    S(kSet, "候補文字ﾌｫﾝﾄ", kMincho, G::kEnv),
    I(kSet, "候補文字ｻｲｽﾞ", 14, G::kEnv),
    I(kSet, "字体表示", 1, G::kEnv),
    S(kSet, "明朝体ﾌｫﾝﾄ", kMincho, G::kEnv),
    I(kSet, "明朝体Bold", 400, G::kEnv),
    I(kSet, "明朝体Italic", 0, G::kEnv),
    S(kSet, "ゴシック体ﾌｫﾝﾄ", kGothic, G::kEnv),
    I(kSet, "ゴシック体Bold", 400, G::kEnv),
    I(kSet, "ゴシック体Italic", 0, G::kEnv),
    S(kSet, "丸ゴシック体ﾌｫﾝﾄ", kGothic, G::kEnv),
    I(kSet, "丸ゴシック体Bold", 400, G::kEnv),
    I(kSet, "丸ゴシックItalic", 0, G::kEnv),
    S(kSet, "教科書体ﾌｫﾝﾄ", kMincho, G::kEnv),
    I(kSet, "教科書体Bold", 400, G::kEnv),
    I(kSet, "教科書体Italic", 0, G::kEnv),
    S(kSet, "照合ﾃｷｽﾄﾌｫﾝﾄ", kMincho, G::kEnv),
    I(kSet, "照合ﾃｷｽﾄBold", 400, G::kEnv),
    I(kSet, "照合ﾃｷｽﾄItalic", 0, G::kEnv),
    I(kSet, "照合ﾃｷｽﾄStyle", 128, G::kEnv),
    I(kSet, "照合ﾃｷｽﾄ色", 16711680, G::kEnv),
    I(kSet, "照合画面画像色", 0, G::kEnv),
    I(kSet, "照合画面背景色", 16777215, G::kEnv),
    I(kSet, "自動領域色", 0, G::kEnv),
    I(kSet, "横書文章領域色", 65280, G::kEnv),
    I(kSet, "縦書文章領域色", 65280, G::kEnv),
    I(kSet, "文章領域色", 65280, G::kEnv),
    I(kSet, "横書表領域色", 16711680, G::kEnv),
    I(kSet, "縦書表領域色", 16711680, G::kEnv),
    I(kSet, "表領域色", 16711680, G::kEnv),
    I(kSet, "図領域色", 255, G::kEnv),
    I(kSet, "図文章領域色", 255, G::kEnv),
    I(kSet, "本文色", 65280, G::kEnv),
    I(kSet, "タイトル色", 255, G::kEnv),
    I(kSet, "章タイトル色", 2105471, G::kEnv),
    I(kSet, "著者色", 16711680, G::kEnv),
    I(kSet, "柱色", 32639, G::kEnv),
    I(kSet, "ページ番号色", 8355711, G::kEnv),
    I(kSet, "ｳｨｻﾞｰﾄﾞ有効", 0, G::kEnv, C::kClamp, 0, 2),
    I(kSet, "ｽｷｬﾅ取込有効", 1, G::kEnv),
    I(kSet, "RTFlayout", 1, G::kOut),
    I(kSet, "RTFlayoutForm", 1, G::kOut),
    I(kSet, "RTFtableForm", 0, G::kOut),
    I(kSet, "RTFAdjustCenter", 1, G::kOut),
    I(kSet, "DocTextColor", 1, G::kOut),
    I(kSet, "CellTextColor", 1, G::kOut),
    I(kSet, "CellBkColor", 1, G::kOut),
    I(kSet, "ColorImageOutputDpi", 192, G::kOut),
    I(kSet, "ImageSaveQuality", 30, G::kOut),
    I(kSet, "TextSaveFldAttr", 0, G::kOut),
    I(kSet, "WordSaveFldAttr", 0, G::kOut),
    I(kSet, "EpubSaveFldAttr", 0, G::kOut),
    I(kSet, "PreviewStatus", 0, G::kNever),
    I(kSet, "MainBarText", 1, G::kEnv),
    I(kSet, "SearchEngineNum", 0, G::kEnv),
    I(kSet, "InsertTextPageTerm", 1, G::kOut),
    S(kSet, "TextPageTerm", "---------------------[End of Page %PAGE%]---------------------", G::kOut),
    I(kSet, "TextSaveAdd", 0, G::kOut),
    I(kSet, "TableOnlyOnExcel", 0, G::kOut),
    I(kSet, "Str2NumOnExcel", 0, G::kOut),
    I(kSet, "DDEOptWdNewDoc", 1, G::kOut),
    I(kSet, "DDEOptWdRTF", 1, G::kOut),
    I(kSet, "DDEOptWdWithPict", 1, G::kOut),
    I(kSet, "DDEOptWdMihirakiPage", 0, G::kOut),
    I(kSet, "DDEOptExNative", 1, G::kOut),
    I(kSet, "DDEOptExTableOnly", 0, G::kOut),
    I(kSet, "DDEOptExStr2Num", 0, G::kOut),
    I(kSet, "DDEOptExWithPict", 1, G::kOut),
    I(kSet, "DDEOptTaroTextOnly", 0, G::kOut),
    I(kSet, "DDEOptTaroWithPict", 1, G::kOut),
    I(kSet, "DDEOptTaroMihirakiPage", 0, G::kOut),
    I(kSet, "ShowPopupPropBar", 1, G::kOut),
    I(kSet, "EnableRecoveryMode", 1, G::kOut),
    I(kSet, "CaretShape", 0, G::kOut, C::kShort),
    I(kSet, "候補選択自動学習", 0, G::kOut),
    I(kSet, "RemainLayout", 1, G::kRc),
    I(kSet, "SlantRecog", 0, G::kRc),
    I(kSet, "LowQualityImageRecog", 0, G::kRc),
    I(kSet, "ColorbaseRecog", 0, G::kRc),
    I(kSet, "ShowTansPageSelection", 1, G::kEnv),
    I(kSet, "TansPageMode", 0, G::kEnv),
    I(kSet, "ShowScanMessage", 1, G::kEnv),
    I(kSet, "ShowPopCmdDlg", 1, G::kEnv),
    I(kSet, "HelpDispPos", 0, G::kEnv),
    S(kSet, "CharspecFile", "", G::kPath, C::kCharspecFile, 260),
    S(kSet, "CharspecItem", "", G::kRc, C::kPlain, 260),
    I(kSet, "RejectChar", 0, G::kRc),
    I(kSet, "RejectValue", 2, G::kRc),
    I(kSet, "RejectOut", 0, G::kRc),
    NotSaved(S(kSet, "CharspecSysEntry", "", G::kEnv, C::kCharspecSys)),
    I(kSet, "DragDropCFFormat", 1, G::kEnv),
    I(kSet, "DragDropRTFFormat", 1, G::kEnv),
    I(kSet, "CellDelimiter", 1, G::kOut),
    I(kSet, "LineDelimiter", 2, G::kOut),
    I(kSet, "BlockDelimiter", 2, G::kOut),
    I(kSet, "PageDelimiter", 3, G::kOut),
    I(kSet, "1BitImageOcrFile", 1, G::kOut),
    I(kSet, "テキスト表示モード", 33529, G::kOut),
    I(kSet, "TextDispScale", 33945, G::kOut),
    I(kSet, "TextDispColor", 0, G::kOut),
    I(kSet, "PrintPictRealSize", 1, G::kOut),
    I(kSet, "PrintPictCenter", 0, G::kOut),
    I(kSet, "PrintPictSpaceX", 10, G::kOut),
    I(kSet, "PrintPictSpaceY", 10, G::kOut),
    I(kSet, "SyncScale", 1, G::kOut),
    I(kSet, "PdfOutputDpi", 400, G::kOut, C::kPdfDpi, 200, 600),
    I(kSet, "RotationBaseline", 0, G::kOut),
    I(kSet, "TaggedPDF", 0, G::kOut),
    I(kSet, "PdfOwnePassword", 0, G::kOut),
    I(kSet, "PdfPasswordClear", 1, G::kOut),
    I(kSet, "PdfPermCopy", 0, G::kOut),
    I(kSet, "PdfPermModify", 0, G::kOut),
    I(kSet, "PdfPermPrintr", 0, G::kOut),
    I(kSet, "PdfUserPassword", 0, G::kOut),
    S(kSet, "data1", "", G::kOut, C::kPassword, 33),
    S(kSet, "data2", "", G::kOut, C::kPassword, 33),
    I(kSet, "PdfOutputBookmark", 1, G::kOut),
    I(kSet, "PdfKinds", 0, G::kOut),
    I(kSet, "WebKinds", 0, G::kOut),
    I(kSet, "CloudKinds", 0, G::kOut),
    I(kSet, "EvernoteFSpec", 15, G::kOut),
    I(kSet, "SugarSync", 15, G::kOut),
    I(kSet, "Dropbox", 15, G::kOut),
    I(kSet, "SkyDrive", 15, G::kOut),
    I(kSet, "SmartPhone", 15, G::kOut),
    I(kSet, "TransFileName", 0, G::kOut),
    S(kSet, "CloudBaseName", "Quv", G::kOut, C::kPlain, 21),
    I(kSet, "IPAddress1", 0, G::kOut),
    I(kSet, "IPAddress2", 0, G::kOut),
    I(kSet, "IPAddress3", 0, G::kOut),
    I(kSet, "IPAddress4", 0, G::kOut),
    I(kSet, "IPAddress5", 0, G::kOut),
    I(kSet, "ShowIPAddressInput", 1, G::kOut),
    I(kSet, "ShowPageSelect", 1, G::kOut),
    I(kSet, "DisplayCaptureMode", 0, G::kOut),
    I(kSet, "DisplayCaptureTarget", 0, G::kOut),
    I(kSet, "DisplayCaptureAutoExp", 1, G::kOut),
    I(kSet, "EnableXMLExport", 0, G::kOut),
    // AutoProc
    L(kAuto, profile::kAutoStepsKey, profile::kAutoStepsDefault, G::kRc, C::kAutoSteps),
    I(kAuto, "LayoutRcgJMode", 2, G::kRc),
    I(kAuto, "LayoutFieldConnect", 0, G::kRc),
    I(kAuto, "LayoutRcgEMode", 0, G::kRc),
    I(kAuto, "LayoutCaptionMerge", 1, G::kRc),
    I(kAuto, profile::kBorderNoiseKey, profile::kBorderNoiseDefault, G::kRc),
    I(kAuto, "ｵｰﾄ実行時のﾊﾟﾈﾙ表示", 0, G::kRc, C::kNonZeroIsOne),
    I(kAuto, "FileReadDispScale", 0, G::kRc),
    I(kAuto, "ScanReadDispScale", 0, G::kRc),
    I(kAuto, "FileReadAutoReverse", 1, G::kRc),
    I(kAuto, "ScanReadAutoReverse", 1, G::kRc),
    I(kAuto, "FileReadExPhoto", 1, G::kRc),
    I(kAuto, "ScanReadExPhoto", 1, G::kRc),
    I(kAuto, "FileReadTebureCrrect", 0, G::kRc),
    S(kAuto, "画像名", "スキャナ", G::kRc, C::kPlain, 260),
    S(kAuto, "自動ﾌｧｲﾙ名", "TEXT", G::kRc, C::kPlain, 260),
    I(kAuto, "SaveFilenameRcgNo", 1, G::kRc),
    I(kAuto, "SaveFileType", 1, G::kRc),
    I(kAuto, "AutoPattern", 0, G::kRc, C::kAutoPattern),
    // 解析設定
    L(kAna, "区切り", "1,1,1,0,1,0,0", G::kRc, C::kDelimiters),
    S(kAna, "追加区切り", "", G::kRc, C::kPlain, 256),
    I(kAna, "解析言語", 0, G::kRc, C::kAnalysisLang),
    I(kAna, "解析方法", 1, G::kRc, C::kAnalysisMode),
    I(kAna, "正・置換色", 2, G::kRc),
    I(kAna, "誤り色", 0, G::kRc),
    L(kAna, profile::kHalfWidthKindsKey, profile::kHalfWidthKindsDefault, G::kRc,
      C::kHalfWidthKinds),
    I(kAna, "縦書き中の英数字", 1, G::kRc),
    I(kAna, "解析モデルタイプ", 0, G::kRc),
    S(kAna, "解析モデル名", "", G::kRc),
    // SoundEvent: the files in load order 1, 0, 2, 3, 4; the display names
    // are written by the save only.
    I(kSnd, "sound", 1, G::kEnv),
    S(kSnd, "recogend", "認識終了", G::kNever, C::kSoundName),
    S(kSnd, "recogend.current", "", G::kEnv, C::kSystemSound),
    S(kSnd, "scanend", "スキャン終了", G::kNever, C::kSoundName),
    S(kSnd, "scanend.current", "", G::kEnv),
    S(kSnd, "autoend", "連続自動処理終了", G::kNever, C::kSoundName),
    S(kSnd, "autoend.current", "", G::kEnv, C::kSystemSound),
    S(kSnd, "appstart", "Quorvel PROの起動", G::kNever, C::kSoundName),
    S(kSnd, "appstart.current", "", G::kEnv),
    S(kSnd, "appexit", "Quorvel PROの終了", G::kNever, C::kSoundName),
    S(kSnd, "appexit.current", "", G::kEnv),
    // WatchFolder
    I(kWat, "MinimizeStart", 1, G::kRc),
    I(kWat, "MinimizeToSystemTray", 1, G::kRc),
    S(kWat, "FolderPath", "", G::kRc, C::kPlain, 260),
    I(kWat, "ShowPanelAtStart", 1, G::kRc),
    I(kWat, "WatchFolderProcess", 2, G::kRc),
    I(kWat, "WriteLogFile", 0, G::kRc),
    I(kWat, "SaveType", 1, G::kRc),
    I(kWat, "UseUserFileName", 0, G::kRc),
    S(kWat, "UserFileName", "TEXT", G::kRc, C::kPlain, 260),
    S(kWat, "AutoSavePath", "", G::kPath, C::kUserDataPath, 260),
    I(kWat, "DelAfterSave", 0, G::kRc),
    I(kWat, "EnablePdfInput", 1, G::kRc),
    I(kWat, "FloderWatchMode", 0, G::kRc),
    NotSaved(S(kWat, "LogFileName", "WFRCGLOG.TXT", G::kRc)),
    // SpecialFeature, Colors
    I("SpecialFeature", "JEngineLevel", 3, G::kAlways),
    I("Colors", "Color.current", 0, G::kEnv),
};

// Converts one UTF-8 literal to the bytes a profile holds. The lengths differ: ﾓｰﾄﾞ is four
// half-width characters, 12 bytes in UTF-8 but 4 in CP932, and 認識条件 goes from 12 bytes to 8. Sizes
// such as bufferBytes must be compared with the converted text.
std::string toCp932(const char* utf8) {
  // Replace puts a substitute for a character CP932 lacks instead of refusing the text; if the
  // conversion still gives no result, the name becomes empty rather than stopping the build of the
  // catalogue.
  return utf8ToCp932(utf8, Unconvertible::Replace).value_or(std::string());
}

// Makes one entry per row in table order, without filtering or sorting. Anything that pairs an
// index from catalogueIndex() with catalogue() depends on this one-to-one order.
std::vector<CatalogueEntry> buildCatalogue() {
  std::vector<CatalogueEntry> entries;
  entries.reserve(std::size(kRows));
  // The loop variable has to be a reference: its address is stored in the entry, and a copy would
  // be gone after each turn. kRows has static storage, so the pointers stay valid as long as the
  // program runs.
  for (const SettingRow& row : kRows) {
    entries.push_back(CatalogueEntry{&row, toCp932(row.section), toCp932(row.key), toCp932(row.textDefault)});
  }
  return entries;
}

}  // namespace

// The span does not own the entries; it views a function-local static that is built on the first
// call, under the language's guarantee that concurrent first calls build it once. The vector is
// not changed afterwards, so callers may keep the span and pointers into it until static
// destruction.
std::span<const CatalogueEntry> catalogue() {
  // Constant data: the names converted once.
  static const std::vector<CatalogueEntry> entries = buildCatalogue();
  return entries;
}

// Takes UTF-8 names and compares them with kRows, not with the converted entries: a CP932 name
// read from a profile matches only if it is plain ASCII. ("FilePath", "ReplaceListFile") gives 1,
// the second row. The search is linear, so repeated lookups are better done once and kept.
int catalogueIndex(std::string_view section, std::string_view key) {
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    // Compares contents, byte for byte and with case, because the string_view operand makes the
    // literal a view as well. If a section and key were listed twice, the first row would win.
    if (section == kRows[i].section && key == kRows[i].key) return static_cast<int>(i);
  }
  // Callers must test for -1 before indexing: turned into an unsigned index it lies far beyond the
  // span.
  return -1;
}

}  // namespace quvel::app
