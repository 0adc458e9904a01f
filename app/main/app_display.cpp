// The application object's documents and views, the linked display of
// image and text, the zoom, the disk-space check.

#include "app/core/folder_slots.h"
#include "app/core/message_boxes.h"
#include "app/core/message_switch.h"
#include "app/core/system_probes.h"
#include "app/main/sap_ocr_app.h"

namespace quvel::app {

void CSapOcrApp::EndLinkedDisplays() {}

int CSapOcrApp::CheckDiskSpace(int megabytes, bool showMessage) {
  std::string folder;
  if (!GetFolderSlot(kSlotWorkFolder, folder) || folder.empty()) folder = "/";
  if (IsDiskSpaceEnough(folder, static_cast<std::uint64_t>(megabytes) * 1048576u)) return 1;
  if (showMessage && messagesEnabled()) ShowFormattedMessage(mainWindow(), kMbOk | kMbIconError, kIdsDiskSpaceLow);
  return 0;
}

}  // namespace quvel::app
