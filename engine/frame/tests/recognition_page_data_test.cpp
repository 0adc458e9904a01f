// Pages read end to end with the generated dictionary set, laid out by
// GetLayout from the caller's areas and read by GetRecg: Japanese paragraphs
// and a picture, and a page whose text stream must carry its spaces, line
// feeds and ruby.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/frame/fixtures/recognition_page.h"
#include "engine/frame/tests/started_engine.h"
#include "engine/layout/measures/recognition_switches.h"
#include "engine/linerecog/lang_reject_dictionary.h"
#include "platform/alloc/alloc.h"
#include "platform/base/byte_order.h"
#include "tools/dictbuild/recog/reject_corpus.h"
#include "tools/dictbuild/text_render.h"
#include "tools/dictbuild/tests/test_fonts.h"

namespace {

namespace fs = std::filesystem;
namespace rp = recognitionpage;
namespace db = quvel::dictbuild;

// The character accuracy of the page reached at the first measurement;
// raise it as recognition improves, never lower it.
constexpr double kAccuracyFloor = 0.95;
// The share of correctly read characters of held-out prose that the reject
// dictionary marks, at most.
constexpr double kMaxCorrectMarked = 0.03;

constexpr std::uint16_t kSpace = 0x8140;
constexpr std::uint16_t kOpen = 0x8169;   // （
constexpr std::uint16_t kClose = 0x816A;  // ）

// Line 1 (indented, full), line 2 (ends the paragraph), line 3 (English
// words inside Japanese, the field's last line). The ruby かんじ stands over
// the 漢字 that open line 1.
constexpr const char* kLines[] = {
    "　漢字の読み方は辞書で調べることができるが、文の流れの中で覚えると忘れにくい。毎日少しずつ新しい",
    "言葉を書き写し、声に出して読むことにしている。",
    "今日はＨＥＬＬＯ　ＷＯＲＬＤという見出しの記事を読んだ。",
};
constexpr const char* kRuby = "かんじ";

struct TextPage {
  db::BitImage bits;
  quvel::Rect area{};
  CPICT_INFO image{};
};

// Places one line of `text` at em size `em` from (x, baseline).
std::vector<db::PlacedChar> placeLine(db::FontFace& face, const char* text, double em, double x, double baseline,
                                      int line) {
  const std::vector<std::uint16_t> codes = db::codesFromUtf8(text);
  const std::vector<db::RunGlyph> run = db::shapeCodes(face, codes, false);
  return db::placeRun(face, run, em, false, x, baseline, 0, line);
}

// Where the lines of a page at the renderer's default A4 setting go.
struct PageGeometry {
  db::PageSpec pageSetup;
  double em = 0;
  int width = 0;
  int height = 0;
  double margin = 0;
  double pitch = 0;
  double firstBaseline = 0;

  explicit PageGeometry(const db::FontFace& face)
      : em(pageSetup.pointSize * pageSetup.dpi / 72.0),
        width(static_cast<int>(pageSetup.widthInch * pageSetup.dpi)),
        height(static_cast<int>(pageSetup.heightInch * pageSetup.dpi)),
        margin(pageSetup.marginInch * pageSetup.dpi),
        pitch(pageSetup.linePitchEm * em),
        firstBaseline(margin + em + face.ascender() * em) {}

  // The text area over `lines` lines.
  quvel::Rect area(std::size_t lines) const {
    return {static_cast<int>(margin) - 30, static_cast<int>(margin) - 10, width - static_cast<int>(margin) + 30,
            static_cast<int>(firstBaseline + static_cast<double>(lines) * pitch)};
  }
  // Places `lines` one under another from the left margin.
  std::vector<db::PlacedChar> place(db::FontFace& face, const std::vector<const char*>& lines) const {
    std::vector<db::PlacedChar> text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const auto line = placeLine(face, lines[i], em, margin, firstBaseline + static_cast<double>(i) * pitch,
                                  static_cast<int>(i));
      text.insert(text.end(), line.begin(), line.end());
    }
    return text;
  }
};

// The engine's record over a drawn page.
CPICT_INFO pictureOf(db::BitImage& bits, int dpi) {
  CPICT_INFO image{};
  image.pixels = bits.bits.data();
  image.width = bits.width;
  image.height = bits.height;
  image.bytesPerRow = bits.bytesPerRow;
  image.bitsPerPixel = 1;
  image.xResolution = image.yResolution = static_cast<std::int16_t>(dpi);
  return image;
}

void renderTextPage(db::FontFace& face, TextPage& page) {
  const PageGeometry g(face);
  const std::vector<db::PlacedChar> text = g.place(face, {kLines[0], kLines[1], kLines[2]});
  // The ruby: half size, centred over the two kanji after the indent, its
  // baseline a little above the top of line 1's em cells.
  const double rubyEm = g.em / 2;
  const double rubyBaseline = g.firstBaseline - face.ascender() * g.em - 0.1 * g.em + face.descender() * rubyEm;
  const auto ruby = placeLine(face, kRuby, rubyEm, g.margin + 2 * g.em - 1.5 * rubyEm, rubyBaseline, 3);
  db::RenderedText body = db::renderPlaced(face, text, g.em, g.width, g.height, db::Degradation{}, false);
  const db::RenderedText small = db::renderPlaced(face, ruby, rubyEm, g.width, g.height, db::Degradation{}, false);
  for (std::size_t i = 0; i < body.bits.bits.size(); ++i) body.bits.bits[i] |= small.bits.bits[i];
  page.bits = std::move(body.bits);
  page.area = g.area(3);
  page.image = pictureOf(page.bits, g.pageSetup.dpi);
}

// A text area that asks for spaces, natural line feeds and ruby in the text.
int layOutTextPage(const TextPage& page) {
  AreaAttributes text = rp::textAreaAttributes();
  text.outputSpaces = 1;
  text.insertRuby = 1;
  text.recogLevel = 2;  // a line feed where a line ends its paragraph
  return rp::layOutAreas(page.image, page.area, text, nullptr);
}

// The stream's lines: characters (spaces included) and line feeds (0x0A),
// each line ending at a line-end marker.
std::vector<std::vector<std::uint16_t>> streamLines(const rp::Reading& reading) {
  std::vector<std::vector<std::uint16_t>> out(1);
  const auto cells = readTextCells({reading.cells.data(), static_cast<std::size_t>(reading.param.cellCount)});
  for (const TextCellFields& c : cells) {
    if (c.sort == TextCellSort::Character) out.back().push_back(c.code);
    if (c.sort == TextCellSort::Control && c.code == 0x0A) out.back().push_back(0x0A);
    if (c.sort == TextCellSort::LineEnd || c.sort == TextCellSort::FieldEnd) out.emplace_back();
  }
  std::erase_if(out, [](const auto& line) { return line.empty(); });
  return out;
}

bool isFullWidthLatin(std::uint16_t c) { return c >= 0x8260 && c <= 0x829A; }

std::string dump(const std::vector<std::uint16_t>& line) {
  std::string s;
  for (std::uint16_t c : line) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X ", c);
    s += buf;
  }
  return s;
}

class RecognitionPage : public dorvane::test::StartedEngineTest {
 protected:
  RecognitionPage() : StartedEngineTest("recognition-page") {}
};

TEST_F(RecognitionPage, GetRecgReadsALaidOutPage) {
  REQUIRE_FACE(face, "ipa-gothic");
  rp::Page page;
  rp::renderPage(*face, page);
  ASSERT_GE(page.truthLines.size(), 6u);
  ASSERT_EQ(rp::layOutPage(page), 1);

  rp::Reading reading;
  ASSERT_EQ(reading.read(), 0);
  EXPECT_EQ(reading.param.englishEngine, 2);
  EXPECT_EQ(GetRecgOutputTruncated(), 0);
  const auto lines = reading.lines();
  ASSERT_FALSE(lines.empty());

  // At least one line of running text comes back exactly.
  bool exact = false;
  for (const auto& truth : page.truthLines) {
    for (const auto& line : lines) exact = exact || line == truth;
  }
  EXPECT_TRUE(exact);

  const double accuracy = rp::characterAccuracy(rp::joined(page.truthLines), rp::joined(lines));
  RecordProperty("character_accuracy", std::to_string(accuracy));
  std::printf("character accuracy %.4f over %zu characters\n", accuracy, rp::joined(page.truthLines).size());
  EXPECT_GE(accuracy, kAccuracyFloor);

  // Nothing is read from the picture.
  for (int i = 1; i <= reading.param.rectCount; ++i) {
    const CellRect& r = reading.rects[static_cast<std::size_t>(i)];
    const bool inside = r.x1 >= page.picture.x1 && r.x2 <= page.picture.x2 && r.y1 >= page.picture.y1 &&
                        r.y2 <= page.picture.y2;
    EXPECT_FALSE(inside) << "rectangle " << i;
  }
}

// With the font switch the characters of a page in a Mincho face and of one
// in a Gothic face reach the cells as typeface classes 1 and 2 (font value
// = class + 1), and the line-end and field-end markers carry their line's
// and field's class.
TEST_F(RecognitionPage, FontClassesOfMinchoAndGothicPages) {
  struct Case {
    const char* face;
    std::int16_t value;
  };
  for (const Case c : {Case{"ipa-mincho", 1}, Case{"ipa-gothic", 2}}) {
    SCOPED_TRACE(c.face);
    REQUIRE_FACE(face, c.face);
    rp::Page page;
    rp::renderPage(*face, page);
    ASSERT_EQ(rp::layOutPage(page), 1);
    rp::Reading reading;
    ASSERT_EQ(reading.read(1), 0);
    int characters = 0, right = 0, markers = 0, markersRight = 0;
    for (int i = 0; i < reading.param.cellCount; ++i) {
      const TextCell& raw = reading.cells[static_cast<std::size_t>(i)];
      const TextCellFields cell = readTextCell(raw);
      const auto font = static_cast<std::int16_t>(quvel::readLe16(raw.bytes + 8));
      if (cell.sort == TextCellSort::Character && cell.rectIndex > 0) {
        ++characters;
        right += font == c.value;
      } else if (cell.sort == TextCellSort::LineEnd || cell.sort == TextCellSort::FieldEnd) {
        ++markers;
        markersRight += font == c.value;
      }
    }
    std::printf("%s: %d of %d characters, %d of %d markers of class %d\n", c.face, right, characters, markersRight,
                markers, c.value);
    EXPECT_GT(characters, 100);
    EXPECT_GE(right, characters * 9 / 10);
    EXPECT_GE(markersRight, markers * 9 / 10);
  }
}

// The read characters, each with its mark (a negative confidence).
struct MarkedChar {
  std::uint16_t code;
  bool marked;
};

std::vector<MarkedChar> markedChars(const rp::Reading& reading) {
  std::vector<MarkedChar> out;
  for (const TextCellFields& c : readTextCells({reading.cells.data(), static_cast<std::size_t>(reading.param.cellCount)}))
    if (c.sort == TextCellSort::Character && c.code != 0x8140 && c.code != 0x20) out.push_back({c.code, c.confidence < 0});
  return out;
}

// For each read character: true when the alignment with the truth by edit
// distance pairs it with the same character, false when it stands for
// another one (a misread); insertions are left out (-1).
std::vector<int> readCorrectness(const std::vector<std::uint16_t>& truth, const std::vector<MarkedChar>& read) {
  const std::size_t n = truth.size(), m = read.size();
  std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1));
  for (std::size_t i = 0; i <= n; ++i) d[i][0] = static_cast<int>(i);
  for (std::size_t j = 0; j <= m; ++j) d[0][j] = static_cast<int>(j);
  for (std::size_t i = 1; i <= n; ++i)
    for (std::size_t j = 1; j <= m; ++j)
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (truth[i - 1] == read[j - 1].code ? 0 : 1)});
  std::vector<int> out(m, -1);
  for (std::size_t i = n, j = m; i > 0 && j > 0;) {
    if (d[i][j] == d[i - 1][j - 1] + (truth[i - 1] == read[j - 1].code ? 0 : 1)) {
      out[j - 1] = truth[i - 1] == read[j - 1].code ? 1 : 0;
      --i, --j;
    } else if (d[i][j] == d[i - 1][j] + 1) {
      --i;
    } else {
      --j;
    }
  }
  return out;
}

// Prose of manual pages that the reject dictionary's build holds out for
// testing (the same pages in the reduced and the full build), about
// `chars` characters in lines of at most 40, a line for each run between
// spaces.
std::vector<std::uint16_t> heldOutProse(std::size_t chars) {
  namespace rc = quvel::dictbuild::recog;
  std::vector<fs::path> pages;
  std::string error;
  if (!rc::packageManualPages("/var/lib/dpkg/info", {"manpages-ja", "manpages-ja-dev"}, "/usr/share/man/ja", pages,
                              &error))
    return {};
  if (pages.size() > 300) pages.resize(300);
  std::vector<std::uint16_t> codes;
  // A break of the corpus (a space) ends the page's line as well: the
  // reject pass runs before spaces are put back into a line.
  for (const rc::CorpusLine& line : rc::readRejectCorpus(pages).test) {
    std::size_t inLine = 0;
    for (std::uint16_t code : line) {
      if (code == rc::kCorpusBreak || inLine == 40) {
        codes.push_back(quvel::dictbuild::kNewlineCode);
        inLine = 0;
      }
      if (code != rc::kCorpusBreak) codes.push_back(code), ++inLine;
    }
    codes.push_back(quvel::dictbuild::kNewlineCode);
    if (codes.size() >= chars) break;
  }
  return codes;
}

struct MarkFigures {
  int right = 0, rightMarked = 0, wrong = 0, wrongMarked = 0;
  int rightMarkedAlone = 0;  // marked correct characters with no misread beside them
  double rightShare() const { return right ? double(rightMarked) / right : 0; }
  double wrongShare() const { return wrong ? double(wrongMarked) / wrong : 0; }
  MarkFigures& operator+=(const MarkFigures& o) {
    right += o.right, rightMarked += o.rightMarked, wrong += o.wrong, wrongMarked += o.wrongMarked;
    rightMarkedAlone += o.rightMarkedAlone;
    return *this;
  }
};

// Reads the page with reject output 2 with the reject dictionary and
// without it, and counts the marks that the dictionary added, on correctly
// read characters and on misreads. The layout reads the fields it decides
// on, so the mode is set before it.
MarkFigures dictionaryMarks(const rp::Page& page, const fs::path& dictionary) {
  MarkFigures f;
  EXPECT_EQ(loadLangRejectDic(dictionary.c_str()), 1) << dictionary;
  EXPECT_EQ(SetRejectoutRecog(2), 2);
  EXPECT_EQ(rp::layOutPage(page), 1);
  rp::Reading with;
  EXPECT_EQ(with.read(), 0);
  freeLangRejectDic();
  EXPECT_EQ(rp::layOutPage(page), 1);
  rp::Reading without;
  EXPECT_EQ(without.read(), 0);
  SetRejectoutRecog(0);
  const std::vector<MarkedChar> marked = markedChars(with), plain = markedChars(without);
  EXPECT_EQ(marked.size(), plain.size());
  if (marked.size() != plain.size()) return f;
  const std::vector<int> correct = readCorrectness(rp::joined(page.truthLines), marked);
  for (std::size_t i = 0; i < marked.size(); ++i) {
    EXPECT_EQ(marked[i].code, plain[i].code);
    const bool byDictionary = marked[i].marked && !plain[i].marked;
    const bool besideMisread = (i > 0 && correct[i - 1] != 1) || (i + 1 < marked.size() && correct[i + 1] != 1);
    if (correct[i] == 1) f.right++, f.rightMarked += byDictionary, f.rightMarkedAlone += byDictionary && !besideMisread;
    if (correct[i] == 0) f.wrong++, f.wrongMarked += byDictionary;
  }
  return f;
}

// With reject output 2 the reject dictionary adds marks to the recogniser's
// own: about 1 % of the correctly read characters of held-out prose of its
// kind, and a larger share of the misreads. A page holds a few misreads
// only, so the shares are taken over several pages.
TEST_F(RecognitionPage, RejectDictionaryMarksMisreadsMoreThanCorrectCharacters) {
  constexpr int kHeldOutPages = 4;
  REQUIRE_FACE(face, "ipa-gothic");
  const fs::path dictionary = fs::path(std::getenv("QUVEL_DATA_DIR")) / "LangRjct.dic";
  const std::vector<std::uint16_t> prose = heldOutProse(kHeldOutPages * 1500);
  ASSERT_GE(prose.size(), 1000u) << "no held-out manual pages (manpages-ja)";
  // Pages of the prose one after another, each from where the last ended.
  MarkFigures f;
  std::vector<std::uint16_t> rest = prose;
  for (int p = 0; p < kHeldOutPages && !rest.empty(); ++p) {
    rp::Page page;
    rp::renderPage(*face, page, rest);
    ASSERT_GT(page.rendered.placed, 0u);
    const MarkFigures one = dictionaryMarks(page, dictionary);
    std::printf("held-out page %d: %d of %d correct characters marked, %d of %d misreads\n", p, one.rightMarked, one.right,
                one.wrongMarked, one.wrong);
    f += one;
    rest.erase(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(std::min(rest.size(), page.rendered.placed)));
  }
  const double alone = f.right ? double(f.rightMarkedAlone) / f.right : 0;
  std::printf("held-out prose: reject dictionary marks %d of %d correct characters (%.2f %%; %d, %.2f %%, with no "
              "misread beside them), %d of %d misreads (%.1f %%)\n",
              f.rightMarked, f.right, 100 * f.rightShare(), f.rightMarkedAlone, 100 * alone, f.wrongMarked, f.wrong,
              100 * f.wrongShare());
  RecordProperty("reject_marks_correct", std::to_string(f.rightShare()));
  RecordProperty("reject_marks_correct_alone", std::to_string(alone));
  RecordProperty("reject_marks_misread", std::to_string(f.wrongShare()));
  // A misread makes the pairs on both sides of it rare, so its correct
  // neighbours are marked too. The bound is the figure first measured with
  // the full build's dictionary (2.7 %; 1.0 % with the reduced one): lower
  // it as the dictionary improves, never raise it.
  EXPECT_LE(f.rightShare(), kMaxCorrectMarked);
  ASSERT_GT(f.wrong, 0);
  // Misreads into rare symbols and letters of other scripts are judged
  // (the full and the reduced build both mark some); a misread whose pairs
  // the manuals show, or a run of misreads with no common pair beside it,
  // is not.
  EXPECT_GT(f.wrongShare(), 2 * f.rightShare());

  // Everyday prose is far from the manuals the counts come from: measured
  // for the record, not held to the rate.
  rp::Page everyday;
  rp::renderPage(*face, everyday);
  const MarkFigures e = dictionaryMarks(everyday, dictionary);
  std::printf("everyday prose: reject dictionary marks %d of %d correct characters (%.2f %%), %d of %d misreads (%.1f %%)\n",
              e.rightMarked, e.right, 100 * e.rightShare(), e.wrongMarked, e.wrong, 100 * e.wrongShare());
}

// An indented paragraph with ruby over its first kanji, a paragraph break,
// and English words in full-width letters inside Japanese text: the stream
// carries the indent as a space, a line feed only where a paragraph ends,
// one space between the English words, and the ruby inside the line it
// annotates between the caller's marks.
TEST_F(RecognitionPage, SpacesLineFeedsAndRubyFollowThePage) {
  REQUIRE_FACE(face, "ipa-gothic");
  TextPage page;
  renderTextPage(*face, page);
  ASSERT_EQ(layOutTextPage(page), 1);

  rp::Reading reading;
  reading.charKinds = CharKindData{{"", "\x81\x69", "\x81\x6A"}};  // "", "（", "）"
  ASSERT_EQ(reading.read(), 0);
  const auto lines = streamLines(reading);
  ASSERT_EQ(lines.size(), 3u) << "the ruby line is folded away; first line: " << dump(lines.front());

  // The indent is one space; the ruby follows the two kanji between the marks.
  const auto& first = lines[0];
  ASSERT_GE(first.size(), 8u) << dump(first);
  EXPECT_EQ(first[0], kSpace);
  EXPECT_NE(first[1], kSpace);
  EXPECT_EQ(first[3], kOpen) << dump(first);
  const auto close = std::find(first.begin() + 4, first.end(), kClose);
  ASSERT_NE(close, first.end());
  EXPECT_GE(close - (first.begin() + 4), 2);
  EXPECT_LE(close - (first.begin() + 4), 4);

  // A line feed only where the paragraph ends, and after the field.
  EXPECT_EQ(std::count(first.begin(), first.end(), 0x0A), 0);
  EXPECT_EQ(lines[1].back(), 0x0A);
  EXPECT_EQ(lines[2].back(), 0x0A);

  // One space between the English words, none between their letters.
  const auto& english = lines[2];
  std::vector<std::size_t> spaces;
  for (std::size_t i = 0; i < english.size(); ++i) {
    if (english[i] == kSpace) spaces.push_back(i);
  }
  ASSERT_EQ(spaces.size(), 1u) << dump(english);
  const std::size_t at = spaces[0];
  ASSERT_TRUE(at >= 2 && at + 2 < english.size());
  EXPECT_TRUE(isFullWidthLatin(english[at - 1]) && isFullWidthLatin(english[at + 1])) << dump(english);
}

// A page of text lines drawn one under another from the left margin, the
// ink of each line kept.
struct LinesPage {
  db::BitImage bits;
  std::vector<std::vector<std::uint16_t>> truth;  // codes of each line
  std::vector<quvel::Rect> ink;                   // ink of each line
  quvel::Rect area{};
  CPICT_INFO image{};
};

void renderLines(db::FontFace& face, const std::vector<const char*>& lines, LinesPage& page) {
  const PageGeometry g(face);
  db::RenderedText body = db::renderPlaced(face, g.place(face, lines), g.em, g.width, g.height, db::Degradation{}, false);
  page.truth.assign(lines.size(), {});
  page.ink.assign(lines.size(), quvel::Rect{g.width, g.height, 0, 0});
  for (const db::CharTruth& c : body.chars) {
    if (!c.ink) continue;
    const auto i = static_cast<std::size_t>(c.line);
    page.truth[i].push_back(c.code);
    quvel::Rect& r = page.ink[i];
    r = {std::min(r.x1, c.ink->x1), std::min(r.y1, c.ink->y1), std::max(r.x2, c.ink->x2), std::max(r.y2, c.ink->y2)};
  }
  page.bits = std::move(body.bits);
  page.area = g.area(lines.size());
  page.image = pictureOf(page.bits, g.pageSetup.dpi);
}

// Leans line i to the right by `degrees`, as italic type: each row of its
// band moves right by (bottom - row) tan(degrees).
void slantLine(LinesPage& page, std::size_t i, double degrees) {
  const quvel::Rect r = page.ink[i];
  const double t = std::tan(degrees * 3.141592653589793 / 180);
  for (int y = r.y1; y <= r.y2; ++y) {
    const int shift = static_cast<int>((r.y2 - y) * t);
    for (int x = r.x2; x >= r.x1; --x) {
      const bool black = page.bits.black(x, y);
      page.bits.set(x, y, false);
      page.bits.set(x + shift, y, black);
    }
  }
  page.ink[i].x2 += static_cast<int>((r.y2 - r.y1) * t);
}

// The best character accuracy of any read line against the truth line.
double bestLineAccuracy(const std::vector<std::uint16_t>& truth, const std::vector<std::vector<std::uint16_t>>& read) {
  double best = 0;
  for (const auto& line : read) best = std::max(best, rp::characterAccuracy(truth, line));
  return best;
}

// The error rate of the middle line of a three-line paragraph leaning
// right by `degrees`, read with the oblique pass off and on.
std::array<double, 2> italicLineErrors(db::FontFace& face, int degrees) {
  LinesPage page;
  renderLines(face, {kLines[0], "言葉を書き写し、声に出して読むことにしている。毎日の積み重ねが大切だ。", kLines[2]}, page);
  slantLine(page, 1, degrees);
  std::array<double, 2> errors{1, 1};
  for (const int oblique : {0, 1}) {
    SetObliqueRecog(oblique);
    rp::Reading reading;
    if (rp::layOutAreas(page.image, page.area, rp::textAreaAttributes(), nullptr) == 1 && reading.read() == 0) {
      errors[static_cast<std::size_t>(oblique)] = 1.0 - bestLineAccuracy(page.truth[1], reading.lines());
    }
  }
  SetObliqueRecog(0);
  return errors;
}

// A paragraph with one line in italics, in a Gothic and a Mincho face: the
// error rates go to the output. Sheared upright by the pass, the italic line
// reads as the same line does upright, so with the pass it is read at least
// as well as without it, and better wherever the slant spoils the plain
// reading.
TEST_F(RecognitionPage, ObliquePassReadsAnItalicLineBetter) {
  for (const char* key : {"ipa-gothic", "ipa-mincho"}) {
    SCOPED_TRACE(key);
    auto face = ::quvel::dictbuild::testing::openTestFace(key);
    if (!face) {
      ADD_FAILURE() << key << " is not installed (scripts/install-deps.sh)";
      continue;
    }
    const double upright = italicLineErrors(*face, 0)[0];
    std::printf("%s, the line upright, error rate: %.4f\n", key, upright);
    for (const int degrees : {12, 16, 20}) {
      const std::array<double, 2> errors = italicLineErrors(*face, degrees);
      std::printf("%s, italic line at %d degrees, error rate: %.4f oblique pass off, %.4f on\n", key, degrees,
                  errors[0], errors[1]);
      RecordProperty(std::string(key) + "_italic_error_off_" + std::to_string(degrees), std::to_string(errors[0]));
      RecordProperty(std::string(key) + "_italic_error_on_" + std::to_string(degrees), std::to_string(errors[1]));
      EXPECT_LE(errors[1], upright) << degrees << " degrees";
      EXPECT_LE(errors[1], errors[0]) << degrees << " degrees";
      if (errors[0] > upright) {
        EXPECT_LT(errors[1], errors[0]) << degrees << " degrees";
      }
    }
  }
}

// A five-character heading over a paragraph: the first sentence is the
// paragraph's first line, two bytes per character and a final 0.
TEST_F(RecognitionPage, FirstSentenceIsTheParagraphsFirstLine) {
  REQUIRE_FACE(face, "ipa-gothic");
  LinesPage page;
  renderLines(*face, {"第一章概要", kLines[1], "漢字の読み方は辞書で調べることができるが、文の流れの中で覚える。"}, page);
  ASSERT_EQ(rp::layOutAreas(page.image, page.area, rp::textAreaAttributes(), nullptr), 1);

  char* text = nullptr;
  int length = 0;
  ASSERT_EQ(FirstSentence(&text, &length, 10, nullptr), 1);
  ASSERT_NE(text, nullptr);
  const std::vector<std::uint16_t>& truth = page.truth[1];
  std::vector<std::uint16_t> read;
  for (int i = 0; i + 1 < length; i += 2) {
    read.push_back(static_cast<std::uint16_t>(static_cast<std::uint8_t>(text[i]) << 8 | static_cast<std::uint8_t>(text[i + 1])));
  }
  EXPECT_EQ(length % 2, 1);
  EXPECT_EQ(text[length - 1], 0);
  const double accuracy = rp::characterAccuracy(truth, read);
  std::printf("first sentence: %zu characters, accuracy %.4f against the paragraph's first line\n", read.size(),
              accuracy);
  EXPECT_GE(accuracy, 0.9) << dump(read);
  EXPECT_GT(rp::characterAccuracy(truth, read), rp::characterAccuracy(page.truth[0], read));
  FREE(text, static_cast<std::size_t>(length));

  // Nothing on the page is as long as 100 characters.
  text = reinterpret_cast<char*>(1);
  EXPECT_EQ(FirstSentence(&text, &length, 100, nullptr), 0);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(length, 0);
}

}  // namespace
