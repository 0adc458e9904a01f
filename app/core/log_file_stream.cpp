// The log writer (log_file_stream.h).

#include "app/core/log_file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDesktopServices>
#include <QLocale>
#include <QUrl>
#include <cerrno>

#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

std::string cut(const std::string& text) {
  return text.size() > CLogFileStream::kMaxText ? text.substr(0, CLogFileStream::kMaxText) : text;
}

// CP932 text as it goes into the file; characters without a UTF-8 form
// become replacement marks rather than losing the line.
std::string fileText(const std::string& cp932) {
  return cp932ToUtf8(cp932, Unconvertible::Replace).value_or(std::string());
}

}  // namespace

CLogFileStream::~CLogFileStream() { Close(); }

// An open file stays the one written to; the new name counts from the next Open().
void CLogFileStream::SetFileName(const std::string& path) { fileName_ = cut(path); }

void CLogFileStream::SetHeader(const std::string& header) { header_ = cut(header); }

bool CLogFileStream::Open() {
  // Reopening drops the old descriptor first, so it can't leak when fd_ is overwritten.
  Close();
  int flags = O_WRONLY | O_CLOEXEC;
  if ((openFlags_ & kModeCreate) != 0) flags |= O_CREAT;
  // Without truncation the old lines stay and new ones follow them.
  if ((openFlags_ & kModeNoTruncate) == 0) flags |= O_TRUNC;
  const int fd = ::open(fileName_.c_str(), flags, 0644);
  if (fd < 0) return false;
  fd_ = fd;
  // The seek does two jobs: it puts the write position behind existing text, and its result tells
  // whether the file is empty. Only an empty file gets the header, so a continued log doesn't
  // repeat it.
  const off_t end = ::lseek(fd_, 0, SEEK_END);
  if (end == 0) WriteHeader();
  return true;
}

int CLogFileStream::WriteHeader() {
  if (header_.empty() || fd_ < 0) return 0;
  writeBytes(fileText(header_) + "\n");
  return 1;
}

void CLogFileStream::WriteLine(const std::string& text) {
  if (fd_ < 0) return;
  std::string line = LineStamp() + " - " + fileText(text);
  // back() is valid even for empty text, as the line holds at least " - ". Text that already ends
  // in a newline gets no second one.
  if (line.back() != '\n') line += '\n';
  writeBytes(line);
}

std::string CLogFileStream::TimeStamp() {
  const QLocale locale = QLocale::system();
  const QDateTime now = QDateTime::currentDateTime();
  return (locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
          now.time().toString(QStringLiteral("HH:mm:ss")))
      .toStdString();
}

std::string CLogFileStream::LineStamp() const { return TimeStamp(); }

bool CLogFileStream::writeBytes(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // write() may take only part of the bytes, so the loop goes on from `done`; a call interrupted
    // by a signal is repeated.
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void CLogFileStream::Close() {
  if (fd_ < 0) return;
  ::close(fd_);
  // Marks the stream closed, which makes another Close() do nothing and WriteLine() drop its text.
  fd_ = -1;
}

int CLogFileStream::Clear() {
  // With no open file the log is deleted from disk, and a missing file gives 0. An open one is
  // emptied in place and starts again with its header.
  if (fd_ < 0) return ::unlink(fileName_.c_str()) == 0 ? 1 : 0;
  // ftruncate() doesn't move the write position; without the seek the next line would land at the
  // old offset, behind a gap of zero bytes.
  if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0) return 0;
  if (header_.empty()) return 1;
  return writeBytes(fileText(header_) + "\n") ? 1 : 0;
}

int CLogFileStream::Exists() const {
  struct stat st {};
  return ::stat(fileName_.c_str(), &st) == 0 ? 1 : 0;
}

int CLogFileStream::OpenInViewer() const {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(fileName_))) ? 1 : 0;
}

}  // namespace quvel::app
