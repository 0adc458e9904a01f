// The command line's switches, shell command and paths.

#include "app/main/command_line.h"

#include <gtest/gtest.h>

namespace quvel::app {
namespace {

// The words exclude the program's name, so a start without arguments is the empty list of the
// first case.
TEST(CommandLine, SwitchesAndPaths) {
  struct Case {
    std::vector<std::string> words;
    bool automated, embedded, splash, help;
    ShellCommand command;
    std::string file;
  };
  // Switches match in any letter case and with "/", "-" or "--" in front. Both automated and
  // embedded starts turn the splash off, as does /nologo, but help leaves it on. A path alone
  // turns the command from new to open, while /p before it gives print. An unknown "-" word is
  // dropped without stopping the path after it from being taken.
  const Case cases[] = {
      {{}, false, false, true, false, ShellCommand::kFileNew, ""},
      {{"/Automation"}, true, false, false, false, ShellCommand::kFileNew, ""},
      {{"-automation"}, true, false, false, false, ShellCommand::kFileNew, ""},
      {{"--automation"}, true, false, false, false, ShellCommand::kFileNew, ""},
      {{"/EMBEDDING"}, false, true, false, false, ShellCommand::kFileNew, ""},
      {{"--help"}, false, false, true, true, ShellCommand::kFileNew, ""},
      {{"/nologo", "/home/u/page.tif"}, false, false, false, false, ShellCommand::kFileOpen, "/home/u/page.tif"},
      {{"/p", "a.tif"}, false, false, true, false, ShellCommand::kFilePrint, "a.tif"},
      // A word led by "/" that is no switch is a path; "-" words are not.
      {{"/Automationx"}, false, false, true, false, ShellCommand::kFileOpen, "/Automationx"},
      {{"-x", "b.quv"}, false, false, true, false, ShellCommand::kFileOpen, "b.quv"},
  };
  for (const Case& c : cases) {
    // The first case has no words, so words[0] may not be read for it.
    SCOPED_TRACE(c.words.empty() ? "(none)" : c.words[0]);
    const CommandLineInfo info = parseCommandLine(c.words);
    EXPECT_EQ(info.runAutomated, c.automated);
    EXPECT_EQ(info.runEmbedded, c.embedded);
    EXPECT_EQ(info.showSplash, c.splash);
    EXPECT_EQ(info.help, c.help);
    EXPECT_EQ(info.shellCommand, c.command);
    EXPECT_EQ(info.fileName, c.file);
  }
}

}  // namespace
}  // namespace quvel::app
