// The program's sound player (sound_player.h): libcanberra's part is the
// module libquvel_sound.so (sound_entry.h), loaded by the first use where
// the system has a sound output.

#include "app/core/sound_player.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/core/sound_entry.h"
#include "platform/base/data_folder.h"

namespace quvel::app {
namespace {

// Whether the system has a sound output: a sound server the desktop runs
// (PulseAudio, or PipeWire in its place) or a sound card. libcanberra's
// context opens without either, so it cannot tell.
bool soundOutputExists() {
  namespace fs = std::filesystem;
  std::error_code error;
  if (const char* server = std::getenv("PULSE_SERVER"); server != nullptr && *server != '\0') return true;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime == '/') {
    if (fs::exists(fs::path(runtime) / "pulse/native", error)) return true;
  }
  // A card is a line " 0 [PCH            ]: ..."; without one the file says
  // "--- no soundcards ---".
  std::ifstream cards("/proc/asound/cards");
  std::string line;
  while (std::getline(cards, line)) {
    const std::size_t first = line.find_first_not_of(' ');
    if (first != std::string::npos && line[first] >= '0' && line[first] <= '9') return true;
  }
  return false;
}

class CanberraPlayer final : public SoundPlayer {
 public:
  ~CanberraPlayer() override {
    if (context_ != nullptr) close_(context_);
  }

  bool hasDevice() override { return context() != nullptr; }

  bool play(const std::string& path, bool wait) override {
    void* c = context();
    return c != nullptr && play_(c, path.c_str(), wait ? 1 : 0) != 0;
  }

 private:
  // Opened on first use: the module is loaded only where there is a sound
  // output; a missing module is no sound output.
  void* context() {
    if (opened_) return context_;
    opened_ = true;
    if (!soundOutputExists()) return nullptr;
    const char* const names[] = {kSoundOpenName, kSoundPlayName, kSoundCloseName};
    const LoadedLibrary library = loadLibraryEntries(
        librariesBesideModule(reinterpret_cast<const void*>(&soundOutputExists), kSoundLibraryName), names);
    if (library.status != LibraryLoad::kLoaded) return nullptr;
    play_ = reinterpret_cast<SoundPlayEntry>(library.entries[1]);
    close_ = reinterpret_cast<SoundCloseEntry>(library.entries[2]);
    context_ = reinterpret_cast<SoundOpenEntry>(library.entries[0])();
    return context_;
  }

  bool opened_ = false;
  void* context_ = nullptr;
  SoundPlayEntry play_ = nullptr;
  SoundCloseEntry close_ = nullptr;
};

}  // namespace

std::unique_ptr<SoundPlayer> makeCanberraPlayer() { return std::make_unique<CanberraPlayer>(); }

}  // namespace quvel::app
