#pragma once
// Command ids of the menu items whose radio groups the settings hold: the
// settings keep the command of the chosen item and store its choice number.

namespace quvel::app::cmd {

// Kind of the next drawn area: automatic, then 1..6.
inline constexpr int kAreaAuto = 51730;
// Recognition language.
inline constexpr int kLangJapanese = 35002;
inline constexpr int kLangEnglish = 35003;
inline constexpr int kLangMixed = 35004;
inline constexpr int kLangEuropeanOffset = 34003;  // command = code + this, codes 1002..1056
inline constexpr int kLangOther1100 = 35060;
inline constexpr int kLangChineseSimplified = 35062;  // 2001..2003 -> 35062..35064
// Column arrangement: automatic, then 1..4.
inline constexpr int kColumnsAuto = 51459;
// Writing direction: automatic, horizontal, vertical.
inline constexpr int kDirectionAuto = 33091;
// Text columns: automatic, then 1..4.
inline constexpr int kTextColumnsAuto = 51366;
// Table columns: automatic, then 1..5.
inline constexpr int kTableColumnsAuto = 51372;
// Field joining: do not join, join.
inline constexpr int kFieldsSeparate = 51380;
// Line breaks: 51454 + stored value.
inline constexpr int kLineBreakBase = 51454;
// Spaces: output, none.
inline constexpr int kSpacesOutput = 51452;
inline constexpr int kSpacesNone = 51453;
// Ruby: delete, insert, leave.
inline constexpr int kRubyDelete = 32962;
inline constexpr int kRubyLeave = 32964;
// Analysis language: Japanese, English.
inline constexpr int kAnalysisJapanese = 32807;
inline constexpr int kAnalysisEnglish = 32808;

}  // namespace quvel::app::cmd
