/*
 * Manages the user-pattern file named by path_: finds out its format, converts older ones, and
 * moves its two streams, the pattern images and the recogniser's dictionary, between disk and
 * recogniser. LoadUserPatterns creates or converts the file when needed; readCurrentFile then
 * copies the dictionary stream to a work file for the recogniser to attach. SaveUserPatterns goes
 * the other way, exporting the dictionary to a work file and storing it. Both need a work folder
 * from the host. Conversions register the stored images again, since the recogniser hands out the
 * ids.
 */
#include "app/userpattern/user_patterns.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/core/message_boxes.h"
#include "app/core/prog_show.h"
#include "platform/base/cp932.h"
#include "platform/base/pending_file.h"
#include "platform/compound/compound_file.h"
#include "recog_jpn/kestrun.h"

namespace quvel::app {

namespace {

namespace fs = std::filesystem;

// The largest pattern block (65,535 records) and a cap for the recogniser's
// exported dictionary and the flat file.
constexpr std::uint64_t kMaxBlockBytes = kPatternCountSize + kMaxPatterns * kPatternRecordSize;
constexpr std::uint64_t kMaxDictionaryBytes = 128u << 20;
constexpr std::uint64_t kMaxFlatBytes = kFlatHeaderSize + kPatternCountSize + kMaxPatterns * kFlatPatternRecordSize;

// Ties a version number to the streams that mark and hold that format. LoadUserPatterns takes 41
// to 90 as convertible, so a number outside that range would not be converted.
struct OldKind {
  int version;
  const char* index;
  const char* image;
};
// In the order the streams are looked for.
constexpr OldKind kOldKinds[] = {
    {90, "quvel90 Index", "quvel90 Image"}, {80, "quvel80 Index", "quvel80 Image"},
    {70, "quvel70 Index", "quvel70 Image"}, {60, "quvel60 Index", "quvel60 Image"},
    {51, "quvel99 Index", "quvel99 Image"}, {41, "Vodir Index", "Vodir Image"},
};

const char* oldImageStream(int version) {
  for (const OldKind& k : kOldKinds)
    if (k.version == version) return k.image;
  return nullptr;
}

// Fixed texts are written here in UTF-8 and shown in CP932.
std::string sjis(const std::string& utf8) { return utf8ToCp932(utf8, Unconvertible::Replace).value_or(std::string()); }

std::string withPath(const char* format, const std::string& path) {
  std::string text = format;
  const auto at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, path);
  return sjis(text);
}

// The size is checked before the buffer is allocated. An empty file gives an empty vector, not
// nullopt; SaveUserPatterns uses that difference to tell an empty export from a missing one.
std::optional<std::vector<std::uint8_t>> readFile(const std::string& path, std::uint64_t maxBytes) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec || size > maxBytes || !fs::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) return std::nullopt;
  return bytes;
}

// Moves `from` to `to` unless `to` exists.
bool moveAside(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: a new link fails as well when `to`
  // exists.
  return ::link(from.c_str(), to.c_str()) == 0 && ::unlink(from.c_str()) == 0;
}

// A bare file name has no parent; "." keeps a name built from the folder relative instead of
// pointing at the root.
std::string folderOf(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

bool sameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return a == b || fs::equivalent(a, b, ec);
}

// A folder takes new files when a temporary file can be made in it.
bool folderTakesFiles(const std::string& folder) {
  std::string name = folder + "/.quvel-probe-XXXXXX";
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(name.c_str());
  return true;
}

// A record registered from a 64 x 64 image.
std::optional<PatternRecord> registeredRecord(PatternRecogniser& recogniser, const std::string& code,
                                              const PatternImage& image, const InkBox& box, std::uint16_t enabled) {
  std::int32_t id = 0;
  if (recogniser.registerPattern(id, code, image.data(), kPatternSide, kPatternSide,
                                 {box.left, box.top, box.right, box.bottom}) != 1)
    return std::nullopt;
  if (id < 0 || id > 0xFFFF) {
    // The file keeps 16-bit ids: a pattern it cannot name is not kept.
    recogniser.removePattern(id);
    return std::nullopt;
  }
  PatternRecord r;
  r.id = static_cast<std::uint16_t>(id);
  r.setCode(code);
  r.enabled = enabled;
  r.image = image;
  return r;
}

}  // namespace

namespace {

class ProgShowProgress : public ConversionProgress {
 public:
  ProgShowProgress(DialogViews& views, const std::string& caption, int total) : dialog_(views) {
    char text[64];
    std::snprintf(text, sizeof text, "%s%d", sjis("変換する数 ").c_str(), total);
    dialog_.text = text;
    dialog_.bar.setRange(0, std::max(total, 1));
    if (dialog_.Create(CProgShow::kTemplateId, mainWindow())) {
      dialog_.setCaption(caption);
      dialog_.CenterOverWindow(mainWindow());
      dialog_.show();
    }
  }
  ~ProgShowProgress() override { dialog_.DestroyWindow(); }
  void step(int done) override { dialog_.bar.setPos(done); }
  bool cancelled() override { return dialog_.PumpAndCheckCancel() != 0; }

 private:
  CProgShow dialog_;
};

}  // namespace

std::unique_ptr<ConversionProgress> makeProgShowProgress(DialogViews& views, const std::string& caption, int total) {
  return std::make_unique<ProgShowProgress>(views, caption, total);
}

PatternRecogniser::~PatternRecogniser() = default;
ConversionProgress::~ConversionProgress() = default;
UserPatternHost::~UserPatternHost() = default;

int KestrunPatternRecogniser::registerPattern(std::int32_t& id, const std::string& code, const std::uint8_t* pixels,
                                              int width, int height, const std::array<std::int32_t, 4>& rect) {
  // Checked before the casts below, because a side above 32767 would not fit the 16-bit arguments.
  if (width < 1 || height < 1 || width > INT16_MAX || height > INT16_MAX) return 0;
  return Rcg_RgstUPT(&id, code.c_str(), pixels, static_cast<std::int16_t>(width), static_cast<std::int16_t>(height),
                     rect.data());
}
int KestrunPatternRecogniser::removePattern(std::int32_t id) { return Rcg_RemoveUPT(id); }
int KestrunPatternRecogniser::enablePattern(std::int32_t id, bool enabled) { return Rcg_ModifyUPT(id, enabled ? 1 : 0); }
int KestrunPatternRecogniser::changeDictionary(const std::vector<std::int32_t>& systemPatterns,
                                               const std::string& exchange) {
  return Rcg_ChangeUPT(static_cast<std::int32_t>(systemPatterns.size()),
                       systemPatterns.empty() ? nullptr : systemPatterns.data(), exchange.c_str());
}
int KestrunPatternRecogniser::exportDictionary(const std::string& exchange) { return Rcg_ExportUPT(exchange.c_str()); }

// The current stream is looked for before the old ones, so a file holding both counts as current.
// Otherwise the first match in kOldKinds decides: "quvel80 Index" gives 80. An empty path and an
// unreadable file both give kUptNoPath, so callers cannot tell them apart.
int userPatternVersion(const std::string& path) {
  if (path.empty()) return kUptNoPath;
  switch (compound::examine(path)) {
    case compound::FileKind::Missing: return kUptMissing;
    case compound::FileKind::NotCompound: return kUptFlat;
    case compound::FileKind::Unreadable: return kUptNoPath;
    case compound::FileKind::Compound: break;
  }
  compound::CompoundReader reader;
  if (!reader.open(path)) return kUptNoPath;
  if (reader.hasStream(kRcgInfoStream)) return kUptCurrent;
  for (const OldKind& k : kOldKinds)
    if (reader.hasStream(k.index)) return k.version;
  return kUptUnknownCompound;
}

bool createUserPatternFile(const std::string& path) {
  return compound::writeFile(path, {{kRcgInfoStream, {}}, {kImageStream, serialisePatternBlock({})}});
}

// Tries the plain suffix first, then the suffix followed by 2 up to 999. With lstat a dangling
// link also counts as taken, as does any error but ENOENT. The result is empty when no name is
// left, which callers must treat as failure.
std::string backupNameFor(const std::string& path) {
  for (int n = 1; n < 1000; ++n) {
    std::string name = path + kBackupSuffix + (n == 1 ? std::string() : std::to_string(n));
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0 && errno == ENOENT) return name;
  }
  return {};
}

UserPatterns::UserPatterns(PatternRecogniser& recogniser, UserPatternHost& host)
    : recogniser_(recogniser), host_(host) {}

// Asks the host for the work folder, so the host must outlive this object.
UserPatterns::~UserPatterns() { DeleteWorkFiles(); }

std::string UserPatterns::workFile(const char* name) const { return host_.workFolder() + "/" + name; }

void UserPatterns::say(const std::string& text, std::uint16_t boxType, const std::string& title) {
  if (!host_.automated()) host_.message(text, boxType, title);
}

// Without a work folder workFile would build names directly under the root, hence the early
// return. kWorkInfoTemp is not in the list; convertOldPatterns removes it itself.
void UserPatterns::DeleteWorkFiles() {
  if (host_.workFolder().empty()) return;
  for (const char* name : {kWorkTemplates, kWorkSplit, kWorkInfo}) ::unlink(workFile(name).c_str());
}

bool UserPatterns::SetUserPatternFile(const std::string& path) {
  if (path.size() > kMaxPatternPathBytes) return false;
  path_ = path;
  return true;
}

// Brings the file to the current format first and reads it second. convertOldFile may point path_
// at another folder, and readCurrentFile then reads from there. On kLoadDeclined nothing has been
// read into images, yet path_ may already name the fallback file, so a caller wanting its earlier
// file must set it again.
int UserPatterns::LoadUserPatterns(std::vector<std::uint8_t>* images, bool attach, bool allowConvert) {
  if (path_.empty()) return kLoadFailed;
  const int version = userPatternVersion(path_);
  if (version == kUptMissing) {
    if (!createUserPatternFile(path_)) return kLoadFailed;
  } else if (version == kUptFlat) {
    if (convertFlatFile(path_) != kLoadOk) return kLoadFailed;
  } else if (version >= 41 && version <= 90) {
    const int converted = convertOldFile(version, allowConvert);
    if (converted != kLoadOk) return converted;
  } else if (version != kUptCurrent) {
    return kLoadFailed;
  }
  return readCurrentFile(images, attach);
}

// The images are handed over before the dictionary is read, so a later failure returns kLoadFailed
// with *images already replaced. The recogniser is not given the compound file: the dictionary
// stream is copied to kWorkInfo and that path is passed on.
int UserPatterns::readCurrentFile(std::vector<std::uint8_t>* images, bool attach) {
  compound::CompoundReader reader;
  if (!reader.open(path_)) return kLoadFailed;
  if (images != nullptr) {
    auto block = reader.readStream(kImageStream, kMaxBlockBytes);
    if (!block || !parsePatternBlock(*block)) return kLoadFailed;
    *images = std::move(*block);
  }
  auto info = reader.readStream(kRcgInfoStream, kMaxDictionaryBytes);
  if (!info || host_.workFolder().empty()) return kLoadFailed;
  if (!replaceFile(workFile(kWorkInfo), std::span<const std::uint8_t>(*info))) return kLoadFailed;
  if (!attach) return kLoadOk;
  // Only 1 means attached: the recogniser's other results are failures.
  return recogniser_.changeDictionary(host_.systemPatterns(), workFile(kWorkInfo)) == 1 ? kLoadOk : kLoadFailed;
}

// Accepts a current file or creates a missing one. An older format found there is a failure rather
// than a conversion, since convertOldFile itself calls this and could otherwise come back here.
int UserPatterns::useFallbackFile() {
  const std::string folder = host_.userDataFolder();
  if (folder.empty()) return kLoadFailed;
  path_ = folder + "/" + kFallbackPatternFile;
  say(withPath("学習辞書として%sを作成して使用します。", path_), kMbOk | kMbIconInformation);
  // A sound file already there is the user's: it is used, never replaced.
  const int version = userPatternVersion(path_);
  if (version == kUptCurrent) return kLoadOk;
  if (version != kUptMissing) return kLoadFailed;
  return createUserPatternFile(path_) ? kLoadOk : kLoadFailed;
}

// Repeats until a folder takes a probe file or the user cancels the browser, which gives nullopt.
// The message skips the check in say, because convertOldFile has already turned away automated
// runs.
std::optional<std::string> UserPatterns::writableTarget(const std::string& folder) {
  std::string target = folder;
  while (!folderTakesFiles(target)) {
    host_.message(sjis("辞書変換のかきこみができません。別のフォルダを選択してください"), kMbOk | kMbIconInformation,
                  sjis("ユーザ学習辞書変換"));
    auto chosen = host_.browseForFolder(host_.userDataFolder(), sjis("変換後の保存フォルダを指定して下さい。"));
    if (!chosen) return std::nullopt;
    target = *chosen;
  }
  return target;
}

// kLoadOk means path_ now names a converted file. With allowConvert, a refusal or cancel switches
// to the fallback file and still reports kLoadDeclined, or kLoadFailed if the fallback cannot be
// used. Automated runs take the fallback without asking.
int UserPatterns::convertOldFile(int version, bool allowConvert) {
  const auto fallback = [&] { return useFallbackFile() == kLoadOk ? kLoadDeclined : kLoadFailed; };
  if (host_.automated()) return fallback();
  std::string question =
      "QuorvelPRO v.8.0, v.9.0のユーザパターン登録辞書をv.14.0用辞書にコンバートします。\n"
      "1000文字以上登録されているとコンバート完了までに１時間以上かかることがあります。\n"
      "登録文字数が多い場合は空き時間に行なうようにしてください。";
  if (allowConvert) question += "\n(学習辞書の切り替えにより変換することができます）";
  if (!host_.confirmConversion(sjis(question))) return allowConvert ? fallback() : kLoadDeclined;

  const std::string source = path_;
  int result = kLoadDeclined;
  if (auto folder = writableTarget(folderOf(source))) {
    // The name stays and only the folder changes, so when the source's own folder takes files
    // path_ names the source itself, a case convertOldPatterns handles with a backup.
    path_ = *folder + "/" + fs::path(source).filename().string();
    result = convertOldPatterns(source, version);
  }
  if (result == kLoadDeclined) return allowConvert ? fallback() : kLoadDeclined;
  return result;
}

// Registers the old images one by one into an empty dictionary and stores the result under path_.
// The source is not touched until all records are done, so cancelling or a failed registration
// leaves it as it was.
int UserPatterns::convertOldPatterns(const std::string& source, int version) {
  auto stream = compound::CompoundReader::readStreamOf(source, oldImageStream(version), kPatternCountSize + kMaxPatterns * kOldPatternRecordSize);
  auto old = stream ? parseOldPatternBlock(*stream) : std::nullopt;
  if (!old || host_.workFolder().empty()) return kLoadFailed;

  auto progress = host_.beginProgress(withPath("学習辞書変換 %s", source), static_cast<int>(old->size()));
  // The recogniser starts from an empty user dictionary.
  const std::string temp = workFile(kWorkInfoTemp);
  // Otherwise patterns registered earlier would be exported into the converted file too.
  if (!replaceFile(temp, std::string_view()) || recogniser_.changeDictionary({}, temp) != 1) {
    ::unlink(temp.c_str());
    return kLoadFailed;
  }
  std::vector<PatternRecord> records;
  int result = kLoadOk;
  for (std::size_t i = 0; i < old->size() && result == kLoadOk; ++i) {
    if (progress && progress->cancelled()) {
      result = kLoadDeclined;
      break;
    }
    const OldPatternRecord& o = (*old)[i];
    const std::string code = codeStringOfBytes(o.code[0], o.code[1]);
    PatternRecord r;
    const auto box = inkBox(o.image);
    if (code.empty()) {
      // a record without a code stays as an all-zero record
    } else if (!box) {
      r.setCode(code);  // kept without id, disabled and without image
    } else if (auto registered = registeredRecord(recogniser_, code, o.image, *box, o.enabled)) {
      r = *registered;
    } else {
      result = kLoadFailed;
    }
    records.push_back(r);
    if (progress) progress->step(static_cast<int>(i + 1));
  }
  if (result == kLoadOk) {
    std::string backup;
    // Saving in place needs the old file moved away: SaveUserPatterns would otherwise find a
    // compound file and replace streams in it, whereas a missing file is created afresh.
    if (sameFile(path_, source)) {
      backup = backupNameFor(source);
      if (backup.empty() || !moveAside(source, backup)) result = kLoadFailed;
    }
    const auto block = serialisePatternBlock(records);
    // Passing true sends the export to kWorkInfoTemp, so kWorkInfo still holds the dictionary
    // loaded before.
    if (result == kLoadOk && SaveUserPatterns(&block, true) != 1) {
      result = kLoadFailed;
      if (!backup.empty()) moveAside(backup, source);  // the old file back in its place
    }
  }
  ::unlink(temp.c_str());
  // Puts the recogniser back on kWorkInfo, as the temporary dictionary has just been deleted.
  // After a success readCurrentFile overwrites kWorkInfo with the converted dictionary.
  recogniser_.changeDictionary({}, workFile(kWorkInfo));
  return result;
}

// Converts in place. One record without ink, without a code or refused by the recogniser fails the
// whole file before it is renamed.
int UserPatterns::convertFlatFile(const std::string& path) {
  auto bytes = readFile(path, kMaxFlatBytes);
  auto flat = bytes ? parseFlatPatternFile(*bytes) : std::nullopt;
  if (!flat) return kLoadFailed;
  std::vector<PatternRecord> records;
  for (const FlatPatternRecord& f : *flat) {
    const auto box = inkBox(f.image);
    // The lead byte is the high byte; a single-byte code has only the low.
    const auto high = static_cast<std::uint8_t>(f.code >> 8), low = static_cast<std::uint8_t>(f.code & 0xFF);
    // The code 0x82A0 goes in as the bytes 0x82 and 0xA0, while 0x0041 goes in as 0x41 and 0.
    const std::string code = high != 0 ? codeStringOfBytes(high, low) : codeStringOfBytes(low, 0);
    auto registered = box && !code.empty() ? registeredRecord(recogniser_, code, f.image, *box, f.enabled)
                                           : std::nullopt;
    if (!registered) return kLoadFailed;
    records.push_back(*registered);
  }
  const std::string backup = backupNameFor(path);
  // The flat file must be out of the way, since SaveUserPatterns refuses a file that is not
  // compound.
  if (backup.empty() || !moveAside(path, backup)) return kLoadFailed;
  const std::string saved = path_;
  // SaveUserPatterns works on path_, so it is lent to this file for the call; GetUserPatternCount
  // may pass one that is not the current file.
  path_ = path;
  const auto block = serialisePatternBlock(records);
  const bool ok = SaveUserPatterns(&block, false) == 1;
  path_ = saved;
  if (ok) return kLoadOk;
  ::unlink(path.c_str());
  moveAside(backup, path);
  return kLoadFailed;
}

// Stores the recogniser's dictionary and, when images is given, the pattern block. A null images
// or an empty export leaves that stream out of the set passed to replaceStreams. Returns 1 on
// success and 0 on failure.
int UserPatterns::SaveUserPatterns(const std::vector<std::uint8_t>* images, bool temporary) {
  if (path_.empty()) return 0;
  switch (compound::examine(path_)) {
    case compound::FileKind::Missing:
      if (!createUserPatternFile(path_)) return 0;
      break;
    case compound::FileKind::Compound: break;
    default: return 0;
  }
  if (host_.workFolder().empty()) return 0;
  compound::StreamMap streams;
  if (images != nullptr) streams[kImageStream] = *images;
  const std::string work = workFile(temporary ? kWorkInfoTemp : kWorkInfo);
  ::unlink(work.c_str());  // nothing stale is stored when the export fails
  recogniser_.exportDictionary(work);
  auto info = readFile(work, kMaxDictionaryBytes);
  if (!info) {
    say(withPath("FileNot Found %s", work), kMbOk | kMbIconError);
    return 0;
  }
  if (!info->empty()) streams[kRcgInfoStream] = std::move(*info);
  // A damaged file is refused, never replaced by an empty one.
  return compound::replaceStreams(path_, streams) ? 1 : 0;
}

// The recogniser learns from the page bitmap within rect, while image is the picture kept in the
// file. Only the image stream is written here; SaveUserPatterns is what stores the dictionary.
int UserPatterns::RegisterUserPattern(const std::string& code, const PatternImage& image,
                                      const std::array<std::int32_t, 4>& rect) {
  if (path_.empty()) return 0;
  if (compound::examine(path_) == compound::FileKind::Missing && LoadUserPatterns(nullptr, false, false) != kLoadOk)
    return 0;
  auto block = compound::CompoundReader::readStreamOf(path_, kImageStream, kMaxBlockBytes);
  auto records = block ? parsePatternBlock(*block) : std::nullopt;
  // A full or unreadable block is refused before the recogniser learns anything, so there is
  // nothing to undo.
  if (!records || records->size() >= kMaxPatterns) return 0;
  const PageBitmap page = host_.layoutImage();
  if (page.pixels == nullptr) return 0;
  std::int32_t id = 0;
  if (recogniser_.registerPattern(id, code, page.pixels, page.width, page.height, rect) != 1) return 0;
  // The record has 16 bits for the id: 70000 would be stored as 4464 and name a different pattern,
  // so the registration is taken back.
  if (id < 0 || id > 0xFFFF) {
    recogniser_.removePattern(id);
    return 0;
  }
  PatternRecord r;
  r.id = static_cast<std::uint16_t>(id);
  r.setCode(code);
  r.enabled = 1;
  r.image = image;
  records->push_back(r);
  return compound::replaceStreams(path_, {{kImageStream, serialisePatternBlock(*records)}}) ? 1 : 0;
}

int UserPatterns::ReadUserPatternImages(std::vector<std::uint8_t>* images) {
  if (images == nullptr || path_.empty()) return 0;
  if (compound::examine(path_) == compound::FileKind::NotCompound && convertFlatFile(path_) != kLoadOk) return 0;
  auto block = compound::CompoundReader::readStreamOf(path_, kImageStream, kMaxBlockBytes);
  if (!block || !parsePatternBlock(*block)) return 0;
  *images = std::move(*block);
  return 1;
}

// Works on a path that need not be the current one. A flat file is converted on disk before it is
// counted. count becomes -1 when the file opens but its block cannot be read or parsed; on the
// other failures it keeps its value.
int UserPatterns::GetUserPatternCount(const std::string& path, int& count) {
  if (compound::examine(path) == compound::FileKind::NotCompound && convertFlatFile(path) != kLoadOk) return 0;
  compound::CompoundReader reader;
  if (!reader.open(path)) return 0;
  auto block = reader.readStream(kImageStream, kMaxBlockBytes);
  const auto parsed = block ? parsePatternBlock(*block) : std::nullopt;
  if (!parsed) {
    count = -1;
    return 0;
  }
  count = static_cast<int>(parsed->size());
  return 1;
}

// path_ is set before loading because the load works on it, and goes back unless the load ends in
// kLoadOk. The result is 0 for an empty path as well as for success, and -1 for a path that is too
// long or cannot be loaded.
int UserPatterns::ChangeUserPatternFile(const std::string& path) {
  if (path.empty()) return 0;
  if (path.size() > kMaxPatternPathBytes) return -1;
  const std::string old = path_;
  path_ = path;
  if (LoadUserPatterns(nullptr, true, false) != kLoadOk) {
    path_ = old;
    return -1;
  }
  host_.updateStatusDictionary();
  return 0;
}

}  // namespace quvel::app
