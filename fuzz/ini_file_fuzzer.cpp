// Fuzz driver of the INI reader behind settings files and the settings
// profile (loadIniFile, IniDocument and the profile's typed lines). A
// parsed document must write back to text that parses to the same
// document, find the first entry of every key it lists, give reads of at
// most 259 bytes, take a new entry and lose it again, and list only profile
// entries whose typed text reads back to the same entry.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_folder.h"
#include "platform/profile/ini_file.h"
#include "platform/profile/profile_format.h"

using quvel::fuzz::fuzzCheck;
using quvel::fuzz::scratchFolder;
using namespace quvel::profile;

namespace {

IniDocument parseText(const std::string& text) {
  return IniDocument::parse(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void checkEntries(const IniDocument& document) {
  const auto& sections = document.sections();
  for (std::size_t i = 1; i < sections.size(); ++i) {
    const IniSection* first = document.findSection(sections[i].name, false);
    fuzzCheck(first != nullptr, "a listed section is not found");
    for (const IniLine& line : first->lines) {
      if (!line.isEntry) continue;
      const std::string* value = document.findValue(sections[i].name, line.key, false);
      fuzzCheck(value != nullptr, "a listed key is not found");
      fuzzCheck(iniValueAsRead(*value).size() <= kMaxIniValueBytes, "a read is longer than 259 bytes");
    }
  }
}

void checkEdits(IniDocument document) {
  const std::string before = document.serialize();
  document.setValue("FuzzSection", "FuzzKey", "v", false);
  const std::string* value = document.findValue("fuzzsection", "FUZZKEY", false);
  fuzzCheck(value != nullptr && *value == "v", "a written entry does not read back");
  fuzzCheck(parseText(document.serialize()).findValue("FuzzSection", "FuzzKey", false) != nullptr,
            "a written entry is lost in the text");
  if (document.findSection("FuzzSection", false)->lines.size() == 1 && before.find("FuzzSection") == std::string::npos) {
    document.removeSection("FuzzSection", false);
    fuzzCheck(document.findSection("FuzzSection", false) == nullptr, "a removed section is still found");
  }
}

void checkProfileEntries(const IniDocument& document) {
  for (const ProfileSection& section : profileSections(document)) {
    for (const ProfileEntry& entry : section.entries) {
      std::string stored;
      if (entry.type == ProfileValueType::kInt32)
        stored = encodeProfileInt(entry.intValue());
      else if (entry.type == ProfileValueType::kString)
        stored = encodeProfileString(std::string(entry.bytes.begin(), entry.bytes.end()));
      else
        stored = encodeProfileBinary(entry.bytes);
      const auto again = decodeProfileEntry(encodeProfileName(entry.name), stored);
      fuzzCheck(again && again->type == entry.type && again->bytes == entry.bytes && again->name == entry.name,
                "a profile entry does not write back to itself");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = scratchFolder().write("input.ini", std::span(data, size));
  IniDocument document;
  const IniFileStatus status = loadIniFile(path, document);
  const bool holdsNul = std::string_view(reinterpret_cast<const char*>(data), size).find('\0') != std::string_view::npos;
  fuzzCheck((status == IniFileStatus::kHoldsNul) == holdsNul, "a NUL byte is not refused, or refused wrongly");
  if (status != IniFileStatus::kOk) return 0;

  const std::string text = document.serialize();
  const std::string again = parseText(text).serialize();
  fuzzCheck(again == text, "the written text parses to another document");
  checkEntries(document);
  checkEdits(document);
  checkProfileEntries(document);
  return 0;
}
