// recognize_dump: every result recognizeChar gives on a fixed set of
// rendered glyphs, one line per box and engine mode, for comparing two
// builds of the recogniser (a change meant only to make it faster must
// leave this output byte for byte the same). The glyphs are the training
// faces IPA Gothic and IPA Mincho, every fifth code of JIS levels 1 and 2
// with kana and symbols, at two sizes, clean and degraded, horizontal and
// vertical. Reads the set in $QUVEL_DATA_DIR; the hash of the output and
// the boxes read per second in each mode go to stderr.
//
//   recognize_dump [--stride N] [--mode M] > results.txt
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "records/records.h"
#include "recog_jpn/box_context.h"
#include "recog_jpn/dictionary_set_writer.h"
#include "recog_jpn/kestrun.h"
#include "tools/dictbuild/font_catalog.h"
#include "tools/dictbuild/font_face.h"
#include "tools/dictbuild/glyph_sample.h"
#include "tools/dictbuild/picture_output.h"
#include "tools/dictbuild/recog/training_samples.h"

namespace {

namespace fs = std::filesystem;
using namespace quvel::dictbuild;

// Beside the picture and its box, a glyph keeps how it was made: emPx sets the line size, vertical
// picks the direction mask, and both go with degraded and face into the printed line.
struct Glyph {
  std::unique_ptr<PictureRecord> page;
  quvel::Rect box;
  std::uint16_t code;
  int emPx;
  bool vertical;
  bool degraded;
  std::string face;
};

// The seed alone decides the settings, so two builds ask for the same damage. Even seeds set morph
// to 1 and odd ones to -1, and the rotation runs from -100 to 99 hundredths: seed 1 gives -1 and
// -99, seed 200 gives 1 and -100.
Degradation degradedPrint(std::uint64_t seed) {
  Degradation d;
  d.blurTenths = 7;
  d.edgeNoise = 40;
  d.morph = (seed % 2 == 0) ? 1 : -1;
  d.morphPercent = 30;
  d.speckle = 3;
  d.rotationHundredths = static_cast<int>(seed % 200) - 100;
  d.scanPercent = 75;
  d.seed = seed;
  return d;
}

// Takes every stride-th code of two lead ranges, with n counting on from one lead to the next. A
// lead has 188 trails, as 0x7F is passed over uncounted, so at stride 5 the first lead starts at
// 0x8140 and the second at 0x8242 (n = 190). The stride must be at least 1, or the remainder
// divides by zero.
std::vector<std::uint16_t> sampleCodes(int stride) {
  std::vector<std::uint16_t> codes;
  int n = 0;
  for (int lead = 0x81; lead <= 0x9F; ++lead)
    for (int trail = 0x40; trail <= 0xFC; ++trail)
      if (trail != 0x7F && n++ % stride == 0) codes.push_back(static_cast<std::uint16_t>(lead << 8 | trail));
  for (int lead = 0xE0; lead <= 0xEA; ++lead)
    for (int trail = 0x40; trail <= 0xFC; ++trail)
      if (trail != 0x7F && n++ % stride == 0) codes.push_back(static_cast<std::uint16_t>(lead << 8 | trail));
  return codes;
}

std::vector<Glyph> renderGlyphs(int stride) {
  std::vector<Glyph> out;
  const std::string keys[] = {"ipa-gothic", "ipa-mincho"};
  const FontDiscovery d = discoverFonts(keys, false);
  const std::vector<std::uint16_t> codes = sampleCodes(stride);
  for (const auto& found : d.found) {
    auto face = FontFace::open(found, nullptr);
    if (!face) continue;
    // Numbering restarts for each face and goes up even when the glyph is then dropped, so a code
    // gets the same two seeds in both faces: 1 and 2 for the first code, 3 and 4 for the second.
    std::uint64_t seed = 1;
    for (std::uint16_t code : codes) {
      // Variants 0 and 1 are clean at 44 and 33 pixels, 2 is degraded at 44, and 3 is degraded at
      // 33 and the only vertical one.
      for (int variant = 0; variant < 4; ++variant) {
        const int emPx = variant % 2 == 0 ? 44 : 33;
        const bool degraded = variant >= 2;
        const bool vertical = variant == 3;
        SampleRecord s;
        const Degradation deg = degraded ? degradedPrint(seed++) : Degradation{};
        if (renderCharSample(*face, code, vertical, emPx, deg, s) != SampleOutcome::Ok) continue;
        s.dpi = 300;
        Glyph g{std::make_unique<PictureRecord>(), {}, code, emPx, vertical, degraded, found.key};
        if (samplePicture(s, 4, *g.page->get(), g.box) == 1) out.push_back(std::move(g));
      }
    }
  }
  return out;
}

// Takes the hash so far and returns it carried on, so hashing line by line gives the same value as
// hashing the whole output at once.
std::uint64_t fnv(std::uint64_t h, const std::string& s) {
  for (unsigned char c : s) h = (h ^ c) * 0x100000001B3ull;
  return h;
}

std::string resultLine(int mode, const Glyph& g, std::int16_t status, const Recg& r) {
  std::string line;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d %s %04X %d%c%c %d %d :", mode, g.face.c_str(), g.code, g.emPx,
                g.vertical ? 'v' : 'h', g.degraded ? 'd' : 'c', status, r.candidateCount);
  line += buf;
  // Prints every slot, even those past candidateCount, so a difference there shows up too.
  for (int k = 0; k < kRecgCandidates; ++k) {
    std::snprintf(buf, sizeof buf, " %04X/%u/%u/%u", r.codes[k], r.distances[k], r.flags[k], r.confidence[k]);
    line += buf;
  }
  std::snprintf(buf, sizeof buf, " L%u\n", r.learned);
  line += buf;
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  int stride = 5;
  int onlyMode = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::puts("usage: recognize_dump [--stride N] [--mode 1|2|3]   (reads the set in $QUVEL_DATA_DIR)");
      return 0;
    }
    if (std::strcmp(argv[i], "--stride") == 0 && i + 1 < argc) {
      // atoi gives 0 for text that is not a number; the floor of 1 keeps the remainder in
      // sampleCodes defined.
      stride = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--mode") == 0 && i + 1 < argc) {
      onlyMode = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "recognize_dump: unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  const char* data = std::getenv("QUVEL_DATA_DIR");
  if (!data || !fs::exists(fs::path(data) / "dict.version")) {
    std::fprintf(stderr, "recognize_dump: no generated dictionary set in $QUVEL_DATA_DIR\n");
    return 1;
  }
  const std::vector<Glyph> glyphs = renderGlyphs(stride);
  if (glyphs.empty()) {
    std::fprintf(stderr, "recognize_dump: IPA Gothic and IPA Mincho are not installed\n");
    return 1;
  }
  std::fprintf(stderr, "recognize_dump: %zu glyphs\n", glyphs.size());
  // Runs on through the modes, so hashes compare only between runs with the same stride and mode
  // options.
  std::uint64_t hash = 0xCBF29CE484222325ull;
  const quvel::kestrun::DictionarySetPaths paths(std::string(data) + "/");
  for (int mode = 1; mode <= 3; ++mode) {
    if (onlyMode != 0 && mode != onlyMode) continue;
    if (quvel::kestrun::openDictionarySet(paths, static_cast<std::int16_t>(mode)) != 1) {
      std::fprintf(stderr, "recognize_dump: the set in %s does not open\n", data);
      return 1;
    }
    std::chrono::steady_clock::duration reading{};
    for (const Glyph& g : glyphs) {
      TextLine line{};
      line.stdWidth = line.stdHeight = static_cast<std::int16_t>(recog::lineStandardSide(g.emPx));
      // Zeroed first, so a field that recognizeChar leaves alone prints as 0 and not as a leftover
      // that could vary from run to run.
      Recg r{};
      r.x1 = g.box.x1;
      r.y1 = g.box.y1;
      r.x2 = g.box.x2;
      r.y2 = g.box.y2;
      const std::int32_t mask =
          g.vertical ? quvel::kestrun::kDirectionMaskVertical : quvel::kestrun::kDirectionMaskHorizontal;
      // The clock covers the call alone; formatting, hashing and printing stay out of the rate.
      const auto start = std::chrono::steady_clock::now();
      const std::int16_t status = recognizeChar(g.page->get(), &r, &line, mask);
      reading += std::chrono::steady_clock::now() - start;
      const std::string text = resultLine(mode, g, status, r);
      hash = fnv(hash, text);
      std::fputs(text.c_str(), stdout);
    }
    (void)closeRecogDic();
    std::fprintf(stderr, "recognize_dump: mode %d: %.0f boxes/s\n", mode,
                 static_cast<double>(glyphs.size()) / std::chrono::duration<double>(reading).count());
  }
  std::fprintf(stderr, "recognize_dump: hash %016llx\n", static_cast<unsigned long long>(hash));
  return 0;
}
