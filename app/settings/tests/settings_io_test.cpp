// Loading and saving the settings, driven by the catalogue itself.

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "app/core/folder_slots.h"
#include "app/core/tests/test_home.h"
#include "app/settings/setting_conversions.h"
#include "app/settings/settings_catalogue.h"
#include "app/settings/settings_io.h"
#include "platform/base/cp932.h"
#include "platform/profile/profile_store.h"
#include "platform/profile/setting_calls.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;
using profile::ProfileStore;

// Runs LoadSettings and SaveSettings against the profile of a private home and, in some tests, a
// settings file. The broad tests walk catalogue(): writeNonDefaults stores what nonDefault picks
// for a row, a load fills a Settings, and heldValue turns each row's result into text for
// comparing. One index i serves the catalogue, Settings::ints and Settings::texts, so the three
// must stay in step. The remaining tests set single keys by hand to check defaults, limits, wrong
// types and passwords. Literals here are UTF-8 while stored names and text are CP932, so non-ASCII
// keys go through sjis before they reach the store.
std::string sjis(const char* utf8) { return utf8ToCp932(utf8).value(); }

// A private home with the folder slots made.
class SettingsIo : public ::testing::Test {
 protected:
  // home_ is built before this body runs, so the slots are made with the private home in place;
  // the destructor body frees them before home_ goes away.
  SettingsIo() { InitFolderSlots(); }
  ~SettingsIo() override { FreeFolderSlots(); }
  ProfileStore& store() { return home_.profile(); }
  test::TestHome home_;
  SettingsPeers peers_;
};

// A stored value that differs from the row's default and loads as
// something other than what a new Settings holds.
std::variant<int, std::string> nonDefault(const SettingRow& row, const fs::path& root) {
  switch (row.conversion) {
    case Conversion::kChoice: return 1;
    case Conversion::kAreaMode: return 2;
    case Conversion::kLanguage: return 1003;
    case Conversion::kLineBreak: return 2;
    case Conversion::kAnalysisLang: return 1;
    case Conversion::kAnalysisMode: return 0;
    // Stays at the low end of the range while avoiding the default: low 0 with default 30 gives 1,
    // but low 0 with default 1 gives 0.
    case Conversion::kClamp: return row.low + 1 == row.intDefault ? row.low : row.low + 1;
    case Conversion::kPdfDpi: return 300;
    case Conversion::kIsOne: return row.intDefault == 1 ? 0 : 1;
    case Conversion::kNonZeroIsOne: return 5;
    // Matches the two numbers given for kSysPat below. The loaded list takes its length from this
    // count, so a count of 0 would leave the list empty whatever text is stored.
    case Conversion::kSysPatCount: return 2;
    case Conversion::kRuledLines: return std::string("0,0,0,0,0,0,0,0,0,0,");
    case Conversion::kDelimiters: return std::string("0,0,0,1,0,1");
    case Conversion::kHalfWidthKinds:
    case Conversion::kKindColours:
    case Conversion::kKindPalette: return std::string("7,6,5,");
    case Conversion::kSysPat: return std::string("5,6,");
    case Conversion::kTextKind: return std::string("11,2,2,3,4");
    case Conversion::kImageType: return std::string("2,10,1");
    case Conversion::kSync: return std::string("3,0,1");
    case Conversion::kAutoSteps: return std::string("1,2,1,3,9,2,4,9,2,0,1,0,5,0,7,8,2,0,1,6,123,1,1,1,1,1,1,1,1,1,1,");
    case Conversion::kSyncColour: return std::string("255");
    // Passwords are stored encoded, so the test value must be encoded too for the load to get
    // "secret" back.
    case Conversion::kPassword: return EncodeProfileString("secret");
    case Conversion::kFolderSlot:
    // The row's key makes each folder distinct, so two rows that got swapped would show up, and
    // the root keeps the paths inside the private home.
    case Conversion::kUserDataPath: return (root / (std::string("folder-") + row.key)).string();
    default: break;
  }
  // The sound switch is saved as 0 or 1.
  if (std::string_view(row.key) == "sound") return 0;
  // The sound check has to come before this: a default of 1 would become 2 here. For other plain
  // numbers one more than the default is enough, such as 31 for 30.
  if (row.type == SettingType::kInt) return row.intDefault + 1;
  return std::string("v-") + row.key;
}

// Writes every key of the catalogue at a non-default value.
void writeNonDefaults(ProfileStore& store, const fs::path* file, const fs::path& root) {
  profile::ProfileBatch batch(store);
  for (const CatalogueEntry& e : catalogue()) {
    const auto value = nonDefault(*e.row, root);
    // These rows are written straight to the profile, even when a file is given. nonDefault has no
    // case for them, so the value comes from its fallback, and std::get throws if that is not a
    // number.
    if (e.row->conversion == Conversion::kAutoPattern) {
      ASSERT_TRUE(store.writeInt(e.section, e.key, std::get<int>(value)));
    } else if (const int* number = std::get_if<int>(&value)) {
      ASSERT_EQ(profile::writeSettingInt(store, e.section, e.key, *number, file), 1);
    } else {
      const std::string& text = std::get<std::string>(value);
      ASSERT_EQ(profile::writeSettingString(store, e.section, e.key, sjis(text.c_str()), file), 1);
    }
  }
  // PdfPasswordClear off, so that the passwords are held.
  ASSERT_EQ(profile::writeSettingInt(store, "Settings", "PdfPasswordClear", 0, file), 1);
  // The writes belong to one batch, and the tests read the store only after this commit.
  ASSERT_TRUE(batch.commit());
}

// What a Settings holds for row `i`, as text.
std::string heldValue(const Settings& s, std::size_t i) {
  const SettingRow& row = *catalogue()[i].row;
  switch (row.conversion) {
    case Conversion::kRuledLines: return joinValues(s.ruledLines, false);
    case Conversion::kDelimiters: return joinValues(s.delimiters, false);
    case Conversion::kHalfWidthKinds: return joinValues(s.halfWidthKinds, false);
    case Conversion::kKindColours: return joinValues(s.kindColours, false);
    case Conversion::kKindPalette: return joinValues(s.kindPalette, false);
    case Conversion::kSysPat:
      // Both pattern lists share one conversion, so only the key tells them apart.
      return joinValues(std::string_view(row.key) == "JSysPat" ? s.japaneseSysPats : s.europeanSysPats, false);
    case Conversion::kTextKind: return formatTextKind(s.textKind);
    case Conversion::kImageType: return formatImageType(s.imageType);
    case Conversion::kSync: return formatSync(s.sync);
    case Conversion::kAutoSteps: return formatAutoSteps(s.autoSteps, 0);
    default: return std::to_string(s.ints[i]) + "|" + s.texts[i];
  }
}

// Rows whose held value no load changes.
bool neverHeld(const SettingRow& row) {
  return row.group == LoadGroup::kNever || row.conversion == Conversion::kAppInfo;
}

// Predicts whether a load with these flags alters a row stored at its non-default value. The watch
// folder test comes first because it overrides the groups: with kLoadSkipWatchFolder and kLoadOut
// together, a WatchFolder row of the kOut group must stay as it was.
bool expectChanged(const SettingRow& row, std::uint32_t flags) {
  if ((flags & kLoadSkipWatchFolder) != 0 && std::string_view(row.section) == "WatchFolder") return false;
  switch (row.group) {
    case LoadGroup::kRc: return (flags & kLoadRc) != 0;
    case LoadGroup::kPath: return (flags & kLoadPath) != 0;
    // Two flags reach this group, so kLoadEnv alone changes the kOut rows as well as the kEnv
    // rows.
    case LoadGroup::kOut: return (flags & (kLoadOut | kLoadEnv)) != 0;
    case LoadGroup::kEnv: return (flags & kLoadEnv) != 0;
    case LoadGroup::kAlways:
      // 画像ﾀｲﾌﾟ is read always but applied by the rc and env groups.
      return row.conversion != Conversion::kImageType || (flags & (kLoadRc | kLoadEnv)) != 0;
    case LoadGroup::kNever: return false;
  }
  return false;
}

// Comparing "did it change" with "should it change" catches both errors: a row its flag failed to
// load, and a row loaded by a flag of another group. It works only while nonDefault gives values
// that load as something other than a new Settings holds.
TEST_F(SettingsIo, EachFlagChangesExactlyItsGroup) {
  writeNonDefaults(store(), nullptr, home_.root());
  for (std::uint32_t flags : {kLoadRc, kLoadPath, kLoadOut, kLoadEnv, kLoadSkipWatchFolder | kLoadOut | kLoadRc}) {
    const Settings before;
    // A new object for each flag set, so that values loaded in an earlier round cannot pass for a
    // change in this one.
    Settings after;
    LoadSettings(after, store(), nullptr, flags, peers_);
    for (std::size_t i = 0; i < catalogue().size(); ++i) {
      const SettingRow& row = *catalogue()[i].row;
      if (neverHeld(row)) continue;
      EXPECT_EQ(heldValue(before, i) != heldValue(after, i), expectChanged(row, flags))
          << "flags " << std::hex << flags << ": " << row.section << "\\" << row.key;
    }
  }
}

TEST_F(SettingsIo, EmptyProfileGivesTheDefaults) {
  Settings s;
  LoadSettings(s, store(), nullptr, 0xFFFF, peers_);
  for (std::size_t i = 0; i < catalogue().size(); ++i) {
    const CatalogueEntry& e = catalogue()[i];
    // Only plain rows can be compared directly with the catalogue's default, since other
    // conversions may hold a different value from the one stored. A selection of those is checked
    // by hand below.
    if (e.row->conversion == Conversion::kPlain && e.row->type == SettingType::kInt) {
      EXPECT_EQ(s.ints[i], e.row->intDefault) << e.row->key;
    } else if (e.row->conversion == Conversion::kPlain && e.row->type == SettingType::kString) {
      EXPECT_EQ(s.texts[i], e.textDefault) << e.row->key;
    }
  }
  EXPECT_EQ(s.intOf("SpecialFeature", "JEngineLevel"), 3);
  EXPECT_EQ(s.textKind.formatCode, 1);
  EXPECT_EQ(s.imageType, (ImageType{99, 1, 400}));
  EXPECT_EQ(s.intOf("Settings", "ｼﾝｸﾛ反転色"), 0xFF0000);
  EXPECT_EQ(s.kindPalette[0], 0xFFFFFFu);
  EXPECT_EQ(s.intOf("認識条件", "改行出力"), 51455);
  EXPECT_TRUE(s.japaneseSysPats.empty());
  // The data folder is taken from this path, and the other default paths are checked relative to
  // it, so the test does not depend on where the private home lies.
  const fs::path data = s.textOf("FilePath", "UserPatternFile");
  EXPECT_EQ(data.filename(), "USRPAT150.UPT");
  EXPECT_EQ(fs::path(s.textOf("FilePath", "ReplaceListFile")), data.parent_path() / "replace.lst");
  EXPECT_EQ(fs::path(s.textOf("Settings", "CharspecFile")), data.parent_path() / "Dic" / "DefCharSpec.csp");
  EXPECT_TRUE(fs::is_directory(data.parent_path() / "Dic"));
  EXPECT_TRUE(fs::is_directory(data.parent_path() / "Template"));
  std::string slot;
  ASSERT_TRUE(GetFolderSlot(kSlotTemplateFolder, slot));
  EXPECT_EQ(fs::path(slot), data.parent_path() / "Template");
  // The write-backs of the load.
  EXPECT_EQ(store().getString("AppInfo", "Version", ""), "15.0");
  // The fallback of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(store().getInt(sjis("多言語ｵﾌﾟｼｮﾝ"), sjis("処理"), -1), 0);
}

// The recognition and automatic-run sounds default to the desktop's
// information sound; a file stored empty stays empty (no sound).
TEST_F(SettingsIo, TwoSoundsDefaultToTheInformationSound) {
  // This folder is never made, so the search has to go on to XDG_DATA_DIRS, where the test puts
  // its own sound. Without both variables, the sounds installed on the machine could decide the
  // result.
  home_.setVariable("XDG_DATA_HOME", (home_.root() / "no-data").string());
  home_.setVariable("XDG_DATA_DIRS", (home_.root() / "shared").string());
  const fs::path sound = home_.root() / "shared/sounds/freedesktop/stereo/dialog-information.oga";
  test::writeFile(sound, "sound");
  Settings s;
  LoadSettings(s, store(), nullptr, 0xFFFF, peers_);
  EXPECT_EQ(s.textOf("SoundEvent", "recogend.current"), sound.string());
  EXPECT_EQ(s.textOf("SoundEvent", "autoend.current"), sound.string());
  EXPECT_EQ(s.textOf("SoundEvent", "scanend.current"), "");
  EXPECT_EQ(s.textOf("SoundEvent", "appstart.current"), "");

  // The key now exists with empty text, which must not be treated like a missing key.
  // autoend.current is left unwritten and still gets the default below.
  ASSERT_EQ(profile::writeSettingString(store(), "SoundEvent", "recogend.current", "", nullptr), 1);
  Settings again;
  LoadSettings(again, store(), nullptr, 0xFFFF, peers_);
  EXPECT_EQ(again.textOf("SoundEvent", "recogend.current"), "");
  EXPECT_EQ(again.textOf("SoundEvent", "autoend.current"), sound.string());
}

// Loads non-default values, saves them, loads the result into a new Settings and compares row by
// row, once through a profile and once through a settings file.
TEST_F(SettingsIo, SaveThenLoadGivesTheSameSettings) {
  const fs::path file = home_.root() / "saved.sqv";
  writeNonDefaults(store(), nullptr, home_.root());
  Settings loaded;
  LoadSettings(loaded, store(), nullptr, 0xFFFF, peers_);
  struct Case {
    const fs::path* file;
    std::uint32_t flags;
  } const targets[] = {{nullptr, 0xFFFF}, {&file, 0x1FFFF}};
  for (const Case& target : targets) {
    ProfileStore other(home_.root() / (target.file ? "b.profile" : "a.profile"));
    // The profile case saves into another, new profile. store() already holds these values from
    // writeNonDefaults, so saving there would pass even if nothing were written.
    ProfileStore& to = target.file ? store() : other;
    ASSERT_TRUE(SaveSettings(loaded, to, target.file, target.flags, peers_));
    Settings again;
    LoadSettings(again, to, target.file, 0xFFFF, peers_);
    for (std::size_t i = 0; i < catalogue().size(); ++i) {
      const SettingRow& row = *catalogue()[i].row;
      // Rows not marked as saved are not expected to survive the round trip.
      if (neverHeld(row) || !row.saved) continue;
      // Settings files never carry the passwords.
      if (target.file && row.conversion == Conversion::kPassword) {
        EXPECT_EQ(again.texts[i], "");
        continue;
      }
      EXPECT_EQ(heldValue(again, i), heldValue(loaded, i)) << row.section << "\\" << row.key;
    }
  }
  // The file never holds the passwords.
  EXPECT_EQ(profile::readSettingString(store(), "Settings", "data1", "absent", &file), "absent");
}

TEST_F(SettingsIo, EdgeCasesOfLoadAndSave) {
  const fs::path file = home_.root() / "edge.sqv";
  Settings s;
  LoadSettings(s, store(), nullptr, 0xFFFF, peers_);
  // The picture-area mode: 0 in the profile, exact in a file.
  s.intOf("認識条件", "ﾓｰﾄﾞ") = 51733;
  // One value, two stored forms: 51733 is written as 0 to the profile and as 3 to the file.
  ASSERT_TRUE(SaveSettings(s, store(), nullptr, 0xFFFF, peers_));
  ASSERT_TRUE(SaveSettings(s, store(), &file, 0x1FFFF, peers_));
  EXPECT_EQ(store().getInt(sjis("認識条件"), sjis("ﾓｰﾄﾞ"), -1), 0);
  EXPECT_EQ(profile::readSettingInt(store(), sjis("認識条件"), sjis("ﾓｰﾄﾞ"), -1, &file), 3);

  // Passwords: cleared by default, kept scrambled while PdfPasswordClear is 0.
  s.textOf("Settings", "data1") = std::string(32, '\x8a');  // the longest password
  // The first password is made of bytes above 0x7F and the second is plain ASCII, so the encoding
  // is tried with both.
  s.textOf("Settings", "data2") = "user";
  ASSERT_TRUE(SaveSettings(s, store(), nullptr, 0xFFFF, peers_));
  // With clearing on, the key is written as empty text rather than left out; a missing key would
  // give "absent".
  EXPECT_EQ(store().getString("Settings", "data1", "absent"), "");
  s.intOf("Settings", "PdfPasswordClear") = 0;
  ASSERT_TRUE(SaveSettings(s, store(), nullptr, 0xFFFF, peers_));
  EXPECT_EQ(store().getString("Settings", "data2", ""), EncodeProfileString("user"));
  Settings back;
  // kLoadOut alone is enough to bring the passwords back.
  LoadSettings(back, store(), nullptr, kLoadOut, peers_);
  EXPECT_EQ(back.textOf("Settings", "data1"), std::string(32, '\x8a'));

  // Stored values in a file: wrong, huge or out of range.
  struct Stored {
    const char* section;
    const char* key;
    const char* value;
  } const stored[] = {
      {"認識条件", "JSysPatNum", "2000000000"}, {"認識条件", "JSysPat", "5,6,7,"},
      {"認識条件", "ESysPatNum", "-5"},         {"認識条件", "ルビ文字種", "4"},
      {"Settings", "PdfOutputDpi", "1200"},     {"Settings", "MaxColorNum", "-3"},
      {"認識条件", "言語", "2002"},             {"認識条件", "段組み", "abc"},
      {"FilePath", "ReplaceListFile", "/x/list.txt"}, {"Settings", "data1", "4142"},
  };
  // Numbers are written as text too, and a load from a file reads them as numbers: "1200" for the
  // resolution arrives as 600.
  for (const Stored& v : stored) ASSERT_EQ(profile::writeSettingString(store(), sjis(v.section), sjis(v.key), sjis(v.value), &file), 1);
  // Goes to the profile, not the file. A load from the profile sets this key to 0, as the
  // empty-profile test shows; a load from a file must leave the 7 alone, which is checked below.
  ASSERT_TRUE(store().writeInt(sjis("多言語ｵﾌﾟｼｮﾝ"), sjis("処理"), 7));
  Settings f;
  LoadSettings(f, store(), &file, 0xFFFF, peers_);
  EXPECT_EQ(f.intOf("認識条件", "JSysPatNum"), kMaxSysPatCount);
  // The list is as long as the limited count, not as the three numbers stored. ASSERT is used
  // because the next line reads index 2.
  ASSERT_EQ(f.japaneseSysPats.size(), static_cast<std::size_t>(kMaxSysPatCount));
  EXPECT_EQ(f.japaneseSysPats[2], 7);
  // A negative count gives an empty list instead of being turned into a huge size.
  EXPECT_TRUE(f.europeanSysPats.empty());
  EXPECT_EQ(f.intOf("認識条件", "ルビ文字種"), 9);
  EXPECT_EQ(f.intOf("Settings", "PdfOutputDpi"), 600);
  EXPECT_EQ(f.intOf("Settings", "MaxColorNum"), 0);
  // An unusable value falls back to a fixed one: the stored language 2002 loads as 35063, and the
  // text "abc" for the next key as 51459.
  EXPECT_EQ(f.intOf("認識条件", "言語"), 35063);
  EXPECT_EQ(f.intOf("認識条件", "段組み"), 51459);
  // The path and the password stored in the file are both ignored: the list file keeps its default
  // name and data1 stays empty.
  EXPECT_EQ(fs::path(f.textOf("FilePath", "ReplaceListFile")).filename(), "replace.lst");
  EXPECT_EQ(f.textOf("Settings", "data1"), "");
  EXPECT_EQ(store().getInt(sjis("多言語ｵﾌﾟｼｮﾝ"), sjis("処理"), -1), 7);

  // JSysPat written back as read.
  Settings small;
  // Brings the count down to the three numbers stored, so the saved list can match the text
  // exactly, closing comma included.
  ASSERT_EQ(profile::writeSettingInt(store(), sjis("認識条件"), "JSysPatNum", 3, &file), 1);
  LoadSettings(small, store(), &file, kLoadRc, peers_);
  ASSERT_TRUE(SaveSettings(small, store(), &file, 0x1FFFF, peers_));
  EXPECT_EQ(profile::readSettingString(store(), sjis("認識条件"), "JSysPat", "", &file), "5,6,7,");
}

TEST_F(SettingsIo, AFailedSaveIsReported) {
  // The parent folder does not exist, so the file cannot be created.
  const fs::path file = home_.root() / "no-such-folder" / "x.sqv";
  Settings s;
  EXPECT_FALSE(SaveSettings(s, store(), &file, 0x1FFFF, peers_));
}

TEST_F(SettingsIo, WrongTypesGiveDefaultsAndUnknownKeysStay) {
  ASSERT_TRUE(store().writeString("Settings", "SomethingNew", "kept"));
  // In the profile a value's type counts: the text "77" under a number key is not parsed, and the
  // default of 30 is used. The number under TextPageTerm and the bytes under the text kind are
  // passed over in the same way.
  ASSERT_TRUE(store().writeString("Settings", "ImageSaveQuality", "77"));
  ASSERT_TRUE(store().writeInt("Settings", "TextPageTerm", 5));
  const std::uint8_t bytes[] = {1, 2, 3};
  ASSERT_TRUE(store().writeBinary(sjis("Settings"), sjis("ﾃｷｽﾄ種別"), bytes));
  Settings s;
  LoadSettings(s, store(), nullptr, 0xFFFF, peers_);
  EXPECT_EQ(s.intOf("Settings", "ImageSaveQuality"), 30);
  EXPECT_EQ(s.textOf("Settings", "TextPageTerm"), "---------------------[End of Page %PAGE%]---------------------");
  EXPECT_EQ(s.textKind.formatCode, 1);
  // A save must leave keys it does not know in place.
  ASSERT_TRUE(SaveSettings(s, store(), nullptr, 0xFFFF, peers_));
  EXPECT_EQ(store().getString("Settings", "SomethingNew", ""), "kept");
}


struct AutomationPeers : SettingsPeers {
  bool startedForAutomation() override { return true; }
};

// Saves the same settings twice; between the saves only the two keys are deleted and the automatic
// kind file is made. The first save writes the item, the second must not.
TEST_F(SettingsIo, AutomationWithTheDefaultKindFileLeavesTheKindKeys) {
  AutomationPeers automation;
  Settings s;
  s.textOf("Settings", "CharspecItem") = "item";
  ASSERT_TRUE(SaveSettings(s, store(), nullptr, 0xFFFF, automation));
  EXPECT_EQ(store().getString("Settings", "CharspecItem", ""), "item");
  // Both keys are removed so that "absent" below can only mean that the second save did not write
  // them.
  ASSERT_TRUE(store().deleteEntry("Settings", "CharspecItem"));
  ASSERT_TRUE(store().deleteEntry("Settings", "CharspecFile"));
  test::writeFile(home_.dataFolder() / "_CharSpecAuto" / "DefCharSpec.csp", "x");
  ASSERT_TRUE(SaveSettings(s, store(), nullptr, 0xFFFF, automation));
  EXPECT_EQ(store().getString("Settings", "CharspecItem", "absent"), "absent");
  EXPECT_EQ(store().getString("Settings", "CharspecFile", "absent"), "absent");
}

}  // namespace
}  // namespace quvel::app
