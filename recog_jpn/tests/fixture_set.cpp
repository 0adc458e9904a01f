#include "recog_jpn/tests/fixture_set.h"

#include <cmath>
#include <stdexcept>

#include "classify/tests/fixture_dictionary.h"
#include "platform/base/byte_order.h"
#include "platform/base/pending_file.h"
#include "platform/brennick/feature_version.h"
#include "platform/brennick/pseudo_table.h"
#include "recog_jpn/dictionary_version.h"
#include "recog_jpn/kestrun.h"

namespace quvel::kestrun::testing {

CharTemplate fixtureTemplate(std::uint16_t code, std::uint8_t value) {
  CharTemplate t{};
  t.code = code;
  t.shapeMask = kShapeMaskAll;
  t.norm = static_cast<float>(value) * 14.0f;  // sqrt(196 x value^2)
  t.param1 = t.param2 = 0.1f;
  std::fill(std::begin(t.feature), std::end(t.feature), value);
  return t;
}

CentroidRecord fixtureCentroid(std::uint32_t id, std::uint8_t value) {
  CentroidRecord r{};
  r.id = id;
  std::fill(std::begin(r.feature), std::end(r.feature), value);
  return r;
}

ClusterLink fixtureLink(std::uint32_t parent, std::uint32_t child, std::uint16_t flags) {
  return ClusterLink{flags, 0, parent, child};
}

FixtureSet smallFixtureSet() {
  FixtureSet s;
  s.red = {fixtureCentroid(0, 10), fixtureCentroid(1, 200)};
  s.yellow = {fixtureCentroid(0, 5), fixtureCentroid(1, 20), fixtureCentroid(2, 190)};
  s.green = {fixtureCentroid(0, 4), fixtureCentroid(1, 8), fixtureCentroid(2, 22), fixtureCentroid(3, 188)};
  // Stored out of parent order: the loader sorts them.
  s.redLinks = {fixtureLink(1, 2), fixtureLink(0, 0), fixtureLink(0, 1)};
  s.yellowLinks = {fixtureLink(2, 3), fixtureLink(0, 0), fixtureLink(1, 1), fixtureLink(1, 2)};
  s.greenLinks = {fixtureLink(3, 4), fixtureLink(0, 0), fixtureLink(0, 1), fixtureLink(1, 2), fixtureLink(2, 3)};
  s.templates = {fixtureTemplate(0x82A0, 3), fixtureTemplate(0x82A2, 7), fixtureTemplate(0x82A4, 9),
                 fixtureTemplate(0x82A6, 21), fixtureTemplate(0x82A8, 187)};
  // Stored without mask and norm: the loader fills them in.
  s.templates[0].shapeMask = 0;
  s.templates[0].norm = 0.0f;

  FineFixture& f = s.fine;
  f.n = 2;
  f.m = 0;
  f.d = 3;
  f.projection = {1, 0, 0, 0, 1, 0};
  f.classes = {{0x82A0, 15, 1, 2, 0.0f, {3, 4}},  // norm computed: 5
               {0x82A0, 15, 3, 4, 2.0f, {0, 2}},
               {0x82A2, 15, 5, 6, 1.0f, {1, 0}},
               {0x82A0, 15, 7, 8, 1.0f, {0, 1}}};  // a second run of あ
  f.e1 = 100;
  f.e2 = 10;
  f.d1 = 2;
  f.d2 = 3;
  f.sizeModel = {1, 2, 3, 4, 5, 6, 7, 8};
  f.sizeRates = {{0x8281, 0x0132, 0x0046}, {0x82A0, 90, 95}};

  // Words アイ and アイウ, forward only.
  ContextFixture& c = s.context;
  c.index = {{0x8341, 1, 0, 0, 0, 0}};
  c.forward = {{{static_cast<std::int16_t>(0x8343), 2, 0}},
               {{0, -1, 0}, {static_cast<std::int16_t>(0x8345), 1, 0}},
               {{0, -1, 1}}};
  c.wordList = {0, 1};
  c.words = {{2, {0, 0, 0, 0, 0, 0}}, {3, {0, 0, 2, 0, 0, 0}}};

  s.featureVersion = brennick::kFeatureVersion;
  s.user.templates = {fixtureTemplate(0x82A0, 6), fixtureTemplate(0x82A2, 12)};
  for (auto& t : s.user.templates) t.flags = kTemplateLearned;
  s.user.links = {fixtureLink(2, 1, kLinkLearned), fixtureLink(0, 0, kLinkLearned)};
  return s;
}

std::vector<std::uint8_t> centroidBytes(const std::vector<CentroidRecord>& records) {
  std::vector<std::uint8_t> out;
  ByteWriter w(out);
  for (const auto& r : records) {
    w.u32(r.id);
    w.bytes(r.feature);
  }
  return out;
}

std::vector<std::uint8_t> linkBytes(const std::vector<ClusterLink>& links) {
  std::vector<std::uint8_t> out;
  ByteWriter w(out);
  for (const auto& l : links) {
    w.u16(l.flags);
    w.u16(l.reserved);
    w.u32(l.parent);
    w.u32(l.child);
  }
  return out;
}

std::vector<std::uint8_t> templateBytes(const std::vector<CharTemplate>& templates) {
  std::vector<std::uint8_t> out;
  ByteWriter w(out);
  for (const auto& t : templates) {
    w.u32(t.flags);
    w.u16(t.code);
    w.u8(t.shapeMask);
    w.u8(t.codeFlags);
    w.bytes(t.reserved);
    w.f32(t.norm);
    w.f32(t.param1);
    w.f32(t.param2);
    w.bytes(t.feature);
  }
  return out;
}

std::vector<std::uint8_t> fineDictionaryBytes(const FineFixture& f) {
  std::vector<std::uint8_t> out;
  ByteWriter w(out);
  w.f32(f.divisorA);
  w.f32(f.divisorB);
  w.i16(f.n);
  w.i16(f.m);
  w.i16(f.d);
  for (float v : f.projection) w.f32(v);
  w.u32(static_cast<std::uint32_t>(f.storedClassCount >= 0 ? f.storedClassCount : std::int64_t(f.classes.size())));
  w.f32(f.e1);
  w.f32(f.e2);
  for (const auto& c : f.classes) {
    w.u16(c.code);
    w.u8(c.classByte);
    w.u32(c.x);
    w.u32(c.y);
    w.f32(c.norm);
    for (float v : c.mean) w.f32(v);
  }
  w.f32(f.d1);
  w.f32(f.d2);
  for (float v : f.sizeModel) w.f32(v);
  w.u32(static_cast<std::uint32_t>(f.storedRateCount >= 0 ? f.storedRateCount : std::int64_t(f.sizeRates.size())));
  for (const auto& r : f.sizeRates) {
    w.u16(r.code);
    w.u16(r.width);
    w.u16(r.height);
  }
  return out;
}

std::vector<std::uint8_t> contextDictionaryBytes(const ContextFixture& c) {
  std::vector<std::uint8_t> out;
  ByteWriter w(out);
  w.u32(static_cast<std::uint32_t>(c.index.size()));
  for (const auto& e : c.index) {
    w.u16(e.code);
    w.u16(e.forwardCount);
    w.u32(e.forwardStart);
    w.u16(e.backwardCount);
    w.u16(e.reserved);
    w.u32(e.backwardStart);
  }
  w.i16(static_cast<std::int16_t>(c.forward.size()));
  w.i16(static_cast<std::int16_t>(c.backward.size()));
  for (const auto* levels : {&c.forward, &c.backward}) {
    for (const auto& level : *levels) {
      w.u32(static_cast<std::uint32_t>(level.size()));
      for (const auto& node : level) {
        w.i16(node.code);
        w.i16(node.count);
        w.i32(node.start);
      }
    }
  }
  w.u32(static_cast<std::uint32_t>(c.wordList.size()));
  for (std::uint32_t v : c.wordList) w.u32(v);
  w.u32(static_cast<std::uint32_t>(c.words.size()));
  for (const auto& word : c.words) {
    w.u16(word.length);
    w.bytes(word.rest);
  }
  return out;
}

void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  // Replaced through a temporary file, so that a set being rebuilt never
  // holds half a file.
  if (!replaceFile(path.string(), bytes)) throw std::runtime_error("cannot write " + path.string());
}

FixturePaths::FixturePaths(const std::string& f)
    : folder(f),
      red(f + "brevik10red.lin"),
      yellow(f + "brevik10yellow.lin"),
      green(f + "brevik10green.lin"),
      templates(f + "brevik10blue.lin"),
      fine(f + "brevik10purple.lin"),
      context(f + "brevik10deepblue.lin"),
      redLinks(f + "brevik10redspl.lin"),
      yellowLinks(f + "brevik10yellowspl.lin"),
      greenLinks(f + "brevik10greenspl.lin"),
      userTemplates(f + "brevik10lrn.lin"),
      userIndex(f + "brevik10lrnspl.lin"),
      transTbl(f + "transTbl.lin"),
      kwCharTable(f + "KwCharTbl.dat"),
      version(f + "dict.version") {}

void writeRecogFiles(const FixturePaths& p, const FixtureSet& s) {
  writeBytes(p.red, centroidBytes(s.red));
  writeBytes(p.yellow, centroidBytes(s.yellow));
  writeBytes(p.green, centroidBytes(s.green));
  writeBytes(p.redLinks, linkBytes(s.redLinks));
  writeBytes(p.yellowLinks, linkBytes(s.yellowLinks));
  writeBytes(p.greenLinks, linkBytes(s.greenLinks));
  writeBytes(p.templates, templateBytes(s.templates));
  writeBytes(p.fine, fineDictionaryBytes(s.fine));
  writeBytes(p.context, contextDictionaryBytes(s.context));
  // Longer than the 65535 bytes that are held.
  writeBytes(p.kwCharTable, std::vector<std::uint8_t>(65536, 0));
  if (s.writeUser) {
    writeBytes(p.userTemplates, templateBytes(s.user.templates));
    writeBytes(p.userIndex, linkBytes(s.user.links));
  }
  if (brennick::writePseudoTableFile(p.transTbl, {}) != 1) throw std::runtime_error("cannot write transTbl.lin");
  // Last: a set whose version file is present is complete.
  const std::string version = dictionaryVersionText(s.featureVersion) + s.versionNotes;
  writeBytes(p.version, std::vector<std::uint8_t>(version.begin(), version.end()));
}

void writeFixtureSet(const FixturePaths& p, const FixtureSet& s) {
  writeRecogFiles(p, s);
  wendrill::testing::writeFixtureDictionary(p.folder, wendrill::testing::selectionProjection(), {});
}

std::int16_t openFixtureSet(const FixturePaths& p, std::int16_t engineMode,
                            const std::vector<std::string>& sysTemplates, const std::vector<std::string>& sysIndexes) {
  std::vector<const char*> templates, indexes;
  for (const auto& t : sysTemplates) templates.push_back(t.c_str());
  for (const auto& i : sysIndexes) indexes.push_back(i.c_str());
  return openRecogDic(p.red.c_str(), p.yellow.c_str(), p.green.c_str(), p.templates.c_str(), p.fine.c_str(),
                      p.context.c_str(), p.redLinks.c_str(), p.yellowLinks.c_str(), p.greenLinks.c_str(),
                      templates.data(), indexes.data(), static_cast<std::int16_t>(templates.size()),
                      p.userTemplates.c_str(), p.userIndex.c_str(), p.transTbl.c_str(), 0, engineMode);
}

}  // namespace quvel::kestrun::testing
