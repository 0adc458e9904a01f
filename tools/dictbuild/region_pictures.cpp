/*
 * Makes grey pictures and turns them into 1-bit images in which a set pixel is black. Grey
 * pictures come from photographs, which loadPhotos reads and shrinks once and photoPicture then
 * crops and retones, or from the gradient and noise generators. A ScreeningChoice drawn by
 * drawScreening tells screenPicture how to reduce such a picture to black and white, while
 * lineDrawing sets its pixels directly. Random choices come from the caller's SeededRandom, so
 * adding, removing or reordering a draw changes what the same seed produces. Threads are used only
 * while photographs load.
 */
#include "tools/dictbuild/region_pictures.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <thread>

#include "platform/imageio/imageio.h"
#include "tools/dictbuild/picture_output.h"

namespace quvel::dictbuild {

namespace {

// Rounds before clamping, so 127.5 becomes 128, while -12 and 346 saturate at 0 and 255. The tone
// formulas below rely on this and may overshoot the range.
std::uint8_t clampLevel(double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

// Grey level of a picture record's pixel (1, 4, 8 or 24 bits).
double recordLevel(const CPICT_INFO& p, int x, int y) {
  // The offset is widened before the multiplication so that a large picture does not overflow int.
  const std::uint8_t* row = p.pixels + static_cast<std::ptrdiff_t>(y) * p.bytesPerRow;
  auto paletteLevel = [&](int index) {
    // An index with no palette entry is used as the grey level itself, which also keeps the lookup
    // inside the table.
    if (p.colorTable == nullptr || index >= p.colorCount) return double(index);
    const PictColor& c = p.colorTable[index];
    return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
  };
  switch (p.bitsPerPixel) {
    case 1:
      // The leftmost pixel is the highest bit of its byte, and a set bit is black. The colour
      // table is not consulted at this depth.
      return ((row[x / 8] >> (7 - x % 8)) & 1) ? 0.0 : 255.0;
    case 4:
      // Two pixels share a byte, the even column in the high four bits.
      return paletteLevel((x & 1) ? (row[x / 2] & 15) : (row[x / 2] >> 4));
    case 8:
      return p.colorTable == nullptr ? double(row[x]) : paletteLevel(row[x]);
    default:
      // Other depths are read as three bytes per pixel in the order blue, green, red, hence the
      // luma weights reversed against paletteLevel.
      return 0.114 * row[3 * x] + 0.587 * row[3 * x + 1] + 0.299 * row[3 * x + 2];
  }
}

// The picture record reduced by box averages to at most `maxSide` pixels on
// its long side.
GreyPicture reducedGrey(const CPICT_INFO& p, int maxSide) {
  // Rounds the division up so that the long side cannot exceed maxSide: 2500 pixels against a
  // limit of 1000 give factor 3 and a side of 833. Remainder rows and columns at the right and
  // bottom are dropped, and a very thin picture can end up with a zero side.
  const int factor = std::max(1, (std::max(p.width, p.height) + maxSide - 1) / maxSide);
  GreyPicture out(p.width / factor, p.height / factor);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      double sum = 0;
      for (int v = 0; v < factor; ++v) {
        for (int u = 0; u < factor; ++u) sum += recordLevel(p, x * factor + u, y * factor + v);
      }
      out.at(x, y) = clampLevel(sum / (factor * factor));
    }
  }
  return out;
}

// Coordinates count from pixel centres, and positions outside the picture take the nearest edge
// value. The picture must have at least one pixel, since the clamp needs a valid range.
double bilinear(const GreyPicture& g, double fx, double fy) {
  fx = std::clamp(fx, 0.0, g.width - 1.0);
  fy = std::clamp(fy, 0.0, g.height - 1.0);
  const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
  // On the last column or row both neighbours are the same pixel, which avoids a read past the
  // edge.
  const int x1 = std::min(x0 + 1, g.width - 1), y1 = std::min(y0 + 1, g.height - 1);
  const double ax = fx - x0, ay = fy - y0;
  const double top = g.at(x0, y0) * (1 - ax) + g.at(x1, y0) * ax;
  const double bottom = g.at(x0, y1) * (1 - ax) + g.at(x1, y1) * ax;
  return top * (1 - ay) + bottom * ay;
}

// Holds each rank from 0 to 63 once, so every added step of darkness blackens one more pixel of an
// 8 by 8 tile.
constexpr int kBayer8[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21},
};

// Sets a disc of radius r around (cx, cy) black.
void stamp(BitImage& image, double cx, double cy, double r) {
  // The bounding square is clipped to the image, so callers may pass centres partly or wholly
  // outside it.
  const int x1 = std::max(0, static_cast<int>(std::floor(cx - r)));
  const int x2 = std::min(image.width - 1, static_cast<int>(std::ceil(cx + r)));
  const int y1 = std::max(0, static_cast<int>(std::floor(cy - r)));
  const int y2 = std::min(image.height - 1, static_cast<int>(std::ceil(cy + r)));
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) image.set(x, y, true);
    }
  }
}

void strokeLine(BitImage& image, double x1, double y1, double x2, double y2, double width) {
  const double length = std::hypot(x2 - x1, y2 - y1);
  // Discs are placed about one pixel apart: a length of 10.7 gives 10 steps of 1.07. The minimum
  // of one step keeps a zero-length line from dividing by zero, and it still leaves a dot.
  const int steps = std::max(1, static_cast<int>(length));
  const double r = std::max(0.5, width / 2);
  for (int i = 0; i <= steps; ++i) {
    const double t = double(i) / steps;
    stamp(image, x1 + (x2 - x1) * t, y1 + (y2 - y1) * t, r);
  }
}

}  // namespace

const char* screeningName(Screening s) {
  switch (s) {
    case Screening::Threshold:
      return "threshold";
    case Screening::OrderedDither:
      return "ordered dither";
    case Screening::ClusteredDot:
      return "dot screen";
    case Screening::ErrorDiffusion:
      return "error diffusion";
  }
  return "?";
}

// Threshold and cell size are drawn only for the method that uses them, so the number of draws
// depends on the branch. The shares are 25 % threshold, 20 % ordered dither, 35 % dot screen and
// 20 % error diffusion.
ScreeningChoice drawScreening(SeededRandom& rng, int dpi) {
  ScreeningChoice c;
  const double pick = rng.uniform();
  if (pick < 0.25) {
    c.method = Screening::Threshold;
    c.threshold = static_cast<int>(96 + rng.below(65));
  } else if (pick < 0.45) {
    c.method = Screening::OrderedDither;
  } else if (pick < 0.8) {
    c.method = Screening::ClusteredDot;
    constexpr int kLpi[] = {65, 85, 100, 120, 133, 150};
    // Pixels per screen line, 600 dpi at 100 lines giving 6. The floor of 3 applies to fine
    // screens at low resolution, such as 200 dpi at 150 lines, where 1.33 pixels could not form a
    // dot.
    c.cellPx = std::max(3.0, double(dpi) / kLpi[rng.below(6)]);
  } else {
    c.method = Screening::ErrorDiffusion;
  }
  return c;
}

BitImage screenPicture(const GreyPicture& grey, const ScreeningChoice& choice) {
  BitImage out(grey.width, grey.height);
  switch (choice.method) {
    case Screening::Threshold:
      for (int y = 0; y < grey.height; ++y) {
        for (int x = 0; x < grey.width; ++x) out.set(x, y, grey.at(x, y) < choice.threshold);
      }
      break;
    case Screening::OrderedDither:
      for (int y = 0; y < grey.height; ++y) {
        // The ranks scale to thresholds 2 to 254, so level 0 is always black and level 255 always
        // white.
        for (int x = 0; x < grey.width; ++x) out.set(x, y, grey.at(x, y) < kBayer8[y & 7][x & 7] * 4 + 2);
      }
      break;
    case Screening::ClusteredDot: {
      // Spot function of a round dot screen rotated by 45 degrees: ink grows
      // from the cell centres as the picture darkens.
      const double k = std::numbers::pi * std::numbers::sqrt2 / choice.cellPx;
      for (int y = 0; y < grey.height; ++y) {
        for (int x = 0; x < grey.width; ++x) {
          const double u = (x + y) * 0.5 * k;
          const double v = (x - y) * 0.5 * k;
          const double spot = (std::cos(u) + std::cos(v) + 2) / 4;  // 0..1, 1 at the dot centres
          // Compares darkness with the distance from a dot centre. At a centre spot is 1 and any
          // level below 255 gives ink; pure white has darkness 0 and never does.
          out.set(x, y, 1 - grey.at(x, y) / 255.0 > 1 - spot);
        }
      }
      break;
    }
    case Screening::ErrorDiffusion: {
      // Two rows of carried error, each with a spare entry at both ends. These let x - 1 and x + 1
      // be written at the borders without a test; error landing there is discarded.
      std::vector<double> err(static_cast<std::size_t>(grey.width + 2) * 2, 0.0);
      double* current = err.data() + 1;
      double* next = err.data() + grey.width + 3;
      for (int y = 0; y < grey.height; ++y) {
        for (int x = 0; x < grey.width; ++x) {
          const double v = grey.at(x, y) + current[x];
          const bool black = v < 128;
          out.set(x, y, black);
          // The error is what the chosen level failed to represent. For v = 100 the pixel turns
          // black and 100 is passed on: 43.75 to the right, then 18.75, 31.25 and 6.25 below. The
          // weights add up to 16/16, so average grey is kept away from the borders.
          const double e = v - (black ? 0 : 255);
          current[x + 1] += e * 7 / 16;
          next[x - 1] += e * 3 / 16;
          next[x] += e * 5 / 16;
          next[x + 1] += e * 1 / 16;
        }
        std::swap(current, next);
        // After the swap, next is the row just used up; it must be emptied, spare entries
        // included, before it collects new error.
        std::fill(next - 1, next + grey.width + 1, 0.0);
      }
      break;
    }
  }
  return out;
}

std::vector<std::filesystem::path> photoFolders() {
  // The nature photographs of mate-backgrounds (the other folders hold
  // drawings and renders).
  return {"/usr/share/backgrounds/mate/nature"};
}

std::vector<Photo> loadPhotos(const std::vector<std::filesystem::path>& folders, int threads) {
  std::vector<std::filesystem::path> files;
  for (const auto& folder : folders) {
    std::error_code ec;
    // With the error code, a folder that cannot be opened yields no entries instead of throwing.
    // Subfolders are not entered.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
      std::string ext = entry.path().extension().string();
      std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
      if (entry.is_regular_file() && (ext == ".jpg" || ext == ".jpeg")) files.push_back(entry.path());
    }
  }
  // Directory order is unspecified, and photographs are referred to by index, so sorting keeps the
  // numbering repeatable.
  std::sort(files.begin(), files.end());
  std::vector<Photo> photos(files.size());
  std::atomic<std::size_t> nextFile{0};
  auto worker = [&] {
    // The atomic counter hands each index to one worker, which writes only that slot of the
    // presized vector, so no lock is needed and the order does not depend on thread timing.
    for (std::size_t i; (i = nextFile++) < files.size();) {
      PictureRecord record;
      const std::string path = files[i].string();
      record.get()->filePath = path.c_str();
      const short loaded = LoadImageFileProc(record.get(), 0, 0);
      // path is destroyed before record, so the borrowed pointer is cleared first.
      record.get()->filePath = nullptr;
      if (loaded != kImgOk) continue;
      photos[i].name = files[i].filename().string();
      photos[i].grey = reducedGrey(*record.get(), kPhotoMaxSide);
    }
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < std::max(1, threads); ++t) pool.emplace_back(worker);
  for (auto& t : pool) t.join();
  // Runs after the join because it shifts the later photographs down. It also removes pictures
  // that reducedGrey made too thin.
  std::erase_if(photos, [](const Photo& p) { return p.grey.width < 64 || p.grey.height < 64; });
  return photos;
}

// Both w and h must be positive, and the photograph non-empty.
GreyPicture photoPicture(const Photo& photo, int w, int h, SeededRandom& rng) {
  const GreyPicture& src = photo.grey;
  // A window of 30..100 % of the photograph with the target's aspect.
  const double aspect = double(w) / h;
  double winW = src.width * rng.uniform(0.3, 1.0);
  double winH = winW / aspect;
  // Limiting the height can only narrow the window, so it still fits. A 1000 by 750 photograph and
  // a 600 by 1200 target: a drawn width of 800 would need height 1600, so the window becomes 375
  // by 750.
  if (winH > src.height) {
    winH = src.height;
    winW = winH * aspect;
  }
  const double left = rng.uniform(0, src.width - winW);
  const double top = rng.uniform(0, src.height - winH);
  const double contrast = rng.uniform(0.7, 1.4);
  const double brightness = rng.uniform(-40, 40);
  const double gamma = rng.uniform(0.7, 1.5);
  GreyPicture out(w, h);
  const double sx = winW / w, sy = winH / h;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Maps pixel centre to pixel centre. The outermost samples can fall up to half a pixel
      // outside the photograph, where bilinear clamps them.
      double v = bilinear(src, left + (x + 0.5) * sx - 0.5, top + (y + 0.5) * sy - 0.5) / 255.0;
      v = std::pow(std::clamp(v, 0.0, 1.0), gamma);
      // Contrast pivots on mid grey, so v = 0.5 gives 127.5 plus the brightness whatever the
      // contrast.
      out.at(x, y) = clampLevel((v - 0.5) * contrast * 255 + 127.5 + brightness);
    }
  }
  return out;
}

GreyPicture gradientPicture(int w, int h, SeededRandom& rng) {
  GreyPicture out(w, h);
  const bool radial = rng.chance(0.4);
  const double angle = rng.uniform(0, 2 * std::numbers::pi);
  const double cx = rng.uniform(0, w), cy = rng.uniform(0, h);
  const double from = rng.uniform(0, 120), to = rng.uniform(140, 255);
  // Dividing by the diagonal keeps t within 0 to 1 for both kinds, as no pixel lies farther than
  // that from the radial centre, or than half of it from the middle. Since from stays below to, a
  // radial picture lightens outward.
  const double scale = std::hypot(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const double t = radial ? std::hypot(x - cx, y - cy) / scale
                              : 0.5 + ((x - w / 2.0) * std::cos(angle) + (y - h / 2.0) * std::sin(angle)) / scale;
      out.at(x, y) = clampLevel(from + (to - from) * std::clamp(t, 0.0, 1.0));
    }
  }
  return out;
}

GreyPicture noisePicture(int w, int h, SeededRandom& rng) {
  // Value noise: random levels on a coarse lattice, interpolated smoothly,
  // two octaves.
  GreyPicture out(w, h);
  const double cell = rng.uniform(8, 80);
  // The spare lattice points cover the right and lower neighbours that sample reads. For w = 400
  // and cell = 50, gw is 11 and column 399 reads points 7 and 8; the fine lattice has 44 and is
  // read up to 24.
  const int gw = static_cast<int>(w / cell) + 3, gh = static_cast<int>(h / cell) + 3;
  std::vector<double> coarse(static_cast<std::size_t>(gw) * gh), fine(static_cast<std::size_t>(gw * 4) * gh * 4);
  for (double& v : coarse) v = rng.uniform();
  for (double& v : fine) v = rng.uniform();
  const double fineWeight = rng.uniform(0.1, 0.5);
  auto sample = [](const std::vector<double>& lattice, int lw, double fx, double fy) {
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    double ax = fx - x0, ay = fy - y0;
    // Smoothstep flattens the slope at lattice points, which hides the creases plain linear
    // blending would show.
    ax = ax * ax * (3 - 2 * ax);
    ay = ay * ay * (3 - 2 * ay);
    auto at = [&](int x, int y) { return lattice[static_cast<std::size_t>(y) * lw + x]; };
    return (at(x0, y0) * (1 - ax) + at(x0 + 1, y0) * ax) * (1 - ay) + (at(x0, y0 + 1) * (1 - ax) + at(x0 + 1, y0 + 1) * ax) * ay;
  };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The two weights add up to 1, so the sum stays within the lattice range.
      const double v = sample(coarse, gw, x / cell, y / cell) * (1 - fineWeight) +
                       sample(fine, gw * 4, x / cell * 3, y / cell * 3) * fineWeight;
      out.at(x, y) = clampLevel(v * 255);
    }
  }
  return out;
}

// Both corners are included. A box wholly outside the image, or with swapped corners, draws
// nothing.
void drawBox(BitImage& image, int x1, int y1, int x2, int y2) {
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, image.width - 1);
  y2 = std::min(y2, image.height - 1);
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) image.set(x, y, true);
  }
}

BitImage lineDrawing(int w, int h, int strokePx, SeededRandom& rng) {
  BitImage out(w, h);
  const int shapes = static_cast<int>(6 + rng.below(30));
  for (int i = 0; i < shapes; ++i) {
    const double width = std::max(1.0, strokePx * rng.uniform(0.6, 2.0));
    const double x = rng.uniform(0, w), y = rng.uniform(0, h);
    // Sizes follow the shorter side, 5 to 50 % of it. Shapes may run over the border, where stamp
    // and drawBox cut them off.
    const double size = rng.uniform(0.05, 0.5) * std::min(w, h);
    switch (rng.below(6)) {
      case 0:  // line
        strokeLine(out, x, y, x + rng.uniform(-1, 1) * size * 2, y + rng.uniform(-1, 1) * size * 2, width);
        break;
      case 1: {  // polyline
        double px = x, py = y;
        const int n = static_cast<int>(3 + rng.below(8));
        for (int k = 0; k < n; ++k) {
          const double qx = px + rng.uniform(-1, 1) * size, qy = py + rng.uniform(-1, 1) * size;
          strokeLine(out, px, py, qx, qy, width);
          px = qx;
          py = qy;
        }
        break;
      }
      case 2:  // circle or ellipse, sometimes an arc
      case 3: {
        const double rx = size / 2, ry = size / 2 * rng.uniform(0.4, 1.0);
        const double start = rng.uniform(0, 2 * std::numbers::pi);
        const double span = rng.chance(0.5) ? 2 * std::numbers::pi : rng.uniform(1, 5);
        // Chords about one pixel long along the larger radius: radius 50 over a full turn gives
        // 314. At least 8 keep tiny curves round.
        const int steps = std::max(8, static_cast<int>(std::max(rx, ry) * span));
        for (int k = 0; k < steps; ++k) {
          const double a = start + span * k / steps, b = start + span * (k + 1) / steps;
          strokeLine(out, x + rx * std::cos(a), y + ry * std::sin(a), x + rx * std::cos(b), y + ry * std::sin(b),
                     width);
        }
        break;
      }
      case 4: {  // rectangle, sometimes hatched
        const double rw = size, rh = size * rng.uniform(0.3, 1.5);
        strokeLine(out, x, y, x + rw, y, width);
        strokeLine(out, x + rw, y, x + rw, y + rh, width);
        strokeLine(out, x + rw, y + rh, x, y + rh, width);
        strokeLine(out, x, y + rh, x, y, width);
        if (rng.chance(0.5)) {
          const double step = std::max(3.0, width * rng.uniform(3, 8));
          // Hatch lines join points whose offsets from the corner add up to d, clipped to the
          // rectangle. With rw = 100, rh = 60 and d = 80 the line runs from (80, 0) to (20, 60);
          // at d = rw + rh it would shrink to the far corner.
          for (double d = step; d < rw + rh; d += step) {
            const double ax = x + std::min(d, rw), ay = y + std::max(0.0, d - rw);
            const double bx = x + std::max(0.0, d - rh), by = y + std::min(d, rh);
            strokeLine(out, ax, ay, bx, by, std::max(1.0, width / 2));
          }
        }
        break;
      }
      default:  // filled shape
        drawBox(out, static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + size * rng.uniform(0.1, 0.5)),
                static_cast<int>(y + size * rng.uniform(0.1, 0.5)));
        break;
    }
  }
  return out;
}

}  // namespace quvel::dictbuild
