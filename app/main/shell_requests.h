#pragma once
// The shell requests a later start sends to the running program (the text
// of a frame of single_instance.h): "[open("PATH")]" opens a file as the
// command line does (images, PDF and OCR documents only); "[print("PATH")]"
// and "[printto("PATH")]" are refused.

#include <string>
#include <string_view>

namespace quvel::app {

class OpenHost;

enum class ShellVerb { kOpen, kPrint, kPrintTo };

enum class ShellParse {
  kRequest,         // a verb and its file
  kOtherCommand,    // no known prefix: for the default handler
  kNoClosingQuote,  // a known prefix, but the file name has no end
};

// Reads `command`: it must begin with "[open(\"", "[print(\"" or
// "[printto(\"" exactly (with case); the file is the text up to the next
// double quote.
ShellParse parseShellRequest(std::string_view command, ShellVerb& verb, std::string& file);

// The text of an open request for `path`.
std::string shellOpenRequest(std::string_view path);

// Acts on `command` (UTF-8). While the main frame is busy or the start-up
// has not finished the request is taken and ignored (true). An open
// request of an absolute path naming an existing regular file of a known
// kind shows the main window, empties the pending page list and opens the
// file (true); every other request is refused (false).
bool OnDDECommand(OpenHost& host, std::string_view command);

}  // namespace quvel::app
