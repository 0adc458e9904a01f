// Stored bar states (bar_state.h).

#include "app/shell/bar_state.h"

#include <algorithm>

#include "platform/profile/profile_store.h"

namespace quvel::app::shell {
namespace {

constexpr const char* kVersionKey = "Version";
constexpr const char* kLayoutKey = "Layout";
// The bar names, separated by kBarSeparator.
constexpr const char* kBarsKey = "Bars";
constexpr char kBarSeparator = ',';

// Empty pieces are dropped, so "A,,B" gives A and B, and an empty text gives no names. Capping
// find's npos at the text size closes the last name there; start then becomes size + 1, which ends
// the loop.
std::vector<std::string> splitBars(const std::string& text) {
  std::vector<std::string> bars;
  std::string::size_type start = 0;
  while (start <= text.size()) {
    const std::string::size_type end = std::min(text.find(kBarSeparator, start), text.size());
    if (end > start) bars.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return bars;
}

}  // namespace

std::string barStateSummarySection(const std::string& name) { return name + "-Summary"; }

int CheckBarStateVersion(profile::ProfileStore& store, const std::string& name) {
  const std::string section = barStateSummarySection(name);
  // The default 0 differs from the current version, so a section without a version counts as
  // outdated.
  if (store.getInt(section, kVersionKey, 0) == kBarStateVersion) return 1;
  (void)store.writeInt(section, kVersionKey, kBarStateVersion);
  return 0;
}

int VerifyBarState(const profile::ProfileStore& store, const std::string& name,
                   const std::vector<std::string>& existingBars) {
  // A stored layout with an empty bar list passes, as it has no name that could be missing.
  if (!loadBarState(store, name)) return 0;
  for (const std::string& bar : splitBars(store.getString(name, kBarsKey, ""))) {
    if (std::find(existingBars.begin(), existingBars.end(), bar) == existingBars.end()) return 0;
  }
  return 1;
}

std::optional<std::vector<std::uint8_t>> loadBarState(const profile::ProfileStore& store, const std::string& name) {
  auto layout = store.getBinary(name, kLayoutKey);
  if (!layout || layout->empty()) return std::nullopt;
  return layout;
}

bool saveBarState(profile::ProfileStore& store, const std::string& name, const std::vector<std::uint8_t>& layout,
                  const std::vector<std::string>& bars) {
  std::string names;
  for (const std::string& bar : bars) {
    // splitBars cuts at this character, so a bar name must not contain it.
    if (!names.empty()) names += kBarSeparator;
    names += bar;
  }
  profile::ProfileBatch batch(store);
  bool written = store.writeBinary(name, kLayoutKey, layout);
  // The call stands left of &&, so the names are written even when the layout write failed;
  // likewise commit below runs before `written` is looked at.
  written = store.writeString(name, kBarsKey, names) && written;
  return batch.commit() && written;
}

}  // namespace quvel::app::shell
