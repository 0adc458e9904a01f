// Stops of heavy print run into the letter before them: where the merged
// box is cut, from its column profile, and which parts right of the cut
// are taken for a stop.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "recog_jpn/rule_codes.h"
#include "recog_jpn/swollen_stops.h"

namespace quvel::kestrun {
namespace {

// A column profile (topmost inked row of each column, the height for a
// blank one) of `letter` columns inked from the top, `neck` columns inked
// from row `neckTop`, and `stop` columns inked from row `stopTop`.
std::vector<int> profile(int letter, int neck, int neckTop, int stop, int stopTop) {
  // Row 2 lies above the stop band in the boxes these profiles describe, so letter columns count
  // as ink reaching high. A count of 0 for any of the three runs adds no columns.
  std::vector<int> top(letter, 2);
  top.insert(top.end(), neck, neckTop);
  top.insert(top.end(), stop, stopTop);
  return top;
}

// The cut is the first column that goes to the stop, and -1 means the box is left whole. The cases
// fix both ends of the search: the low run at the right must be at least a fifth of the character
// size wide, and the cut may lie no further than three fifths of it from the right edge.
TEST(StopCutColumn, CutsOffTheStopBand) {
  struct Case {
    const char* what;
    std::vector<int> top;
    int expected;
  };
  // Box 38 rows high, character size 43: the stop band starts at row 17.
  std::vector<int> tail = profile(38, 3, 20, 0, 0);  // the letter's tail reaches into the band
  // This makes column 41 the one whose ink starts lowest: 38 letter columns and 3 tail columns
  // come before it, and 16 stop columns from row 19 follow. The tail is already inside the band,
  // so cutting where the band's ink begins would give 38, not the expected 41.
  tail.push_back(34);                                 // the neck where the stop touches it
  tail.insert(tail.end(), 16, 19);
  // The wide low part is 58 columns in all. Three fifths of 43 is 25 in whole pixels, and 58 - 25
  // gives the expected 33. In the blank column case the height, 38, stands for no ink, which makes
  // that column the lowest top and so the cut.
  const Case cases[] = {
      {"い。 touching low: cut on the neck", tail, 41},
      {"a blank column between them", profile(38, 1, 38, 19, 20), 38},
      {"ink above the band to the right edge", profile(50, 0, 0, 8, 2), -1},
      {"a tail narrower than a fifth of the size", profile(50, 0, 0, 7, 25), -1},
      {"a wide low part: cut three fifths of the size from the right", profile(10, 0, 0, 48, 20), 33},
      {"no letter left of the cut", profile(5, 0, 0, 20, 20), -1},
  };
  for (const Case& c : cases) EXPECT_EQ(stopCutColumn({c.top, 38, 43}), c.expected) << c.what;
  // An empty profile and a character size of 0 both have to give -1, since neither leaves anything
  // to measure a cut against.
  EXPECT_EQ(stopCutColumn({{}, 38, 43}), -1);
  EXPECT_EQ(stopCutColumn({tail, 38, 0}), -1);
}

// The reading picks the bounds as well as the answer. An 11 pixel blob passes as an open ring when
// read Ｄ but fails when read ・, because a filled blob must be at least 13 pixels. A reading that
// is not listed gives 0 however well the blob fits.
TEST(SwollenStopCode, TakesBlobsOfStopSizeOnTheBottom) {
  struct Case {
    const char* what;
    // The blob holds width, height, the gap between it and the bottom, and the character size, in
    // that order. At size 43 a gap of 3 is still on the bottom and one of 10 is not.
    StopBlob blob;
    // The first code is what the blob was read as. The second is the stop or comma it is taken
    // for, with 0 meaning neither; a wide ， comes back as the ideographic comma.
    std::uint16_t code, expected;
  };
  // Character size 43: a stop blob is 13 to 25 pixels each way, an open
  // ring 11 to 25.
  const Case cases[] = {
      {"filled ring read ￠", {19, 19, 0, 43}, 0x8191, sj::kIdeoStop},
      {"filled ring read ゛", {19, 17, 2, 43}, 0x814B, sj::kIdeoStop},
      {"read 。 itself", {16, 16, 1, 43}, sj::kIdeoStop, sj::kIdeoStop},
      {"open ring cut straight on the left, read Ｄ", {14, 13, 0, 43}, 0x8263, sj::kIdeoStop},
      {"open ring read °", {15, 14, 0, 43}, 0x818B, sj::kIdeoStop},
      {"a letter-sized Ｄ", {27, 27, 0, 43}, 0x8263, 0},
      {"small open ring read Ｄ: a quarter of the size", {11, 11, 0, 43}, 0x8263, sj::kIdeoStop},
      {"an open ring under a quarter of the size", {10, 10, 0, 43}, 0x8263, 0},
      {"a filled blob of ring size read ・", {11, 11, 0, 43}, 0x8145, 0},
      {"a ring with a shred of the letter, read №", {15, 15, 0, 43}, 0x8782, sj::kIdeoStop},
      {"drop read 、", {15, 15, 0, 43}, sj::kIdeoComma, sj::kIdeoComma},
      {"drop read ，", {14, 14, 3, 43}, 0x8143, sj::kIdeoComma},
      {"a letter's reading", {19, 19, 0, 43}, 0x82A2, 0},
      {"too small: a letter's tail", {7, 8, 0, 43}, 0x818C, 0},
      {"too large", {27, 27, 0, 43}, 0x8145, 0},
      {"long, not round", {24, 14, 0, 43}, 0x8145, 0},
      {"off the bottom", {19, 19, 10, 43}, 0x8145, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(swollenStopCode(c.blob, c.code), c.expected) << c.what;
  // The same blob and reading pass at size 43, so only the character size of 0 can cause this
  // refusal.
  EXPECT_EQ(swollenStopCode({19, 19, 0, 0}, 0x8191), 0);
}

// Two ways lead to a stop. A listed reading is enough whatever stands on the left, while another
// kana reading needs a kana on the left that reads at no more than half the pair's distance: 1800
// against 3600 passes, 1801 does not.
TEST(StopBesideLetter, TakesAnyBlobBesideAKanaThatReadsFarBetterThanThePair) {
  constexpr std::uint16_t kSu = 0x82B7;      // す
  constexpr std::uint16_t kHa = 0x82CD;      // は
  constexpr std::uint16_t kMaru = 0x8ADB;    // 丸
  constexpr std::uint16_t kSmallYu = 0x82E3;  // ゅ
  constexpr std::uint16_t kWideA = 0x8260;    // Ａ
  struct Case {
    const char* what;
    StopBlob blob;
    std::uint16_t code, left;
    // Smaller distances are better readings. The first is the left letter's alone, the second that
    // of the merged box before it was cut.
    int leftDistance, boxDistance;
    std::uint16_t expected;
  };
  // Character size 39: an open ring is 10 to 23 pixels each way.
  const Case cases[] = {
      {"a listed reading needs no kana beside it", {13, 13, 0, 39}, 0x8263, kMaru, 2000, 3600, sj::kIdeoStop},
      {"ring read ゅ beside す at a quarter of the pair", {12, 12, 0, 39}, kSmallYu, kSu, 900, 3600, sj::kIdeoStop},
      {"ring read ゅ beside す at exactly half", {12, 12, 0, 39}, kSmallYu, kSu, 1800, 3600, sj::kIdeoStop},
      {"... beside す at more than half", {12, 12, 0, 39}, kSmallYu, kSu, 1801, 3600, 0},
      {"... beside a kanji", {12, 12, 0, 39}, kSmallYu, kMaru, 900, 3600, 0},
      {"a Latin letter's piece", {12, 12, 0, 39}, kWideA, kSu, 900, 3600, 0},
      {"the stop with す's hook on it, 7/4 high", {10, 17, 0, 39}, kSmallYu, kSu, 700, 3000, sj::kIdeoStop},
      {"taller than 7/4", {10, 18, 0, 39}, kSmallYu, kSu, 700, 3000, 0},
      {"a listed reading as tall keeps the stop's own bound", {10, 17, 0, 39}, 0x8263, kMaru, 700, 3000, 0},
      {"smaller than an open ring", {9, 9, 0, 39}, kSmallYu, kSu, 700, 3000, 0},
      {"off the bottom", {12, 12, 8, 39}, kSmallYu, kHa, 700, 3000, 0},
  };
  // The height bound also depends on the way taken. At 10 pixels wide, 7/4 gives 17.5, so a kana
  // reading passes at 17 high and fails at 18, yet the listed Ｄ already fails at 17.
  for (const Case& c : cases)
    EXPECT_EQ(stopBesideLetter(c.blob, c.code, c.left, c.leftDistance, c.boxDistance), c.expected) << c.what;
}

// The letter must always read nearer than the pair, so 900 against 900 is refused. Beyond that it
// passes either below a fixed limit, raised beside an open ring, or, for a kana only, at under
// half the pair's distance.
TEST(KeepsLetterBesideStop, KeepsWellReadLettersAndKanaFarBetterThanThePair) {
  constexpr std::uint16_t kSu = 0x82B7;    // す
  constexpr std::uint16_t kMaru = 0x8ADB;  // 丸
  constexpr std::uint16_t kWideD = 0x8263;  // Ｄ
  struct Case {
    const char* what;
    std::uint16_t left;
    int leftDistance, boxDistance;
    bool besideRing, expected;
  };
  // For the kana at 1700, twice the distance is 3400, which is under 3600 but over 3000, so the
  // same reading is kept in one case and refused in the other. The kanji with the same numbers is
  // refused because the half rule is not open to it. Ｄ is refused even at 500, so a good distance
  // alone is not enough.
  const Case cases[] = {
      {"a letter below the limit", kMaru, 900, 2000, false, true},
      {"a letter at the limit", kMaru, kStopSplitLeftDistance, 3000, false, false},
      {"beside an open ring the limit is higher", kMaru, 1100, 3000, true, true},
      {"a kana above the limits at under half the pair", kSu, 1700, 3600, false, true},
      {"a kana above the limits at over half the pair", kSu, 1700, 3000, false, false},
      {"a kanji above the limits at under half the pair", kMaru, 1700, 3600, false, false},
      {"no letter", kWideD, 500, 3600, false, false},
      {"not nearer than the pair", kSu, 900, 900, false, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(keepsLetterBesideStop(c.left, c.leftDistance, c.boxDistance, c.besideRing), c.expected) << c.what;
}

// A box drawn from rows of '#' (ink) and '.' (blank).
StopBoxInk drawBox(const std::vector<const char*>& rows) {
  // The width comes from the first row alone, so there must be at least one row and all rows must
  // be equally long; a ragged row would shift the ink of the rows after it.
  StopBoxInk box{static_cast<int>(std::string(rows[0]).size()), static_cast<int>(rows.size()), {}};
  for (const char* row : rows)
    for (const char* c = row; *c != '\0'; ++c) box.ink.push_back(*c == '#' ? 1 : 0);
  return box;
}

// The character size is fixed at 20 here, so the pictures passed in must be drawn to that scale.
std::optional<InkPiece> detachedArcFor(const std::vector<const char*>& rows) {
  return brokenRingLeftArc(drawBox(rows), 20);
}

// The piece must start inside the stop band, stand clear of the letter's ink and lie well to the
// right. Each refused picture breaks one of these rules.
TEST(DetachedStopPiece, FindsTheStopUnderTheLettersTopStroke) {
  // Character size 12 (stop band from row 6 of 12): す's bar reaches over
  // the ring, so no column parts them, but the ring stands apart.
  const StopBoxInk overhang = drawBox({
      "......................",
      "...##.................",
      "####################..",
      "...##.................",
      "..###.................",
      "..###.................",
      "...##.............##..",
      "...##............#..#.",
      "...#.............#..#.",
      "..#...............##..",
      ".#....................",
      "......................",
  });
  const std::optional<InkPiece> ring = detachedStopPiece(overhang, 12);
  ASSERT_TRUE(ring.has_value());
  // The ring's strokes meet only at corners, for example column 18 of row 6 and column 17 of row
  // 7. Ink must therefore join diagonally, or the ring would fall into four pieces.
  EXPECT_EQ((std::vector<int>{ring->x1, ring->y1, ring->x2, ring->y2}), (std::vector<int>{17, 6, 20, 9}));
  // The counter is columns 18 and 19 of rows 7 and 8. Blank pixels must not join diagonally, or it
  // would leak out through the ring's corners and count as 0.
  EXPECT_EQ(ring->hole, 4);

  struct Case {
    const char* what;
    std::vector<const char*> rows;
  };
  // In the second picture the lone pixel at column 9, row 8 touches nothing but lies within the
  // piece's columns 6 to 11 and rows 6 to 10, and that is enough to refuse it.
  const Case none[] = {
      {"the rightmost piece reaches above the stop band",
       {"............", "..........#.", "..........#.", "..........#.", "..........#.", "..........#.",
        "..........#.", "..........#.", "#.........#.", "#...........", "#...........", "............"}},
      {"the letter's ink inside the piece's bounds",
       {"............", "............", "............", "............", "............", "............",
        "#.....######", "#.....#.....", "#.....#..#..", "#.....#.....", "#.....######", "............"}},
      {"the piece too near the box's left",
       {"............", "............", "............", "............", "............", "............",
        "..####......", "..#..#......", "..####......", "............", "............", "............"}},
  };
  for (const Case& c : none) EXPECT_FALSE(detachedStopPiece(drawBox(c.rows), 12).has_value()) << c.what;

  // A speck further right than the stop is passed over; a filled blob has
  // no counter.
  const std::optional<InkPiece> blob = detachedStopPiece(
      drawBox({"##..........", "##..........", "##..........", "##..........", "##..........", "##..........",
               "##....###...", "##....###...", "##....###...", "............", ".........#..", "............"}),
      12);
  ASSERT_TRUE(blob.has_value());
  // Column 6 is the blob's left edge. The speck at column 9 would have given 9 had it been taken
  // as the rightmost piece.
  EXPECT_EQ(blob->x1, 6);
  EXPECT_EQ(blob->hole, 0);
  // The box claims 2 by 2 pixels but holds ink for only two, so it has to be refused before its
  // pixels are indexed.
  EXPECT_FALSE(detachedStopPiece({2, 2, {1, 0}}, 12).has_value());
}

// A second piece counts once it reaches 3 pixels in either direction: the 2 by 4 bar spoils the
// ring, the single pixel does not. The counter must be closed and larger than one pixel; the
// accepted rings have 4.
TEST(InkIsRing, WantsOneRingWithItsCounter) {
  struct Case {
    const char* what;
    std::vector<const char*> rows;
    bool expected;
  };
  // Character size 12: pieces under 3 pixels each way are specks.
  const Case cases[] = {
      {"a swollen ring", {".####.", "##..##", "##..##", ".####."}, true},
      {"a ring with a speck beside it", {".####...", "##..##..", "##..##..", ".####..#"}, true},
      {"a counter of one pixel", {".###.", "##.##", ".###."}, false},
      {"a filled blob", {".####.", "######", "######", ".####."}, false},
      {"a ring open on one side", {".####.", "##....", "##..##", ".####."}, false},
      {"a ring and a second piece", {".####..##", "##..##.##", "##..##.##", ".####..##"}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(inkIsRing(drawBox(c.rows), 12), c.expected) << c.what;
  // This ring passes at size 12, so the refusal comes from the character size of 0.
  EXPECT_FALSE(inkIsRing(drawBox({".####.", "##..##", "##..##", ".####."}), 0));
}

// Only a slim, upright piece close to the window's right edge counts as the missing left arc, and
// it must stand apart from both the letter and the top edge.
TEST(BrokenRingLeftArc, FindsTheArcBesideTheBox) {
  // Character size 20: the box's right arc lies just right of the window.
  const std::optional<InkPiece> arc = detachedArcFor({
      "............",
      "#........##.",
      "#.......##..",
      "#.......#...",
      "##......#...",
      ".##.....##..",
      "..##.....##.",
      "............",
  });
  ASSERT_TRUE(arc.has_value());
  // The letter's stroke in columns 0 to 3 is a separate piece and must not widen these bounds. One
  // blank column, 11, is left between the arc and the box.
  EXPECT_EQ((std::vector<int>{arc->x1, arc->y1, arc->x2, arc->y2}), (std::vector<int>{8, 1, 10, 6}));

  struct Case {
    const char* what;
    std::vector<const char*> rows;
  };
  // The first picture is the accepted arc carried up to row 0, so touching the top marks it as
  // part of a longer stroke. In the second, a single blank column parts the arc from the stroke at
  // column 6, which is too little.
  const Case none[] = {
      {"a stroke coming down from above",
       {".........#..", ".........##.", "........##..", "........#...", "........#...", "........##..",
        ".........##.", "............"}},
      {"a letter's stroke end right beside it",
       {"............", "......#..##.", "......#.##..", "......#.#...", "......#.#...", "......#.##..",
        ".........##.", "............"}},
      {"too far from the box",
       {"............", "...##.......", "..##........", "..#.........", "..#.........", "..##........",
        "...##.......", "............"}},
      {"wider than an arc",
       {"............", "....#######.", "....#######.", "....#######.", "....#######.", "....#######.",
        "....#######.", "............"}},
      {"too low for an arc",
       {"............", "............", "............", "............", "............", "........###.",
        "........###.", "............"}},
  };
  for (const Case& c : none) EXPECT_FALSE(detachedArcFor(c.rows).has_value()) << c.what;
}

// The shape bound is looser sideways than upwards. 21 by 12 is exactly 7/4 and passes, 22 by 12
// goes over, while 12 by 16 already exceeds the 5/4 allowed for height.
TEST(DetachedRingStop, TakesRingsSwollenSideways) {
  struct Case {
    const char* what;
    StopBlob blob;
    bool expected;
  };
  // Character size 40: 10 to 24 pixels each way.
  const Case cases[] = {
      {"round", {14, 14, 0, 40}, true},
      {"seven quarters as wide as high", {21, 12, 0, 40}, true},
      {"wider still", {22, 12, 0, 40}, false},
      {"taller than 5/4", {12, 16, 0, 40}, false},
      {"under a quarter of the size", {9, 9, 0, 40}, false},
      {"over three fifths", {25, 20, 0, 40}, false},
      {"off the bottom", {14, 14, 9, 40}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(detachedRingStop(c.blob), c.expected) << c.what;
}

}  // namespace
}  // namespace quvel::kestrun
