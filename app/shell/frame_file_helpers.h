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

// When "PdfPasswordClear" is on, forgets the PDF owner and user passwords:
// the held values and their switches, and the entries the profile `store`
// keeps of them (null: the held values only). False when the store could
// not be written; true otherwise, also when the switch is off and nothing
// is cleared.
bool ClearPdfPasswords(Settings& settings, profile::ProfileStore* store);

}  // namespace quvel::app::shell
