#pragma once
// The layout engine's string table: the texts its message boxes show by
// number, and the fixed texts of its dialogs. Texts leave here as CP932
// bytes, the engine's own text.

#include <string>
#include <string_view>

enum EngineStringId : int {
  // The form templates.
  kStringNoAreaToRegister = 2103,  // no area to register
  kStringNoFileName = 2104,        // no file name can be made
  kStringCannotOpenFile = 2105,    // a file cannot be opened
  kStringCannotReadFile = 2106,    // a file cannot be read
  kStringCannotWriteFile = 2107,   // a file cannot be written
  kStringNoMemory = 2108,          // out of memory
  kStringTemplateOpen = 2109,      // a template cannot be opened
  kStringTemplateRead = 2110,      // a template cannot be read
  kStringTemplateMatch = 2111,     // template matching failed
  kStringBadTemplateNumber = 2112, // no such template
  kStringTemplateWrite = 2113,     // a template cannot be written
  kStringNoTemplateFileYet = 2114, // the folder has no template file yet
  kStringTemplateTooLarge = 2115,  // the template's areas exceed the page
  kStringNoValidTemplate = 2116,   // the folder has no valid template
  kStringExportFolderExists = 2118, // the export folder exists
  // The character-kind table editor.
  kStringTitleExists = 3575,       // the title exists already
  kStringCannotWriteTable = 3576,  // the table cannot be written
  kStringTableNotFound = 3577,     // the table is not there
  kStringCannotDeleteTable = 3578, // the table cannot be deleted
  kStringSystemNoDelete = 3579,    // a system table cannot be deleted
  kStringSystemNoModify = 3580,    // a system table cannot be changed
};

// The text of a string id, CP932; empty when the table has none.
std::string engineString(int id);

// CP932 bytes of a UTF-8 text of the source (characters without a CP932
// code become '?').
std::string engineText(std::string_view utf8);
