#pragma once
// `dictbuild recog`: the recogniser's whole dictionary set from a sample
// store, and `dictbuild evaluate`: its accuracy report.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "tools/dictbuild/recog/evaluation.h"
#include "tools/dictbuild/recog/fine_builder.h"
#include "tools/dictbuild/recog/prototype_training.h"
#include "tools/dictbuild/recog/template_tree.h"

namespace quvel::dictbuild::recog {

struct RecogSettings {
  TemplateSettings templates;
  TreeSettings tree;
  FineSettings fine;
  PrototypeTrainingSettings prototypes;
  int embeddedWordCost = 3000;
  std::filesystem::path wordSources = "/usr/share/mecab/dic/ipadic";
  // The settings as text, written into the version file and hashed.
  std::string describe() const;
};

// Builds the set from loaded samples into `folder` (the files openRecogDic
// reads, the version file last) and evaluates it on the held-out samples.
bool buildRecogSet(const TrainingData& data, const RecogSettings& settings, const std::filesystem::path& folder,
                   EvaluationReport& report, std::string* error);

// Reads a written set back with the recogniser's own readers and evaluates
// it on `data`.
bool evaluateRecogSet(const std::filesystem::path& folder, const TrainingData& data, EvaluationReport& report,
                      std::string* error);

// The command lines "recog" and "evaluate --set": `args` follow the
// command's name. Returns the exit status.
int runRecogCommand(const std::string& command, std::span<const std::string> args);
// The usage text of "recog" or "evaluate --set".
std::string recogCommandUsage(const std::string& command);

}  // namespace quvel::dictbuild::recog
