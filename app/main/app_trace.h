#pragma once
// The start-up trace: the lines the application object and the main frame
// write while the program starts and ends. One sink for the whole program,
// a log stream (app/core/log_file_stream.h) on the user data folder's
// "_AppData_/15.0/TraceLog.txt" with the header "<<< Quorvel PRO Trace
// Log. >>>", which the program sets up and never opens: its lines are
// dropped and no trace file is written.
//
// For tests and measurements the environment variable QUVEL_TRACE may name
// a file instead: then the sink opens on it for appending, without the
// header, and each line is "<seconds>.<nanoseconds> - text" with the time
// of CLOCK_MONOTONIC (the clock a benchmark that started the program reads
// too), flushed at once. Texts are UTF-8.

#include <string>
#include <string_view>

#include "app/core/log_file_stream.h"

namespace quvel::app {

class AppTrace : public CLogFileStream {
 public:
  AppTrace() = default;

  // Names the program's trace file (not opened).
  void setUpProgramLog();
  // Opens the sink on `file` for appending with monotonic time stamps;
  // false (the sink stays closed) when it cannot be opened.
  bool open(const std::string& file);
  // Opens the file QUVEL_TRACE names, when it names one.
  void openFromEnvironment();
  bool isOpen() const { return IsOpen(); }
  void writeLine(std::string_view text);
  void close() { Close(); }

 protected:
  std::string LineStamp() const override;

 private:
  bool monotonic_ = false;
};

}  // namespace quvel::app
