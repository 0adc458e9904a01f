#pragma once
// The entry points of libquvel_sound.so, the event sounds on libcanberra
// (sound_entry.cpp): a module loaded by the first sound played where the
// system has a sound output (sound_player.cpp), so that a start maps
// neither libcanberra nor the sound libraries it links.

namespace quvel::app {

inline constexpr char kSoundLibraryName[] = "libquvel_sound.so";

// An open libcanberra context, or null when none opens.
inline constexpr char kSoundOpenName[] = "quvelSoundOpen";
using SoundOpenEntry = void* (*)();
// Plays the file `path` (UTF-8) on a context of SoundOpenEntry; with
// `wait` nonzero returns once it has ended (at most a minute), else at
// once. 1 played (or started), 0 not.
inline constexpr char kSoundPlayName[] = "quvelSoundPlay";
using SoundPlayEntry = int (*)(void* context, const char* path, int wait);
// Closes a context of SoundOpenEntry.
inline constexpr char kSoundCloseName[] = "quvelSoundClose";
using SoundCloseEntry = void (*)(void* context);

}  // namespace quvel::app
