/*
 * Helpers that turn loosely formed input into values the frame can use: stored number lists, file
 * names, folder contents, page choices and PDF password settings. The functions are independent
 * and keep no state of their own; two of them read and change the caller's Settings. Bad list
 * items and page numbers are dropped rather than reported, while a failed folder search or profile
 * deletion shows in the return value.
 */
#include "app/shell/frame_file_helpers.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <limits>
#include <system_error>

#include "platform/profile/profile_store.h"

namespace quvel::app::shell {
namespace {

constexpr const char* kSet = "Settings";

std::string_view trimmed(std::string_view item) {
  const auto first = item.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = item.find_last_not_of(" \t");
  return item.substr(first, last - first + 1);
}

// The 16-bit value of one item; false when it is not one.
bool itemValue(std::string_view item, std::int16_t& value) {
  // The length is checked before trimming, so surrounding blanks count towards the limit.
  if (item.size() > kNumberItemMax) return false;
  item = trimmed(item);
  if (item.empty()) return false;
  // from_chars accepts a leading minus but not a plus.
  if (item.front() == '+') item.remove_prefix(1);
  long long number = 0;
  const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), number);
  // Parsing stops at the first character that is no digit, so "12a" is refused because the end was
  // not reached.
  if (error != std::errc() || end != item.data() + item.size()) return false;
  if (number < std::numeric_limits<std::int16_t>::min() || number > std::numeric_limits<std::int16_t>::max()) {
    return false;
  }
  value = static_cast<std::int16_t>(number);
  return true;
}

}  // namespace

// Skipped items do not count towards `maxValues` and leave no gap: "1,,70000,0" appends 1 and 0
// and returns 2.
int ParseNumberList(std::string_view text, std::vector<std::int16_t>& out, std::size_t maxValues) {
  int added = 0;
  while (static_cast<std::size_t>(added) < maxValues) {
    const auto comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    std::int16_t value = 0;
    if (itemValue(item, value)) {
      out.push_back(value);
      ++added;
    }
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return added;
}

std::string StripExtension(std::string_view name) {
  const auto dot = name.rfind('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

int CountFolderEntries(const std::string& folder) {
  std::error_code error;
  std::filesystem::directory_iterator it(std::filesystem::path(folder), error);
  if (error) return -99;
  int count = 0;
  for (const std::filesystem::directory_iterator end; it != end; it.increment(error)) {
    if (error) return -99;
    ++count;
  }
  // A failed increment turns the iterator into the end one, so the loop's own check is not reached
  // and the error must be tested here.
  return error ? -99 : count;
}

int SelectInputPages(int pageCount, std::vector<int>& pages, const std::string& fileName, Settings& settings,
                     InputPageChooser* chooser) {
  pages.clear();
  if (pageCount > 1 && chooser != nullptr && settings.intOf(kSet, "ShowPageSelect") != 0) {
    bool dontAskAgain = false;
    std::vector<int> chosen;
    // Cancelling returns before the tick box is looked at, leaving the setting as it was and
    // `pages` empty.
    if (!chooser->Choose(pageCount, fileName, chosen, dontAskAgain)) return 2;
    if (dontAskAgain) settings.intOf(kSet, "ShowPageSelect") = 0;
    for (const int page : chosen) {
      if (page >= 1 && page <= pageCount) pages.push_back(page);
    }
    if (!pages.empty()) return 1;
  }
  // Also reached when the chooser's answer held no page in range. A count of 0 or less still gives
  // page 1.
  for (int page = 1; page <= std::max(pageCount, 1); ++page) pages.push_back(page);
  return 1;
}

bool ClearPdfPasswords(Settings& settings, profile::ProfileStore* store) {
  if (settings.intOf(kSet, "PdfPasswordClear") == 0) return true;
  settings.textOf(kSet, "data1").clear();
  settings.textOf(kSet, "data2").clear();
  settings.intOf(kSet, "PdfOwnePassword") = 0;
  settings.intOf(kSet, "PdfUserPassword") = 0;
  if (store == nullptr) return true;
  bool ok = store->deleteEntry(kSet, "data1");
  // The deletion stands before `ok` so that it runs even when the first one failed.
  ok = store->deleteEntry(kSet, "data2") && ok;
  return ok;
}

}  // namespace quvel::app::shell
