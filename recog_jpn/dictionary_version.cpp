#include "recog_jpn/dictionary_version.h"

#include <charconv>
#include <string_view>

#include "platform/base/pending_file.h"
#include "recog_jpn/kestrun.h"

namespace quvel::kestrun {

namespace {

constexpr std::string_view kFormatKey = "format";
constexpr std::string_view kFeatureVersionKey = "feature-version";

bool parseNumber(std::string_view text, std::uint32_t& value) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::int16_t parseDictionaryVersion(std::span<const std::uint8_t> bytes, std::uint32_t& featureVersion) {
  if (bytes.size() > kDictionaryVersionMaxBytes) return kRcgBadFile;
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  bool formatSeen = false;
  bool versionSeen = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return kRcgBadFile;
    const std::string_view key = line.substr(0, equals);
    const std::string_view value = line.substr(equals + 1);
    std::uint32_t number = 0;
    if (key == kFormatKey) {
      if (!parseNumber(value, number) || number != kDictionaryVersionFormat) return kRcgBadFile;
      formatSeen = true;
    } else if (key == kFeatureVersionKey) {
      if (!parseNumber(value, number)) return kRcgBadFile;
      featureVersion = number;
      versionSeen = true;
    }
  }
  return formatSeen && versionSeen ? kRcgOk : kRcgBadFile;
}

std::string dictionaryVersionText(std::uint32_t featureVersion) {
  std::string text = "# Recognition dictionary set\n";
  text += std::string(kFormatKey) + "=" + std::to_string(kDictionaryVersionFormat) + "\n";
  text += std::string(kFeatureVersionKey) + "=" + std::to_string(featureVersion) + "\n";
  return text;
}

std::int16_t writeDictionaryVersionFile(const std::string& folder, std::uint32_t featureVersion) {
  const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  const std::string target = base + kDictionaryVersionFileName;
  return replaceFile(target, dictionaryVersionText(featureVersion)) ? kRcgOk : kRcgCannotOpen;
}

}  // namespace quvel::kestrun
