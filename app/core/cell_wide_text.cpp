// Cells to UTF-16 text and back by the code page of a charset.

#include "app/core/cell_wide_text.h"

#include <algorithm>
#include <optional>

#include "app/core/cell_text.h"
#include "app/core/cell_views.h"
#include "platform/base/code_pages.h"
#include "platform/base/cp932.h"
#include "platform/base/language_code_page.h"

namespace quvel::app {
namespace {

// Turns cells into UTF-16 text and back, with the charset choosing the code page that gives the
// codes their meaning. Each conversion builds a CharsetCodec for its own call. The ways out walk a
// cut range, decide what markers and line ends give, and put the characters into a WideSink, whose
// finish must come last to write the zero and give the length. The way in takes the text apart
// into characters and stores each through setTypedCellCode. A failed lookup gives U+FFFD on the
// way out and a question mark on the way in.
constexpr char32_t kReplacement = U'\uFFFD';
constexpr char32_t kByteOrderMark = U'\uFEFF';
constexpr std::uint16_t kNoCode = '?';

// The characters of one charset's codes, in both directions. Codes below
// 0x80 are ASCII in every code page here (tab, line feed and the end cell
// included) and never go through iconv.
class CharsetCodec {
 public:
  explicit CharsetCodec(int charset) : charset_(charset) {
    // single_ may stay empty; lookups of codes and characters from 0x80 then fail one by one and
    // the conversion still runs to its end.
    if (!doubleBytePage()) single_ = SingleByteCodePage::open(charsetCodePageName(charset));
  }

  // The character of a cell's code; U+FFFD when the code page has none.
  char32_t toUnicode(std::uint16_t code) const {
    if (code < 0x80) return code;
    char32_t c = 0;
    if (charset_ == kCharsetJapanese) {
      c = sjisCodeToUnicode(code);
    } else if (const std::optional<CodePage> page = doubleBytePage()) {
      c = codeToUnicode(*page, code);
    } else if (single_ && code <= 0xFF) {
      // The bound keeps the cast from cutting a double-byte code to its low byte: 0x8140 would
      // otherwise be looked up as 0x40.
      c = single_->toUnicode(static_cast<std::uint8_t>(code));
    }
    // 0 can stand for failure because code 0 itself has already been returned by the ASCII test.
    return c == 0 ? kReplacement : c;
  }

  // The code of a character; 0 when the code page has none.
  std::uint16_t fromUnicode(char32_t c) const {
    // Character 0 gives 0 as well, the same value as a failure, so a caller must sort it out
    // beforehand.
    if (c < 0x80) return static_cast<std::uint16_t>(c);
    if (charset_ == kCharsetJapanese) return unicodeToSjisCode(c);
    if (const std::optional<CodePage> page = doubleBytePage()) return unicodeToCode(*page, c);
    return single_ ? single_->fromUnicode(c) : 0;
  }

 private:
  std::optional<CodePage> doubleBytePage() const {
    // Japanese is not listed: both lookups send it to the CP932 functions before they ask here.
    switch (charset_) {
      case kCharsetKorean: return CodePage::Cp949;
      case kCharsetChineseSimplified: return CodePage::Cp936;
      case kCharsetChineseTraditional: return CodePage::Cp950;
      default: return std::nullopt;
    }
  }

  int charset_;
  std::optional<SingleByteCodePage> single_;
};

// Appends UTF-16 characters to a buffer of fixed capacity, keeping room for
// the zero; once a character does not fit, nothing more is written.
class WideSink {
 public:
  // An empty buffer gets limit 0, since its size - 1 would wrap; every put then fails and finish
  // writes nothing.
  explicit WideSink(std::span<char16_t> out) : out_(out), limit_(out.empty() ? 0 : out.size() - 1) {}
  // One character (a surrogate pair beyond the basic plane), whole or not at all.
  bool put(char32_t c) {
    if (c < 0x10000) {
      const char16_t unit = static_cast<char16_t>(c);
      return put(std::u16string_view(&unit, 1));
    }
    // U+20000 less 0x10000 is 0x10000; its upper ten bits give 0xD840 and its lower ten 0xDC00.
    const char16_t pair[2] = {static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)),
                              static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF))};
    return put(std::u16string_view(pair, 2));
  }
  bool put(std::u16string_view units) {
    // The units of one call go in together or not at all, so neither a surrogate pair nor a CR LF
    // is ever split. After one refusal, full_ refuses the rest.
    if (full_ || units.size() > limit_ - size_) {
      full_ = true;
      return false;
    }
    for (const char16_t u : units) out_[size_++] = u;
    return true;
  }
  bool putLineEnd(bool singleCr) { return put(singleCr ? std::u16string_view(u"\r") : std::u16string_view(u"\r\n")); }
  int finish() {
    if (!out_.empty()) out_[size_] = u'\0';
    return static_cast<int>(size_);
  }

 private:
  std::span<char16_t> out_;
  std::size_t limit_;
  std::size_t size_ = 0;
  bool full_ = false;
};

// The character at `i` of UTF-16 text (a surrogate pair taken whole) and the
// units it takes; a lone surrogate is no character (0).
std::pair<char32_t, std::size_t> nextCharacter(std::u16string_view text, std::size_t i) {
  const char16_t u = text[i];
  // The reverse of WideSink's split: 0xD840, 0xDC00 gives 0x10000 + (0x40 << 10) + 0 = U+20000.
  if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
    return {0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00), 2};
  // A lone surrogate still takes one unit, so the caller's scan moves on.
  if (u >= 0xD800 && u <= 0xDFFF) return {0, 1};
  return {u, 1};
}

}  // namespace

const char* charsetCodePageName(int charset) {
  switch (charset) {
    case kCharsetJapanese: return "CP932";
    case kCharsetKorean: return "CP949";
    case kCharsetChineseSimplified: return "CP936";
    case kCharsetChineseTraditional: return "CP950";
    case kCharsetGreek: return "CP1253";
    case kCharsetTurkish: return "CP1254";
    case kCharsetBaltic: return "CP1257";
    case kCharsetCyrillic: return "CP1251";
    case kCharsetCentralEuropean: return "CP1250";
    default: return "CP1252";
  }
}

// Only returns a locale name in the form the Windows setlocale takes; it changes no locale itself.
// The Baltic entry names a code page alone, without a language.
const char* SetLocaleForCharset(int charset) {
  switch (charset) {
    case kCharsetJapanese: return "jpn_japan";
    case kCharsetKorean: return "kor_korea";
    case kCharsetChineseSimplified: return "chs_china";
    case kCharsetChineseTraditional: return "cht_taiwan";
    case kCharsetGreek: return "greek_greece";
    case kCharsetTurkish: return "turkish_turkey";
    case kCharsetBaltic: return ".1257";
    case kCharsetCyrillic: return "rus_rus";
    case kCharsetCentralEuropean: return "polish_poland";
    default: return "english_us";
  }
}

int CellRangeToWideWord(std::span<const TextCell> cells, int from, int to, std::span<char16_t> out, int charset) {
  const CharsetCodec codec(charset);
  WideSink sink(out);
  for (const TextCell& cell : cellRange(cells, from, to)) {
    const TextCellKind kind = textCellKind(cell);
    if (kind == TextCellKind::FieldEnd) break;
    // Dropped with nothing in their place, so a word broken over two lines comes out joined.
    if (kind == TextCellKind::RunMarker || kind == TextCellKind::Tab || kind == TextCellKind::LineFeed) continue;
    if (!sink.put(codec.toUnicode(cellCode(cell)))) break;
  }
  return sink.finish();
}

int CellRangeToWideText(std::span<const TextCell> cells, int from, int to, std::span<char16_t> out, int charset,
                        bool singleCr, bool runMarkerCr) {
  const CharsetCodec codec(charset);
  WideSink sink(out);
  const std::span<const TextCell> range = cellRange(cells, from, to);
  for (std::size_t i = 0; i < range.size(); ++i) {
    const TextCellKind kind = textCellKind(range[i]);
    if (kind == TextCellKind::EndOfText) break;
    if (kind == TextCellKind::FieldEnd) continue;
    bool fits = true;
    if (kind == TextCellKind::LineFeed) {
      fits = sink.putLineEnd(singleCr);
    } else if (kind == TextCellKind::RunMarker) {
      const bool lastOfRange = i + 1 == range.size();
      // The CR only separates lines: none is written when the marker closes the range or stands
      // right before a field end. A, run marker, B, run marker, field end gives A, CR, B. Testing
      // lastOfRange first also keeps i + 1 inside the range.
      if (runMarkerCr && !lastOfRange && textCellKind(range[i + 1]) != TextCellKind::FieldEnd) fits = sink.put(u'\r');
    } else {
      fits = sink.put(codec.toUnicode(cellCode(range[i])));
    }
    if (!fits) break;
  }
  return sink.finish();
}

int CellRangeToWideLines(std::span<const TextCell> cells, int from, int to, std::span<char16_t> out,
                         int doubleByteCharset, int singleByteCharset) {
  // Two codecs, because one range can mix double-byte characters of one charset with single-byte
  // characters of another; the kind of each cell picks between them.
  const CharsetCodec doubleByte(doubleByteCharset);
  const CharsetCodec singleByte(singleByteCharset);
  WideSink sink(out);
  for (const TextCell& cell : cellRange(cells, from, to)) {
    const TextCellKind kind = textCellKind(cell);
    if (kind == TextCellKind::EndOfText) break;
    if (isMarkerKind(kind)) continue;
    bool fits = true;
    if (kind == TextCellKind::LineFeed) {
      fits = sink.putLineEnd(false);
    } else {
      const CharsetCodec& codec = kind == TextCellKind::DoubleByte ? doubleByte : singleByte;
      fits = sink.put(codec.toUnicode(cellCode(cell)));
    }
    if (!fits) break;
  }
  return sink.finish();
}

int WideTextToCells(std::u16string_view text, std::span<TextCell> cells, int charset) {
  // After this cut no real zero is left in the text, so a character of 0 further down can only be
  // a lone surrogate.
  text = text.substr(0, text.find(u'\0'));
  const CharsetCodec codec(charset);
  std::size_t n = 0;
  // i and n move apart, as a pair takes two units for one cell and a byte order mark takes none,
  // so both are advanced in the body.
  for (std::size_t i = 0; i < text.size() && n < cells.size();) {
    const auto [c, units] = nextCharacter(text, i);
    i += units;
    if (c == kByteOrderMark) continue;
    std::uint16_t code = 0;
    if (c == U'\r' || c == U'\n') {
      // i already stands after the CR, so this looks at the next unit and makes CR LF one cell. A
      // lone CR becomes a line feed too, unlike in TextToCells.
      if (c == U'\r' && i < text.size() && text[i] == u'\n') ++i;
      code = kCellLineFeed;
    } else {
      code = c == 0 ? 0 : codec.fromUnicode(c);
      // A character the code page lacks still takes one cell, so the characters after it keep
      // their places; a whole surrogate pair gives a single question mark.
      if (code == 0) code = kNoCode;
    }
    setTypedCellCode(cells[n++], code);
  }
  return static_cast<int>(n);
}

}  // namespace quvel::app
