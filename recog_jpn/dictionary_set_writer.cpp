/*
 * Turns the in-memory image of a dictionary set into the files that openRecogDic reads, and opens
 * the result. One function per kind of file lays out its bytes, and writeDictionarySet sends those
 * through a single lambda that writes the file and records its seal in the manifest. The manifest
 * collects the settings and seals along the way and is stored after all the other files, so the
 * order of the steps matters. Failures to write surface as std::runtime_error, while opening
 * reports a status instead.
 */
#include "recog_jpn/dictionary_set_writer.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "platform/base/byte_order.h"
#include "platform/base/pending_file.h"
#include "platform/base/set_manifest.h"
#include "platform/brennick/pseudo_table.h"
#include "recog_jpn/dictionary_version.h"
#include "recog_jpn/green_link_index.h"
#include "recog_jpn/kestrun.h"

namespace quvel::kestrun {

// Each record is its id followed by the feature bytes. No count goes ahead of them, so an empty
// list gives an empty file.
std::vector<std::uint8_t> centroidBytes(const std::vector<CentroidRecord>& records) {
  std::vector<std::uint8_t> out;
  ByteWriter w(out);
  for (const auto& r : records) {
    w.u32(r.id);
    w.bytes(r.feature);
  }
  return out;
}

// The buffer gets its full size first and each link is written at its own offset: link 2 starts at
// 2 * kClusterLinkSize.
std::vector<std::uint8_t> linkBytes(const std::vector<ClusterLink>& links) {
  std::vector<std::uint8_t> out(links.size() * kClusterLinkSize);
  for (std::size_t i = 0; i < links.size(); ++i) writeClusterLink(links[i], out.data() + i * kClusterLinkSize);
  return out;
}

std::vector<std::uint8_t> templateBytes(const std::vector<CharTemplate>& templates) {
  std::vector<std::uint8_t> out(templates.size() * kCharTemplateSize);
  for (std::size_t i = 0; i < templates.size(); ++i)
    writeCharTemplate(templates[i], out.data() + i * kCharTemplateSize);
  return out;
}

// The vectors go out at the length they have, so the caller must supply n x d projection values
// and n mean values per class; any other length shifts every field behind it.
std::vector<std::uint8_t> fineDictionaryBytes(const FineDictionaryImage& f) {
  std::vector<std::uint8_t> out;
  ByteWriter w(out);
  w.f32(f.divisorA);
  w.f32(f.divisorB);
  w.i16(f.n);
  w.i16(f.m);
  w.i16(f.d);
  for (float v : f.projection) w.f32(v);
  // A stored count of 0 or more replaces the real one, but the loop below still writes every
  // class: three classes with storedClassCount 5 give the number 5 and then three records.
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
  // The same rule as for the classes: only a negative storedRateCount writes the real size, so 0
  // is written as 0 even when rates follow.
  w.u32(static_cast<std::uint32_t>(f.storedRateCount >= 0 ? f.storedRateCount : std::int64_t(f.sizeRates.size())));
  for (const auto& r : f.sizeRates) {
    w.u16(r.code);
    w.u16(r.width);
    w.u16(r.height);
  }
  return out;
}

std::vector<std::uint8_t> contextDictionaryBytes(const ContextDictionaryImage& c) {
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
  // Both level counts precede the first level, and they are 16 bits wide, unlike the other counts
  // here. With two forward levels and one backward, the file holds 2, 1, then three levels, each
  // led by its own 32-bit node count.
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
    // The length is taken from the entry as it stands and not worked out from the bytes in rest.
    w.u16(word.length);
    w.bytes(word.rest);
  }
  return out;
}

void writeDictionaryFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  // Replaced through a temporary file, so that a set being rebuilt never
  // holds half a file.
  if (!replaceFile(path.string(), bytes)) throw std::runtime_error("cannot write " + path.string());
}

// The names are appended without a separator, so a folder given as "dic" would yield
// "dicbrevik10red.lin" beside the folder instead of a file in it.
DictionarySetPaths::DictionarySetPaths(const std::string& f)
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
      greenLinkIndex(f + kGreenLinkIndexName),
      userTemplates(f + "brevik10lrn.lin"),
      userIndex(f + "brevik10lrnspl.lin"),
      transTbl(f + "transTbl.lin"),
      kwCharTable(f + "KwCharTbl.dat"),
      version(f + "dict.version") {}

namespace {

// The settings of "key=value\n" lines.
void addNotes(SetManifest& manifest, const std::string& notes) {
  // Takes one line per turn. A last line without a newline runs to the end of the text, and pos
  // then lands past the end and stops the loop.
  std::size_t pos = 0;
  while (pos < notes.size()) {
    std::size_t end = notes.find('\n', pos);
    if (end == std::string::npos) end = notes.size();
    const std::string line = notes.substr(pos, end - pos);
    pos = end + 1;
    const std::size_t equals = line.find('=');
    // Blank lines, lines without "=" and lines with an empty key are skipped. Only the first "="
    // splits, so "a=b=c" sets a to "b=c".
    if (equals == std::string::npos || equals == 0) continue;
    manifest.setValue(line.substr(0, equals), line.substr(equals + 1));
  }
}

}  // namespace

void writeDictionarySet(const DictionarySetPaths& p, const DictionarySetImage& s) {
  SetManifest manifest = dictionaryVersion(s.featureVersion);
  addNotes(manifest, s.versionNotes);
  // Each file is sealed from the bytes written.
  auto write = [&](const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // Written before it is sealed: a failed write throws here, and the manifest gains no seal for
    // that file.
    writeDictionaryFile(path, bytes);
    manifest.setSeal({namePart(path), bytes.size(), crc32Of(bytes), 0, {}});
  };
  write(p.red, centroidBytes(s.red));
  write(p.yellow, centroidBytes(s.yellow));
  write(p.green, centroidBytes(s.green));
  write(p.redLinks, linkBytes(s.redLinks));
  write(p.yellowLinks, linkBytes(s.yellowLinks));
  write(p.greenLinks, linkBytes(s.greenLinks));
  write(p.templates, templateBytes(s.templates));
  write(p.fine, fineDictionaryBytes(s.fine));
  write(p.context, contextDictionaryBytes(s.context));
  // Longer than the 65535 bytes that are held.
  write(p.kwCharTable, std::vector<std::uint8_t>(65536, 0));
  // The user's learning dictionary belongs to the user and changes as the
  // user teaches: it is not sealed.
  if (s.writeUser) {
    // These bypass the lambda because it would seal them. With writeUser false, user files already
    // in the folder stay as they are.
    writeDictionaryFile(p.userTemplates, templateBytes(s.user.templates));
    writeDictionaryFile(p.userIndex, linkBytes(s.user.links));
  }
  // This file is written by the library and its bytes are never held here, so its seal has to come
  // from reading it back.
  if (brennick::writePseudoTableFile(p.transTbl, {}) != 1) throw std::runtime_error("cannot write transTbl.lin");
  auto transTbl = sealOfFile(p.transTbl);
  if (!transTbl) throw std::runtime_error("cannot read back transTbl.lin");
  manifest.setSeal(std::move(*transTbl));
  // Last: a set whose version file is present is complete.
  if (!writeSetManifest(p.folder, manifest)) throw std::runtime_error("cannot write " + p.version);
}

std::int16_t openDictionarySet(const DictionarySetPaths& p, std::int16_t engineMode,
                               const std::vector<std::string>& sysTemplates,
                               const std::vector<std::string>& sysIndexes) {
  // These arrays only borrow the callers' strings, which outlive the call below.
  std::vector<const char*> templates, indexes;
  for (const auto& t : sysTemplates) templates.push_back(t.c_str());
  for (const auto& i : sysIndexes) indexes.push_back(i.c_str());
  // Only the number of templates is passed, so sysIndexes needs an entry for each template, in the
  // same order.
  return openRecogDic(p.red.c_str(), p.yellow.c_str(), p.green.c_str(), p.templates.c_str(), p.fine.c_str(),
                      p.context.c_str(), p.redLinks.c_str(), p.yellowLinks.c_str(), p.greenLinks.c_str(),
                      templates.data(), indexes.data(), static_cast<std::int16_t>(templates.size()),
                      p.userTemplates.c_str(), p.userIndex.c_str(), p.transTbl.c_str(), 0, engineMode);
}

}  // namespace quvel::kestrun
