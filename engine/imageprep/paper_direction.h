#pragma once
// Paper direction by letter recognition: character-sized components of a
// 1-bit page are cut out as small squares, recognised in the four quarter
// turns, and the recognition distances vote on which way is up.
//
// A direction d (0..3) is the number of clockwise quarter turns given to a
// sample before it was recognised; the angle found is the counter-clockwise
// turn that makes the page upright: d 0 -> 0, 1 -> 270, 2 -> 180, 3 -> 90.
//
// Recognition goes through the recognisers the caller gives: the Japanese
// recognizeChar, or the Chinese one-box entry while the Chinese mode is on,
// after the recogniser has been given mixed grade 1, zoom 2 and character
// kinds (0, 0). Those settings stay in force after the call.

#include <cstdint>
#include <vector>

#include "engine/core/recognition_port.h"
#include "engine/imageprep/imageprep_results.h"
#include "engine/imageprep/layout_measures.h"
#include "records/outline.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

// Results of the detections and votes.
enum : int {
  kPaperUndecided = 0,
  kPaperDecided = 1,
  kPaperNoMemory = dorvane::imageprep::kNoMemory,
};

// Results of the drivers.
enum : int {
  kPaperDriverFailed = -1,    // memory, or the recogniser failed
  kPaperDriverUndecided = 0,  // angle 0
  kPaperDriverUpright = 1,    // angle 0
  kPaperDriverTurned = 2,     // angle 90, 180 or 270
  kPaperDriverNoPixels = 3,
};

// Accept limit and confidence limit on the recogniser's distance scale.
struct PaperThresholds {
  std::int32_t accept;      // a distance below it is accepted
  std::int32_t confident;   // a distance below it is a confident reading
};
// 1100 and 500 for the Japanese recogniser, 900 and 400 in the Chinese mode.
PaperThresholds paperThresholds(const RecognitionPort& recognition);

// --- Sample generator ---------------------------------------------------------------
// A generalised feedback shift register over x^521 + x^32 + 1 (32-bit
// words). Seeded anew for every detection, so a page always gives the same
// sample.
struct SampleRandom {
  std::uint32_t words[521];
  std::int32_t index;
};
void initSampleRandom(std::uint32_t seed, SampleRandom& state);
std::uint32_t nextSampleRandom(SampleRandom& state);

// --- Samples ---------------------------------------------------------------------------
// One sample candidate; smaller squareness is better (0 for squares and
// 1:2 shapes).
struct PaperSample {
  Outline* component;
  std::int32_t longerSide;
  float squareness;
};

// Sorts the items by squareness, ties by longer side (longest first), and
// decides how many of the first items the page-wide vote reads: when at
// least 70 items have squareness below 0.1, the first eight stay and the
// other 62 places are drawn from all of those items by the generator
// (seed 121101); otherwise every item below 0.1, or failing eight of them
// every item below 0.25 among the first 70. Returns that count, 0 when it
// would be below 8.
std::size_t selectPaperSamples(std::vector<PaperSample>& items);

// Cuts the rectangle (inside the source) out into a new 1-bit picture of
// (x2 - x1 + 8) / 8 bytes a row whose row r is source row y1 + r with
// column x1 on bit 7 of byte 0; bits right of x2 are clear. The other record
// fields are the source's. 1 or kNoMemory; -150 when the rectangle does not lie
// inside the source.
int cutImageRect(const quvel::Rect& rect, CPICT_INFO* out, const CPICT_INFO* source);

// --- Votes --------------------------------------------------------------------------------
// What a half turn must show against upright before a vote takes it: its
// accepted and its best readings as a share (percent) of upright's; the
// turn is taken when either share is reached. Characters that a fax broke
// into upright pieces read alike upright and upside down, so on such pages
// a half turn wins on a near-tie of the tallies; upright is by far the
// likelier way up.
struct HalfTurnLead {
  std::int32_t acceptedPercent = 0;
  std::int32_t bestPercent = 0;
};
// Every half turn the vote finds is taken.
inline constexpr HalfTurnLead kAnyHalfTurn{};
// The lead asked on a page of doubled rows (a standard-mode fax).
inline constexpr HalfTurnLead kDoubledRowHalfTurnLead{140, 220};
// The lead asked on every other page. Print that blur and swelling closed
// up reads about as badly upside down as upright, so its tallies tie; an
// upright page of print that reads shows a half turn under half of
// upright's accepted readings, and a page that lies upside down shows
// several times upright's.
inline constexpr HalfTurnLead kHalfTurnLead{130, 150};

// What a quarter turn must show against upright before the page-wide vote
// takes it: its accepted and its best readings as a share (percent) of
// upright's, both reached. Print whose thin strokes fell apart reads
// nearly as well on its side as upright, and a near-tie of the tallies
// would turn an upright page on the strength of a few broken pieces; a page
// that does lie on its side shows the lead.
struct QuarterTurnLead {
  std::int32_t acceptedPercent = 0;
  std::int32_t bestPercent = 0;
};
inline constexpr QuarterTurnLead kQuarterTurnLead{150, 200};

// Whether the quarter turn's tallies (accepted and best readings) lead
// upright's as `lead` asks.
bool quarterTurnLeads(const QuarterTurnLead& lead, std::int32_t acceptedUpright, std::int32_t acceptedTurned,
                      std::int32_t bestUpright, std::int32_t bestTurned);

// Whether the half turn's tallies (accepted and best readings) lead
// upright's as `lead` asks.
bool halfTurnLeads(const HalfTurnLead& lead, std::int32_t acceptedUpright, std::int32_t acceptedTurned,
                   std::int32_t bestUpright, std::int32_t bestTurned);

// The page-wide vote over the first `count` items: 1 with *angle written
// when decided, 1 without a decision when count is 0, 0 undecided (also a
// half turn without the `lead` it asks and a quarter turn without
// kQuarterTurnLead), kNoMemory out of memory or a
// failed recognition, or the failing result of the recogniser's set-up.
int votePaperDirection(const RecognitionPort& recognition, CPICT_INFO* image, std::int16_t* angle,
                       const PaperSample* items, std::size_t count, const HalfTurnLead& lead = kAnyHalfTurn);
// The grid vote over every component of the list: results as above; 1
// without a decision for a null list.
int votePaperDirectionByGrid(const RecognitionPort& recognition, CPICT_INFO* image, std::int16_t* angle,
                             Outline* samples);

// --- Detections ----------------------------------------------------------------------------
// Samples the whole page (detectPaperDirection) or a grid of cells that the
// layout takes for text (detectPaperDirectionByGrid) and votes.
// Results as the votes; 0 when there are too few usable components.
int detectPaperDirection(const RecognitionPort& recognition, CPICT_INFO* image, std::int16_t* angle,
                         const HalfTurnLead& lead = kAnyHalfTurn);
int detectPaperDirectionByGrid(const RecognitionPort& recognition, const LayoutMeasures& layout, CPICT_INFO* image,
                               std::int16_t* angle);

// --- Drivers --------------------------------------------------------------------------------
// Detect the direction of `image` and copy the angle out (0 unless turned).
// With `turn` nonzero and a turned result the record is replaced by the
// page turned upright (the old pixels released). kPaperDriver* results.
int autoRotatePaperImage(const RecognitionPort& recognition, CPICT_INFO* image, std::int16_t turn,
                         std::int16_t* angle);
// As autoRotatePaperImage, a half turn taken only with `lead`.
int autoRotatePaperImageWithLead(const RecognitionPort& recognition, CPICT_INFO* image, std::int16_t turn,
                                 std::int16_t* angle, const HalfTurnLead& lead);
int autoRotatePaperImageByGrid(const RecognitionPort& recognition, const LayoutMeasures& layout, CPICT_INFO* image,
                               std::int16_t turn, std::int16_t* angle);
