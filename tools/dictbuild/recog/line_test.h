#pragma once
// The line test of a recogniser set: lines of Japanese prose from the
// Japanese manual pages (roff stripped, ASCII made full-width) drawn at 8 to
// 14 pt at 300 dpi in a face, every third line set tight so that neighbours
// touch. Every character's ink box is a box of a TextLine (touching boxes
// united into one); the boxes are read one by one, the line is measured,
// and the line driver chooses the line's reading. Three readings are aligned
// with the text by edit distance and their errors counted by group: the
// box reader's first codes, the chosen list without the context passes,
// and the chosen list after all passes; with an English recogniser, also the
// chosen list after all passes with the English runs read again (the field
// marked as Japanese with European words). With half-width Latin the ASCII
// of the prose stays single-byte and is drawn in the face's Latin glyphs;
// its truth is the full-width code the recogniser answers with.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quvel::dictbuild {
class FontFace;
}
namespace quvel::langmodel {
struct CorrectorModels;
}

namespace quvel::dictbuild::recog {

using LineCodes = std::vector<std::uint16_t>;

enum LineGroup { kKanjiGroup, kHiraganaGroup, kKatakanaGroup, kSmallKanaGroup, kLatinDigitGroup, kGreekCyrillicGroup,
                 kSymbolGroup, kLineGroups };
const char* lineGroupName(int group);
LineGroup lineGroupOf(std::uint16_t code);

// Errors of readings against their texts, per group of the text's
// characters; insertions belong to no group.
struct LineTally {
  std::array<int, kLineGroups> chars{}, errors{};
  int insertions = 0;
  std::map<std::pair<std::uint16_t, std::uint16_t>, int> confusions;  // (text, read) substitutions
  int errorCount() const;
  int charCount() const;
  double rate() const;  // percent
};

// Aligns `read` with `truth` by edit distance and counts a substituted or
// left-out character of the truth as an error of its group.
void tallyLine(const LineCodes& truth, const LineCodes& read, LineTally& tally);

// The text of a gzip file; empty when it cannot be read.
std::string gunzipText(const std::filesystem::path& path);
// The text of a roff line without its escapes; empty for request lines.
std::string stripRoff(const std::string& line);
// Shift-JIS codes of a UTF-8 text: ASCII made full-width (kept single-byte,
// spaces too, with halfWidthLatin); spaces and what has no double-byte code
// left out.
LineCodes proseCodes(const std::string& text, bool halfWidthLatin = false);
// Up to `count` lines of at most `length` characters from the prose of the
// pages under `manuals`/man1 (in name order): text lines with at least 8
// Japanese characters.
std::vector<LineCodes> manualProseLines(const std::filesystem::path& manuals, std::size_t count, std::size_t length,
                                        bool halfWidthLatin = false);

// The pages manualProseLines(manuals, count, length) draws its lines
// from, in the same order.
std::vector<std::filesystem::path> manualProsePages(const std::filesystem::path& manuals, std::size_t count,
                                                    std::size_t length);

// The test's lines in one face: drawn (line i at 8 + i % 7 pt, every third
// tight), each box read by the box reader and the line measured; the
// recogniser's set must stay open while they are read. Lines that cannot be
// drawn or read are left out.
class DrawnLines {
 public:
  // vertical: lines set in columns, Latin words (single-byte codes) on their
  // side, turned a quarter turn right.
  DrawnLines(FontFace& face, const std::vector<LineCodes>& texts, bool vertical = false);
  ~DrawnLines();
  DrawnLines(const DrawnLines&) = delete;
  DrawnLines& operator=(const DrawnLines&) = delete;
  std::size_t size() const;
  const LineCodes& truth(std::size_t i) const;  // the characters with ink
  int unitedBoxes(std::size_t i) const;
  LineCodes boxReading(std::size_t i) const;    // the box reader's first codes
  // The line driver on a fresh field of line i's read boxes, with the
  // passes on the chosen lists or without them, and with the English runs
  // read again or not.
  LineCodes driverReading(std::size_t i, bool context, bool english = false) const;
  // The line driver with all passes, then the text corrector over its
  // chosen boxes (candidates read again from the line's image).
  LineCodes correctedReading(std::size_t i, const langmodel::CorrectorModels& models) const;

 private:
  struct Line;
  std::vector<std::unique_ptr<Line>> lines_;
};

enum LineReading { kBoxReader, kWithoutContext, kAllPasses, kWithEnglish, kCorrected, kLineReadings };
const char* lineReadingName(int reading);

struct LineTestFigures {
  std::string face;
  int lines = 0;        // lines drawn and read
  int unitedBoxes = 0;  // boxes that hold two or more touching characters
  // kWithEnglish empty without an English recogniser, kCorrected without
  // the corrector's files
  std::array<LineTally, kLineReadings> readings;
};

struct LineTestOptions {
  std::filesystem::path set;                       // the dictionary set
  std::filesystem::path manuals = "/usr/share/man/ja";
  std::vector<std::string> faces = {"ume-mincho", "ipa-mincho"};  // catalogue keys; the first is held out
  std::size_t lines = 200;                         // per face
  std::size_t skip = 0;                            // prose lines left out before them
  std::size_t length = 24;                         // characters per line at most
  bool halfWidthLatin = false;                     // the prose's ASCII drawn single-byte
  bool verticalLines = false;                      // each face once more in columns ("<face> V")
  std::filesystem::path englishMap;                // the English recogniser's map; empty: the set's
  std::filesystem::path corrector;                 // folder of Kanji_ngram and THREAD.DIC; empty: the set's
  std::function<void(const std::string&)> progress;
};

// Runs the test in every face installed; with the corrector's files, the
// lines are also read with the text corrector after all passes. False with a message when the set
// does not open or no prose is found; faces not installed are left out.
bool runLineTest(const LineTestOptions& options, std::vector<LineTestFigures>& out, std::string* error);

std::string lineTestText(const std::vector<LineTestFigures>& figures);
// The commonest substitutions of each reading, `most` a line.
std::string lineConfusionsText(const std::vector<LineTestFigures>& figures, int most);

}  // namespace quvel::dictbuild::recog
