#pragma once
// What the whole-engine benchmarks share: the IPA Gothic face for drawing
// their pages, an engine started with the generated dictionary set and a
// user folder of its own, shut down and removed at the end, and one timed
// reading of a laid-out page.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "engine/frame/dorvane.h"
#include "engine/frame/fixtures/recognition_page.h"
#include "tools/dictbuild/font_catalog.h"
#include "tools/dictbuild/font_face.h"

namespace benchsession {

// The IPA Gothic face, or null when it is not installed.
inline std::unique_ptr<quvel::dictbuild::FontFace> openGothicFace() {
  const std::string keys[] = {"ipa-gothic"};
  const quvel::dictbuild::FontDiscovery d = quvel::dictbuild::discoverFonts(keys, true);
  if (d.found.empty()) return nullptr;
  std::string error;
  return quvel::dictbuild::FontFace::open(d.found.front(), &error);
}

// The face, or null with the benchmark skipped.
inline std::unique_ptr<quvel::dictbuild::FontFace> gothicFaceOrSkip(benchmark::State& state) {
  auto face = openGothicFace();
  if (!face) state.SkipWithError("IPA Gothic is not installed");
  return face;
}

// The engine started for one benchmark; opened() tells whether the
// dictionary set opened.
class EngineSession {
 public:
  explicit EngineSession(const char* name)
      : user_(std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(user_);
    SetFolderPath(kFolderUserData, user_.c_str());
    ShowMessage(0);
    opened_ = initLayoutParam(nullptr, nullptr, 0, nullptr, 0, 0, 2) == 1;
  }
  ~EngineSession() {
    if (opened_) PostLayout();
    std::error_code ignored;
    std::filesystem::remove_all(user_, ignored);
  }
  EngineSession(const EngineSession&) = delete;
  EngineSession& operator=(const EngineSession&) = delete;

  bool opened() const { return opened_; }
  // Whether the set opened; the benchmark is skipped when it did not.
  bool openedOrSkip(benchmark::State& state) const {
    if (!opened_) state.SkipWithError("the dictionary set does not open");
    return opened_;
  }

 private:
  std::filesystem::path user_;
  bool opened_ = false;
};

// Lays the page out (not timed) and reads it with GetRecg. False, with the
// benchmark stopped, when the page was not read.
inline bool layOutAndRead(benchmark::State& state, const recognitionpage::Page& page,
                          recognitionpage::Reading& reading) {
  state.PauseTiming();
  const int laid = recognitionpage::layOutPage(page);
  state.ResumeTiming();
  if (laid == 1 && reading.read() == 0) return true;
  state.SkipWithError("the page was not read");
  return false;
}

}  // namespace benchsession
