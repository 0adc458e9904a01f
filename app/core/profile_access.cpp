// The user's profile as the program uses it (profile_access.h).

#include "app/core/profile_access.h"

#include <memory>

#include "platform/profile/profile_store.h"

namespace quvel::app {
namespace {

// Returns the pointer by reference so that setProgramProfile can assign through it.
profile::ProfileStore*& installedStore() {
  static profile::ProfileStore* store = nullptr;
  return store;
}

}  // namespace

profile::ProfileStore& programProfile() {
  // Looked up on every call, so a store set later takes over at once, even after the default one
  // was opened.
  if (profile::ProfileStore* store = installedStore()) return *store;
  // Built once, on the first call with no store set, and kept until the program exits.
  static const std::unique_ptr<profile::ProfileStore> opened = std::make_unique<profile::ProfileStore>();
  return *opened;
}

profile::ProfileStore* setProgramProfile(profile::ProfileStore* store) {
  profile::ProfileStore* previous = installedStore();
  installedStore() = store;
  return previous;
}

std::optional<std::string> readProfileString(std::string_view section, std::string_view key) {
  const profile::ProfileStore& store = programProfile();
  // Two different defaults tell an absent value from any stored one.
  std::string value = store.getString(section, key, "a");
  // A stored "a" comes back as "a" from the second query too, so only an absent value yields "b".
  if (value == "a" && store.getString(section, key, "b") == "b") return std::nullopt;
  return value;
}

bool writeProfileString(std::string_view section, std::string_view key, std::string_view value) {
  return programProfile().writeString(section, key, value);
}

}  // namespace quvel::app
