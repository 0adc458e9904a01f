#pragma once
// The user's profile as the program reads and writes it: text values by
// section and key, CP932 bytes as the profile keeps them.
//
// The program's store is the one the application sets at start-up; until
// one is set, a store of the user's profile file opened on first use.

#include <optional>
#include <string>
#include <string_view>

namespace quvel::profile {
class ProfileStore;
}

namespace quvel::app {

// The program's profile store.
profile::ProfileStore& programProfile();
// Makes `store` (borrowed: it must outlive its use) the program's store and
// returns the one set before (null for the store opened on first use);
// null returns to that one.
profile::ProfileStore* setProgramProfile(profile::ProfileStore* store);

// The text value of `key` in `section`; nullopt when there is none (or the
// entry is not text).
std::optional<std::string> readProfileString(std::string_view section, std::string_view key);
// Stores a text value; false when the profile refuses the write.
bool writeProfileString(std::string_view section, std::string_view key, std::string_view value);

}  // namespace quvel::app
