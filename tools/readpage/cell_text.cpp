#include "tools/readpage/cell_text.h"

#include <algorithm>

#include "platform/base/cp932.h"
#include "platform/base/code_pages.h"
#include "tools/readpage/page_recognition.h"

namespace quvel::readpage {

namespace {

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

// Builds the text line by line so that a line feed followed by its
// line-end marker gives one newline, not two.
//
// A table comes as one field per cell: a cell that a tab ends is followed
// by its line-end marker and field end, the last cell of a row ends with a
// line feed instead. The cells of a row stay on one line (the tab's cell
// end breaks nothing), and the rows of a table follow each other without a
// blank line.
struct TextBuilder {
  std::string out;
  bool lineOpen = false;    // characters since the last newline
  bool fieldOpen = false;   // lines since the last field end
  bool pendingBlank = false;
  bool cellEnded = false;   // a tab ended a table cell: its row goes on
  bool lineHasTab = false;  // the open line is a table row
  bool lastLineWasRow = false;

  void character(char32_t c) {
    if (pendingBlank) out += '\n';
    pendingBlank = false;
    appendUtf8(out, c);
    lineOpen = fieldOpen = true;
    cellEnded = false;
  }
  void tab() {
    character(U'\t');
    cellEnded = lineHasTab = true;
  }
  void endLine() {
    if (lineOpen) out += '\n';
    if (lineOpen) lastLineWasRow = lineHasTab;
    lineOpen = lineHasTab = cellEnded = false;
  }
  // The end of a cell's line or of a line of text.
  void lineEnd() {
    if (!cellEnded) endLine();
  }
  // `nextIsCell`: the next field holds a tab, so it is a cell of a row.
  void endField(bool nextIsCell) {
    if (cellEnded) return;
    endLine();
    if (fieldOpen && !(lastLineWasRow && nextIsCell)) pendingBlank = true;
    fieldOpen = false;
  }
};

// The Unicode character of a cell's code in the text's code page; 0 when
// it has none.
char32_t unicodeOf(std::uint16_t code, int chineseMode) {
  switch (chineseMode) {
    case 100: return codeToUnicode(CodePage::Cp936, code);
    case 200: return codeToUnicode(CodePage::Cp950, code);
    case 300: return codeToUnicode(CodePage::Cp949, code);
    default: return sjisCodeToUnicode(code);
  }
}

// Whether the field that starts at cell `from` holds a tab before its field
// end.
bool fieldHoldsTab(std::span<const std::uint8_t> cells, std::size_t from, std::size_t n) {
  for (std::size_t i = from; i < n; ++i) {
    if (cells[i * kTextCellBytes] != 0) continue;
    const std::uint8_t code = cells[i * kTextCellBytes + 1];
    if (code == kCellTab) return true;
    if (code == kCellFieldEnd || code == kCellEndOfText) return false;
  }
  return false;
}

}  // namespace

std::string cellsToUtf8(std::span<const std::uint8_t> cells, int count, const SingleByteCodePage* european,
                        int chineseMode) {
  TextBuilder text;
  const std::size_t n = std::min(cells.size() / kTextCellBytes, count < 0 ? std::size_t(0) : std::size_t(count));
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t lead = cells[i * kTextCellBytes];
    const std::uint8_t code = cells[i * kTextCellBytes + 1];
    if (lead != 0) {
      const char32_t c = unicodeOf(std::uint16_t(lead << 8 | code), chineseMode);
      text.character(c != 0 ? c : U'\uFFFD');
      continue;
    }
    switch (code) {
      case kCellLineEnd:
        text.lineEnd();
        break;
      case kCellLineFeed:
        text.endLine();
        break;
      case kCellFieldEnd:
        text.endField(fieldHoldsTab(cells, i + 1, n));
        break;
      case kCellTab:
        text.tab();
        break;
      case kCellEndOfText:
        text.endLine();
        return text.out;
      default: {
        const char32_t c = european != nullptr ? european->toUnicode(code) : unicodeOf(code, chineseMode);
        text.character(c != 0 ? c : U'\uFFFD');
      }
    }
  }
  text.endLine();
  return text.out;
}

}  // namespace quvel::readpage
