// The entry points of libquvel_sound.so (sound_entry.h): files played
// through libcanberra, which hands them to the desktop's sound server or
// the sound card.

#include "app/core/sound_entry.h"

#include <canberra.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <type_traits>

#include "platform/base/export.h"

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

struct ProplistDeleter {
  void operator()(ca_proplist* p) const { ca_proplist_destroy(p); }
};

// A context kept for the player's life, so that a sound started in the
// background plays on after the call.
struct SoundContext {
  ca_context* context = nullptr;
  std::uint32_t nextId = 1;
};

bool playOn(SoundContext& s, const char* path, bool wait) {
  ca_proplist* raw = nullptr;
  if (ca_proplist_create(&raw) != CA_SUCCESS) return false;
  const std::unique_ptr<ca_proplist, ProplistDeleter> props(raw);
  ca_proplist_sets(raw, CA_PROP_MEDIA_FILENAME, path);
  ca_proplist_sets(raw, CA_PROP_CANBERRA_CACHE_CONTROL, "never");
  const std::uint32_t id = s.nextId++;
  if (!wait) return ca_context_play_full(s.context, id, raw, nullptr, nullptr) == CA_SUCCESS;
  auto end = std::make_shared<PlayEnd>();
  auto* handed = new std::shared_ptr<PlayEnd>(end);
  if (ca_context_play_full(s.context, id, raw, onPlayEnded, handed) != CA_SUCCESS) {
    delete handed;  // the driver calls back only for a sound it started
    return false;
  }
  std::unique_lock lock(end->mutex);
  end->ended.wait_for(lock, kLongestWait, [&] { return end->done; });
  return true;
}

}  // namespace

QUVEL_C_EXPORT void* quvelSoundOpen() {
  ca_context* c = nullptr;
  if (ca_context_create(&c) != CA_SUCCESS) return nullptr;
  ca_context_change_props(c, CA_PROP_APPLICATION_NAME, "Quorvel PRO", nullptr);
  if (ca_context_open(c) != CA_SUCCESS) {
    ca_context_destroy(c);
    return nullptr;
  }
  return new SoundContext{c};
}

QUVEL_C_EXPORT int quvelSoundPlay(void* context, const char* path, int wait) {
  if (context == nullptr || path == nullptr) return 0;
  return playOn(*static_cast<SoundContext*>(context), path, wait != 0) ? 1 : 0;
}

QUVEL_C_EXPORT void quvelSoundClose(void* context) {
  auto* s = static_cast<SoundContext*>(context);
  if (s == nullptr) return;
  ca_context_destroy(s->context);
  delete s;
}

// The types of sound_entry.h are the ones defined here.
static_assert(std::is_same_v<decltype(&quvelSoundOpen), quvel::app::SoundOpenEntry>);
static_assert(std::is_same_v<decltype(&quvelSoundPlay), quvel::app::SoundPlayEntry>);
static_assert(std::is_same_v<decltype(&quvelSoundClose), quvel::app::SoundCloseEntry>);
