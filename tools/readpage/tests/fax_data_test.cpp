// Where readpage finds the fax-look set when none is named: a whole one is
// taken, a missing one is no set, a broken or unfinished one is named and
// left alone.
#include "tools/readpage/fax_data.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/base/set_manifest.h"

namespace quvel::readpage {
namespace {

namespace fs = std::filesystem;

void touch(const fs::path& file) { std::ofstream(file).put('\n'); }

// A data folder with a whole fax subfolder: its own file, a link to the
// data folder's file, the stamp.
fs::path dataWithFaxSet(const std::string& name) {
  const fs::path data = fs::path(testing::TempDir()) / ("fax-data-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(data);
  fs::create_directories(data / "fax");
  touch(data / "SysCharSpec.csp");
  touch(data / "fax" / "brevik10blue.lin");
  fs::create_symlink("../SysCharSpec.csp", data / "fax" / "SysCharSpec.csp");
  SetManifest manifest;
  manifest.setSeal({"brevik10blue.lin", 1, 0});
  EXPECT_TRUE(writeSetManifest((data / "fax").string(), manifest));
  touch(data / "fax" / kFaxDataStamp);
  return data;
}

TEST(FaxData, TheDataFoldersSubfolderIsTakenOnlyWhenWhole) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& data)> spoil;
    const char* warning;  // nullptr: the set is taken; "": none, no warning
  };
  const Case cases[] = {
      {"whole", [](const fs::path&) {}, nullptr},
      {"missing", [](const fs::path& data) { fs::remove_all(data / "fax"); }, ""},
      {"unfinished", [](const fs::path& data) { fs::remove(data / "fax" / kFaxDataStamp); }, "is unfinished"},
      {"dangling", [](const fs::path& data) { fs::remove(data / "SysCharSpec.csp"); }, "no SysCharSpec.csp"},
      {"dangling-other",
       [](const fs::path& data) { fs::create_symlink("../Kanji_ngram", data / "fax" / "Kanji_ngram"); },
       "is broken: Kanji_ngram points to nothing"},
      {"no-version", [](const fs::path& data) { fs::remove(data / "fax" / kSetManifestFileName); },
       "dict.version is missing or damaged"},
      {"listed-missing", [](const fs::path& data) { fs::remove(data / "fax" / "brevik10blue.lin"); },
       "is broken: brevik10blue.lin is missing"},
      {"listed-cut", [](const fs::path& data) { std::ofstream(data / "fax" / "brevik10blue.lin").close(); },
       "is broken: brevik10blue.lin has 0 bytes, not 1"},
      {"a-file",
       [](const fs::path& data) {
         fs::remove_all(data / "fax");
         touch(data / "fax");
       },
       "is not a folder"},
      {"a-dangling-link",
       [](const fs::path& data) {
         fs::remove_all(data / "fax");
         fs::create_symlink("gone", data / "fax");
       },
       "does not exist"},
  };
  for (const Case& c : cases) {
    const fs::path data = dataWithFaxSet(c.name);
    c.spoil(data);
    const FaxDataChoice choice = defaultFaxData(data);
    if (c.warning == nullptr) {
      EXPECT_EQ(choice.folder, data / "fax") << c.name;
      EXPECT_EQ(choice.warning, "") << c.name;
    } else {
      EXPECT_TRUE(choice.folder.empty()) << c.name;
      EXPECT_NE(choice.warning.find(c.warning), std::string::npos) << c.name << ": " << choice.warning;
      if (*c.warning != '\0') {
        // Names the folder, and that the pages are read with the main set.
        EXPECT_NE(choice.warning.find((data / "fax").string()), std::string::npos) << choice.warning;
        EXPECT_NE(choice.warning.find("read with " + data.string()), std::string::npos) << choice.warning;
      }
    }
    fs::remove_all(data);
  }
}

}  // namespace
}  // namespace quvel::readpage
