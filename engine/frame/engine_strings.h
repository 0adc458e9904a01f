#pragma once
// The layout engine's string table: the texts its message boxes show by
// number, and the fixed texts of its dialogs. Texts leave here as CP932
// bytes, the engine's own text.

#include <string>
#include <string_view>

enum EngineStringId : int {
  kStringNoMemory = 2108,          // out of memory
  kStringTemplateOpen = 2109,      // a template cannot be opened
  kStringTemplateRead = 2110,      // a template cannot be read
  kStringTemplateMatch = 2111,     // template matching failed
};

// The text of a string id, CP932; empty when the table has none.
std::string engineString(int id);

// CP932 bytes of a UTF-8 text of the source (characters without a CP932
// code become '?').
std::string engineText(std::string_view utf8);
