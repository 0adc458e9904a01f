// The table of event sounds (sound_events.h).

#include "app/core/sound_events.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "app/core/sound_player.h"

namespace quvel::app {
namespace {

// The folders of the desktop's shared data, most important first.
std::vector<std::string> dataFolders() {
  std::vector<std::string> folders;
  const char* home = std::getenv("XDG_DATA_HOME");
  // A relative or empty XDG_DATA_HOME counts as unset, and the usual folder below HOME takes its
  // place.
  if (home != nullptr && *home == '/') {
    folders.emplace_back(home);
  } else if (const char* user = std::getenv("HOME"); user != nullptr && *user == '/') {
    folders.push_back(std::string(user) + "/.local/share");
  }
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  // An empty variable is treated like an unset one and gives the two standard folders.
  std::string_view list = dirs != nullptr && *dirs != '\0' ? dirs : "/usr/local/share:/usr/share";
  while (!list.empty()) {
    const std::size_t colon = list.find(':');
    const std::string_view folder = list.substr(0, colon);
    // Empty and relative parts are skipped: "/a::b:/c" gives /a and /c.
    if (!folder.empty() && folder.front() == '/') folders.emplace_back(folder);
    // After the last folder the list becomes empty, which ends the loop.
    list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
  }
  return folders;
}

}  // namespace

SoundPlayer::~SoundPlayer() = default;

CSoundEvent::CSoundEvent(int capacity) : CSoundEvent(capacity, makeCanberraPlayer()) {}

// A negative capacity becomes 0, which keeps the cast in reserve from turning it into a huge size;
// AddEntry then refuses every entry.
CSoundEvent::CSoundEvent(int capacity, std::unique_ptr<SoundPlayer> player)
    : capacity_(capacity < 0 ? 0 : capacity), player_(std::move(player)) {
  entries_.reserve(static_cast<std::size_t>(capacity_));
}

CSoundEvent::~CSoundEvent() = default;

// The player may be null, which counts as no sound output. Play and PlayFile call this before they
// use player_.
int CSoundEvent::HasWaveDevice() { return player_ != nullptr && player_->hasDevice() ? 1 : 0; }

int CSoundEvent::IsAvailable() { return enabled_ != 0 && HasWaveDevice() != 0 ? 1 : 0; }

int CSoundEvent::AddEntry(const SoundEntry& entry) {
  if (GetCount() >= capacity_) return 0;
  entries_.push_back(entry);
  return 1;
}

int CSoundEvent::GetEntry(int index, SoundEntry& entry) const {
  if (index < 0 || index >= GetCount()) return 0;
  entry = entries_[static_cast<std::size_t>(index)];
  return 1;
}

int CSoundEvent::SetEntry(int index, const SoundEntry& entry) {
  if (index < 0 || index >= GetCount()) return 0;
  entries_[static_cast<std::size_t>(index)] = entry;
  return 1;
}

// The argument is both key and result: only its eventId is read, and on a miss it is left
// unchanged.
int CSoundEvent::FindEntry(SoundEntry& entry) const {
  for (const SoundEntry& e : entries_) {
    if (e.eventId == entry.eventId) {
      entry = e;
      return 1;
    }
  }
  return 0;
}

// Replacing needs no free place, so it also works when the table is full.
int CSoundEvent::PutEntry(const SoundEntry& entry) {
  for (SoundEntry& e : entries_) {
    if (e.eventId == entry.eventId) {
      e = entry;
      return 1;
    }
  }
  return AddEntry(entry);
}

std::string CSoundEvent::GetWaveFile(int eventId) const {
  SoundEntry entry;
  entry.eventId = eventId;
  return FindEntry(entry) != 0 ? entry.waveFile : std::string();
}

// An unknown event and an event without a file look the same here, as GetWaveFile returns an empty
// path for both.
int CSoundEvent::Play(int eventId, bool wait) {
  if (enabled_ == 0 || HasWaveDevice() == 0) return 0;
  const std::string file = GetWaveFile(eventId);
  if (file.empty()) return 0;
  return player_->play(file, wait) ? 1 : 0;
}

// Does not look at enabled_, so a file can be tried while event sounds are switched off.
int CSoundEvent::PlayFile(const std::string& path) {
  if (path.empty() || HasWaveDevice() == 0) return 0;
  return player_->play(path, false) ? 1 : 0;
}

std::string CSoundEvent::GetSystemAsteriskSound() {
  namespace fs = std::filesystem;
  for (const std::string& folder : dataFolders()) {
    // The folder counts before the extension: a .wav in an earlier folder wins over an .oga in a
    // later one.
    for (const char* extension : {".oga", ".ogg", ".wav"}) {
      const fs::path file = fs::path(folder) / "sounds/freedesktop/stereo" / (std::string("dialog-information") + extension);
      std::error_code error;
      // With the error code, a folder that cannot be read is passed over instead of throwing.
      if (fs::is_regular_file(file, error)) return file.string();
    }
  }
  return {};
}

}  // namespace quvel::app
