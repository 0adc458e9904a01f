// COcrFile::Load: the OCR document file reader, versions 1 to 11 (ocr_file.h;
// the older versions' readers in ocr_file_reader_v1_v10.cpp).

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "app/core/folder_slots.h"
#include "app/core/message_boxes.h"
#include "app/core/message_format.h"
#include "app/core/message_switch.h"
#include "app/core/page_image_files.h"
#include "app/core/prog_show.h"
#include "app/core/string_table.h"
#include "app/core/work_paths.h"
#include "app/document/ocr_duplicate_question.h"
#include "app/document/ocr_file.h"
#include "app/document/ocr_file_versions.h"
#include "app/document/ocr_old_text_part.h"
#include "app/document/page_list.h"
#include "app/document/text_document.h"
#include "app/document/text_page.h"
#include "platform/base/cp932.h"
#include "platform/base/pending_file.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;

// The literals here are UTF-8; each goes through toCp932 before it reaches a message box or the
// progress window.
constexpr const char* kLoadCaption = "OCRファイル読み込み中...";
constexpr const char* kNotOcrFile = "OCRファイルフォーマットのファイルではありません。";
constexpr const char* kWrongVersion =
    "OCRファイルフォーマットのバージョンが違います。\nこのバージョンには対応していません。";
constexpr const char* kLoadFailed = "OCRファイル : %s\nの読み込みに失敗しました。";
constexpr const char* kAllDuplicates =
    "既に全てのページと同名の画像が登録されているため\nOCRファイル : %s\nを読み込むことが出来ませんでした。";
constexpr const char* kPageDamaged = "OCRファイル : %s\nの %d ページ目が壊れています。";
constexpr const char* kPageListFullTopic = "::/エラーメッセージ/msg_07.htm";
// Free space a page needs on the work folder's disk, in MiB.
constexpr int kPageDiskSpaceMiB = 50;
// 1 MiB, the most copyPart holds in memory at a time.
constexpr std::size_t kCopyPiece = std::size_t{1} << 20;
// readTextPart, extractParts: a part does not hold what its counts say.
constexpr int kOcrPartDamaged = -1;

// Characters CP932 lacks are replaced rather than failing the conversion, and a conversion that
// still gives nothing yields an empty string, so a message can always be built.
std::string toCp932(const std::string& utf8) {
  return utf8ToCp932(utf8, Unconvertible::Replace).value_or(std::string());
}

void showText(const std::string& cp932, std::uint16_t type) { showMessageBox(mainWindow(), cp932, type); }

}  // namespace

// What one page reader keeps for the file.
struct COcrFile::ReadState {
  // Not owned: the file is a local of loadFile and outlives this state.
  quvel::RegularFile* file = nullptr;
  const OcrVersionLayout* layout = nullptr;
  std::string path;
  std::unique_ptr<CProgShow> progress;
  // Offset of the next page chunk. It starts just behind the 7-byte file header and moves only
  // when a page is skipped as a duplicate or its parts are extracted.
  std::uint64_t position = kOcrFileHeaderSize;
  // Set by the "skip all" answer; later duplicates of the same load are then skipped without a
  // question.
  bool ignoreAllDuplicates = false;
  // Pages really added; skipped duplicates do not count, which is how readPages tells a load that
  // brought nothing.
  int added = 0;
};

// The parts of one page on their way into the work folder: committed once
// the whole page is read. The page layout and result layout files wait
// under temporary names until the page's text file number is known.
struct COcrFile::PageParts {
  // Indexed by slot. The text and XML slots stay empty, since extractParts writes no file for
  // them.
  std::array<std::string, kOcrPartSlots> targets;  // where each part goes
  std::vector<std::unique_ptr<quvel::PendingFile>> files;
  std::unique_ptr<quvel::PendingFile> pageLayout;
  std::unique_ptr<quvel::PendingFile> resultLayout;
  // The text part in the current version's form, empty when the page has none; readPage tests this
  // to decide whether to load text.
  std::vector<std::uint8_t> text;
  bool hasLayoutFields = false;
  const OcrVersionLayout* layout = nullptr;
};

// Runs the load between two backups of the work state, the second one whatever the outcome, and
// turns the result into at most one closing message. A failure may already have shown its own,
// more exact message further down.
int COcrFile::Load(const std::string& path, int showProgress) {
  loadPath_ = path;
  // Cleared for each load, because AddLoadedPage only ever sets it and a full list met earlier
  // would turn a later failure into a stop.
  pageListFull_ = false;
  host_.BackupWorkState();
  int result = loadFile(path, showProgress);
  if (result == kOcrLoadDone) {
    host_.AddToRecentFiles(path);
  } else if (result == kOcrLoadNoPages) {
    if (messagesEnabled()) showText(formatMessage(toCp932(kAllDuplicates), {toCp932(path)}), kMbOk);
  } else if (result == kOcrLoadFailed) {
    // The page list's own alert has said it: a stop, not a failure.
    if (pageListFull_ || host_.PageList().size() >= static_cast<std::size_t>(kMaxPages)) {
      result = kOcrLoadStopped;
    } else if (messagesEnabled()) {
      showText(formatMessage(toCp932(kLoadFailed), {toCp932(path)}), kMbOk | kMbIconError);
    }
  }
  host_.BackupWorkState();
  return result;
}

// Reads errno, so callers clear it before the operation and call this before anything else can
// change it. An errno of 0 is reported as EIO.
void COcrFile::showFileError(const std::string& path) {
  // A file error is always shown, whatever the message switch says.
  const int error = errno != 0 ? errno : EIO;
  showText(toCp932(path) + "\n" + toCp932(std::strerror(error)), kMbOk | kMbIconError);
}

// Checks the file from the outside in: it opens, holds 7 bytes, has a known magic, then a zero
// reserved byte and a version with a layout. Only then are pages read, so the version readers may
// rely on a layout being there.
int COcrFile::loadFile(const std::string& path, int showProgress) {
  quvel::RegularFile file;
  errno = 0;
  if (file.open(path) != quvel::RegularFileError::kNone) {
    showFileError(path);
    return kOcrLoadFailed;
  }
  std::array<std::uint8_t, kOcrFileHeaderSize> bytes{};
  std::optional<OcrFileHeader> header;
  if (file.size() >= kOcrFileHeaderSize && readOcrFileAt(file.descriptor(), 0, bytes)) header = readOcrFileHeader(bytes);
  if (!header || !ocrFileMagicValid(*header)) {
    if (messagesEnabled()) showText(toCp932(kNotOcrFile), kMbOk);
    return kOcrLoadFailed;
  }
  if (header->reserved != 0 || ocrVersionLayout(header->version) == nullptr) {
    if (messagesEnabled()) showText(toCp932(kWrongVersion), kMbOk);
    return kOcrLoadFailed;
  }
  return readPagesOfVersion(file, header->version, header->pageCount, showProgress);
}

int COcrFile::ReadPagesV11(quvel::RegularFile& file, std::uint16_t count, int showProgress) {
  return readPages(file, count, showProgress, *ocrVersionLayout(kOcrFileVersion));
}

// Reads the pages in file order and ends at the first one that does not return kOcrLoadDone. Pages
// added before that stay in the list.
int COcrFile::readPages(quvel::RegularFile& file, std::uint16_t count, int showProgress,
                        const OcrVersionLayout& layout) {
  ReadState state;
  state.file = &file;
  state.layout = &layout;
  state.path = loadPath_;
  if (showProgress != 0) {
    state.progress = std::make_unique<CProgShow>(host_.Views());
    if (state.progress->Create()) {
      state.progress->text = toCp932(state.path);
      state.progress->setCaption(toCp932(kLoadCaption));
      // Two steps a page: one after its parts are extracted, one after its windows are arranged. A
      // file of 5 pages runs from 0 to 10.
      state.progress->bar.setRange(0, 2 * count);
      state.progress->bar.setStep(1);
      state.progress->centerOnScreen();
      state.progress->show();
    }
  }
  int result = kOcrLoadDone;
  for (int j = 1; j <= count; ++j) {
    result = readPage(state, j);
    if (result != kOcrLoadDone) break;
    // Cancel is looked at only between pages, so it never leaves a page half loaded. On the last
    // page it still makes the result a stop.
    if (state.progress && state.progress->isUp() && state.progress->PumpAndCheckCancel() != 0) {
      result = kOcrLoadStopped;
      break;
    }
  }
  if (state.progress) state.progress->DestroyWindow();
  // Reached with nothing added when every page was a skipped duplicate, and also when the header
  // counts 0 pages.
  if (result == kOcrLoadDone && state.added == 0) return kOcrLoadNoPages;
  return result;
}

// Shows the damaged-page message with the 1-based page number and gives back the failure code, so
// callers can return its result directly.
int COcrFile::damaged(ReadState& state, int j) {
  if (messagesEnabled()) {
    showText(formatMessage(toCp932(kPageDamaged), {toCp932(state.path), j}), kMbOk | kMbIconError);
  }
  return kOcrLoadFailed;
}

// Takes one page through the load: check the record, settle duplicates, check the text, extract
// the parts, then add the page to the list and show it. Everything that can be judged from the
// record and text comes before the first write to the work folder.
int COcrFile::readPage(ReadState& state, int j) {
  if (!host_.CheckDiskSpace(kPageDiskSpaceMiB)) return kOcrLoadStopped;
  const OcrVersionLayout& layout = *state.layout;
  const std::uint64_t size = state.file->size();
  // A header count above the pages present is a cut file.
  if (size < state.position || size - state.position < layout.recordSize) return damaged(state, j);
  // Sized for the current record; an older version's shorter record fills only the front, the rest
  // staying zero. layout.recordSize must therefore not exceed 624.
  std::array<std::uint8_t, kOcrFilePageRecordSize> bytes{};
  errno = 0;
  if (!readOcrFileAt(state.file->descriptor(), state.position, std::span(bytes).first(layout.recordSize))) {
    showFileError(state.path);
    return kOcrLoadFailed;
  }
  // Older records are read as current ones: their chunk size then counts
  // the current record's 624 bytes.
  auto record = readVersionPageRecord(layout, bytes);
  const std::uint64_t start = state.position + layout.recordSize;
  // After this check no part size is below 0 and all parts lie within the file, which the casts to
  // unsigned and the offset sums below depend on.
  if (!record || checkOcrFilePageRecord(*record, size - start) != OcrChunkFault::None) return damaged(state, j);
  PageRecord page;
  if (!readPageRecord(record->page, page)) return damaged(state, j);
  // Only the title of the stored path is used, the folder being that of the machine that saved it:
  // "C:\data\scan1.bmp" gives "scan1" and then the work image name "scan1.tif".
  const auto title = ocrStoredImageTitle(page.imagePath);
  std::string workPath = title ? *title + ".tif" : std::string();
  PageParts parts;
  parts.layout = &layout;
  if (!title || !MakeWorkTifPath(workPath, kMaxPathBytes) || !partTargets(workPath, parts)) {
    return damaged(state, j);
  }
  // The chunk size counts a 624-byte record whatever the version, so taking 624 off leaves the
  // parts alone: a chunk size of 1624 puts the next chunk 1000 bytes after start.
  const std::uint64_t next = start + static_cast<std::uint64_t>(record->chunkSize) - kOcrFilePageRecordSize;

  // Asked before anything is extracted, because the part files are named after the work image and
  // would replace those of the page already listed.
  if (host_.PageList().FindPageByPath(workPath) != 0) {
    if (!askAboutDuplicate(state, workPath, j)) return kOcrLoadStopped;
    state.position = next;
    // A skipped page takes both of its steps at once, so the bar still reaches its end.
    if (state.progress && state.progress->isUp()) state.progress->bar.deltaPos(2);
    return kOcrLoadDone;
  }
  // Both paths now name the work image; the paths stored in the file are not carried into the page
  // list.
  page.imagePath = workPath;
  page.sourcePath = workPath;

  TextPageFileContents text;
  if (record->partSizes[kOcrSlotText] > 0) {
    const int checked = readTextPart(state, *record, start, parts, text);
    // kOcrLoadFailed means the file error has been shown already; kOcrPartDamaged has shown
    // nothing yet, so damaged() does it. The same holds for extractParts below.
    if (checked != kOcrLoadDone) return checked == kOcrLoadFailed ? kOcrLoadFailed : damaged(state, j);
  }
  const int extracted = extractParts(state, *record, start, parts);
  if (extracted != kOcrLoadDone) return extracted == kOcrLoadFailed ? kOcrLoadFailed : damaged(state, j);
  state.position = next;
  if (state.progress && state.progress->isUp()) state.progress->bar.stepIt();

  const int id = AddLoadedPage(page);
  if (id < 1) return kOcrLoadFailed;
  const auto pageId = static_cast<std::uint16_t>(id);
  // The page must be current before its image goes to the engine and its text into the view, as
  // both act on the current page.
  if (!host_.ActivatePage(pageId)) return kOcrLoadFailed;
  OcrEnginePage engine;
  engine.imageMode = page.imageMode;
  engine.layoutParamA = page.layoutParamA;
  engine.layoutParamB = page.layoutParamB;
  engine.camera = layout.knowsCameraPages && page.imageMode == 99 ? 1 : 0;
  host_.SetLayoutImage(engine);
  // A page with results but no text part of its own is added without
  // text: it never takes another page's.
  if (page.useCount != 0 && !parts.text.empty() &&
      !loadPageText(pageId, text, parts)) {
    return kOcrLoadFailed;
  }
  ArrangeWindowsForPage(page);
  if (state.progress && state.progress->isUp()) state.progress->bar.stepIt();
  ++state.added;
  return kOcrLoadDone;
}

int COcrFile::readTextPart(ReadState& state, const OcrFilePageRecord& record, std::uint64_t start, PageParts& parts,
                           TextPageFileContents& text) {
  // The text is checked whole before any part of the page is extracted; no
  // valid text part is larger than the largest page file.
  const auto size = static_cast<std::size_t>(record.partSizes[kOcrSlotText]);
  if (size > kMaxTextPageFileSize) return kOcrPartDamaged;
  // Text is slot 2, so the image and ruled line parts lie before it: with sizes 1000 and 200 it
  // begins at start + 1200.
  const std::uint64_t at = start + static_cast<std::uint64_t>(record.partSizes[kOcrSlotImage]) +
                           static_cast<std::uint64_t>(record.partSizes[kOcrSlotRuledLines]);
  parts.text.resize(size);
  errno = 0;
  if (!readOcrFileAt(state.file->descriptor(), at, parts.text)) {
    showFileError(state.path);
    return kOcrLoadFailed;
  }
  // Older text is brought to the current form first, so that one check, readOcrTextPart, serves
  // every version.
  if (state.layout->version != kOcrFileVersion) {
    auto current = readOldTextPart(state.layout->version, parts.text);
    if (!current) return kOcrPartDamaged;
    parts.text = std::move(*current);
  }
  return readOcrTextPart(parts.text, text) ? kOcrLoadDone : kOcrPartDamaged;
}

// True means skip this page and go on, false means end the load; no answer replaces the existing
// page.
bool COcrFile::askAboutDuplicate(ReadState& state, const std::string& workPath, int j) {
  if (state.ignoreAllDuplicates) return true;
  const OcrDuplicateAnswer answer = askOcrDuplicate(host_.Views(), workPath, j);
  if (answer == OcrDuplicateAnswer::Stop) return false;
  if (answer == OcrDuplicateAnswer::SkipAll) state.ignoreAllDuplicates = true;
  return true;
}

namespace {

// Copies `size` bytes at `offset` of the OCR file into `out`, piece by
// piece.
bool copyPart(int fd, std::uint64_t offset, std::uint64_t size, quvel::PendingFile& out) {
  // The buffer is no larger than the part itself. A part of 2.5 MiB is copied as 1, 1 and 0.5 MiB.
  std::vector<std::uint8_t> piece(static_cast<std::size_t>(std::min<std::uint64_t>(size, kCopyPiece)));
  std::uint64_t done = 0;
  while (done < size) {
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(size - done, piece.size()));
    if (!readOcrFileAt(fd, offset + done, std::span(piece.data(), n))) return false;
    if (!out.append(std::span<const std::uint8_t>(piece.data(), n))) return false;
    done += n;
  }
  return true;
}

// A pending file for `target`, its folder made when missing.
std::unique_ptr<quvel::PendingFile> openPart(const std::string& target) {
  std::error_code ignored;
  // An error here is ignored because a folder that is really missing makes the open below fail,
  // and that error is the one reported.
  fs::create_directories(fs::path(target).parent_path(), ignored);
  auto file = std::make_unique<quvel::PendingFile>();
  if (!file->open(target)) {
    // Handed on through errno, where showFileError looks for it.
    errno = file->errorNumber();
    return nullptr;
  }
  return file;
}

}  // namespace

bool COcrFile::partTargets(const std::string& workPath, PageParts& parts) {
  std::string workFolder;
  if (!MakeWorkFilePath(workFolder, kMaxPathBytes)) return false;
  auto& t = parts.targets;
  t[kOcrSlotImage] = workPath;
  t[kOcrSlotRuledLines] = drwPathOf(workPath);
  t[kOcrSlotPageLayout] = workFolder + "FLT/$fltfile.tmp";
  // These three start as the work image path, and the calls in the return statement rewrite each
  // in place into its own file's path.
  t[kOcrSlotLayoutFields] = t[kOcrSlotRecognitionImage] = t[kOcrSlotOneBitImage] = workPath;
  t[kOcrSlotResultLayout] = workFolder + "FLA/$flafile.tmp";
  return CDrawListDlg::MakeFldPath(t[kOcrSlotLayoutFields]) && CDrawListDlg::MakeRcgPath(t[kOcrSlotRecognitionImage]) &&
         CDrawListDlg::MakeFldImagePath(t[kOcrSlotOneBitImage], ".bpc");
}

// Works in two passes: every part is first written to a pending file, and only when all have
// succeeded are they committed. The page and result layouts are kept back for loadPageText, which
// knows their final names.
int COcrFile::extractParts(ReadState& state, const OcrFilePageRecord& record, std::uint64_t start,
                           PageParts& parts) {
  const OcrVersionLayout& layout = *state.layout;
  std::uint64_t at = start;
  for (std::size_t slot = 0; slot < kOcrPartSlots; ++slot) {
    const auto size = static_cast<std::uint64_t>(record.partSizes[slot]);
    const std::uint64_t offset = at;
    // Advanced before the skips below, so a part that is passed over still moves the offset of
    // those after it.
    at += size;
    // The text is held already; the XML part has no reader in this program.
    if (size == 0 || slot == kOcrSlotText || slot == kOcrSlotXml) continue;
    // Before version 9 the layout field part is passed over.
    if (slot == kOcrSlotLayoutFields && !layout.extractsLayoutFields) continue;
    const std::string& target = parts.targets[slot];
    errno = 0;
    auto file = openPart(target);
    const int copied = !file ? kOcrLoadFailed
                       : ocrPartConverted(layout.version, slot)
                           ? convertOldPart(state.file->descriptor(), layout, slot, offset, size, *file)
                           : (copyPart(state.file->descriptor(), offset, size, *file) ? kOcrLoadDone : kOcrLoadFailed);
    if (copied == kOcrPartDamaged) return kOcrPartDamaged;
    if (copied != kOcrLoadDone) {
      showFileError(target);
      return kOcrLoadFailed;
    }
    if (slot == kOcrSlotPageLayout) {
      parts.pageLayout = std::move(file);
    } else if (slot == kOcrSlotResultLayout) {
      parts.resultLayout = std::move(file);
    } else {
      parts.files.push_back(std::move(file));
    }
  }
  // When false, loadPageText clears the image view's areas, since no usable layout fields came
  // with the page.
  parts.hasLayoutFields = record.partSizes[kOcrSlotLayoutFields] > 0 && !layout.clearsAreasAlways;
  for (auto& file : parts.files) {
    if (!file->commit()) {
      errno = file->errorNumber();
      showFileError(file->target());
      return kOcrLoadFailed;
    }
  }
  return kOcrLoadDone;
}

int COcrFile::AddLoadedPage(const PageRecord& record) {
  if (!host_.PrepareImageDocument()) return -1;
  host_.UpdateMainWindow();
  // Sent while the previous page is still current, so its pending image edits are settled before
  // the new page joins the list.
  host_.SendFrameCommand(kCmdCommitImageEdits);
  CDrawListDlg& list = host_.PageList();
  const int id = list.AddPageCopy(record);
  if (id < 1) {
    // Tells Load that the alert below has been shown, so it reports a stop without a second
    // message.
    pageListFull_ = true;
    host_.ShowAlertWithHelp(loadString(kIdsPageListFull).value_or(std::string()), toCp932(kPageListFullTopic));
    return -1;
  }
  const auto pageId = static_cast<std::uint16_t>(id);
  PageRecord stored;
  list.GetPageRecord(id, stored);
  host_.AddPageListItem(pageId);
  host_.SetImageDocumentPath(stored.sourcePath);
  return id;
}

// Puts the page's text into the first text view's header and cell buffer, writes it as a page
// file, then gives the waiting layout files their final names. The text has passed
// readOcrTextPart, so it has 1 to kMaxPageCells cells.
bool COcrFile::loadPageText(std::uint16_t id, TextPageFileContents& text, PageParts& parts) {
  COcrTxDoc* doc = host_.GetOrCreateTextDoc();
  TextViewPort* view = doc != nullptr ? doc->GetFirstView() : nullptr;
  if (view == nullptr) return false;
  // Must come before the header is overwritten, as the view's buffers still hold the previous
  // page's text.
  view->SavePageText();
  TextPageHeader& header = view->PageHeader();
  // These buffers belong to the view. Assigning the loaded header replaces both pointers, so they
  // are kept here and put back afterwards.
  TextCell* cells = header.cells;
  std::uint16_t* lineTable = header.lineTable;
  if (cells == nullptr) return false;
  header = text.header;
  header.cells = cells;
  header.lineTable = lineTable;
  std::copy(text.cells.begin(), text.cells.end(), cells);
  // The id stored in the file belongs to the list it was saved from; this one is the page's id in
  // the current list.
  header.pageId = id;

  CTextPage& pages = host_.TextPages();
  pages.AddPage(id);
  if (pages.WritePageText({&header, 1, text.pictureAreas, text.rects, nullptr}) == 0) return false;
  PutTextInDocument(*doc, header, text.rects);

  TextDisplayFonts fonts;
  fonts.fonts = header.fonts;
  fonts.height = header.fontHeight;
  fonts.pointSize = header.pointSize;
  view->SetDisplayFonts(fonts);

  const int n = pages.GetCurrentPage();
  std::string name;
  // Any file left under this number is removed first, even when the page brought no such part, so
  // the page cannot pick up another page's layout.
  if (pages.GetFltFileName(name, n) == 1) {
    ::unlink(name.c_str());
    if (parts.pageLayout && !parts.pageLayout->commitAs(name)) return false;
  }
  if (pages.GetFlaFileName(name, n) == 1) {
    ::unlink(name.c_str());
    if (parts.resultLayout && !parts.resultLayout->commitAs(name)) return false;
  }
  // Older versions need a further step on the text and layout, possible only now that the page's
  // number and final files exist.
  if (parts.layout->version != kOcrFileVersion &&
      !finishOldPageText(*parts.layout, parts.pageLayout != nullptr, n, header, text, *doc)) {
    return false;
  }
  if (!parts.hasLayoutFields) host_.ClearImageAreas();
  return true;
}

void COcrFile::PutTextInDocument(COcrTxDoc& doc, const TextPageHeader& header, const std::vector<Rect>& rects) {
  // The view's cells may be the document's own buffer, in which case there is nothing to copy.
  TextCell* buffer = doc.CellBuffer();
  if (buffer != nullptr && buffer != header.cells) std::copy_n(header.cells, header.cellCount, buffer);
  doc.SetCellCount(header.cellCount);
  if (!rects.empty()) (void)doc.AppendRects(rects, 1);
  doc.SetModifiedFlag(true);
}

// Without an image the windows are only tiled; with an image but no results the text window is
// hidden first; with both, the page's stored arrangement is applied.
void COcrFile::ArrangeWindowsForPage(const PageRecord& record) {
  const bool hasResults = record.useCount != 0;
  if (host_.HasTextView() && hasResults) host_.RedisplayTextView();
  if (!record.hasImage()) {
    host_.TileChildWindows();
  } else if (!hasResults) {
    host_.HideTextWindow();
    host_.TileChildWindows();
  } else {
    const int arrangement = record.arrangement;
    // Skipped when the arrangement already matches or the image window is hidden, which leaves the
    // user's windows as they are.
    if (arrangement != host_.CurrentArrangement() && host_.ImageFrameVisible()) {
      host_.ApplyArrangement(arrangement);
      host_.SyncImageToTextCursor();
    }
  }
  host_.RefreshViewsAfterPage();
}

}  // namespace quvel::app
