/*
 * Moves the settings between memory and either the profile or a settings file, driven by the
 * catalogue: ints[i] and texts[i] belong to row i. A load walks the rows in catalogue order,
 * converts each stored value as its row says and hands finished groups of values to the peers, so
 * the order of the rows matters. A save walks a fixed list of sections, turns the held values back
 * into stored ones and adds the program's own details last. Both carry a Target, which names the
 * place and collects write failures, and both gather their writes in a batch. Paths are held as
 * UTF-8 and stored as CP932.
 */
#include "app/settings/settings_io.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <system_error>

#include "app/core/folder_slots.h"
#include "app/core/program_folders.h"
#include "app/core/sound_events.h"
#include "app/core/sjis_text.h"
#include "app/core/version_strings.h"
#include "app/settings/dictionary_paths.h"
#include "app/settings/setting_conversions.h"
#include "app/settings/settings_catalogue.h"
#include "engine/frame/charkind_exports.h"
#include "platform/base/cp932.h"
#include "platform/brennick/char_kind.h"
#include "platform/profile/int_text.h"
#include "platform/profile/setting_calls.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;
using profile::ProfileStore;

// The profile or the settings file that a load or save uses.
struct Target {
  ProfileStore& store;
  // Null means the profile itself; otherwise the settings file to read and write.
  const fs::path* file;
  bool ok = true;  // every write so far succeeded

  int readInt(const CatalogueEntry& e, int fallback) const {
    return profile::readSettingInt(store, e.section, e.key, fallback, file);
  }
  std::string readText(const CatalogueEntry& e, std::string_view fallback) const {
    std::string text = profile::readSettingString(store, e.section, e.key, fallback, file);
    // One byte of the row's buffer size is kept back for a terminator: a size of 32 leaves 31
    // bytes of text. The limit counts CP932 bytes, before any conversion to UTF-8. A size of 0
    // means no limit.
    if (e.row->bufferBytes > 0) text = std::string(cutCp932(text, e.row->bufferBytes - 1u));
    return text;
  }
  void writeInt(const CatalogueEntry& e, int value) {
    // The write stands before `&& ok` so that it is still made after an earlier failure; the other
    // way round, one failure would skip the writes that follow. Once false, `ok` stays false.
    ok = profile::writeSettingInt(store, e.section, e.key, value, file) != 0 && ok;
  }
  void writeText(const CatalogueEntry& e, std::string_view value) {
    ok = profile::writeSettingString(store, e.section, e.key, value, file) != 0 && ok;
  }
  void writeText(std::string_view section, std::string_view key, std::string_view value) {
    ok = profile::writeSettingString(store, section, key, value, file) != 0 && ok;
  }
};

bool groupSelected(LoadGroup group, std::uint32_t flags) {
  switch (group) {
    case LoadGroup::kRc: return (flags & kLoadRc) != 0;
    case LoadGroup::kPath: return (flags & kLoadPath) != 0;
    // Output rows come with the environment load too, while environment rows do not come with the
    // output load.
    case LoadGroup::kOut: return (flags & (kLoadOut | kLoadEnv)) != 0;
    case LoadGroup::kEnv: return (flags & kLoadEnv) != 0;
    case LoadGroup::kAlways: return true;
    case LoadGroup::kNever: return false;
  }
  return false;
}

bool is(const SettingRow& row, std::string_view section, std::string_view key) {
  return section == row.section && key == row.key;
}

std::string utf8Of(std::string_view cp932) { return cp932ToUtf8(cp932, Unconvertible::Replace).value_or(""); }
std::string cp932Of(std::string_view utf8) { return utf8ToCp932(utf8, Unconvertible::Replace).value_or(""); }

// Tests that the path exists and opens nothing; an empty path or a failed query counts as absent.
bool fileStatusReadable(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::exists(fs::path(path), ec);
}

bool endsWith(std::string_view text, std::string_view tail) {
  // The size test comes first because substr() would throw on a start that has wrapped below zero.
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

std::string userDataFolder() {
  std::string folder;
  GetUserDataFolder(folder);
  return folder;
}

// Callers append names to this folder directly, so it has to end with a slash; names after
// userDataFolder() bring their own.
std::string programFolder() {
  std::string folder;
  GetProgramFolder(folder);
  return folder;
}

std::string withoutTrailingSlash(std::string path) {
  // Takes off one slash, and leaves the root "/" whole.
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

void createFolder(const std::string& path) {
  std::error_code ec;
  fs::create_directories(fs::path(path), ec);  // a failed creation is not reported
}

std::string folderSlotDefault(int slot) {
  if (slot == kSlotTemplateFolder) return userDataFolder() + "/Template";
  if (slot == kSlotPictureFolder) return programFolder() + "Sample Files";
  // Any slot other than the template and picture ones falls back to the user's documents folder.
  std::string documents;
  GetSpecialFolderPath(documents, kCsidlPersonal, true);
  return documents;
}

// Compares beginnings because afterRow() passes the whole key: "recogend.current" gives 1. A key
// that matches none of the four gets 4.
int soundEventNumber(std::string_view key) {
  if (key.starts_with("scanend")) return 0;
  if (key.starts_with("recogend")) return 1;
  if (key.starts_with("autoend")) return 2;
  if (key.starts_with("appstart")) return 3;
  return 4;
}

// The system character-kind file goes to the engine, and the name of the
// tables derived from it to the recogniser library.
void enterSystemCharspec(const std::string& path) {
  CharspecSysEntry(path.c_str());
  char tables[kCharKindPathBuffer] = {};
  // The library is given the derived name only when the call reports 1; on any other result it
  // keeps what it had.
  if (MakeSpecdataFilename(path.c_str(), -1, tables) == 1) SetSysCharspecFilename(tables);
}

// The path keys: held as UTF-8, stored as CP932.
std::string loadPath(const SettingRow& row, const std::string& stored, SettingsPeers& peers) {
  std::string path = utf8Of(stored);
  switch (row.conversion) {
    case Conversion::kUserPattern:
      return fileStatusReadable(path) ? path : userDataFolder() + "/USRPAT150.UPT";
    case Conversion::kReplaceList:
      // An old ".slt" list is converted first, and the result must then pass the same two tests as
      // any other path: an "lst" ending and an existing file. A cleared path fails the second test
      // and so ends at the default list.
      if (endsWith(path, "slt") || endsWith(path, "SLT")) path = peers.convertOldReplaceList(path);
      if (!endsWith(path, "lst") && !endsWith(path, "LST")) path.clear();
      return fileStatusReadable(path) ? path : userDataFolder() + "/replace.lst";
    case Conversion::kFolderSlot: {
      // For these rows `low` is not a lower bound but the number of the folder slot.
      if (path.empty()) path = folderSlotDefault(row.low);
      if (row.low != kSlotPictureFolder) createFolder(path);
      // From here on the slot holds the folder in use; saveRow() asks the slot, so a later change
      // of the slot reaches the profile.
      SetFolderSlot(static_cast<std::int16_t>(row.low), path);
      return path;
    }
    case Conversion::kUserDataPath:
      return path.empty() ? userDataFolder() : path;
    case Conversion::kCharspecFile:
      if (fileStatusReadable(path)) return path;
      // Makes the folder for the default file, not the file itself.
      createFolder(userDataFolder() + "/Dic");
      return userDataFolder() + "/Dic/DefCharSpec.csp";
    case Conversion::kCharspecSys:
      if (path.empty()) path = "SysCharSpec.csp";
      // The stored name is relative to the program folder. The full path goes to the engine, while
      // the bare name is what is held and saved again.
      enterSystemCharspec(programFolder() + path);
      return path;
    default:
      return path;
  }
}

bool isPathConversion(Conversion c) {
  return c == Conversion::kUserPattern || c == Conversion::kReplaceList || c == Conversion::kFolderSlot ||
         c == Conversion::kUserDataPath || c == Conversion::kCharspecFile || c == Conversion::kCharspecSys;
}

std::string appInfoDefault(std::string_view key) {
  if (key == "Version") return std::string(kProductVersion);
  return withoutTrailingSlash(programFolder());  // InstPath; InstShortPath is the same path here
}

void loadList(Settings& s, const CatalogueEntry& e, const std::string& stored) {
  // The items given replace the first values; the others stay.
  auto fill = [&stored](auto& held, auto list) {
    // The size of the held array is the limit given to the parser, and the copy relies on getting
    // no more values than that. Values 1 and 2 loaded over a held 7, 8, 9 leave 1, 2, 9.
    const auto values = list(stored, held.size());
    std::copy(values.begin(), values.end(), held.begin());
  };
  auto shorts = [](std::string_view text, std::size_t n) { return profile::shortList(text, n); };
  auto ints = [](std::string_view text, std::size_t n) { return profile::intList(text, n); };
  switch (e.row->conversion) {
    case Conversion::kRuledLines: fill(s.ruledLines, shorts); break;
    case Conversion::kDelimiters: fill(s.delimiters, ints); break;
    case Conversion::kHalfWidthKinds: fill(s.halfWidthKinds, ints); break;
    case Conversion::kKindColours: fill(s.kindColours, shorts); break;
    // From here on the parsed result replaces the held value whole, unlike the four lists above.
    case Conversion::kKindPalette: s.kindPalette = parseKindPalette(stored); break;
    case Conversion::kTextKind: s.textKind = parseTextKind(stored); break;
    case Conversion::kSync: s.sync = parseSync(stored); break;
    case Conversion::kAutoSteps: s.autoSteps = parseAutoSteps(stored); break;
    default: break;
  }
}

std::string listText(const Settings& s, const CatalogueEntry& e, std::size_t index) {
  switch (e.row->conversion) {
    case Conversion::kRuledLines: return joinValues(s.ruledLines, false);
    case Conversion::kDelimiters: return joinValues(s.delimiters, false);
    case Conversion::kHalfWidthKinds: return joinValues(s.halfWidthKinds, true);
    case Conversion::kKindColours: return joinValues(s.kindColours, false);
    case Conversion::kKindPalette: return joinValues(s.kindPalette, false);
    case Conversion::kTextKind: return formatTextKind(s.textKind);
    case Conversion::kImageType: return formatImageType(s.imageType);
    case Conversion::kSync: return formatSync(s.sync);
    // The text of the steps also depends on the analysis method held at this moment.
    case Conversion::kAutoSteps: return formatAutoSteps(s.autoSteps, s.intOf("解析設定", "解析方法"));
    case Conversion::kSysPat:
      // Two rows share this conversion, so the row's index tells the Japanese patterns from the
      // European ones.
      return joinValues(index == static_cast<std::size_t>(catalogueIndex("認識条件", "JSysPat")) ? s.japaneseSysPats
                                                                                              : s.europeanSysPats,
                        true);
    default: return {};
  }
}

// Reads one row into its place in memory. Conversions with rules of their own return from the
// switch; the rest go on to the path test and then to the plain reading by type.
void loadRow(Settings& s, std::size_t i, Target& t, std::uint32_t flags, SettingsPeers& peers) {
  const CatalogueEntry& e = catalogue()[i];
  const SettingRow& row = *e.row;
  int& held = s.ints[i];
  std::string& text = s.texts[i];
  switch (row.conversion) {
    case Conversion::kChoice: held = choiceCommand(row, t.readInt(e, row.intDefault)); return;
    case Conversion::kAreaMode: held = areaModeCommand(t.readInt(e, row.intDefault)); return;
    case Conversion::kLanguage: {
      const int code = t.readInt(e, row.intDefault);
      held = languageCommand(code);
      // Works from the code of the command just chosen, not from the stored number, so the kind
      // agrees with the language that is held.
      const int kind = multiLanguageKind(languageCode(held));
      if (kind != 0) {
        peers.multiLanguageKindLoaded(kind);
      } else {
        // Written as 0 (not rewritten when it already is).
        const std::string section = cp932Of("多言語ｵﾌﾟｼｮﾝ");
        const std::string key = cp932Of("処理");
        // The fallback of -1 makes a missing entry differ from 0, so it is written as well; an
        // entry that already is 0 is left alone.
        if (profile::readSettingInt(t.store, section, key, -1, t.file) != 0) {
          t.ok = profile::writeSettingInt(t.store, section, key, 0, t.file) != 0 && t.ok;
        }
      }
      return;
    }
    // Stored numbers are offsets from the first command id: 0 gives 51454 and 2 gives 51456.
    case Conversion::kLineBreak: held = 51454 + t.readInt(e, row.intDefault); return;
    case Conversion::kAnalysisLang: {
      const int value = t.readInt(e, row.intDefault);
      // A stored number other than 0 or 1 leaves the held command as it was.
      if (value == 0 || value == 1) held = value == 1 ? 32808 : 32807;
      return;
    }
    case Conversion::kAnalysisMode: {
      const int value = t.readInt(e, row.intDefault);
      // 0 and 2 are kept and everything else becomes 1, so a stored 3 is held as 1.
      held = value == 0 || value == 2 ? value : 1;
      return;
    }
    case Conversion::kClamp:
    case Conversion::kPdfDpi: held = std::clamp(t.readInt(e, row.intDefault), row.low, row.high); return;
    // Differs from the next case for numbers beyond 1: a stored 2 gives 0 here and 1 there.
    case Conversion::kIsOne: held = t.readInt(e, row.intDefault) == 1 ? 1 : 0; return;
    case Conversion::kNonZeroIsOne: held = t.readInt(e, row.intDefault) != 0 ? 1 : 0; return;
    // Keeps the low 16 bits as a signed number: 65535 becomes -1 and 70000 becomes 4464.
    case Conversion::kShort: held = static_cast<std::int16_t>(t.readInt(e, row.intDefault)); return;
    case Conversion::kSysPatCount: held = std::clamp(t.readInt(e, row.intDefault), 0, kMaxSysPatCount); return;
    case Conversion::kSysPat: {
      // That row must also have been loaded already, or the count is a stale one. A count of 0
      // leaves the list empty without reading the text.
      const int count = s.ints[i - 1];  // the count row comes just before
      auto& values = is(row, "認識条件", "JSysPat") ? s.japaneseSysPats : s.europeanSysPats;
      values.clear();
      if (count > 0) values = parseSysPats(t.readText(e, e.textDefault), count);
      return;
    }
    // Read from the profile even when a settings file is being loaded; saveRow() writes it to the
    // profile in the same way.
    case Conversion::kAutoPattern: held = t.store.getInt(e.section, e.key, row.intDefault); return;
    case Conversion::kImageType:
      // LoadSettings() brings this row here whatever its group, and the two flags tell the
      // conversion which loads are running.
      applyImageType(t.readText(e, e.textDefault), (flags & kLoadEnv) != 0, (flags & kLoadRc) != 0, s.imageType);
      return;
    case Conversion::kSyncColour: {
      const std::string stored = t.readText(e, "");
      // Read as text so that a missing or empty entry can be told from a stored 0, which is a
      // colour of its own.
      held = stored.empty() ? 0xFF0000 : profile::decimalValue(stored);
      return;
    }
    case Conversion::kPassword:
      // A settings file never carries the passwords.
      // The buffer holds the decoded password; the stored text is twice as long.
      if (t.file == nullptr) {
        // Bypasses readText(), whose limit would cut the encoded text before it is decoded; here
        // the limit applies to the decoded password.
        text = DecodeProfileString(profile::readSettingString(t.store, e.section, e.key, "", nullptr),
                                   row.bufferBytes - 1u);
      }
      return;
    // The font already held serves as the fallback; the font search runs only when none is held.
    case Conversion::kWesternFont: text = t.readText(e, cp932Of(westernFontDefault(utf8Of(text)))); return;
    case Conversion::kWorkBuf: {
      text = t.readText(e, "");
      if (text.empty()) text = "@workbuf.buf";
      return;
    }
    case Conversion::kAppInfo: {
      text = t.readText(e, "");
      // A missing or empty entry is filled in during the load, in the same place that was read.
      if (text.empty()) t.writeText(e, cp932Of(appInfoDefault(row.key)));
      text.clear();  // not kept
      return;
    }
    case Conversion::kSoundName: return;
    case Conversion::kSystemSound:
      text = t.readText(e, cp932Of(CSoundEvent::GetSystemAsteriskSound()));
      return;
    default: break;
  }
  if (isPathConversion(row.conversion)) {
    // The fallback is empty, not the row's default text, because loadPath() works out the default
    // for each kind of path.
    text = loadPath(row, t.readText(e, ""), peers);
    return;
  }
  if (row.type == SettingType::kList) {
    loadList(s, e, t.readText(e, e.textDefault));
  } else if (row.type == SettingType::kString) {
    text = t.readText(e, e.textDefault);
  } else {
    held = t.readInt(e, row.intDefault);
  }
}

// What the load does after a row: the hand-overs that wait for a group of
// keys to be read.
void afterRow(Settings& s, const SettingRow& row, Target& t, std::uint32_t flags, SettingsPeers& peers) {
  // The hand-over waits for the third of the three strings. The other two rows must stand before
  // this one in the catalogue, or old values would be passed on.
  if (is(row, "認識条件", "ルビ終了文字")) {
    peers.rubyStringsLoaded({s.textOf("認識条件", "ルビ対象文字"), s.textOf("認識条件", "ルビ開始文字"),
                             s.textOf("認識条件", "ルビ終了文字")});
  } else if (is(row, "SoundEvent", "sound")) {
    s.environmentLoaded = true;
    peers.soundsLoaded(s.intOf("SoundEvent", "sound") != 0);
  } else if (std::string_view(row.section) == "SoundEvent" && std::string_view(row.key).ends_with(".current")) {
    const std::string_view key = row.key;
    // Cuts off the 8 characters of ".current": "scanend.current" gives "scanend", the key whose
    // text is passed along with this one.
    const std::string name(key.substr(0, key.size() - 8));
    peers.soundEventLoaded(soundEventNumber(key), s.textOf("SoundEvent", name), s.textOf("SoundEvent", row.key));
  } else if (is(row, "WatchFolder", "LogFileName") && (flags & kLoadRc) != 0) {
    // The held name is relative to the user's data folder. Without kLoadRc neither the log path
    // nor the watched folders are passed on.
    peers.watchLogPathLoaded(userDataFolder() + "/" + utf8Of(s.textOf("WatchFolder", "LogFileName")));
    peers.loadWatchedFolders(t.store, t.file);
  } else if (is(row, "Colors", "Color.current")) {
    peers.loadColourTheme(s.intOf("Colors", "Color.current"), t.store, t.file);
  }
}

// Writes one row, turning the held value back into its stored form. Every conversion that
// loadRow() changes on reading needs its counterpart here, or a save followed by a load would
// alter the setting.
void saveRow(Settings& s, std::size_t i, Target& t, std::uint32_t flags, SettingsPeers& peers) {
  const CatalogueEntry& e = catalogue()[i];
  const SettingRow& row = *e.row;
  const int held = s.ints[i];
  const std::string& text = s.texts[i];
  switch (row.conversion) {
    case Conversion::kChoice: t.writeInt(e, choiceNumber(row, held)); return;
    case Conversion::kAreaMode: t.writeInt(e, areaModeNumber(held, (flags & kSaveExactMode) != 0)); return;
    case Conversion::kLanguage: t.writeInt(e, languageCode(held)); return;
    case Conversion::kLineBreak: t.writeInt(e, lineBreakNumber(held)); return;
    // Any command other than 32808 is stored as 0.
    case Conversion::kAnalysisLang: t.writeInt(e, held == 32808 ? 1 : 0); return;
    case Conversion::kAutoPattern:
      // Goes to the profile even when a settings file is being written, and the call stands before
      // `&& t.ok` so that it is made after a failure too.
      t.ok = t.store.writeInt(e.section, e.key, held) && t.ok;
      return;
    case Conversion::kSyncColour: t.writeText(e, profile::decimalText(held)); return;
    case Conversion::kPassword: {
      if (t.file != nullptr) return;  // never into a settings file
      const bool keep = s.intOf("Settings", "PdfPasswordClear") == 0;
      // With PdfPasswordClear set, an empty text overwrites the stored password; the one in memory
      // stays for this run.
      t.writeText(e, keep ? EncodeProfileString(text) : std::string());
      return;
    }
    case Conversion::kFolderSlot: {
      std::string path = text;
      // `path` starts as the held text, and the slot's present folder is then asked for.
      GetFolderSlot(static_cast<std::int16_t>(row.low), path);
      t.writeText(e, cp932Of(path));
      return;
    }
    case Conversion::kUserPattern: {
      const std::string current = peers.currentUserPatternPath();
      // The pattern file in use replaces the held path in memory as well; an empty answer keeps
      // the held one.
      if (!current.empty()) s.texts[i] = current;
      t.writeText(e, cp932Of(s.texts[i]));
      return;
    }
    // Stores the catalogue's own text, since loadRow() does not read these rows.
    case Conversion::kSoundName: t.writeText(e, e.textDefault); return;
    default: break;
  }
  if (is(row, "SoundEvent", "sound")) {
    // Without a sound device 0 is stored, though the held setting stays on.
    t.writeInt(e, held != 0 && peers.soundDeviceExists() ? 1 : 0);
  } else if (isPathConversion(row.conversion)) {
    t.writeText(e, cp932Of(text));
  } else if (row.type == SettingType::kList) {
    t.writeText(e, listText(s, e, i));
  } else if (row.type == SettingType::kString) {
    t.writeText(e, text);
  } else {
    t.writeInt(e, held);
  }
}

// "%d.%d" of the first two numbers of a version string, "Unkown" without
// them.
std::string majorMinor(std::string_view version) {
  const std::size_t dot = version.find_first_of(".,");
  // Both numbers must be there: "5", "5." and ".5" all give the fallback text. A comma separates
  // as well as a dot, so "3,1" gives "3.1".
  if (dot == std::string_view::npos || dot == 0 || dot + 1 >= version.size()) return "Unkown";
  return profile::decimalText(profile::decimalValue(version.substr(0, dot))) + "." +
         profile::decimalText(profile::decimalValue(version.substr(dot + 1)));
}

void saveAppInfo(Target& t) {
  // These three are written outside the catalogue's rows, on every save, over whatever was stored.
  t.writeText("AppInfo", "InstPath", cp932Of(withoutTrailingSlash(programFolder())));
  t.writeText("AppInfo", "Version", majorMinor(kFileVersion));
  t.writeText("AppInfo", "SpecialBuild", std::string(kSpecialBuild));
}

}  // namespace

std::string westernFontDefault(const std::string& held) {
  if (!held.empty()) return held;
  // fontconfig always finds a nearest match: only an exact family counts.
  bool found = false;
  if (FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Century"))) {
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
      FcChar8* family = nullptr;
      if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch && family != nullptr) {
        // `family` points into `match`, so the comparison has to come before the pattern is
        // destroyed.
        found = std::string_view(reinterpret_cast<const char*>(family)) == "Century";
      }
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
  }
  return found ? "Century" : "Times New Roman";
}

void LoadSettings(Settings& settings, ProfileStore& store, const fs::path* file, std::uint32_t flags,
                  SettingsPeers& peers) {
  Target target{store, file};
  profile::ProfileBatch batch(store);  // the write-backs of the load, together
  const auto rows = catalogue();
  // The rows must be taken in ascending order: pattern lists use the count from the row before,
  // and afterRow() uses values that earlier rows have loaded.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const SettingRow& row = *rows[i].row;
    if ((flags & kLoadSkipWatchFolder) != 0 && std::string_view(row.section) == "WatchFolder") continue;
    // The image type holds parts for more than one group, so it gets past the group test; the skip
    // of the folder-watch section still comes first.
    const bool readAnyway = row.conversion == Conversion::kImageType;
    if (!readAnyway && !groupSelected(row.group, flags)) continue;
    loadRow(settings, i, target, flags, peers);
    afterRow(settings, row, target, flags, peers);
  }
  (void)batch.commit();  // a failed write-back is not reported
}

bool SaveSettings(Settings& settings, ProfileStore& store, const fs::path* file, std::uint32_t flags,
                  SettingsPeers& peers) {
  // A row whose section is not in this list is not written by the loop below. The flags do not
  // choose rows in a save, as they do in a load.
  static constexpr const char* kSaveOrder[] = {"認識条件", "FilePath",   "FolderPath", "Settings",
                                               "AutoProc", "解析設定",   "SoundEvent", "WatchFolder",
                                               "SpecialFeature", "Colors"};
  Target target{store, file};
  profile::ProfileBatch batch(store);
  const auto rows = catalogue();
  // Started for automation with the default character-kind file beside the
  // program: the character-kind file and item are not written.
  const bool skipCharspec = peers.startedForAutomation() && GetDefaultCharSpecFile(nullptr) == 0;
  // The ruby strings the recognition object holds are the ones saved.
  if (std::array<std::string, 3> ruby; peers.currentRubyStrings(ruby)) {
    // Put into the settings before the rows are written, so that saveRow() stores them like any
    // other text.
    settings.textOf("認識条件", "ルビ対象文字") = ruby[0];
    settings.textOf("認識条件", "ルビ開始文字") = ruby[1];
    settings.textOf("認識条件", "ルビ終了文字") = ruby[2];
  }
  for (const char* section : kSaveOrder) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const SettingRow& row = *rows[i].row;
      if (std::string_view(row.section) != section || !row.saved) continue;
      if (skipCharspec && (is(row, "Settings", "CharspecFile") || is(row, "Settings", "CharspecItem"))) continue;
      saveRow(settings, i, target, flags, peers);
    }
    // Follows the section's own rows, once for each save.
    if (std::string_view(section) == "WatchFolder") peers.saveWatchedFolders(store, file);
  }
  saveAppInfo(target);
  // Committed before the result is put together, so the commit is tried even when a write has
  // failed. True needs both the commit and every write made through the target.
  const bool committed = batch.commit();
  return committed && target.ok;
}

}  // namespace quvel::app
