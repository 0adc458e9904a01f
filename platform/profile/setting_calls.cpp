// The four settings calls over the profile and INI files.

#include "platform/profile/setting_calls.h"

#include "platform/profile/int_text.h"

namespace quvel::profile {

int readSettingInt(const ProfileStore& store, std::string_view section, std::string_view key, int defaultValue,
                   const std::filesystem::path* file) {
  if (file == nullptr) return store.getInt(section, key, defaultValue);
  // The default travels as text through the same read and conversion, so no separate sign for "not
  // found" is needed: an absent key with default 7 comes back as "7" and gives 7.
  return decimalValue(store.iniReadString(*file, section, key, decimalText(defaultValue)));
}

std::string readSettingString(const ProfileStore& store, std::string_view section, std::string_view key,
                              std::string_view defaultValue, const std::filesystem::path* file) {
  if (file == nullptr) return store.getString(section, key, defaultValue);
  return store.iniReadString(*file, section, key, defaultValue);
}

int writeSettingInt(ProfileStore& store, std::string_view section, std::string_view key, int value,
                    const std::filesystem::path* file) {
  if (file == nullptr) return store.writeInt(section, key, value) ? 1 : 0;
  // The type is lost in a file: a 5 written here reads back as the string "5", whereas the profile
  // keeps an integer entry that readSettingString answers with its default.
  return store.iniWriteString(*file, section, key, decimalText(value)) ? 1 : 0;
}

int writeSettingString(ProfileStore& store, std::string_view section, std::string_view key, std::string_view value,
                       const std::filesystem::path* file) {
  // The profile encodes control bytes, so it can hold a text with a line break; the same text for
  // a file is refused and gives 0.
  if (file == nullptr) return store.writeString(section, key, value) ? 1 : 0;
  return store.iniWriteString(*file, section, key, value) ? 1 : 0;
}

}  // namespace quvel::profile
