#pragma once
// CSoundEvent: the table of event sounds (end of a recognition, a scan or
// an automatic run, start and exit of the program) and their playing.
//
// The sounds go through a SoundPlayer: the program's plays through
// libcanberra (sound_player.h); tests hand one of their own, so nothing is
// heard.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quvel::app {

// Event ids.
inline constexpr int kSoundRecognitionEnd = 1;
inline constexpr int kSoundScanEnd = 0;
inline constexpr int kSoundAutoRunEnd = 2;
inline constexpr int kSoundProgramStart = 3;
inline constexpr int kSoundProgramExit = 4;

// The program's table holds room for this many events.
inline constexpr int kSoundEventCapacity = 16;

struct SoundEntry {
  std::string waveFile;     // UTF-8 path; empty: no sound
  std::string displayName;  // CP932
  int eventId = 0;
  std::uint32_t value = 0;  // travels with the entry, never read here

  bool operator==(const SoundEntry&) const = default;
};

// Plays sound files.
class SoundPlayer {
 public:
  virtual ~SoundPlayer();
  // True when the system has a sound output.
  virtual bool hasDevice() = 0;
  // Plays the file `path` (UTF-8): when `wait` is set, returns once it has
  // ended, else at once. True when the sound was played (or started).
  virtual bool play(const std::string& path, bool wait) = 0;
};

class CSoundEvent {
 public:
  // An empty table of room for `capacity` entries, playing through
  // libcanberra.
  explicit CSoundEvent(int capacity);
  // The same, playing through `player`.
  CSoundEvent(int capacity, std::unique_ptr<SoundPlayer> player);
  ~CSoundEvent();
  CSoundEvent(const CSoundEvent&) = delete;
  CSoundEvent& operator=(const CSoundEvent&) = delete;

  void SetEnabled(int flag) { enabled_ = flag; }
  int IsEnabled() const { return enabled_; }
  // 1 when enabled and the system has a sound output, else 0.
  int IsAvailable();
  int HasWaveDevice();
  int GetCount() const { return static_cast<int>(entries_.size()); }

  // Appends a copy of `entry`; 0 when the table is full.
  int AddEntry(const SoundEntry& entry);
  // Copies entry `index` into `entry`; 0 when the index is not below the
  // count.
  int GetEntry(int index, SoundEntry& entry) const;
  // Overwrites entry `index`; 0 when the index is not below the count.
  int SetEntry(int index, const SoundEntry& entry);
  // Copies the first entry with entry.eventId into `entry`; 0 when there
  // is none.
  int FindEntry(SoundEntry& entry) const;
  // The sound file of the first entry of `eventId`; empty when none.
  std::string GetWaveFile(int eventId) const;

  // Plays the sound of `eventId` when sounds are enabled, a sound output
  // exists and the event has a sound file (never a default sound): at once
  // in the background, or to its end when `wait` is set. 1 when it was
  // played, else 0.
  int Play(int eventId, bool wait = false);
  // Plays `path` in the background when a sound output exists and the path
  // is not empty (the sound settings' test button); 1 when it was played.
  int PlayFile(const std::string& path);

  // The entry of entry.eventId replaced by `entry`, or `entry` appended
  // when the table has none of that event: what a load of the settings
  // does, so that loading them again (a settings file) changes the sounds
  // rather than filling the table with entries that are never found. 0
  // when a new entry does not fit.
  int PutEntry(const SoundEntry& entry);

  // The desktop's information sound: "dialog-information" of the
  // freedesktop sound theme, looked for under $XDG_DATA_HOME and
  // $XDG_DATA_DIRS; empty when the theme is not installed.
  static std::string GetSystemAsteriskSound();

 private:
  int capacity_;
  int enabled_ = 1;
  std::vector<SoundEntry> entries_;
  std::unique_ptr<SoundPlayer> player_;
};

}  // namespace quvel::app
