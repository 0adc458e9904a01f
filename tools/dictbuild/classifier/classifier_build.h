#pragma once
// The classifier's dictionary step: samples to "brevik10gold_ce.lin",
// "ceNSB.dic" and "ceCharTbl.dat", calibrated and evaluated on the held-out
// face.

#include <filesystem>
#include <string>

namespace quvel::dictbuild {

struct ClassifierBuildOptions {
  std::filesystem::path store;       // samples.qvs
  std::filesystem::path outputDir;   // receives the three files and the report
  int threads = 2;
  // Share of the held-out samples at confidence level 5 or more that must
  // be right.
  double confidentPrecision = 0.99;
};

// Writes the dictionaries, "classifier-report.txt" and "classifier.version"
// into the output folder; `report` gets the report text. False with `error`
// set on failure (nothing half-written is left under the files' names).
bool runClassifierBuild(const ClassifierBuildOptions& options, std::string& report, std::string* error);

}  // namespace quvel::dictbuild
