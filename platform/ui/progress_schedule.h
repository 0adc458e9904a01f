#pragma once
// The timing of the engine's progress dialog, apart from any toolkit.
//
// A long call starts the schedule; the first tick falls 3,000 ms after the
// start, every later one 2,000 ms after the previous tick. Each tick shows
// the whole seconds since the start and steps a cycle of four pictures. A
// late check delivers one tick, not the ones it missed, and the next one
// falls a full period after it.
//
// Times are 32-bit millisecond tick counts that may wrap; all arithmetic is
// modulo 2^32, so a run across the wrap keeps its schedule.

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/base/export.h"

namespace quvel::ui {

// A millisecond tick count. Injectable so tests can drive time by hand.
using TickClock = std::function<std::uint32_t()>;

// Milliseconds of the monotonic system clock, cut to 32 bits.
QUVEL_EXPORT TickClock steadyTickClock();

class QUVEL_EXPORT ProgressSchedule {
 public:
  static constexpr std::uint32_t kFirstTickMs = 3000;
  static constexpr std::uint32_t kTickPeriodMs = 2000;
  static constexpr int kPictureCount = 4;

  struct Tick {
    int elapsedSeconds;  // whole seconds since the start
    int hiddenPicture;   // picture to hide, 0..3
    int shownPicture;    // picture to show, 0..3
    bool first;          // the first tick of the run (the dialog appears)
  };

  // Starts a run at `now`; a running one starts over.
  void start(std::uint32_t now);
  void stop() { running_ = false; }
  bool running() const { return running_; }

  // Milliseconds until the next tick is due; 0 when it is due now. Only
  // meaningful while running.
  std::uint32_t msUntilDue(std::uint32_t now) const;

  // Delivers the tick due at `now`, if any, and schedules the next one.
  std::optional<Tick> poll(std::uint32_t now);

 private:
  bool running_ = false;
  bool firstPending_ = true;
  std::uint32_t startMs_ = 0;
  std::uint32_t dueMs_ = 0;
  int frame_ = 0;  // the picture shown, 0..3
};

}  // namespace quvel::ui
