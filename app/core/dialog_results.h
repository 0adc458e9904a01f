#pragma once
// The results of message boxes and modal dialogs, which are also the ids of
// their standard buttons: one set for both.

namespace quvel::app {

inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;  // also Escape and the window's close box
inline constexpr int kIdIgnore = 5;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

}  // namespace quvel::app
