#pragma once
// Progress of a long step on standard error. On a terminal it is one line
// repainted in place; in a log (standard error not a terminal) it is a line
// whenever another 5 % is done or 10 seconds have passed, and one at the
// end, so that a log of a whole build stays short.

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

namespace quvel::dictbuild {

class ProgressReport {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // Writes to `out`, repainting when it is a terminal.
  explicit ProgressReport(std::FILE* out = stderr);
  // For tests: the kind of output and the clock are given.
  ProgressReport(std::FILE* out, bool terminal, Clock clock);
  ProgressReport(const ProgressReport&) = delete;
  ProgressReport& operator=(const ProgressReport&) = delete;
  ~ProgressReport() { finish(); }

  // Reports `text` (without a line end) at `fraction` (0..1) of the step.
  void update(double fraction, const std::string& text);
  // Ends a repainted line; nothing in a log.
  void finish();

 private:
  std::FILE* out_;
  bool terminal_;
  Clock clock_;
  std::chrono::steady_clock::time_point lastLine_;
  double nextFraction_ = 0;  // the next 5 % step that earns a line
  bool painted_ = false;     // a repainted line is open
  bool ended_ = false;       // the line at 100 % was written
};

}  // namespace quvel::dictbuild
