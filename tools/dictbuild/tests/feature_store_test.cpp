/*
 * Writes small feature stores to a temporary folder, reads them back and compares the records,
 * then feeds the reader damaged bytes. The fixture builds the pieces: record() and header() give
 * fixed values, write() sends them through the writer, and readAll() reduces a whole read to one
 * error text. The layout test bypasses the file and passes hand-laid bytes straight to the
 * decoder. The damage test depends on fixed byte offsets, so a change to the header, the font keys
 * or the record layout has to be carried into it.
 */
#include "tools/dictbuild/feature_store.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "platform/base/byte_order.h"
#include "platform/base/fixtures/test_folder.h"
#include "tools/dictbuild/sample_store.h"

namespace quvel::dictbuild {
namespace {

namespace fs = std::filesystem;

class FeatureStoreTest : public ::testing::Test {
 protected:
  // Font 1 gets the held-out flag because header() lists the held-out face at index 1. The feature
  // bytes wrap at 256: for code 0x82A0 the classifier starts 0xA0, 0xA7, 0xAE. They are patterned,
  // not zero, so that a kind left out of the store, which reads back as 0, differs from what was
  // put in.
  static FeatureRecord record(std::uint16_t code, std::uint16_t font, std::uint8_t valid) {
    FeatureRecord r;
    r.code = code;
    r.font = font;
    r.flags = font == 1 ? kFeatureHeldOut | kSampleVertical : kSampleTouchingPair;
    r.variant = 5;
    r.shapeMask = 0x41;
    r.valid = valid;
    r.emPx = 27;
    r.width = 25;
    r.height = 24;
    r.pairFirst = 0x82A0;
    r.pairSecond = 0x82A2;
    for (std::size_t i = 0; i < r.classifier.size(); ++i) r.classifier[i] = static_cast<std::uint8_t>(i * 7 + code);
    for (std::size_t i = 0; i < r.fine.size(); ++i) r.fine[i] = static_cast<std::uint8_t>(i * 11 + code);
    for (std::size_t i = 0; i < r.directional.size(); ++i) r.directional[i] = static_cast<std::uint8_t>(i * 13);
    return r;
  }

  // Two fonts make 0 and 1 the valid font indexes in records. Both keys have 10 characters, on
  // which the first block's offset in the damage test depends.
  static FeatureStoreHeader header(std::uint32_t kinds) {
    FeatureStoreHeader h;
    h.sampleSettingsHash = 0x0102030405060708ull;
    h.settingsHash = 0x1112131415161718ull;
    h.kinds = kinds;
    h.classifierVersion = 3;
    h.recogniserVersion = 4;
    h.fonts = {{"ipa-gothic", FontRole::Training}, {"ume-mincho", FontRole::HeldOut}};
    return h;
  }

  // Calls within a test share one file name, so a later store takes the place of the earlier one.
  // Failures are recorded with EXPECT and the path is returned regardless; the reading side then
  // fails too.
  fs::path write(std::uint32_t kinds, const std::vector<FeatureBlock>& blocks) {
    const fs::path path = dir_ / "f.qvf";
    FeatureStoreWriter w;
    std::string error;
    EXPECT_TRUE(w.open(path, header(kinds), &error)) << error;
    for (const FeatureBlock& b : blocks) {
      EXPECT_TRUE(w.writeBlock(encodeFeatureBlock(b.code, kinds, b.records),
                               static_cast<std::uint32_t>(b.records.size()), &error));
    }
    EXPECT_TRUE(w.finish(&error)) << error;
    return path;
  }

  // Returns the text of the first failure, or an empty string when the store reads through to its
  // end. next() gives false for both a normal end and an error, so the text alone tells them
  // apart.
  static std::string readAll(const fs::path& p) {
    FeatureStoreReader r;
    std::string error;
    if (!r.open(p, &error)) return error;
    FeatureBlock b;
    while (r.next(b, &error)) {
    }
    return error;
  }

  // Must stay declared before dir_, which is bound to this folder's path: members are initialised
  // in order of declaration.
  quvel::testing::TestFolder folder_{"dictbuild_features"};
  const fs::path& dir_ = folder_.path();
};

TEST_F(FeatureStoreTest, RoundTripWithEachSetOfKinds) {
  // A braced list in a range-for needs one element type, hence the spelled-out uint32_t on the
  // last entry.
  for (std::uint32_t kinds : {kFeatureClassifier | kFeatureFine, kKnownFeatureKinds, std::uint32_t{kFeatureFine}}) {
    // Two blocks with two records and one. The second record of the first block is marked valid
    // for the fine feature only, although the store may hold more kinds.
    const std::vector<FeatureBlock> blocks{
        {0x8187, {record(0x8187, 0, static_cast<std::uint8_t>(kinds)), record(0x8187, 1, kFeatureFine & kinds)}},
        {0x889F, {record(0x889F, 1, static_cast<std::uint8_t>(kinds))}}};
    const fs::path path = write(kinds, blocks);
    EXPECT_TRUE(isFeatureStoreFile(path));
    FeatureStoreReader r;
    std::string error;
    ASSERT_TRUE(r.open(path, &error)) << error;
    const FeatureStoreHeader& h = r.header();
    EXPECT_EQ(h.sampleSettingsHash, 0x0102030405060708ull);
    EXPECT_EQ(h.settingsHash, 0x1112131415161718ull);
    EXPECT_EQ(h.kinds, kinds);
    EXPECT_EQ(h.classifierVersion, 3u);
    EXPECT_EQ(h.recogniserVersion, 4u);
    ASSERT_EQ(h.fonts.size(), 2u);
    EXPECT_EQ(h.fonts[1].key, "ume-mincho");
    EXPECT_EQ(h.fonts[1].role, FontRole::HeldOut);
    for (const FeatureBlock& want : blocks) {
      FeatureBlock got;
      ASSERT_TRUE(r.next(got, &error)) << error;
      EXPECT_EQ(got.code, want.code);
      ASSERT_EQ(got.records.size(), want.records.size());
      for (std::size_t i = 0; i < got.records.size(); ++i) {
        const FeatureRecord &a = got.records[i], &b = want.records[i];
        EXPECT_EQ(a.code, b.code);
        EXPECT_EQ(a.font, b.font);
        EXPECT_EQ(a.flags, b.flags);
        EXPECT_EQ(a.variant, b.variant);
        EXPECT_EQ(a.shapeMask, b.shapeMask);
        EXPECT_EQ(a.valid, b.valid);
        EXPECT_EQ(a.emPx, b.emPx);
        EXPECT_EQ(a.width, b.width);
        EXPECT_EQ(a.height, b.height);
        EXPECT_EQ(a.pairFirst, b.pairFirst);
        EXPECT_EQ(a.pairSecond, b.pairSecond);
        // Kinds the store does not hold read back as 0.
        EXPECT_EQ(a.classifier == b.classifier, (kinds & kFeatureClassifier) != 0);
        // The comparison goes by the store's kinds, not by the record's valid byte: the record
        // valid for fine only must still bring back its classifier bytes when the store holds that
        // kind.
        EXPECT_EQ(a.fine == b.fine, (kinds & kFeatureFine) != 0);
        EXPECT_EQ(a.directional == b.directional, (kinds & kFeatureDirectional) != 0);
      }
    }
    FeatureBlock end;
    // The end of the store is a false return with no error text; the count is then 2 + 1 = 3.
    EXPECT_FALSE(r.next(end, &error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(r.recordCount(), 3u);
  }
}

TEST_F(FeatureStoreTest, RecordLayout) {
  const std::uint32_t kinds = kFeatureClassifier | kFeatureFine;
  const FeatureRecord r = record(0x82A0, 1, static_cast<std::uint8_t>(kinds));
  std::vector<FeatureRecord> decoded;
  std::vector<std::uint8_t> raw;
  // Lays the record out by hand, so a change made alike in encoder and decoder still shows. The
  // fixed fields take 8 bytes on the first line and 12 on the second, 20 together; flags sit at
  // byte 4 and the valid kinds at byte 7, the two bytes altered below.
  ByteWriter w(raw);
  w.u16(0x82A0); w.u16(1); w.u8(kFeatureHeldOut | kSampleVertical); w.u8(5); w.u8(0x41); w.u8(3);
  w.u16(27); w.u16(25); w.u16(24); w.u16(0x82A0); w.u16(0x82A2); w.u16(0);
  w.bytes(r.classifier);
  w.bytes(r.fine);
  ASSERT_EQ(raw.size(), kFeatureRecordHeaderSize + featureBytes(kinds));
  ASSERT_TRUE(decodeFeatureRecords(raw, 1, kinds, 2, decoded));
  EXPECT_EQ(decoded[0].flags, kFeatureHeldOut | kSampleVertical);
  EXPECT_EQ(decoded[0].width, 25);
  EXPECT_EQ(decoded[0].pairSecond, 0x82A2);
  EXPECT_EQ(decoded[0].classifier, r.classifier);
  EXPECT_EQ(decoded[0].fine, r.fine);
  // Refused: a font out of range, an unknown flag, a feature marked valid
  // that the store does not hold, a short or long block.
  EXPECT_FALSE(decodeFeatureRecords(raw, 1, kinds, 1, decoded));
  raw[4] = 0x40;
  EXPECT_FALSE(decodeFeatureRecords(raw, 1, kinds, 2, decoded));
  // Puts the flags back to an accepted value, so that the next refusal can come only from the
  // valid byte.
  raw[4] = 0;
  raw[7] = kFeatureDirectional;
  EXPECT_FALSE(decodeFeatureRecords(raw, 1, kinds, 2, decoded));
  raw[7] = 0;
  // With both altered bytes at 0 the record decodes again, which shows that the refusals above
  // came from those bytes and not from the rest of the block.
  EXPECT_TRUE(decodeFeatureRecords(raw, 1, kinds, 2, decoded));
  EXPECT_FALSE(decodeFeatureRecords(std::span(raw).first(raw.size() - 1), 1, kinds, 2, decoded));
  EXPECT_FALSE(decodeFeatureRecords(raw, 2, kinds, 2, decoded));
  // The bytes are unchanged here; the extra bit in the kinds argument alone must cause the
  // refusal.
  EXPECT_FALSE(decodeFeatureRecords(raw, 1, kinds | 0x100, 2, decoded));
}

TEST_F(FeatureStoreTest, DamagedStoresAreReportedNotTrusted) {
  const std::uint32_t kinds = kFeatureClassifier | kFeatureFine;
  const fs::path path = write(kinds, {{0x82A0, {record(0x82A0, 0, 3)}}, {0x82A2, {record(0x82A2, 1, 3)}}});
  std::ifstream in(path, std::ios::binary);
  // Braces are needed: with parentheses this would parse as a function declaration. The file is
  // read in full here, before the loop below overwrites it.
  const std::vector<std::uint8_t> good{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_EQ(readAll(path), "");
  // Header 48 bytes, fonts of 4 + 10 and 4 + 10 bytes: the first block at 76.
  constexpr std::size_t kFirstBlock = 76;
  // 48 + 14 + 14 = 76. Stops the test if the layout has moved, since the offsets below would then
  // damage other fields than their names say.
  ASSERT_EQ(std::string(good.begin() + kFirstBlock, good.begin() + kFirstBlock + 4), "FBLK");
  struct Case {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    const char* expect;
  };
  // Offsets count from the file start or from the first block: the class is at 76 + 4 and the
  // record count at 76 + 8. XOR with a nonzero value is sure to change the byte, whatever it held.
  const Case cases[] = {
      {"magic", [](auto& b) { b[3] = 'X'; }, "not a feature store"},
      {"version", [](auto& b) { b[8] = 7; }, "unknown store version"},
      {"kinds", [](auto& b) { writeLe32(b.data() + 28, 0x10); }, "unknown feature kinds"},
      {"record size", [](auto& b) { writeLe32(b.data() + 40, 20); }, "record size"},
      {"font count", [](auto& b) { writeLe32(b.data() + 44, 5000); }, "font count"},
      {"font role", [](auto& b) { b[48] = 9; }, "font role"},
      {"packed byte", [](auto& b) { b[kFirstBlock + 40] ^= 0x21; }, "damaged"},
      {"record count", [](auto& b) { writeLe32(b.data() + kFirstBlock + 8, 2); }, "records damaged"},
      {"class of block", [](auto& b) { writeLe16(b.data() + kFirstBlock + 4, 0x8000); }, "another class"},
      {"truncated", [](auto& b) { b.resize(b.size() - 30); }, "past the end"},
      {"end record", [](auto& b) { b[b.size() - 8] ^= 1; }, "end record"},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = good;
    c.damage(bytes);
    // The stream is a temporary, destroyed at the end of this statement; that flushes and closes
    // the file before readAll opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const std::string error = readAll(path);
    EXPECT_NE(error.find(c.expect), std::string::npos) << c.name << ": " << error;
    // Beyond naming the fault, the message must give the byte position where reading stopped.
    EXPECT_NE(error.find("feature store, byte "), std::string::npos) << c.name << ": " << error;
  }
  EXPECT_FALSE(isFeatureStoreFile(dir_ / "none.qvf"));
}

}  // namespace
}  // namespace quvel::dictbuild
