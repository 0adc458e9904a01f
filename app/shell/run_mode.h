#pragma once
// The main frame's run mode: one value for the whole program, set by every
// long or modal operation before it starts and restored when it ends.
// Setting it relays the frame and its child frames out (their bars grey or
// come back with the mode) and tells the scanner layer whether it may act.

namespace quvel::app::shell {

// What a change of the run mode reaches, in the order it is told.
class RunModeHost {
 public:
  virtual ~RunModeHost() = default;
  // The main frame's layout, which greys or enables its bars by the mode.
  virtual void recalcLayout() = 0;
  // The image view's child frame, when an image view exists.
  virtual void relayoutImageFrame() = 0;
  // The child frame of every text view.
  virtual void relayoutTextFrames() = 0;
  // 1: the scanner layer may act; 0: it must wait.
  virtual void setScannerEnabled(int flag) = 0;
};

class RunMode {
 public:
  explicit RunMode(RunModeHost& host) : host_(host) {}

  int GetRunMode() const { return mode_; }
  // Stores `mode`, relays the frames out and tells the scanner layer.
  void SetRunMode(int mode);
  // The flag the scanner layer was last given (1 before any change).
  int scannerFlag() const { return scannerFlag_; }

 private:
  RunModeHost& host_;
  int mode_ = 0;
  int scannerFlag_ = 1;
};

// Sets a run mode for a scope and restores the mode it found.
class RunModeScope {
 public:
  RunModeScope(RunMode& runMode, int mode) : runMode_(runMode), previous_(runMode.GetRunMode()) {
    runMode_.SetRunMode(mode);
  }
  ~RunModeScope() { runMode_.SetRunMode(previous_); }
  RunModeScope(const RunModeScope&) = delete;
  RunModeScope& operator=(const RunModeScope&) = delete;

 private:
  RunMode& runMode_;
  int previous_;
};

}  // namespace quvel::app::shell
