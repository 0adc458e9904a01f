// Recognition-settings files: the dump, the write, the check and the load
// sequence (settings_file.h).

#include "app/settings/settings_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/base/cp932.h"
#include "platform/profile/ini_file.h"
#include "platform/profile/int_text.h"
#include "platform/profile/profile_format.h"
#include "platform/profile/profile_names.h"
#include "platform/profile/setting_calls.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;
using profile::ProfileStore;

constexpr std::string_view kVersionSection = "@";
constexpr std::string_view kVersionKey = "SettingListVer";
// Written for an entry of a type the file cannot carry (binary bytes);
// "%d" is the type number.
constexpr std::string_view kUnrestorableFormat = "(データ再現不可能 フォーマット %d)";  // UTF-8

std::string cp932Of(std::string_view utf8) { return utf8ToCp932(utf8, Unconvertible::Replace).value_or(""); }

// The levels of a section path: split at each "\" that is not the trail
// byte of a double-byte character ("ソ" is 83 5C).
std::vector<std::string> pathLevels(std::string_view path) {
  // Starting with one empty level means an empty path yields one empty name, not none;
  // profileTree() tests for the empty path first for that reason.
  std::vector<std::string> levels(1);
  for (std::size_t i = 0; i < path.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(path[i]);
    // Both bytes are taken together so the second is not tested as a separator: 83 5C 5C 41 splits
    // into "ソ" and "A". A lead byte at the very end has no partner and is copied alone.
    if (isSjisLeadByte(byte) && i + 1 < path.size()) {
      levels.back() += path.substr(i, 2);
      ++i;
    } else if (path[i] == '\\') {
      levels.emplace_back();
    } else {
      levels.back() += path[i];
    }
  }
  return levels;
}

// A key of the profile's tree: its own entries and its sub-keys in the
// order they first appear.
struct KeyNode {
  std::string name;
  std::string path;
  // Borrowed from the enumerated list, which must outlive the tree; null for a key that occurs
  // only as the parent of others.
  const profile::ProfileSection* section = nullptr;
  std::vector<std::unique_ptr<KeyNode>> children;

  // Finds or adds the sub-key `level`, keeping the spelling met first. Nodes are held by
  // unique_ptr, so the returned reference survives later growth of `children`.
  KeyNode& child(const std::string& level) {
    for (const auto& c : children)
      if (profile::namesEqual(c->name, level)) return *c;
    auto added = std::make_unique<KeyNode>();
    added->name = level;
    // The root has an empty path, so its direct sub-keys get no leading backslash.
    added->path = path.empty() ? level : path + "\\" + level;
    children.push_back(std::move(added));
    return *children.back();
  }
};

// Turns the flat section list into a tree, which groups sub-keys under their parent: A\B, C, A\D
// is later dumped as A\B, A\D, C. A section with an empty path belongs to the root itself.
KeyNode profileTree(const std::vector<profile::ProfileSection>& sections) {
  KeyNode root;
  for (const profile::ProfileSection& section : sections) {
    KeyNode* node = &root;
    if (!section.path.empty())
      for (const std::string& level : pathLevels(section.path)) node = &node->child(level);
    if (node->section == nullptr) node->section = &section;
  }
  return root;
}

// The PDF passwords never leave the profile.
bool isPassword(std::string_view section, std::string_view key) {
  // The catalogue's CP932 names are compared, as the profile's own names are in that form, and by
  // the profile's rule for equal names.
  return std::any_of(catalogue().begin(), catalogue().end(), [&](const CatalogueEntry& e) {
    return e.row->conversion == Conversion::kPassword && profile::namesEqual(e.section, section) &&
           profile::namesEqual(e.key, key);
  });
}

std::string dumpedValue(const profile::ProfileEntry& entry) {
  switch (entry.type) {
    case profile::ProfileValueType::kString: return std::string(entry.bytes.begin(), entry.bytes.end());
    case profile::ProfileValueType::kInt32: return profile::decimalText(entry.intValue());
    default: break;
  }
  std::string text = cp932Of(kUnrestorableFormat);
  const std::string number = profile::decimalText(static_cast<int>(entry.type));
  // The search must succeed, as replace() throws on npos; keep "%d" in the format text. It is
  // ASCII and passes through the CP932 conversion unchanged.
  text.replace(text.find("%d"), 2, number);
  return text;
}

// Writes a key's own entries before those of its sub-keys. The root's entries go to section "@",
// and an entry without a name gets the key "@".
void dumpKey(ProfileStore& store, const fs::path& file, const KeyNode& node) {
  if (node.section != nullptr) {
    const std::string section = node.path.empty() ? std::string(kVersionSection) : node.path;
    for (const profile::ProfileEntry& entry : node.section->entries) {
      const std::string key = entry.name.empty() ? std::string("@") : entry.name;
      if (isPassword(section, key)) continue;
      const std::string value = dumpedValue(entry);
      // A name or value that would break the INI lines is skipped.
      if (!profile::iniSectionNameWritable(section) || !profile::iniKeyWritable(key) ||
          !profile::iniValueWritable(value))
        continue;
      (void)store.iniWriteString(file, section, key, value);
    }
  }
  for (const auto& child : node.children) dumpKey(store, file, *child);
}

// True for a file or a folder alike. An empty path, one that does not convert to UTF-8, or one
// stat cannot reach counts as absent.
bool pathExists(std::string_view cp932Path) {
  const std::optional<std::string> utf8 = cp932ToUtf8(cp932Path);
  struct stat st {};
  return utf8 && !utf8->empty() && ::stat(utf8->c_str(), &st) == 0;
}

}  // namespace

void DumpRegistryToIni(ProfileStore& store, const fs::path& file) {
  const std::vector<profile::ProfileSection> sections = store.enumerate();
  dumpKey(store, file, profileTree(sections));
}

bool WriteSettingsFile(SettingsContext& context, const fs::path& file) {
  ProfileStore& store = context.store;
  // Taken before anything is written, since success is judged by comparing it with the stamp after
  // the commit.
  const profile::FileStamp before = profile::fileStampOf(file);
  profile::ProfileBatch batch(store);
  if (!store.iniStartEmpty(file)) return false;
  (void)profile::writeSettingInt(store, kVersionSection, kVersionKey, kSettingsFileVersion, &file);
  // The dump comes before SaveSettings, so for keys both write, the held settings replace the
  // values stored in the profile.
  DumpRegistryToIni(store, file);
  (void)SaveSettings(context.settings, store, &file, kSettingsFileSaveFlags, context.peers);
  (void)batch.commit();
  // The profile's own commit (the entries kept only there) may fail on its
  // own: what counts here is that the file was replaced. A replaced file is
  // a new file; a failed one leaves the old file as it was.
  const profile::FileStamp after = profile::fileStampOf(file);
  // The exists test covers a first write that failed: there was no file before and there is none
  // now.
  return after.exists && after != before;
}

bool settingsFileReadable(const fs::path& file) {
  profile::IniDocument document;
  return profile::loadIniFile(file, document) == profile::IniFileStatus::kOk;
}

// An unreadable file, a missing version entry and a stored version of 0 give the same answer, so 0
// cannot serve as a real version number.
SettingsFileKind checkSettingsFile(const fs::path& file) {
  profile::IniDocument document;
  if (profile::loadIniFile(file, document) != profile::IniFileStatus::kOk) return SettingsFileKind::kNotSettingsFile;
  const std::string* stored = document.findValue(kVersionSection, kVersionKey, false);
  const int version = stored != nullptr ? profile::decimalValue(profile::iniValueAsRead(*stored)) : 0;
  if (version == 0) return SettingsFileKind::kNotSettingsFile;
  return version == kSettingsFileVersion ? SettingsFileKind::kSettingsFile : SettingsFileKind::kOtherVersion;
}

// Takes the file's settings, stores the recognition group in the profile, then brings in the paths
// through the profile. A null file pointer means the profile. The last load must follow the
// import, and relies on the store showing the imported paths before the commit.
bool loadSettingsFileSequence(SettingsContext& context, const fs::path& file, std::uint32_t loadFlags) {
  profile::ProfileBatch batch(context.store);
  LoadSettings(context.settings, context.store, &file, loadFlags, context.peers);
  context.hooks.rebuildDefaultAreaAttributes();
  bool saved = SaveSettings(context.settings, context.store, nullptr, kLoadRc, context.peers);
  ImportPathSettings(context.store, file);
  LoadSettings(context.settings, context.store, nullptr, kLoadPath, context.peers);
  // commit() stands first so that it runs even when the save has failed; the other order would
  // skip it.
  saved = batch.commit() && saved;
  return saved;
}

void ImportPathSettings(ProfileStore& store, const fs::path& file) {
  // The first four pairs are exactly the kPath rows of the catalogue, which the load sequence
  // reads again after this import; a new kPath row needs a pair here to be taken from a file. The
  // XML keys have no row.
  static constexpr std::string_view kPaths[][2] = {{"FilePath", "ReplaceListFile"},
                                                   {"FolderPath", "AutoSaveFolder"},
                                                   {"Settings", "CharspecFile"},
                                                   {"WatchFolder", "AutoSavePath"},
                                                   {"XML", "TemplateFile"}};
  for (const auto& [section, key] : kPaths) ImportPathIfExists(store, file, section, key);
  // Unlike the paths above, this and the two numbers below are written even if the file lacks
  // them: the default then replaces the profile's value.
  ImportProfileValue(store, file, "XML", "DTDExternalSubsetURL", "");
  for (const auto& [key, fallback] : {std::pair<std::string_view, int>{"KindOfDomSetup", 0}, {"ShowSetupSelect", 1}}) {
    (void)profile::writeSettingInt(store, "XML", key, profile::readSettingInt(store, "XML", key, fallback, &file),
                                   nullptr);
  }
}

// Copies a path only if it exists on this machine; otherwise the profile keeps the one it had.
void ImportPathIfExists(ProfileStore& store, const fs::path& file, std::string_view section, std::string_view key) {
  const std::string path = profile::readSettingString(store, section, key, "", &file);
  if (!path.empty() && pathExists(path)) (void)profile::writeSettingString(store, section, key, path, nullptr);
}

void ImportProfileValue(ProfileStore& store, const fs::path& file, std::string_view section, std::string_view key,
                        std::string_view defaultValue) {
  (void)profile::writeSettingString(store, section, key,
                                    profile::readSettingString(store, section, key, defaultValue, &file), nullptr);
}

}  // namespace quvel::app
