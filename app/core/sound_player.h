#pragma once
// The program's sound player: files played through libcanberra, which
// hands them to the desktop's sound server or the sound card. Its part on
// libcanberra is a module (sound_entry.h) loaded by the first use.

#include <memory>

#include "app/core/sound_events.h"

namespace quvel::app {

// A player whose context is opened on first use and kept for its life, so
// that a sound started in the background plays on after the call. It has a
// sound output when a sound server (PulseAudio or PipeWire) or a sound card
// is there and the context opens.
std::unique_ptr<SoundPlayer> makeCanberraPlayer();

}  // namespace quvel::app
