// SaveFldToFile and LoadFldFromFile: the field file and the page images
// beside it.

#include "engine/frame/field_file_store.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "engine/frame/dorvane.h"
#include "engine/frame/field_file.h"
#include "engine/frame/layout_history.h"
#include "engine/frame/page_state.h"
#include "engine/imageprep/bit_image.h"
#include "records/engine_results.h"
#include "records/fld_list.h"
#include "platform/base/pending_file.h"
#include "platform/imageio/imageio.h"

namespace fs = std::filesystem;
using dorvane::FieldFileContents;

namespace {

constexpr const char* kImageFolder = "Image";
constexpr const char* kImageExtensions[kFieldImageFiles] = {".fld.rcg", ".bpc", ".gpc", ".cpc", ".mpc"};
// The depth each page image must have to be taken back; 0: any.
constexpr int kImageDepths[kFieldImageFiles] = {1, 1, 8, 0, 1};
// The image layer's TIFF option value for the field images.
constexpr std::int16_t kFieldImageTiffOption = 2;
// Larger files are refused unread (a page's layout with its history takes a
// few megabytes).
constexpr std::uintmax_t kMaxFieldFileBytes = std::uintmax_t(256) << 20;

CPICT_INFO* pageImageSlot(FieldImageFile which) {
  PageState& state = pageState();
  switch (which) {
    case kFieldImageRcg:
      return state.rcgImage;
    case kFieldImageLayout:
      return state.layoutImage;
    case kFieldImageGray:
      return state.gimg0;
    case kFieldImageColor:
      return state.colorImage;
    default:
      return state.closedImage;
  }
}

// Writes one page image, or removes the file of an image without pixels.
bool saveFieldImage(const fs::path& file, const CPICT_INFO& image, bool carryWorkResolution) {
  if (image.pixels == nullptr) {
    std::error_code error;
    fs::remove(file, error);
    return !error;
  }
  const std::string name = file.string();
  CPICT_INFO record = image;  // borrows the pixels
  record.filePath = name.c_str();
  record.saveFileType = kPictFileTiff;
  record.tiffCompression = kTiffCompressionPackBits;
  record.tiffOption = kFieldImageTiffOption;
  if (carryWorkResolution) record.yResolution = image.workResolution;
  return SaveImageFileProc(&record) == kImgOk;
}

bool saveFieldImages(const fs::path& fieldFile) {
  std::error_code error;
  fs::create_directories(fieldImagePath(fieldFile, kFieldImageLayout).parent_path(), error);
  for (int i = 0; i < kFieldImageFiles; ++i) {
    const auto which = static_cast<FieldImageFile>(i);
    if (!saveFieldImage(fieldImagePath(fieldFile, which), pageImageSlot(which)[0], which == kFieldImageRcg)) {
      return false;
    }
  }
  return true;
}

// Writes the field file in place atomically. 1, -150 (see encodeFieldFile)
// or -122.
int writeFieldFile(const char* path, const Fld* areas, const char* name, int number) {
  const PageState& state = pageState();
  dorvane::FieldFileSource source;
  source.name = name != nullptr ? std::string_view(name, strnlen(name, dorvane::kFieldFileNameMax + 1))
                                : std::string_view();
  source.number = static_cast<std::int16_t>(number);
  source.areas = areas;
  source.layout = &state.curLayout;
  source.historyCount = static_cast<std::int16_t>(state.historyCount);
  source.historyNo = static_cast<std::int16_t>(state.historyNo);
  source.history = state.layoutHistory;
  std::vector<std::uint8_t> bytes;
  if (int r = dorvane::encodeFieldFile(source, bytes); r != kEngineOk) return r;
  return quvel::replaceFile(path, bytes) ? kEngineOk : kEngineFileWrite;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// The bytes of a file; -121 when it cannot be opened, -123 when it cannot be
// read or is too large.
int readWholeFile(const char* path, std::vector<std::uint8_t>& bytes) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
  if (!file) return kEngineFileOpen;
  std::uint8_t chunk[65536];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
    if (bytes.size() + n > kMaxFieldFileBytes) return kEngineFileRead;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  return std::ferror(file.get()) ? kEngineFileRead : kEngineOk;
}

// Hands what was read to the caller and, with the layout, to the page
// state. False when the caller's list cannot take the areas.
bool commitFieldFile(FieldFileContents& contents, bool withLayout, Fld** areaList, char* nameBuffer,
                     std::int16_t* number) {
  if (areaList != nullptr && addFldList(&contents.areas, areaList) != kRecordOk) return false;
  if (nameBuffer != nullptr) {
    std::memcpy(nameBuffer, contents.name.data(), contents.name.size());
    nameBuffer[contents.name.size()] = '\0';
  }
  if (number != nullptr) *number = contents.number;
  if (!withLayout) return true;
  PageState& state = pageState();
  freeLayoutFlds(&state.curLayout);
  state.curLayout = contents.layout;
  contents.layout = LayoutFlds{};
  clearLayoutHistory();
  for (int slot = 0; slot < kHistorySlots; ++slot) {
    state.layoutHistory[slot] = contents.history[slot];
    contents.history[slot] = LayoutFlds{};
  }
  state.historyCount = contents.historyCount;
  state.historyNo = contents.historyNo;
  return true;
}

// Loads one page image into its slot (released first). False when the file
// is missing, unreadable or of the wrong depth: the slot stays empty.
bool loadFieldImage(const fs::path& file, FieldImageFile which) {
  CPICT_INFO* slot = pageImageSlot(which);
  clearPageImage(slot);
  const std::string name = file.string();
  CPICT_INFO loaded;
  InitCPictInfo(&loaded);
  loaded.filePath = name.c_str();
  loaded.pageToLoad = 1;
  const bool ok = LoadImageFileProc(&loaded, 0, 0) == kImgOk &&
                  (kImageDepths[which] == 0 || loaded.bitsPerPixel == kImageDepths[which]);
  loaded.filePath = nullptr;
  if (!ok) {
    ClearCPictInfo(&loaded);
    return false;
  }
  slot[0] = loaded;
  return true;
}

int loadFieldImages(const fs::path& fieldFile) {
  int missing = 0;
  for (int i = 0; i < kFieldImageFiles; ++i) {
    const auto which = static_cast<FieldImageFile>(i);
    if (!loadFieldImage(fieldImagePath(fieldFile, which), which)) missing |= kFieldImageMissingBits[i];
  }
  // The working resolution travels in the recognition image's y resolution.
  PageState& state = pageState();
  if ((missing & kFieldImageMissingBits[kFieldImageRcg]) == 0) {
    state.rcgImage[0].workResolution = state.rcgImage[0].yResolution;
    state.layoutImage[0].workResolution = state.rcgImage[0].workResolution;
  }
  return missing;
}

}  // namespace

fs::path fieldImagePath(const fs::path& fieldFile, FieldImageFile which) {
  const fs::path folder = fieldFile.parent_path();
  const std::string base = fieldFile.stem().string() + kImageExtensions[which];
  if (which == kFieldImageRcg) return folder / base;
  return folder / kImageFolder / base;
}

int SaveFldToFile(const char* path, Fld* areaList, const char* name, int number) {
  if (path == nullptr || path[0] == '\0') return 0;
  if (!saveFieldImages(fs::path(path))) return 0;
  return writeFieldFile(path, areaList, name, number) == kEngineOk ? 1 : 0;
}

int LoadFldFromFile(const char* path, Fld** areaList, int layoutFlag, char* nameBuffer, std::int16_t* number,
                    std::int16_t* missingImages) {
  if (missingImages != nullptr) *missingImages = 0;
  if (path == nullptr || path[0] == '\0') return 0;
  const bool withLayout = layoutFlag != 0;
  PageState& state = pageState();
  if (withLayout) {
    if (areaList != nullptr) freeAreaList(areaList);
    freeLayoutFlds(&state.curLayout);
  }
  FieldFileContents contents;
  std::vector<std::uint8_t> bytes;
  int result = readWholeFile(path, bytes);
  if (result == kEngineOk) result = dorvane::decodeFieldFile(bytes, withLayout, state.charKindData, contents);
  const bool committed =
      result == kEngineOk && commitFieldFile(contents, withLayout, areaList, nameBuffer, number);
  if (!committed) {
    // Nothing of a file that cannot be read reaches the page or the caller.
    clearLayoutHistory();
    if (nameBuffer != nullptr) nameBuffer[0] = '\0';
    if (number != nullptr) *number = -1;
  }
  const int missing = loadFieldImages(fs::path(path));
  if (missingImages != nullptr) *missingImages = static_cast<std::int16_t>(missing);
  return committed ? 1 : 0;
}
