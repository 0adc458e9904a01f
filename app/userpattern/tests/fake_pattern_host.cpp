/*
 * Stands in for the recogniser and the host program in tests. Registered patterns live in a map by
 * id; export writes them as lines of id, flag and code, and changing the dictionary reads such
 * lines back into the cleared map, so patterns can travel through a file. The host notes its texts
 * as UTF-8 and answers from fields the test sets beforehand.
 */
#include "app/userpattern/tests/fake_pattern_host.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/base/cp932.h"

namespace quvel::app::test {

namespace fs = std::filesystem;

int FakeRecogniser::registerPattern(std::int32_t& id, const std::string& code, const std::uint8_t* pixels, int,
                                    int, const std::array<std::int32_t, 4>& rect) {
  // A refusal answers 0 before id and nextId are touched, so it uses up no number.
  if (registerResult != 1 || pixels == nullptr || code.empty()) return 0;
  id = nextId++;
  patterns[id] = {code, true};
  boxes.push_back(rect);
  return 1;
}

int FakeRecogniser::removePattern(std::int32_t id) { return patterns.erase(id) == 1 ? 1 : 0; }

int FakeRecogniser::enablePattern(std::int32_t id, bool enabled) {
  auto it = patterns.find(id);
  if (it == patterns.end()) return 0;
  it->second.enabled = enabled;
  return 1;
}

int FakeRecogniser::changeDictionary(const std::vector<std::int32_t>&, const std::string& exchange) {
  std::ifstream in(exchange, std::ios::binary);
  // The map is cleared only once the file has opened and changeResult is 1; a missing file then
  // answers 0, and another changeResult is handed back with the patterns kept.
  if (!in || changeResult != 1) return changeResult == 1 ? 0 : changeResult;
  ++changes;
  patterns.clear();
  std::int32_t id;
  int enabled;
  std::string code;
  while (in >> id >> enabled >> code) patterns[id] = {code, enabled != 0};
  return 1;
}

int FakeRecogniser::exportDictionary(const std::string& exchange) {
  std::ostringstream out;
  for (const auto& [id, p] : patterns) out << id << ' ' << (p.enabled ? 1 : 0) << ' ' << p.code << '\n';
  std::ofstream(exchange, std::ios::binary) << out.str();
  return 0;
}

FakeHost::FakeHost(fs::path root) : page(64 * 8, 0xFF), work(root / "work"), userData(root / "user") {
  fs::create_directories(work);
  fs::create_directories(userData);
}

void FakeHost::message(const std::string& text, std::uint16_t, const std::string&) {
  messages.push_back(cp932ToUtf8(text, Unconvertible::Replace).value_or(""));
}

bool FakeHost::confirmConversion(const std::string& text) {
  messages.push_back(cp932ToUtf8(text, Unconvertible::Replace).value_or(""));
  return answer;
}

std::optional<std::string> FakeHost::browseForFolder(const std::string&, const std::string&) {
  if (folders.empty()) return std::nullopt;
  std::string f = folders.front();
  folders.erase(folders.begin());
  return f;
}

namespace {
class FakeProgress : public ConversionProgress {
 public:
  explicit FakeProgress(int cancelAfter) : cancelAfter_(cancelAfter) {}
  void step(int done) override { done_ = done; }
  // A negative limit does not cancel; 0 cancels before the first step because done_ starts at 0.
  bool cancelled() override { return cancelAfter_ >= 0 && done_ >= cancelAfter_; }

 private:
  int cancelAfter_;
  int done_ = 0;
};
}  // namespace

std::unique_ptr<ConversionProgress> FakeHost::beginProgress(const std::string& caption, int total) {
  if (views != nullptr) return makeProgShowProgress(*views, caption, total);
  return std::make_unique<FakeProgress>(cancelAfter);
}

ScratchFolder::ScratchFolder() {
  // mkdtemp writes the chosen name over the X's in tmpl; on failure path_ stays empty and the
  // destructor removes nothing.
  std::string tmpl = (fs::temp_directory_path() / "userpattern-XXXXXX").string();
  if (mkdtemp(tmpl.data()) != nullptr) path_ = tmpl;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  if (!path_.empty()) {
    // A folder a test made read-only could not be emptied, so owner rights come back first; errors
    // go to ec instead of being thrown from the destructor.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
}

// There is no clipping: x + side and y + side must be at most 64.
PatternImage squareImage(int x, int y, int side) {
  PatternImage image{};
  for (int yy = y; yy < y + side; ++yy)
    for (int xx = x; xx < x + side; ++xx)
      image[static_cast<std::size_t>(yy) * 8 + xx / 8] |= static_cast<std::uint8_t>(0x80 >> (xx % 8));
  return image;
}

}  // namespace quvel::app::test
