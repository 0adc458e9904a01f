// The multi-language engine's state and entries.

#include "platform/dunmarl/dunmarl.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/base/cp932.h"
#include "platform/base/language_code_page.h"
#include "platform/dunmarl/cell_writer.h"
#include "platform/dunmarl/group_reader.h"
#include "platform/dunmarl/languages.h"
#include "platform/ferrisk/tess_reader.h"
#include "platform/imageio/cpict_info.h"
#include "platform/ui/engine_ui.h"

namespace quvel::dunmarl {
namespace {

constexpr const char* kDebianTessdata = "/usr/share/tesseract-ocr/5/tessdata";
constexpr int kNotAvailable = -1;
constexpr int kDone = 0;
constexpr const char* kMessageCaption = "多言語認識";

struct Language {
  std::unique_ptr<ferrisk::TessReader> reader;  // null: the language cannot be read
  std::optional<SingleByteCodePage> codePage;
};

// Shared by all the entries through state(), and kept from one call to the next.
struct EngineState {
  bool started = false;
  std::string folder;
  std::int16_t option = 0;
  CPICT_INFO page{};  // pixels null: no page
  std::map<std::int16_t, Language> languages;
};

EngineState& state() {
  static EngineState s;
  return s;
}

// A variable that is set but empty counts as unset.
std::filesystem::path tessdataFolder() {
  if (const char* env = std::getenv("TESSDATA_PREFIX"); env != nullptr && env[0] != '\0') return env;
  return kDebianTessdata;
}

// The texts are UTF-8 here and the message box is given CP932, so characters without a CP932 form
// are replaced rather than losing the message.
void tellUser(void* window, const std::string& utf8) {
  const std::string text = utf8ToCp932(utf8, Unconvertible::Replace).value_or("");
  const std::string caption = utf8ToCp932(kMessageCaption, Unconvertible::Replace).value_or("");
  ui::engineUi().messageBox(window, text, caption, ui::MessageIcon::Warning);
}

// Opens the reader of a language the first time it is asked for; says
// once why a language cannot be read.
Language& languageFor(std::int16_t code, void* window) {
  // The entry stays in the map even when opening fails below, so a later call finds it with a null
  // reader and returns without a second message. The reference stays valid while other languages
  // are added, but not once the map is cleared.
  auto [it, added] = state().languages.try_emplace(code);
  Language& language = it->second;
  if (!added) return language;
  const LanguageData data = languageData(code);
  // Set before the reader, and a missing code page returns early; a non-null reader therefore
  // implies a code page, which dunmarl_6 relies on when it dereferences it.
  language.codePage = languageCodePage(code);
  if (data.tessName.empty() || !language.codePage) {
    tellUser(window, "言語コード " + std::to_string(code) + " の文字を読む言語データがありません");
    return language;
  }
  const std::filesystem::path folder = tessdataFolder();
  const std::filesystem::path file = folder / (data.tessName + ".traineddata");
  std::error_code ec;
  auto reader = std::make_unique<ferrisk::TessReader>();
  // The error code form keeps a failed file check from throwing. The file is checked first, so the
  // reader is not asked to open data that is not there.
  if (!std::filesystem::is_regular_file(file, ec) || !reader->open(folder.string(), data.tessName)) {
    tellUser(window, "言語データ " + file.string() + " がありません。パッケージ " + data.package +
                         " を入れるとこの言語を認識できます");
    return language;
  }
  // Handed over only after a successful open, so a reader in the map is ready for use.
  language.reader = std::move(reader);
  return language;
}

}  // namespace
}  // namespace quvel::dunmarl

using namespace quvel;
using namespace quvel::dunmarl;

int dunmarl_2(void*, std::int16_t, int, std::int16_t, std::int16_t, const char*, const char* folder) {
  EngineState& s = state();
  s.started = true;
  s.folder = folder != nullptr ? folder : "";
  return kDone;
}

// Languages that failed are forgotten as well, so the next group looks for their data again and
// may show the message again.
int dunmarl_3(void) {
  state().languages.clear();
  return kDone;
}

int dunmarl_4(void*) { return kDone; }

// Null pixels mean no page: dunmarl_6 then returns -1 until dunmarl_70 gives a new image.
int dunmarl_5(void) {
  state().page = CPICT_INFO{};
  return kDone;
}

int dunmarl_6(void* window, Fld* first, int count, MultiLangPageBlock* block, std::int32_t* fldCounter,
              std::int16_t language, std::int32_t) {
  EngineState& s = state();
  if (block == nullptr || fldCounter == nullptr || s.page.pixels == nullptr) return kNotAvailable;
  // The writer takes its room from the block here, before the same fields are overwritten with the
  // counts below.
  CellWriter writer(*block);
  Language& lang = languageFor(language, window);
  if (lang.reader == nullptr) {
    // The fields are still walked, so their line ends and field ends are written and the counter
    // rises as it would for a language that can be read.
    writeEmptyGroup(first, count, writer, *fldCounter);
  } else {
    const GroupReading reading{s.page, *lang.reader, *lang.codePage, block->hyphenJoin == 1};
    readGroup(reading, first, count, writer, *fldCounter);
  }
  // The field changes meaning across the call: room on entry, cells written on return. With 500
  // offered and 120 written it comes back as 120, so the room has to be set again before the next
  // group.
  block->freeCells = writer.cellsWritten();
  block->freeRects = writer.rectsWritten();
  return kDone;
}

int dunmarl_7(int, std::int16_t* language, std::int32_t* value, std::int16_t* p, std::int16_t* q, char*,
              std::int16_t* o) {
  if (language != nullptr) *language = 0;
  if (value != nullptr) *value = 0;
  if (p != nullptr) *p = 0;
  if (q != nullptr) *q = 0;
  if (o != nullptr) *o = 0;
  return kDone;
}

int dunmarl_8(void) { return kNotAvailable; }
int dunmarl_9(void) { return kNotAvailable; }
int dunmarl_10(void) { return kNotAvailable; }
int dunmarl_11(std::uint8_t*) { return kDone; }
void dunmarl_13(std::int16_t option) { state().option = option; }

int dunmarl_70(const std::uint8_t* pixels, std::int32_t width, std::int32_t height, std::int32_t resolution) {
  EngineState& s = state();
  // Cleared before the checks, so a refused image leaves no page rather than the previous one.
  s.page = CPICT_INFO{};
  // Rows must fill whole bytes: a width of 2480 gives 310 bytes per row, while 2481 is refused.
  // The upper limit on the resolution is the largest value its 16-bit field can hold.
  if (pixels == nullptr || width <= 0 || width % 8 != 0 || height <= 0 || resolution <= 0 || resolution > 0x7FFF)
    return kNotAvailable;
  s.page.pixels = const_cast<std::uint8_t*>(pixels);  // read only: the pictures are cut from it
  s.page.width = width;
  s.page.bytesPerRow = width / 8;
  s.page.height = height;
  s.page.bitsPerPixel = 1;
  s.page.xResolution = s.page.yResolution = static_cast<std::int16_t>(resolution);
  return kDone;
}
