// The work-state file's layout and checks (work_state_file.h).

#include "app/main/work_state_file.h"

#include "app/core/rect_bytes.h"
#include "app/document/page_list.h"
#include "app/document/page_record.h"
#include "platform/base/byte_order.h"
#include "platform/base/pending_file.h"

namespace quvel::app {
namespace {

// Turns the work state into the file's bytes and back. Writing appends the text part, the page
// list's block and the display part in that order; parsing settles the size from the page count
// first, then reads the fields in the same order and checks their values last. The part sizes here
// must match what textPart and displayPart write, because both the expected file size and the
// place of the page count come from them.
constexpr std::size_t kTextPartSize = 12;     // offsets 0-11
constexpr std::size_t kDisplayPartSize = 50;  // from T to the end
constexpr std::size_t kPageListOffset = kTextPartSize;

std::vector<std::uint8_t> textPart(const WorkTextState& text) {
  std::vector<std::uint8_t> bytes;
  ByteWriter out(bytes);
  out.i16(text.pageCount);
  out.i16(text.currentPage);
  out.i16(text.modified);
  // These two zeros fill offsets 6 to 11, the six bytes the parser skips.
  out.i16(0);
  out.i32(0);
  return bytes;
}

// The fields add up to kDisplayPartSize: 2 + 2 + 4 + 16 + 4 + 16 + 4 + 2 = 50.
std::vector<std::uint8_t> displayPart(const WorkDisplayState& display) {
  std::vector<std::uint8_t> bytes;
  ByteWriter out(bytes);
  out.i16(display.syncMode);
  out.i16(display.textOnImage);
  out.u32(display.textColour);
  putRect(out, display.text.rect);
  out.i32(display.text.visible);
  putRect(out, display.image.rect);
  out.i32(display.image.visible);
  out.i16(display.zoom);
  return bytes;
}

bool isFlag(int value) { return value == 0 || value == 1; }

// The current page may equal the count: with 3 pages, -1 to 3 pass and 4 fails.
bool textPartValid(const WorkTextState& text) {
  return text.pageCount >= 0 && text.pageCount <= kMaxPages && text.currentPage >= -1 &&
         text.currentPage <= text.pageCount && isFlag(text.modified);
}

// The colour and the rectangles are not checked; whatever they hold is accepted.
bool displayPartValid(const WorkDisplayState& display) {
  return display.syncMode >= 0 && display.syncMode <= 2 && isFlag(display.textOnImage) &&
         isFlag(display.text.visible) && isFlag(display.image.visible) && isZoomDivisor(display.zoom);
}

}  // namespace

std::size_t workStateFileSize(std::size_t pages) {
  return kTextPartSize + pageListBlockSize(pages) + kDisplayPartSize;
}

bool isZoomDivisor(int divisor) {
  switch (divisor) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 8: case 12: case 16:
      return true;
    default:
      return false;
  }
}

bool writeWorkStateFile(PendingFile& file, const WorkTextState& text, const CDrawListDlg& pages,
                        const WorkDisplayState& display) {
  return file.append(textPart(text)) && pages.WritePageList(file) && file.append(displayPart(display));
}

std::optional<WorkStateContents> parseWorkStateFile(std::span<const std::uint8_t> bytes) {
  // At least 66 bytes are needed, which also makes the read of the count at offset 12 stay inside
  // the data.
  if (bytes.size() < workStateFileSize(0)) return std::nullopt;
  const std::size_t pages = readLe16(bytes.data() + kPageListOffset);
  // The size must match exactly: a count of 2 needs 1226 bytes, and one byte more or less is
  // refused.
  if (pages > static_cast<std::size_t>(kMaxPages) || bytes.size() != workStateFileSize(pages)) return std::nullopt;

  WorkStateContents contents;
  ByteReader in(bytes);
  contents.text.pageCount = in.i16();
  contents.text.currentPage = in.i16();
  contents.text.modified = in.i16();
  in.skip(6);
  const auto block = in.bytes(pageListBlockSize(pages));
  // The page list checks its own block; a scratch list reads it so that a
  // bad block is found before the program's list is touched.
  CDrawListDlg scratch;
  if (scratch.ReadPageList(block) < 0) return std::nullopt;
  // Copied, so the contents do not depend on the caller's buffer.
  contents.pageList.assign(block.begin(), block.end());

  WorkDisplayState& display = contents.display;
  display.syncMode = in.i16();
  display.textOnImage = in.i16();
  display.textColour = in.u32();
  display.text.rect = takeRect(in);
  display.text.visible = in.i32();
  display.image.rect = takeRect(in);
  display.image.visible = in.i32();
  display.zoom = in.i16();
  // One check after the last field covers the reads above; no value is judged before it passes.
  if (!in.ok() || in.remaining() != 0) return std::nullopt;
  if (!textPartValid(contents.text) || !displayPartValid(display)) return std::nullopt;
  return contents;
}

}  // namespace quvel::app
