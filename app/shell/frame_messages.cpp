// The frame's messages and the requests of other programs
// (frame_messages.h).

#include "app/shell/frame_messages.h"

#include <filesystem>
#include <system_error>

#include "app/core/file_kind.h"

namespace quvel::app::shell {
namespace {

// The flag is set even when no view takes the character. An active text view goes before the image
// view, so a character reaches at most one of them.
void onCharInput(FrameMessagePort& port, int code) {
  port.SetInputByMessage();
  if (port.HasActiveTextView()) {
    port.TextViewInputChar(code);
  } else if (port.TextOverImageInput()) {
    port.ImageViewInputChar(code);
  }
}

// Characters of UTF-8 text: its bytes that do not continue a sequence.
std::size_t utf8Characters(std::string_view text) {
  std::size_t count = 0;
  for (const char byte : text) {
    // Continuation bytes have the form 10xxxxxx, so "戻る" with its 6 bytes counts as 2.
    if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++count;
  }
  return count;
}

}  // namespace

// Both scan messages share one handler, which gets the message itself to tell them apart. A number
// without a case, such as 6, does nothing and also returns 0.
std::intptr_t handleFrameMessage(FrameMessagePort& port, FrameMessage message, std::intptr_t wParam) {
  switch (message) {
    case FrameMessage::kScanEnded:
    case FrameMessage::kScanEndedOther:
      port.OnScanEnded(message);
      break;
    case FrameMessage::kCharInput:
      onCharInput(port, static_cast<int>(wParam));
      break;
    case FrameMessage::kCharInputClosed:
      port.ClearSoftKeyboardRegistered();
      break;
    case FrameMessage::kFolderQueue:
      port.OnFolderQueue();
      break;
    case FrameMessage::kChangePage:
      port.ChangePage(static_cast<int>(wParam));
      break;
    case FrameMessage::kUpdateCheckDone:
      port.OnUpdateCheckDone();
      break;
  }
  return 0;
}

bool executeRequest(FrameRequestPort& port, const std::string& utf8) {
  // A text of 519 characters still passes.
  if (utf8Characters(utf8) >= kMaxExecuteChars) return false;
  if (port.WindowEnabled()) port.RunCommand(utf8);
  return true;
}

// The absolute test comes first, as a relative path would be resolved against this process's
// current folder. With the error code, a file that cannot be examined gives false instead of an
// exception.
bool acceptedRequestPath(std::string_view path) {
  const std::filesystem::path file(path);
  if (!file.is_absolute()) return false;
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return false;
  return GetFileKind(path) != kFileKindOther;
}

bool openImageFileRequest(FrameRequestPort& port, const std::string& path) {
  // The run mode is tested first, so a busy frame refuses without touching the disk.
  if (port.CurrentRunMode() != 0 || !acceptedRequestPath(path)) return false;
  port.OpenImage(path);
  return true;
}

bool cameraImportRequest(FrameRequestPort& port, const std::string& root) {
  // False means only that the frame is busy, so the same request can be repeated later.
  if (port.CurrentRunMode() != 0) return false;
  port.ImportCamera(root);
  return true;
}

}  // namespace quvel::app::shell
