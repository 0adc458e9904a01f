#pragma once
// ModelFolder: a folder of the running test's own holding the fixture's
// "Kanji_ngram" and "THREAD.DIC", removed with everything in it when the
// object goes.

#include <string>

#include "langmodel/fixtures/model_fixture.h"
#include "platform/base/fixtures/test_folder.h"

namespace quvel::langmodel::testing {

class ModelFolder : public quvel::testing::TestFolder {
 public:
  explicit ModelFolder(const std::string& prefix) : TestFolder(prefix) { writeFixtureModels(path()); }

  // The file `name` in the folder.
  std::string file(const char* name) const { return (path() / name).string(); }
};

}  // namespace quvel::langmodel::testing
