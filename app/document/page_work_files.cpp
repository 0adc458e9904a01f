// A page's work files: their names, the field file through the engine, the
// deletions and the names of scanned pages (page_list.h).

#include <array>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/core/folder_slots.h"
#include "app/core/page_image_files.h"
#include "app/core/path_names.h"
#include "app/core/work_paths.h"
#include "app/document/page_list.h"
#include "engine/frame/dorvane.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;

// The longest prefix a scan name is appended to.
constexpr std::size_t kMaxScanPrefix = 246;

// The duplex page counter: odd pages are scanned ascending, even ones
// descending; one counter for the whole process.
int duplexPageCounter = 0;

// Deletion tries each of these, since a page's field image may exist under any of the extensions.
constexpr std::array<std::string_view, 4> kFldImageExtensions{".bpc", ".gpc", ".cpc", ".mpc"};

// work folder + "/FLD/" + sub + title + extension.
bool fldFolderName(std::string& path, std::string_view sub, std::string_view extension) {
  // Works on copies and assigns `path` only at the end, so a failed call leaves the caller's
  // string as it was.
  std::string title = path;
  GetFileTitleNoExt(title);
  std::string name = "FLD/";
  name += sub;
  name += title;
  name += extension;
  std::string folder;
  if (!MakeWorkFilePath(folder, kMaxPathBytes)) return false;  // the work folder and "/"
  std::string result = folder + name;
  // The limit includes the terminating zero: 259 bytes pass, 260 fail.
  if (result.size() >= kPagePathBytes) return false;
  path = std::move(result);
  return true;
}

void removeQuietly(const std::string& path) {
  std::error_code error;
  fs::remove(path, error);  // a missing file or an error changes nothing
}

// Numbers are padded to five digits, so prefix "A" and number 7 give "A00007.tif". The 16-byte
// buffer holds any 32-bit int with its sign and zero.
std::string scanName(std::string_view prefix, int number) {
  std::array<char, 16> digits{};
  std::snprintf(digits.data(), digits.size(), "%05d", number);
  std::string name(prefix);
  name += digits.data();
  name += ".tif";
  return name;
}

}  // namespace

bool CDrawListDlg::MakeFldPath(std::string& path) { return fldFolderName(path, "", ".fld"); }

// The suffix goes after the whole field file name, as in "a.fld.rcg". The length is checked again
// because a field path of 256 bytes or more passes MakeFldPath but has no room for four more.
bool CDrawListDlg::MakeRcgPath(std::string& path) {
  std::string fld = path;
  if (!MakeFldPath(fld)) return false;
  fld += ".rcg";
  if (fld.size() >= kPagePathBytes) return false;
  path = std::move(fld);
  return true;
}

bool CDrawListDlg::MakeFldImagePath(std::string& path, std::string_view extension) {
  return fldFolderName(path, "Image/", extension);
}

// The name is built in a copy of the record's path; when it can't be made, the result is 0 and the
// engine isn't called.
int CDrawListDlg::SaveFldFor(const PageRecord& record, Fld* areaList, const char* areaData, std::int16_t areaCount) {
  std::string path = record.imagePath;
  if (!MakeFldPath(path)) return 0;
  return SaveFldToFile(path.c_str(), areaList, areaData, areaCount);
}

int CDrawListDlg::LoadFldFor(const PageRecord& record, Fld** areaList, bool replace, char* areaData,
                             std::int16_t* areaCount) {
  std::string path = record.imagePath;
  if (!MakeFldPath(path)) return 0;
  return LoadFldFromFile(path.c_str(), areaList, replace ? 1 : 0, areaData, areaCount, nullptr);
}

// Only the area list reaches the caller. The name and the number stored with it land in locals and
// are dropped, but the name buffer must still have the 256 bytes the engine's calls expect.
int CDrawListDlg::LoadPageFld(int id, Fld** areaList) const {
  const PageRecord* record = find(id);
  if (record == nullptr) return 0;
  std::array<char, 256> name{};
  std::int16_t count = 0;
  return LoadFldFor(*record, areaList, true, name.data(), &count);
}

int CDrawListDlg::SaveCurPageFld() {
  const PageRecord* record = find(currentId_);
  if (record == nullptr) return 0;
  return SaveFldFor(*record, areaList_, areaData_, areaCount_);
}

int CDrawListDlg::DeleteCurPageFldFiles() {
  const PageRecord* record = find(currentId_);
  if (record == nullptr) return 0;
  DeleteFldFiles(*record);
  areaList_ = nullptr;
  return 1;
}

// The result is 1 in every case, so it tells a caller nothing about whether files were there or
// could be removed.
int CDrawListDlg::DeleteFldFiles(const PageRecord& record) {
  std::string fld = record.imagePath;
  if (!MakeFldPath(fld)) return 1;
  removeQuietly(fld);
  removeQuietly(fld + ".rcg");
  for (std::string_view extension : kFldImageExtensions) {
    // MakeFldImagePath overwrites its argument, so each extension has to start from a fresh copy
    // of the image path.
    std::string image = record.imagePath;
    if (MakeFldImagePath(image, extension)) removeQuietly(image);
  }
  return 1;
}

int CDrawListDlg::DeletePageImageFiles(const PageRecord& record) {
  removeQuietly(record.imagePath);
  removeQuietly(drwPathOf(record.imagePath));
  return 1;
}

int CDrawListDlg::MakeScanImageName(std::string& prefix) const {
  // A prefix of 246 bytes plus five digits and ".tif" makes 255, which still fits a path field
  // with its zero.
  if (prefix.size() > kMaxScanPrefix) return 0;
  // The id is only asked for, not taken: nothing is added to the list here, and 0 means there is
  // no id to give.
  const int id = NewPageId();
  if (id == 0) return 0;
  prefix = scanName(prefix, id);
  return 1;
}

int CDrawListDlg::MakeDuplexScanImageName(std::string& prefix) {
  if (prefix.size() > kMaxScanPrefix) return 0;
  prefix = scanName(prefix, duplexPageCounter);
  // The name uses the counter before this step. Starting at 1 the names run 1, 3, 5; starting at 6
  // they run 6, 4, 2. The result tells whether the stepped counter is still 0 or more: after page
  // 2 it is 0 and the call returns 1, and the next call returns 0 although `prefix` has been
  // changed.
  duplexPageCounter += (duplexPageCounter % 2 != 0) ? 2 : -2;
  return duplexPageCounter >= 0 ? 1 : 0;
}

// The parity of the value sets the direction of the calls that follow, odd up and even down.
void CDrawListDlg::SetDuplexPageCounter(int value) { duplexPageCounter = value; }
int CDrawListDlg::DuplexPageCounter() { return duplexPageCounter; }

}  // namespace quvel::app
