#include "platform/base/data_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

// Sets or unsets QUVEL_DATA_DIR for one test and restores it after.
class DataDirVariable {
 public:
  explicit DataDirVariable(const char* value) {
    if (const char* old = std::getenv("QUVEL_DATA_DIR")) saved_ = old;
    if (value != nullptr) {
      setenv("QUVEL_DATA_DIR", value, 1);
    } else {
      unsetenv("QUVEL_DATA_DIR");
    }
  }
  ~DataDirVariable() {
    if (saved_) {
      setenv("QUVEL_DATA_DIR", saved_->c_str(), 1);
    } else {
      unsetenv("QUVEL_DATA_DIR");
    }
  }

 private:
  std::optional<std::string> saved_;
};

int functionOfThisProgram() { return 0; }

}  // namespace

TEST(DataFolder, TheVariableWins) {
  DataDirVariable variable("/srv/quvel data");
  EXPECT_EQ(quvel::dataFolder(reinterpret_cast<const void*>(&functionOfThisProgram)), "/srv/quvel data");
}

TEST(DataFolder, WithoutTheVariableShareQuvelBesideTheBinaries) {
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    DataDirVariable variable(value);
    // The test program lies in <build>/tests and the library in <build>/lib:
    // both see <build>/share/quvel.
    const auto fromProgram = quvel::dataFolder(reinterpret_cast<const void*>(&functionOfThisProgram));
    const auto fromLibrary = quvel::dataFolder(reinterpret_cast<const void*>(&quvel::dataFolder));
    EXPECT_EQ(fromProgram.filename(), "quvel");
    EXPECT_EQ(fromProgram.parent_path().filename(), "share");
    EXPECT_EQ(fromProgram, fromLibrary);
  }
}

// A library beside the program's folder (<build>/lib for a test in
// <build>/tests) is found by absolute path and its entry bound; a missing
// library or entry gives null.
TEST(DataFolder, LibraryEntriesAreFoundBesideTheModule) {
  const void* program = reinterpret_cast<const void*>(&functionOfThisProgram);
  // quvel::dataFolder by its symbol name: the library is the one this
  // program links, so the entry is the function it calls.
  const void* entry = quvel::libraryEntryBesideModule(program, "libquvel_base.so", "_ZN5quvel10dataFolderB5cxx11EPKv");
  EXPECT_EQ(entry, reinterpret_cast<const void*>(&quvel::dataFolder));
  EXPECT_EQ(quvel::libraryEntryBesideModule(program, "libquvel_base.so", "noSuchEntry"), nullptr);
  EXPECT_EQ(quvel::libraryEntryBesideModule(program, "libquvel_no_such_library.so", "noSuchEntry"), nullptr);
}

// Each way a library fails to give its entries is told apart, with the
// path or the loader's words; a later candidate is still tried.
TEST(DataFolder, LoadingLibraryEntriesNamesWhatFailed) {
  const void* program = reinterpret_cast<const void*>(&functionOfThisProgram);
  const std::vector<std::filesystem::path> base = quvel::librariesBesideModule(program, "libquvel_base.so");
  ASSERT_EQ(base.size(), 2u);
  const std::filesystem::path real = std::filesystem::is_regular_file(base[0]) ? base[0] : base[1];
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quvel_library_entries_test";
  std::filesystem::create_directories(folder);
  const std::filesystem::path notALibrary = folder / "libquvel_not_a_library.so";
  std::ofstream(notALibrary) << "no library";
  const std::filesystem::path missing = folder / "libquvel_missing.so";
  const char* const found[] = {"_ZN5quvel10dataFolderB5cxx11EPKv"};
  const char* const lacking[] = {"_ZN5quvel10dataFolderB5cxx11EPKv", "noSuchEntry"};

  struct Case {
    const char* what;
    std::vector<std::filesystem::path> candidates;
    std::span<const char* const> entries;
    quvel::LibraryLoad status;
    std::string problem;  // a part of it
  };
  const Case cases[] = {
      {"no candidate", {}, found, quvel::LibraryLoad::kMissing, ""},
      {"missing", {missing, folder / "lib" / "libquvel_missing.so"}, found, quvel::LibraryLoad::kMissing,
       missing.string()},
      {"not a library", {notALibrary}, found, quvel::LibraryLoad::kNotLoading, notALibrary.string()},
      {"an entry lacking", {real}, lacking, quvel::LibraryLoad::kLacksEntry, real.string()},
      {"a later candidate", {missing, notALibrary, real}, found, quvel::LibraryLoad::kLoaded, ""},
  };
  for (const Case& c : cases) {
    const quvel::LoadedLibrary loaded = quvel::loadLibraryEntries(c.candidates, c.entries);
    EXPECT_EQ(loaded.status, c.status) << c.what;
    EXPECT_NE(loaded.problem.find(c.problem), std::string::npos) << c.what << ": " << loaded.problem;
    if (c.status == quvel::LibraryLoad::kLoaded) {
      ASSERT_EQ(loaded.entries.size(), 1u) << c.what;
      EXPECT_EQ(loaded.entries[0], reinterpret_cast<const void*>(&quvel::dataFolder)) << c.what;
    } else {
      EXPECT_TRUE(loaded.entries.empty()) << c.what;
    }
  }
  std::filesystem::remove_all(folder);
}
