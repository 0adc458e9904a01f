// The option file beside the program.

#include "app/main/option_file.h"

#include <gtest/gtest.h>

#include "app/core/tests/test_home.h"

namespace quvel::app {
namespace {

using namespace std::string_literals;

TEST(OptionFile, EntriesAndDefaults) {
  test::TestHome home;
  const auto file = home.root() / "QVOption.lic";
  struct Case {
    std::string text;
    OptionFileValues expected;
  };
  const Case cases[] = {
      {"[ForlderWatchOption]\r\nSqvFile=night.sqv\r\nAutoStart=yes\r\nPLIMSOROutput=ENABLE\r\n"
       "[ExportXML]\r\nPLIMSOR4IBM=Enable\r\n[TextOutputOption]\r\nLineCRControl=Yes\r\n",
       {"night.sqv", 1, kXmlOptionOutput | kXmlOptionForIbm, 1}},
      // "1" is no "YES"; an empty SqvFile keeps the default.
      {"[ForlderWatchOption]\r\nSqvFile=\r\nAutoStart=1\r\n[TextOutputOption]\r\nLineCRControl=NO\r\n",
       {"quvFolder.sqv", 0, 0, 0}},
      // The section is read as it is spelt in the files, not corrected.
      {"[FolderWatchOption]\r\nAutoStart=YES\r\n[ExportXML]\r\nPLIMSOR4IBM=enabled\r\n", {"quvFolder.sqv", 0, 0, 0}},
      // A file that is no text reads as defaults.
      {"[ForlderWatchOption]\r\nAutoStart=YES\0\r\n"s, {"quvFolder.sqv", 0, 0, 0}},
  };
  for (const Case& c : cases) {
    test::writeFile(file, c.text);
    OptionFileValues values;
    values.folderWatchSettingsFile = "left.sqv";
    EXPECT_EQ(readOptionFileValues(file, values), 0) << c.text;
    EXPECT_EQ(values.folderWatchSettingsFile, c.expected.folderWatchSettingsFile) << c.text;
    EXPECT_EQ(values.folderWatchAutoStart, c.expected.folderWatchAutoStart) << c.text;
    EXPECT_EQ(values.xmlOptionFlags, c.expected.xmlOptionFlags) << c.text;
    EXPECT_EQ(values.lineCrControl, c.expected.lineCrControl) << c.text;
  }

  // No file: -1, and the folder-watch settings file is the default again.
  OptionFileValues values;
  values.folderWatchSettingsFile = "left.sqv";
  EXPECT_EQ(readOptionFileValues(home.root() / "none.lic", values), -1);
  EXPECT_EQ(values.folderWatchSettingsFile, "quvFolder.sqv");
}

}  // namespace
}  // namespace quvel::app
