// Codes of the Chinese and Korean code pages through iconv.

#include "platform/base/code_pages.h"

#include <iconv.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/iconv_handle.h"

namespace quvel {
namespace {

// unicodeToCode refuses this code and codeToUnicode answers it with U+3000 before iconv is asked,
// so iconv's own mapping of it never comes out of either function.
constexpr std::uint16_t kEngineSpace = 0x8140;

// Converts the whole input with `h` (reset first); the output bytes, or
// nothing when a character has no mapping or the output would pass
// `capacity` bytes.
std::optional<std::string> convertAll(IconvHandle& h, std::string_view input, std::size_t capacity) {
  if (!h.valid()) return std::nullopt;
  // The descriptor lives on between calls, so state left by an earlier failed conversion would
  // otherwise carry over into this one.
  iconv(h.get(), nullptr, nullptr, nullptr, nullptr);
  std::string out(capacity, '\0');
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  char* dst = out.data();
  std::size_t outLeft = out.size();
  // A full output buffer also makes iconv return -1, so a result that is too long fails as a whole
  // instead of being cut short.
  if (iconv(h.get(), &in, &inLeft, &dst, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0) return std::nullopt;
  // outLeft counts the unused bytes: with a capacity of 8, a two-byte code leaves 6 and the string
  // shrinks to 2.
  out.resize(out.size() - outLeft);
  return out;
}

std::size_t index(CodePage page) { return static_cast<std::size_t>(page); }

IconvHandle& toCodePage(CodePage page) {
  // iconv state is not shareable: one descriptor per thread and code page.
  thread_local std::array<IconvHandle, 3> converters{IconvHandle("CP936", "UTF-32LE"), IconvHandle("CP950", "UTF-32LE"),
                                                     IconvHandle("CP949", "UTF-32LE")};
  // The converters stand in the order of the CodePage enumerators, because the enumerator's value
  // is the index; a new page needs its entry at the same position here and in fromCodePage.
  return converters[index(page)];
}

IconvHandle& fromCodePage(CodePage page) {
  thread_local std::array<IconvHandle, 3> converters{IconvHandle("UTF-32LE", "CP936"), IconvHandle("UTF-32LE", "CP950"),
                                                     IconvHandle("UTF-32LE", "CP949")};
  return converters[index(page)];
}

}  // namespace

const char* codePageName(CodePage page) {
  switch (page) {
    case CodePage::Cp936: return "CP936";
    case CodePage::Cp950: return "CP950";
    case CodePage::Cp949: return "CP949";
  }
  return "CP936";
}

std::uint16_t unicodeToCode(CodePage page, char32_t ch) {
  if (ch < 0x20 || ch > 0x10FFFF) return 0;
  const std::uint32_t c = ch;
  // Low byte first, to match the UTF-32LE the converter was opened with: U+4E00 becomes 00 4E 00
  // 00.
  const char utf32[4] = {static_cast<char>(c & 0xFF), static_cast<char>((c >> 8) & 0xFF),
                         static_cast<char>((c >> 16) & 0xFF), static_cast<char>(c >> 24)};
  const std::optional<std::string> bytes = convertAll(toCodePage(page), std::string_view(utf32, 4), 8);
  if (!bytes || bytes->empty() || bytes->size() > 2) return 0;
  const auto b0 = static_cast<std::uint8_t>((*bytes)[0]);
  const std::uint16_t code = bytes->size() == 1 ? b0 : static_cast<std::uint16_t>(b0 << 8 | static_cast<std::uint8_t>((*bytes)[1]));
  return code == kEngineSpace ? 0 : code;
}

char32_t codeToUnicode(CodePage page, std::uint16_t code) {
  // Must come before the conversion, since CP936 maps this code to a character of its own.
  if (code == kEngineSpace) return U'\u3000';
  if (code < 0x20) return 0;
  std::string bytes;
  // A lead byte is written just for codes above 0xFF: 0x41 goes in as one byte, 0xD2BB as D2 BB.
  if (code > 0xFF) bytes.push_back(static_cast<char>(code >> 8));
  bytes.push_back(static_cast<char>(code & 0xFF));
  const std::optional<std::string> utf32 = convertAll(fromCodePage(page), bytes, 16);
  // Exactly one UTF-32 unit may come out. A code such as 0x4142 decodes as the two letters A and
  // B, 8 bytes, and so gives 0.
  if (!utf32 || utf32->size() != 4) return 0;
  std::uint32_t c = 0;
  for (int i = 3; i >= 0; --i) c = c << 8 | static_cast<std::uint8_t>((*utf32)[static_cast<std::size_t>(i)]);
  return static_cast<char32_t>(c);
}

}  // namespace quvel
