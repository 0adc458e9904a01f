/*
 * Checks how pseudo-code tables are laid out in bytes and kept in files. Entries go out through
 * serialisePseudoTable or writePseudoTableFile, come back through parsePseudoTable or
 * readPseudoTableFile, and must compare equal. Damaged bytes and missing paths must give their own
 * status. The tests share no state.
 */
#include "platform/brennick/pseudo_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/brennick/brennick.h"
#include "platform/brennick/tests/test_support.h"

using namespace quvel::brennick;
using quvel::brennick::test::pseudoEntry;
using quvel::brennick::test::TempDir;

TEST(PseudoTable, BytesOfATable) {
  // Numbers are stored low byte first, so 0x0123 becomes 23 01. A header of 12 bytes and an entry
  // of 24 (code, length, ten slots of two bytes) make 36.
  const PseudoCodeEntry entries[] = {pseudoEntry(0x0123, {0x8A94, 0x8EAE})};
  const std::vector<std::uint8_t> bytes = serialisePseudoTable(entries);
  ASSERT_EQ(bytes.size(), kPseudoHeaderSize + kPseudoEntrySize);
  const std::vector<std::uint8_t> expected = {
      'Q', 'V', 'P', 'T', 1, 0, 0, 0, 1, 0, 0, 0,           // header: version 1, one entry
      0x23, 0x01, 2, 0, 0x94, 0x8A, 0xAE, 0x8E,            // code, length, two codes
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};      // eight empty slots
  EXPECT_EQ(bytes, expected);
  std::vector<PseudoCodeEntry> back;
  ASSERT_EQ(parsePseudoTable(bytes, back), 1);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0], entries[0]);
}

TEST(PseudoTable, MalformedTablesAreRefused) {
  // Offsets used by the cases: the first entry starts at byte 12, with its length at 14 and its
  // codes from 16; the second starts at 36. Setting byte 36 to 1 turns 0x0102 into 0x0101, a
  // duplicate of the first.
  const PseudoCodeEntry good[] = {pseudoEntry(0x0101, {0x82A0}), pseudoEntry(0x0102, {0x82A2, 0x82A4})};
  const std::vector<std::uint8_t> base = serialisePseudoTable(good);
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
  };
  const Case cases[] = {
      {"magic", [](auto& b) { b[0] = 'X'; }},
      {"version", [](auto& b) { b[4] = 2; }},
      {"count above the bytes", [](auto& b) { b[8] = 3; }},
      {"huge count", [](auto& b) { b[11] = 0x80; }},
      {"trailing byte", [](auto& b) { b.push_back(0); }},
      {"cut entry", [](auto& b) { b.pop_back(); }},
      {"pseudo code 0", [](auto& b) { b[12] = 0; b[13] = 0; }},
      {"pseudo code 0x8000", [](auto& b) { b[12] = 0; b[13] = 0x80; }},
      {"duplicate code", [](auto& b) { b[36] = 0x01; }},
      {"length 0", [](auto& b) { b[14] = 0; }},
      {"length 11", [](auto& b) { b[14] = 11; }},
      {"code below 0x8140", [](auto& b) { b[17] = 0x40; }},
      {"used slot after the length", [](auto& b) { b[19] = 0x82; }},
  };
  for (const Case& c : cases) {
    // Each case damages a fresh copy, so that one fault is tested at a time.
    std::vector<std::uint8_t> bytes = base;
    c.damage(bytes);
    // Starts with one entry to show that a refused parse empties the output.
    std::vector<PseudoCodeEntry> out(1);
    EXPECT_EQ(parsePseudoTable(bytes, out), kBrennickMalformed) << c.what;
    EXPECT_TRUE(out.empty()) << c.what;
  }
}

TEST(PseudoTable, FilesRoundTripAndBadEntriesAreNotWritten) {
  TempDir dir;
  const std::string path = dir.file("transTbl.lin");
  // The highest pseudo code with all ten slots used, so both upper limits are covered.
  const PseudoCodeEntry entries[] = {pseudoEntry(0x7FFF, {0x8140, 0x8141, 0x8142, 0x8143, 0x8144, 0x8145, 0x8146, 0x8147,
                                                    0x8148, 0x8149})};
  ASSERT_EQ(writePseudoTableFile(path, entries), 1);
  std::vector<PseudoCodeEntry> back;
  ASSERT_EQ(readPseudoTableFile(path, back), 1);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0], entries[0]);

  // The same code twice is refused on writing too, before the existing file is touched.
  const PseudoCodeEntry twice[] = {entries[0], entries[0]};
  EXPECT_EQ(writePseudoTableFile(path, twice), kBrennickMalformed);
  ASSERT_EQ(readPseudoTableFile(path, back), 1);  // the old file stays whole
  EXPECT_EQ(back.size(), 1u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()),
                          std::filesystem::directory_iterator()),
            1);  // no temporary file left behind
  EXPECT_EQ(readPseudoTableFile(dir.file("none.lin"), back), kBrennickCannotOpen);
  EXPECT_EQ(writePseudoTableFile(dir.file("no/such/folder.lin"), entries), kBrennickCannotOpen);
}
