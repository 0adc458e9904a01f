#pragma once
// The fonts glyphs are rendered from, found through fontconfig.
//
// The catalogue names each face by its PostScript name and family. Training
// faces give samples for every class they map; partial faces (a subset of
// the kanji) only for the codes their character map has, which is the same
// rule applied to fewer codes. Held-out faces are rendered for our own
// evaluation only: never trained on, and no setting is chosen on them.
// Validation faces are not trained on either; choices (engine mode,
// settings) are made on them. Faces reserved for independent
// evaluation are not in the catalogue and are refused wherever a font is
// opened.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quvel::dictbuild {

enum class FontRole : std::uint8_t {
  Training = 1,
  Partial = 2,
  HeldOut = 3,
  Validation = 4,
};

const char* fontRoleName(FontRole role);
// Whether samples of a face of this role are training data.
bool isTrainingRole(FontRole role);
// Whether a face of this role gets the reading tests (held-out and
// validation faces) instead of training samples.
bool isReadingTestRole(FontRole role);

struct FontSpec {
  const char* key;             // short stable name used in options and reports
  const char* postscriptName;
  const char* family;          // first family name
  FontRole role;
  const char* package;         // Debian package that installs it
};

// The catalogue, in a fixed order (the order of the sample store).
std::span<const FontSpec> fontCatalog();

struct FontFile {
  std::string key;
  std::string family;
  std::filesystem::path path;
  int faceIndex = 0;
  FontRole role = FontRole::Training;
};

// True for faces that are kept for independent evaluation: they are never
// rendered by the builder, whatever the caller asks.
bool isReservedFont(std::string_view family, const std::filesystem::path& path);

struct FontDiscovery {
  std::vector<FontFile> found;         // catalogue order
  std::vector<std::string> missing;    // keys of catalogue faces not installed
};

// Finds the catalogue faces installed on this machine. `keys` limits the
// search to the named faces (empty = all); unknown keys are reported in
// `unknownKeys`. Without held-out and validation faces unless `withHeldOut`.
FontDiscovery discoverFonts(std::span<const std::string> keys, bool withHeldOut,
                            std::vector<std::string>* unknownKeys = nullptr);

// An installed face by PostScript name, in or out of the catalogue, with
// the given role; empty when it is not installed or reserved.
std::optional<FontFile> findInstalledFace(std::string_view postscriptName, FontRole role);

}  // namespace quvel::dictbuild
