// The program's command line: switch words, the shell command and the
// usage.

#include "app/main/command_line.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace quvel::app {
namespace {

// Sorts the words after the program's name into switches, a shell command and the first file.
// switchWord matches a word without regard to case and returns the table's own spelling, which
// parseCommandLine can then compare exactly. Parsing goes through all words and reports no errors;
// the caller acts on the returned CommandLineInfo.
bool equalsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

constexpr std::array<std::string_view, 10> kSwitchWords = {
    "Automation", "Embedding", "nologo", "dde", "p", "pt", "Register", "Unregister", "RegServer", "UnregServer"};

// The switch word of `word` without its lead ("/x", "-x"), or empty.
std::string_view switchWord(std::string_view word) {
  // A lone "/" or "-" is no switch; parseCommandLine then takes "/" as a path and passes over "-".
  if (word.size() < 2 || (word[0] != '/' && word[0] != '-')) return {};
  const std::string_view name = word.substr(1);
  // Whole words are compared, so "/pt" does not match "p", and "-PT" comes back as "pt".
  for (std::string_view known : kSwitchWords)
    if (equalsNoCase(name, known)) return known;
  return {};
}

}  // namespace

bool isCommandLineSwitch(std::string_view word) {
  // The double-dash words need their own test: without one dash "--help" is "-help", which is not
  // in the table. They are matched with exact case.
  return !switchWord(word).empty() || word == "--automation" || word == "--help";
}

CommandLineInfo parseCommandLine(const std::vector<std::string>& arguments) {
  CommandLineInfo info;
  info.arguments = arguments;
  for (const std::string& word : arguments) {
    // The space goes in only once there is text, so the line has none in front.
    if (!info.rawCommandLine.empty()) info.rawCommandLine += ' ';
    info.rawCommandLine += word;
  }
  for (const std::string& word : arguments) {
    const std::string_view name = switchWord(word);
    if (word == "--help") {
      info.help = true;
    } else if (word == "--automation" || name == "Automation") {
      info.runAutomated = true;
      // Nothing turns the splash back on, so the order of these switches does not matter.
      info.showSplash = false;
    } else if (name == "Embedding") {
      info.runEmbedded = true;
      info.showSplash = false;
    } else if (name == "nologo") {
      info.showSplash = false;
    } else if (name == "dde") {
      info.shellCommand = ShellCommand::kFileDde;
    } else if (name == "p") {
      // Of several command switches the last one wins: "/p /pt" ends as kFilePrintTo.
      info.shellCommand = ShellCommand::kFilePrint;
    } else if (name == "pt") {
      info.shellCommand = ShellCommand::kFilePrintTo;
    } else if (name == "Register" || name == "RegServer") {
      info.shellCommand = ShellCommand::kAppRegister;
    } else if (name == "Unregister" || name == "UnregServer") {
      info.shellCommand = ShellCommand::kAppUnregister;
    } else if (!word.empty() && word[0] != '-' && info.fileName.empty()) {
      // Words led by "/" that are no switch are paths here.
      info.fileName = word;
      // A file only turns the default into an open. "/p a.png" stays a print, and "a.png /p"
      // becomes one when the switch is reached.
      if (info.shellCommand == ShellCommand::kFileNew) info.shellCommand = ShellCommand::kFileOpen;
    }
  }
  return info;
}

std::string commandLineUsage() {
  return "Usage: quvel [OPTION]... [FILE]...\n"
         "Reads Japanese text from page images and lets it be proofread and saved.\n"
         "\n"
         "  FILE            an image (BMP, TIFF, JPEG, PNG), a PDF file or an OCR document\n"
         "                  file (.quv) to open\n"
         "  /SQV FILE       load the recognition-settings file FILE (.sqv)\n"
         "  --automation    start as the automation server (also /Automation, /Embedding):\n"
         "                  no window is shown\n"
         "  /nologo         start without the splash window\n"
         "  --help          print this text and end\n"
         "\n"
         "Environment: QUVEL_DATA_DIR names the recognition data folder; QUVEL_TRACE\n"
         "names a file that receives the start-up trace.\n";
}

}  // namespace quvel::app
