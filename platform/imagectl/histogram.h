#pragma once
// Tone data of a picture record: 256-level histograms per channel and
// 256-entry remap tables applied per channel.
//
// Channels: 0 the luminance, 1 red, 2 green, 3 blue. The luminance of a
// colour is (299 R + 587 G + 114 B + 500) / 1000 (the ITU-R BT.601 weights,
// rounded). A grey picture's level is its luminance and each of its colour
// components; a palette picture's pixels count with their table entry's
// colour; a 1-bit picture has the levels 0 (black) and 255 (white).
//
// A remap table of channel 0 is applied to every component of a colour
// (red, green and blue alike); a table of channels 1-3 only to its own
// component. Grey pictures take only channel 0 (their level), palette
// pictures are remapped through their colour table, 1-bit pictures not at
// all.

#include <array>
#include <cstdint>

#include "platform/imageio/cpict_info.h"

namespace quvel::imagectl {

inline constexpr int kChannelLuminance = 0;
inline constexpr int kChannelRed = 1;
inline constexpr int kChannelGreen = 2;
inline constexpr int kChannelBlue = 3;
inline constexpr int kChannelCount = 4;

using Histogram = std::array<std::uint32_t, 256>;
using RemapTable = std::array<std::uint8_t, 256>;
using ChannelHistograms = std::array<Histogram, kChannelCount>;

// The luminance of one colour.
inline std::uint8_t luminanceOf(int red, int green, int blue) {
  return static_cast<std::uint8_t>((299 * red + 587 * green + 114 * blue + 500) / 1000);
}

// The histograms of all four channels in one pass over `picture`. False
// (the histograms all 0) for an empty picture, a depth other than 1, 4, 8
// or 24, or a palette index past the colour table.
[[nodiscard]] bool pictureHistograms(const CPICT_INFO& picture, ChannelHistograms& out);
// The histogram of one channel (0..3); false as above or for another
// channel number.
[[nodiscard]] bool pictureHistogram(const CPICT_INFO& picture, int channel, Histogram& out);

// `table` applied to `channel` of `picture` in place. False for an empty
// picture, a channel outside 0..3, or a picture the channel does not
// apply to (1-bit; a grey picture's channels 1-3): the picture is then
// unchanged.
[[nodiscard]] bool pictureRemap(CPICT_INFO& picture, int channel, const RemapTable& table);

}  // namespace quvel::imagectl
