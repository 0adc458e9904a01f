#pragma once
// The statuses that the common recogniser library shares with the
// recogniser: 1 success, 0 a plain failure, negative codes for the rest.

#include <cstdint>

enum : std::int16_t {
  kBrennickOk = 1,
  kBrennickFailed = 0,
  kBrennickBadArgument = -3,
  kBrennickKindFileForeignCode = -4,  // not produced: see setRecogCharKind
  kBrennickKindFileSyntax = -5,       // a flag of a kind file is neither 0 nor 1
  kBrennickNoMemory = -110,
  kBrennickCannotOpen = -121,         // a file is missing or cannot be read
  kBrennickMalformed = -123,          // a file is short or malformed
  kBrennickKindFileBroken = -128,     // a kind file has the wrong size
  kBrennickNoPseudoCode = -600,       // a string of codes cannot have a pseudo code
};
