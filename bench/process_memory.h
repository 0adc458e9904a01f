#pragma once
// The process's memory as the kernel counts it, for the benchmarks'
// resident-memory counters.

#include <fstream>
#include <string>

namespace quvel::bench {

// A field of /proc/self/status in megabytes ("VmRSS", "VmHWM"); 0 when
// it is not there.
inline double statusMegabytes(const std::string& field) {
  std::ifstream in("/proc/self/status");
  std::string key;
  long kb = 0;
  while (in >> key) {
    if (key == field + ":") {
      in >> kb;
      return kb / 1024.0;
    }
    in.ignore(4096, '\n');
  }
  return 0;
}

}  // namespace quvel::bench
