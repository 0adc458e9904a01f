// The start-up trace sink.

#include "app/main/app_trace.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>

#include "app/core/program_folders.h"
#include "platform/base/cp932.h"

namespace quvel::app {

void AppTrace::setUpProgramLog() {
  std::string folder;
  // Without a user data folder only the header is set. With one, a slash is added just when it is
  // missing, so "/a" and "/a/" give the same path.
  if (GetUserDataFolder(folder)) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    SetFileName(folder + "_AppData_/15.0/TraceLog.txt");
  }
  SetHeader("<<< Quorvel PRO Trace Log. >>>");
}

bool AppTrace::open(const std::string& file) {
  // A file that is already open is closed first, so the new name and header apply to a fresh
  // opening.
  Close();
  SetFileName(file);
  SetHeader("");
  monotonic_ = true;
  return Open();
}

void AppTrace::openFromEnvironment() {
  const char* file = std::getenv("QUVEL_TRACE");
  if (file != nullptr && *file != '\0') open(file);
}

void AppTrace::writeLine(std::string_view text) {
  if (!IsOpen()) return;
  WriteLine(utf8ToCp932(text, Unconvertible::Replace).value_or(std::string()));
}

std::string AppTrace::LineStamp() const {
  if (!monotonic_) return CLogFileStream::LineStamp();
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  char stamp[48];
  // Nanoseconds are padded to nine digits: 5 s and 1234 ns give "5.000001234", not "5.1234".
  std::snprintf(stamp, sizeof stamp, "%lld.%09ld", static_cast<long long>(now.tv_sec), now.tv_nsec);
  return stamp;
}

}  // namespace quvel::app
