// Progress of long steps: repainted on a terminal, short in a log.
#include "tools/dictbuild/progress_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace quvel::dictbuild {
namespace {

using std::chrono::seconds;
using std::chrono::steady_clock;

// Standard error's stand-in: what was written, once closed.
class Captured {
 public:
  Captured() : file_(open_memstream(&data_, &size_)) {}
  ~Captured() {
    if (file_ != nullptr) std::fclose(file_);
    std::free(data_);
  }
  std::FILE* file() { return file_; }
  std::string text() {
    std::fflush(file_);
    return std::string(data_, size_);
  }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* file_;
};

TEST(ProgressReport, ALogGetsALineEveryFivePercentOrTenSeconds) {
  steady_clock::time_point now{};
  Captured log;
  {
    ProgressReport progress(log.file(), false, [&] { return now; });
    for (int i = 0; i <= 2000; ++i) progress.update(i / 2000.0, "step " + std::to_string(i));
    progress.update(1.0, "step again");  // the end is said once
  }
  const std::string text = log.text();
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 21) << text;
  EXPECT_NE(text.find("step 100\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 10), "step 2000\n");

  // A slow step that stays below the next 5 %: a line per 10 seconds.
  Captured slow;
  ProgressReport progress(slow.file(), false, [&] { return now; });
  for (int i = 0; i < 60; ++i) {
    progress.update(0.01, "slow");
    now += seconds(1);
  }
  EXPECT_EQ(slow.text(), "slow\nslow\nslow\nslow\nslow\nslow\n");
}

TEST(ProgressReport, ATerminalGetsOneRepaintedLine) {
  Captured terminal;
  {
    ProgressReport progress(terminal.file(), true, [] { return steady_clock::time_point{}; });
    for (int i = 0; i <= 100; ++i) progress.update(i / 100.0, "n " + std::to_string(i));
  }
  const std::string text = terminal.text();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 101);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
  EXPECT_EQ(text.substr(text.size() - 7), "\rn 100\n");
}

}  // namespace
}  // namespace quvel::dictbuild
