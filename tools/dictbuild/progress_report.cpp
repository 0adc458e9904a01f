/*
 * Repaints one terminal line, or in a log lets through only those reports that reach the next
 * step, follow the last line by the full interval or are the first at the end.
 */
#include "tools/dictbuild/progress_report.h"

#include <unistd.h>

#include <cmath>

namespace quvel::dictbuild {

namespace {

constexpr double kLineStep = 0.05;
constexpr std::chrono::seconds kLineInterval{10};

}  // namespace

ProgressReport::ProgressReport(std::FILE* out)
    : ProgressReport(out, isatty(fileno(out)) != 0, [] { return std::chrono::steady_clock::now(); }) {}

ProgressReport::ProgressReport(std::FILE* out, bool terminal, Clock clock)
    : out_(out), terminal_(terminal), clock_(std::move(clock)), lastLine_(clock_()) {}

void ProgressReport::update(double fraction, const std::string& text) {
  if (terminal_) {
    std::fprintf(out_, "\r%s", text.c_str());
    std::fflush(out_);
    painted_ = true;
    return;
  }
  const auto now = clock_();
  const bool done = fraction >= 1;
  const bool step = fraction >= nextFraction_;
  if ((done && ended_) || (!done && !step && now - lastLine_ < kLineInterval)) return;
  std::fprintf(out_, "%s\n", text.c_str());
  std::fflush(out_);
  lastLine_ = now;
  ended_ = done;
  // Steps jumped over earn no line of their own: at 0.12 the next one is (2 + 1) * 0.05 = 0.15.
  nextFraction_ = (std::floor(fraction / kLineStep) + 1) * kLineStep;
}

void ProgressReport::finish() {
  if (!painted_) return;
  std::fputc('\n', out_);
  std::fflush(out_);
  // Makes a second call, such as the destructor's, write nothing.
  painted_ = false;
}

}  // namespace quvel::dictbuild
