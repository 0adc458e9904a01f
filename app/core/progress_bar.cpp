// The progress bar without a window (progress_bar.h).

#include "app/core/progress_bar.h"

#include <algorithm>

namespace quvel::app {

// Keeps a bar's position within its range and tells a single observer about changes. Moves are
// clamped, except in stepIt, which wraps to the other end; each setter stores first and calls
// changed last, so the observer sees the new state. Only setStep stays silent. A copied bar starts
// without an observer.
ProgressBar::ProgressBar(const ProgressBar& other)
    : low_(other.low_), high_(other.high_), pos_(other.pos_), step_(other.step_), colour_(other.colour_) {}

// The target keeps its own observer and notifies it once, after all the values are in place.
ProgressBar& ProgressBar::operator=(const ProgressBar& other) {
  low_ = other.low_;
  high_ = other.high_;
  pos_ = other.pos_;
  step_ = other.step_;
  colour_ = other.colour_;
  changed();
  return *this;
}

int ProgressBar::clamp(long long pos) const {
  // A reversed range (high below low) keeps the position between the two.
  const long long lo = std::min(low_, high_);
  const long long hi = std::max(low_, high_);
  return static_cast<int>(std::clamp(pos, lo, hi));
}

void ProgressBar::changed() {
  if (observer_) observer_(*this);
}

void ProgressBar::setRange(int low, int high) {
  low_ = low;
  high_ = high;
  pos_ = clamp(pos_);
  changed();
}

int ProgressBar::setPos(int pos) {
  const int previous = pos_;
  pos_ = clamp(pos);
  changed();
  return previous;
}

int ProgressBar::deltaPos(int delta) {
  const int previous = pos_;
  // Added in 64 bits, so a large delta is clamped instead of overflowing int.
  pos_ = clamp(static_cast<long long>(pos_) + delta);
  changed();
  return previous;
}

int ProgressBar::setStep(int step) {
  const int previous = step_;
  step_ = step;
  return previous;
}

int ProgressBar::stepIt() {
  const int previous = pos_;
  const long long next = static_cast<long long>(pos_) + step_;
  // The overshoot is dropped: with range 0 to 100, position 95 and step 10, 105 gives 0, not 5.
  if (next > high_) {
    pos_ = low_;
  } else if (next < low_) {
    pos_ = high_;
  } else {
    pos_ = static_cast<int>(next);
  }
  changed();
  return previous;
}

void ProgressBar::setColour(BarColour colour) {
  colour_ = colour;
  changed();
}

}  // namespace quvel::app
