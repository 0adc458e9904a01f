// Shell requests of later starts (shell_requests.h).

#include "app/main/shell_requests.h"

#include <array>

#include "app/main/open_routes.h"
#include "app/shell/frame_messages.h"

namespace quvel::app {
namespace {

struct Prefix {
  std::string_view text;
  ShellVerb verb;
};

constexpr std::array<Prefix, 3> kPrefixes = {{
    {"[open(\"", ShellVerb::kOpen},
    {"[print(\"", ShellVerb::kPrint},
    {"[printto(\"", ShellVerb::kPrintTo},
}};

// What the program does with a command it does not know: nothing.
bool defaultCommandHandler(std::string_view /*command*/) { return false; }

}  // namespace

ShellParse parseShellRequest(std::string_view command, ShellVerb& verb, std::string& file) {
  for (const Prefix& prefix : kPrefixes) {
    if (!command.starts_with(prefix.text)) continue;
    const std::string_view rest = command.substr(prefix.text.size());
    const std::size_t quote = rest.find('"');
    if (quote == std::string_view::npos) return ShellParse::kNoClosingQuote;
    verb = prefix.verb;
    file.assign(rest.substr(0, quote));
    return ShellParse::kRequest;
  }
  return ShellParse::kOtherCommand;
}

std::string shellOpenRequest(std::string_view path) {
  std::string request = "[open(\"";
  request += path;
  request += "\")]";
  return request;
}

bool OnDDECommand(OpenHost& host, std::string_view command) {
  if (host.GetRunMode() != 0 || !host.StartupFinished()) return true;
  ShellVerb verb = ShellVerb::kOpen;
  std::string file;
  switch (parseShellRequest(command, verb, file)) {
    case ShellParse::kOtherCommand: return defaultCommandHandler(command);
    case ShellParse::kNoClosingQuote: return false;
    case ShellParse::kRequest: break;
  }
  if (verb != ShellVerb::kOpen) return false;  // no printing from outside
  // Another program names only an existing file of a kind the program
  // opens, by its absolute path.
  if (!shell::acceptedRequestPath(file)) return false;
  host.ShowForRequest();
  host.ClearPendingPages();
  openFileByKind(host, OpenRoute::kShellRequest, file, file, 0, nullptr);
  return true;
}

}  // namespace quvel::app
