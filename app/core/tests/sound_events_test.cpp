// The event sound table, its playing through a recording player, the
// desktop's information sound, and the library loader.

#include "app/core/sound_events.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/core/dll_loader.h"
#include "app/core/sound_entry.h"
#include "app/core/tests/test_home.h"
#include "platform/base/data_folder.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;

// Drives CSoundEvent with a player that records requests and makes no sound, so a test can state
// which files were played, in which order and with which wait flag. The player is handed to the
// table by unique_ptr, while the record stays in the test. The later tests do without the
// recorder: the theme lookup runs on files made in a TestHome, the program's own player runs
// without sound output, and the sound module and CDllLoader are checked by loading real libraries.
struct Played {
  std::string path;
  bool wait;
  bool operator==(const Played&) const = default;
};

class RecordingPlayer : public SoundPlayer {
 public:
  explicit RecordingPlayer(bool device, std::vector<Played>& played) : device_(device), played_(played) {}
  // The answer is fixed at construction, so the same table can be tried with and without an output
  // device.
  bool hasDevice() override { return device_; }
  bool play(const std::string& path, bool wait) override {
    played_.push_back({path, wait});
    // Reports success each time, so a 0 from the table comes from the table's own checks and not
    // from the player.
    return true;
  }

 private:
  bool device_;
  // A reference, because the test gives the player away and can't ask it afterwards. The vector
  // must be declared before the table, so that it outlives the player.
  std::vector<Played>& played_;
};

// The table as the settings fill it: the five events in their load order.
void addProgramEvents(CSoundEvent& sounds) {
  sounds.AddEntry({"/s/ding.oga", "recognition end", kSoundRecognitionEnd, 0});
  // Scan end and program start have no file, which lets a test tell an event without a sound from
  // an event that is not in the table.
  sounds.AddEntry({"", "scan end", kSoundScanEnd, 0});
  sounds.AddEntry({"/s/auto.oga", "auto end", kSoundAutoRunEnd, 0});
  sounds.AddEntry({"", "start", kSoundProgramStart, 0});
  sounds.AddEntry({"/s/bye.oga", "exit", kSoundProgramExit, 7});
}

TEST(SoundEvents, TableOperationsStayInsideTheCount) {
  std::vector<Played> played;
  // Room for three of the five events offered: program start and program exit are dropped, which
  // is why the exit lookup below finds nothing.
  CSoundEvent sounds(3, std::make_unique<RecordingPlayer>(true, played));
  EXPECT_EQ(sounds.GetCount(), 0);
  addProgramEvents(sounds);
  EXPECT_EQ(sounds.GetCount(), 3) << "a full table takes no more";
  SoundEntry entry;
  // Valid indexes run from 0 to GetCount() - 1, so 3 and -1 are both refused.
  EXPECT_EQ(sounds.GetEntry(3, entry), 0);
  EXPECT_EQ(sounds.GetEntry(-1, entry), 0);
  // SetEntry changes existing entries and can't append: an index equal to the count is refused.
  EXPECT_EQ(sounds.SetEntry(3, entry), 0);
  ASSERT_EQ(sounds.GetEntry(2, entry), 1);
  EXPECT_EQ(entry.displayName, "auto end");
  // GetEntry filled a copy, so the change takes effect only once SetEntry writes it back.
  entry.waveFile = "/s/other.oga";
  ASSERT_EQ(sounds.SetEntry(2, entry), 1);
  EXPECT_EQ(sounds.GetWaveFile(kSoundAutoRunEnd), "/s/other.oga");
  EXPECT_EQ(sounds.GetWaveFile(kSoundProgramExit), "") << "not in the table";

  SoundEntry found;
  // The event id set in the argument is the search key; on success the same object receives the
  // other fields.
  found.eventId = kSoundScanEnd;
  ASSERT_EQ(sounds.FindEntry(found), 1);
  EXPECT_EQ(found.displayName, "scan end");
  found.eventId = 9;
  EXPECT_EQ(sounds.FindEntry(found), 0);
}

// A second load of the settings replaces the five entries: with appends
// only, the first load's files would be found for ever and the table
// would fill up.
TEST(SoundEvents, ASecondLoadReplacesTheEntries) {
  std::vector<Played> played;
  CSoundEvent sounds(kSoundEventCapacity, std::make_unique<RecordingPlayer>(true, played));
  // Four loads make twenty PutEntry calls for five events, and the count must still be five
  // afterwards.
  for (int load = 0; load < 4; ++load) {
    const std::string file = "/s/load" + std::to_string(load) + ".oga";
    for (const int event : {kSoundRecognitionEnd, kSoundScanEnd, kSoundAutoRunEnd, kSoundProgramStart,
                            kSoundProgramExit}) {
      EXPECT_EQ(sounds.PutEntry({file, "name", event, 0}), 1);
    }
  }
  EXPECT_EQ(sounds.GetCount(), 5);
  EXPECT_EQ(sounds.GetWaveFile(kSoundProgramExit), "/s/load3.oga");
  SoundEntry first;
  ASSERT_EQ(sounds.GetEntry(0, first), 1);
  EXPECT_EQ(first.eventId, kSoundRecognitionEnd) << "the load order stays";

  // With room for one entry, the second put succeeds because it replaces the same event id, while
  // the third brings a new id and finds no room.
  CSoundEvent full(1, std::make_unique<RecordingPlayer>(true, played));
  EXPECT_EQ(full.PutEntry({"/s/a.oga", "a", kSoundScanEnd, 0}), 1);
  EXPECT_EQ(full.PutEntry({"/s/b.oga", "b", kSoundScanEnd, 0}), 1);
  EXPECT_EQ(full.PutEntry({"/s/c.oga", "c", kSoundProgramExit, 0}), 0);
  EXPECT_EQ(full.GetWaveFile(kSoundScanEnd), "/s/b.oga");
}

TEST(SoundEvents, PlaysOnlyEnabledEventsWithAFileOnADevice) {
  std::vector<Played> played;
  CSoundEvent sounds(kSoundEventCapacity, std::make_unique<RecordingPlayer>(true, played));
  addProgramEvents(sounds);
  EXPECT_EQ(sounds.IsAvailable(), 1);
  // Without a second argument Play does not wait, as the false in the record below shows.
  EXPECT_EQ(sounds.Play(kSoundRecognitionEnd), 1);
  EXPECT_EQ(sounds.Play(kSoundProgramExit, true), 1);
  EXPECT_EQ(sounds.Play(kSoundProgramStart), 0) << "an empty file never falls back to a default sound";
  EXPECT_EQ(sounds.Play(42), 0);
  sounds.SetEnabled(0);
  EXPECT_EQ(sounds.IsAvailable(), 0);
  EXPECT_EQ(sounds.Play(kSoundRecognitionEnd), 0);
  EXPECT_EQ(sounds.PlayFile("/s/test.oga"), 1) << "the test button plays while events are off";
  EXPECT_EQ(sounds.PlayFile(""), 0);
  // Of the seven play calls above, three reach the player. The refused ones must leave no trace,
  // so the whole vector is compared.
  EXPECT_EQ(played, (std::vector<Played>{{"/s/ding.oga", false}, {"/s/bye.oga", true}, {"/s/test.oga", false}}));

  std::vector<Played> silent;
  // The table is enabled and has files, so the missing device alone causes the refusals. PlayFile
  // skips the enabled switch but not the device check.
  CSoundEvent noDevice(kSoundEventCapacity, std::make_unique<RecordingPlayer>(false, silent));
  addProgramEvents(noDevice);
  EXPECT_EQ(noDevice.HasWaveDevice(), 0);
  EXPECT_EQ(noDevice.IsAvailable(), 0);
  EXPECT_EQ(noDevice.Play(kSoundRecognitionEnd, true), 0);
  EXPECT_EQ(noDevice.PlayFile("/s/test.oga"), 0);
  EXPECT_TRUE(silent.empty());
}

TEST(SoundEvents, TheInformationSoundOfTheFreedesktopTheme) {
  test::TestHome home;
  const fs::path user = home.root() / "user-data";
  const fs::path shared = home.root() / "shared";
  home.setVariable("XDG_DATA_HOME", user.string());
  // The first folder of the list does not exist; the search has to pass over it and go on to the
  // second.
  home.setVariable("XDG_DATA_DIRS", (home.root() / "none").string() + ":" + shared.string());
  EXPECT_EQ(CSoundEvent::GetSystemAsteriskSound(), "") << "no theme installed";
  const fs::path system = shared / "sounds/freedesktop/stereo/dialog-information.oga";
  test::writeFile(system, "sound");
  EXPECT_EQ(CSoundEvent::GetSystemAsteriskSound(), system.string());
  // This copy ends in .wav and the shared one in .oga, so both endings must be looked for.
  const fs::path own = user / "sounds/freedesktop/stereo/dialog-information.wav";
  test::writeFile(own, "sound");
  EXPECT_EQ(CSoundEvent::GetSystemAsteriskSound(), own.string()) << "the user's data comes first";
}

// Without a sound server or card (a build machine), the program's player
// reports no output and the table plays nothing.
TEST(SoundEvents, TheProgramsPlayerWithoutSoundOutput) {
  std::ifstream cards("/proc/asound/cards");
  std::string line;
  while (std::getline(cards, line)) {
    // A line whose first non-blank character is a digit describes a card, such as " 0 [PCH ...".
    // The system's "--- no soundcards ---" does not match, and if the file can't be opened the
    // loop ends at once and the test runs.
    if (line.find_first_of("0123456789") == line.find_first_not_of(' ')) GTEST_SKIP() << "this machine has a sound card";
  }
  test::TestHome home;
  // Points the runtime folder at the test's own root, so that the sound server socket of the
  // user's session is not found there.
  home.setVariable("XDG_RUNTIME_DIR", home.root().string());
  home.setVariable("PULSE_SERVER", "");
  CSoundEvent sounds(kSoundEventCapacity);
  sounds.AddEntry({"/usr/share/sounds/freedesktop/stereo/bell.oga", "exit", kSoundProgramExit, 0});
  EXPECT_EQ(sounds.HasWaveDevice(), 0);
  EXPECT_EQ(sounds.Play(kSoundProgramExit, true), 0);
}

// The player's part on libcanberra is a module found beside the program
// (lib/ of the build) with its three entries; no context plays nothing.
TEST(SoundEvents, ThePlayersModuleLoadsWithItsEntries) {
  // The order of the names fixes the indexes used below: entries[0] opens, entries[1] plays and
  // entries[2] closes.
  const char* const names[] = {kSoundOpenName, kSoundPlayName, kSoundCloseName};
  const LoadedLibrary library = loadLibraryEntries(
      librariesBesideModule(reinterpret_cast<const void*>(&kSoundEventCapacity), kSoundLibraryName), names);
  // Must stop the test on failure, since the next lines call through the loaded pointers. Those
  // are untyped, so each cast has to name the type that belongs to its index.
  ASSERT_EQ(library.status, LibraryLoad::kLoaded) << library.problem;
  EXPECT_EQ(reinterpret_cast<SoundPlayEntry>(library.entries[1])(nullptr, "/dev/null", 0), 0);
  reinterpret_cast<SoundCloseEntry>(library.entries[2])(nullptr);
}

TEST(DllLoader, LooksUpSymbolsOfALoadedLibraryOnly) {
  {
    const CDllLoader loader(QUVEL_VERSIONED_LIBRARY);
    ASSERT_TRUE(loader.IsLoaded());
    EXPECT_NE(loader.GetProcAddress("DllGetVersion"), nullptr);
    EXPECT_EQ(loader.GetProcAddress("NoSuchSymbol"), nullptr);
  }
  // A loader without a library must still accept GetProcAddress and answer null.
  for (const char* name : {"libno-such-library.so", ""}) {
    const CDllLoader missing(name);
    EXPECT_FALSE(missing.IsLoaded()) << name;
    EXPECT_EQ(missing.GetProcAddress("DllGetVersion"), nullptr) << name;
  }
}

}  // namespace
}  // namespace quvel::app
