// The automation properties as data (automation_property_list.h).

#include "app/main/automation_property_list.h"

#include <algorithm>
#include <array>

namespace quvel::app {
namespace {

using P = AutomationProperty;
using F = PropertyFamily;

// Builds a row for a 16-bit number, 'n' being the D-Bus letter that metaTypeOf turns into short.
// The row is filled by position and its order differs from the parameters': the read-only flag
// comes before the family. A row is writable unless it says otherwise, so a property without a
// setter needs the flag spelled out.
constexpr AutomationPropertyInfo n(P id, std::string_view name, F family, bool readOnly = false) {
  return {id, name, 'n', readOnly, family};
}
// The same for a text. ReadText and WriteText choose by id and do not look at the family, so the
// family of such a row matters only if it is asked for as a number.
constexpr AutomationPropertyInfo s(P id, std::string_view name, F family, bool readOnly = false) {
  return {id, name, 's', readOnly, family};
}
// Gives the bare true in the rows a readable name. For numbers the flag alone makes WriteNumber
// drop the value; for texts WriteText does not consult it, so the flag and the cases there have to
// be kept in agreement by hand.
constexpr bool kRead = true;

// The one place that ties an id to its bus name, type and reader. A new property needs a row here
// and a case in the functions of the family it names: OutFormat, for example, is listed under
// kWindow because ReadWindow and WriteWindow hold its cases. The names are matched letter by
// letter and also passed to QObject::property, so they must equal the declared Qt properties; even
// an odd spelling such as PostReadLineDistrotionRemove is part of the interface. ProcessPriority
// is written out in full because the helpers offer no 'i'.
constexpr std::array kProperties{
    n(P::DrawWidth, "DrawWidth", F::kWindow, kRead),
    n(P::DrawHeight, "DrawHeight", F::kWindow, kRead),
    n(P::EnableMenu, "EnableMenu", F::kWindow),
    n(P::CurTextLine, "CurTextLine", F::kTextLine),
    n(P::CurTextSize, "CurTextSize", F::kTextLine, kRead),
    s(P::CurTextString, "CurTextString", F::kTextLine, kRead),
    n(P::CurTextPage, "CurTextPage", F::kWindow),
    n(P::TextPageNum, "TextPageNum", F::kWindow, kRead),
    n(P::Language, "Language", F::kAttribute),
    n(P::LetterDirection, "LetterDirection", F::kAttribute),
    n(P::Form, "Form", F::kAttribute),
    n(P::InsertCRMode, "InsertCRMode", F::kAttribute),
    n(P::BlancOutMode, "BlancOutMode", F::kAttribute),
    n(P::DrawDpi, "DrawDpi", F::kWindow, kRead),
    n(P::DispScale, "DispScale", F::kWindow),
    n(P::CharAttr, "CharAttr", F::kAttribute),
    n(P::RcgLeft, "RcgLeft", F::kArea),
    n(P::RcgTop, "RcgTop", F::kArea),
    n(P::RcgRight, "RcgRight", F::kArea),
    n(P::RcgBottom, "RcgBottom", F::kArea),
    n(P::RcgNum, "RcgNum", F::kArea, kRead),
    n(P::RcgActiveId, "RcgActiveId", F::kArea),
    n(P::DrawActiveId, "DrawActiveId", F::kWindow),
    n(P::WindowVisible, "WindowVisible", F::kWindow),
    n(P::TWndNum, "TWndNum", F::kWindow, kRead),
    n(P::CurTWndId, "CurTWndId", F::kWindow, kRead),
    n(P::ShowCancel, "ShowCancel", F::kWindow),
    n(P::Rubi, "Rubi", F::kAttribute),
    n(P::OutKeisen, "OutKeisen", F::kSetting),
    n(P::OutImage, "OutImage", F::kSetting),
    n(P::OutFormat, "OutFormat", F::kWindow),
    n(P::RecgMode, "RecgMode", F::kSetting),
    n(P::RecgBetterMode, "RecgBetterMode", F::kSetting),
    n(P::LayoutBlock, "LayoutBlock", F::kSetting),
    n(P::LayoutLangAuto, "LayoutLangAuto", F::kSetting),
    n(P::OutTableOnly, "OutTableOnly", F::kSetting),
    n(P::OutStr2Num, "OutStr2Num", F::kSetting),
    n(P::TableNum, "TableNum", F::kTable, kRead),
    n(P::CurTable, "CurTable", F::kTable),
    n(P::RowNum, "RowNum", F::kTable, kRead),
    n(P::ColNum, "ColNum", F::kTable, kRead),
    n(P::CurRow, "CurRow", F::kTable),
    n(P::CurColm, "CurColm", F::kTable),
    s(P::CellText, "CellText", F::kTable, kRead),
    n(P::CellLeft, "CellLeft", F::kTable, kRead),
    n(P::CellRight, "CellRight", F::kTable, kRead),
    n(P::CellTop, "CellTop", F::kTable, kRead),
    n(P::CellBottom, "CellBottom", F::kTable, kRead),
    n(P::CellWidth, "CellWidth", F::kTable, kRead),
    n(P::CellHeight, "CellHeight", F::kTable, kRead),
    s(P::TemplateDir, "TemplateDir", F::kWindow),
    n(P::ImageQuality, "ImageQuality", F::kWindow, kRead),
    n(P::ShowMessage, "ShowMessage", F::kWindow),
    n(P::DefaultDpi, "DefaultDpi", F::kSetting),
    s(P::ReplaceListFile, "ReplaceListFile", F::kWindow),
    n(P::RcgKeisenAuto, "RcgKeisenAuto", F::kAttribute),
    n(P::RcgHorzLine, "RcgHorzLine", F::kAttribute),
    n(P::RcgVertLine, "RcgVertLine", F::kAttribute),
    n(P::RcgHorzDotline, "RcgHorzDotline", F::kAttribute),
    n(P::RcgVertDotline, "RcgVertDotline", F::kAttribute),
    n(P::RcgHorzDotsep, "RcgHorzDotsep", F::kAttribute),
    n(P::RcgVertDotsep, "RcgVertDotsep", F::kAttribute),
    n(P::RemoveTangentialLine, "RemoveTangentialLine", F::kAttribute),
    n(P::CellConnect, "CellConnect", F::kAttribute),
    s(P::UserPatternFile, "UserPatternFile", F::kWindow),
    n(P::PostReadRotation, "PostReadRotation", F::kSetting),
    n(P::PostScanRotation, "PostScanRotation", F::kSetting),
    n(P::PostReadSkew, "PostReadSkew", F::kSetting),
    n(P::PostScanSkew, "PostScanSkew", F::kSetting),
    n(P::PostReadNoiseRemove, "PostReadNoiseRemove", F::kSetting),
    n(P::PostScanNoiseRemove, "PostScanNoiseRemove", F::kSetting),
    n(P::RcgRubiType, "RcgRubiType", F::kSetting),
    n(P::RcgHyphen, "RcgHyphen", F::kSetting),
    n(P::PostRcgReplaceText, "PostRcgReplaceText", F::kSetting),
    n(P::PostRcgOverlayImage, "PostRcgOverlayImage", F::kSetting),
    n(P::RcgMixedRatio, "RcgMixedRatio", F::kAttribute),
    n(P::RemoveUnderline, "RemoveUnderline", F::kAttribute),
    n(P::RcgTextFlow, "RcgTextFlow", F::kAttribute),
    n(P::RcgTextSectionNum, "RcgTextSectionNum", F::kAttribute),
    n(P::RcgTableColumnNum, "RcgTableColumnNum", F::kAttribute),
    n(P::FieldConnect, "FieldConnect", F::kSetting),
    AutomationPropertyInfo{P::ProcessPriority, "ProcessPriority", 'i', false, F::kSetting},
    n(P::PostReadBinMethod, "PostReadBinMethod", F::kSetting),
    n(P::PostScanBinMethod, "PostScanBinMethod", F::kSetting),
    n(P::PostReadCameraCorrection, "PostReadCameraCorrection", F::kSetting),
    n(P::ReadExpandImage, "ReadExpandImage", F::kSetting),
    n(P::RcgIgnoreTextInImagearea, "RcgIgnoreTextInImagearea", F::kSetting),
    n(P::Conv2SingleByteChar, "Conv2SingleByteChar", F::kSetting),
    n(P::AutoLangJMode, "AutoLangJMode", F::kSetting),
    n(P::UseHankakuTable, "UseHankakuTable", F::kSetting),
    n(P::PostReadAutoReverse, "PostReadAutoReverse", F::kSetting),
    n(P::PostScanAutoReverse, "PostScanAutoReverse", F::kSetting),
    n(P::PostReadPhotoExtract, "PostReadPhotoExtract", F::kSetting),
    n(P::PostScanPhotoExtract, "PostScanPhotoExtract", F::kSetting),
    n(P::RcgJEngineLevel, "RcgJEngineLevel", F::kSetting),
    n(P::RcgFontOCR, "RcgFontOCR", F::kSetting),
    n(P::RecoveryMode, "RecoveryMode", F::kSetting),
    n(P::RcgLowImage, "RcgLowImage", F::kSetting),
    n(P::RcgItalicLine, "RcgItalicLine", F::kSetting),
    n(P::RcgMultiColor, "RcgMultiColor", F::kSetting),
    n(P::PostScanColorCorrect, "PostScanColorCorrect", F::kSetting),
    n(P::PostReadColorCorrect, "PostReadColorCorrect", F::kSetting),
    n(P::RcgRejectEngine, "RcgRejectEngine", F::kSetting),
    n(P::PostReadLineDistrotionRemove, "PostReadLineDistrotionRemove", F::kSetting),
    n(P::PostScanLineDistrotionRemove, "PostScanLineDistrotionRemove", F::kSetting),
};
// The array's size is deduced from the rows, so this line is what notices a row added or lost by
// accident: a 106th row stops the build until the number is raised too. It counts only; a repeated
// id or name would pass, and the lookups would then find the first of the two.
static_assert(kProperties.size() == 105);

}  // namespace

// The span points at constant data that lives as long as the program, so callers may keep it, or
// pointers to its rows, as FindBusProperty does. The row order carries no meaning for the lookups,
// which compare ids or names.
std::span<const AutomationPropertyInfo> automationProperties() { return kProperties; }

// Null means the id has no row, and callers must test for it: ReadNumber turns it into -1 and
// WriteNumber into no action.
const AutomationPropertyInfo* findAutomationProperty(AutomationProperty id) {
  // A plain scan from the front, at most 105 comparisons. It needs no sorting, so rows can be
  // grouped freely and no second index has to be kept in step.
  const auto* it = std::find_if(kProperties.begin(), kProperties.end(),
                                [id](const AutomationPropertyInfo& info) { return info.id == id; });
  // The end position refers to no row and must not be dereferenced, hence the test before the
  // address is taken.
  return it != kProperties.end() ? &*it : nullptr;
}

}  // namespace quvel::app
