/*
 * Computes when progress ticks fall due from times the caller passes in. start sets the first due
 * time, and poll hands out a tick and moves the due time on.
 */
#include "platform/ui/progress_schedule.h"

#include <chrono>

namespace quvel::ui {

TickClock steadyTickClock() {
  return [] {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<std::uint32_t>(ms.count());
  };
}

void ProgressSchedule::start(std::uint32_t now) {
  running_ = true;
  firstPending_ = true;
  startMs_ = now;
  dueMs_ = now + kFirstTickMs;
  frame_ = 0;
}

std::uint32_t ProgressSchedule::msUntilDue(std::uint32_t now) const {
  // With dueMs_ 3000 and now 3500, left wraps to 2^32 - 500, which is -500 when signed, so the
  // result is 0.
  const std::uint32_t left = dueMs_ - now;
  // A "negative" distance (past due, modulo 2^32) reads as a huge value.
  return static_cast<std::int32_t>(left) <= 0 ? 0 : left;
}

std::optional<ProgressSchedule::Tick> ProgressSchedule::poll(std::uint32_t now) {
  if (!running_ || msUntilDue(now) != 0) return std::nullopt;
  Tick tick{};
  tick.first = firstPending_;
  firstPending_ = false;
  tick.elapsedSeconds = static_cast<int>((now - startMs_) / 1000);
  // The first tick hides picture 0 and shows 1; the fourth hides 3 and shows 0.
  tick.hiddenPicture = frame_ % kPictureCount;
  frame_ = (frame_ + 1) % kPictureCount;
  tick.shownPicture = frame_;
  dueMs_ = now + kTickPeriodMs;
  return tick;
}

}  // namespace quvel::ui
