// Shift-JIS text helpers (sjis_text.h).

#include "app/core/sjis_text.h"

#include <vector>

#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

bool leadAt(std::string_view text, std::size_t i) { return isSjisLeadByte(static_cast<std::uint8_t>(text[i])); }

// For each byte of `text`: true when it is the trail byte of a double-byte
// character.
std::vector<bool> trailBytes(std::string_view text) {
  std::vector<bool> trail(text.size(), false);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (leadAt(text, i) && i + 1 < text.size()) trail[++i] = true;
  }
  return trail;
}

}  // namespace

bool IsSjisLeadByte(std::uint8_t byte) { return isSjisLeadByte(byte); }

bool textEqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (IsSjisLeadByte(static_cast<std::uint8_t>(a[i])) && i + 1 < a.size()) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string_view cutCp932(std::string_view text, std::size_t maxBytes) {
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t step = leadAt(text, i) && i + 1 < text.size() ? 2 : 1;
    if (i + step > maxBytes) break;
    i += step;
  }
  return text.substr(0, i);
}

std::string AbbreviateMiddle(std::string_view source, std::size_t size) {
  if (source.size() < size) return std::string(source);
  if (size < 4) return {};  // no room for "..." and the zero
  const std::vector<bool> trail = trailBytes(source);
  std::size_t head = size / 2;
  if (trail[head]) ++head;
  // A small buffer leaves the head only what "..." and the zero spare.
  if (head + 4 > size) {
    head = size - 4;
    if (trail[head]) --head;
  }
  // size - head - 4 bytes of tail leave room for "..." and the zero.
  const std::size_t tailRoom = size - head - 4;
  std::size_t tailStart = source.size() - tailRoom;
  if (tailRoom > 0 && trail[tailStart]) ++tailStart;
  std::string out(source.substr(0, head));
  out += "...";
  out += source.substr(tailStart);
  return out;
}

std::uint16_t TextToCodePairs(std::string_view text, std::string& pairs) {
  text = text.substr(0, text.find('\0'));
  pairs.clear();
  std::uint16_t count = 0;
  for (std::size_t i = 0; i < text.size() && count < 0xFFFF; ++i) {
    if (text[i] == '\r') continue;
    if (leadAt(text, i)) {
      if (i + 1 >= text.size()) break;  // a lead byte without its trail
      pairs += text[i];
      pairs += text[++i];
    } else {
      pairs += '\0';
      pairs += text[i];
    }
    ++count;
  }
  pairs.append(2, '\0');
  return count;
}

std::string CodePairsToText(std::string_view pairs, std::uint16_t count) {
  std::string text;
  for (std::size_t i = 0; i < count && 2 * i + 1 < pairs.size(); ++i) {
    if (pairs[2 * i] == '\0' && pairs[2 * i + 1] == '\0') break;  // the zero pair ends the text
    if (pairs[2 * i] != '\0') text += pairs[2 * i];
    text += pairs[2 * i + 1];
  }
  return text;
}

}  // namespace quvel::app
