#pragma once
// The stored state of a frame's bars (toolbars, docked bars): the layout
// bytes the window makes of its bars' places, kept in the profile under a
// bar-state name ("MainBarPos" for the main frame) together with the names
// of the bars it places, and the layout version kept in the section
// "<name>-Summary". A stored state is applied only when its version is the
// current one and every bar it names still exists; otherwise the bars keep
// their default places.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quvel::profile {
class ProfileStore;
}

namespace quvel::app::shell {

// The current layout version of a stored bar state.
inline constexpr int kBarStateVersion = 2;
// The main frame's bar-state name.
inline constexpr const char* kMainBarStateName = "MainBarPos";

// The section of the version: `name` formatted with "%s-Summary".
std::string barStateSummarySection(const std::string& name);

// 1 when the stored version of `name` is the current one; otherwise writes
// the current version (the stored layout is ignored this once) and gives 0.
int CheckBarStateVersion(profile::ProfileStore& store, const std::string& name);

// 1 when a layout of `name` is stored and every bar it names is among
// `existingBars` (the object names of the frame's bars); otherwise 0.
int VerifyBarState(const profile::ProfileStore& store, const std::string& name,
                   const std::vector<std::string>& existingBars);

// The stored layout bytes of `name`; nullopt when none are stored.
std::optional<std::vector<std::uint8_t>> loadBarState(const profile::ProfileStore& store, const std::string& name);

// Stores the layout bytes of `name` with the names of the bars it places;
// false when the profile refused the write.
bool saveBarState(profile::ProfileStore& store, const std::string& name, const std::vector<std::uint8_t>& layout,
                  const std::vector<std::string>& bars);

}  // namespace quvel::app::shell
