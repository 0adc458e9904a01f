/*
 * Builds, parses and reseals the version file of a dictionary set on top of the general set
 * manifest. The parser adds the demands of this format to those of the manifest, and sealing runs
 * the same parser before it changes anything. Results are kRcg status codes.
 */
#include "recog_jpn/dictionary_version.h"

#include <charconv>
#include <string_view>

#include "recog_jpn/kestrun.h"

namespace quvel::kestrun {

namespace {

constexpr std::string_view kFormatKey = "format";
constexpr std::string_view kFeatureVersionKey = "feature-version";

// A null text stands for a missing key. The whole text must be decimal digits that fit 32 bits:
// "12x", "+5" and "4294967296" all fail. value may already be changed on failure, as "12x" leaves
// 12 in it.
bool parseNumber(const std::string* text, std::uint32_t& value) {
  if (text == nullptr || text->empty()) return false;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  return error == std::errc() && end == text->data() + text->size();
}

// An empty folder stays empty, since adding "/" would point at the root.
std::string withSlash(const std::string& folder) {
  return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

}  // namespace

std::int16_t parseDictionaryVersion(std::span<const std::uint8_t> bytes, std::uint32_t& featureVersion,
                                    SetManifest* manifest) {
  SetManifest parsed;
  if (parseSetManifest(bytes, parsed) != ManifestStatus::kOk) return kRcgBadFile;
  std::uint32_t format = 0;
  std::uint32_t version = 0;
  if (!parseNumber(parsed.value(kFormatKey), format) || format != kDictionaryVersionFormat) return kRcgBadFile;
  if (!parseNumber(parsed.value(kFeatureVersionKey), version)) return kRcgBadFile;
  // The outputs are set only after every check has passed, so a bad file leaves the caller's
  // values alone.
  featureVersion = version;
  if (manifest) *manifest = std::move(parsed);
  return kRcgOk;
}

SetManifest dictionaryVersion(std::uint32_t featureVersion) {
  SetManifest m;
  m.setValue(kFormatKey, std::to_string(kDictionaryVersionFormat));
  m.setValue(kFeatureVersionKey, std::to_string(featureVersion));
  return m;
}

std::string dictionaryVersionText(std::uint32_t featureVersion) {
  return setManifestText(dictionaryVersion(featureVersion));
}

std::int16_t writeDictionaryVersionFile(const std::string& folder, std::uint32_t featureVersion) {
  return writeSetManifest(folder, dictionaryVersion(featureVersion)) ? kRcgOk : kRcgCannotOpen;
}

std::int16_t sealDictionaryFiles(const std::string& folder, const std::vector<std::string>& names) {
  const std::string base = withSlash(folder);
  SetManifest manifest;
  switch (readSetManifest(base, manifest)) {
    case ManifestStatus::kOk:
      break;
    case ManifestStatus::kBad:
      return kRcgBadFile;
    default:
      return kRcgCannotOpen;
  }
  std::uint32_t version = 0;
  // The manifest is turned back into text so that the parser can check its format and feature
  // version; the number itself is not needed.
  const std::string text = setManifestText(manifest);
  if (parseDictionaryVersion({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, version) != kRcgOk)
    return kRcgBadFile;
  for (const std::string& name : names) {
    auto seal = sealOfFile(base + name);
    // Returning here leaves the version file untouched, as new seals are only in memory until the
    // final write.
    if (!seal) return kRcgCannotOpen;
    manifest.setSeal(std::move(*seal));
  }
  return writeSetManifest(base, manifest) ? kRcgOk : kRcgCannotOpen;
}

}  // namespace quvel::kestrun
