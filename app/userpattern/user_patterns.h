#pragma once
// The user-pattern file (".upt") and the recogniser's user learning
// dictionary: the program's side of the patterns a user teaches the
// recogniser.
//
// The file is a compound file with two streams: "quv100 Image", the pattern
// block (pattern_records.h), and "quv100 RcgInfo", the recogniser's exported
// dictionary, stored unread. Files of older releases are converted: compound
// files whose patterns lie in "quvel90 Image" ... "Vodir Image" and the flat
// "usrPattenV30" file; the old file is kept under its name plus "UPB".
//
// The recogniser's work files lie in the application-data folder:
// "brevik10lrn.lin", "brevik10lrnspl.lin" (its user learning files),
// "brevik10lrnInfo.lin" (the exchange file it attaches and exports) and,
// during a conversion, "brevik10lrnInfo_temp.lin".
//
// UserPatterns reaches the recogniser through PatternRecogniser and the
// program around it (messages, the folder browser, progress, the main
// window's status bar, the engine's page image) through UserPatternHost,
// so that both can be replaced in tests. Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/userpattern/pattern_records.h"

namespace quvel::app {

// Stream names of the current file.
inline constexpr char kImageStream[] = "quv100 Image";
inline constexpr char kRcgInfoStream[] = "quv100 RcgInfo";
inline constexpr char kFallbackPatternFile[] = "USRPAT140.UPT";
inline constexpr char kBackupSuffix[] = "UPB";

inline constexpr char kWorkTemplates[] = "brevik10lrn.lin";
inline constexpr char kWorkSplit[] = "brevik10lrnspl.lin";
inline constexpr char kWorkInfo[] = "brevik10lrnInfo.lin";
inline constexpr char kWorkInfoTemp[] = "brevik10lrnInfo_temp.lin";

// Version codes of a path (userPatternVersion).
inline constexpr int kUptNoPath = -1;  // empty path or unreadable file
inline constexpr int kUptMissing = 1;
inline constexpr int kUptUnknownCompound = 2;
inline constexpr int kUptFlat = 20;
inline constexpr int kUptCurrent = 100;

// Results of LoadUserPatterns.
inline constexpr int kLoadOk = 0;
inline constexpr int kLoadFailed = -1;
inline constexpr int kLoadDeclined = -9;

// The longest path the driver keeps, in bytes.
inline constexpr std::size_t kMaxPatternPathBytes = 259;

// The recogniser's user-pattern calls (kestrun's Rcg_*UPT, kestrun.h).
class PatternRecogniser {
 public:
  virtual ~PatternRecogniser();
  // 1 learned (id set), 0 not. `rect` is x1, y1, x2, y2 inclusive; rows of
  // `pixels` are padded to 32 bits.
  virtual int registerPattern(std::int32_t& id, const std::string& code, const std::uint8_t* pixels, int width,
                              int height, const std::array<std::int32_t, 4>& rect) = 0;
  virtual int removePattern(std::int32_t id) = 0;                   // 1 done
  virtual int enablePattern(std::int32_t id, bool enabled) = 0;     // 1 done
  // 1 attached; anything else is a failure.
  virtual int changeDictionary(const std::vector<std::int32_t>& systemPatterns, const std::string& exchange) = 0;
  virtual int exportDictionary(const std::string& exchange) = 0;    // 0 done
};

// The Japanese recogniser kestrun.
class KestrunPatternRecogniser final : public PatternRecogniser {
 public:
  int registerPattern(std::int32_t& id, const std::string& code, const std::uint8_t* pixels, int width, int height,
                      const std::array<std::int32_t, 4>& rect) override;
  int removePattern(std::int32_t id) override;
  int enablePattern(std::int32_t id, bool enabled) override;
  int changeDictionary(const std::vector<std::int32_t>& systemPatterns, const std::string& exchange) override;
  int exportDictionary(const std::string& exchange) override;
};

// A conversion's progress window ("変換する数 %d"); its Cancel ends the
// conversion.
class ConversionProgress {
 public:
  virtual ~ConversionProgress();
  virtual void step(int done) = 0;
  // Pumps the window's events; true once Cancel was pressed.
  virtual bool cancelled() = 0;
};

class DialogViews;

// The conversion's progress in the program's progress dialog (CProgShow):
// the caption, "変換する数 %d" and the bar from 0 to the count; its Cancel
// ends the conversion.
std::unique_ptr<ConversionProgress> makeProgShowProgress(DialogViews& views, const std::string& caption, int total);

// A 1-bit page image, rows padded to 32 bits (the engine's layout image).
struct PageBitmap {
  const std::uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
};

// What the program around the driver supplies. Texts are CP932.
class UserPatternHost {
 public:
  virtual ~UserPatternHost();
  // The program runs automated: no message, no question.
  virtual bool automated() const = 0;
  // The system-application dictionaries the user chose (the main window's).
  virtual std::vector<std::int32_t> systemPatterns() const = 0;
  // Refreshes the status bar's dictionary pane when the main window is up.
  virtual void updateStatusDictionary() = 0;
  // A message box; an empty title stands for the program's name.
  virtual void message(const std::string& text, std::uint16_t boxType, const std::string& title) = 0;
  // The conversion's question (buttons "変換を実行する" and "中止する"):
  // true to convert.
  virtual bool confirmConversion(const std::string& text) = 0;
  // The folder browser: the chosen folder, nullopt when cancelled.
  virtual std::optional<std::string> browseForFolder(const std::string& start, const std::string& prompt) = 0;
  virtual std::unique_ptr<ConversionProgress> beginProgress(const std::string& caption, int total) = 0;
  // The engine's layout image; empty when there is none.
  virtual PageBitmap layoutImage() = 0;
  // The folder of the work files and the user data folder (UTF-8, no
  // trailing slash); empty when they cannot be had.
  virtual std::string workFolder() = 0;
  virtual std::string userDataFolder() = 0;
};

// The version code of `path`: -1 empty path, unreadable file or damaged
// compound file; 1 missing; 20 not a compound file; 100 current; 90, 80,
// 70, 60, 51, 41 older compound files; 2 a compound file of none of them.
int userPatternVersion(const std::string& path);
// A new, empty user-pattern file at `path` (count 0, empty dictionary).
bool createUserPatternFile(const std::string& path);
// The next free backup name of `path`: its name plus "UPB", then "UPB2",
// "UPB3" ...; empty when none is free.
std::string backupNameFor(const std::string& path);

class UserPatterns {
 public:
  UserPatterns(PatternRecogniser& recogniser, UserPatternHost& host);
  ~UserPatterns();  // deletes the work files
  UserPatterns(const UserPatterns&) = delete;
  UserPatterns& operator=(const UserPatterns&) = delete;

  // Reads the current file (converting or creating it when needed), returns
  // its pattern block in `images` when given and, with `attach`, hands its
  // dictionary to the recogniser. kLoadOk, kLoadFailed or kLoadDeclined.
  int LoadUserPatterns(std::vector<std::uint8_t>* images, bool attach, bool allowConvert);
  // Stores `images` as the pattern block when given, and the recogniser's
  // exported dictionary. 1 saved, 0 not (the file as it was).
  int SaveUserPatterns(const std::vector<std::uint8_t>* images, bool temporary);
  // Teaches the recogniser the box `rect` of the engine's layout image as
  // `code` and appends a record with `image` to the file. 1 done, 0 not.
  int RegisterUserPattern(const std::string& code, const PatternImage& image, const std::array<std::int32_t, 4>& rect);
  // The current file's pattern block. 1 read, 0 not.
  int ReadUserPatternImages(std::vector<std::uint8_t>* images);
  // 1 and the stored count of `path`; 0 when the file cannot be opened
  // (count untouched) or its block cannot be read (count -1).
  int GetUserPatternCount(const std::string& path, int& count);
  // 0 switched (or empty path), -1 when the new file failed to load (the
  // old path stays).
  int ChangeUserPatternFile(const std::string& path);
  // False for a path longer than kMaxPatternPathBytes (nothing changes).
  bool SetUserPatternFile(const std::string& path);
  const std::string& GetUserPatternFile() const { return path_; }
  int RemoveUserPattern(std::int32_t id) { return recogniser_.removePattern(id); }
  int EnableUserPattern(std::int32_t id, bool enabled) { return recogniser_.enablePattern(id, enabled); }
  void DeleteWorkFiles();

  std::string workFile(const char* name) const;

 private:
  int convertOldFile(int version, bool allowConvert);
  int convertOldPatterns(const std::string& source, int version);
  int convertFlatFile(const std::string& path);
  int useFallbackFile();
  int readCurrentFile(std::vector<std::uint8_t>* images, bool attach);
  std::optional<std::string> writableTarget(const std::string& folder);
  void say(const std::string& text, std::uint16_t boxType, const std::string& title = {});

  PatternRecogniser& recogniser_;
  UserPatternHost& host_;
  std::string path_;
};

}  // namespace quvel::app
