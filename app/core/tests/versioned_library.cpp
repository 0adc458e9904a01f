// A library that reports its version the way GetDllVersion asks: 5.82.

#include <cstdint>

struct VersionRecord {
  std::uint32_t size;
  std::uint32_t major;
  std::uint32_t minor;
  std::uint32_t build;
  std::uint32_t platform;
};

extern "C" __attribute__((visibility("default"))) std::int32_t DllGetVersion(VersionRecord* record) {
  if (record == nullptr || record->size != sizeof(VersionRecord)) return -1;
  record->major = 5;
  record->minor = 82;
  record->build = 1;
  record->platform = 2;
  return 0;
}
