// The attribute properties of the automation object (automation.h): the
// current area's recognition attributes with an image view, the main
// frame's default record without one. The codings are data
// (automation_attribute_codes.h).

#include "app/core/frame_services.h"
#include "app/document/text_document_host.h"
#include "app/main/automation.h"
#include "app/main/automation_attribute_codes.h"
#include "app/main/automation_frame.h"
#include "app/main/sap_ocr_app.h"

namespace quvel::app {
namespace {

using P = AutomationProperty;

// The Asian language values and the language the engine takes for them.
constexpr int kFirstAsianValue = 201;
constexpr int kLastAsianValue = 203;
constexpr int kAsianValueBase = 200;

void writeToRecord(const AttributeWrite& write, AreaAttributes& record) {
  AttributeBytes bytes = attributeBytes(record);
  applyAttributeWrite(write, bytes);
  assignAttributeBytes(bytes, record);
}

// The frame's attribute state and tool bar follow `record`.
void showState(const AreaAttributes& record) {
  if (FrameServices* services = frameServices()) services->SetAttrStateFromArea(record);
}

}  // namespace

short CApplication::ReadAttribute(AutomationProperty property) {
  AutomationFramePort* automation = app_.FrameAutomation();
  if (automation == nullptr) return -1;
  AreaAttributes record{};
  if (!automation->ViewAttributes(record)) record = automation->DefaultAttributesForAutomation();
  return static_cast<short>(decodeAttribute(property, attributeBytes(record)));
}

void CApplication::WriteAttribute(AutomationProperty property, short value) {
  if (property == P::Language) {
    WriteLanguage(value);
    return;
  }
  AutomationFramePort* automation = app_.FrameAutomation();
  const std::optional<AttributeWrite> write = encodeAttribute(property, value);
  if (automation == nullptr || !write) return;
  const bool view = app_.GetImageView() != nullptr;
  AreaAttributes& defaults = automation->DefaultAttributesForAutomation();
  if (property == P::CharAttr) {
    // The mask alone; the attribute state is not asked to follow.
    if (view) {
      automation->SetViewCharKindMask(write->editorValue);
    } else {
      writeToRecord(*write, defaults);
    }
    return;
  }
  if (!view) {
    // The area editor takes any direction value; the default record only
    // the five listed.
    if (property == P::LetterDirection && (value < 0 || value > 4)) return;
    writeToRecord(*write, defaults);
    showState(defaults);
    return;
  }
  automation->SetViewAttribute(write->item, write->editorValue);
  AreaAttributes current{};
  if (automation->ViewAttributes(current)) showState(current);
}

void CApplication::WriteLanguage(short value) {
  AutomationFramePort* automation = app_.FrameAutomation();
  MainFramePort* frame = app_.MainFrame();
  const std::optional<AttributeWrite> write = encodeAttribute(P::Language, value);
  if (automation == nullptr || frame == nullptr || !write) return;
  if (value >= kFirstAsianValue && value <= kLastAsianValue) {
    // The engine may not switch while pages hold results. Only a running
    // Asian engine takes the language: the program cannot start one for a
    // client, so the value is ignored otherwise.
    if (frame->RecognizedPageCount() > 0 || app_.EngineKind() != kEngineKindChinese) return;
    app_.SetAsianLanguage(value - kAsianValueBase);
    app_.SetChineseEngineLanguage();
  }
  // The default record takes the language with or without an image view.
  AreaAttributes& defaults = automation->DefaultAttributesForAutomation();
  writeToRecord(*write, defaults);
  if (app_.GetImageView() == nullptr) {
    showState(defaults);
    return;
  }
  automation->SetViewAttribute(write->item, write->editorValue);
  AreaAttributes current{};
  if (automation->ViewAttributes(current)) showState(current);
}

}  // namespace quvel::app
