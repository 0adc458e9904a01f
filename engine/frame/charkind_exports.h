#pragma once
// The character-kind exports of libdorvane (charkind_exports.cpp):
// CharspecSysEntry, MakeSpecdataFilename, GetTitleList, GetCharSpecIndex,
// GetFirstIndex and CharSpecset, declared in dorvane.h; they call the
// character-kind code of engine/core.

#include "engine/core/charkind_host.h"
#include "engine/frame/dorvane.h"

// The character-kind dialogs' host of the library: the engine's message
// boxes and the user title file given at start-up.
const CharKindHost& frameCharKindHost();

// Bytes of the output buffer of MakeSpecdataFilename and of the title
// buffer of CharSpecset, with the final zero.
inline constexpr int kCharKindPathBuffer = 260;
