#include "platform/base/data_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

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
