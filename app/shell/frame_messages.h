#pragma once
// The main frame's own messages and the requests other programs of the
// user's session send it, without widgets. The messages are the frame's
// (the progress window's messages of the same numbers are another enum):
// scanning ended, a character from the multi-language engine's character
// input window and that window's close, files waiting in the watched
// folder's queue, a page change, the update check's end.

#include <cstdint>
#include <string>
#include <string_view>

namespace quvel::app::shell {

// The frame's messages, numbered from its first user message.
enum class FrameMessage : int {
  kScanEnded = 1,
  kScanEndedOther = 2,
  kCharInput = 3,         // wParam: the character code
  kCharInputClosed = 4,
  kFolderQueue = 5,
  kChangePage = 7,        // wParam: the page number
  kUpdateCheckDone = 9,
};

// What the messages ask of the frame and the application object.
class FrameMessagePort {
 public:
  virtual ~FrameMessagePort() = default;
  // The application's flag that input comes by message.
  virtual void SetInputByMessage() = 0;
  virtual bool HasActiveTextView() = 0;
  // The text view takes the character and the focus.
  virtual void TextViewInputChar(int code) = 0;
  // Recognised text shown over the image, and an image view exists.
  virtual bool TextOverImageInput() = 0;
  virtual void ImageViewInputChar(int code) = 0;
  // The application's flag that the character input window is registered.
  virtual void ClearSoftKeyboardRegistered() = 0;
  // The page change with window switching on.
  virtual void ChangePage(int page) = 0;
  // The scanner's, the folder watcher's and the update check's handlers.
  virtual void OnScanEnded(FrameMessage message) = 0;
  virtual void OnFolderQueue() = 0;
  virtual void OnUpdateCheckDone() = 0;
};

// Handles message `message` with its word `wParam`; the result is 0.
std::intptr_t handleFrameMessage(FrameMessagePort& port, FrameMessage message, std::intptr_t wParam);

// ---- Requests of other programs

// A command text of this many characters or more is refused unrun.
inline constexpr std::size_t kMaxExecuteChars = 520;

// What the requests ask of the frame.
class FrameRequestPort {
 public:
  virtual ~FrameRequestPort() = default;
  virtual bool WindowEnabled() = 0;
  virtual int CurrentRunMode() = 0;
  // The application's command handler (the open request of a file).
  virtual void RunCommand(const std::string& command) = 0;
  // An image file opened as pages.
  virtual void OpenImage(const std::string& path) = 0;
  // The camera-card import of `root`.
  virtual void ImportCamera(const std::string& root) = 0;
};

// Execute: false for a text of 520 characters (`utf8` counted in
// characters) or more, nothing run; else true, run only while the window
// is enabled.
bool executeRequest(FrameRequestPort& port, const std::string& utf8);

// A path another program may hand over: absolute, an existing regular
// file, of a kind the program opens.
bool acceptedRequestPath(std::string_view path);

// OpenImageFile: false while the frame is busy or for a path that is not
// accepted; else the image is opened and true.
bool openImageFileRequest(FrameRequestPort& port, const std::string& path);

// CameraImport: the import runs when the frame is idle (true); false when
// it must be tried again later.
bool cameraImportRequest(FrameRequestPort& port, const std::string& root);

// The retry interval of a camera import that met a busy frame, in ms.
inline constexpr int kCameraImportRetryMs = 2000;

}  // namespace quvel::app::shell
