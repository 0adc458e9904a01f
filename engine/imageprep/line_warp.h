#pragma once
// Straightening a picture by its text-line model: the slope map (the local
// slope of the lines, constant over each strip of each line's band) and the
// warp that turns the picture by the skew and moves every pixel across the
// lines so that they come out straight.

#include <cstdint>
#include <vector>

#include "engine/imageprep/dewarp_model.h"
#include "platform/imageio/cpict_info.h"
#include "engine/imageprep/imageprep_results.h"

enum : int {
  kWarpOk = 1,
  kWarpFailed = 0,  // no slope map (out of memory) or no canvas
  kWarpNoMemory = dorvane::imageprep::kNoMemory,
};

// Slopes of the text lines stored by band and strip rather than per pixel.
// Horizontal writing: bands run over rows (one band per reference line),
// strips over columns; vertical writing exchanges the two. Pixels outside
// every band read slope 0.
//
// The warp needs how far a pixel moves, so each band also keeps the running
// sum of its slopes across the strips: shift(cross, along) is the distance
// between the line at `along` and at the centre between the margins. A
// pixel's shift alone does not level a curved line unless it is taken
// relative to a fixed point of the line.
struct SlopeMap {
  bool columns = false;              // vertical writing
  std::vector<int> bandOf;           // per row (columns: per column): band index or -1
  std::vector<int> stripOf;          // per column (columns: per row): strip index
  std::vector<int> stripStart;       // first along-position of each strip
  std::vector<std::vector<double>> slopes;  // per band, per strip
  std::vector<std::vector<double>> offsets; // per band, per strip: shift at stripStart
  int centre = 0;                    // along-position of zero shift

  // Slope at pixel (x, y).
  double slopeAt(int x, int y) const;
  // Shift at pixel (x, y) across the lines.
  double shiftAt(int x, int y) const;
};

// Builds the map of a model for a width x height picture; the model's
// coordinates are moved by (dx, dy) into the picture. False when out of
// memory.
bool buildSlopeMap(const DewarpModel& model, int width, int height, int dx, int dy, SlopeMap& map);

// Warps a 1-byte or 3-byte-per-pixel picture in place by the model's skew,
// margin slopes and slope map. Margin slopes steeper than 2.5 degrees (3 for
// vertical writing) are set to 0 in the model. kWarpOk, kWarpNoMemory.
int warpByLineModel(CPICT_INFO* picture, DewarpModel& model, const SlopeMap& map);

// The canvas correction of a single page: `picture` (8-bit grey or 24-bit)
// placed at the centre of a white canvas large enough for the turn, then
// warped into `out`. The model is not changed except for refused margin
// slopes. kWarpOk, kWarpFailed, kWarpNoMemory.
int dewarpOnCanvas(const CPICT_INFO* picture, DewarpModel& model, CPICT_INFO* out);

// Size and placement of the canvas for a turn by `angle` degrees.
struct CanvasGeometry {
  int width, height, dx, dy;
};
CanvasGeometry canvasGeometry(int width, int height, double angle);

// Warps a half page in place (no canvas).
int dewarpInPlace(CPICT_INFO* picture, DewarpModel& model);
