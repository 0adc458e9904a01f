// The program's sound player on libcanberra (sound_player.h).

#include "app/core/sound_player.h"

#include <canberra.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace quvel::app {
namespace {

// A sound played to its end is waited for no longer than this: a driver
// that never reports the end must not hold the program.
constexpr std::chrono::seconds kLongestWait{60};

// What a waiting play and the driver's end-of-sound call share; the call
// may come after the wait gave up, so each side holds a reference.
struct PlayEnd {
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
};

void onPlayEnded(ca_context*, std::uint32_t, int, void* userdata) {
  auto* held = static_cast<std::shared_ptr<PlayEnd>*>(userdata);
  {
    const std::lock_guard lock((*held)->mutex);
    (*held)->done = true;
  }
  (*held)->ended.notify_all();
  delete held;
}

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

struct ProplistDeleter {
  void operator()(ca_proplist* p) const { ca_proplist_destroy(p); }
};

class CanberraPlayer final : public SoundPlayer {
 public:
  ~CanberraPlayer() override {
    if (context_ != nullptr) ca_context_destroy(context_);
  }

  bool hasDevice() override { return context() != nullptr; }

  bool play(const std::string& path, bool wait) override {
    ca_context* c = context();
    if (c == nullptr) return false;
    ca_proplist* raw = nullptr;
    if (ca_proplist_create(&raw) != CA_SUCCESS) return false;
    const std::unique_ptr<ca_proplist, ProplistDeleter> props(raw);
    ca_proplist_sets(raw, CA_PROP_MEDIA_FILENAME, path.c_str());
    ca_proplist_sets(raw, CA_PROP_CANBERRA_CACHE_CONTROL, "never");
    const std::uint32_t id = nextId_++;
    if (!wait) return ca_context_play_full(c, id, raw, nullptr, nullptr) == CA_SUCCESS;
    auto end = std::make_shared<PlayEnd>();
    auto* handed = new std::shared_ptr<PlayEnd>(end);
    if (ca_context_play_full(c, id, raw, onPlayEnded, handed) != CA_SUCCESS) {
      delete handed;  // the driver calls back only for a sound it started
      return false;
    }
    std::unique_lock lock(end->mutex);
    end->ended.wait_for(lock, kLongestWait, [&] { return end->done; });
    return true;
  }

 private:
  ca_context* context() {
    if (!opened_) {
      opened_ = true;
      if (!soundOutputExists()) return nullptr;
      ca_context* c = nullptr;
      if (ca_context_create(&c) != CA_SUCCESS) return nullptr;
      ca_context_change_props(c, CA_PROP_APPLICATION_NAME, "Quorvel PRO", nullptr);
      if (ca_context_open(c) != CA_SUCCESS) {
        ca_context_destroy(c);
        return nullptr;
      }
      context_ = c;
    }
    return context_;
  }

  bool opened_ = false;
  ca_context* context_ = nullptr;
  std::uint32_t nextId_ = 1;
};

}  // namespace

std::unique_ptr<SoundPlayer> makeCanberraPlayer() { return std::make_unique<CanberraPlayer>(); }

}  // namespace quvel::app
