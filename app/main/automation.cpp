// The automation object on the session bus (automation.h).

#include "app/main/automation.h"

#include <QDBusMessage>
#include <QTimer>
#include <cstring>
#include <string>

#include "app/core/cell_text.h"
#include "app/core/file_kind.h"
#include "app/document/ocr_file.h"
#include "app/document/table_cells.h"
#include "app/document/text_document.h"
#include "app/main/automation_frame.h"
#include "app/shell/bus_caller.h"
#include "app/main/automation_properties_bus.h"
#include "app/main/sap_ocr_app.h"
#include "platform/base/byte_order.h"
#include "platform/base/cp932.h"
#include "records/text_cells.h"

namespace quvel::app {
namespace {

// One rectangle is four little-endian 32-bit values, read by GetResultCharRect as left, top, right
// and bottom.
constexpr std::size_t kRectBytes = 16;
// The text end the engine writes.
constexpr char kEndOfTextByte = 0x1A;

// The layout-image mode of an image file opened by automation.
bool isImageKind(int kind) {
  return kind == kFileKindBmp || kind == kFileKindTiff || kind == kFileKindJpeg || kind == kFileKindPng;
}

// The Shift-JIS text of the first `count` cells of `block` (turned into
// text in place), trailing end-of-text bytes removed, as UTF-8.
QString cellsAsText(GHandle block, int count) {
  // The conversion rewrites the block in place, so it has to run before the block is locked and
  // read as bytes.
  if (count <= 0 || CellBufferToText(block, count - 1) < 0) return {};
  const GLockGuard lock(block);
  const char* bytes = lock.as<const char>();
  if (bytes == nullptr) return {};
  // The length is bounded by the block's size, so text that fills the block without a terminating
  // zero is not read past its end.
  std::string text(bytes, ::strnlen(bytes, ghSize(block)));
  while (!text.empty() && text.back() == kEndOfTextByte) text.pop_back();
  const std::optional<std::string> utf8 = cp932ToUtf8(text, Unconvertible::Replace);
  return utf8 ? QString::fromStdString(*utf8) : QString();
}

std::string utf8Path(const QString& path) { return path.toStdString(); }

}  // namespace

CApplication::CApplication(CSapOcrApp& app, QObject* parent) : QObject(parent), app_(app) {
  setObjectName("Automation");
  new AutomationPropertiesAdaptor(*this);
}

CApplication::~CApplication() = default;

bool CApplication::Register(QDBusConnection connection) {
  if (!connection.registerObject(kAutomationBusPath, kAutomationBusInterface, this,
                                 QDBusConnection::ExportScriptableSlots |
                                     QDBusConnection::ExportScriptableProperties |
                                     QDBusConnection::ExportAdaptors)) {
    return false;
  }
  // Qt raises this local signal when the connection drops. Only an automated run listens for it,
  // so an interactive program stays open when the bus goes.
  if (app_.IsAutomated()) {
    connection.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"),
                       QStringLiteral("org.freedesktop.DBus.Local"), QStringLiteral("Disconnected"), this,
                       SLOT(BusDisconnected()));
  }
  return true;
}

bool CApplication::CallerAllowed() { return shell::busCallerAllowed(*this); }

void CApplication::RestoreControls() {
  MainFramePort* frame = app_.MainFrame();
  if (frame != nullptr && frame->Automation() != nullptr) frame->Automation()->RestoreControls(enableMenu_ != 0);
}

void CApplication::EndProgram() {
  // A zero timer puts the close off until the event loop runs again, so the bus call that asked
  // for it can return first. The frame is looked up when the timer fires, not when it is set,
  // because it may be gone by then.
  QTimer::singleShot(0, this, [this] {
    MainFramePort* frame = app_.MainFrame();
    if (frame != nullptr && frame->Automation() != nullptr) frame->Automation()->CloseForAutomation();
  });
}

void CApplication::BusDisconnected() {
  if (app_.IsAutomated()) EndProgram();
}

// ---- Start and end

short CApplication::OcrInit(const QString& /*unused*/) {
  // A refused caller and an interactive run both get -1, and the flag keeps its value.
  if (!CallerAllowed() || !app_.IsAutomated()) return -1;
  initialised_ = 1;
  return 0;
}

short CApplication::OcrTerminate() {
  if (!CallerAllowed() || !app_.IsAutomated()) return -1;
  initialised_ = 0;
  return 0;
}

void CApplication::OcrExitApp() {
  if (!CallerAllowed() || !app_.IsAutomated()) return;
  // Nothing is asked at the close: the text counts as saved.
  int position = 0;
  while (app_.GetNextTextView(position) != nullptr) {
    if (COcrTxDoc* doc = app_.GetTextDoc()) doc->SetModifiedFlag(false);
  }
  // The pages go while the frame still exists; EndProgram only queues the close, so this call
  // returns before the window closes.
  app_.ClearAllPages();
  EndProgram();
}

short CApplication::ShowProperty(short /*unused*/) { return CallerAllowed() ? 0 : -1; }

// ---- Pages in, recognition, text out

short CApplication::OcrFileRead(const QString& path) {
  if (!CallerAllowed() || !app_.IsAutomated()) return -1;
  AutomationFramePort* automation = FramePort();
  // The interactive file-open comes with the program's open dialog.
  if (automation == nullptr || path.isEmpty()) return -1;
  const std::string file = utf8Path(path);
  const int kind = GetFileKind(file);
  // PDF pages and DocuWorks documents have no reader here yet; OCR
  // document files are ReadOCRFile's.
  if (!isImageKind(kind)) return -1;
  // Every non-zero result of the frame is reported as -1, so the caller can't tell the failures
  // apart.
  return automation->OpenImageForAutomation(file) == 0 ? 0 : -1;
}

short CApplication::ReadOCRFile(const QString& file, short mode) {
  if (!CallerAllowed()) return -1;
  COcrFile reader(app_.OcrHost());
  // A mode other than 1 counts as 0. Unlike OcrFileRead, this also works in an interactive run,
  // and the loader's own result is passed on.
  return static_cast<short>(reader.Load(utf8Path(file), mode == 1 ? 1 : 0));
}

// Shared by both recognition calls, which check the caller before they come here. The controls are
// restored whatever the result, so a failed recognition also gives them back.
short CApplication::Recognize(bool allPages) {
  AutomationFramePort* automation = FramePort();
  if (automation == nullptr) return -1;
  automation->BringToForeground();
  const short result = automation->RecognizeForAutomation(allPages, showCancel_ != 0);
  RestoreControls();
  return result;
}

short CApplication::OcrRecognize() { return CallerAllowed() ? Recognize(false) : -1; }

short CApplication::OcrRecognizeAll() { return CallerAllowed() ? Recognize(true) : -1; }

QString CApplication::OcrGetResult() {
  if (!CallerAllowed()) return {};
  AutomationFramePort* automation = FramePort();
  // Without a positive mark on the current page the answer is an empty text, and the window is not
  // brought forward.
  if (automation == nullptr || automation->CurrentPageMark() <= 0) return {};
  automation->BringToForeground();
  UniqueGHandle cells;
  const int count = app_.GetPageText(cells, 0);
  return cells != nullptr ? cellsAsText(cells.get(), count) : QString();
}

// ---- Characters and their rectangles

short CApplication::SetupResultRect() {
  if (!CallerAllowed()) return -1;
  // The earlier result is dropped first, so after a failure GetResultCharRect answers -1 instead
  // of giving rectangles of an older page.
  cells_.reset();
  rects_.reset();
  cellCount_ = 0;
  const int count = app_.GetPageTextAndRects(cells_, rects_, 0);
  // Cells and rectangles are useful only as a pair: if one is missing, the other is released too.
  if (cells_ == nullptr || rects_ == nullptr) {
    cells_.reset();
    rects_.reset();
    return -1;
  }
  cellCount_ = static_cast<short>(count);
  const GLockGuard lock(cells_.get());
  const auto* cells = lock.as<const TextCell>();
  short characters = 0;
  for (int i = 0; cells != nullptr && i < count; ++i) {
    // Markers are left out, so the returned count n means that indexes 0 to n-1 are valid for
    // GetResultCharRect, which skips the same cells.
    if (!isMarkerKind(textCellKind(cells[i]))) ++characters;
  }
  return characters;
}

short CApplication::GetResultCharRect(short index, short& left, short& top, short& right, short& bottom) {
  // Cleared before any check, so every early return leaves an all-zero rectangle.
  left = top = right = bottom = 0;
  if (!CallerAllowed() || cells_ == nullptr || rects_ == nullptr) return -1;
  const GLockGuard cellLock(cells_.get());
  const GLockGuard rectLock(rects_.get());
  const auto* cells = cellLock.as<const TextCell>();
  const auto* rects = rectLock.as<const std::uint8_t>();
  if (cells == nullptr || rects == nullptr) return -1;
  int rectIndex = 0;
  // Turns the character index into a cell position. With the cells A, marker, B, index 1 passes A
  // (n becomes 1), skips the marker without counting it and stops at B, cell 2. An index past the
  // last character leaves rectIndex at 0.
  for (int i = 0, n = 0; i < cellCount_; ++i) {
    if (isMarkerKind(textCellKind(cells[i]))) continue;
    if (n++ == index) {
      rectIndex = cellRectIndex(cells[i]);
      break;
    }
  }
  // The sign of the rectangle index is a flag and its magnitude is the slot, so -3 and 3 read the
  // same 16 bytes.
  const std::size_t slot = static_cast<std::size_t>(rectIndex < 0 ? -rectIndex : rectIndex);
  // A rectangle must lie wholly inside the block: slot 3 needs 64 bytes. A character without a
  // rectangle, or an index out of range, still returns 1 with zeros; -1 is kept for a refused
  // caller or missing results.
  if (index < 0 || rectIndex == 0 || (slot + 1) * kRectBytes > ghSize(rects_.get())) return 1;
  const std::uint8_t* rect = rects + slot * kRectBytes;
  const auto value = [&](int field) { return static_cast<short>(readLe32(rect + field * 4)); };
  // A negative index is passed on to the caller through negated left and right values, while top
  // and bottom stay as stored: index -3 on 10, 20, 30, 40 gives -10, 20, -30, 40.
  const short sign = rectIndex < 0 ? -1 : 1;
  left = static_cast<short>(sign * value(0));
  top = value(1);
  right = static_cast<short>(sign * value(2));
  bottom = value(3);
  return 1;
}

bool CApplication::IsEnableXdwApi() {
  (void)CallerAllowed();
  // The answer is the same for every caller, whatever the check above returns.
  return false;
}

}  // namespace quvel::app
