/*
 * Turns a template's name into the number the engine lists it under and keeps that number in a
 * selection. SetTemplateMode asks FindTemplateByName, which fetches the folder's list as a global
 * memory block, locks it and hands the bytes to findTemplateInList; a miss travels back as -1.
 */
#include "app/shell/template_selection.h"

#include <cstring>

#include "engine/frame/dorvane.h"
#include "platform/base/global_memory.h"

namespace quvel::app::shell {

int findTemplateInList(std::span<const std::uint8_t> block, int count, std::string_view name) {
  for (int i = 0; i < count; ++i) {
    const std::size_t offset = static_cast<std::size_t>(i) * kTemplateListRecordBytes;
    // A count larger than the block stops here: with 200 bytes and a count of 3, record 2 would
    // end at 264, so two records are searched.
    if (offset + kTemplateListRecordBytes > block.size()) break;
    const std::uint8_t* record = block.data() + offset;
    const char* recordName = reinterpret_cast<const char*>(record + kTemplateListNameOffset);
    const std::size_t length = strnlen(recordName, kTemplateListRecordBytes - kTemplateListNameOffset);
    if (std::string_view(recordName, length) != name) continue;
    return static_cast<int>(static_cast<std::uint32_t>(record[0]) | (static_cast<std::uint32_t>(record[1]) << 8) |
                            (static_cast<std::uint32_t>(record[2]) << 16) |
                            (static_cast<std::uint32_t>(record[3]) << 24));
  }
  return -1;
}

int FindTemplateByName(std::string_view name, const char* folder) {
  if (folder == nullptr) return -1;
  quvel::GHandle raw = nullptr;
  const int count = GetTemplateRefnameAll(&raw, folder);
  const quvel::UniqueGHandle list(raw);
  if (count <= 0 || !list) return -1;
  const quvel::GLockGuard lock(list.get());
  if (lock.data() == nullptr) return -1;
  const std::span<const std::uint8_t> block(lock.as<const std::uint8_t>(), quvel::ghSize(list.get()));
  return findTemplateInList(block, count, name);
}

void SetTemplateMode(TemplateSelection& selection, int mode, std::string_view name, const char* folder) {
  // Reset first, so a failed lookup in mode 2 leaves mode 0 and number -1 instead of the previous
  // choice.
  selection = TemplateSelection{};
  if (mode == 1) {
    selection.mode = 1;
  } else if (mode == 2) {
    const int number = FindTemplateByName(name, folder);
    if (number >= 0) {
      selection.mode = 2;
      selection.templateNumber = number;
    }
  }
}

}  // namespace quvel::app::shell
