#pragma once
// The progress bar of the program's progress dialogs, without a window: its
// range, step and position as the standard bar control keeps them, and its
// colour. The dialog that owns a bar shows it through its view.

#include <cstdint>
#include <functional>
#include <optional>

namespace quvel::app {

// An 8-bit-per-channel colour.
struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The colour a bar is drawn in: its own, or (nullopt) the system's colour of
// active window captions.
using BarColour = std::optional<Rgb>;

class ProgressBar {
 public:
  // A new bar: range 0 to 100, position 0, step 10, the caption colour.
  ProgressBar() = default;
  // A bar never copies its observer: copies are snapshots.
  ProgressBar(const ProgressBar& other);
  ProgressBar& operator=(const ProgressBar& other);

  // Sets the range; the position is moved into it when it lies outside.
  void setRange(int low, int high);
  // Sets the position, kept inside the range; returns the previous one.
  int setPos(int pos);
  // Moves the position by `delta`, kept inside the range; returns the
  // previous position.
  int deltaPos(int delta);
  // Sets the step of stepIt; returns the previous step.
  int setStep(int step);
  // Advances the position by the step; past the high end it starts again at
  // the low end (below the low end, with a negative step, at the high end).
  // Returns the previous position.
  int stepIt();
  void setColour(BarColour colour);

  int low() const { return low_; }
  int high() const { return high_; }
  int pos() const { return pos_; }
  int step() const { return step_; }
  BarColour colour() const { return colour_; }

  // Called after every change, with the bar; the dialog that owns the bar
  // sets it while its window is up and clears it after.
  void setObserver(std::function<void(const ProgressBar&)> observer) { observer_ = std::move(observer); }

 private:
  int clamp(long long pos) const;
  void changed();

  int low_ = 0;
  int high_ = 100;
  int pos_ = 0;
  int step_ = 10;
  BarColour colour_;
  std::function<void(const ProgressBar&)> observer_;
};

}  // namespace quvel::app
