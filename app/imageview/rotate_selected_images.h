#pragma once
// The application's rotation menu (32815-32824): the current page, or
// every selected page after a question, turned or deskewed through the
// image view; 32824 starts the view's reference-line tool instead. No
// widgets: the main window gives a RotationCommandPort.

#include <string>
#include <vector>

namespace quvel::app {

// The menu's commands.
inline constexpr int kCmdRotateLeft = 32815;          // "左90度(&L)"
inline constexpr int kCmdRotateRight = 32816;         // "右90度(&R)"
inline constexpr int kCmdRotateHalf = 32817;          // "180度(&C)"
inline constexpr int kCmdSkewAuto = 32818;            // "自動補正(&A)"
inline constexpr int kCmdSkewAutoLines = 32819;       // "自動補正_行補正あり(&D)"
inline constexpr int kCmdSkewSpreadAuto = 32820;      // "見開き自動補正(&J)"
inline constexpr int kCmdSkewSpreadLines = 32821;     // "見開き自動補正_行補正あり(&K)"
inline constexpr int kCmdSkewSpreadManual = 32822;    // "見開き手動補正(&B)..."
inline constexpr int kCmdSkewSelection = 32823;       // "選択範囲の補正(&H)"
inline constexpr int kCmdSkewReferenceLine = 32824;   // "手動補正(&M)..."

// Free space (MiB) the work folder's disk must keep while pages are
// turned one after another.
inline constexpr int kRotationDiskSpace = 10;

// The rotation type of a menu command; 0 for 32824 and for any other id.
int rotationTypeOfCommand(int command);

// What a command that walks the selected pages one after another asks of
// the main window.
class PageWalkPort {
 public:
  virtual ~PageWalkPort() = default;
  // The page-list bar's selected pages that have an image, in list order.
  virtual std::vector<int> SelectedPageIds() = 0;
  virtual void SelectPages(const std::vector<int>& ids) = 0;
  virtual int CurrentPageId() = 0;
  // The page made current and shown in the image window.
  virtual void ChangePage(int id) = 0;
  // At least `megabytes` MiB free on the work folder's disk (no message).
  virtual bool HasDiskSpace(int megabytes) = 0;
  virtual void BackupWorkState() = 0;
  // OK/Cancel with Cancel the default (`text` CP932): true for OK.
  virtual bool ConfirmOkCancel(const std::string& text) = 0;
  // A message of the string table, when messages are on.
  virtual void ShowMessageById(int id) = 0;
  virtual int GetRunMode() = 0;
  virtual void SetRunMode(int mode) = 0;
};

class RotationCommandPort : public PageWalkPort {
 public:
  virtual int PageStatus(int id) = 0;
  // The image view: the current page turned or deskewed; false when it
  // was not.
  virtual bool RotateCurrentPage(int type) = 0;
  virtual void StartReferenceLineTool() = 0;
};

// The question before several pages are turned (CP932).
std::string rotateManyPagesQuestion();

// Runs menu command `command`: false for an id outside the menu.
bool OnRotateSelectedImages(int command, RotationCommandPort& port);

}  // namespace quvel::app
