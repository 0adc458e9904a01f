#pragma once
// COcrFile: saves pages of the page list with all their work files into an
// OCR document file (ocr_file_format.h) and opens such a file again, putting
// every page back into the page list and the work folder. One object serves
// one save or one load; everything outside the file goes through the host.
//
// Writing: every volume is written under a temporary name beside the target
// and renamed into place only when whole; a failed or cancelled save leaves
// the target as it was.
//
// Reading (versions 1 to 11; the older versions' parts are converted into
// the current work files while they are read): every number of a page is checked before its first
// byte is extracted; a damaged page adds nothing and leaves no file, the
// pages before it stay. A page's work image name comes only from the file
// title of its stored path, so nothing lands outside the work folder.

#include <cstdint>
#include <string>

#include "app/document/ocr_file_format.h"
#include "app/document/ocr_file_host.h"
#include "app/document/ocr_volume_writer.h"
#include "app/document/page_record.h"
#include "app/document/text_page_file.h"
#include "platform/base/global_memory.h"
#include "platform/base/pending_file.h"
#include "platform/base/regular_file.h"

namespace quvel::app {

class CProgShow;
struct OcrVersionLayout;

// Results of COcrFile::Load.
inline constexpr int kOcrLoadDone = 0;       // at least one page added
inline constexpr int kOcrLoadStopped = 1;    // cancelled, disk full, page list full
inline constexpr int kOcrLoadFailed = 2;     // not readable, damaged, a file error
inline constexpr int kOcrLoadNoPages = 4;    // every page already registered

class COcrFile {
 public:
  explicit COcrFile(OcrFileHost& host) : host_(host) {}
  virtual ~COcrFile() = default;
  COcrFile(const COcrFile&) = delete;
  COcrFile& operator=(const COcrFile&) = delete;

  // The length from which a volume is closed after a page (kOcrVolumeLimit
  // unless set).
  void SetVolumeLimit(std::uint64_t bytes) { volumeLimit_ = bytes; }

  // Writes the selected entries (selected flag 1) of the page-selection
  // block `entries` of `entryCount` entries to `path` (UTF-8); with
  // `showProgress`, shows the progress dialog and allows cancelling. 1 when
  // the file (or its last volume) is in place, else 0.
  int Write(const std::string& path, std::int16_t entryCount, GHandle entries, int showProgress);

  // Opens the OCR document file `path` and adds its pages: kOcrLoad*.
  int Load(const std::string& path, int showProgress);

 private:
  struct WriteState;
  struct ReadState;
  struct PageParts;

  // Writer.
  void storeCurrentPageState();
  bool writePage(WriteState& state, std::uint16_t pageId);
  bool appendImage(WriteState& state, OcrFilePageRecord& record, PageRecord& page);
  bool appendPart(WriteState& state, OcrFilePageRecord& record, std::size_t slot, const std::string& path);
  bool appendTextPart(WriteState& state, OcrFilePageRecord& record, int position);
  int finishWrite(WriteState& state, bool ok);
  void showWriteError(const OcrVolumeWriter& writer);

  // Reader.
  int loadFile(const std::string& path, int showProgress);
  // The page reader of the header's version (1 to 11), and the readers of
  // the versions before 11 (ocr_file_reader_v1_v10.cpp): the version-11
  // reader on the version's layout.
  int readPagesOfVersion(quvel::RegularFile& file, int version, std::uint16_t count, int showProgress);
  int ReadPagesV1(quvel::RegularFile& file, std::uint16_t count, int showProgress);
  int ReadPagesV2(quvel::RegularFile& file, std::uint16_t count, int showProgress);
  int ReadPagesV3(quvel::RegularFile& file, std::uint16_t count, int showProgress);
  int ReadPagesV4(quvel::RegularFile& file, std::uint16_t count, int showProgress);
  int ReadPagesV5(quvel::RegularFile& file, std::uint16_t count, int showProgress);
  int ReadPagesV6(quvel::RegularFile& file, std::uint16_t count, int showProgress);
  int ReadPagesV7(quvel::RegularFile& file, std::uint16_t count, int showProgress);  // 7 and 8
  int ReadPagesV9(quvel::RegularFile& file, std::uint16_t count, int showProgress);
  int ReadPagesV10(quvel::RegularFile& file, std::uint16_t count, int showProgress);
  int ReadPagesV11(quvel::RegularFile& file, std::uint16_t count, int showProgress);
  int readPages(quvel::RegularFile& file, std::uint16_t count, int showProgress, const OcrVersionLayout& layout);
  int readPage(ReadState& state, int j);
  // kOcrLoadDone, kOcrLoadFailed after a file error, or -1 for a damaged
  // text part.
  int readTextPart(ReadState& state, const OcrFilePageRecord& record, std::uint64_t start, PageParts& parts,
                   TextPageFileContents& text);
  bool askAboutDuplicate(ReadState& state, const std::string& workPath, int j);
  static bool partTargets(const std::string& workPath, PageParts& parts);
  // kOcrLoadDone, kOcrLoadFailed after a file error, or -1 for a damaged
  // part.
  int extractParts(ReadState& state, const OcrFilePageRecord& record, std::uint64_t start, PageParts& parts);
  // A part of an older version whose form differs from the current one,
  // read and converted: kOcrLoadDone, kOcrLoadFailed or -1 (damaged).
  static int convertOldPart(int fd, const OcrVersionLayout& layout, std::size_t slot, std::uint64_t offset,
                            std::uint64_t size, quvel::PendingFile& out);
  // After the text of an older page is loaded: its page layout file
  // upgraded (1 to 4) and its result layout file built (1, 2). False on a
  // file error.
  bool finishOldPageText(const OcrVersionLayout& layout, bool hasPageLayout, int n, TextPageHeader& header,
                         const TextPageFileContents& text, COcrTxDoc& doc);
  int AddLoadedPage(const PageRecord& record);
  bool loadPageText(std::uint16_t id, TextPageFileContents& text, PageParts& parts);
  void PutTextInDocument(COcrTxDoc& doc, const TextPageHeader& header, const std::vector<Rect>& rects);
  void ArrangeWindowsForPage(const PageRecord& record);
  int damaged(ReadState& state, int j);
  void showFileError(const std::string& path);

  OcrFileHost& host_;
  std::uint64_t volumeLimit_ = kOcrVolumeLimit;
  std::string loadPath_;  // the file being loaded, for the messages
  bool pageListFull_ = false;  // a page was refused by a full page list
};

}  // namespace quvel::app
