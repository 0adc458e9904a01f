#include "app/imageview/exif_data.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <vector>

namespace quvel::app {
namespace {

constexpr std::uint16_t kExifIfdTag = 0x8769;
constexpr std::size_t kIfdEntryBytes = 12;

// Bytes of a file read at checked offsets: from memory or from an open file.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t size() const = 0;
  // False when [offset, offset + count) is not inside the bytes.
  virtual bool read(std::uint64_t offset, std::size_t count, std::uint8_t* out) const = 0;
};

class SpanSource : public ByteSource {
 public:
  explicit SpanSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint64_t size() const override { return bytes_.size(); }
  bool read(std::uint64_t offset, std::size_t count, std::uint8_t* out) const override {
    if (offset > bytes_.size() || count > bytes_.size() - offset) return false;
    if (count != 0) std::memcpy(out, bytes_.data() + offset, count);
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

class FileSource : public ByteSource {
 public:
  FileSource(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  std::uint64_t size() const override { return size_; }
  bool read(std::uint64_t offset, std::size_t count, std::uint8_t* out) const override {
    if (offset > size_ || count > size_ - offset) return false;
    std::size_t done = 0;
    while (done < count) {
      const ssize_t got = ::pread(fd_, out + done, count - done, static_cast<off_t>(offset + done));
      if (got <= 0) return false;
      done += static_cast<std::size_t>(got);
    }
    return true;
  }

 private:
  int fd_;
  std::uint64_t size_;
};

// A view of a ByteSource from `base` on, `size` bytes long.
class Window : public ByteSource {
 public:
  Window(const ByteSource& source, std::uint64_t base, std::uint64_t size)
      : source_(source), base_(base), size_(size) {}
  std::uint64_t size() const override { return size_; }
  bool read(std::uint64_t offset, std::size_t count, std::uint8_t* out) const override {
    if (offset > size_ || count > size_ - offset) return false;
    return source_.read(base_ + offset, count, out);
  }

 private:
  const ByteSource& source_;
  std::uint64_t base_;
  std::uint64_t size_;
};

struct TiffOrder {
  bool little = true;
  std::uint16_t u16(const std::uint8_t* p) const {
    return little ? std::uint16_t(p[0] | p[1] << 8) : std::uint16_t(p[0] << 8 | p[1]);
  }
  std::uint32_t u32(const std::uint8_t* p) const {
    return little ? std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                        std::uint32_t(p[3]) << 24
                  : std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
                        std::uint32_t(p[3]);
  }
};

// The byte order and first IFD offset of a TIFF header at the start of
// `bytes`; false when it does not parse.
bool readTiffHeader(const ByteSource& bytes, TiffOrder& order, std::uint32_t& firstIfd) {
  std::array<std::uint8_t, 8> header{};
  if (!bytes.read(0, header.size(), header.data())) return false;
  if (header[0] == 'I' && header[1] == 'I') {
    order.little = true;
  } else if (header[0] == 'M' && header[1] == 'M') {
    order.little = false;
  } else {
    return false;
  }
  if (order.u16(&header[2]) != 42) return false;
  firstIfd = order.u32(&header[4]);
  return true;
}

// The entries of the IFD at `offset`, all inside the bytes; false when
// they are not.
bool readIfd(const ByteSource& bytes, const TiffOrder& order, std::uint64_t offset, std::vector<std::uint8_t>& entries) {
  std::array<std::uint8_t, 2> count{};
  if (offset < 8 || !bytes.read(offset, count.size(), count.data())) return false;
  entries.resize(std::size_t(order.u16(count.data())) * kIfdEntryBytes);
  return bytes.read(offset + 2, entries.size(), entries.data());
}

// A TIFF header with a first IFD that lies inside the bytes.
bool tiffHeaderParses(const ByteSource& bytes) {
  TiffOrder order;
  std::uint32_t first = 0;
  std::vector<std::uint8_t> entries;
  return readTiffHeader(bytes, order, first) && readIfd(bytes, order, first, entries);
}

// A TIFF file whose first IFD points at an Exif IFD inside the file.
bool tiffHasExifIfd(const ByteSource& bytes) {
  TiffOrder order;
  std::uint32_t first = 0;
  std::vector<std::uint8_t> entries;
  if (!readTiffHeader(bytes, order, first) || !readIfd(bytes, order, first, entries)) return false;
  for (std::size_t at = 0; at < entries.size(); at += kIfdEntryBytes) {
    const std::uint8_t* entry = &entries[at];
    if (order.u16(entry) != kExifIfdTag || order.u32(entry + 4) != 1) continue;
    std::vector<std::uint8_t> exif;
    return readIfd(bytes, order, order.u32(entry + 8), exif);
  }
  return false;
}

// A JPEG file with an APP1 "Exif" segment holding a TIFF header that parses.
bool jpegHasExif(const ByteSource& bytes) {
  static constexpr std::uint8_t kExifId[6] = {'E', 'x', 'i', 'f', 0, 0};
  std::uint64_t at = 2;
  for (;;) {
    std::array<std::uint8_t, 4> marker{};
    if (!bytes.read(at, marker.size(), marker.data()) || marker[0] != 0xFF) return false;
    const std::uint8_t kind = marker[1];
    if (kind == 0xDA || kind == 0xD9) return false;
    const std::uint64_t length = std::uint64_t(marker[2]) << 8 | marker[3];
    if (length < 2 || length > bytes.size() - at - 2) return false;
    if (kind == 0xE1 && length >= 2 + sizeof kExifId) {
      std::array<std::uint8_t, sizeof kExifId> id{};
      if (bytes.read(at + 4, id.size(), id.data()) && std::memcmp(id.data(), kExifId, id.size()) == 0) {
        const Window tiff(bytes, at + 4 + id.size(), length - 2 - id.size());
        if (tiffHeaderParses(tiff)) return true;
      }
    }
    at += 2 + length;
  }
}

int readExif(const ByteSource& bytes) {
  std::array<std::uint8_t, 2> start{};
  if (!bytes.read(0, start.size(), start.data())) return 0;
  if (start[0] == 0xFF && start[1] == 0xD8) return jpegHasExif(bytes) ? 1 : 0;
  return tiffHasExifIfd(bytes) ? 1 : 0;
}

}  // namespace

int ReadExifBytes(std::span<const std::uint8_t> file) { return readExif(SpanSource(file)); }

int ReadExifData(const std::string& path) {
  struct OpenFile {
    int fd;
    ~OpenFile() {
      if (fd >= 0) ::close(fd);
    }
  } file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  struct stat info {};
  if (file.fd < 0 || ::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  return readExif(FileSource(file.fd, static_cast<std::uint64_t>(info.st_size)));
}

}  // namespace quvel::app
