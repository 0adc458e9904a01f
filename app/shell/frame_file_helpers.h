#pragma once
// Small services of the main frame over names, folders and stored lists:
// number lists from the profile, file names without extension, folder
// entry counts and the clearing of stored PDF passwords.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings/settings_values.h"

namespace quvel::profile {
class ProfileStore;
}

namespace quvel::app::shell {

// The longest item ParseNumberList takes, in characters.
inline constexpr std::size_t kNumberItemMax = 19;

// Splits a stored list such as "1,1,0" at commas into decimal numbers and
// appends at most `maxValues` of them to `out`; returns how many were
// appended. The list may come from an imported settings file: empty items,
// items longer than kNumberItemMax characters, items that are not a
// decimal number (an optional sign, digits and surrounding blanks) and
// values outside 16 bits are skipped.
int ParseNumberList(std::string_view text, std::vector<std::int16_t>& out, std::size_t maxValues);

// `name` without the part from its last "." on (the whole name when it has
// no ".").
std::string StripExtension(std::string_view name);

// The number of files and sub-folders directly in `folder` (UTF-8; "." and
// ".." not counted); -99 when the folder cannot be searched.
int CountFolderEntries(const std::string& folder);

// The page-selection dialog of a many-page image file, as the frame asks
// it.
class InputPageChooser {
 public:
  virtual ~InputPageChooser() = default;
  // Fills `pages` (1-based) from the user's choice among `pageCount` pages
  // of `fileName` (UTF-8) and sets `dontAskAgain` when the box is ticked.
  // False when the user cancels.
  virtual bool Choose(int pageCount, const std::string& fileName, std::vector<int>& pages, bool& dontAskAgain) = 0;
};

// The pages of a file of `pageCount` pages to read, into `pages`: page 1
// of a one-page file; for more pages the chooser's answer when there is a
// chooser and "ShowPageSelect" is on (ticking its box turns the setting
// off), else every page. 1; 2 when the user cancels.
int SelectInputPages(int pageCount, std::vector<int>& pages, const std::string& fileName, Settings& settings,
                     InputPageChooser* chooser);

// When "PdfPasswordClear" is on, forgets the PDF owner and user passwords:
// the held values and their switches, and the entries the profile `store`
// keeps of them (null: the held values only). False when the store could
// not be written; true otherwise, also when the switch is off and nothing
// is cleared.
bool ClearPdfPasswords(Settings& settings, profile::ProfileStore* store);

}  // namespace quvel::app::shell
