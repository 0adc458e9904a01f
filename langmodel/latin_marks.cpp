#include "langmodel/latin_marks.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace quvel::langmodel {

namespace {

constexpr std::uint16_t kComma = 0x8141, kStop = 0x8142, kLatinComma = 0x8143, kPeriod = 0x8144;  // 、。，．
constexpr std::uint16_t kMinus = 0x817C;                                                             // －
constexpr std::uint16_t kFirstDigit = 0x824F, kLastLatin = 0x829A;                                   // ０ .. ｚ
// The kana that end a sentence's polite verb (ます, です, ません): a stop after
// them is far likelier than an extension, and blur reads 。 as ．.
constexpr std::array<std::uint16_t, 2> kSentenceEnds = {0x82B7, 0x82F1};  // す ん

// The marks the model puts for a period of an extension, and for a comma
// beside a Latin word.
constexpr std::array<std::uint16_t, 4> kPeriodTakers = {kComma, kStop, kLatinComma, kMinus};
constexpr std::array<std::uint16_t, 2> kCommaTakers = {kStop, kLatinComma};

template <std::size_t N>
bool listed(const std::array<std::uint16_t, N>& codes, std::uint16_t code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The letter of a Latin code as ASCII capital 'A'..'Z'; 0 for any other code.
constexpr std::uint16_t kFirstCapital = 0x8260, kFirstSmall = 0x8281;  // Ａ ａ
constexpr int kLetters = 26;

char letterOf(std::uint16_t code) {
  if (code >= kFirstCapital && code < kFirstCapital + kLetters) return static_cast<char>('A' + (code - kFirstCapital));
  if (code >= kFirstSmall && code < kFirstSmall + kLetters) return static_cast<char>('A' + (code - kFirstSmall));
  if (code >= 'A' && code <= 'Z') return static_cast<char>(code);
  if (code >= 'a' && code <= 'z') return static_cast<char>(code - 'a' + 'A');
  return 0;
}

bool isCapitalLetter(std::uint16_t code) {
  return (code >= kFirstCapital && code < kFirstCapital + kLetters) || (code >= 'A' && code <= 'Z');
}

// Japanese text: kana, the long vowel mark, kanji, and the ideographic
// comma and stop.
bool isJapaneseText(std::uint16_t code) {
  constexpr std::uint16_t kLongVowel = 0x815B;
  return code == kComma || code == kStop || code == kLongVowel || (code >= 0x829F && code <= 0x82F1) ||
         (code >= 0x8340 && code <= 0x8396) || (code >= 0x889F && code <= 0x9FFC) || (code >= 0xE040 && code <= 0xEAA4);
}

}  // namespace

bool latinCaseRefuses(std::uint16_t engineCode, std::uint16_t before, std::uint16_t candidate) {
  const char letter = letterOf(engineCode);
  return letter != 0 && letterOf(candidate) == letter && isCapitalLetter(engineCode) &&
         !isCapitalLetter(candidate) && (before == 0 || isJapaneseText(before));
}

bool latinTwoLetterCaseRefuses(std::uint16_t engineCode, std::uint16_t before, std::uint16_t first,
                               std::uint16_t after, std::uint16_t candidate) {
  const char letter = letterOf(engineCode);
  if (letter == 0 || letterOf(candidate) != letter || isCapitalLetter(engineCode) || !isCapitalLetter(candidate))
    return false;
  constexpr std::string_view kSizeOnly = "COSUVWXZ";  // the letters whose forms differ only in size
  return kSizeOnly.find(letter) != std::string_view::npos && letterOf(first) != 0 && isCapitalLetter(first) && !isLatinOrDigitCode(before) &&
         !isLatinOrDigitCode(after);
}

bool isLatinOrDigitCode(std::uint16_t code) {
  if (code >= kFirstDigit && code <= kLastLatin) return code <= 0x8258 || code >= 0x8260;
  return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
}

bool latinMarkRefuses(std::uint16_t engineCode, std::uint16_t before, std::uint16_t after, std::uint16_t candidate) {
  if (engineCode == kPeriod)
    return isLatinOrDigitCode(after) && !listed(kSentenceEnds, before) && listed(kPeriodTakers, candidate);
  if (engineCode == kComma)
    return (isLatinOrDigitCode(before) || isLatinOrDigitCode(after)) && listed(kCommaTakers, candidate);
  return false;
}

}  // namespace quvel::langmodel
