/*
 * Writes small sample stores to disk, reads them back, and checks that each field compared
 * survives and that damage is reported by a fitting message. The fixture builds records with
 * fixed, mostly non-zero values, so a field lost or swapped on the way shows up as a mismatch. Two
 * tests go through a file made by the fixture's writer helper, one works on encoded bytes in
 * memory, and one drops a writer before it finishes. The byte offsets used for damage depend on
 * the font table which the helper writes, so the two must change together.
 */
#include "tools/dictbuild/sample_store.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "platform/base/byte_order.h"
#include "platform/base/fixtures/test_folder.h"

namespace quvel::dictbuild {
namespace {

namespace fs = std::filesystem;

class SampleStoreTest : public ::testing::Test {
 protected:
  // Font is an index into the two-entry table that write() stores, so a record meant for a file
  // needs 0 or 1. Rows are padded to whole bytes: 13 by 7 pixels take (13 + 7) / 8 = 2 bytes a
  // row, 14 in all. The byte pattern mixes in the code, so bitmaps of different classes differ.
  static SampleRecord record(std::uint16_t code, std::uint16_t font, int w, int h) {
    SampleRecord s;
    s.code = code;
    s.font = font;
    s.flags = kSampleVertical;
    s.variant = 3;
    s.emPx = 48;
    s.dpi = 300;
    s.degradation.blurTenths = 7;
    s.degradation.threshold = 150;
    s.degradation.edgeNoise = 30;
    s.degradation.morph = -1;
    s.degradation.morphPercent = 40;
    s.degradation.speckle = 5;
    s.degradation.rotationHundredths = -120;
    s.degradation.scanPercent = 60;
    s.degradation.fax = true;
    s.degradation.paperNoise = 42;
    s.degradation.emboldenX = 61;
    s.boxLeft = -2;
    s.boxTop = 5;
    s.width = static_cast<std::uint16_t>(w);
    s.height = static_cast<std::uint16_t>(h);
    s.bitmap.resize(static_cast<std::size_t>((w + 7) / 8) * h);
    for (std::size_t i = 0; i < s.bitmap.size(); ++i) s.bitmap[i] = static_cast<std::uint8_t>(i * 37 + code);
    return s;
  }

  fs::path write(const std::vector<SampleBlock>& blocks) {
    const fs::path path = dir_ / "s.qvs";
    // The one-letter keys and eight-letter paths are part of the layout sums in the damage test;
    // changing their length moves the first block.
    const StoreFont fonts[] = {{"a", "/x/a.ttf", 0, FontRole::Training}, {"b", "/x/b.ttc", 2, FontRole::HeldOut, 912, 905}};
    SampleStoreWriter w;
    std::string error;
    // EXPECT rather than ASSERT, because the fatal gtest macros can't be used in a function that
    // returns a value.
    EXPECT_TRUE(w.open(path, 0x1122334455667788ull, fonts, &error)) << error;
    for (const SampleBlock& b : blocks) {
      EXPECT_TRUE(w.writeBlock(encodeSampleBlock(b.code, b.samples), static_cast<std::uint32_t>(b.samples.size()), &error));
    }
    EXPECT_TRUE(w.finish(&error)) << error;
    return path;
  }

  static std::vector<std::uint8_t> bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Opening the stream truncates the file, so a shortened store keeps no tail of the earlier one.
  // The temporary stream is destroyed at the end of the statement, which flushes it before anyone
  // reads the file again.
  static void put(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // Reads every block; returns the error ("" when the store is whole).
  static std::string readAll(const fs::path& p, std::vector<SampleBlock>* out = nullptr) {
    SampleStoreReader r;
    std::string error;
    if (!r.open(p, &error)) return error;
    SampleBlock b;
    // next() returns false both at the end and on damage; only the error text tells the two apart.
    while (r.next(b, &error)) {
      if (out) out->push_back(b);
    }
    return error;
  }

  quvel::testing::TestFolder folder_{"dictbuild_store"};
  // Bound to folder_, so it has to be declared after it: members are initialised in declaration
  // order.
  const fs::path& dir_ = folder_.path();
};

TEST_F(SampleStoreTest, RoundTrip) {
  // Block codes must rise and each record must carry its block's code, or the reader refuses the
  // store. The widths cover rows with spare bits (13 and 1) and rows that fill their bytes exactly
  // (64).
  const std::vector<SampleBlock> blocks{{0x82A0, {record(0x82A0, 0, 13, 7), record(0x82A0, 1, 1, 1)}},
                                        {0x8ABF, {record(0x8ABF, 1, 64, 30)}}};
  const fs::path path = write(blocks);
  SampleStoreReader r;
  std::string error;
  ASSERT_TRUE(r.open(path, &error)) << error;
  EXPECT_EQ(r.settingsHash(), 0x1122334455667788ull);
  ASSERT_EQ(r.fonts().size(), 2u);
  EXPECT_EQ(r.fonts()[1].key, "b");
  EXPECT_EQ(r.fonts()[1].path, "/x/b.ttc");
  EXPECT_EQ(r.fonts()[1].faceIndex, 2);
  EXPECT_EQ(r.fonts()[1].role, FontRole::HeldOut);
  EXPECT_EQ(r.fonts()[1].kanjiInkWidth, 912);
  EXPECT_EQ(r.fonts()[1].kanjiInkHeight, 905);
  for (const SampleBlock& want : blocks) {
    SampleBlock got;
    ASSERT_TRUE(r.next(got, &error)) << error;
    EXPECT_EQ(got.code, want.code);
    ASSERT_EQ(got.samples.size(), want.samples.size());
    for (std::size_t i = 0; i < got.samples.size(); ++i) {
      const SampleRecord &a = got.samples[i], &b = want.samples[i];
      EXPECT_EQ(a.code, b.code);
      EXPECT_EQ(a.font, b.font);
      EXPECT_EQ(a.flags, b.flags);
      EXPECT_EQ(a.variant, b.variant);
      EXPECT_EQ(a.emPx, b.emPx);
      EXPECT_EQ(a.dpi, b.dpi);
      EXPECT_EQ(a.degradation.blurTenths, b.degradation.blurTenths);
      EXPECT_EQ(a.degradation.threshold, b.degradation.threshold);
      EXPECT_EQ(a.degradation.edgeNoise, b.degradation.edgeNoise);
      EXPECT_EQ(a.degradation.morph, b.degradation.morph);
      EXPECT_EQ(a.degradation.morphPercent, b.degradation.morphPercent);
      EXPECT_EQ(a.degradation.speckle, b.degradation.speckle);
      EXPECT_EQ(a.degradation.rotationHundredths, b.degradation.rotationHundredths);
      EXPECT_EQ(a.degradation.scanPercent, b.degradation.scanPercent);
      EXPECT_EQ(a.degradation.fax, b.degradation.fax);
      EXPECT_EQ(a.degradation.paperNoise, b.degradation.paperNoise);
      EXPECT_EQ(a.degradation.emboldenX, b.degradation.emboldenX);
      EXPECT_EQ(a.boxLeft, b.boxLeft);
      EXPECT_EQ(a.boxTop, b.boxTop);
      EXPECT_EQ(a.width, b.width);
      EXPECT_EQ(a.height, b.height);
      EXPECT_EQ(a.bitmap, b.bitmap);
    }
  }
  SampleBlock end;
  // A clean end is a false return with the error still empty.
  EXPECT_FALSE(r.next(end, &error));
  EXPECT_EQ(error, "");
  // Counts samples, not blocks: two in the first block and one in the second.
  EXPECT_EQ(r.sampleCount(), 3u);
}

TEST_F(SampleStoreTest, RecordAndBlockLayout) {
  // Nine pixels need two bytes a row, so the two rows make the 4 bitmap bytes expected below.
  const SampleRecord s = record(0x8187, 1, 9, 2);
  const std::vector<std::uint8_t> block = encodeSampleBlock(0x8187, std::span(&s, 1));
  ASSERT_GE(block.size(), 24u);
  // The fixed part of a block is 24 bytes: the tag at 0, the class at 4, the sample count at 8,
  // the unpacked length at 12 and the packed length at 16. The packed length covers everything
  // after those 24 bytes.
  EXPECT_EQ(std::string(block.begin(), block.begin() + 4), "SBLK");
  EXPECT_EQ(readLe16(block.data() + 4), 0x8187);
  EXPECT_EQ(readLe32(block.data() + 8), 1u);
  EXPECT_EQ(readLe32(block.data() + 12), kSampleRecordHeaderSize + 2 * 2);  // two rows of two bytes
  EXPECT_EQ(readLe32(block.data() + 16), block.size() - 24);
  // The record fields at their offsets, read back from the unpacked bytes.
  std::vector<SampleRecord> decoded;
  std::vector<std::uint8_t> raw;
  ByteWriter w(raw);
  // Written by hand instead of with the encoder, so that a matching mistake in encoder and decoder
  // can't cancel out. The fields before the bitmap add up to 35 bytes and the single bitmap byte
  // makes 36.
  w.u16(0x8187); w.u16(1); w.u8(kSampleTouchingPair); w.u8(0); w.u16(20); w.u16(200);
  w.u8(0); w.u8(128); w.u8(0); w.i8(1); w.u8(50); w.u8(0); w.i16(-150); w.u8(100); w.u8(0); w.u8(40);
  w.u8(48); w.u8(54);
  w.u16(0x82A0); w.u16(0x82A2); w.i16(-3); w.i16(4); w.u16(3); w.u16(1); w.u8(0xA0);
  // The arguments after the bytes are the number of records expected and the number of fonts; font
  // 1 is valid only when there are at least two.
  ASSERT_TRUE(decodeSampleRecords(raw, 1, 2, decoded));
  EXPECT_EQ(decoded[0].flags, kSampleTouchingPair);
  EXPECT_EQ(decoded[0].degradation.morph, 1);
  EXPECT_EQ(decoded[0].degradation.rotationHundredths, -150);
  EXPECT_EQ(decoded[0].degradation.paperNoise, 40);
  EXPECT_EQ(decoded[0].degradation.emboldenX, 48);
  EXPECT_EQ(decoded[0].degradation.emboldenY, 54);
  EXPECT_EQ(decoded[0].pairFirst, 0x82A0);
  EXPECT_EQ(decoded[0].pairSecond, 0x82A2);
  EXPECT_EQ(decoded[0].boxLeft, -3);
  // 0xA0 is 1010 0000 in binary and the highest bit is the leftmost pixel, so pixels 0 and 2 are
  // black and pixel 1 is white.
  EXPECT_TRUE(decoded[0].black(0, 0));
  EXPECT_FALSE(decoded[0].black(1, 0));
  EXPECT_TRUE(decoded[0].black(2, 0));
  // Bad records are refused: font out of range, unknown flag, bitmap cut short, bytes left over.
  EXPECT_FALSE(decodeSampleRecords(raw, 1, 1, decoded));
  // Byte 4 is the flags field, after the two 16-bit values for code and font.
  raw[4] = 0x80;
  EXPECT_FALSE(decodeSampleRecords(raw, 1, 2, decoded));
  // Put back, so that the next refusal comes from the missing bitmap byte and not from the flag.
  raw[4] = kSampleTouchingPair;
  EXPECT_FALSE(decodeSampleRecords(std::span(raw).first(raw.size() - 1), 1, 2, decoded));
  raw.push_back(0);
  EXPECT_FALSE(decodeSampleRecords(raw, 1, 2, decoded));
  // A million records can't fit in the 37 bytes held here, so the count must be refused.
  EXPECT_FALSE(decodeSampleRecords(raw, 1000000, 2, decoded));
}

TEST_F(SampleStoreTest, DamagedStoresAreReportedNotTrusted) {
  const std::vector<SampleBlock> blocks{{0x82A0, {record(0x82A0, 0, 20, 20)}}, {0x82A2, {record(0x82A2, 1, 20, 20)}}};
  const fs::path path = write(blocks);
  const std::vector<std::uint8_t> good = bytesOf(path);
  // The untouched store has to read cleanly first, otherwise an error below would prove nothing
  // about the damage.
  ASSERT_EQ(readAll(path), "");
  // Header 24 bytes, two fonts of 10 + 1 + 2 + 8 bytes: the first block at 66.
  constexpr std::size_t kFirstBlock = 66;
  struct Case {
    const char* name;
    // Changes the bytes in place; `expect` is a piece of the message which must then come back.
    std::function<void(std::vector<std::uint8_t>&)> damage;
    const char* expect;
  };
  // Dropping 16 bytes takes off just the end record, while dropping 20 also cuts four bytes from
  // the last block's packed data, so the two give different messages. The key length of the first
  // font sits at 24 + 8 = 32. Offset 30 within a block is 6 bytes into its packed data.
  const Case cases[] = {
      {"magic", [](auto& b) { b[0] = 'X'; }, "not a sample store"},
      {"version", [](auto& b) { b[8] = 9; }, "unknown store version"},
      {"font count", [](auto& b) { writeLe32(b.data() + 20, 0xFFFFFFFF); }, "font count"},
      {"font key length", [](auto& b) { writeLe16(b.data() + 32, 0xFFFF); }, "font table"},
      {"truncated", [](auto& b) { b.resize(b.size() - 20); }, "past the end"},
      {"end missing", [](auto& b) { b.resize(b.size() - 16); }, "cut short"},
      {"packed byte", [](auto& b) { b[kFirstBlock + 30] ^= 0x55; }, "damaged"},
      {"raw length", [](auto& b) { writeLe32(b.data() + kFirstBlock + 12, 0x7FFFFFFF); }, "out of range"},
      {"packed length", [](auto& b) { writeLe32(b.data() + kFirstBlock + 16, 0x7FFFFFFF); }, "past the end"},
      {"sample count", [](auto& b) { writeLe32(b.data() + kFirstBlock + 8, 5); }, "records damaged"},
      {"class of block", [](auto& b) { writeLe16(b.data() + kFirstBlock + 4, 0x9000); }, "another class"},
      {"block order",
       [](auto& b) {
         // The second block starts after the first one's 24-byte header and its packed bytes. Its
         // new class 0x8000 is below 0x82A0 and also disagrees with its own sample, so expecting
         // the order message fixes that the order is checked first.
         const std::size_t second = kFirstBlock + 24 + readLe32(b.data() + kFirstBlock + 16);
         writeLe16(b.data() + second + 4, 0x8000);
       },
       "order"},
      {"end counts", [](auto& b) { b[b.size() - 12] ^= 1; }, "end record"},
      {"trailing bytes", [](auto& b) { b.push_back(0); }, "after the end"},
  };
  for (const Case& c : cases) {
    // Each case starts from the whole store, so damage doesn't add up from one case to the next.
    std::vector<std::uint8_t> bytes = good;
    c.damage(bytes);
    put(path, bytes);
    const std::string error = readAll(path);
    EXPECT_NE(error.find(c.expect), std::string::npos) << c.name << ": " << error;
  }
}

TEST_F(SampleStoreTest, UnfinishedWriterLeavesNothing) {
  {
    // The inner scope destroys the writer without finish(), and the folder is looked at only after
    // that. It must be empty, so neither the store nor a partial file may remain.
    SampleStoreWriter w;
    std::string error;
    ASSERT_TRUE(w.open(dir_ / "s.qvs", 1, {}, &error));
  }
  EXPECT_TRUE(fs::is_empty(dir_));
  SampleStoreWriter w;
  std::string error;
  // The parent folder doesn't exist, and open() must fail with a message rather than create it.
  EXPECT_FALSE(w.open(dir_ / "missing" / "s.qvs", 1, {}, &error));
  EXPECT_NE(error, "");
}

}  // namespace
}  // namespace quvel::dictbuild
