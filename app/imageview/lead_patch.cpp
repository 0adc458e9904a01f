// CLeadPatch: creating the imaging control, loading and saving through it,
// and the TIFF orientation reset (lead_patch.h).

#include "app/imageview/lead_patch.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <set>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/core/message_boxes.h"
#include "platform/base/cp932.h"
#include "platform/base/pending_file.h"

namespace quvel::app {
namespace {

// Messages (UTF-8). The control's failure leaves the program running, so
// they say what failed and nothing of ending it.
constexpr std::string_view kCreateFailed = "初期化に失敗しました。";
constexpr std::string_view kCreateFailedUnder = "初期化時に異常が発生しました。(1)";
constexpr std::string_view kCreateThrew = "初期化時に異常が発生しました。(2)";

// TIFF layout: the header's byte order mark and magic number, the first
// directory's offset; a directory's 16-bit entry count, its 12-byte
// entries (tag, type, count, value) and the next directory's offset.
constexpr std::size_t kTiffHeaderBytes = 8;
constexpr std::size_t kTiffMagicAt = 2;
constexpr std::size_t kTiffFirstDirectoryAt = 4;
constexpr std::size_t kTiffEntryBytes = 12;
constexpr std::size_t kTiffEntryTypeAt = 2;
constexpr std::size_t kTiffEntryCountAt = 4;
constexpr std::size_t kTiffEntryValueAt = 8;
constexpr std::uint16_t kTiffMagic = 42;
constexpr std::uint16_t kTagOrientation = 274;
constexpr std::uint16_t kTypeShort = 3;
constexpr std::uint32_t kOrientationTopLeft = 1;

std::uint16_t le16(const std::uint8_t* b) { return static_cast<std::uint16_t>(b[0] | b[1] << 8); }
std::uint32_t le32(const std::uint8_t* b) {
  return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}
void putLe32(std::uint8_t* b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void showError(bool show, std::string_view utf8) {
  if (show) (void)showMessageBox(mainWindow(), utf8ToCp932(utf8, Unconvertible::Replace).value_or(""), kMbOk | kMbIconError);
}

bool isRegularFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error) && !error;
}

}  // namespace

CLeadPatch::CLeadPatch() = default;
CLeadPatch::~CLeadPatch() = default;

int CLeadPatch::CreateImagingControl(ui::WindowRef, int, bool showMessages) {
  // GraphicsMagick is loaded with the first control.
  std::unique_ptr<imagectl::ImagingPort> control = imagectl::loadImagingControl();
  if (control == nullptr || !control->ready()) {
    showError(showMessages, kCreateFailed);
    return kLeadCreateFailed;
  }
  control_ = std::move(control);
  return kLeadCreated;
}

int CLeadPatch::CreateOrExit(bool showMessages) {
  try {
    if (CreateImagingControl(mainWindow(), kImagingControlId, showMessages) == kLeadCreated) return kLeadCreated;
    showError(showMessages, kCreateFailedUnder);
    return kLeadCreateFailed;
  } catch (const std::exception&) {
    showError(showMessages, kCreateThrew);
    return kLeadCreateException;
  }
}

short CLeadPatch::LoadImageFile(const std::string& path, int bits, int page, int flag, bool checkPath) {
  if (checkPath && !isRegularFile(path)) return kLeadFailed;
  if (!control_) return kLeadFailed;
  std::vector<std::uint8_t> bytes;
  if (imagectl::readImageFileBytes(path, bytes) != imagectl::kCtlOk) return kLeadFailed;
  return LoadImageMemory(bytes, bits, page, flag);
}

short CLeadPatch::LoadImageMemory(std::span<const std::uint8_t> block, int bits, int page, int) {
  if (!control_) return kLeadFailed;
  try {
    // The load describes the page first and returns the description's
    // failure unchanged.
    return control_->load(block, bits, page);
  } catch (const std::exception&) {
    return kLeadFailed;
  }
}

short CLeadPatch::SaveImageFile(const std::string& path, int format, int bits, int, int) {
  if (!control_) return imagectl::kCtlNoImage;
  if (format == imagectl::kCtlFormatGif) {
    if (const short r = control_->colourReduce(bits); r != imagectl::kCtlOk) return r;
  }
  std::vector<std::uint8_t> bytes;
  if (const short r = control_->encode(format, bits, bytes); r != imagectl::kCtlOk) return r;
  // The whole file is searched: the library writes a directory after the
  // strips it describes, past any fixed stretch at the start.
  if (imagectl::isTiffFormat(format)) (void)ResetTiffOrientation(bytes.data(), bytes.size());
  PendingFile file;
  if (!file.write(path, bytes) || !file.commit()) return imagectl::kCtlWriteError;
  return imagectl::kCtlOk;
}

int CLeadPatch::ResetTiffOrientation(std::uint8_t* bytes, std::size_t length) {
  if (length < kTiffHeaderBytes) return kTiffOrientationTooShort;
  if (bytes[0] != 'I' || bytes[1] != 'I' || le16(bytes + kTiffMagicAt) != kTiffMagic) {
    return kTiffOrientationUnexpected;
  }
  std::set<std::uint64_t> seen;
  std::uint64_t at = le32(bytes + kTiffFirstDirectoryAt);
  while (seen.insert(at).second) {
    if (at + 2 > length) return kTiffOrientationTooShort;
    const std::uint16_t count = le16(bytes + at);
    if (count == 0) return kTiffOrientationUnexpected;
    for (std::uint64_t i = 0; i < count; ++i) {
      const std::uint64_t entry = at + 2 + i * kTiffEntryBytes;
      if (entry + kTiffEntryBytes > length) return kTiffOrientationTooShort;
      if (le16(bytes + entry) != kTagOrientation) continue;
      if (le16(bytes + entry + kTiffEntryTypeAt) != kTypeShort || le32(bytes + entry + kTiffEntryCountAt) != 1) {
        return kTiffOrientationUnexpected;
      }
      putLe32(bytes + entry + kTiffEntryValueAt, kOrientationTopLeft);
      return kTiffOrientationChanged;
    }
    const std::uint64_t next = at + 2 + std::uint64_t(count) * kTiffEntryBytes;
    if (next + 4 > length) return kTiffOrientationTooShort;
    at = le32(bytes + next);
    if (at == 0) return kTiffOrientationNone;
  }
  // A directory seen before: the chain loops without an orientation entry.
  return kTiffOrientationNone;
}

}  // namespace quvel::app
