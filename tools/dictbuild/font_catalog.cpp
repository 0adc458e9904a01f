/*
 * Holds the list of faces the builder knows and matches it against the fonts installed on this
 * machine. discoverFonts asks fontconfig for the installed faces once, then walks the catalogue
 * and sorts each wanted entry into found or missing. findInstalledFace goes the other way,
 * straight from a PostScript name to an installed face without consulting the catalogue. Both pass
 * their candidates through isReservedFont, so a reserved face isn't returned by either.
 */
#include "tools/dictbuild/font_catalog.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <memory>

namespace quvel::dictbuild {

namespace {

// The array size has to follow the list: with fewer entries than 25 the spare ones would hold null
// keys, which discoverFonts compares as strings. Several weights share a family, for instance five
// faces of "Noto Sans CJK JP", so the PostScript name is what tells them apart. Keys must stay
// unique, as options select faces by them.
constexpr std::array<FontSpec, 25> kCatalog{{
    {"ipa-gothic", "IPAGothic", "IPAGothic", FontRole::Training, "fonts-ipafont-gothic"},
    {"ipa-mincho", "IPAMincho", "IPAMincho", FontRole::Training, "fonts-ipafont-mincho"},
    {"ipaex-gothic", "IPAexGothic", "IPAexGothic", FontRole::Training, "fonts-ipaexfont-gothic"},
    {"ipaex-mincho", "IPAexMincho", "IPAexMincho", FontRole::Training, "fonts-ipaexfont-mincho"},
    {"noto-sans", "NotoSansCJKjp-Regular", "Noto Sans CJK JP", FontRole::Training, "fonts-noto-cjk"},
    {"noto-sans-bold", "NotoSansCJKjp-Bold", "Noto Sans CJK JP", FontRole::Training, "fonts-noto-cjk"},
    {"noto-serif", "NotoSerifCJKjp-Regular", "Noto Serif CJK JP", FontRole::Training, "fonts-noto-cjk"},
    {"noto-serif-bold", "NotoSerifCJKjp-Bold", "Noto Serif CJK JP", FontRole::Training, "fonts-noto-cjk"},
    {"noto-sans-light", "NotoSansCJKjp-Light", "Noto Sans CJK JP", FontRole::Training, "fonts-noto-cjk-extra"},
    {"noto-sans-medium", "NotoSansCJKjp-Medium", "Noto Sans CJK JP", FontRole::Training, "fonts-noto-cjk-extra"},
    {"noto-serif-light", "NotoSerifCJKjp-Light", "Noto Serif CJK JP", FontRole::Training, "fonts-noto-cjk-extra"},
    {"noto-serif-medium", "NotoSerifCJKjp-Medium", "Noto Serif CJK JP", FontRole::Training, "fonts-noto-cjk-extra"},
    {"vl-gothic", "VL-Gothic-Regular", "VL Gothic", FontRole::Training, "fonts-vlgothic"},
    {"umeplus-gothic", "UmePlus-Gothic", "UmePlus Gothic", FontRole::Training, "fonts-umeplus"},
    {"ume-gothic", "Ume-Gothic", "Ume Gothic", FontRole::Training, "fonts-horai-umefont"},
    {"mplus1", "MPLUS1-Regular", "M PLUS 1", FontRole::Partial, "fonts-mplus"},
    {"mplus2-bold", "MPLUS2-Bold", "M PLUS 2", FontRole::Partial, "fonts-mplus"},
    {"sawarabi-gothic", "SawarabiGothic-Medium", "Sawarabi Gothic", FontRole::Partial, "fonts-sawarabi-gothic"},
    {"sawarabi-mincho", "SawarabiMincho-Medium", "Sawarabi Mincho", FontRole::Partial, "fonts-sawarabi-mincho"},
    // Held-out faces, only ever measured: a Mincho of its own design
    // (Wadalab outlines), the heaviest Gothic and Mincho weights (the
    // lighter ones train), and a hand-drawn face.
    {"ume-mincho", "Ume-Mincho", "Ume Mincho", FontRole::HeldOut, "fonts-horai-umefont"},
    {"noto-sans-black", "NotoSansCJKjp-Black", "Noto Sans CJK JP", FontRole::HeldOut, "fonts-noto-cjk-extra"},
    {"noto-serif-black", "NotoSerifCJKjp-Black", "Noto Serif CJK JP", FontRole::HeldOut, "fonts-noto-cjk-extra"},
    {"kiloji", "kiloji", "kiloji", FontRole::HeldOut, "fonts-kiloji"},
    // Validation faces: never trained on; the engine mode and other
    // choices are made on them. A Mincho of a glyph set of its own and a
    // Gothic whose kana and Latin letters come from M+ (partly trained).
    {"ipamj-mincho", "IPAmjMincho", "IPAmjMincho", FontRole::Validation, "fonts-ipamj-mincho"},
    {"migmix-1p", "migmix-1p-regular", "MigMix 1P", FontRole::Validation, "fonts-migmix"},
}};

// Brings names to one spelling for comparison: lower case, without spaces, hyphens or underscores,
// so "Noto Sans_CJK-JP" becomes "notosanscjkjp". The cast to unsigned char is needed because
// tolower is undefined for negative values, which the bytes of non-ASCII names can be.
std::string lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  out.erase(std::remove_if(out.begin(), out.end(), [](char c) { return c == ' ' || c == '-' || c == '_'; }),
            out.end());
  return out;
}

// These deleters let unique_ptr release fontconfig's objects on every return path. unique_ptr
// doesn't call them for null.
struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct ObjectSetDeleter {
  void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};
struct FontSetDeleter {
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
struct ConfigDeleter {
  void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};

// Owns copies of its strings, so it outlives the fontconfig set it was read from.
struct InstalledFace {
  std::string postscriptName;
  std::string family;
  std::filesystem::path path;
  int index = 0;
};

// Lists the faces that have a file, a family and a PostScript name. If fontconfig can't deliver,
// the list is empty, and callers see that as no font being installed.
std::vector<InstalledFace> listInstalledFaces() {
  std::vector<InstalledFace> out;
  // A configuration of our own, released after the listing (the library's
  // default one would live until exit).
  std::unique_ptr<FcConfig, ConfigDeleter> config(FcInitLoadConfigAndFonts());
  if (!config) return out;
  // An empty pattern matches every font; the object set names the properties that the returned
  // patterns carry.
  std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
  std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(
      FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, FC_POSTSCRIPT_NAME, nullptr));
  if (!pattern || !objects) return out;
  std::unique_ptr<FcFontSet, FontSetDeleter> set(FcFontList(config.get(), pattern.get(), objects.get()));
  if (!set) return out;
  for (int i = 0; i < set->nfont; ++i) {
    FcPattern* p = set->fonts[i];
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    FcChar8* ps = nullptr;
    int index = 0;
    // The strings belong to the pattern and go away with the set, which is why they are copied
    // into an InstalledFace below. Index 0 asks for the first value of a property that may have
    // several, so the family is the first one listed.
    if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch) continue;
    if (FcPatternGetString(p, FC_FAMILY, 0, &family) != FcResultMatch) continue;
    if (FcPatternGetString(p, FC_POSTSCRIPT_NAME, 0, &ps) != FcResultMatch) continue;
    // The result isn't needed: without this property the index stays 0, the first face of the
    // file.
    FcPatternGetInteger(p, FC_INDEX, 0, &index);
    out.push_back(InstalledFace{reinterpret_cast<const char*>(ps), reinterpret_cast<const char*>(family),
                                reinterpret_cast<const char*>(file), index});
  }
  // fontconfig's order depends on its cache; sort so that a face installed
  // twice always resolves to the same file.
  std::sort(out.begin(), out.end(), [](const InstalledFace& a, const InstalledFace& b) {
    return a.path != b.path ? a.path < b.path : a.index < b.index;
  });
  return out;
}

}  // namespace

const char* fontRoleName(FontRole role) {
  switch (role) {
    case FontRole::Training: return "training";
    case FontRole::Partial: return "partial";
    case FontRole::HeldOut: return "held-out";
    case FontRole::Validation: return "validation";
  }
  // Reached only by a value outside the enum.
  return "?";
}

// Together with isReadingTestRole this splits the four roles in two: each role satisfies exactly
// one of them. A new role has to be placed in one of the two.
bool isTrainingRole(FontRole role) { return role == FontRole::Training || role == FontRole::Partial; }

bool isReadingTestRole(FontRole role) { return role == FontRole::HeldOut || role == FontRole::Validation; }

std::span<const FontSpec> fontCatalog() { return kCatalog; }

// Searches the family and the whole path, folders included, so a font is also refused when only
// its folder carries a reserved name.
bool isReservedFont(std::string_view family, const std::filesystem::path& path) {
  // Entries must be spelled the way lowered leaves a name; "biz-ud" with its hyphen could never
  // match. Being substrings, they cover variants too: "HanaMin A" becomes "hanamina" and is caught
  // by "hanamin".
  static constexpr std::array<std::string_view, 6> kReserved{"bizud", "morisawa", "motoya", "klee", "hanazono",
                                                             "hanamin"};
  const std::string f = lowered(family);
  const std::string p = lowered(path.string());
  for (std::string_view r : kReserved) {
    if (f.find(r) != std::string::npos || p.find(r) != std::string::npos) return true;
  }
  return false;
}

FontDiscovery discoverFonts(std::span<const std::string> keys, bool withHeldOut,
                            std::vector<std::string>* unknownKeys) {
  FontDiscovery result;
  // Unknown keys are only reported. They don't stop the search, and the known ones among `keys`
  // are still looked up.
  if (unknownKeys) {
    unknownKeys->clear();
    for (const std::string& k : keys) {
      const bool known =
          std::any_of(kCatalog.begin(), kCatalog.end(), [&](const FontSpec& s) { return k == s.key; });
      if (!known) unknownKeys->push_back(k);
    }
  }
  const std::vector<InstalledFace> installed = listInstalledFaces();
  for (const FontSpec& entry : kCatalog) {
    const bool named = std::find(keys.begin(), keys.end(), entry.key) != keys.end();
    // An empty `keys` selects the whole catalogue, otherwise only named entries go on. Entries
    // skipped here or by the next test are not reported as missing.
    if (!keys.empty() && !named) continue;
    // Held-out and validation faces are rendered only on request or by name.
    if (isReadingTestRole(entry.role) && !withHeldOut && !named) continue;
    // Takes the first match, which the sorted list makes the same one on each run. Both names have
    // to be equal, character for character.
    auto match = std::find_if(installed.begin(), installed.end(), [&](const InstalledFace& f) {
      return f.postscriptName == entry.postscriptName && f.family == entry.family;
    });
    // The end test must come first, since the reserved test dereferences the match. A reserved
    // face is reported like one that isn't installed.
    if (match == installed.end() || isReservedFont(match->family, match->path)) {
      result.missing.emplace_back(entry.key);
      continue;
    }
    // Path and index describe the installed file, while key and role come from the catalogue.
    result.found.push_back(FontFile{entry.key, match->family, match->path, match->index, entry.role});
  }
  return result;
}

// Lists the installed fonts anew on each call, so repeated lookups are costly. A reserved match is
// passed over and the search goes on. The result's key is the PostScript name, not a catalogue
// key.
std::optional<FontFile> findInstalledFace(std::string_view postscriptName, FontRole role) {
  for (const InstalledFace& f : listInstalledFaces()) {
    if (f.postscriptName != postscriptName || isReservedFont(f.family, f.path)) continue;
    return FontFile{f.postscriptName, f.family, f.path, f.index, role};
  }
  return std::nullopt;
}

}  // namespace quvel::dictbuild
