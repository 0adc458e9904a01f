// The bands of a rebar and their stored layout (rebar_bands.h).

#include "app/shell/rebar_bands.h"

#include <charconv>
#include <cstdio>
#include <set>

#include "platform/profile/profile_store.h"

namespace quvel::app::shell {
namespace {

constexpr const char* kLockedKey = "Locked";
constexpr const char* kVersionKey = "Version";
// Both gripper bits as one mask, so that SetLocked can clear the pair before it sets one.
constexpr std::uint32_t kGripperBits = kBandGripperAlways | kBandNoGripper;

std::string layoutKey(int position) { return "ReBarLayout" + std::to_string(position); }

// Reads an unsigned number of `base` from the front of `text` up to
// `separator` (or the end when it is 0); nullopt without digits or with
// anything else before the separator.
template <typename T>
std::optional<T> takeNumber(std::string_view& text, int base, char separator) {
  // On success `text` is moved past the number and its separator, so successive calls read
  // successive fields; on failure it is left as it was.
  T value{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, base);
  // from_chars also reports a number too large for T as an error, so an overlong field is refused
  // instead of wrapping round.
  if (error != std::errc() || stop == text.data()) return std::nullopt;
  if (separator != '\0') {
    // The end test must come first, since `stop` may not be read when it equals `end`.
    if (stop == end || *stop != separator) return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(stop - text.data()) + 1);
  } else {
    if (stop != end) return std::nullopt;
    text = {};
  }
  return value;
}

}  // namespace

// Band 59404 with width 137 and style 640 becomes "E80C,137,00000280". The longest possible result
// is 29 characters, so the buffer does not cut it.
std::string formatStoredBand(const StoredBand& band) {
  char text[48];
  std::snprintf(text, sizeof text, "%04X,%d,%08X", static_cast<unsigned>(band.id), band.width, band.style);
  return text;
}

std::optional<StoredBand> parseStoredBand(std::string_view text) {
  // Digits only: from_chars takes no sign for unsigned values.
  const auto id = takeNumber<unsigned>(text, 16, ',');
  if (!id || *id > 0xFFFF) return std::nullopt;
  const auto width = takeNumber<unsigned>(text, 10, ',');
  // The limit also guarantees that the cast to int below keeps the value.
  if (!width || *width > static_cast<unsigned>(kMaxStoredBandWidth)) return std::nullopt;
  const auto style = takeNumber<std::uint32_t>(text, 16, '\0');
  if (!style) return std::nullopt;
  return StoredBand{static_cast<int>(*id), static_cast<int>(*width), *style};
}

int ReBarBands::indexOf(int id) const {
  for (std::size_t i = 0; i < bands_.size(); ++i) {
    if (bands_[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

// The pointer goes into bands_: AddBand may invalidate it, and moveBand or LoadLayout may leave it
// on another band.
const ReBarBand* ReBarBands::find(int id) const {
  const int index = indexOf(id);
  return index < 0 ? nullptr : &bands_[static_cast<std::size_t>(index)];
}

int ReBarBands::AddBand(int id, std::string title, bool newRow) {
  ReBarBand band;
  band.id = id;
  band.title = std::move(title);
  // An unlocked band on a new row gets 512 + 1 + 128 = 641.
  band.style = kBandChevron | (newRow ? kBandBreak : 0u) | (locked_ ? kBandNoGripper : kBandGripperAlways);
  bands_.push_back(std::move(band));
  return count() - 1;
}

int ReBarBands::SetBandSize(int id, int idealWidth, int minChildWidth, int minChildHeight,
                            const std::optional<std::string>& title) {
  const int index = indexOf(id);
  if (index < 0) return -1;
  ReBarBand& band = bands_[static_cast<std::size_t>(index)];
  band.minChildWidth = minChildWidth;
  band.minChildHeight = minChildHeight;
  band.width = idealWidth + kBandSizeExtra;
  band.idealWidth = idealWidth;
  if (title) band.title = *title;
  return index;
}

bool ReBarBands::SetLocked(bool locked) {
  for (ReBarBand& band : bands_) {
    // Leaves exactly one of the two gripper bits, even where LoadLayout or-ed in the other.
    band.style = (band.style & ~kGripperBits) | (locked ? kBandNoGripper : kBandGripperAlways);
  }
  const bool previous = locked_;
  locked_ = locked;
  return previous;
}

bool ReBarBands::hasGripper(int index) const {
  // The no-gripper bit decides, even when the gripper-always bit is set as well.
  return (bands_[static_cast<std::size_t>(index)].style & kBandNoGripper) == 0;
}

void ReBarBands::setHidden(int id, bool hidden) {
  const int index = indexOf(id);
  if (index < 0) return;
  std::uint32_t& style = bands_[static_cast<std::size_t>(index)].style;
  style = hidden ? (style | kBandHidden) : (style & ~kBandHidden);
}

// The index is not checked here, nor in setBreak and hasGripper: it must lie in 0..count() - 1.
void ReBarBands::setWidth(int index, int width) { bands_[static_cast<std::size_t>(index)].width = width; }

void ReBarBands::setBreak(int index, bool newRow) {
  std::uint32_t& style = bands_[static_cast<std::size_t>(index)].style;
  style = newRow ? (style | kBandBreak) : (style & ~kBandBreak);
}

void ReBarBands::moveBand(int from, int to) {
  if (from == to || from < 0 || to < 0 || from >= count() || to >= count()) return;
  ReBarBand band = std::move(bands_[static_cast<std::size_t>(from)]);
  bands_.erase(bands_.begin() + from);
  // `to` is the final position, counted after the removal: moving 0 to 2 in A B C gives B C A.
  bands_.insert(bands_.begin() + to, std::move(band));
}

std::vector<std::vector<int>> ReBarBands::rows() const {
  std::vector<std::vector<int>> rows;
  for (int i = 0; i < count(); ++i) {
    const std::uint32_t style = bands_[static_cast<std::size_t>(i)].style;
    // A hidden band is skipped together with its break bit: with bands 0, 1 (hidden, break) and 2,
    // where 2 has no break, the result is the single row {0, 2}.
    if ((style & kBandHidden) != 0) continue;
    if (rows.empty() || (style & kBandBreak) != 0) rows.emplace_back();
    rows.back().push_back(i);
  }
  return rows;
}

bool ReBarBands::SaveLayout(profile::ProfileStore& store, std::string_view section) const {
  bool written = store.writeInt(section, kVersionKey, kReBarLayoutVersion);
  for (int i = 0; i < count(); ++i) {
    const ReBarBand& band = bands_[static_cast<std::size_t>(i)];
    // The write stands before `&& written`, so the remaining bands are still written after one has
    // failed.
    written = store.writeString(section, layoutKey(i), formatStoredBand({band.id, band.width, band.style})) && written;
  }
  return written;
}

bool ReBarBands::LoadLayout(const profile::ProfileStore& store, std::string_view section) {
  // The default -1 makes a section without a version count as no layout, and the bands stay
  // untouched.
  if (store.getInt(section, kVersionKey, -1) != kReBarLayoutVersion) return false;
  std::set<int> placed;
  for (int i = 0; i < count(); ++i) {
    const auto stored = parseStoredBand(store.getString(section, layoutKey(i), ""));
    // A missing, malformed or repeated entry is passed over and the later positions still apply.
    if (!stored || placed.count(stored->id) != 0) continue;
    const int from = indexOf(stored->id);
    if (from < 0) continue;
    placed.insert(stored->id);
    moveBand(from, i);
    // Looked up after the move, because moveBand shifts the elements and an earlier reference
    // would name another band.
    ReBarBand& band = bands_[static_cast<std::size_t>(i)];
    band.width = stored->width;
    // Break and hidden come from the store alone; the other stored bits are only added to those
    // the band has.
    band.style = (band.style & ~(kBandBreak | kBandHidden)) | stored->style;
  }
  return true;
}

bool readReBarLocked(const profile::ProfileStore& store, std::string_view section) {
  return store.getInt(section, kLockedKey, 0) != 0;
}

bool writeReBarLocked(profile::ProfileStore& store, std::string_view section, bool locked) {
  return store.writeInt(section, kLockedKey, locked ? 1 : 0);
}

}  // namespace quvel::app::shell
