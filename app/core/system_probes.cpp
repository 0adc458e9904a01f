// Questions about the system and a library's version (system_probes.h).

#include "app/core/system_probes.h"

#include <dlfcn.h>
#include <sys/statvfs.h>

#include <cstdint>
#include <memory>

namespace quvel::app {
namespace {

// The record DllGetVersion fills: five 32-bit fields.
struct DllVersionInfo {
  std::uint32_t size;
  std::uint32_t major;
  std::uint32_t minor;
  std::uint32_t build;
  std::uint32_t platform;
};
// The called library fills the record by raw offsets, so padding or a wider field here would
// misplace the version numbers.
static_assert(sizeof(DllVersionInfo) == 20);
using DllGetVersionFunction = std::int32_t (*)(DllVersionInfo*);

// unique_ptr skips its deleter for a null handle, so a failed dlopen never reaches dlclose.
struct LibraryCloser {
  void operator()(void* handle) const { ::dlclose(handle); }
};

bool strictlyBetween(std::int32_t low, std::int32_t value, std::int32_t high) { return low < value && value < high; }

}  // namespace

int GetOsKind() { return kOsKindModern; }

int GetOsVersion(int* minor) {
  if (minor != nullptr) *minor = 0;
  return 10;
}

unsigned GetDllVersion(const std::string& library) {
  const std::unique_ptr<void, LibraryCloser> handle(::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL));
  if (!handle) return 0;
  // The pointer is valid only while `handle` keeps the library loaded, so the call must stay
  // within this scope.
  auto* function = reinterpret_cast<DllGetVersionFunction>(::dlsym(handle.get(), "DllGetVersion"));
  if (function == nullptr) return 0;
  DllVersionInfo info{};
  info.size = sizeof info;
  if (function(&info) < 0) return 0;
  // Each part keeps its low 16 bits: major 5, minor 80 gives 0x00050050.
  return (info.major & 0xFFFF) << 16 | (info.minor & 0xFFFF);
}

bool IsRectInside(const Rect& outer, const Rect& inner) {
  return strictlyBetween(outer.x1, inner.x1, outer.x2) && strictlyBetween(outer.x1, inner.x2, outer.x2) &&
         strictlyBetween(outer.y1, inner.y1, outer.y2) && strictlyBetween(outer.y1, inner.y2, outer.y2);
}

bool IsDiskSpaceEnough(const std::string& path, std::uint64_t bytes) {
  struct statvfs fs {};
  if (::statvfs(path.c_str(), &fs) != 0) {
    // A file not made yet is asked about through its folder.
    const std::size_t slash = path.find_last_of('/');
    // "out/a.bin" asks about "out", "a.bin" about "." and "/a.bin" about "/", where substr would
    // give an empty path. Only one level is climbed, so a missing folder gives false.
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (::statvfs(folder.c_str(), &fs) != 0) return false;
  }
  // Widened before multiplying so the product is 64-bit; 1000 blocks of 4096 satisfy a request for
  // exactly 4096000.
  return static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize >= bytes;
}

}  // namespace quvel::app
