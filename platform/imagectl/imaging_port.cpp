// Reading an image file whole, and the imaging control made from
// libimagectl.so loaded at its first use (imaging_port.h).

#include "platform/imagectl/imaging_port.h"

#include "platform/base/data_folder.h"
#include "platform/base/regular_file.h"

namespace quvel::imagectl {

short readImageFileBytes(const std::string& path, std::vector<std::uint8_t>& out) {
  out.clear();
  RegularFile file;
  if (file.open(path) != RegularFileError::kNone) return kCtlCannotRead;
  if (file.size() > kCtlMaxFileBytes) return kCtlTooLarge;
  // One byte past the limit tells a file that grew since it was opened.
  if (!file.readAtMost(kCtlMaxFileBytes + 1, out)) {
    out.clear();
    return kCtlCannotRead;
  }
  if (out.size() > kCtlMaxFileBytes) {
    out.clear();
    return kCtlTooLarge;
  }
  return kCtlOk;
}

namespace {

using NewControl = void* (*)();

NewControl loadNewControl() {
  return reinterpret_cast<NewControl>(libraryEntryBesideModule(reinterpret_cast<const void*>(&loadNewControl),
                                                               kImagingControlLibraryName, kNewImagingControlName));
}

}  // namespace

std::unique_ptr<ImagingPort> loadImagingControl() {
  // Loaded once and kept: the controls made are the library's code.
  static const NewControl newControl = loadNewControl();
  if (newControl == nullptr) return nullptr;
  return std::unique_ptr<ImagingPort>(static_cast<ImagingPort*>(newControl()));
}

}  // namespace quvel::imagectl
