// Runs a fuzz driver without libFuzzer: LLVMFuzzerTestOneInput once over
// every file named on the command line and every file directly inside the
// folders named there, in name order. The replay tests run the seed corpora
// through it; a fault in a reader shows as a crash, a sanitizer report or a
// failed fuzz check.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

void usage(std::FILE* out, const char* program) {
  std::fprintf(out,
               "Usage: %s INPUT...\n"
               "Runs the fuzz driver once over each INPUT file and over every file directly\n"
               "inside each INPUT folder. Exits 0 when every input ran.\n",
               program);
}

// The inputs an argument names; false when it names neither a file nor a
// folder.
bool collect(const fs::path& argument, std::vector<fs::path>& inputs) {
  std::error_code error;
  if (fs::is_regular_file(argument, error)) {
    inputs.push_back(argument);
    return true;
  }
  if (!fs::is_directory(argument, error)) return false;
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(argument, error))
    if (entry.is_regular_file(error)) found.push_back(entry.path());
  if (error) return false;
  std::sort(found.begin(), found.end());
  inputs.insert(inputs.end(), found.begin(), found.end());
  return true;
}

bool readInput(const fs::path& path, std::vector<std::uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    usage(stderr, argv[0]);
    return 2;
  }
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      usage(stdout, argv[0]);
      return 0;
    }
    if (!collect(argument, inputs)) {
      std::fprintf(stderr, "%s: %s: no such file or folder\n", argv[0], argument.c_str());
      return 1;
    }
  }
  if (inputs.empty()) {
    std::fprintf(stderr, "%s: no inputs found\n", argv[0]);
    return 1;
  }
  std::vector<std::uint8_t> bytes;
  for (const fs::path& input : inputs) {
    if (!readInput(input, bytes)) {
      std::fprintf(stderr, "%s: %s: cannot read\n", argv[0], input.c_str());
      return 1;
    }
    // Named before it runs: a crash shows which input caused it.
    std::fprintf(stderr, "%s (%zu bytes)\n", input.c_str(), bytes.size());
    // libFuzzer never passes a null pointer, even for an empty input.
    static const std::uint8_t kEmpty = 0;
    (void)LLVMFuzzerTestOneInput(bytes.empty() ? &kEmpty : bytes.data(), bytes.size());
  }
  std::fprintf(stderr, "%s: %zu inputs ran\n", argv[0], inputs.size());
  return 0;
}
