/*
 * Gives compile-time names to two-byte Shift-JIS codes, held as one 16-bit number with the lead
 * byte in the high half, so a rule can compare a candidate with a single integer test. Full-width
 * letters are computed from their ASCII counterparts instead of being listed. Several entries look
 * alike in print yet have different codes, so a rule must name each look-alike it means.
 */
#pragma once
// Shift-JIS codes named by the per-box context rules.

#include <cstdint>

namespace quvel::kestrun::sj {

inline constexpr std::uint16_t kIdeoComma = 0x8141;    // 、
inline constexpr std::uint16_t kIdeoStop = 0x8142;     // 。
inline constexpr std::uint16_t kComma = 0x8143;        // ，
inline constexpr std::uint16_t kPeriod = 0x8144;       // ．
inline constexpr std::uint16_t kMiddleDot = 0x8145;    // ・
inline constexpr std::uint16_t kColon = 0x8146;        // ：
inline constexpr std::uint16_t kSemicolon = 0x8147;    // ；
inline constexpr std::uint16_t kExclamation = 0x8149;  // ！
inline constexpr std::uint16_t kSemiVoiced = 0x814B;   // ゜
inline constexpr std::uint16_t kLowLine = 0x8151;      // ＿
inline constexpr std::uint16_t kHyphen = 0x815D;       // ‐
inline constexpr std::uint16_t kSolidus = 0x815E;      // ／
inline constexpr std::uint16_t kDitto = 0x8156;        // 〃
inline constexpr std::uint16_t kWave = 0x8160;         // ～
inline constexpr std::uint16_t kEllipsis = 0x8163;     // …
inline constexpr std::uint16_t kOpenSingle = 0x8165;   // ‘
inline constexpr std::uint16_t kCloseSingle = 0x8166;  // ’
inline constexpr std::uint16_t kOpenDouble = 0x8167;   // “
inline constexpr std::uint16_t kCloseDouble = 0x8168;  // ”
inline constexpr std::uint16_t kOpenCorner = 0x8175;   // 「
inline constexpr std::uint16_t kCloseCorner = 0x8176;  // 」
inline constexpr std::uint16_t kOpenWhite = 0x8177;    // 『
inline constexpr std::uint16_t kCloseWhite = 0x8178;   // 』
inline constexpr std::uint16_t kEquals = 0x8181;       // ＝
inline constexpr std::uint16_t kMerge = 0x8187;        // ∞, two characters run together
inline constexpr std::uint16_t kWhiteCircle = 0x819B;  // ○
inline constexpr std::uint16_t kBlackCircle = 0x819C;  // ●
inline constexpr std::uint16_t kBullseye = 0x819D;     // ◎
inline constexpr std::uint16_t kWhiteSquare = 0x81A0;  // □
inline constexpr std::uint16_t kBlackSquare = 0x81A1;  // ■
inline constexpr std::uint16_t kPerMille = 0x81F1;     // ‰
// The digits are contiguous, so ０ and ９ serve as the bounds of a range test, and 0x824F + 7 is ７.
inline constexpr std::uint16_t kDigit0 = 0x824F;       // ０
inline constexpr std::uint16_t kDigit1 = 0x8250;       // １
inline constexpr std::uint16_t kDigit9 = 0x8258;       // ９

// Full-width letters: capitals from Ａ, small letters from ａ.
constexpr std::uint16_t capital(char c) { return static_cast<std::uint16_t>(0x8260 + (c - 'A')); }
// The argument must be an ASCII letter of the matching case, since neither function checks it:
// small('c') is 0x8283 and capital('C') is 0x8262.
constexpr std::uint16_t small(char c) { return static_cast<std::uint16_t>(0x8281 + (c - 'a')); }

// ロ and the kanji 口 below share a shape but not a code, so a test for one does not catch the
// other.
inline constexpr std::uint16_t kKataRo = 0x838D;    // ロ
inline constexpr std::uint16_t kKanjiMouth = 0x8CFB;  // 口
inline constexpr std::uint16_t kKanjiWork = 0x8D48;   // 工
inline constexpr std::uint16_t kKanjiTalent = 0x8DCB; // 才
inline constexpr std::uint16_t kKanjiPower = 0x97CD;  // 力
inline constexpr std::uint16_t kKataA = 0x8341;     // ア
inline constexpr std::uint16_t kKataI = 0x8343;     // イ
inline constexpr std::uint16_t kKataKa = 0x834A;    // カ
inline constexpr std::uint16_t kKataKe = 0x8350;    // ケ
inline constexpr std::uint16_t kKataTsu = 0x8363;   // ツ
inline constexpr std::uint16_t kKataSmallKa = 0x8395;  // ヵ
inline constexpr std::uint16_t kKataSmallKe = 0x8396;  // ヶ
// A small vowel comes just before its full-size form, so ェ is one below エ (0x8347). ヵ and ヶ do not
// follow this; they sit at the end of the katakana block.
inline constexpr std::uint16_t kKataSmallE = 0x8346;   // ェ
inline constexpr std::uint16_t kKataSmallO = 0x8348;   // ォ
inline constexpr std::uint16_t kHiraTsu = 0x82C2;   // つ

}  // namespace quvel::kestrun::sj
