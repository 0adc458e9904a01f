// SetFolderPath and the folder part of InitLayout.

#include <cstring>
#include <string>

#include "engine/frame/tests/frame_test_util.h"
#include "engine/frame/dorvane.h"

using dorvane::test::FrameTest;

namespace {

using FolderPath = FrameTest;

// The rows run in order against one page state, so each row's expected folders include what
// earlier rows left behind. The row for type 5, for instance, still expects "/home/u/C" from the
// row before it and the template folder set two rows earlier. Moving or removing a row changes
// what the later ones must expect.
TEST_F(FolderPath, TypesOneToFourAndTheRest) {
  PageState& state = pageState();
  struct Case {
    int type;
    const char* path;
    int result;
    const char* userData;  // userDataFolder afterwards
    const char* templ;     // templateFolder afterwards
  };
  const Case cases[] = {
      {1, "/ignored", 0, "", ""},
      {1, nullptr, 0, "", ""},
      {2, "/home/u/A", 0, "/home/u/A", ""},
      {3, "/home/u/B", 0, "/home/u/B", ""},  // the later of types 2 and 3 wins
      {4, "/home/u/templates", 0, "/home/u/B", "/home/u/templates"},
      {2, "/home/u/C", 0, "/home/u/C", "/home/u/templates"},
      {5, "/x", -1001, "/home/u/C", "/home/u/templates"},
      {0, "/x", -1001, "/home/u/C", "/home/u/templates"},
      {-1, "/x", -1001, "/home/u/C", "/home/u/templates"},
      {0x10003, "/home/u/D", 0, "/home/u/D", "/home/u/templates"},  // the type is taken as 16 bits
      {3, nullptr, -150, "/home/u/D", "/home/u/templates"},
      {4, nullptr, -150, "/home/u/D", "/home/u/templates"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(SetFolderPath(c.type, c.path), c.result);
    EXPECT_STREQ(state.userDataFolder, c.userData);
    EXPECT_STREQ(state.templateFolder, c.templ);
  }
}

TEST_F(FolderPath, PathsThatDoNotFitTheirBufferAreRefused) {
  PageState& state = pageState();
  // The longest accepted user folder has 259 characters, which with the terminating null take 260;
  // for the template folder the limit is 271 characters, or 272 with the null.
  const std::string user259(259, 'u');
  const std::string user260(260, 'v');
  const std::string templ271(271, 't');
  const std::string templ272(272, 's');

  EXPECT_EQ(SetFolderPath(2, user259.c_str()), 0);
  EXPECT_EQ(state.userDataFolder, user259);
  EXPECT_EQ(SetFolderPath(3, user260.c_str()), -150);
  // A refused path is neither stored nor cut to size: the path of the previous call stays whole.
  EXPECT_EQ(state.userDataFolder, user259);

  EXPECT_EQ(SetFolderPath(4, templ271.c_str()), 0);
  EXPECT_EQ(state.templateFolder, templ271);
  EXPECT_EQ(SetFolderPath(4, templ272.c_str()), -150);
  EXPECT_EQ(state.templateFolder, templ271);
}

TEST_F(FolderPath, InitLayoutWithoutOpeningSetsTheUserFolderAndResets) {
  PageState& state = pageState();
  // Moved away from the default so that the reset by InitLayout shows.
  state.templ.mode = 3;
  EXPECT_EQ(InitLayout(nullptr, "/home/u/data", 0, 0), 1);
  EXPECT_STREQ(state.userDataFolder, "/home/u/data");
  EXPECT_EQ(state.templ.mode, kDefaultTemplateMode);

  // Only the low 16 bits of the open flag count.
  EXPECT_EQ(InitLayout(nullptr, "/home/u/other", 0x10000, 0), 1);
  // 0x10000 has zero in its low 16 bits, so this call counts as one without opening and still sets
  // the folder.
  EXPECT_STREQ(state.userDataFolder, "/home/u/other");
}

TEST_F(FolderPath, InitLayoutRefusesAFolderThatDoesNotFit) {
  PageState& state = pageState();
  state.templ.mode = 3;
  const std::string tooLong(300, 'x');
  EXPECT_EQ(InitLayout(nullptr, tooLong.c_str(), 0, 0), 0);
  EXPECT_EQ(InitLayout(nullptr, nullptr, 0, 0), 0);
  // The empty string is the fresh page state's own value, so neither the 300 characters nor the
  // null path left a trace.
  EXPECT_STREQ(state.userDataFolder, "");
  EXPECT_EQ(state.templ.mode, 3);  // not reset
}

}  // namespace
