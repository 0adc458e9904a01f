#pragma once
// The start-up trace: the lines the application object and the main frame
// write while the program starts and ends. One sink for the whole program.
//
// The sink is closed unless the environment variable QUVEL_TRACE names a
// file: then each line is appended to it as "<seconds>.<nanoseconds> - text"
// with the time of CLOCK_MONOTONIC (the clock a benchmark that started the
// program reads too), flushed at once. Lines written while the sink is
// closed are dropped. Texts are UTF-8.

#include <cstdio>
#include <string>
#include <string_view>

namespace quvel::app {

class AppTrace {
 public:
  AppTrace() = default;
  AppTrace(const AppTrace&) = delete;
  AppTrace& operator=(const AppTrace&) = delete;
  ~AppTrace();

  // Opens the sink on `file` for appending; false (the sink stays closed)
  // when it cannot be opened.
  bool open(const std::string& file);
  // Opens the file QUVEL_TRACE names, when it names one.
  void openFromEnvironment();
  bool isOpen() const { return file_ != nullptr; }
  void writeLine(std::string_view text);
  void close();

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace quvel::app
