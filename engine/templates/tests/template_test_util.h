/*
 * Builds the data the template tests work on and cleans it up again. The two owning structs hold
 * record lists and free them in their destructors, so a test that stops early at a failed
 * assertion still releases them. The box and child helpers extend a field that already exists,
 * usually one the field builder has just returned. The fixture pairs a fresh folder on disk with a
 * context set to that folder, and its destructor undoes both.
 */
#pragma once
// Helpers of the template tests: a template folder in a private temporary
// folder with its context, small field and ruled-line builders, and file
// bytes.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/templates/template_context.h"
#include "engine/templates/template_names.h"
#include "engine/templates/template_params.h"
#include "platform/base/cp932.h"
#include "records/fld_list.h"
#include "records/keisen.h"
#include "records/recg_list.h"

namespace dorvane::test {

inline std::string cp932(const std::string& utf8) { return quvel::utf8ToCp932(utf8).value(); }

inline std::vector<std::uint8_t> fileBytes(const std::string& path) {
  // A file that cannot be opened reads as an empty vector, just like an empty file.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // The stream is a temporary, so the file is flushed and closed when this statement ends and can
  // be read straight after.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// Both ruled-line lists, freed at the end.
struct OwnedKeisen {
  KeisenLists lists{};
  OwnedKeisen() = default;
  // Copying is barred because two owners would free the same lists.
  OwnedKeisen(const OwnedKeisen&) = delete;
  OwnedKeisen& operator=(const OwnedKeisen&) = delete;
  ~OwnedKeisen() {
    freeKeisenList(&lists.horizontal);
    freeKeisenList(&lists.vertical);
  }
  void h(std::int32_t x1, std::int32_t x2, std::int32_t y, std::int16_t flag = 1) { add(&lists.horizontal, x1, x2, y, y, flag); }
  void v(std::int32_t x, std::int32_t y1, std::int32_t y2, std::int16_t flag = 1) { add(&lists.vertical, x, x, y1, y2, flag); }

 private:
  static void add(Keisen** list, std::int32_t x1, std::int32_t x2, std::int32_t y1, std::int32_t y2, std::int16_t flag) {
    Keisen* k = createKeisen(list);
    k->x1 = x1, k->x2 = x2, k->y1 = y1, k->y2 = y2, k->flag = flag;
  }
};

// A field list, freed at the end.
struct OwnedFlds {
  Fld* list = nullptr;
  OwnedFlds() = default;
  OwnedFlds(const OwnedFlds&) = delete;
  OwnedFlds& operator=(const OwnedFlds&) = delete;
  ~OwnedFlds() { freeFldList(&list); }
  Fld* add(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    Fld* f = createFld(&list);
    f->x1 = x1, f->y1 = y1, f->x2 = x2, f->y2 = y2;
    // Counted once the new field is in the list, so numbers start at 1 and follow the order of the
    // calls.
    f->fieldNo = numberOfFlds(list);
    f->column = -1;
    f->attr.code = kAreaCodeTextOnly;
    f->attr.direction = kDirectionHorizontal;
    return f;
  }
};

inline void addBox(Fld* f, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  Recg* r = createRecg(&f->recg);
  r->x1 = x1, r->y1 = y1, r->x2 = x2, r->y2 = y2;
}

// Sets only the child's rectangle; unlike OwnedFlds::add it assigns no number, column or area
// code.
inline void addChild(Fld* f, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  Fld* c = createFld(&f->children);
  c->x1 = x1, c->y1 = y1, c->x2 = x2, c->y2 = y2;
}

// A template folder in a private temporary folder, and a context on it.
class TemplateFolderTest : public ::testing::Test {
 protected:
  TemplateFolderTest() {
    std::string pattern = (std::filesystem::temp_directory_path() / "templates-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so it needs the string's own writable
    // buffer.
    root_ = mkdtemp(pattern.data()) ? pattern : std::string();
    folder_ = root_ + "/forms";
    std::filesystem::create_directory(folder_);
    initTemplateThresholds();
    // EXPECT, because the fatal ASSERT form returns from the function and cannot be used in a
    // constructor.
    EXPECT_TRUE(setTemplateFolder(context_, nullptr, 8, folder_.c_str()));
  }
  ~TemplateFolderTest() override {
    freeKeisenList(&context_.keisenLists.horizontal);
    freeKeisenList(&context_.keisenLists.vertical);
    // The error_code overload reports a failed removal here instead of throwing out of the
    // destructor, which would end the test program.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  std::string path(const std::string& name) const { return folder_ + "/" + name; }
  // Names the slots' data files in the name file.
  void nameSlot(int slot, const std::string& utf8Name) {
    ASSERT_EQ(writeTemplateNameRecord(folder_.c_str(), {slot, 0, 0, cp932(utf8Name)}), 1);
  }
  std::vector<std::string> folderEntries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder_)) names.push_back(e.path().filename().string());
    // The directory iterator gives no fixed order, so the names are sorted to compare predictably.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string root_;
  std::string folder_;
  TemplateContext context_{};
};

// A 1-bit page record of the given size (no pixels: the keys read only
// its geometry).
inline CPICT_INFO pageGeometry(std::int32_t width, std::int32_t height, std::int16_t dpi) {
  CPICT_INFO page{};
  page.width = width;
  // Rounds up to whole bytes: 2480 pixels take 310 bytes, 2481 take 311.
  page.bytesPerRow = (width + 7) / 8;
  page.height = height;
  page.bitsPerPixel = 1;
  page.xResolution = page.yResolution = page.workResolution = dpi;
  return page;
}

}  // namespace dorvane::test
