// File stamps from stat.

#include "platform/profile/file_stamp.h"

#include <sys/stat.h>

namespace quvel::profile {

FileStamp fileStampOf(const std::filesystem::path& path) {
  struct stat st {};
  // A failed stat gives the default stamp, so two missing files compare equal.
  if (::stat(path.c_str(), &st) != 0) return {};
  FileStamp stamp;
  stamp.exists = true;
  stamp.device = static_cast<std::uint64_t>(st.st_dev);
  stamp.inode = static_cast<std::uint64_t>(st.st_ino);
  stamp.size = static_cast<std::uint64_t>(st.st_size);
  // Widened before multiplying; 2 s and 5 ns give 2000000005.
  stamp.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return stamp;
}

}  // namespace quvel::profile
