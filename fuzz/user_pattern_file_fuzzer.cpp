// Fuzz driver of the user-pattern file's readers (app/userpattern): the
// record layouts over the raw input, then the input as a user-pattern file
// loaded with a recogniser that takes every pattern. An accepted block
// holds its count's records and writes back to the same bytes; a loaded
// file's pattern block parses; a file that fails to load is left as it
// was unless it was an older release's file (whose conversion keeps the
// original under its backup name).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <vector>

#include "app/userpattern/pattern_records.h"
#include "app/userpattern/user_patterns.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_folder.h"

using quvel::fuzz::fuzzCheck;
using namespace quvel::app;

namespace {

// Reports success for registering, removing and enabling, so loading is not stopped by the
// recogniser, and checks what each registration hands over.
class TakingRecogniser : public PatternRecogniser {
 public:
  int registerPattern(std::int32_t& id, const std::string&, const std::uint8_t* pixels, int width, int height,
                      const std::array<std::int32_t, 4>& rect) override {
    fuzzCheck(pixels != nullptr && width == 64 && height == 64, "a pattern handed over without its image");
    // Both corners are inclusive: a one-pixel box has equal corners, and 63 is the highest
    // coordinate.
    fuzzCheck(rect[0] >= 0 && rect[0] <= rect[2] && rect[2] < 64 && rect[1] >= 0 && rect[1] <= rect[3] && rect[3] < 64,
              "an ink box outside the pattern");
    // Ids count up from 0, so no two patterns of one input share an id.
    id = next_++;
    return 1;
  }
  int removePattern(std::int32_t) override { return 1; }
  int enablePattern(std::int32_t, bool) override { return 1; }
  int changeDictionary(const std::vector<std::int32_t>&, const std::string&) override { return 1; }
  int exportDictionary(const std::string& exchange) override {
    // Leaves a real file behind, so a caller that goes on to open the export finds one.
    std::ofstream(exchange, std::ios::binary) << "dictionary";
    return 0;
  }

 private:
  std::int32_t next_ = 0;
};

// Stands in for the user interface: it drops messages, picks no folder and keeps the work and user
// folders inside the scratch folder.
class QuietHost : public UserPatternHost {
 public:
  explicit QuietHost(std::string folder) : folder_(std::move(folder)) {}
  bool automated() const override { return false; }
  std::vector<std::int32_t> systemPatterns() const override { return {}; }
  void updateStatusDictionary() override {}
  void message(const std::string&, std::uint16_t, const std::string&) override {}
  // Agreeing lets older files go on into the conversion.
  bool confirmConversion(const std::string&) override { return true; }
  std::optional<std::string> browseForFolder(const std::string&, const std::string&) override { return std::nullopt; }
  std::unique_ptr<ConversionProgress> beginProgress(const std::string&, int) override { return nullptr; }
  PageBitmap layoutImage() override { return {}; }
  // Joined without a separator, so `folder_` must end in one. The names must match the folders
  // made for each input below.
  std::string workFolder() override { return folder_ + "work"; }
  std::string userDataFolder() override { return folder_ + "user"; }

 private:
  std::string folder_;
};

// A file that cannot be opened gives an empty vector, which equals the input only when that is
// empty too.
std::vector<std::uint8_t> contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void checkLayouts(std::span<const std::uint8_t> bytes) {
  if (auto block = parsePatternBlock(bytes)) {
    const std::size_t used = kPatternCountSize + block->size() * kPatternRecordSize;
    fuzzCheck(used <= bytes.size(), "a block longer than its bytes");
    const auto again = serialisePatternBlock(*block);
    // Only the front of `bytes` is compared, so bytes after the block are allowed.
    fuzzCheck(std::equal(again.begin(), again.end(), bytes.begin()), "a block that does not write back");
  }
  if (auto old = parseOldPatternBlock(bytes)) {
    const auto again = serialiseOldPatternBlock(*old);
    // The size test must come first: std::equal gets no end for `bytes` and would read past it if
    // `again` were longer.
    fuzzCheck(again.size() <= bytes.size() && std::equal(again.begin(), again.end(), bytes.begin()),
              "an older block that does not write back");
  }
  // Flat files get a bounds check only, with no writing back.
  if (auto flat = parseFlatPatternFile(bytes)) {
    fuzzCheck(kFlatHeaderSize + kPatternCountSize + flat->size() * kFlatPatternRecordSize <= bytes.size(),
              "a flat file longer than its bytes");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  checkLayouts(bytes);

  namespace fs = std::filesystem;
  const quvel::fuzz::ScratchFolder& scratch = quvel::fuzz::scratchFolder();
  std::error_code ec;
  // Emptied for each input, so converted files and backups of an earlier one cannot change the
  // result. remove_all takes the folder itself away, hence the creation after it.
  for (const char* sub : {"work", "user", "files"}) {
    fs::remove_all(scratch.path() + sub, ec);
    fs::create_directories(scratch.path() + sub, ec);
  }
  const std::string path = scratch.path() + "files/input.upt";
  {
    // The enclosing block closes the stream, so the whole input is on disk before the file is
    // read.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  // Taken before loading, because a conversion can put a current file at the same path.
  const int version = userPatternVersion(path);

  // Declared before `patterns`, as is the host, so both are destroyed after it.
  TakingRecogniser recogniser;
  QuietHost host(scratch.path());
  UserPatterns patterns(recogniser, host);
  fuzzCheck(patterns.SetUserPatternFile(path), "a short path refused");
  std::vector<std::uint8_t> images;
  const int loaded = patterns.LoadUserPatterns(&images, true, false);
  if (loaded == kLoadOk) {
    fuzzCheck(parsePatternBlock(images).has_value(), "a loaded pattern block that does not parse");
    // Asks for the file in use instead of `path`, since the two can differ after loading.
    fuzzCheck(userPatternVersion(patterns.GetUserPatternFile()) == kUptCurrent, "a loaded file that is not current");
  } else if (version == kUptCurrent || version == kUptUnknownCompound || version == kUptNoPath) {
    // Other versions are left out, as their conversion may have altered the file before the load
    // failed.
    fuzzCheck(contents(path) == std::vector<std::uint8_t>(data, data + size), "a refused file changed");
  }
  // The backup is looked for only if the converted file took the input's own path; it must then
  // hold the input byte for byte.
  if (version != kUptCurrent && loaded == kLoadOk && patterns.GetUserPatternFile() == path) {
    fuzzCheck(contents(path + kBackupSuffix) == std::vector<std::uint8_t>(data, data + size),
              "a converted file without its backup");
  }
  return 0;
}
