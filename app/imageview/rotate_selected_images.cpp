// The application's rotation menu (rotate_selected_images.h).

#include "app/imageview/rotate_selected_images.h"

#include "app/core/string_table.h"
#include "app/document/page_record.h"
#include "app/imageview/image_commands.h"
#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

constexpr int kRunModeBusy = 4;

// Every selected page that is not processed yet, visited in turn while
// the disk has room; the current page and the selection come back.
void rotateSelectedPages(int type, const std::vector<int>& ids, RotationCommandPort& port) {
  // The mode is read before it is overwritten, so that the caller's own mode can be put back at
  // the end.
  const int savedMode = port.GetRunMode();
  const int current = port.CurrentPageId();
  port.SetRunMode(kRunModeBusy);
  for (const int id : ids) {
    // Checked again before each page, as the turns may use up space; stopping early still restores
    // page, selection and mode below.
    if (!port.HasDiskSpace(kRotationDiskSpace)) break;
    port.ChangePage(id);
    if (port.PageStatus(id) == kPageProcessed) continue;
    // Comes before the turn so that the backup holds the state from before it.
    port.BackupWorkState();
    (void)port.RotateCurrentPage(type);
  }
  // An id of 0 or less is not returned to.
  if (current > 0) port.ChangePage(current);
  // Follows the last ChangePage, so the selection holds whatever the page changes did to it.
  port.SelectPages(ids);
  port.SetRunMode(savedMode);
}

}  // namespace

int rotationTypeOfCommand(int command) {
  switch (command) {
    case kCmdRotateLeft:
      return kRotateLeft;
    case kCmdRotateRight:
      return kRotateRight;
    case kCmdRotateHalf:
      return kRotateHalf;
    case kCmdSkewAuto:
      return kSkewAuto;
    case kCmdSkewAutoLines:
      return kSkewAutoLines;
    case kCmdSkewSpreadAuto:
      return kSkewSpreadAuto;
    case kCmdSkewSpreadLines:
      return kSkewSpreadLines;
    case kCmdSkewSpreadManual:
      return kSkewSpreadManual;
    case kCmdSkewSelection:
      return kSkewSelection;
    default:
      return 0;
  }
}

std::string rotateManyPagesQuestion() {
  return utf8ToCp932("複数の画像が選択されています。この処理を実行するとやり直しはできませんが、よろしいですか。",
                     Unconvertible::Replace)
      .value_or("");
}

bool OnRotateSelectedImages(int command, RotationCommandPort& port) {
  // Handled first because rotationTypeOfCommand gives 0 for this command, which would be reported
  // below as unknown.
  if (command == kCmdSkewReferenceLine) {
    port.StartReferenceLineTool();
    return true;
  }
  const int type = rotationTypeOfCommand(command);
  if (type == 0) return false;
  const std::vector<int> ids = port.SelectedPageIds();
  if (ids.empty()) {
    port.ShowMessageById(kIdsNoUsablePageSelected);
    return true;
  }
  // The spread dialog and the touch-up selection belong to the page shown.
  if (ids.size() == 1 || type == kSkewSpreadManual || type == kSkewSelection) {
    (void)port.RotateCurrentPage(type);
    // With five pages selected, kCmdSkewSelection still ends here after one turn, without the
    // question.
    return true;
  }
  // Cancel also returns true: the result tells that the command was recognised, not that a page
  // was turned.
  if (!port.ConfirmOkCancel(rotateManyPagesQuestion())) return true;
  rotateSelectedPages(type, ids, port);
  return true;
}

}  // namespace quvel::app
