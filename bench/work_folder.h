#pragma once
// A private folder whose "work" folder is the program's work folder (folder
// slot 8) while it lives, for the benchmarks of the page list and the image
// document.

#include <filesystem>
#include <string>

#include "app/core/folder_slots.h"
#include "bench/private_folder.h"

namespace benchfolder {

class PrivateWorkFolder {
 public:
  explicit PrivateWorkFolder(const std::string& prefix) : folder_(prefix) {
    if (folder_.made()) std::filesystem::create_directories(work());
    quvel::app::InitFolderSlots();
    quvel::app::SetFolderSlot(quvel::app::kSlotWorkFolder, work().string());
  }
  ~PrivateWorkFolder() { quvel::app::FreeFolderSlots(); }
  PrivateWorkFolder(const PrivateWorkFolder&) = delete;
  PrivateWorkFolder& operator=(const PrivateWorkFolder&) = delete;

  const std::filesystem::path& root() const { return folder_.path(); }
  std::filesystem::path work() const { return root() / "work"; }

 private:
  PrivateFolder folder_;
};

}  // namespace benchfolder
