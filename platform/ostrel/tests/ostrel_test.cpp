#include "platform/ostrel/ostrel.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

TEST(Ostrel, OpensAnEmptyFolderAndRefusesAMissingOne) {
  std::string folder = (std::filesystem::temp_directory_path() / "ostrel_XXXXXX").string();
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  const std::string prefix = folder + "/";
  EXPECT_EQ(SetKwDicPath(prefix.c_str()), kOstrelOk);
  EXPECT_EQ(OpenKwDic(), kOstrelOk);
  rmdir(folder.c_str());
  EXPECT_EQ(OpenKwDic(), kOstrelCannotOpen);
  EXPECT_EQ(SetKwDicPath(nullptr), kOstrelOk);
  EXPECT_EQ(OpenKwDic(), kOstrelOk);  // the current folder
}
