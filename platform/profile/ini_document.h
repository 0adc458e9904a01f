#pragma once
// The lines of an INI text, parsed into sections and entries and written
// back with every line we do not understand kept as it was.
//
// Lines end in LF (a CR before it is dropped) and are written with CR LF.
// "[name]" opens a section (the name between the brackets, blanks trimmed;
// a ']' that is the trail byte of a double-byte character does not close
// it); "key=value" is an entry (key and value trimmed of blanks and tabs);
// everything else (comments starting with ';', blank lines, text without
// '=', a '[' without its ']') is kept as it is. The lines before the first section form the leading section, which
// has no name line: the settings profile keeps its root entries there, an
// INI file ignores it. Names match as namesEqual says; where a section or
// a key appears twice, the first one is read, changed and deleted.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quvel::profile {

struct IniLine {
  std::string text;   // the line as stored, without its line end
  bool isEntry = false;
  std::string key;    // entries: the name, trimmed
  std::string value;  // entries: the text after the first '=', trimmed
};

struct IniSection {
  std::string name;       // trimmed; empty for the leading section
  bool hasHeader = false;  // false only for the leading section
  std::string headerText;  // the "[name]" line as stored
  std::vector<IniLine> lines;
};

// One change of a document, kept so that it can be applied again to the
// file as another program left it.
struct IniEdit {
  enum class Kind { kSet, kRemoveEntry, kRemoveSection };
  Kind kind = Kind::kSet;
  std::string section;
  std::string key;    // kSet, kRemoveEntry
  std::string value;  // kSet
};

class IniDocument {
 public:
  // An empty document: just the (empty) leading section.
  IniDocument();

  // Parses `bytes`. Never fails: any byte sequence is some document.
  static IniDocument parse(std::span<const std::uint8_t> bytes);
  // The text with CR LF line ends.
  std::string serialize() const;

  // The sections in stored order; the first is the leading section.
  const std::vector<IniSection>& sections() const { return sections_; }

  // The first section named `name` (with `leading`, the empty name finds
  // the leading section); null when none.
  const IniSection* findSection(std::string_view name, bool leading) const;
  // The trimmed value of the first entry `key` of that section; null when
  // there is none.
  const std::string* findValue(std::string_view section, std::string_view key, bool leading) const;

  // Replaces the value of the entry, or appends the entry after the last
  // entry of its section, or appends the section with the entry at the end.
  // An existing entry keeps the spelling of its name.
  void setValue(std::string_view section, std::string_view key, std::string_view value, bool leading);
  // Removes the first entry `key` of the section; false when absent.
  bool removeEntry(std::string_view section, std::string_view key, bool leading);
  // Removes the first section of that name with all its lines (the leading
  // section is emptied instead); false when absent.
  bool removeSection(std::string_view section, bool leading);
  // One of the three above.
  void apply(const IniEdit& edit, bool leading);

 private:
  IniSection* findSectionMutable(std::string_view name, bool leading);
  std::vector<IniSection> sections_;
};

}  // namespace quvel::profile
