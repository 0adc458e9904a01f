#pragma once
// Window placements kept in the profile: the main window's under
// "Settings"/"WindowPos", the image window's (with its zoom choice) under
// "Settings"/"ImageWindowPos", as ten or eleven comma-separated numbers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quvel::app {

// A window's placement: its state and its position when minimised,
// maximised and normal (screen coordinates).
struct WindowPlacement {
  std::uint32_t flags = 0;
  std::uint32_t showCommand = 0;
  std::int32_t minX = 0;
  std::int32_t minY = 0;
  std::int32_t maxX = 0;
  std::int32_t maxY = 0;
  std::int32_t normalLeft = 0;
  std::int32_t normalTop = 0;
  std::int32_t normalRight = 0;
  std::int32_t normalBottom = 0;
  friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

// "flags,show,minX,minY,maxX,maxY,left,top,right,bottom", then ",zoom" when
// a zoom choice is given.
std::string formatWindowPlacement(const WindowPlacement& placement, std::optional<std::int32_t> zoom = std::nullopt);
// The placement when the first ten numbers read (and the eleventh, the
// zoom choice, when `zoom` is asked for); nullopt otherwise.
std::optional<WindowPlacement> parseWindowPlacement(std::string_view text, std::int32_t* zoom = nullptr);

// Write or read the profile's values. Save: false when the profile refuses
// the write. Load: false, outputs untouched, unless every number reads.
bool SaveWindowPlacement(const WindowPlacement& placement);
bool LoadWindowPlacement(WindowPlacement& placement);
bool SaveImageWindowPlacement(const WindowPlacement& placement, std::int16_t zoom);
bool LoadImageWindowPlacement(WindowPlacement& placement, std::int32_t& zoom);

}  // namespace quvel::app
