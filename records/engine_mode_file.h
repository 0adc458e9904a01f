#pragma once
// "engine.mode" in the data folder: the recogniser's engine mode that the
// data builder chose for its set (the mode that read its validation faces
// best) and that the page reader opens the set in. A text file:
//
//   # a comment line
//   engine-mode=2
//
// Modes 1 (coarse search), 2 (fine classification of ambiguous boxes) and
// 3 (as 2, with the classifier library's second opinion).

#include <string>
#include <string_view>

namespace quvel {

inline constexpr const char* kEngineModeFileName = "engine.mode";

// The file's text for `mode` (1, 2 or 3).
std::string engineModeFileText(int mode);

// The mode a file's text names: 1, 2 or 3, or 0 when it names none (no
// "engine-mode=" line, another value, or text after the digit).
int parseEngineModeFile(std::string_view text);

}  // namespace quvel
