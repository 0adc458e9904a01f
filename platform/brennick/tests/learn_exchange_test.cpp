// The learning exchange file: packing the user dictionary, carrying its
// pseudo codes across installations, and refusing damaged files.

#include "platform/brennick/learn_exchange.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/base/byte_order.h"
#include "platform/brennick/brennick.h"
#include "platform/brennick/tests/test_support.h"

using namespace quvel;
using namespace quvel::brennick;
using quvel::brennick::test::pseudoEntry;
using quvel::brennick::test::TempDir;

namespace {

// Only the fields the tests vary are set by hand: flags at offset 0, code at 4 and the flag byte
// at 7, little-endian where wider than a byte. Bytes 8 to 23 stay zero. The fill from byte 24
// depends on the code, so records with different codes also differ there, and a swapped or shifted
// record shows up in a byte comparison.
std::vector<std::uint8_t> templateRecord(std::uint32_t flags, std::uint16_t code, std::uint8_t flagByte) {
  std::vector<std::uint8_t> t(kTemplateRecordSize);
  writeLe32(t.data(), flags);
  writeLe16(t.data() + 4, code);
  t[6] = 15;
  t[7] = flagByte;
  for (std::size_t i = 24; i < t.size(); ++i) t[i] = static_cast<std::uint8_t>(i * 7 + code);
  return t;
}

// `child` is the index of a template in the template file, counted from 0, so it must stay below
// the number of templates written beside it.
std::vector<std::uint8_t> linkRecord(std::uint32_t parent, std::uint32_t child) {
  std::vector<std::uint8_t> l(kLinkRecordSize);
  writeLe16(l.data(), 0x8000);
  writeLe32(l.data() + 4, parent);
  writeLe32(l.data() + 8, child);
  return l;
}

// The parts are laid end to end with no header or separator, so a record's index times its size is
// its offset.
std::vector<std::uint8_t> joined(std::initializer_list<std::vector<std::uint8_t>> parts) {
  std::vector<std::uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A file that cannot be opened reads as an empty vector, not as an error.
std::vector<std::uint8_t> readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class LearnExchangeFile : public ::testing::Test {
 protected:
  // The loaded table is shared state outside the fixture, so it is released here to keep it from
  // reaching the next test.
  void TearDown() override { freeCommonData(); }
  // Replaces whatever table is loaded, which lets one test act as two installations in turn. The
  // name may hold a subfolder. A failed assertion ends only this helper, not the calling test.
  void loadTable(const std::string& name, std::initializer_list<PseudoCodeEntry> entries) {
    freeCommonData();
    const std::string path = dir.file(name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_EQ(writePseudoTableFile(path, std::vector<PseudoCodeEntry>(entries)), 1);
    ASSERT_EQ(initCommonData(path.c_str(), nullptr, 0, nullptr, 0, 1), 1);
  }
  // A user dictionary of three templates: a plain one, a pseudo code of
  // 株式 (0x0001) and a deleted pseudo code the table does not know.
  void writeUserFiles() {
    templates = joined({templateRecord(0x8000, 0x82A0, 0), templateRecord(0x8000, 0x0001, 0x20),
                        templateRecord(0xA000, 0x0009, 0x20)});
    // Template 1 gets two links, so link and template counts differ (4 against 3) and cannot be
    // mixed up unnoticed.
    links = joined({linkRecord(17, 0), linkRecord(40, 1), linkRecord(41, 1), linkRecord(17, 2)});
    dir.write("brevik10lrn.lin", templates);
    dir.write("brevik10lrnspl.lin", links);
  }
  std::int16_t exportTo(const std::string& exchange) {
    return exportUserLearnDic(dir.file("brevik10lrn.lin").c_str(), dir.file("brevik10lrnspl.lin").c_str(),
                              exchange.c_str(), 5);
  }
  // Writes into the subfolder "in", apart from the exported originals. The caller must create that
  // folder first.
  std::int16_t importFrom(const std::string& exchange) {
    return importUserLearnDic(dir.file("in/brevik10lrn.lin").c_str(), dir.file("in/brevik10lrnspl.lin").c_str(),
                              exchange.c_str(), 5);
  }
  TempDir dir;
  std::vector<std::uint8_t> templates, links;
};

}  // namespace

TEST_F(LearnExchangeFile, PatternsTravelWithTheStringsOfTheirPseudoCodes) {
  loadTable("transTbl.lin", {pseudoEntry(0x0001, {0x8A94, 0x8EAE})});
  writeUserFiles();
  const std::string exchange = dir.file("brevik10lrnInfo.lin");
  ASSERT_EQ(exportTo(exchange), 1);
  const std::vector<std::uint8_t> bytes = readAll(exchange);
  // Three templates but one string entry: 0x82A0 is no pseudo code, and the deleted 0x0009 has no
  // string to carry.
  ASSERT_EQ(bytes.size(), kExchangeHeaderSize + 3 * kTemplateRecordSize + 4 * kLinkRecordSize + kPseudoEntrySize);
  // After the magic come little-endian 32-bit fields: format version 1, feature version, then the
  // counts of templates (3), links (4) and strings (1), and a zero.
  const std::vector<std::uint8_t> header = {'Q', 'V', 'L', 'X', 1, 0, 0, 0, kFeatureVersion, 0, 0, 0,
                                            3,   0,   0,   0,   4, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + kExchangeHeaderSize), header);

  // Another installation, where 0x0001 already stands for something else.
  loadTable("other/transTbl.lin", {pseudoEntry(0x0001, {0x82A0, 0x82A2})});
  std::filesystem::create_directories(dir.file("in"));
  ASSERT_EQ(importFrom(exchange), 1);
  std::vector<std::uint8_t> expected = templates;
  // Only the code field of the second record may change. The ordinary code and the deleted 0x0009
  // arrive as they were.
  writeLe16(expected.data() + kTemplateRecordSize + 4, 0x0002);  // 株式 numbered here
  EXPECT_EQ(readAll(dir.file("in/brevik10lrn.lin")), expected);
  EXPECT_EQ(readAll(dir.file("in/brevik10lrnspl.lin")), links);
  char text[100];
  // Two double-byte characters give 4 bytes, high byte first; the terminator is not counted.
  EXPECT_EQ(getCodeStringFromPseudoCode(0x0002, text), 4);
  EXPECT_STREQ(text, "\x8A\x94\x8E\xAE");
  std::vector<PseudoCodeEntry> saved;
  // The import also writes the grown table back to the file it was loaded from: the old 0x0001 and
  // the new 0x0002.
  ASSERT_EQ(readPseudoTableFile(dir.file("other/transTbl.lin"), saved), 1);
  EXPECT_EQ(saved.size(), 2u);
}

TEST_F(LearnExchangeFile, AnUnknownPseudoCodeTravelsAsDeleted) {
  loadTable("transTbl.lin", {});
  writeUserFiles();
  const std::string exchange = dir.file("x.lin");
  ASSERT_EQ(exportTo(exchange), 1);
  LearnExchange x;
  ASSERT_EQ(parseLearnExchange(readAll(exchange), x), 1);
  EXPECT_TRUE(x.strings.empty());
  // The second record was written with 0x8000 and gains the 0x2000 bit, the same flags as the
  // template deleted from the start.
  EXPECT_EQ(readLe32(x.templates.data() + kTemplateRecordSize), 0xA000u);
  EXPECT_EQ(readLe32(x.templates.data()), 0x8000u);
}

TEST_F(LearnExchangeFile, ExportNeedsSoundUserFiles) {
  const std::string exchange = dir.file("x.lin");
  EXPECT_EQ(exportTo(exchange), kBrennickCannotOpen);  // nothing learned yet
  EXPECT_FALSE(std::filesystem::exists(exchange));
  writeUserFiles();
  // Three extra bytes leave a size that is no whole number of records.
  dir.write("brevik10lrn.lin", joined({templates, {1, 2, 3}}));
  EXPECT_EQ(exportTo(exchange), kBrennickMalformed);
  dir.write("brevik10lrn.lin", templates);
  dir.write("brevik10lrnspl.lin", joined({links, linkRecord(5, 3)}));  // no template 3
  EXPECT_EQ(exportTo(exchange), kBrennickMalformed);
  EXPECT_EQ(exportUserLearnDic(nullptr, "a", "b", 5), 0);
  EXPECT_FALSE(std::filesystem::exists(exchange));
}

TEST_F(LearnExchangeFile, DamagedExchangeFilesLeaveTheUserFilesAlone) {
  loadTable("transTbl.lin", {pseudoEntry(0x0001, {0x8A94, 0x8EAE})});
  writeUserFiles();
  const std::string good = dir.file("good.lin");
  ASSERT_EQ(exportTo(good), 1);
  const std::vector<std::uint8_t> base = readAll(good);
  std::filesystem::create_directories(dir.file("in"));
  // Recognisable content, so that a rewrite, a truncation or a removal of either file would show.
  const std::vector<std::uint8_t> before = {1, 2, 3};
  dir.write("in/brevik10lrn.lin", before);
  dir.write("in/brevik10lrnspl.lin", before);

  // Offsets of the link and string sections, which follow the templates without gaps; the cases
  // below use them to hit one chosen field.
  const std::size_t linksAt = kExchangeHeaderSize + 3 * kTemplateRecordSize;
  const std::size_t stringsAt = linksAt + 4 * kLinkRecordSize;
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
  };
  // Each edit breaks one rule. Setting byte 19 makes the link count 0x40000004, whose size in
  // bytes no longer fits 32 bits. Cutting to 20 bytes ends the file inside its header. Child 3 is
  // one past the last template, and changing the string entry's code to 7 leaves 0x0001 without a
  // string.
  const Case cases[] = {
      {"magic", [](auto& b) { b[3] = 'Y'; }},
      {"format version", [](auto& b) { b[4] = 2; }},
      {"feature version", [](auto& b) { b[8] ^= 0x40; }},
      {"template count above the bytes", [](auto& b) { b[12] = 4; }},
      {"huge link count", [](auto& b) { b[19] = 0x40; }},
      {"trailing byte", [](auto& b) { b.push_back(0); }},
      {"cut short", [](auto& b) { b.resize(20); }},
      {"link to no template", [&](auto& b) { b[linksAt + 8] = 3; }},
      {"pseudo code without its string", [&](auto& b) { b[stringsAt] = 0x07; }},
      {"string of no code", [&](auto& b) { b[stringsAt + 2] = 0; }},
  };
  for (const Case& c : cases) {
    // A fresh copy per case keeps the damages from adding up.
    std::vector<std::uint8_t> bad = base;
    c.damage(bad);
    const std::string path = dir.write("bad.lin", bad);
    EXPECT_EQ(importFrom(path), kBrennickMalformed) << c.what;
    EXPECT_EQ(readAll(dir.file("in/brevik10lrn.lin")), before) << c.what;
    EXPECT_EQ(readAll(dir.file("in/brevik10lrnspl.lin")), before) << c.what;
  }
  EXPECT_EQ(importFrom(dir.file("missing.lin")), kBrennickCannotOpen);
  // Without a loaded table no pseudo code can be given.
  freeCommonData();
  // The exchange file itself is sound here, so the result differs from the malformed cases, and
  // the user files must still be untouched.
  EXPECT_EQ(importFrom(good), kBrennickNoPseudoCode);
  EXPECT_EQ(readAll(dir.file("in/brevik10lrn.lin")), before);
  // A folder that does not exist cannot take the user files.
  loadTable("transTbl.lin", {});
  // The empty table can take the new code, which leaves the absent folder as the cause of the
  // failure; the import does not create it.
  EXPECT_EQ(importUserLearnDic(dir.file("none/a.lin").c_str(), dir.file("none/b.lin").c_str(), good.c_str(), 5),
            kBrennickCannotOpen);
}
