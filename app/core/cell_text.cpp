// Cells to Shift-JIS text and back.

#include "app/core/cell_text.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/core/cell_views.h"
#include "app/core/cell_search.h"
#include "platform/base/byte_order.h"
#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

// Turns cells into Shift-JIS bytes and back. Each conversion to text picks its cells by range, by
// field or from a locked block, and most pass them one by one to a TextSink, which keeps the
// capacity rule, so the loops only decide which cells count and where to stop. The sink's finish
// comes last, as it writes the zero and gives the length. Text that goes back over the block its
// cells came from is first built in a separate buffer. TextToCells goes the other way and writes
// each cell through setTypedCellCode.
constexpr std::string_view kCrLf = "\r\n";

// Appends whole units (a character, a CR LF) to a buffer of fixed capacity;
// once a unit does not fit, nothing more is written. A zero-ended text keeps
// the last byte for its zero.
class TextSink {
 public:
  // The limit leaves out the zero's byte: ten bytes hold nine of zero-ended text or ten of plain
  // text. An empty buffer is handled apart, since its size - 1 would wrap to a huge limit.
  TextSink(std::span<char> out, bool zeroEnded)
      : out_(out), limit_(zeroEnded ? (out.empty() ? 0 : out.size() - 1) : out.size()), zeroEnded_(zeroEnded) {}
  bool put(std::string_view unit) {
    // size_ never passes limit_, so the subtraction cannot wrap. full_ stays set: with one byte
    // left, a refused two-byte character must not be followed by a later one-byte character that
    // would fit.
    if (full_ || unit.size() > limit_ - size_) {
      full_ = true;
      return false;
    }
    std::memcpy(out_.data() + size_, unit.data(), unit.size());
    size_ += unit.size();
    return true;
  }
  bool full() const { return full_; }
  // Writes the zero of a zero-ended text; returns the bytes before it.
  int finish() {
    // In range because a zero-ended text stops at limit_, one below the size.
    if (zeroEnded_ && !out_.empty()) out_[size_] = '\0';
    return static_cast<int>(size_);
  }

 private:
  std::span<char> out_;
  std::size_t limit_;
  std::size_t size_ = 0;
  bool zeroEnded_;
  bool full_ = false;
};

// The bytes of a character cell (or of any cell written as its code byte).
std::string_view characterBytes(const TextCell& cell) {
  // The view points into the cell itself, so it holds only while the cell stays locked and
  // unchanged. The two-byte form needs the lead and code bytes to be the cell's first two, in that
  // order.
  const char* p = reinterpret_cast<const char*>(cell.bytes);
  return cell.bytes[kCellLeadOffset] != 0 ? std::string_view(p, 2) : std::string_view(p + kCellCodeOffset, 1);
}

enum class LineFeedAs { CrLf, Byte };
enum class TabAs { Byte, Space };

// The text of one cell in the plain conversions: markers nothing.
std::string_view plainCellText(const TextCell& cell, LineFeedAs lineFeed, TabAs tab) {
  // The end cell is not singled out and gives its code byte, so a loop that must stop there tests
  // for it first, as CopyLineText does.
  switch (textCellKind(cell)) {
    case TextCellKind::RunMarker:
    case TextCellKind::FieldEnd: return {};
    case TextCellKind::LineFeed: return lineFeed == LineFeedAs::CrLf ? kCrLf : characterBytes(cell);
    case TextCellKind::Tab: return tab == TabAs::Space ? " " : characterBytes(cell);
    default: return characterBytes(cell);
  }
}

void putPlain(TextSink& sink, std::span<const TextCell> cells, LineFeedAs lineFeed, TabAs tab) {
  for (const TextCell& cell : cells) {
    const std::string_view text = plainCellText(cell, lineFeed, tab);
    if (!text.empty() && !sink.put(text)) return;
  }
}

// The field's cells first .. last, or nothing when the field is absent.
std::span<const TextCell> fieldCells(std::span<const TextCell> cells, int field) {
  int first = 0;
  int last = -1;
  FindFieldCellRange(field, cells, first, last);
  // `last` decides, because `first` can hold a usable index even when the field is absent.
  return last == -1 ? std::span<const TextCell>{} : cellRange(cells, first, last);
}

// Writes `text` and its zero over the start of a block of `capacity` bytes.
int writeOverBlock(std::span<char> block, const std::vector<char>& text, int length) {
  if (block.empty()) return 0;
  // One byte of the block is kept for the zero, so a text as long as the block loses its end.
  const std::size_t n = std::min(static_cast<std::size_t>(length), block.size() - 1);
  std::memcpy(block.data(), text.data(), n);
  block[n] = '\0';
  return static_cast<int>(n);
}

// Meant for single-byte codes only. The trail byte of a double-byte character can equal a
// backslash (0x5C), and testing it here would break the character.
bool isFileNameExcluded(std::uint8_t code) {
  constexpr std::string_view kExcluded = "\\/:*?\"<>|";
  return code >= 0x80 || kExcluded.find(static_cast<char>(code)) != std::string_view::npos;
}

// True when the cell after `i` is a run marker closing a ruby line.
bool rubyMarkerFollows(std::span<const TextCell> cells, std::size_t i) {
  return i + 1 < cells.size() && textCellKind(cells[i + 1]) == TextCellKind::RunMarker && runMarkerIsRuby(cells[i + 1]);
}

}  // namespace

int CellsToTextCrLf(std::span<const TextCell> cells, std::span<char> out) {
  TextSink sink(out, false);
  putPlain(sink, cells, LineFeedAs::CrLf, TabAs::Byte);
  return sink.finish();
}

int CellsToBytes(std::span<const TextCell> cells, std::span<char> out) {
  TextSink sink(out, false);
  putPlain(sink, cells, LineFeedAs::Byte, TabAs::Byte);
  return sink.finish();
}

int CellsToTextTabAsSpace(std::span<const TextCell> cells, std::span<char> out) {
  TextSink sink(out, false);
  putPlain(sink, cells, LineFeedAs::CrLf, TabAs::Space);
  return sink.finish();
}

int CellRangeToText(std::span<const TextCell> cells, int from, int to, std::span<char> out) {
  // Returning 0 here keeps "no room at all" apart from an empty text, which gives 1 for its zero.
  if (out.empty()) return 0;
  TextSink sink(out, true);
  putPlain(sink, cellRange(cells, from, to), LineFeedAs::CrLf, TabAs::Byte);
  return sink.finish() + 1;
}

int CellBufferToText(GHandle block, int last) {
  const LockedCells locked(block);
  if (!locked.valid()) return -1;
  // As large as the block and separate from it, so the text is cut by the block's own capacity and
  // no cell is overwritten before it has been read.
  std::vector<char> text(locked.bytes().size());
  TextSink sink(text, true);
  putPlain(sink, locked.first(last < 0 ? 0 : last + 1), LineFeedAs::CrLf, TabAs::Byte);
  return writeOverBlock(locked.bytes(), text, sink.finish());
}

void CellRangeToWord(std::span<const TextCell> cells, int from, int to, std::span<char> out) {
  TextSink sink(out, true);
  bool written = false;
  for (const TextCell& cell : cellRange(cells, from, to)) {
    const TextCellKind kind = textCellKind(cell);
    // A marker or line feed ends the word even before its first character, which gives an empty
    // text. Tab, tab, A, B, tab, C gives "AB".
    if (isMarkerKind(kind) || kind == TextCellKind::LineFeed) break;
    if (kind == TextCellKind::Tab) {
      if (written) break;
      continue;
    }
    if (!sink.put(characterBytes(cell))) break;
    written = true;
  }
  sink.finish();
}

int CellRangeToPhrase(std::span<const TextCell> cells, int from, int to, std::span<char> out) {
  TextSink sink(out, true);
  bool written = false;
  for (const TextCell& cell : cellRange(cells, from, to)) {
    const TextCellKind kind = textCellKind(cell);
    if (kind == TextCellKind::FieldEnd) break;
    // Nothing is written in their place, so a phrase broken over two lines comes out joined: AB,
    // line feed, CD gives "ABCD".
    if (kind == TextCellKind::LineFeed || kind == TextCellKind::RunMarker) continue;
    if (kind == TextCellKind::Tab) {
      if (written) break;
      continue;
    }
    if (!sink.put(characterBytes(cell))) break;
    written = true;
  }
  return sink.finish();
}

int CellsToFieldLines(std::span<const TextCell> cells, std::span<char> out) {
  TextSink sink(out, true);
  int characters = 0;
  for (const TextCell& cell : cells) {
    const TextCellKind kind = textCellKind(cell);
    if (kind == TextCellKind::EndOfText) break;
    if (kind == TextCellKind::FieldEnd) {
      if (!sink.put(kCrLf)) break;
      continue;
    }
    if (!isCharacterKind(kind)) continue;
    if (kind == TextCellKind::SingleByte) {
      const std::int16_t rect = cellRectIndex(cell);
      // The rectangle index is looked at for single-byte cells only; a double-byte character is
      // written whatever its index.
      if (rect < 0 || (rect == 0 && cellCode(cell) == ' ')) continue;
    }
    if (!sink.put(characterBytes(cell))) break;
    // Reached only after a successful put, so a character that did not fit is not counted.
    ++characters;
  }
  sink.finish();
  return characters;
}

int CopyLineText(GHandle block, int start, int last, std::span<char> out) {
  const LockedCells locked(block);
  if (!locked.valid()) return -1;
  const std::span<const TextCell> cells = locked.first(last < 0 ? 0 : last + 1);
  TextSink sink(out, false);
  for (std::size_t i = static_cast<std::size_t>(std::max(start, 0)); i < cells.size(); ++i) {
    const TextCellKind kind = textCellKind(cells[i]);
    if (kind == TextCellKind::EndOfText) break;
    if (kind == TextCellKind::LineFeed) {
      // The result does not matter, since the line ends here whether or not the CR LF fitted.
      sink.put(kCrLf);
      break;
    }
    const std::string_view text = plainCellText(cells[i], LineFeedAs::CrLf, TabAs::Byte);
    if (!text.empty() && !sink.put(text)) break;
  }
  return 0;
}

std::string GetFieldTextFromCells(std::span<const TextCell> cells, int field) {
  const std::span<const TextCell> range = fieldCells(cells, field);
  // Two bytes are the most a cell can give (a double-byte character or a CR LF), so the sink never
  // cuts this text.
  std::string text(2 * range.size(), '\0');
  TextSink sink(text, false);
  putPlain(sink, range, LineFeedAs::CrLf, TabAs::Byte);
  text.resize(static_cast<std::size_t>(sink.finish()));
  return text;
}

int FieldCellsToText(GHandle block, int count, int field) {
  const LockedCells locked(block);
  if (!locked.valid()) return -1;
  std::vector<char> text(locked.bytes().size());
  TextSink sink(text, true);
  // The count is cut to the whole cells the block holds before the field is searched.
  putPlain(sink, fieldCells(locked.first(count), field), LineFeedAs::CrLf, TabAs::Byte);
  return writeOverBlock(locked.bytes(), text, sink.finish());
}

std::string GetFieldTextForFileName(std::span<const TextCell> cells, int field, std::size_t size) {
  const std::span<const TextCell> range = fieldCells(cells, field);
  std::string name;
  for (std::size_t i = 0; i < range.size(); ++i) {
    const TextCell& cell = range[i];
    const TextCellKind kind = textCellKind(cell);
    if (kind == TextCellKind::RunMarker) {
      // A ruby marker comes after its line, so what has been gathered is the reading and not the
      // base text; it is thrown away and the next line starts afresh.
      if (!runMarkerIsRuby(cell)) break;
      name.clear();  // the line was ruby: take the next one
      continue;
    }
    if (kind == TextCellKind::LineFeed || kind == TextCellKind::Tab) {
      if (!rubyMarkerFollows(range, i)) break;
      name.clear();
      // Steps over the ruby marker as well, which has already been dealt with by clearing the
      // name.
      ++i;
      continue;
    }
    if (!isCharacterKind(kind)) break;
    const std::string_view bytes = characterBytes(cell);
    if (kind == TextCellKind::SingleByte && isFileNameExcluded(cell.bytes[kCellCodeOffset])) continue;
    // The + 1 is room for the zero the caller will need: size 10 allows nine bytes. It stops here
    // instead of trying shorter characters further on, so the name is a plain beginning of the
    // line.
    if (name.size() + bytes.size() + 1 > size) break;
    name += bytes;
  }
  return name;
}

int GetCellsTextLength(std::span<const TextCell> cells) {
  int length = 0;
  for (const TextCell& cell : cells) {
    const TextCellKind kind = textCellKind(cell);
    // A line feed counts 1, as in CellsToBytes. A buffer for CellsToTextCrLf needs one byte more
    // for each line feed.
    length += kind == TextCellKind::DoubleByte ? 2 : isMarkerKind(kind) ? 0 : 1;
  }
  return length;
}

int CountCellsForBytes(std::span<const TextCell> cells, int bytes) {
  std::size_t n = 0;
  // A double-byte character that straddles the limit is counted whole: 3 bytes over two such cells
  // give 2. Markers before the last byte are counted, those after it are not, and a count of zero
  // or less gives 0.
  for (int left = bytes; left > 0 && n < cells.size(); ++n) {
    const TextCellKind kind = textCellKind(cells[n]);
    left -= kind == TextCellKind::DoubleByte ? 2 : isMarkerKind(kind) ? 0 : 1;
  }
  return static_cast<int>(n);
}

int CountTextChars(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  int n = 0;
  for (std::size_t i = 0; i < text.size(); ++n) {
    const auto b = static_cast<std::uint8_t>(text[i]);
    const bool pair = isSjisLeadByte(b) || (b == '\r' && i + 1 < text.size() && text[i + 1] == '\n');
    // A lead byte at the very end moves i past the size, which just ends the loop; it still counts
    // as one character.
    i += pair ? 2 : 1;
  }
  return n;
}

void MoveBytes(void* target, const void* source, std::size_t count) { std::memmove(target, source, count); }

void setTypedCellCode(TextCell& cell, std::uint16_t code) {
  // A zero lead byte is what marks a single-byte cell for characterBytes: 0x82A0 is stored as
  // 0x82, 0xA0 and 0x41 as 0, 0x41.
  cell.bytes[kCellLeadOffset] = static_cast<std::uint8_t>(code > 0xFF ? code >> 8 : 0);
  cell.bytes[kCellCodeOffset] = static_cast<std::uint8_t>(code);
  writeLe16(cell.bytes + kCellRectOffset, 0);
  cell.bytes[kCellFlagOffset] = 0;
  writeLe16(cell.bytes + kCellAttributeOffset, 0);
}

int TextToCells(std::string_view text, std::span<TextCell> cells) {
  text = text.substr(0, text.find('\0'));
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size() && n < cells.size(); ++n) {
    const auto b = static_cast<std::uint8_t>(text[i]);
    std::uint8_t lead = 0;
    std::uint8_t code = b;
    if (isSjisLeadByte(b)) {
      // Leaves before the loop's ++n, so the dropped byte is not counted as a cell.
      if (i + 1 >= text.size()) break;  // a lead byte without its trail byte
      lead = b;
      code = static_cast<std::uint8_t>(text[i + 1]);
      i += 2;
    } else if (b == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      // Folding the pair into one cell lets CellsToTextCrLf give the same CR LF back. A CR without
      // LF keeps its own code.
      code = kCellLineFeed;
      i += 2;
    } else {
      ++i;
    }
    setTypedCellCode(cells[n], static_cast<std::uint16_t>(lead << 8 | code));
  }
  return static_cast<int>(n);
}

}  // namespace quvel::app
