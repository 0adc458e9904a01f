#pragma once
// The program's command line as the start-up reads it: the words after the
// program's own name, the switches among them, and the shell command they
// ask for.
//
// Switch words (case does not matter) are led by "/" or "-": "Automation",
// "Embedding", "nologo", "dde", "p", "pt", "Register", "Unregister",
// "RegServer", "UnregServer"; "--automation" is the Linux spelling of
// "/Automation" and "--help" asks for the usage. Any other word led by "/"
// is a path (a Linux path starts with "/"); a word led by "-" that is no
// switch is kept among the arguments for the command-line actions.

#include <string>
#include <string_view>
#include <vector>

namespace quvel::app {

// What the command line asks the program to do with its files.
enum class ShellCommand {
  kFileNew,        // no file named
  kFileOpen,       // open the first file
  kFilePrint,      // "/p"
  kFilePrintTo,    // "/pt"
  kFileDde,        // "/dde": wait for requests
  kAppRegister,    // "/Register", "/RegServer"
  kAppUnregister,  // "/Unregister", "/UnregServer"
};

struct CommandLineInfo {
  // Every word after the program's own name, as given (UTF-8).
  std::vector<std::string> arguments;
  // The words joined by single spaces, for the calls that take the raw line.
  std::string rawCommandLine;
  ShellCommand shellCommand = ShellCommand::kFileNew;
  // The first word that is a path ("/"-led words that are no switch
  // included); empty when none.
  std::string fileName;
  bool runEmbedded = false;   // "/Embedding"
  bool runAutomated = false;  // "/Automation", "--automation"
  bool showSplash = true;     // off for "/nologo" and an embedded or automated start
  bool help = false;          // "--help"
};

// True when `word` is one of the switch words above (with its "/" or "-").
bool isCommandLineSwitch(std::string_view word);

// Parses the words after the program's own name.
CommandLineInfo parseCommandLine(const std::vector<std::string>& arguments);

// The usage printed for "--help" (UTF-8, ending with a line feed).
std::string commandLineUsage();

}  // namespace quvel::app
