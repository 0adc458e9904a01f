#pragma once
// What an interactive start does with its command line once the main
// window is up and any recovery is done:
// - a shell "open" (any file named, or "/dde") walks the words in order:
//   "/SQV" takes the next word as a recognition-settings file (only a name
//   with ".sqv" in it: with a folder part that path, else "<title>.sqv" of
//   the program folder); other switches are skipped; a word with "/D:" names
//   a camera card mounted at the text before it (a "DCIM" folder there is
//   imported, else the question whether to close, and the walk ends); every
//   other word is a file opened by its kind, and an opener's result 1 ends
//   the walk;
// - otherwise the single word "/FolderWatch" (any case) starts folder
//   watching.
// Switch words are those of command_line.h and "/SQV" and "/FolderWatch";
// any other word led by "/" is an absolute path.

#include <string>
#include <string_view>
#include <vector>

namespace quvel::app {

class OpenHost;
struct CommandLineInfo;

// True for a word the walk skips as a switch.
bool isActionSwitch(std::string_view word);

// True when the command line asks for the walk: a file named or "/dde".
bool commandLineOpensFiles(const CommandLineInfo& info);

// The files a later start hands to the running program: the words the walk
// would open as files, made absolute against the current folder (UTF-8).
std::vector<std::string> commandLineFiles(const CommandLineInfo& info);

// Runs the actions of `info` through `host`.
void RunCommandLineActions(OpenHost& host, const CommandLineInfo& info);

}  // namespace quvel::app
