/*
 * Turns an engine mode into a small text and parses it back, 0 meaning no valid mode both ways.
 */
#include "records/engine_mode_file.h"

namespace quvel {

namespace {

constexpr std::string_view kKey = "engine-mode=";

bool isMode(int mode) { return mode >= 1 && mode <= 3; }

// Strips the right end only: a CRLF line parses, an indented key does not match.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string engineModeFileText(int mode) {
  return "# The recogniser's engine mode, chosen on the validation faces\n" + std::string(kKey) +
         std::to_string(isMode(mode) ? mode : 0) + "\n";
}

int parseEngineModeFile(std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = trimmed(text.substr(0, end));
    // Without this case npos + 1 would wrap to 0 and rescan an unterminated last line forever.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.substr(0, kKey.size()) != kKey) continue;
    const std::string_view value = line.substr(kKey.size());
    // The first key line decides: "engine-mode=12" gives 0 even when a valid line follows.
    if (value.size() != 1 || value[0] < '1' || value[0] > '3') return 0;
    return value[0] - '0';
  }
  return 0;
}

}  // namespace quvel
