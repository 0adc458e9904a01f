#pragma once
// The classifier's dictionary step: samples to "brevik10gold_ce.lin",
// "ceNSB.dic" and "ceCharTbl.dat", calibrated on validation faces held back
// from a first model, and evaluated on the held-out face.

#include <filesystem>
#include <string>
#include <vector>

namespace quvel::dictbuild {

struct ClassifierBuildOptions {
  std::filesystem::path store;       // samples.qvs
  std::filesystem::path outputDir;   // receives the three files and the report
  int threads = 2;
  // Training faces held back from a first model to calibrate the list
  // scale on; the dictionaries written are trained on every training face.
  std::vector<std::string> validationFonts = {"ipa-mincho", "ipaex-mincho"};
  // Shares of the validation samples that must be right where the
  // recogniser's merge takes the classifier's answer outright, and at
  // confidence level 5 or more.
  double surePrecision = 0.995;
  double confidentPrecision = 0.99;
};

// Writes the dictionaries, "classifier-report.txt" and "classifier.version"
// into the output folder; `report` gets the report text. False with `error`
// set on failure (nothing half-written is left under the files' names).
bool runClassifierBuild(const ClassifierBuildOptions& options, std::string& report, std::string* error);

}  // namespace quvel::dictbuild
