#pragma once
// The four settings calls of the program: every option, every
// recognition-settings file (".sqv") and every option file is read and
// written through them. With no file they use the user's profile (typed
// entries); with a file they use that INI file by its rules (iniReadString
// and iniWriteString), in which numbers are decimal text.
//
// Names and strings are CP932 bytes; `file` is a UTF-8 path or null.
// Reads never fail: a missing entry, an unreadable file or a profile entry
// of another type gives the default. Inside a ProfileBatch of the store the
// writes to the profile and to files are committed together at its end.
// Entries kept in the profile whatever file is given (AutoProc\AutoPattern)
// are read and written with the store's getInt and writeInt.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/profile/profile_store.h"

namespace quvel::profile {

// From a file: the string read with the default written as "%d", converted
// with decimalValue (letters read as 0). From the profile: the integer
// entry, or the default.
int readSettingInt(const ProfileStore& store, std::string_view section, std::string_view key, int defaultValue,
                   const std::filesystem::path* file);

// From a file: the value cut to 259 bytes. From the profile: the string
// entry, or the default.
std::string readSettingString(const ProfileStore& store, std::string_view section, std::string_view key,
                              std::string_view defaultValue, const std::filesystem::path* file);

// To a file: the value as "%d"; to the profile: an integer entry. 1 when
// written (or kept for the batch's commit), 0 on failure.
int writeSettingInt(ProfileStore& store, std::string_view section, std::string_view key, int value,
                    const std::filesystem::path* file);

// To a file or the profile: the string. 1 when written, 0 on failure.
int writeSettingString(ProfileStore& store, std::string_view section, std::string_view key, std::string_view value,
                       const std::filesystem::path* file);

}  // namespace quvel::profile
