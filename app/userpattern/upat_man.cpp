/*
 * Holds a working copy of a user-pattern file's records for the manager dialog and writes it back
 * through the UserPatterns driver. Open and SwitchFile parse the driver's block into records_, and
 * fill derives rows_ from it, so a row index is also a record index. Toggle and Delete act on the
 * records and the driver at once, but the file changes only when save runs from SwitchFile or Ok.
 * fill also clears the selection and modified_, so an edit that refills must set modified_
 * afterwards. The system-pattern list belongs to the caller, and Ok writes the choice into it.
 */
#include "app/userpattern/upat_man.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "app/userpattern/user_patterns.h"
#include "platform/base/cp932.h"

namespace quvel::app {

namespace {

constexpr std::size_t kMaxListBytes = 4u << 20;

std::string sjis(const char* utf8) { return utf8ToCp932(utf8, Unconvertible::Replace).value_or(std::string()); }

char foldAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

UpatManNotices::~UpatManNotices() = default;

std::string SystemPattern::nameString() const {
  return std::string(name.data(), std::find(name.begin(), name.end(), '\0') - name.begin());
}

void SystemPattern::setName(const std::string& text) {
  name.fill('\0');
  std::copy_n(text.begin(), cp932FitLength(text, name.size() - 1), name.begin());
}

// Asks for one byte more than the cap, so an oversized file is refused rather than cut short. The
// list is cleared only after a good read, so on -1 it keeps its old entries.
int ReadSystemPatternList(const std::string& path, std::vector<SystemPattern>& list) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return -1;
  std::string text;
  text.resize(kMaxListBytes + 1);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad() || static_cast<std::size_t>(in.gcount()) > kMaxListBytes) return -1;
  text.resize(static_cast<std::size_t>(in.gcount()));
  list.clear();
  std::size_t start = 0;
  // CR LF leaves an empty line between the two bytes, which has no comma and drops out. At the end
  // of the text start becomes size + 1, which ends the loop.
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    const std::size_t comma = line.find(',');
    if (comma != std::string::npos) {
      SystemPattern entry;
      entry.id = static_cast<std::int32_t>(std::strtol(line.substr(0, comma).c_str(), nullptr, 10));
      entry.setName(line.substr(comma + 1));
      list.push_back(entry);
    }
    start = end + 1;
  }
  return static_cast<int>(list.size());
}

// The second byte of a double-byte character can fall in the range of ASCII letters, so such pairs
// are compared exactly and stepped over together; folding them could make two different characters
// equal.
bool equalsIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (isSjisLeadByte(static_cast<std::uint8_t>(a[i])) && i + 1 < a.size()) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      ++i;
    } else if (foldAscii(a[i]) != foldAscii(b[i])) {
      return false;
    }
  }
  return true;
}

CUpatMan::CUpatMan(UserPatterns& driver, std::vector<SystemPattern>& systemPatterns, int mode,
                   UpatManNotices& notices)
    : driver_(driver), systemPatterns_(systemPatterns), mode_(mode), notices_(notices) {}

void CUpatMan::Open() {
  std::vector<std::uint8_t> bytes;
  records_.clear();
  if (driver_.ReadUserPatternImages(&bytes) == 1) records_ = parsePatternBlock(bytes).value_or(records_);
  fill();
}

void CUpatMan::fill() {
  rows_.clear();
  for (std::size_t i = 0; i < records_.size(); ++i) {
    char number[16];
    std::snprintf(number, sizeof number, "%4.4d", static_cast<int>(i + 1));
    rows_.push_back({records_[i].codeString(), sjis(records_[i].enabled != 0 ? "有効" : "無効"), number});
  }
  findText_.clear();
  selected_.clear();
  focused_ = -1;
  modified_ = false;
}

std::string CUpatMan::pathText() const { return driver_.GetUserPatternFile(); }
std::string CUpatMan::countText() const { return std::to_string(records_.size()); }

void CUpatMan::SelectRows(const std::vector<int>& rows, int row, bool findHasFocus) {
  selected_.clear();
  for (int r : rows)
    if (r >= 0 && r < static_cast<int>(rows_.size())) selected_.push_back(r);
  std::sort(selected_.begin(), selected_.end());
  selected_.erase(std::unique(selected_.begin(), selected_.end()), selected_.end());
  focused_ = row >= 0 && row < static_cast<int>(rows_.size()) ? row : -1;
  if (focused_ >= 0 && !findHasFocus) findText_ = rows_[focused_].text;
}

// Passes true for the focus so that SelectRows leaves the typed text alone. Without a match the
// earlier selection stays.
int CUpatMan::FindRow(const std::string& text) {
  findText_ = text;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].text == text) {
      SelectRows({static_cast<int>(i)}, static_cast<int>(i), true);
      scroll_ = static_cast<int>(i);
      return static_cast<int>(i);
    }
  }
  return -1;
}

std::string CUpatMan::toggleText() const {
  const PatternRecord* r = focusedRecord();
  return sjis(r != nullptr && r->enabled == 0 ? "有効(&M)" : "無効(&M)");
}

const PatternRecord* CUpatMan::focusedRecord() const {
  return focused_ >= 0 && focused_ < static_cast<int>(records_.size()) ? &records_[focused_] : nullptr;
}

void CUpatMan::Toggle() {
  const PatternRecord* focused = focusedRecord();
  if (focused == nullptr) return;
  // Fixed before the loop, so a mixed selection ends up uniform: when the focused pattern is
  // enabled, all selected ones become disabled.
  const std::uint16_t state = focused->enabled != 0 ? 0 : 1;
  for (int row : selected_) {
    records_[row].enabled = state;
    driver_.EnableUserPattern(records_[row].id, state != 0);
    rows_[row].state = sjis(state != 0 ? "有効" : "無効");
  }
  modified_ = true;
}

void CUpatMan::Delete() {
  if (selected_.empty()) return;
  std::vector<int> numbers;
  for (int row : selected_) numbers.push_back(std::atoi(rows_[row].number.c_str()));
  std::sort(numbers.begin(), numbers.end());
  const int first = selected_.front();
  // Going down keeps the smaller numbers valid: rows 1 and 3 have the numbers 2 and 4, so index 3
  // is erased before index 1.
  for (auto it = numbers.rbegin(); it != numbers.rend(); ++it) {
    const std::size_t at = static_cast<std::size_t>(*it - 1);
    if (at >= records_.size()) continue;
    const std::uint16_t id = records_[at].id;
    records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(at));
    driver_.RemoveUserPattern(id);
  }
  fill();
  // first was read before fill emptied selected_. Deleting the last rows moves the target up, and
  // an empty list gives -1.
  scroll_ = std::min(first, static_cast<int>(rows_.size()) - 1);
  modified_ = true;
}

// Leaves modified_ set even on success; SwitchFile clears it through fill, Ok directly.
bool CUpatMan::save() {
  if (!modified_) return true;
  const auto bytes = block();
  if (driver_.SaveUserPatterns(&bytes, false) == 1) return true;
  notices_.fileError(kIdsCannotWriteFile, driver_.GetUserPatternFile());
  return false;
}

bool CUpatMan::SwitchFile(const std::string& path) {
  if (!save()) return false;
  const std::string old = driver_.GetUserPatternFile();
  std::vector<std::uint8_t> bytes;
  records_.clear();
  bool switched = driver_.SetUserPatternFile(path);
  int result = switched ? driver_.LoadUserPatterns(&bytes, true, false) : kLoadFailed;
  if (result != kLoadOk) {
    switched = false;
    if (result != kLoadDeclined) notices_.fileError(kIdsCannotOpenFile, path);
    // The load may have moved the driver to its fallback file, so the old path is set again even
    // after a refusal, and the second load attaches the old dictionary again.
    driver_.SetUserPatternFile(old);
    // A failed load can still have filled bytes, since the image block is handed out before the
    // dictionary is read.
    bytes.clear();
    result = driver_.LoadUserPatterns(&bytes, true, false);
    if (result != kLoadOk) {
      notices_.fileError(kIdsCannotOpenFile, old);
      bytes.clear();
    }
  }
  if (!bytes.empty()) records_ = parsePatternBlock(bytes).value_or(std::vector<PatternRecord>());
  fill();
  return switched;
}

std::vector<std::string> CUpatMan::extensionItems() const {
  std::vector<std::string> items{sjis("なし")};
  for (const SystemPattern& p : systemPatterns_) items.push_back(p.nameString());
  return items;
}

int CUpatMan::initialExtension() const {
  for (std::size_t i = 0; i < systemPatterns_.size(); ++i)
    if (systemPatterns_[i].selected != 0) return static_cast<int>(i + 1);
  return 0;
}

bool CUpatMan::Ok(const std::string& extensionText) {
  if (!save()) return false;
  modified_ = false;
  // Each entry is rewritten, so a text that matches no name leaves none selected.
  for (SystemPattern& p : systemPatterns_) p.selected = equalsIgnoringCase(p.nameString(), extensionText) ? 1 : 0;
  return true;
}

}  // namespace quvel::app
