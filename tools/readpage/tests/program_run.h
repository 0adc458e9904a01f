#pragma once
// Runs the readpage program of this build and collects its output.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quvel::readpage {

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string shellQuoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline ProgramRun runProgram(const std::vector<std::string>& args) {
  // Names of this process's own: tests of other processes run beside it
  // in the same temporary folder.
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir());
  const std::string stem = "readpage-" + std::to_string(::getpid());
  const std::filesystem::path out = dir / (stem + ".stdout"), err = dir / (stem + ".stderr");
  std::string command = shellQuoted(READPAGE_PROGRAM);
  for (const std::string& a : args) command += " " + shellQuoted(a);
  command += " >" + shellQuoted(out.string()) + " 2>" + shellQuoted(err.string());
  ProgramRun run;
  const int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = fileText(out);
  run.err = fileText(err);
  return run;
}

}  // namespace quvel::readpage
