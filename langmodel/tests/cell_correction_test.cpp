// Correction of cells: runs are cut at fields, tabs and line feeds, only the
// code bytes of character cells change, and only to a code offered for the
// cell's own rectangle.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <span>

#include "langmodel/cell_correction.h"
#include "langmodel/fixtures/model_fixture.h"
#include "langmodel/tests/model_folder.h"
#include "platform/base/byte_order.h"

namespace quvel::langmodel {
namespace {

using testing::codesOf;

// A run read by the engine as `engine`, whose character `at` has a box
// reading the codes of `offers` at one distance, best first.
struct OneBoxCase {
  const char* engine;
  std::size_t at;
  const char* offers;
  const char* expected;
};

// A run read by the engine as `engine`, in a line written as `vertical`
// says, on a page whose rows came in pairs or not.
struct VerticalPairedCase {
  const char* engine;
  bool vertical, pairedRows;
  const char* expected;
};

class CellCorrectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    models_ = openCorrectorModels(folder_.file("THREAD.DIC"), folder_.file("Kanji_ngram"), nullptr);
    ASSERT_NE(models_, nullptr);
    rects_.push_back({0, 0, 0, 0});  // the placeholder
  }

  // Character cells of `text`, each with its own rectangle of `size`
  // pixels; the reader offers `offers` for some of them.
  void addText(const std::string& text, int size = 40) {
    for (std::uint16_t code : codesOf(text)) {
      rects_.push_back({x_, 0, x_ + size - 1, size - 1});
      x_ += 50;
      CharacterCell c;
      c.code = code;
      c.rectIndex = static_cast<std::int16_t>(rects_.size() - 1);
      c.color = 0x123456;
      c.attribute = 7;
      c.confidence = 5;
      TextCell cell{};
      writeCharacterCell(cell, c);
      cells_.push_back(cell);
    }
  }
  void clearText() {
    cells_.clear();
    rects_.resize(1);
    offers_.clear();
    x_ = 0;
  }
  void expectCorrected(std::span<const OneBoxCase> cases) {
    for (const OneBoxCase& c : cases) {
      clearText();
      addText(c.engine);
      offer(c.at + 1, c.offers, 700);
      correct();
      EXPECT_EQ(text(), sjis(c.expected)) << c.engine;
    }
  }
  // Corrects with the fixture's model counting `extraLines` besides its own.
  void useModel(NgramSettings settings, const std::vector<std::string>& extraLines,
                const std::vector<std::string>& extraWords = {}) {
    models_.reset();
    testing::writeFixtureModels(folder_.path(), settings, extraLines, extraWords);
    models_ = openCorrectorModels(folder_.file("THREAD.DIC"), folder_.file("Kanji_ngram"), nullptr);
    ASSERT_NE(models_, nullptr);
  }
  // A fresh text reading `engine`, whose first `mark` stands in a small box
  // from row `top` that lists only that mark.
  void addTextWithSmallMark(const std::string& engine, const std::string& mark, int top) {
    clearText();
    const std::size_t at = engine.find(mark);
    addText(engine.substr(0, at));
    addText(mark, 12);
    rects_.back().y1 = top;
    rects_.back().y2 = top + 11;
    offer(rects_.size() - 1, mark, 700);
    addText(engine.substr(at + mark.size()));
  }
  void addMarker(std::uint8_t kind, std::uint8_t direction = 0, std::uint16_t position = markerPosition(1, 1)) {
    TextCell cell{};
    writeMarkerCell(cell, MarkerCell{kind, position, direction, 3, 0});
    cells_.push_back(cell);
  }
  void setRectIndex(std::size_t cell, std::int16_t index) {
    writeLe16(cells_[cell].bytes + kCellRectOffset, static_cast<std::uint16_t>(index));
  }
  void offer(std::size_t rect, const std::string& codes, std::uint16_t distance) {
    for (std::uint16_t c : codesOf(codes)) offers_[rect].push_back({c, distance});
  }
  CorrectionFigures correct() {
    const CandidateReader read = [this](const CellRect& r, std::vector<ReadCandidate>& out) {
      const auto at = static_cast<std::size_t>(&r - rects_.data());
      ++reads_;
      if (auto it = offers_.find(at); it != offers_.end()) out = it->second;
    };
    return correctCells(cells_, rects_, *models_, read, false, marks_, blobs_, dots_, {pairedRows_, lightPrint_});
  }
  // Corrects a page of `lines` fields, each reading `line`, whose boxes
  // read only the engine's codes.
  CorrectionFigures readPage(const char* line, int lines) {
    clearText();
    for (int i = 0; i < lines; ++i) {
      addText(line);
      addMarker(kCellFieldEnd);
    }
    for (std::size_t cell = 0, rect = 1; cell < cells_.size(); ++cell) {
      const TextCellFields f = readTextCell(cells_[cell]);
      if (f.sort == TextCellSort::Character) offers_[rect++].push_back({f.code, 700});
    }
    return correct();
  }
  // Cells of `text` whose boxes each read only their own code.
  void addReadText(const std::string& text) {
    const std::size_t first = rects_.size();
    addText(text);
    const std::vector<std::uint16_t> codes = codesOf(text);
    for (std::size_t i = 0; i < codes.size(); ++i) offers_[first + i].push_back({codes[i], 700});
  }
  // Corrects `engine`, whose third character's box reads `offers` and
  // shows `mark` in its corner.
  std::string readThirdWithMark(const char* engine, const char* offers, CornerMark mark) {
    clearText();
    addText(engine);
    offer(3, offers, 700);
    marks_ = [mark](const CellRect&) { return mark; };
    correct();
    return text();
  }
  std::string text() const {
    std::string out;
    for (const TextCell& c : cells_) {
      const TextCellFields f = readTextCell(c);
      if (f.sort == TextCellSort::Character) out += {char(f.code >> 8), char(f.code & 0xFF)};
      else out += '|';
    }
    return out;
  }
  static std::string sjis(const std::string& utf8) {
    std::string out;
    for (std::uint16_t c : codesOf(utf8)) out += {char(c >> 8), char(c & 0xFF)};
    return out;
  }

  testing::ModelFolder folder_{"langmodel_cells"};
  std::unique_ptr<CorrectorModels> models_;
  std::vector<TextCell> cells_;
  std::vector<CellRect> rects_;
  std::map<std::size_t, std::vector<ReadCandidate>> offers_;
  int x_ = 0, reads_ = 0;
  MarkReader marks_;
  BlobReader blobs_;
  DotsReader dots_;
  bool pairedRows_ = false;
  bool lightPrint_ = false;
};

// The model's text starts its lines with つと and has っと only inside words.
// A table cell's text may begin inside a word: its box reading っ stays.
// A text field's first run, and a cell's run after a space, are read as
// starting a text.
TEST_F(CellCorrectionTest, ATableCellsTextMayBeginInsideAWord) {
  NgramSettings settings;
  settings.engineBonus = 0.0f;  // the model alone chooses between equal boxes
  settings.sizeWeight = 0.0f;
  useModel(settings, {"つと", "やっと", "もっと", "きっと", "ずっと", "さっと", "そっと", "ほっと", "はっと", "ぐっと"});
  constexpr std::uint16_t kTextField = markerPosition(1, 0xFF), kTableCell = markerPosition(2, 3);
  const struct {
    const char* before;  // text before the run in its field ("" none)
    std::uint16_t field;
    const char* expected;
  } cases[] = {
      {"", kTableCell, "っと"},
      {"", kTextField, "つと"},
      {"あ　", kTableCell, "あ　つと"},
  };
  for (const auto& c : cases) {
    clearText();
    addText(c.before);
    const std::size_t first = rects_.size();
    addText("っと");
    offer(first, "っつ", 700);
    addMarker(kCellLineEnd);
    addMarker(kCellFieldEnd, 0, c.field);
    correct();
    EXPECT_EQ(text(), sjis(c.expected) + "||") << c.before << " " << c.field;
  }
}

// A table cell's text may end inside a word as well (ゲッ|ト across two
// cells): its box reading ッ stays. A text field's run, and a cell's run
// before a space, end a text. A table cell's lone mark keeps the engine's
// reading, which a text field's lone character does not.
TEST_F(CellCorrectionTest, ATableCellsTextMayEndInsideAWordAndKeepsALoneMark) {
  NgramSettings settings;
  settings.engineBonus = 0.0f;  // the model alone chooses between equal boxes
  settings.sizeWeight = 0.0f;
  useModel(settings, {"ゲツ", "ゲツ", "ゲット", "ターゲット", "ゲッター", "ゲットする", "０", "０", "０"});
  constexpr std::uint16_t kTextField = markerPosition(1, 0xFF), kTableCell = markerPosition(2, 3);
  const struct {
    const char* engine;
    const char* after;  // text after the run in its field ("" none)
    const char* offers;
    std::uint16_t field;
    const char* expected;
  } cases[] = {
      {"ゲッ", "", "ッツ", kTableCell, "ゲッ"},
      {"ゲッ", "", "ッツ", kTextField, "ゲツ"},
      {"ゲッ", "　あ", "ッツ", kTableCell, "ゲツ　あ"},
      {"。", "", "。０", kTableCell, "。"},
      {"。", "", "。０", kTextField, "０"},
  };
  for (const auto& c : cases) {
    clearText();
    addText(c.engine);
    offer(rects_.size() - 1, c.offers, 700);
    addText(c.after);
    addMarker(kCellLineEnd);
    addMarker(kCellFieldEnd, 0, c.field);
    correct();
    EXPECT_EQ(text(), sjis(c.expected) + "||") << c.engine << c.after << " " << c.field;
  }
}

// A table cell opening with the engine's ー before katakana begins inside
// a katakana word: the model's liking for 一 at a text's start does not
// turn it. A text field's run starts a text.
TEST_F(CellCorrectionTest, ATableCellsOpeningLongVowelStays) {
  NgramSettings settings;
  settings.engineBonus = 0.0f;
  settings.sizeWeight = 0.0f;
  useModel(settings, {"一パ", "一パ", "一パ", "一つ", "一部", "スーパー"});
  constexpr std::uint16_t kTextField = markerPosition(1, 0xFF), kTableCell = markerPosition(2, 3);
  for (const auto& [field, expected] : {std::pair{kTableCell, "ーパ"}, std::pair{kTextField, "一パ"}}) {
    clearText();
    addText("ーパ");
    offer(1, "ー一", 700);
    addMarker(kCellLineEnd);
    addMarker(kCellFieldEnd, 0, field);
    correct();
    EXPECT_EQ(text(), sjis(expected) + "||") << field;
  }
}

TEST_F(CellCorrectionTest, ChangesOnlyTheCodeBytesOfOfferedCandidates) {
  addText("ダィアログを開く");
  addMarker(kCellLineEnd);
  addText("ファイル");
  addMarker(kCellFieldEnd);
  // ィ (rect 2) reads ィ, イ; the box of ル (rect 12) offers only itself.
  offer(2, "ィイ", 700);
  offers_[2][1].distance = 720;
  offer(12, "ル", 650);
  const std::vector<TextCell> before = cells_;
  const CorrectionFigures figures = correct();
  EXPECT_EQ(text(), sjis("ダイアログを開く") + "|" + sjis("ファイル") + "|");
  EXPECT_EQ(figures.cellsChanged, 1);
  EXPECT_EQ(figures.cellsRead, 2);
  EXPECT_EQ(reads_, 12);  // every character cell with a rectangle is asked
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    const bool changed = i == 1;
    // Everything past the two code bytes stays, in every cell.
    EXPECT_EQ(std::memcmp(cells_[i].bytes + 2, before[i].bytes + 2, kTextCellSize - 2), 0) << i;
    EXPECT_EQ(std::memcmp(cells_[i].bytes, before[i].bytes, 2) != 0, changed) << i;
  }
}

TEST_F(CellCorrectionTest, KeepsCellsWithoutCandidatesOrRectangles) {
  addText("ダィアログ");
  // A rectangle index outside the block and one of 0 (ruby): not read.
  setRectIndex(0, 30000);
  setRectIndex(1, 0);
  offer(1, "ィイ", 700);
  const std::string before = text();
  EXPECT_EQ(correct().cellsChanged, 0);
  EXPECT_EQ(text(), before);
}

TEST_F(CellCorrectionTest, KeepsTheEngineReadingUnlessTheModelFindsItFarLessLikely) {
  // Each box reads both codes at the same distance; the engine chose the
  // first. After "グを" the model has 見 twice as often as 開: not enough
  // to undo the engine. 口 it has never seen after the run's start.
  const OneBoxCase cases[] = {
      {"ログを開", 3, "開見", "ログを開"},
      {"口グを見る", 0, "口ロ", "ログを見る"},
  };
  expectCorrected(cases);
}

TEST_F(CellCorrectionTest, KeepsAnUnderscoreOfALatinWordThatItsBoxReadsAsADash) {
  // The bar's box offers the minus first and the underscore far behind:
  // in a Latin word the underscore stays and is not read again; between
  // kana its box is read like any other.
  addText("ｄｈ＿ｍａｋｅ");
  offers_[3] = {{0x817C, 700}, {0x8151, 1500}};
  correct();
  EXPECT_EQ(text(), sjis("ｄｈ＿ｍａｋｅ"));
  EXPECT_EQ(reads_, 6);
  clearText();
  addText("ます＿なんて");
  correct();
  EXPECT_EQ(reads_, 6 + 6);
}

TEST_F(CellCorrectionTest, KeepsTheBracketsOfAFootnoteMark) {
  // The closing bracket's box offers the minus first: after ［ and digits
  // both brackets stay and are not read again; a ］ after a word is read
  // like any other box.
  addText("です［４３］ｄｈ");
  offers_[5] = {{0x817C, 700}, {0x816E, 900}};
  correct();
  EXPECT_EQ(text(), sjis("です［４３］ｄｈ"));
  EXPECT_EQ(reads_, 8 - 2);
  clearText();
  addText("です［ｄｈ］ｄｈ");
  correct();
  EXPECT_EQ(reads_, 6 + 8);
}

TEST_F(CellCorrectionTest, TakesACornerBracketForALatinLetterOnlyWhereItsBoxHangsFromTheLine) {
  // The model knows 「コマンド」 and no r before コマンド; the first box reads
  // ｒ and 「 alike. Where it stands on the foot of the line and begins
  // below its top (an r), the bracket is not offered; where it hangs from
  // the top and ends above the foot, the words decide.
  useModel({}, {"「コマンド」を使う。", "「コマンド」を見る。"});
  struct Case {
    const char* name;
    int top, bottom;  // the box's rows on a line of rows 0..39
    const char* expected;
  };
  const Case cases[] = {
      {"an r on the base line", 14, 37, "ｒコマンド"},
      {"a 1 from top to foot", 2, 38, "ｒコマンド"},
      {"a bracket's place", 0, 26, "「コマンド"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearText();
    addText("ｒコマンド");
    rects_[1].y1 = c.top;
    rects_[1].y2 = c.bottom;
    offer(1, "ｒ「", 700);
    correct();
    EXPECT_EQ(text(), sjis(c.expected));
  }
}

TEST_F(CellCorrectionTest, KeepsTheFullWidthBarTheEngineSetApart) {
  // The bar's box offers ー first: the engine's ― after hiragana stays and
  // is not read again; inside a katakana word it is read like any other.
  addText("ファイルです―なので");
  offers_[7] = {{0x815B, 700}, {0x815C, 900}};
  correct();
  EXPECT_EQ(text(), sjis("ファイルです―なので"));
  EXPECT_EQ(reads_, 9);
  clearText();
  addText("パッケ―ジ");
  offers_[4] = {{0x815B, 700}, {0x815C, 900}};
  correct();
  EXPECT_EQ(reads_, 9 + 5);
}

TEST_F(CellCorrectionTest, KeepsTheVoicingMarkTheBoxShows) {
  // The model knows プロント only; フ's box reads プ as near as フ.
  useModel({}, {"プロント", "プロントの", "のプロント"});
  const auto read = [&](CornerMark mark) {
    clearText();
    addText("のフロント");
    offer(2, "フプ", 700);
    marks_ = [mark](const CellRect&) { return mark; };
    correct();
    return text();
  };
  // A corner with ink apart decides nothing: the words choose.
  EXPECT_EQ(read(CornerMark::Other), sjis("のプロント"));
  // A corner without ink apart holds no ring.
  EXPECT_EQ(read(CornerMark::None), sjis("のフロント"));
}

TEST_F(CellCorrectionTest, ReadsTheRingLightPrintBrokeUp) {
  // The model knows バック only. A broken ring keeps the engine's パ, and
  // beside the engine's ハ or バ (the ring's arcs dropped or read as ゛)
  // it offers パ, which the words then take; ticks keep バ.
  useModel({}, {"バック", "のバック", "バックの"});
  EXPECT_EQ(readThirdWithMark("アンパックの", "パバハ", CornerMark::BrokenRing), sjis("アンパックの"));
  EXPECT_EQ(readThirdWithMark("アンパックの", "パバハ", CornerMark::Other), sjis("アンバックの"));
  useModel({}, {"パック", "のパック", "パックの"});
  EXPECT_EQ(readThirdWithMark("アンバックの", "バ", CornerMark::BrokenRing), sjis("アンパックの"));
  EXPECT_EQ(readThirdWithMark("アンハックの", "ハ", CornerMark::BrokenRing), sjis("アンパックの"));
  EXPECT_EQ(readThirdWithMark("アンバックの", "バ", CornerMark::Ticks), sjis("アンバックの"));
}

TEST_F(CellCorrectionTest, LetsTheWordsChooseSuWhoseBarAPairedRowsPageBroke) {
  // The fax breaks the bar of す, and its end reads as two strokes in ゛'s
  // place. On a page of paired rows the words then choose す; the ticks
  // still keep ず on other pages, and ド (whose plain form has no bar
  // reaching the corner) on every page.
  useModel({}, {"生成する", "アントの"});
  const struct {
    const char* engine;
    const char* offers;
    bool pairedRows;
    const char* expected;
  } cases[] = {
      {"生成ずる", "ずす", true, "生成する"}, {"生成ずる", "ずす", false, "生成ずる"},
      {"アンドの", "ドト", true, "アンドの"},
  };
  for (const auto& c : cases) {
    pairedRows_ = c.pairedRows;
    EXPECT_EQ(readThirdWithMark(c.engine, c.offers, CornerMark::Ticks), sjis(c.expected)) << c.engine;
  }
}

TEST_F(CellCorrectionTest, LetsALexiconWordChooseTheMarkHeavyPrintSwallowed) {
  // The model knows バック only; the lexicon spells アンパック. Where heavy
  // strokes swallowed the mark, the engine's パ keeps its word against バ
  // (which its box reads nearer); elsewhere the words of the model choose.
  useModel({}, {"バック", "のバック", "バックの"}, {"アンパック"});
  EXPECT_EQ(readThirdWithMark("アンパックの", "バパ", CornerMark::Swallowed), sjis("アンパックの"));
  EXPECT_EQ(readThirdWithMark("アンパックの", "バパ", CornerMark::Other), sjis("アンバックの"));
  // The engine's バ, its box offering nothing else: パ is offered where it
  // spells the word, and the model, knowing パック too, takes it.
  useModel({}, {"パック", "のパック", "パックの", "バック"}, {"アンパック"});
  EXPECT_EQ(readThirdWithMark("アンバックの", "バ", CornerMark::Swallowed), sjis("アンパックの"));
  EXPECT_EQ(readThirdWithMark("アンバックの", "バ", CornerMark::Other), sjis("アンバックの"));
  // A word of four characters is too short to choose by.
  useModel({}, {"パック", "のパック", "パックの", "バック"}, {"アンパッ"});
  EXPECT_EQ(readThirdWithMark("アンバックの", "バ", CornerMark::Swallowed), sjis("アンバックの"));
}

TEST_F(CellCorrectionTest, KeepsTheRingReadingOfABareCornerAgainstThePlainForm) {
  // The engine read パ (its words spell アンパック) in a box whose ring light
  // print broke off: the box reads ハ far nearer, and the model knows ハック.
  // The bare corner keeps パ against ハ, not against the ticks of バ,
  // which the words may still ask for.
  useModel({}, {"ハック", "のハック", "ハックの", "バック", "のバック", "バックの"});
  const auto read = [&](const char* offers, CornerMark mark) {
    clearText();
    addText("アンパックの");
    offers_[3] = {};
    std::uint16_t distance = 700;
    for (std::uint16_t c : codesOf(offers)) offers_[3].push_back({c, distance}), distance += 600;
    marks_ = [mark](const CellRect&) { return mark; };
    correct();
    return text();
  };
  EXPECT_EQ(read("ハパ", CornerMark::Other), sjis("アンハックの"));
  EXPECT_EQ(read("ハパ", CornerMark::None), sjis("アンパックの"));
  EXPECT_EQ(read("バパ", CornerMark::None), sjis("アンバックの"));
}

TEST_F(CellCorrectionTest, TakesGreekLettersOnlyBesideLettersOfTheirScript) {
  // The model has seen γ in a Greek word, after 見る and after を見; it has
  // never seen the full stop "．". Each box reads both codes at the same
  // distance; the engine chose the first.
  useModel({}, {"αβγを見る", "ログを見るγ", "αを見γ"});
  const OneBoxCase cases[] = {
      // Not offered beside Japanese text, although the model prefers it.
      {"ログを見る．", 5, "．γ", "ログを見る．"},
      // Beside another Greek letter it is.
      {"αβｙを見る", 2, "ｙγ", "αβγを見る"},
      // The engine's own lone Greek letter earns no bonus: the model's
      // mild preference decides.
      {"ログを見γ", 4, "γる", "ログを見る"},
  };
  expectCorrected(cases);
}

TEST_F(CellCorrectionTest, LetsTheTextDecideBetweenKanaAndKanjiTwins) {
  // The engine's reading is the only code its box offers; its twin is
  // weighed all the same.
  const OneBoxCase cases[] = {
      {"力タログを見る", 0, "力", "カタログを見る"},
      {"イメ一ジを読む", 2, "一", "イメージを読む"},
      {"ログを見る", 0, "ロ", "ログを見る"},
  };
  expectCorrected(cases);
  // Upright in vertical text, ー no longer looks like 一.
  clearText();
  addText("イメ一ジを読む");
  addMarker(kCellLineEnd, cellDirectionCode(1));
  offer(3, "一", 700);
  correct();
  EXPECT_EQ(text(), sjis("イメ一ジを読む") + "|");

  // A colon on its side in vertical text reads ¨; there the words decide
  // for ：, while horizontal text keeps the engine's ¨.
  useModel({}, {"以下のファイルがあります：", "次のログを見る："});
  for (const bool vertical : {true, false}) {
    clearText();
    addText("ファイルがあります¨");
    addMarker(kCellLineEnd, cellDirectionCode(vertical ? 1 : 0));
    offer(10, "¨", 700);
    correct();
    EXPECT_EQ(text(), sjis(vertical ? "ファイルがあります：" : "ファイルがあります¨") + "|") << vertical;
  }
}

TEST_F(CellCorrectionTest, ReadsAVerticalBoxOfTwoDotsSideBySideAsAColonNotABracket) {
  // A colon on its side in heavy print reads ¨ with （ beside it, or （
  // itself: where the box holds two dots side by side, no bracket is read
  // and ： is offered beside the engine's （. A box of one arc (a real
  // parenthesis) keeps its reading, and so does horizontal text.
  useModel({}, {"ログがあります：", "ファイルがあります（ログ）", "ファイルがあります（表）",
                "ファイルがあります（図）", "次のログを見る："});
  const struct {
    const char* engine;
    std::size_t box;  // the rectangle of the mark
    const char* offers;
    bool vertical, twoDots;
    const char* expected;
  } cases[] = {
      {"ファイルがあります¨表", 10, "¨（", true, true, "ファイルがあります：表"},
      {"ファイルがあります¨表", 10, "¨（", true, false, "ファイルがあります（表"},
      {"次のログを見る（", 8, "（", true, true, "次のログを見る："},
      {"次のログを見る（", 8, "（", true, false, "次のログを見る（"},
      {"次のログを見る（", 8, "（", false, true, "次のログを見る（"},
  };
  for (const auto& c : cases) {
    clearText();
    addText(c.engine);
    addMarker(kCellLineEnd, cellDirectionCode(c.vertical ? 1 : 0));
    offer(c.box, c.offers, 700);
    // The box reads （ nearer than the engine's own reading.
    if (offers_[c.box].size() > 1) offers_[c.box][1].distance = 600;
    dots_ = [&](const CellRect& r) { return c.twoDots && &r == &rects_[c.box]; };
    correct();
    EXPECT_EQ(text(), sjis(c.expected) + "|") << c.engine << " vertical " << c.vertical << " dots " << c.twoDots;
  }
}

TEST_F(CellCorrectionTest, LetsTheTextDecideWhereTheBoxReadingMissesAStroke) {
  // The box reads the engine's kanji near and the kanji of one stroke more
  // far behind, beyond the margin (自 read as 白, 中 as 巾): the fuller one
  // is weighed at the engine's distance all the same. One way only: the
  // engine's fuller kanji does not bring the shorter one along.
  useModel({}, {"自動で読む", "空白を見る", "中を見る"});
  struct Case {
    const char* engine;
    std::size_t at;
    const char* near;
    const char* far;
    const char* expected;
  };
  const Case cases[] = {
      {"白動で読む", 0, "白", "自", "自動で読む"},
      {"巾を見る", 0, "巾", "中", "中を見る"},
      {"空白を見る", 1, "白", "自", "空白を見る"},
      {"空自を見る", 1, "自", "", "空自を見る"},
  };
  for (const Case& c : cases) {
    clearText();
    addText(c.engine);
    offer(c.at + 1, c.near, 240);
    offer(c.at + 1, c.far, 1000);
    correct();
    EXPECT_EQ(text(), sjis(c.expected)) << c.engine;
  }
}

TEST_F(CellCorrectionTest, LetsTheTextFindTheCharacterBlurHides) {
  // Blurred print: the box reads わ, ね, ≧, り, こ, 子 or ♯ and lists
  // nothing of the character it hides (れ, と, リ, に, イ, ド), which the
  // line's words bring back. The engine's reading stays where its own words
  // hold it (かわり, ですね, a formula's ≧, ここ), and 子 after a kanji
  // stays the end of a compound even where the words would take イ.
  useModel({}, {"これを使う", "されます", "することがある", "ディレクトリーを作る", "かわりに使う",
                "ですね", "ａ≧ｂ", "あります", "以下にインストールする", "ここで見る", "ドライバーを読む",
                "電子を見る", "イメールのイメール"});
  struct Case {
    const char* engine;
    std::size_t at;
    const char* offers;
    const char* expected;
  };
  const Case cases[] = {
      {"こわを使う", 1, "わゎ", "これを使う"},
      {"さねます", 1, "ねゎ", "されます"},
      {"するこ≧がある", 3, "≧七", "することがある"},
      {"ディレクトりーを作る", 5, "り９", "ディレクトリーを作る"},
      {"かわりに使う", 1, "わゎ", "かわりに使う"},
      {"ですね", 2, "ねゎ", "ですね"},
      {"ａ≧ｂ", 1, "≧七", "ａ≧ｂ"},
      {"あります", 1, "り９", "あります"},
      {"以下こインストールする", 2, "こ", "以下にインストールする"},
      {"以下に子ンストールする", 3, "子", "以下にインストールする"},
      {"ここで見る", 1, "こ", "ここで見る"},
      {"♯ライバーを読む", 0, "♯", "ドライバーを読む"},
      {"爾子メールを見る", 1, "子", "爾子メールを見る"},
  };
  for (const Case& c : cases) {
    clearText();
    addText(c.engine);
    offer(c.at + 1, c.offers, 700);
    correct();
    EXPECT_EQ(text(), sjis(c.expected)) << c.engine;
  }
}

TEST_F(CellCorrectionTest, LetsTheTextFindTheStopAPairedRowsPageReadAsAComma) {
  // A fax keeps a stroke or a speck or two of 。's thin ring, which reads 、
  // or ． and lists nothing else. On a page of paired rows the words bring
  // the stop back
  // after a sentence; a comma the words hold stays, and so does a mark
  // after another mark (noise), before a Latin word or a word space, and
  // every mark of a page whose rows did not come in pairs.
  useModel({}, {"説明します。次に見る", "これは、次に見る", "説明します、ｄｅｂ"});
  struct Case {
    const char* before;
    const char* mark;
    const char* after;
    bool pairedRows;
    const char* expected;
  };
  const Case cases[] = {
      {"説明します", "、", "次に見る", true, "。"},   {"説明します", "．", "次に見る", true, "。"},
      {"これは", "、", "次に見る", true, "、"},       {"説明します。", "、", "次に見る", true, "、"},
      {"説明します", "、", "ｄｅｂ", true, "、"},     {"説明します", "、", "　次に見る", true, "、"},
      {"説明します", "、", "次に見る", false, "、"},
  };
  for (const Case& c : cases) {
    clearText();
    addText(c.before);
    addText(c.mark, 12);
    offer(rects_.size() - 1, c.mark, 700);
    addText(c.after);
    pairedRows_ = c.pairedRows;
    correct();
    EXPECT_EQ(text(), sjis(std::string(c.before) + c.expected + c.after)) << c.before << c.mark << c.after;
  }
}

TEST_F(CellCorrectionTest, LetsTheTextFindTheKanaAPairedRowsPageLostStrokesOf) {
  // A fax loses the thin strokes of こ and に between the rows it keeps:
  // the boxes read 二 and 匚 and list nothing else. On a page of paired
  // rows the words bring the kana back; a 二 the words hold stays, and so
  // does every reading of a page whose rows did not come in pairs.
  useModel({}, {"することです", "この二つを見る", "ここにある"});
  struct Case {
    const char* engine;
    const char* offer;
    bool pairedRows;
    const char* expected;
  };
  const Case cases[] = {
      {"する二とです", "二", true, "することです"}, {"ここ匚ある", "匚", true, "ここにある"},
      {"ここ匚ある", "匚", false, "ここ匚ある"},     {"この二つを見る", "二", true, "この二つを見る"},
  };
  for (const Case& c : cases) {
    clearText();
    addText(c.engine);
    offer(3, c.offer, 700);
    pairedRows_ = c.pairedRows;
    correct();
    EXPECT_EQ(text(), sjis(c.expected)) << c.engine << " " << c.pairedRows;
  }
}

TEST_F(CellCorrectionTest, LetsTheTextFindTheKanaLightPrintBrokeOpen) {
  // A light threshold parts the foot of る's loop from its stroke: the box
  // reads ろ and lists う, not る; a broken し reads じ and lists ぢ, and
  // 用 without its bars reads 川. On light print the words bring る, し and
  // 用 back; a ろ or じ the words hold stays, and so does every reading of a
  // page that is not light print.
  useModel({}, {"必要がある", "見るところ", "変更したい", "同じです", "使用する"});
  struct Case {
    const char* engine;
    std::size_t at;
    const char* offers;
    bool light;
    const char* expected;
  };
  const Case cases[] = {
      {"必要があろ", 4, "ろう", true, "必要がある"}, {"見るところ", 4, "ろう", true, "見るところ"},
      {"必要があろ", 4, "ろう", false, "必要があろ"}, {"変更じたい", 2, "じぢ", true, "変更したい"},
      {"同じです", 1, "じぢ", true, "同じです"},      {"変更じたい", 2, "じぢ", false, "変更じたい"},
      {"使川する", 1, "川州", true, "使用する"},
  };
  for (const Case& c : cases) {
    clearText();
    addText(c.engine);
    offer(c.at + 1, c.offers, 700);
    lightPrint_ = c.light;
    correct();
    EXPECT_EQ(text(), sjis(c.expected)) << c.engine << " " << c.light;
  }
}

TEST_F(CellCorrectionTest, LetsTheWordFindTheKanaAPairedRowsPageLeftTooLittleInkOf) {
  // A fax leaves ジ of パッケージ a few dots the box reads as ン, listing
  // nothing like ジ. On a page of paired rows the word around it brings ジ
  // back, found also where its first kana lost its ring (ハ: one such
  // place on a page is too few for the ring to come back, as before); a
  // word the text holds as read stays, and so does every reading of a
  // page whose rows did not come in pairs.
  useModel({}, {"パッケージを作る", "パターンを作る"}, {"パッケージ", "パターン"});
  const struct {
    const char* engine;
    bool pairedRows;
    const char* expected;
  } cases[] = {
      {"パッケーンを作る", true, "パッケージを作る"}, {"ハッケーンを作る", true, "ハッケージを作る"},
      {"パッケーンを作る", false, "パッケーンを作る"}, {"パターンを作る", true, "パターンを作る"},
  };
  for (const auto& c : cases) {
    clearText();
    addReadText(c.engine);
    pairedRows_ = c.pairedRows;
    correct();
    EXPECT_EQ(text(), sjis(c.expected)) << c.engine << " " << c.pairedRows;
  }
}

TEST_F(CellCorrectionTest, LetsVerticalTextFindTheKanaAPairedRowsPageLeftOnlyTheStemOf) {
  // A fax keeps only the upright stem of ト and し, which in vertical text
  // reads as the long vowel mark and lists nothing else. In vertical text
  // on a page of paired rows the words bring ト or ド (its ゛ gone with
  // the stroke) back after katakana and し after a kanji or hiragana; the
  // bar of a katakana word stays, and so does every bar of horizontal text
  // or of a page whose rows did not come in pairs.
  useModel({}, {"インストールする", "少しだけ使う", "データを使う", "ビルドする"});
  const VerticalPairedCase cases[] = {
      {"インスーールする", true, true, "インストールする"},  {"少ーだけ使う", true, true, "少しだけ使う"},
      {"ビルーする", true, true, "ビルドする"},
      {"データを使う", true, true, "データを使う"},          {"少ーだけ使う", false, true, "少ーだけ使う"},
      {"インスーールする", true, false, "インスーールする"},
  };
  for (const auto& c : cases) {
    clearText();
    addReadText(c.engine);
    addMarker(kCellLineEnd, cellDirectionCode(c.vertical ? 1 : 0));
    pairedRows_ = c.pairedRows;
    correct();
    EXPECT_EQ(text(), sjis(c.expected) + "|") << c.engine << " vertical " << c.vertical;
  }
}

TEST_F(CellCorrectionTest, LetsVerticalTextFindTheOneAFaxOrLightPrintLeftOnlyTheSerifOf) {
  // A fax, or a light threshold that takes the hairline bar, keeps only the
  // wedge at the end of a serif face's 一, which reads 、 (in light print
  // also 。) and lists nothing else. In vertical text on a page of paired
  // rows or of light print the words bring 一 back; a comma the words hold
  // stays, and so does the mark of horizontal text and of a page that is
  // neither.
  useModel({}, {"通常一緒に使う", "これは、次に見る"});
  const struct {
    const char* engine;
    const char* mark;
    bool vertical, pairedRows, light;
    const char* expected;
  } cases[] = {
      {"通常、緒に使う", "、", true, true, false, "通常一緒に使う"},
      {"通常、緒に使う", "、", false, true, false, "通常、緒に使う"},
      {"通常、緒に使う", "、", true, false, false, "通常、緒に使う"},
      {"これは、次に見る", "、", true, true, false, "これは、次に見る"},
      {"通常、緒に使う", "、", true, false, true, "通常一緒に使う"},
      {"通常。緒に使う", "。", true, false, true, "通常一緒に使う"},
      {"通常、緒に使う", "、", false, false, true, "通常、緒に使う"},
      {"これは、次に見る", "、", true, false, true, "これは、次に見る"},
  };
  for (const auto& c : cases) {
    addTextWithSmallMark(c.engine, c.mark, 0);
    addMarker(kCellLineEnd, cellDirectionCode(c.vertical ? 1 : 0));
    pairedRows_ = c.pairedRows;
    lightPrint_ = c.light;
    correct();
    EXPECT_EQ(text(), sjis(c.expected) + "|")
        << c.engine << " vertical " << c.vertical << " paired " << c.pairedRows << " light " << c.light;
  }
}

TEST_F(CellCorrectionTest, LetsHorizontalLightPrintFindTheOneWhoseWedgeStandsMidLine) {
  // In horizontal text the wedge a light threshold leaves of a serif 一
  // stands at mid-height, where 、 and 。 do not: there the words bring 一
  // back. A mark at the line's foot stays, and so does one near another
  // mark (noise) or beside a character the model never saw by 一.
  useModel({}, {"通常一緒に使う", "これは、次に見る"});
  const struct {
    const char* engine;
    const char* mark;
    int top;  // of the mark's box, in a line of rows 0 to 39
    const char* expected;
  } cases[] = {
      {"通常、緒に使う", "、", 14, "通常一緒に使う"},
      {"通常・緒に使う", "・", 14, "通常一緒に使う"},
      {"通常、緒に使う", "、", 28, "通常、緒に使う"},
      {"通常、緒、使う", "、", 14, "通常、緒、使う"},
      {"次に見る・緒に", "・", 14, "次に見る・緒に"},
  };
  for (const auto& c : cases) {
    addTextWithSmallMark(c.engine, c.mark, c.top);
    addMarker(kCellLineEnd, cellDirectionCode(0));
    lightPrint_ = true;
    correct();
    EXPECT_EQ(text(), sjis(c.expected) + "|") << c.engine << " top " << c.top;
  }
}

TEST_F(CellCorrectionTest, OffersNoSmallMarkInAFullSizeBox) {
  // A swollen 開 read as 閑 whose box lists the blot-like marks before 開:
  // they would fill the list; in a box of the full size they take no place.
  addText("ダイアログを閑く");
  offer(7, "閑．、。，開", 700);
  correct();
  EXPECT_EQ(text(), sjis("ダイアログを開く"));

  // A box of a mark's own size still reads the marks.
  useModel({}, {"ログを見る。"});
  clearText();
  addText("ログを見る");
  addText("・", 12);
  offer(6, "・。", 700);
  correct();
  EXPECT_EQ(text(), sjis("ログを見る。"));
  // The same box at the full size: 。 is not offered.
  clearText();
  addText("ログを見る・");
  offer(6, "・。", 700);
  correct();
  EXPECT_EQ(text(), sjis("ログを見る・"));
}

TEST_F(CellCorrectionTest, OffersNoStrokeHeavyPrintMakesOfAComma) {
  // The model has seen 丶 and ヽ after を and never a mark; the mark's box
  // lists the strokes heavy print makes of 、 first. The engine's mark
  // stays, and so does the engine's own stroke.
  useModel({}, {"ログを丶見る", "ログをヽ見る"});
  for (const char* mark : {"、", "〟", "ヽ"}) {
    clearText();
    addText("ログを");
    addText(mark, 12);
    addText("見る");
    offer(4, "丶ヽ｀、〟", 700);
    correct();
    EXPECT_EQ(text(), sjis(std::string("ログを") + mark + "見る")) << mark;
  }
}

TEST_F(CellCorrectionTest, ListsNearTiesBeyondTheUsualCount) {
  // 開 is the box's seventh reading: listed while it lies within two score
  // units (distanceScale 120: 240) of the best, not when farther.
  const std::pair<std::uint16_t, const char*> cases[] = {{900, "ダイアログを開く"}, {1000, "ダイアログを閑く"}};
  for (const auto& [distance, expected] : cases) {
    clearText();
    addText("ダイアログを閑く");
    offer(7, "閑間閣闇関閥", 700);
    offer(7, "開", distance);
    correct();
    EXPECT_EQ(text(), sjis(expected)) << distance;
  }
}

TEST_F(CellCorrectionTest, ListsFartherReadingsInSmallPrint) {
  // 開 lies 4.6 score units (550) below the box's best reading 閑: beyond
  // the usual margin of four, within the wide one of six. Small print (a
  // standard size under 36 pixels: 10.5 points at 200 dpi, 9 points at 300)
  // lists it and the words take it; larger print keeps the engine's reading.
  const std::pair<int, const char*> cases[] = {{24, "ダイアログを開く"}, {35, "ダイアログを開く"},
                                               {36, "ダイアログを閑く"}, {48, "ダイアログを閑く"}};
  for (const auto& [size, expected] : cases) {
    clearText();
    addText("ダイアログを閑く", size);
    offer(7, "閑", 700);
    offer(7, "開", 1250);
    correct();
    EXPECT_EQ(text(), sjis(expected)) << size;
  }
  // A run of fewer than three boxes does not judge its size: a lone small
  // box is no small print.
  useModel({}, {"開く"});
  clearText();
  addText("閑く", 24);
  offer(1, "閑", 700);
  offer(1, "開", 1250);
  correct();
  EXPECT_EQ(text(), sjis("閑く"));
}

TEST_F(CellCorrectionTest, ReadsLostVoicingMarksOnlyWhereAPageLosesSeveral) {
  // The model has seen ファイルで見る; each box reads only the engine's
  // code. A page asking for ゛ in one or two places keeps its reading;
  // three are a page that loses its marks (light print), and all take で.
  useModel({}, {"ファイルで見る", "ログで見る"});
  const std::pair<int, const char*> cases[] = {{1, "ファイルて見る"}, {2, "ファイルて見る"}, {3, "ファイルで見る"}};
  for (const auto& [lines, expected] : cases) {
    readPage("ファイルて見る", lines);
    std::string page;
    for (int i = 0; i < lines; ++i) page += sjis(expected) + "|";
    EXPECT_EQ(text(), page) << lines;
  }
  // A page whose marks survive reads as the engine read it.
  EXPECT_EQ(readPage("ファイルで見る", 3).cellsChanged, 0);
}

TEST_F(CellCorrectionTest, ReadsTheLostMarkOfHeInEitherScript) {
  // へ and ヘ print as one shape, so a box that lost its ring may be read
  // as the hiragana in a katakana word: the page asks for ペ in three
  // places and takes it there, not the hiragana ぺ.
  useModel({}, {"このページを見る", "そのページを見る"});
  const std::pair<const char*, const char*> cases[] = {{"このへージを見る", "このページを見る"},
                                                       {"このヘージを見る", "このページを見る"}};
  for (const auto& [read, expected] : cases) {
    readPage(read, 3);
    EXPECT_EQ(text(), sjis(expected) + "|" + sjis(expected) + "|" + sjis(expected) + "|") << read;
  }
}

TEST_F(CellCorrectionTest, ReadsALostMarkOfTheHaRowAsTheRingUnlessTheWordsAskForTicks) {
  // Light print loses ゜ far more often than ゛: where the words take
  // either form (the model has seen パス and バス alike) the lost mark is
  // the ring; where they ask for ゛ (バージョン) it stays ゛.
  useModel({}, {"このパスを見る", "このバスを見る", "このバージョンを見る"});
  const std::pair<const char*, const char*> cases[] = {{"このハスを見る", "このパスを見る"},
                                                       {"このハージョンを見る", "このバージョンを見る"}};
  for (const auto& [read, expected] : cases) {
    readPage(read, 3);
    EXPECT_EQ(text(), sjis(expected) + "|" + sjis(expected) + "|" + sjis(expected) + "|") << read;
  }
}

TEST_F(CellCorrectionTest, ReadsSwollenLettersOnlyWhereAPageSwellsSeveral) {
  // Heavy print runs the dot of ｉ onto its stem: the box reads ｌ (on its
  // side in vertical text, a bar) and lists nothing else; it closes the
  // counter of ｅ into a blot (●). The model has seen Ｄｅｂｉａｎ, ｆｉｌｅ
  // and ａｐｔ－ｇｅｔ. A page whose words ask for ｉ in one place keeps its
  // reading (a true ｌ the model likes less); in two, every ｌ the words ask
  // for takes ｉ, and the ｌ of ｆｉｌｅ and the bar of ａｐｔ－ｇｅｔ stay.
  useModel({}, {"Ｄｅｂｉａｎを使う", "ｆｉｌｅを読む", "ａｐｔ－ｇｅｔを使う"});
  struct Case {
    const char* line;
    int lines;
    const char* expected;
  };
  const Case cases[] = {
      {"Ｄｅｂｌａｎを使う", 1, "Ｄｅｂｌａｎを使う"},
      {"Ｄｅｂｌａｎを使う", 2, "Ｄｅｂｉａｎを使う"},
      {"ｆｉｌｅをＤｅｂｌａｎで", 2, "ｆｉｌｅをＤｅｂｉａｎで"},
      {"ｆｉｌｅを読む", 3, "ｆｉｌｅを読む"},
      {"Ｄｅｂーａｎを使う", 2, "Ｄｅｂｉａｎを使う"},
      {"ａｐｔ－ｇｅｔとＤｅｂｌａｎ", 2, "ａｐｔ－ｇｅｔとＤｅｂｉａｎ"},
      // A bar between kana is no letter on its side.
      {"イメージを読む", 2, "イメージを読む"},
      {"Ｄ●ｂｉａｎを使う", 2, "Ｄｅｂｉａｎを使う"},
      // A blot after no letter is no swollen letter.
      {"●ｆｉｌｅを読む", 2, "●ｆｉｌｅを読む"},
  };
  for (const Case& c : cases) {
    readPage(c.line, c.lines);
    std::string page;
    for (int i = 0; i < c.lines; ++i) page += sjis(c.expected) + "|";
    EXPECT_EQ(text(), page) << c.line << " " << c.lines;
  }
}

TEST_F(CellCorrectionTest, LetsTheWordsAroundABlobOfferTheKanjiItsBoxMisses) {
  // 要 printed as a blob reads 麗 and nothing else; the lexicon knows 不要
  // and the model has seen it before を. The box lies at 700 from 麗.
  useModel({}, {"不要を見る", "不要を開く"}, {"不要"});
  struct Case {
    bool blob;
    std::uint16_t toFit;  // the box's distance to 要
    const char* expected;
  };
  const Case cases[] = {
      {true, 760, "不要を見る"},
      // A box that is no blob never takes an offered code, however well
      // the words would take it.
      {false, 760, "不麗を見る"},
      // Nor does a blob far from the offered kanji.
      {true, 1400, "不麗を見る"},
  };
  const std::uint16_t fit = codesOf("要")[0], own = codesOf("麗")[0];
  for (const Case& c : cases) {
    clearText();
    addText("不麗を見る");
    offer(2, "麗", 700);
    blobs_.isBlob = [&](const CellRect& r) { return c.blob && &r == &rects_[2]; };
    blobs_.distances = [&](const CellRect&, std::span<const std::uint16_t> codes, std::size_t exact,
                           std::uint16_t reach, std::vector<std::uint16_t>& out) {
      // The box's own reading is asked in full, the offers within reach.
      EXPECT_GE(exact, 1u);
      EXPECT_EQ(reach, kBlobReach);
      out.clear();
      for (std::uint16_t code : codes) out.push_back(code == own ? 700 : code == fit ? c.toFit : 3000);
      return true;
    };
    correct();
    EXPECT_EQ(text(), sjis(c.expected)) << c.blob << " " << c.toFit;
  }
  // A blob whose words fit its own reading is not asked again.
  clearText();
  addText("不要を見る");
  offer(2, "要", 700);
  int asked = 0;
  blobs_.isBlob = [](const CellRect&) { return true; };
  blobs_.distances = [&](const CellRect&, std::span<const std::uint16_t> codes, std::size_t, std::uint16_t,
                         std::vector<std::uint16_t>& out) {
    ++asked;
    out.assign(codes.size(), 700);
    return true;
  };
  correct();
  EXPECT_EQ(text(), sjis("不要を見る"));
  EXPECT_EQ(asked, 0);
}

TEST_F(CellCorrectionTest, OffersTheModelsKanjiOnlyToABlobReadAsAKanji) {
  // 要 printed as a blob; no word of the lexicon holds it, but the model
  // has seen 不要 before を. A blob the engine read as a kanji takes it; one
  // it read as a kana or a mark keeps that reading: the model alone would
  // put a kanji anywhere.
  useModel({}, {"不要を見る", "不要を開く"});
  const std::pair<const char*, const char*> cases[] = {
      {"不麗を見る", "不要を見る"},
      {"不スを見る", "不スを見る"},
      {"不’を見る", "不’を見る"},
  };
  const std::uint16_t fit = codesOf("要")[0];
  for (const auto& [engine, expected] : cases) {
    clearText();
    addText(engine);
    const std::uint16_t own = codesOf(engine)[1];
    offers_[2].push_back({own, 700});
    blobs_.isBlob = [&](const CellRect& r) { return &r == &rects_[2]; };
    blobs_.distances = [&](const CellRect&, std::span<const std::uint16_t> codes, std::size_t, std::uint16_t,
                           std::vector<std::uint16_t>& out) {
      out.clear();
      for (std::uint16_t code : codes) out.push_back(code == own ? 700 : code == fit ? 760 : 3000);
      return true;
    };
    correct();
    EXPECT_EQ(text(), sjis(expected)) << engine;
  }
}

TEST_F(CellCorrectionTest, MeasuresARareSignAmidJapaneseAgainstKanaAndMarks) {
  // Heavy print: の reads Ф, 。 reads ⇔, and neither box offers a
  // Japanese reading. The model has seen the words around them.
  useModel({}, {"自分のホーム", "自分のファイル", "です。これ", "１Фホーム"});
  struct Case {
    const char* engine;
    std::size_t at;
    const char* fit;      // the kana or mark the words want there
    std::uint16_t toFit;  // the box's distance to it
    int top, bottom;      // the box's rows (the line's run 0 .. 39)
    bool tableCell;
    const char* expected;
  };
  const Case cases[] = {
      {"自分Фホーム", 2, "の", 720, 0, 39, false, "自分のホーム"},
      // A box far from every Japanese reading keeps the engine's.
      {"自分Фホーム", 2, "の", 1400, 0, 39, false, "自分Фホーム"},
      // After a digit the sign is left to the engine.
      {"１Фホーム", 1, "の", 720, 0, 39, false, "１Фホーム"},
      // A small box low on the line may be a 。, one at the top may not.
      {"です⇔これ", 2, "。", 720, 28, 39, false, "です。これ"},
      {"です⇔これ", 2, "。", 720, 0, 11, false, "です⇔これ"},
      // A rule of a table cell stays a rule.
      {"自分┃ホーム", 2, "の", 720, 0, 39, true, "自分┃ホーム"},
  };
  for (const Case& c : cases) {
    clearText();
    addText(c.engine);
    if (c.tableCell) addMarker(kCellFieldEnd, 0, markerPosition(2, 3));
    CellRect& box = rects_[c.at + 1];
    box.y1 = c.top;
    box.y2 = c.bottom;
    box.x2 = box.x1 + (c.bottom - c.top);
    const std::uint16_t own = codesOf(c.engine)[c.at];
    offers_[c.at + 1].push_back({own, 700});
    const std::uint16_t fit = codesOf(c.fit)[0];
    blobs_.distances = [&](const CellRect&, std::span<const std::uint16_t> codes, std::size_t,
                           std::uint16_t, std::vector<std::uint16_t>& out) {
      out.clear();
      for (std::uint16_t code : codes) out.push_back(code == own ? 700 : code == fit ? c.toFit : 3000);
      return true;
    };
    correct();
    EXPECT_EQ(text(), sjis(c.expected) + (c.tableCell ? "|" : "")) << c.engine << " " << c.toFit << " " << c.top;
  }
}

TEST(MarkSize, FullSizeBoxesAreNoMarks) {
  const std::uint16_t comma = codesOf("、")[0], dot = codesOf("・")[0], kanji = codesOf("開")[0];
  EXPECT_EQ(markSizeScore(comma, 0.3f), 0.0f);
  EXPECT_EQ(markSizeScore(dot, 0.5f), 0.0f);
  EXPECT_LT(markSizeScore(comma, 0.9f), -3.0f);
  EXPECT_GE(markSizeScore(dot, 1.5f), -4.0f);
  EXPECT_EQ(markSizeScore(kanji, 1.0f), 0.0f);
}

TEST(KanaSize, SmallAgainstFullSizeByTheBoxRatio) {
  const std::uint16_t smallI = codesOf("ィ")[0], fullI = codesOf("イ")[0], kanji = codesOf("開")[0];
  EXPECT_EQ(kanaSizeScore(smallI, 0.6f), 0.0f);
  EXPECT_LT(kanaSizeScore(smallI, 0.95f), -1.0f);
  EXPECT_EQ(kanaSizeScore(fullI, 0.95f), 0.0f);
  EXPECT_LT(kanaSizeScore(fullI, 0.6f), -1.0f);
  EXPECT_GE(kanaSizeScore(fullI, 0.1f), -4.0f);
  EXPECT_EQ(kanaSizeScore(kanji, 0.3f), 0.0f);
}

}  // namespace
}  // namespace quvel::langmodel
