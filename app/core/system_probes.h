#pragma once
// Questions about the system the program runs on, a library's version, the
// free space of a file system, and a rectangle test.

#include <cstdint>
#include <string>

#include "platform/base/rect.h"

namespace quvel::app {

// The kind of operating system as the program's callers know it: 6 is the
// newest kind, the one that takes every modern path. Always 6 here.
inline constexpr int kOsKindModern = 6;
int GetOsKind();

// The major version of the operating system as the program's callers compare
// it (10), the minor one (0) in `minor` when it is not null.
int GetOsVersion(int* minor);

// The library's version as major << 16 | minor, from its exported
// "DllGetVersion" (which fills a 20-byte record whose first field is its
// size, then major, minor, build and platform as 32-bit numbers, and
// returns a negative number on failure). 0 when the library cannot be
// loaded, has no such entry or the call fails. The library is unloaded
// again.
unsigned GetDllVersion(const std::string& library);

// True when each edge of `inner` lies strictly inside `outer`: outer left <
// inner left < outer right, likewise inner right, and the same for top and
// bottom. Touching an edge is outside.
bool IsRectInside(const Rect& outer, const Rect& inner);

// True when the file system that holds `path` (a file or folder; for a
// file not yet made, its folder) has at least `bytes` bytes free for an
// ordinary user; false when it has not or cannot be asked.
bool IsDiskSpaceEnough(const std::string& path, std::uint64_t bytes);

}  // namespace quvel::app
