// The engine-mode file of the data folder: what the builder writes reads
// back, and anything else names no mode.

#include <gtest/gtest.h>

#include <string>

#include "records/engine_mode_file.h"

namespace quvel {
namespace {

TEST(EngineModeFile, WrittenModesReadBack) {
  for (int mode : {1, 2, 3}) EXPECT_EQ(parseEngineModeFile(engineModeFileText(mode)), mode);
}

TEST(EngineModeFile, TextThatNamesNoModeGivesZero) {
  const struct {
    const char* text;
    int mode;
  } cases[] = {
      {"engine-mode=2\r\n", 2},     // written on another system
      {"# c\n\nengine-mode=3", 3},  // no final line end
      {"", 0},
      {"# engine-mode=2\n", 0},  // a comment
      {"engine-mode=0\n", 0},
      {"engine-mode=4\n", 0},
      {"engine-mode=22\n", 0},
      {"engine-mode=\n", 0},
      {"engine-mode=2x\n", 0},
      {"mode=2\n", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(parseEngineModeFile(c.text), c.mode) << c.text;
  EXPECT_EQ(parseEngineModeFile(engineModeFileText(9)), 0);
}

}  // namespace
}  // namespace quvel
