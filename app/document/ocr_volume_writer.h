#pragma once
// The volumes of an OCR document file being written. Each volume is a
// PendingFile beside the target: it is renamed into place only when whole,
// so a failed or cancelled save leaves the target and every other file as
// they were (volumes already finished stay under their names). Work files
// are copied in bounded pieces, never read whole.
//
// Volume names keep the target's folder and extension and put "_k" after
// its title: "x.quv" gives "x_1.quv", "x_2.quv", ...; a save that is never
// cut gives the target name itself.

#include <cstdint>
#include <span>
#include <string>

#include "app/document/ocr_file_format.h"
#include "platform/base/pending_file.h"

namespace quvel::app {

// The length from which a volume is closed after a page: 600 MiB.
inline constexpr std::uint64_t kOcrVolumeLimit = 629145600;

// "<folder>/<title>_<k><extension>" of `target`.
std::string ocrVolumeName(const std::string& target, int k);

class OcrVolumeWriter {
 public:
  // Opens the first volume and writes its header with `totalPages`.
  [[nodiscard]] bool begin(const std::string& target, std::uint16_t totalPages);

  // Length of the open volume.
  std::uint64_t length() const { return length_; }

  [[nodiscard]] bool append(std::span<const std::uint8_t> bytes);
  // Appends the work file `path` and gives its size in `size`. A file or
  // folder that does not exist gives 0 and writes nothing; any other error,
  // or a file too large for a part (2 GiB), fails.
  [[nodiscard]] bool appendFile(const std::string& path, std::int32_t& size);
  // Writes `record` at `offset` of the open volume.
  [[nodiscard]] bool writeRecordAt(std::uint64_t offset, const OcrFilePageRecord& record);

  // Closes the volume holding `pagesInVolume` pages under the next volume
  // name and opens the next one for `pagesLeft` pages.
  [[nodiscard]] bool cut(std::uint16_t pagesInVolume, std::uint16_t pagesLeft);
  // Puts the open volume, holding `pagesInVolume` pages, in place: under
  // the target name, or the next volume name once a volume was cut.
  [[nodiscard]] bool finish(std::uint16_t pagesInVolume);
  // Removes the open volume.
  void discard() { file_.discard(); }

  bool wasCut() const { return nextVolume_ > 1; }
  // The errno of the failure (0 when none) and the file it concerns.
  int errorNumber() const { return error_; }
  const std::string& errorPath() const { return errorPath_; }

 private:
  bool openVolume(std::uint16_t pages);
  bool failWith(int error, const std::string& path);
  bool failFromFile();
  bool writePageCount(std::uint16_t pages);

  quvel::PendingFile file_;
  std::string target_;
  std::uint64_t length_ = 0;
  int nextVolume_ = 1;
  int error_ = 0;
  std::string errorPath_;
};

}  // namespace quvel::app
