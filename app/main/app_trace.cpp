// The start-up trace sink.

#include "app/main/app_trace.h"

#include <time.h>

#include <cstdlib>

namespace quvel::app {

AppTrace::~AppTrace() { close(); }

bool AppTrace::open(const std::string& file) {
  close();
  file_ = std::fopen(file.c_str(), "ae");
  return file_ != nullptr;
}

void AppTrace::openFromEnvironment() {
  const char* file = std::getenv("QUVEL_TRACE");
  if (file != nullptr && *file != '\0') open(file);
}

void AppTrace::writeLine(std::string_view text) {
  if (file_ == nullptr) return;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::fprintf(file_, "%lld.%09ld - %.*s", static_cast<long long>(now.tv_sec), now.tv_nsec,
               static_cast<int>(text.size()), text.data());
  if (text.empty() || text.back() != '\n') std::fputc('\n', file_);
  std::fflush(file_);
}

void AppTrace::close() {
  if (file_ == nullptr) return;
  std::fclose(file_);
  file_ = nullptr;
}

}  // namespace quvel::app
