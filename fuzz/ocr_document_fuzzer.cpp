// Fuzz driver of the OCR document file reader (app/document/ocr_file.h),
// on a work folder in the scratch folder and the headless host. Whatever
// the file holds, the reader gives one of its results, every page it adds
// has its work image in the work folder, and nothing is written outside it.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "app/core/folder_slots.h"
#include "app/core/message_switch.h"
#include "app/document/headless_ocr_file_host.h"
#include "app/document/ocr_file.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_folder.h"
#include "platform/ui/headless_ui.h"

using quvel::fuzz::fuzzCheck;
using namespace quvel::app;
namespace fs = std::filesystem;

namespace {

// The work folder, set once for the process.
const fs::path& workFolder() {
  static const fs::path work = [] {
    const fs::path path = fs::path(quvel::fuzz::scratchFolder().path()) / "work";
    InitFolderSlots();
    SetFolderSlot(kSlotWorkFolder, path.string());
    setMessagesEnabled(false);
    return path;
  }();
  return work;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path& work = workFolder();
  fs::remove_all(work);
  for (const char* sub : {"TEXT", "FLT", "FLA", "FLD/Image"}) fs::create_directories(work / sub);
  const std::string path = quvel::fuzz::scratchFolder().write("input.quv", std::span(data, size));

  quvel::ui::HeadlessEngineUi ui;
  quvel::ui::ScopedEngineUi scope(ui);
  HeadlessOcrFileHost host;
  COcrFile file(host);
  const int result = file.Load(path, 0);
  fuzzCheck(result == kOcrLoadDone || result == kOcrLoadStopped || result == kOcrLoadFailed ||
                result == kOcrLoadNoPages,
            "a result the reader does not give");
  if (result == kOcrLoadDone) fuzzCheck(host.pageList.size() > 0, "a file read without pages");
  for (const PageRecord& page : host.pageList.records()) {
    fuzzCheck(fs::path(page.imagePath).parent_path() == work, "a work image outside the work folder");
    fuzzCheck(page.imagePath == page.sourcePath, "a page's source is not its work image");
  }
  for (const auto& entry : fs::directory_iterator(quvel::fuzz::scratchFolder().path())) {
    const std::string name = entry.path().filename().string();
    fuzzCheck(name == "input.quv" || name == "work", "a file written outside the work folder");
  }
  return 0;
}
