#pragma once
// The bands of a rebar without widgets: each band's id (its toolbar's
// control id), width, style bits and sizes, the rows they form, the lock
// that takes their grippers away, and the band layout and lock kept in the
// profile under the rebar's section ("Locked", "Version", "ReBarLayout%d" =
// "%04X,%d,%08X").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quvel::profile {
class ProfileStore;
}

namespace quvel::app::shell {

// Band style bits.
inline constexpr std::uint32_t kBandBreak = 1;     // the band starts a new row
inline constexpr std::uint32_t kBandHidden = 8;    // not shown
inline constexpr std::uint32_t kBandGripperAlways = 128;
inline constexpr std::uint32_t kBandNoGripper = 256;
inline constexpr std::uint32_t kBandChevron = 512;  // a chevron when the band is too short
// A band is this much wider than its toolbar's ideal width (gripper,
// margins and chevron).
inline constexpr int kBandSizeExtra = 17;
// The band layout version written and the only one read back.
inline constexpr int kReBarLayoutVersion = 1;
// The widest band a stored layout may give; wider is a damaged entry.
inline constexpr int kMaxStoredBandWidth = 32767;

struct ReBarBand {
  int id = 0;
  int width = 0;
  std::uint32_t style = 0;
  int idealWidth = 0;
  int minChildWidth = 0;
  int minChildHeight = 0;
  std::string title;  // UTF-8; empty: none
  bool operator==(const ReBarBand&) const = default;
};

// One stored band entry: "%04X,%d,%08X".
struct StoredBand {
  int id = 0;
  int width = 0;
  std::uint32_t style = 0;
  bool operator==(const StoredBand&) const = default;
};
std::string formatStoredBand(const StoredBand& band);
// nullopt for text that is not three fields of that form, an id past
// 0xFFFF or a negative or absurd width.
std::optional<StoredBand> parseStoredBand(std::string_view text);

class ReBarBands {
 public:
  const std::vector<ReBarBand>& bands() const { return bands_; }
  int count() const { return static_cast<int>(bands_.size()); }
  // The position of the band `id`; -1 when there is none.
  int indexOf(int id) const;
  const ReBarBand* find(int id) const;

  // Adds a band with style chevron (and break when `newRow`), then the
  // gripper bits of the current lock; its position.
  int AddBand(int id, std::string title, bool newRow);
  // Band width = ideal + 17, the ideal width and the child's minimum size,
  // the title when given; the band's position, -1 when `id` has none.
  int SetBandSize(int id, int idealWidth, int minChildWidth, int minChildHeight,
                  const std::optional<std::string>& title = std::nullopt);
  // Every band's gripper bits to no gripper (locked) or gripper always;
  // answers the previous lock.
  bool SetLocked(bool locked);
  bool IsLocked() const { return locked_; }
  // Whether band `index` shows a gripper.
  bool hasGripper(int index) const;

  void setHidden(int id, bool hidden);
  void setWidth(int index, int width);
  // Sets or clears the break bit of band `index`.
  void setBreak(int index, bool newRow);
  // Moves the band at `from` to position `to` (the others keep their order).
  void moveBand(int from, int to);
  // The shown bands' positions by row: a band with the break bit starts a
  // row, as does the first shown band.
  std::vector<std::vector<int>> rows() const;

  // Writes "Version" = 1 and "ReBarLayout<i>" for every band; false when
  // the profile refused a write.
  bool SaveLayout(profile::ProfileStore& store, std::string_view section) const;
  // Applies a stored layout of "Version" 1: for each position i with a
  // valid entry naming a band not placed before, that band moves to i and
  // takes the stored width and its style without break and hidden, or-ed
  // with the stored style. Answers whether a layout was applied.
  bool LoadLayout(const profile::ProfileStore& store, std::string_view section);

 private:
  std::vector<ReBarBand> bands_;
  bool locked_ = false;
};

// "Locked" of the rebar's section: non-zero reads as locked.
bool readReBarLocked(const profile::ProfileStore& store, std::string_view section);
bool writeReBarLocked(profile::ProfileStore& store, std::string_view section, bool locked);

}  // namespace quvel::app::shell
