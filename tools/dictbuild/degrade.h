#pragma once
// Synthetic print and scan degradations.
//
// A clean coverage picture is rendered at the scan resolution (smaller than
// the final one for a low-resolution scan or a fax), then, in this order:
// rotated about its centre, blurred (Gaussian), roughened at the edges,
// speckled, covered with grey paper noise, thresholded, eroded or dilated,
// and enlarged to the final size
// by repeating pixels, as a low-resolution scan shown at a higher one looks.
// Every random choice comes from the degradation's own seed.
//
// Parameters are held at the precision they are stored with, so a stored
// sample names exactly what made it.

#include <cstdint>
#include <optional>

#include "tools/dictbuild/raster.h"
#include "tools/dictbuild/seeded_random.h"

namespace quvel::dictbuild {

// The scans users meet most, each with blur and a skew of up to one degree:
// - Speckle: grey paper noise thresholded, specks everywhere;
// - Heavy: a scanner threshold set dark, so strokes swell and counters
//   close (a low coverage threshold here);
// - Light: a threshold set bright, so thin strokes break;
// - Fax: a 1-bit fax of normal resolution, half the vertical resolution
//   stretched back;
// - Photocopy: a darker copy with some paper noise (the dark band along an
//   edge is drawn on the final page, see darkEdgeBand).
enum class ScanKind : std::uint8_t { Speckle, Heavy, Light, Fax, Photocopy };

struct Degradation {
  int blurTenths = 0;        // Gaussian sigma in tenths of a scan pixel
  int threshold = 128;       // coverage at or above which a pixel is black, 1..255
  int edgeNoise = 0;         // amplitude of grey noise on partly covered pixels, 0..255
  int morph = 0;             // -N erosion, +N dilation by N pixels (N = 1 or 2), 0 none
  int morphPercent = 0;      // chance that each boundary pixel changes, 0..100
  int speckle = 0;           // black specks per 10,000 pixels, 0..255
  int paperNoise = 0;        // amplitude of grey noise over the whole picture, 0..255: thresholded,
                             // it leaves specks of one to three pixels on paper and pits in ink
  int rotationHundredths = 0;  // degrees / 100, counter-clockwise
  int scanPercent = 100;     // scan resolution in percent of the final one, 25..100
  bool fax = false;          // vertical scan resolution 98/204 of the horizontal
  // Print heavier than the face: its outline widened before rasterising, in
  // thousandths of an em by which every vertical stem grows wider (x) and
  // every horizontal stroke taller (y), 0..255 each.
  int emboldenX = 0;
  int emboldenY = 0;
  std::uint64_t seed = 0;    // noise of this picture
  // The scan kind drawn, if any. Not stored: the parameters above say what
  // the scan did; the kind only steers choices made while rendering.
  std::optional<ScanKind> scan;

  bool emboldened() const { return emboldenX != 0 || emboldenY != 0; }
  bool isClean() const {
    return blurTenths == 0 && edgeNoise == 0 && morph == 0 && speckle == 0 && paperNoise == 0 &&
           rotationHundredths == 0 && scanPercent == 100 && !fax && !emboldened();
  }
};

// Scan pixels per final pixel, horizontally and vertically.
double scanScaleX(const Degradation& d);
double scanScaleY(const Degradation& d);

// Draws a degradation for one picture: thin or bold print, blur, noise,
// small rotations, low-resolution and fax scans. `emPx` is the final em
// size: scans that would leave an em under 9 pixels are not drawn.
Degradation drawDegradation(SeededRandom& rng, double emPx);

const char* scanKindName(ScanKind kind);

// Draws a degradation of that kind for a picture whose em is `emPx` pixels.
Degradation drawScanDegradation(ScanKind kind, SeededRandom& rng, double emPx);

// Share of training samples drawn as one of the scans above.
inline constexpr double kScanSampleShare = 0.4;

// Draws the degradation of one training sample: in kScanSampleShare of them
// one of the scan kinds, chosen evenly, so that the recogniser learns the
// swollen strokes and closed counters of heavy scans, the broken strokes of
// light ones and the specks and pits of paper noise with the thresholds
// and noise those scans have; drawDegradation's mix otherwise.
Degradation drawSampleDegradation(SeededRandom& rng, double emPx);

// The dark band a photocopier leaves along one edge of the page (left,
// right or bottom): black near the edge, thinning out into specks towards
// the page, `widthPx` wide and as much again of specks.
void darkEdgeBand(BitImage& page, int widthPx, SeededRandom& rng);

struct DegradedImage {
  BitImage bits;     // owners set on black pixels only
  GreyRaster grey;   // before thresholding; empty unless asked for
};

// Applies `d` to `clean` (rendered at the scan resolution) and enlarges the
// result to finalWidth x finalHeight. Black pixels left without an owner
// take the owner of the ink they touch (8-connected), so a character's ink
// box includes the blur, dilation and specks that joined it; isolated
// specks stay ownerless.
DegradedImage degrade(GreyRaster clean, const Degradation& d, int finalWidth, int finalHeight, bool keepGrey);

// Where a point of the clean scan picture lands in the final picture.
struct PointF {
  double x = 0;
  double y = 0;
};
PointF mapScanPoint(const Degradation& d, int scanWidth, int scanHeight, int finalWidth, int finalHeight, PointF p);

// Single steps, exposed for tests.
void rotateRaster(GreyRaster& r, double degrees);
void blurRaster(GreyRaster& r, double sigma);
void paperNoiseRaster(GreyRaster& r, int amplitude, SeededRandom& rng);
BitImage thresholdRaster(const GreyRaster& r, int threshold);
void morphBits(BitImage& b, int direction, int percent, SeededRandom& rng);
void propagateOwners(BitImage& b);

}  // namespace quvel::dictbuild
