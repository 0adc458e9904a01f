// The typed lines of the settings profile file.

#include "platform/profile/profile_format.h"

#include <climits>

#include "platform/base/cp932.h"
#include "platform/profile/int_text.h"
#include "platform/profile/profile_names.h"

namespace quvel::profile {

namespace {

// profileFormatOf compares this text byte for byte. Changing it would leave existing profiles
// without a recognised format.
constexpr std::string_view kFormatLinePrefix = "; Quorvel PRO settings profile, format ";
constexpr std::string_view kIntTag = "int:";
constexpr std::string_view kStringTag = "str:";
constexpr std::string_view kBinaryTag = "bin:";
constexpr char kHex[] = "0123456789ABCDEF";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

void appendEscaped(std::string& out, std::uint8_t b) {
  out.push_back('%');
  out.push_back(kHex[b >> 4]);
  out.push_back(kHex[b & 15]);
}

// `text` with the bytes that would change the line's meaning written
// "%XX": control bytes and '%' always, `special` bytes, `leading` bytes at
// the start and blanks at either end. Double-byte characters are copied
// whole.
std::string escaped(std::string_view text, std::string_view special, std::string_view leading) {
  std::string out;
  out.reserve(text.size() + 8);
  // Position of the last non-blank byte; blanks after it are trailing. It is npos when the text is
  // empty or all blanks, which is tested separately below.
  std::size_t lastKept = text.find_last_not_of(" \t");
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(text[i]);
    // A trail byte may equal ']' or '['. Looking at it alone would escape half a character, so the
    // pair is copied without any test.
    if (isSjisLeadByte(b) && i + 1 < text.size()) {
      out.append(text.substr(i, 2));
      ++i;
      continue;
    }
    // An empty output means that this is the first character. For two blanks before "a" only the
    // first is escaped, giving "%20 a"; that is enough, because the stored text no longer begins
    // with a blank. Trailing blanks are escaped one by one.
    const bool atStart = out.empty();
    const bool outerBlank = isBlank(text[i]) && (atStart || lastKept == std::string_view::npos || i > lastKept);
    // Escaping '%' itself is what makes the coding reversible: a literal "%41" is stored as
    // "%2541" and does not come back as "A".
    if (b < 0x20 || b == 0x7F || b == '%' || special.find(text[i]) != std::string_view::npos ||
        (atStart && leading.find(text[i]) != std::string_view::npos) || outerBlank)
      appendEscaped(out, b);
    else
      out.push_back(text[i]);
  }
  return out;
}

// Lower-case digits are accepted too, although the encoders here write upper case; -1 marks any
// other character.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%XX" back to its byte; a '%' without two hex digits stays as it is.
std::string unescaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text, so a final "%4" is copied unchanged. Double-byte
    // characters need no care here, since '%' (0x25) lies below the range of trail bytes.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hexDigit(text[i + 1]);
      const int low = hexDigit(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

// Stricter than decimalValue: trailing characters, missing digits and values out of range give no
// result, where that function would stop, return 0 or clamp.
std::optional<std::int32_t> strictInt(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Ten digits are enough for any 32-bit value and cannot overflow the long long, so the range is
  // checked once at the end. Leading zeros count towards the ten.
  if (text.empty() || text.size() > 10) return std::nullopt;
  long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (negative) value = -value;
  if (value < INT_MIN || value > INT_MAX) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::optional<std::vector<std::uint8_t>> hexBytes(std::string_view text) {
  // Digits are taken in pairs, so an odd count is refused. Empty text is valid and gives an empty
  // value, as "bin:" stands for.
  if (text.size() % 2 != 0) return std::nullopt;
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = hexDigit(text[i]);
    const int low = hexDigit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    out.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  return out;
}

}  // namespace

std::int32_t ProfileEntry::intValue() const {
  // Entries of another length, such as strings, give 0. The bytes are joined lowest first, the
  // order decodeProfileEntry stores them in; widening to unsigned before the shifts keeps the top
  // byte from overflowing an int.
  if (bytes.size() != 4) return 0;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                                   static_cast<std::uint32_t>(bytes[2]) << 16 |
                                   static_cast<std::uint32_t>(bytes[3]) << 24);
}

std::string profileFormatLine(int format) { return std::string(kFormatLinePrefix) + decimalText(format); }

std::optional<int> profileFormatOf(const IniDocument& document) {
  // front() needs at least one section. Index 0 is taken as the part before the first named
  // section, as in profileSections, and the format line counts only as its very first line.
  const IniSection& leading = document.sections().front();
  if (leading.lines.empty()) return std::nullopt;
  std::string_view line = leading.lines.front().text;
  if (!line.starts_with(kFormatLinePrefix)) return std::nullopt;
  line.remove_prefix(kFormatLinePrefix.size());
  // Nine digits at most keep the number within int, so decimalValue never clamps here. The digit
  // test also refuses signs and blanks, which decimalValue would accept.
  if (line.empty() || line.size() > 9 || line.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  return decimalValue(line);
}

IniDocument newProfileDocument() {
  const std::string line = profileFormatLine() + "\n";
  // Parsing the text gives the new document the same structure as one loaded from a file. `line`
  // has to outlive the span over its bytes.
  return IniDocument::parse(std::span(reinterpret_cast<const std::uint8_t*>(line.data()), line.size()));
}

// '=' and ']' are escaped anywhere because they would end a key or a section name; ';' and '['
// matter only at the start. "a=b" is stored as "a%3Db".
std::string encodeProfileName(std::string_view name) { return escaped(name, "=]", ";["); }

std::string decodeProfileName(std::string_view stored) { return unescaped(stored); }

std::string encodeProfileInt(std::int32_t value) { return std::string(kIntTag) + decimalText(value); }

// No extra bytes need escaping in a value. Since the tag comes first, quotes around the text are
// never the outer characters of the stored value on both sides.
std::string encodeProfileString(std::string_view text) { return std::string(kStringTag) + escaped(text, "", ""); }

std::string encodeProfileBinary(std::span<const std::uint8_t> bytes) {
  std::string out(kBinaryTag);
  for (std::uint8_t b : bytes) {
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 15]);
  }
  return out;
}

std::optional<ProfileEntry> decodeProfileEntry(std::string_view storedName, std::string_view storedValue) {
  ProfileEntry entry;
  entry.name = decodeProfileName(storedName);
  if (storedValue.starts_with(kIntTag)) {
    const std::optional<std::int32_t> value = strictInt(storedValue.substr(kIntTag.size()));
    if (!value) return std::nullopt;
    // The conversion to unsigned gives negative numbers a defined bit pattern to shift. 258
    // becomes the bytes 02 01 00 00, and intValue joins them back to 258.
    const auto bits = static_cast<std::uint32_t>(*value);
    entry.type = ProfileValueType::kInt32;
    entry.bytes = {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                   static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
  } else if (storedValue.starts_with(kStringTag)) {
    const std::string text = unescaped(storedValue.substr(kStringTag.size()));
    entry.type = ProfileValueType::kString;
    entry.bytes.assign(text.begin(), text.end());
  } else if (storedValue.starts_with(kBinaryTag)) {
    std::optional<std::vector<std::uint8_t>> bytes = hexBytes(storedValue.substr(kBinaryTag.size()));
    if (!bytes) return std::nullopt;
    entry.type = ProfileValueType::kBinary;
    entry.bytes = std::move(*bytes);
  } else {
    // A value without a known tag is no profile entry; profileSections leaves it out of its list.
    return std::nullopt;
  }
  return entry;
}

std::vector<ProfileSection> profileSections(const IniDocument& document) {
  std::vector<ProfileSection> out;
  const std::vector<IniSection>& sections = document.sections();
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const IniSection& section = sections[i];
    // A section named twice is read from its first appearance only.
    if (i > 0 && document.findSection(section.name, true) != &section) continue;
    ProfileSection listed;
    listed.path = i == 0 ? std::string() : decodeProfileName(section.name);
    for (const IniLine& line : section.lines) {
      if (!line.isEntry) continue;
      bool repeated = false;
      for (const IniLine& earlier : section.lines) {
        if (&earlier == &line) break;
        repeated = repeated || (earlier.isEntry && namesEqual(earlier.key, line.key));
      }
      // The test for repeats comes before decoding, so the first line of a name wins even when its
      // value cannot be decoded; a later valid line does not replace it.
      if (repeated) continue;
      if (std::optional<ProfileEntry> entry = decodeProfileEntry(line.key, line.value))
        listed.entries.push_back(std::move(*entry));
    }
    // Named sections are listed even without entries, so that an empty one still shows; the
    // leading part, with its empty path, is listed only when it holds some.
    if (i > 0 || !listed.entries.empty()) out.push_back(std::move(listed));
  }
  return out;
}

}  // namespace quvel::profile
