#pragma once
// The character-kind exports of libdorvane (charkind_exports.cpp):
// CharspecSysEntry, MakeSpecdataFilename, GetTitleList, GetCharSpecIndex,
// GetFirstIndex and CharSpecset, declared in dorvane.h; they call the
// character-kind code of engine/core.

#include "engine/frame/dorvane.h"

// Bytes of the output buffer of MakeSpecdataFilename and of the title
// buffer of CharSpecset, with the final zero.
inline constexpr int kCharKindPathBuffer = 260;
