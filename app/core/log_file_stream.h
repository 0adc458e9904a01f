#pragma once
// The program's log writer: a text file that starts with a fixed header
// line and then holds time-stamped lines ("<time stamp> - <text>"), opened
// for appending, flushed after every line and closed again.
//
// Texts are CP932, as everywhere inside the program; the file is UTF-8 with
// LF line ends. A stream that is not open drops every write without a
// word, and file errors after opening are swallowed: a log never stops the
// work it records.

#include <cstdint>
#include <string>

namespace quvel::app {

class CLogFileStream {
 public:
  // Created when absent, never truncated on opening.
  static constexpr unsigned kModeCreate = 0x1000;
  static constexpr unsigned kModeNoTruncate = 0x2000;
  // Longest file name and header in bytes (a 260-byte buffer each).
  static constexpr std::size_t kMaxText = 259;

  CLogFileStream() = default;
  CLogFileStream(const CLogFileStream&) = delete;
  CLogFileStream& operator=(const CLogFileStream&) = delete;
  virtual ~CLogFileStream();

  // The log file's path (UTF-8) and the first line of a new log (CP932;
  // empty: none); cut to kMaxText bytes.
  void SetFileName(const std::string& path);
  void SetHeader(const std::string& header);
  const std::string& FileName() const { return fileName_; }
  const std::string& Header() const { return header_; }

  // Opens the file for writing: made when absent; a file that holds data is
  // written after its last byte, an empty one gets the header first. False
  // (the stream stays closed) when it cannot be opened.
  bool Open();
  bool IsOpen() const { return fd_ >= 0; }
  // Writes the header and a line end; 0 when the header is empty or the
  // stream is closed, else 1.
  virtual int WriteHeader();
  // The time stamp, " - ", the text (CP932) and a line end unless the text
  // already ends with one. Nothing on a closed stream.
  void WriteLine(const std::string& text);
  // The current local time as date and time in the system's locale (UTF-8).
  static std::string TimeStamp();
  void Close();
  // Open: empties the file and writes the header again; closed: deletes the
  // file. 1, or 0 after a file error.
  int Clear();
  // 1 when the file exists.
  int Exists() const;
  // Hands the file to the desktop's viewer of its kind; 1 when the desktop
  // took it.
  int OpenInViewer() const;

 protected:
  // What comes before " - " on a line; TimeStamp() unless overridden.
  virtual std::string LineStamp() const;
  // Writes UTF-8 bytes; false after a file error.
  bool writeBytes(const std::string& bytes);

 private:
  std::string fileName_;
  std::string header_;
  unsigned openFlags_ = kModeCreate | kModeNoTruncate;
  int fd_ = -1;
};

}  // namespace quvel::app
