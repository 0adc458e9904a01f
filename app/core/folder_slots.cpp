// The process-wide folder slots (folder_slots.h).

#include "app/core/folder_slots.h"

#include <array>
#include <memory>

#include "app/core/path_names.h"
#include "app/core/program_folders.h"

namespace quvel::app {
namespace {

using SlotTable = std::array<std::string, kFolderSlotCount>;

// The table; null before InitFolderSlots and after FreeFolderSlots.
std::unique_ptr<SlotTable>& slotTable() {
  // Built on the first call and holding null until InitFolderSlots stores a table, which is why
  // the accessors test it.
  static std::unique_ptr<SlotTable> table;
  return table;
}

// Zero and negative numbers are refused too, so slot - 1 stays within indexes 0 to 9.
bool validSlot(std::int16_t slot) { return slot >= 1 && slot <= kFolderSlotCount; }

}  // namespace

bool InitFolderSlots() {
  std::string folder;
  GetProgramFolder(folder);
  RemoveTrailingBackslash(folder);
  auto table = std::make_unique<SlotTable>();
  // A program folder of 260 bytes or more leaves the slots empty, which keeps the length rule
  // SetFolderSlot applies.
  table->fill(folder.size() < kMaxPathBytes ? folder : std::string());
  // Calling this again replaces the whole table, so paths set since the last call are lost.
  slotTable() = std::move(table);
  return true;
}

bool FreeFolderSlots() {
  slotTable().reset();
  return true;
}

bool GetFolderSlot(std::int16_t slot, std::string& path) {
  if (!validSlot(slot) || !slotTable()) return false;
  path = (*slotTable())[slot - 1];
  return true;
}

bool SetFolderSlot(std::int16_t slot, std::string_view path) {
  if (!validSlot(slot) || !slotTable() || path.size() >= kMaxPathBytes) return false;
  (*slotTable())[slot - 1] = std::string(path);
  return true;
}

}  // namespace quvel::app
