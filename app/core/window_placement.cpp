// Window placements kept in the profile (window_placement.h).

#include "app/core/window_placement.h"

#include <array>
#include <charconv>

#include "app/core/profile_access.h"

namespace quvel::app {
namespace {

constexpr std::string_view kSettingsSection = "Settings";
constexpr std::string_view kWindowPosKey = "WindowPos";
constexpr std::string_view kImageWindowPosKey = "ImageWindowPos";

// Reads `count` comma-separated integers (each may have leading blanks);
// what follows the last is ignored.
template <std::size_t N>
bool readNumbers(std::string_view text, std::array<long long, N>& out, std::size_t count) {
  // i is the read position across all numbers. For "1, 2" the first pass stops at the comma, and
  // the second steps over it and the blank. Empty text, or a missing number, fails in from_chars.
  std::size_t i = 0;
  for (std::size_t n = 0; n < count; ++n) {
    if (n > 0) {
      if (i >= text.size() || text[i] != ',') return false;
      ++i;
    }
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    // from_chars takes a minus sign but no plus sign, so a plus is stepped over here.
    if (i < text.size() && text[i] == '+') ++i;
    const auto [end, error] = std::from_chars(text.data() + i, text.data() + text.size(), out[n]);
    // The range covers signed and unsigned 32-bit values together, since the same reader serves
    // the unsigned flags and the signed coordinates.
    if (error != std::errc() || out[n] < INT32_MIN || out[n] > UINT32_MAX) return false;
    i = static_cast<std::size_t>(end - text.data());
  }
  return true;
}

}  // namespace

// A normal rectangle of 10,20,810,620 with flags 0, show 1 and zeros elsewhere gives
// "0,1,0,0,0,0,10,20,810,620"; a zoom of 2 adds ",2". The order must match the indices in
// parseWindowPlacement.
std::string formatWindowPlacement(const WindowPlacement& p, std::optional<std::int32_t> zoom) {
  std::string text = std::to_string(p.flags) + ',' + std::to_string(p.showCommand);
  for (std::int32_t v : {p.minX, p.minY, p.maxX, p.maxY, p.normalLeft, p.normalTop, p.normalRight, p.normalBottom}) {
    text += ',' + std::to_string(v);
  }
  if (zoom) text += ',' + std::to_string(*zoom);
  return text;
}

std::optional<WindowPlacement> parseWindowPlacement(std::string_view text, std::int32_t* zoom) {
  std::array<long long, 11> v{};
  // Asking for the zoom makes the eleventh number compulsory; without it, a text with eleven
  // numbers still reads and the last is ignored.
  if (!readNumbers(text, v, zoom != nullptr ? 11 : 10)) return std::nullopt;
  // Values above INT32_MAX wrap, so 4294967295 becomes -1.
  const auto i32 = [](long long x) { return static_cast<std::int32_t>(x); };
  WindowPlacement p;
  p.flags = static_cast<std::uint32_t>(v[0]);
  p.showCommand = static_cast<std::uint32_t>(v[1]);
  p.minX = i32(v[2]);
  p.minY = i32(v[3]);
  p.maxX = i32(v[4]);
  p.maxY = i32(v[5]);
  p.normalLeft = i32(v[6]);
  p.normalTop = i32(v[7]);
  p.normalRight = i32(v[8]);
  p.normalBottom = i32(v[9]);
  // Written only once all numbers have been read, so a failed parse leaves the caller's zoom
  // alone.
  if (zoom != nullptr) *zoom = i32(v[10]);
  return p;
}

bool SaveWindowPlacement(const WindowPlacement& placement) {
  return writeProfileString(kSettingsSection, kWindowPosKey, formatWindowPlacement(placement));
}

bool LoadWindowPlacement(WindowPlacement& placement) {
  const std::optional<std::string> text = readProfileString(kSettingsSection, kWindowPosKey);
  const std::optional<WindowPlacement> read = text ? parseWindowPlacement(*text) : std::nullopt;
  if (!read) return false;
  placement = *read;
  return true;
}

bool SaveImageWindowPlacement(const WindowPlacement& placement, std::int16_t zoom) {
  return writeProfileString(kSettingsSection, kImageWindowPosKey, formatWindowPlacement(placement, zoom));
}

bool LoadImageWindowPlacement(WindowPlacement& placement, std::int32_t& zoom) {
  const std::optional<std::string> text = readProfileString(kSettingsSection, kImageWindowPosKey);
  // The zoom is read into a local and handed over together with the placement, so the caller never
  // gets one without the other.
  std::int32_t readZoom = 0;
  const std::optional<WindowPlacement> read = text ? parseWindowPlacement(*text, &readZoom) : std::nullopt;
  if (!read) return false;
  placement = *read;
  zoom = readZoom;
  return true;
}

}  // namespace quvel::app
