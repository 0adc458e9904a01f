// The automation object's form-template methods (automation.h): the
// template error of the last run, the template mode, and the list of
// registered templates; one entry of that list (automation_templates.h).

#include "app/main/automation_templates.h"

#include <cstring>

#include "app/core/folder_slots.h"
#include "app/core/frame_services.h"
#include "app/main/automation.h"
#include "app/main/sap_ocr_app.h"
#include "app/shell/template_selection.h"
#include "engine/frame/dorvane.h"
#include "platform/base/byte_order.h"
#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

// Lets an automation client choose how form templates are applied and read the registered ones.
// InitTemplateNameList fetches the engine's list into templateList_ and templateCount_, and
// GetTemplateName then decodes single records from it, so the list must be fetched first.
// SetLayoutTemplate searches by name in the same folder the list is read from. A caller that is
// not allowed gets -1, or an empty name with number -1.
constexpr int kModeAutomatic = 1;
constexpr int kModeFixed = 2;

std::string templateFolder() {
  std::string folder;
  if (!GetFolderSlot(kSlotTemplateFolder, folder)) folder.clear();
  return folder;
}

}  // namespace

bool templateListEntryAt(std::span<const std::uint8_t> block, int count, int index, TemplateListEntry& entry) {
  using shell::kTemplateListNameOffset;
  using shell::kTemplateListRecordBytes;
  // A negative count fails here for every index: with count -3, index 0 is already past the end.
  if (index < 0 || index >= count) return false;
  const std::size_t offset = static_cast<std::size_t>(index) * kTemplateListRecordBytes;
  // The count alone is not relied on: index 2 starts at byte 176 and needs a block of at least 264
  // bytes.
  if (offset + kTemplateListRecordBytes > block.size()) return false;
  const std::uint8_t* record = block.data() + offset;
  const char* name = reinterpret_cast<const char*>(record + kTemplateListNameOffset);
  entry.number = static_cast<short>(readLe32(record) & 0xFFFF);
  // The name may fill its 80 bytes without a closing zero, so the length search is bounded.
  entry.name.assign(name, ::strnlen(name, kTemplateListRecordBytes - kTemplateListNameOffset));
  return true;
}

short CApplication::GetLayoutTemplateLastError() {
  if (!CallerAllowed()) return -1;
  return app_.Recognizer().LastTemplateResult();
}

short CApplication::SetLayoutTemplate(short mode, const QString& file) {
  if (!CallerAllowed()) return -1;
  FrameServices* frame = frameServices();
  if (frame == nullptr) return -1;
  if (mode == kModeFixed) {
    const std::string name = utf8ToCp932(file.toStdString(), Unconvertible::Replace).value_or(std::string());
    const int number = frame->FindTemplateByName(name, templateFolder());
    // An unknown template leaves the mode as it was.
    if (number < 0) return static_cast<short>(number);
    frame->SetTemplateMode(kModeFixed, name);
    return static_cast<short>(number);
  }
  // Any mode other than 1 or 2 is passed on as 0, with no template name.
  frame->SetTemplateMode(mode == kModeAutomatic ? kModeAutomatic : 0, {});
  return 0;
}

short CApplication::InitTemplateNameList() {
  if (!CallerAllowed()) return -1;
  // The old list goes first, so no record of it can be read with the new count.
  templateList_.reset();
  templateCount_ = 0;
  const std::string folder = templateFolder();
  GHandle list = nullptr;
  // A negative engine code is kept as the count: no entry is found then.
  const int count = GetTemplateRefnameAll(&list, folder.c_str());
  // templateList_ takes over the handle and releases it at the next reset.
  templateList_.reset(list);
  templateCount_ = static_cast<short>(count);
  return templateCount_;
}

QString CApplication::GetTemplateName(short index, short& number) {
  number = -1;
  if (!CallerAllowed() || templateList_ == nullptr) return {};
  // The block stays locked until the entry's name has been copied out of it.
  const GLockGuard lock(templateList_.get());
  const auto* bytes = lock.as<const std::uint8_t>();
  if (bytes == nullptr) return {};
  TemplateListEntry entry;
  if (!templateListEntryAt({bytes, ghSize(templateList_.get())}, templateCount_, index, entry)) return {};
  number = entry.number;
  return QString::fromStdString(cp932ToUtf8(entry.name, Unconvertible::Replace).value_or(std::string()));
}

}  // namespace quvel::app
