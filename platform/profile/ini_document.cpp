// Parsing, editing and writing the lines of an INI text.

#include "platform/profile/ini_document.h"

#include <cstdint>

#include "platform/base/cp932.h"
#include "platform/profile/profile_names.h"

namespace quvel::profile {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Returns a view into `text`, which must outlive it. Blank and tab lie below the trail-byte range,
// so trimming at the back cannot split a double-byte character.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The position of the first single-byte `c` in `text`, stepping over
// double-byte characters; npos when none.
std::size_t findSingleByte(std::string_view text, char c) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(text[i]);
    // In the bytes 0x83 0x5D the second one equals ']' but belongs to the character, so both are
    // skipped. A lead byte at the very end has no partner and is compared as a single byte.
    if (isSjisLeadByte(b) && i + 1 < text.size()) {
      ++i;
      continue;
    }
    if (text[i] == c) return i;
  }
  return std::string_view::npos;
}

// True when `line` opens a section; its name in `name`.
bool parseHeader(std::string_view line, std::string& name) {
  const std::string_view text = trimmed(line);
  if (text.empty() || text.front() != '[') return false;
  const std::string_view inside = text.substr(1);
  const std::size_t close = findSingleByte(inside, ']');
  if (close == std::string_view::npos) return false;
  // Written only on success. Text after the bracket does not count: "[ a ] x" gives the name "a",
  // and the caller keeps the whole line as header text.
  name = std::string(trimmed(inside.substr(0, close)));
  return true;
}

IniLine parseLine(std::string_view line) {
  IniLine out;
  out.text = std::string(line);
  const std::string_view text = trimmed(line);
  // Comments, and a '[' line without its ']', are kept as they are.
  if (text.empty() || text.front() == ';' || text.front() == '[') return out;
  // '=' is below the trail-byte range: the first '=' byte is always one.
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) return out;
  const std::string_view key = trimmed(text.substr(0, equals));
  // A line such as "=x" has no name to find it by and stays plain text.
  if (key.empty()) return out;
  out.isEntry = true;
  out.key = std::string(key);
  // Later '=' signs belong to the value: "a = b = c" gives the key "a" and the value "b = c".
  out.value = std::string(trimmed(text.substr(equals + 1)));
  return out;
}

// The line text is built from the arguments as given, while key and value are trimmed, so they
// read the same as after writing and parsing again.
IniLine entryLine(std::string_view key, std::string_view value) {
  IniLine out;
  out.text.reserve(key.size() + 1 + value.size());
  out.text.append(key).append("=").append(value);
  out.isEntry = true;
  out.key = std::string(trimmed(key));
  out.value = std::string(trimmed(value));
  return out;
}

}  // namespace

// The leading section is always element 0 and is never erased. parse and setValue rely on it when
// they call back(), and findSection when it treats index 0 apart.
IniDocument::IniDocument() { sections_.emplace_back(); }

IniDocument IniDocument::parse(std::span<const std::uint8_t> bytes) {
  IniDocument document;
  const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::size_t start = 0;
  // A final LF adds no empty line: "a=1" with or without it gives one line, and both are written
  // back with CR LF.
  while (start < all.size()) {
    std::size_t end = all.find('\n', start);
    const std::size_t next = end == std::string_view::npos ? all.size() : end + 1;
    if (end == std::string_view::npos) end = all.size();
    std::string_view line = all.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string name;
    if (parseHeader(line, name)) {
      IniSection section;
      section.name = std::move(name);
      section.hasHeader = true;
      section.headerText = std::string(line);
      document.sections_.push_back(std::move(section));
    } else {
      // Until the first header is met, the last section is the leading one, so early lines collect
      // there.
      document.sections_.back().lines.push_back(parseLine(line));
    }
    start = next;
  }
  return document;
}

std::string IniDocument::serialize() const {
  // An upper bound for the reservation: two bytes per line for CR LF, counted for the leading
  // section too although it writes no header.
  std::size_t size = 0;
  for (const IniSection& section : sections_) {
    size += section.headerText.size() + 2;
    for (const IniLine& line : section.lines) size += line.text.size() + 2;
  }
  std::string out;
  out.reserve(size);
  for (const IniSection& section : sections_) {
    if (section.hasHeader) out.append(section.headerText).append("\r\n");
    for (const IniLine& line : section.lines) out.append(line.text).append("\r\n");
  }
  return out;
}

const IniSection* IniDocument::findSection(std::string_view name, bool leading) const {
  // Without `leading` the search starts behind element 0, so its entries cannot be reached. With
  // it, an empty name always ends at element 0, even if the text has a "[]" section.
  for (std::size_t i = leading ? 0 : 1; i < sections_.size(); ++i) {
    const IniSection& section = sections_[i];
    if (i == 0 ? name.empty() : namesEqual(section.name, name)) return &section;
  }
  return nullptr;
}

IniSection* IniDocument::findSectionMutable(std::string_view name, bool leading) {
  // The cast is sound because this method runs on a non-const document. The pointer holds only
  // until sections_ grows or shrinks.
  return const_cast<IniSection*>(findSection(name, leading));
}

// The result points into the document, so copy it before the next edit.
const std::string* IniDocument::findValue(std::string_view section, std::string_view key, bool leading) const {
  const IniSection* found = findSection(section, leading);
  if (found == nullptr) return nullptr;
  for (const IniLine& line : found->lines)
    if (line.isEntry && namesEqual(line.key, key)) return &line.value;
  return nullptr;
}

void IniDocument::setValue(std::string_view section, std::string_view key, std::string_view value, bool leading) {
  IniSection* found = findSectionMutable(section, leading);
  if (found == nullptr) {
    // A new section at the end, set off by a blank line from what precedes.
    const IniSection& last = sections_.back();
    // A document without any content gets no separating line, so its text does not begin with a
    // blank one.
    const bool empty = sections_.size() == 1 && last.lines.empty();
    if (!empty && !(last.lines.empty() ? !last.hasHeader : trimmed(last.lines.back().text).empty()))
      sections_.back().lines.push_back(IniLine{});
    IniSection added;
    added.name = std::string(trimmed(section));
    added.hasHeader = true;
    added.headerText.reserve(section.size() + 2);
    added.headerText.append("[").append(section).append("]");
    sections_.push_back(std::move(added));
    // Taken after push_back, which may move all sections in memory and leave earlier pointers and
    // `last` dangling.
    found = &sections_.back();
  }
  // Stays 0 when the section has no lines, or only blank ones: the entry then goes right below the
  // header.
  std::size_t insertAt = 0;
  for (std::size_t i = 0; i < found->lines.size(); ++i) {
    IniLine& line = found->lines[i];
    if (!line.isEntry) {
      // After the last line that is not blank: a new entry goes before the
      // blank lines that part this section from the next.
      if (!trimmed(line.text).empty()) insertAt = i + 1;
      continue;
    }
    if (namesEqual(line.key, key)) {
      // entryLine finishes its new line before the assignment replaces the old one, so passing a
      // view of line.key is fine. Blanks around '=' are lost: "a = 1" set to 2 becomes "a=2".
      line = entryLine(line.key, value);
      return;
    }
    insertAt = i + 1;
  }
  // With the lines "a=1", "; note" and a blank one, insertAt is 2 and the entry lands between the
  // comment and the blank.
  found->lines.insert(found->lines.begin() + static_cast<std::ptrdiff_t>(insertAt), entryLine(key, value));
}

// Only one entry goes per call: if the key stands there twice, findValue returns the second value
// afterwards.
bool IniDocument::removeEntry(std::string_view section, std::string_view key, bool leading) {
  IniSection* found = findSectionMutable(section, leading);
  if (found == nullptr) return false;
  for (auto it = found->lines.begin(); it != found->lines.end(); ++it) {
    if (it->isEntry && namesEqual(it->key, key)) {
      found->lines.erase(it);
      return true;
    }
  }
  return false;
}

bool IniDocument::removeSection(std::string_view section, bool leading) {
  IniSection* found = findSectionMutable(section, leading);
  if (found == nullptr) return false;
  if (!found->hasHeader) {
    // The leading section keeps what is not an entry (the profile's format
    // line, comments).
    std::erase_if(found->lines, [](const IniLine& line) { return line.isEntry; });
    return true;
  }
  // `found` points into the vector's own storage, so the difference is the section's index. It is
  // at least 1 here, since the leading section has returned above.
  sections_.erase(sections_.begin() + (found - sections_.data()));
  return true;
}

// The results of the removals are dropped: an edit applied again to a text that no longer has its
// target changes nothing and is no error.
void IniDocument::apply(const IniEdit& edit, bool leading) {
  switch (edit.kind) {
    case IniEdit::Kind::kSet:
      setValue(edit.section, edit.key, edit.value, leading);
      break;
    case IniEdit::Kind::kRemoveEntry:
      removeEntry(edit.section, edit.key, leading);
      break;
    case IniEdit::Kind::kRemoveSection:
      removeSection(edit.section, leading);
      break;
  }
}

}  // namespace quvel::profile
