// The installed fonts by face name (font_lookup.h).

#include "app/core/font_lookup.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

// The description's constants of an outline face found by enumeration.
constexpr std::uint8_t kOutStrokePrecision = 3;
constexpr std::uint8_t kClipStrokePrecision = 2;
constexpr std::uint8_t kDraftQuality = 1;
constexpr std::uint8_t kFixedPitch = 1;
constexpr std::uint8_t kVariablePitch = 2;

constexpr std::string_view kNeverCounts = "@MS UI Gothic";

// A single deleter serves all three fontconfig types: the pointer's type picks the overload.
struct FcDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
  void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};

// Folds A to Z only, whatever the locale. The bytes of multi-byte UTF-8 characters lie above that
// range and pass unchanged, so names can be compared byte by byte.
char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The length test keeps text[i] in range. An empty prefix matches every text, which is why
// findFace turns empty names away first.
bool beginsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (prefix.size() > text.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (asciiLower(text[i]) != asciiLower(prefix[i])) return false;
  }
  return true;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && beginsWithIgnoringCase(a, b);
}

// Returns a copy, since the string itself belongs to the pattern. A missing value and an empty one
// look alike to the caller.
std::string stringOf(FcPattern* font, const char* object, int n = 0) {
  FcChar8* value = nullptr;
  if (FcPatternGetString(font, object, n, &value) != FcResultMatch || value == nullptr) return {};
  return reinterpret_cast<const char*>(value);
}

int intOf(FcPattern* font, const char* object, int fallback) {
  int value = fallback;
  return FcPatternGetInteger(font, object, 0, &value) == FcResultMatch ? value : fallback;
}

// A regular-weight face with TrueType or CFF outlines.
bool isRegularOutlineFace(FcPattern* font) {
  const std::string format = stringOf(font, FC_FONTFORMAT);
  if (format != "TrueType" && format != "CFF") return false;
  int weight = 0;
  if (FcPatternGetInteger(font, FC_WEIGHT, 0, &weight) != FcResultMatch) return false;
  // Fontconfig has its own weight scale, on which regular is 80; the conversion gives 400 for it,
  // the scale of LogFont.
  return FcWeightToOpenType(weight) == kFontWeightRegular;
}

// The first family name of `font` (CP932) that begins with `wanted`
// (UTF-8); nullopt when none does.
std::optional<std::string> matchingFamily(FcPattern* font, std::string_view wanted) {
  // Walks the face's names until fontconfig has no n-th one. "ipam" is met by "IPAMincho".
  for (int n = 0;; ++n) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(font, FC_FAMILY, n, &value) != FcResultMatch || value == nullptr) return std::nullopt;
    const std::string_view family = reinterpret_cast<const char*>(value);
    if (equalIgnoringCase(family, kNeverCounts) || !beginsWithIgnoringCase(family, wanted)) continue;
    // A name that CP932 cannot express is passed over and the next one tried, so a face is refused
    // only when no matching name converts.
    if (auto sjis = utf8ToCp932(family)) return sjis;
  }
}

LogFont describe(FcPattern* font, std::string faceName) {
  LogFont d;
  d.weight = kFontWeightRegular;
  // Any slant but roman counts, so oblique faces are marked italic too; a face without the
  // property is upright.
  d.italic = intOf(font, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN ? 1 : 0;
  FcLangSet* languages = nullptr;
  // The language set is borrowed from the pattern and must not be freed. It is set only on a
  // match, so the order of the two tests matters.
  const bool japanese = FcPatternGetLangSet(font, FC_LANG, 0, &languages) == FcResultMatch &&
                        FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual;
  d.charSet = japanese ? kShiftJisCharset : kAnsiCharset;
  d.outPrecision = kOutStrokePrecision;
  d.clipPrecision = kClipStrokePrecision;
  d.quality = kDraftQuality;
  // Only FC_MONO gives fixed pitch; dual-width and character-cell spacing end up as variable.
  d.pitchAndFamily = intOf(font, FC_SPACING, FC_PROPORTIONAL) == FC_MONO ? kFixedPitch : kVariablePitch;
  d.faceName = faceNameCut(faceName);
  return d;
}

// Every installed face.
std::unique_ptr<FcFontSet, FcDeleter> installedFaces() {
  // A pattern without properties matches every font.
  const std::unique_ptr<FcPattern, FcDeleter> all(FcPatternCreate());
  // Listed patterns carry only the properties named here, so one that is read elsewhere must be
  // added. Without FC_INDEX, for example, all faces of a collection would read as index 0 and tie
  // in firstFace.
  const std::unique_ptr<FcObjectSet, FcDeleter> objects(FcObjectSetBuild(
      FC_FAMILY, FC_FILE, FC_INDEX, FC_FONTFORMAT, FC_WEIGHT, FC_SLANT, FC_SPACING, FC_LANG, nullptr));
  if (!all || !objects) return nullptr;
  return std::unique_ptr<FcFontSet, FcDeleter>(FcFontList(nullptr, all.get(), objects.get()));
}

// The first face (fontconfig lists in no fixed order: the first by file and
// face index) for which `accept` gives a name, with that name.
template <typename Accept>
std::optional<std::pair<FcPattern*, std::string>> firstFace(const FcFontSet& fonts, Accept accept) {
  std::optional<std::tuple<std::string, int, FcPattern*, std::string>> first;
  for (int i = 0; i < fonts.nfont; ++i) {
    FcPattern* font = fonts.fonts[i];
    std::optional<std::string> name = accept(font);
    if (!name) continue;
    std::tuple key(stringOf(font, FC_FILE), intOf(font, FC_INDEX, 0), font, std::move(*name));
    // Compares path, then index as a number: index 0 of a file replaces index 1 of the same file,
    // whichever came first. On a full tie the earlier face stays.
    if (!first || std::tie(std::get<0>(key), std::get<1>(key)) < std::tie(std::get<0>(*first), std::get<1>(*first))) {
      first = std::move(key);
    }
  }
  if (!first) return std::nullopt;
  return std::pair(std::get<2>(*first), std::get<3>(*first));
}

// The description of the first face that counts for `faceName` (CP932).
std::optional<LogFont> findFace(std::string_view faceName) {
  if (faceName.empty()) return std::nullopt;
  const std::optional<std::string> wanted = cp932ToUtf8(faceName);
  // The set owns the patterns, and firstFace returns a bare pointer into it, so it must live until
  // describe has finished.
  const auto fonts = installedFaces();
  if (!wanted || !fonts) return std::nullopt;
  const auto found = firstFace(*fonts, [&](FcPattern* font) -> std::optional<std::string> {
    if (!isRegularOutlineFace(font)) return std::nullopt;
    return matchingFamily(font, *wanted);
  });
  if (!found) return std::nullopt;
  return describe(found->first, found->second);
}

}  // namespace

int IsFontAvailable(std::string_view faceName) { return findFace(faceName) ? 1 : 0; }

// Looser and stricter than findFace: weight and outline format are not tested, but the whole name
// must agree, letter case included. "ipamincho" does not find "IPAMincho".
std::string fontFileOfFamily(std::string_view family) {
  const auto fonts = installedFaces();
  if (!fonts) return {};
  const auto found = firstFace(*fonts, [&](FcPattern* font) -> std::optional<std::string> {
    for (int n = 0;; ++n) {
      const std::string name = stringOf(font, FC_FAMILY, n);
      // An empty string marks the end of the names, so an empty `family` never matches.
      if (name.empty()) return std::nullopt;
      if (name == family) return name;
    }
  });
  return found ? stringOf(found->first, FC_FILE) : std::string();
}

int GetFontLogFont(std::string_view faceName, LogFont& font) {
  const std::optional<LogFont> found = findFace(faceName);
  if (!found) return 0;
  font = *found;
  return 1;
}

}  // namespace quvel::app
