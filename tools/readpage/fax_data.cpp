/*
 * Decides whether a folder of fax templates can be used and, if not, says why in words for the
 * user. defaultFaxData looks for the folder below the data folder and lets checkFaxDataFolder
 * judge it, which runs its tests in turn and stops at the first that fails. An empty reason means
 * that no test objected.
 */
#include "tools/readpage/fax_data.h"

#include <cstdint>
#include <system_error>

#include "platform/base/set_manifest.h"
#include "tools/readpage/page_reader.h"

namespace quvel::readpage {

namespace {

namespace fs = std::filesystem;

// The first entry of the folder that names nothing (a link to a missing
// file), else empty.
std::string danglingEntry(const fs::path& folder) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return folder.string() + " (" + ec.message() + ")";
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return folder.string() + " (" + ec.message() + ")";
    std::error_code statError;
    // exists follows links, so a link whose target is gone counts as absent although the folder
    // lists it.
    if (!fs::exists(it->path(), statError)) return it->path().filename().string();
  }
  // A failed increment leaves the iterator at the end and the loop just stops; without this test a
  // half-read folder would pass as whole.
  if (ec) return folder.string() + " (" + ec.message() + ")";
  return {};
}

// Empty when every file its version file lists is there at its listed
// size (the engine checks the bytes), else the reason.
std::string unlistedOrShortFile(const fs::path& folder) {
  SetManifest manifest;
  if (readSetManifest(folder.string(), manifest) != ManifestStatus::kOk) {
    return std::string("its ") + kSetManifestFileName + " is missing or damaged";
  }
  for (const FileSeal& seal : manifest.files) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(folder / seal.name, ec);
    if (ec) return seal.name + " is missing";
    if (size != seal.size) return seal.name + " has " + std::to_string(size) + " bytes, not " + std::to_string(seal.size);
  }
  return {};
}

}  // namespace

std::string checkFaxDataFolder(const fs::path& folder) {
  if (std::string why = checkDataFolder(folder); !why.empty()) return why;
  std::error_code ec;
  if (!fs::is_regular_file(folder / kFaxDataStamp, ec)) {
    return "the template set " + folder.string() + " is unfinished (no " + kFaxDataStamp + ")";
  }
  if (const std::string name = danglingEntry(folder); !name.empty()) {
    return "the template set " + folder.string() + " is broken: " + name + " points to nothing";
  }
  if (const std::string why = unlistedOrShortFile(folder); !why.empty()) {
    return "the template set " + folder.string() + " is broken: " + why;
  }
  return {};
}

FaxDataChoice defaultFaxData(const fs::path& dataFolder, const char* subfolder) {
  const fs::path folder = dataFolder / subfolder;
  std::error_code ec;
  // symlink_status does not follow the link, so a dangling one still counts as present and gets a
  // message from the check below, while an absent folder gives an empty choice without one.
  if (!fs::exists(fs::symlink_status(folder, ec))) return {};
  if (std::string why = checkFaxDataFolder(folder); !why.empty()) {
    return {{}, why + "; every page is read with " + dataFolder.string()};
  }
  return {folder, {}};
}

}  // namespace quvel::readpage
