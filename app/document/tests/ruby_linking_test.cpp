// Ruby and emphasis marks linked to their base characters, on small pages
// of one ruby line and one base line given as rectangles along the line.

#include "app/document/ruby_linking.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/core/tests/cell_fixtures.h"

namespace quvel::app {
namespace {

using namespace test;

struct Span {
  int begin;
  int end;
};

struct RubyCase {
  const char* name;
  const char* ruby;
  std::vector<Span> rubySpans;  // along the reading axis, one per ruby character
  const char* base;
  std::vector<Span> baseSpans;
  bool vertical;
  int rectSign;  // -1: Western indexes (negative) on the base characters
  std::vector<int> rubyLinks;
  std::vector<int> baseLinks;
  int groupAfter;
  const char* rubyAfter;  // the ruby characters afterwards
  std::uint32_t markerAfter;
};

// The page: ruby characters, their marker, base characters, their marker,
// the field end and the end cell. Each character has a rectangle of its
// own: its span along the line, 20 pixels across it.
struct RubyPage {
  Cells cells;
  std::vector<Rect> rects{Rect{}};
  int rubyCount = 0;
  int baseCount = 0;
  int rubyMarker() const { return rubyCount; }
  int baseStart() const { return rubyCount + 1; }
  int baseEnd() const { return rubyCount + 1 + baseCount; }
};

Rect spanRect(Span s, int across, bool vertical) {
  return vertical ? Rect{across, s.begin, across + 20, s.end} : Rect{s.begin, across, s.end, across + 20};
}

void addLine(RubyPage& page, const char* text, const std::vector<Span>& spans, int across, bool vertical, int sign) {
  Cells line = textCells(text);
  for (std::size_t i = 0; i < line.size(); ++i) {
    TextCell& cell = line[i];
    if (i < spans.size()) {
      page.rects.push_back(spanRect(spans[i], across, vertical));
      writeLe16(cell.bytes + kCellRectOffset, static_cast<std::uint16_t>(sign * int(page.rects.size() - 1)));
    } else {
      writeLe16(cell.bytes + kCellRectOffset, 0);
    }
  }
  page.cells += line;
}

RubyPage makePage(const RubyCase& c) {
  RubyPage page;
  addLine(page, c.ruby, c.rubySpans, 0, c.vertical, 1);
  page.rubyCount = static_cast<int>(page.cells.size());
  page.cells += rubyRunMarker(1);
  addLine(page, c.base, c.baseSpans, 30, c.vertical, c.rectSign);
  page.baseCount = static_cast<int>(page.cells.size()) - page.rubyCount - 1;
  page.cells += runMarker(1);
  page.cells += fieldEnd(1, c.vertical ? 0x80 : 0);
  page.cells += endCell();
  return page;
}

std::vector<int> links(const Cells& cells, int from, int to) {
  std::vector<int> out;
  for (int i = from; i < to; ++i) out.push_back(cellFieldNumber(cells[static_cast<std::size_t>(i)]));
  return out;
}

std::string characters(const Cells& cells, int from, int to) {
  std::string sjis;
  for (int i = from; i < to; ++i) {
    const std::uint16_t code = cellCode(cells[static_cast<std::size_t>(i)]);
    if (code > 0xFF) sjis += static_cast<char>(code >> 8);
    sjis += static_cast<char>(code & 0xFF);
  }
  return utf8(sjis);
}

TEST(LinkRubyToBase, PairsRubyAndMarksWithTheirBaseCharacters) {
  // Kanji 30 pixels wide from x = 100.
  const std::vector<Span> twoKanji{{100, 129}, {131, 160}};
  const std::vector<Span> threeKanji{{100, 129}, {131, 160}, {162, 191}};
  const RubyCase cases[] = {
      {"kana over two kanji", "かんじ", {{100, 110}, {112, 122}, {135, 145}}, "漢字", twoKanji, false, 1, {1, 1, 1},
       {-1, -1}, 2, "かんじ", kCellRubyLineEnd},
      {"the same down a vertical line", "かんじ", {{100, 110}, {112, 122}, {135, 145}}, "漢字", twoKanji, true, 1,
       {1, 1, 1}, {-1, -1}, 2, "かんじ", kCellRubyLineEnd},
      {"base characters of Western text", "かんじ", {{100, 110}, {112, 122}, {135, 145}}, "漢字", twoKanji, false, -1,
       {1, 1, 1}, {-1, -1}, 2, "かんじ", kCellRubyLineEnd},
      {"dots over three kanji", "・・・", {{110, 118}, {141, 149}, {172, 180}}, "漢字書", threeKanji, false, 1,
       {21001, 21002, 21003}, {-21001, -21002, -21003}, 4, "・・・", kEmphasisLineEnd},
      {"commas become 、", "，，", {{110, 118}, {141, 149}}, "漢字", twoKanji, false, 1, {25001, 25002},
       {-25001, -25002}, 3, "、、", kEmphasisLineEnd},
      {"two kana within the first of three kanji", "かな", {{100, 110}, {112, 122}}, "漢字書", threeKanji, false, 1,
       {1, 1}, {-1, 0, 0}, 2, "かな", kCellRubyLineEnd},
      {"ruby without rectangles", "かんじ", {}, "漢字", twoKanji, false, 1, {0, 0, 0}, {0, 0}, 1, "かんじ",
       kCellRubyLineEnd},
  };
  for (const RubyCase& c : cases) {
    SCOPED_TRACE(c.name);
    RubyPage page = makePage(c);
    std::int32_t group = 1;
    LinkRubyToBase(page.cells, 0, page.rubyMarker(), page.baseStart(), page.baseEnd(), page.rects,
                   c.vertical ? 128 : 0, group);
    EXPECT_EQ(links(page.cells, 0, page.rubyCount), c.rubyLinks);
    EXPECT_EQ(links(page.cells, page.baseStart(), page.baseEnd()), c.baseLinks);
    EXPECT_EQ(group, c.groupAfter);
    EXPECT_EQ(characters(page.cells, 0, page.rubyCount), c.rubyAfter);
    EXPECT_EQ(runMarkerLineEnd(page.cells[static_cast<std::size_t>(page.rubyMarker())]), c.markerAfter);
  }
}

TEST(LinkRubyToBase, AFieldDirectionOtherThan128IsHorizontal) {
  // Spans along y only: read as horizontal, every ruby rectangle begins at
  // x = 0, before the base line's right edges, so the group is the same.
  RubyCase c{"", "かんじ", {{100, 110}, {112, 122}, {135, 145}}, "漢字", {{100, 129}, {131, 160}}, true, 1, {}, {}, 0,
             "", 0};
  RubyPage page = makePage(c);
  std::int32_t group = 5;
  LinkRubyToBase(page.cells, 0, page.rubyMarker(), page.baseStart(), page.baseEnd(), page.rects, 0xFF, group);
  EXPECT_EQ(group, 6);
  EXPECT_EQ(links(page.cells, 0, page.rubyCount), (std::vector<int>{5, 5, 5}));
}

TEST(LinkRubyToBase, ReadsNoRectangleOutsideTheBlock) {
  // Indexes past the block (and a ranged call past the cells) are treated as
  // characters without rectangles.
  RubyCase c{"", "かんじ", {{100, 110}, {112, 122}, {135, 145}}, "漢字", {{100, 129}, {131, 160}}, false, 1, {}, {}, 0,
             "", 0};
  RubyPage page = makePage(c);
  for (int i = 0; i < page.rubyCount; ++i) writeLe16(page.cells[static_cast<std::size_t>(i)].bytes + kCellRectOffset, 900);
  std::int32_t group = 1;
  LinkRubyToBase(page.cells, 0, page.rubyMarker(), page.baseStart(), page.baseEnd() + 50, page.rects, 0, group);
  EXPECT_EQ(group, 1);
  EXPECT_EQ(links(page.cells, 0, page.rubyCount), (std::vector<int>{0, 0, 0}));
}

}  // namespace
}  // namespace quvel::app
