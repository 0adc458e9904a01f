// COcrFile::Write: the OCR document file writer (ocr_file.h).

#include <unistd.h>

#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "app/core/message_boxes.h"
#include "app/core/message_switch.h"
#include "app/core/page_image_files.h"
#include "app/core/page_selection.h"
#include "app/core/prog_show.h"
#include "app/core/string_table.h"
#include "app/document/ocr_file.h"
#include "app/document/page_list.h"
#include "app/document/text_page.h"
#include "platform/base/cp932.h"
#include "platform/base/regular_file.h"
#include "platform/imageio/imageio.h"

namespace quvel::app {
namespace {

// Saves the selected pages into one or more volumes. Write counts the selection, stores the state
// of the open page, and then lets writePage append one chunk per page: a provisional record, the
// parts in slot order, and at last the record again with its real sizes. WriteState carries the
// writer, the progress window and the page counts through these steps. Once the state exists,
// every exit goes through finishWrite, which either completes the output or discards it, reports
// errors and closes the progress window.
constexpr const char* kSaveCaption = "OCRファイル保存中...";

std::string toCp932(const std::string& utf8) {
  return utf8ToCp932(utf8, Unconvertible::Replace).value_or(std::string());
}

// Reduces the image at `imagePath` to black and white and saves it as a
// one-bit (G4) TIFF at `copyPath`; false when either step fails.
bool saveOneBitCopy(const std::string& imagePath, const std::string& copyPath) {
  CPICT_INFO picture;
  InitCPictInfo(&picture);
  picture.filePath = imagePath.c_str();
  picture.pageToLoad = 1;
  if (LoadImageFileProc(&picture, 1, 0) != kImgOk) return false;
  // The same picture structure is pointed at the new path, so the image just loaded is what gets
  // saved. G4 compression holds one-bit images only.
  picture.filePath = copyPath.c_str();
  picture.saveFileType = kPictFileTiff;
  picture.tiffCompression = kTiffCompressionG4;
  picture.tiffOption = 0;
  const bool saved = SaveImageFileProc(&picture) == kImgOk;
  ClearCPictInfo(&picture);
  return saved;
}

}  // namespace

// What one call of Write keeps.
struct COcrFile::WriteState {
  OcrVolumeWriter writer;
  std::unique_ptr<CProgShow> progress;
  std::uint16_t total = 0;
  std::uint16_t written = 0;
  std::uint16_t inVolume = 0;
};

int COcrFile::Write(const std::string& path, std::int16_t entryCount, GHandle entries, int showProgress) {
  if (entries == nullptr) return 0;
  WriteState state;
  const std::int16_t selected = CountSelectedPageEntries(entryCount, entries);
  // A negative count becomes 0, since the cast to an unsigned type would turn it into a large page
  // total.
  state.total = static_cast<std::uint16_t>(selected > 0 ? selected : 0);
  const std::vector<SelectedPageEntry> list = readPageSelectionBlock(entryCount, entries);

  if (showProgress != 0) {
    state.progress = std::make_unique<CProgShow>(host_.Views());
    if (state.progress->Create()) {
      state.progress->text = toCp932(path);
      state.progress->setCaption(toCp932(kSaveCaption));
      // Each page steps the bar twice, once after its provisional record and once when it is
      // complete.
      state.progress->bar.setRange(0, 2 * state.total);
      state.progress->bar.setStep(1);
      state.progress->centerOnScreen();
      state.progress->show();
    }
  }
  if (!state.writer.begin(path, state.total)) return finishWrite(state, false);
  // Changes still held by the open views must be stored before the loop, because the pages are
  // then read from the page list and their files.
  storeCurrentPageState();

  bool ok = true;
  for (const SelectedPageEntry& entry : list) {
    if (entry.selected != 1 || state.written >= state.total) continue;
    if (!writePage(state, entry.pageNumber)) {
      ok = false;
      break;
    }
    // Leaving here after the last page skips the cancel check and the volume cut, so a complete
    // save can no longer be cancelled and no further volume is begun for zero pages.
    if (state.written == state.total) break;
    if (state.progress && state.progress->isUp() && state.progress->PumpAndCheckCancel() != 0) {
      ok = false;
      break;
    }
    // The limit is tested between pages, so a page is not split and a volume may exceed the limit
    // by its last page. The inVolume test prevents a cut before the volume holds a page. With 10
    // pages in total and 4 written, the cut passes 6 as the pages left.
    if (state.writer.length() >= volumeLimit_ && state.inVolume > 0) {
      if (!state.writer.cut(state.inVolume, static_cast<std::uint16_t>(state.total - state.written))) {
        ok = false;
        break;
      }
      state.inVolume = 0;
    }
  }
  return finishWrite(state, ok);
}

void COcrFile::storeCurrentPageState() {
  host_.SendFrameCommand(kCmdStoreImagePageState);
  host_.StoreCurrentImagePage();
  host_.SaveTextViewPage();
}

namespace {

// A field file path of the work image `imagePath`; empty when it cannot be
// formed (the part is then absent).
std::string fieldFilePath(const std::string& imagePath, bool (*make)(std::string&)) {
  std::string path = imagePath;
  return make(path) ? path : std::string();
}

std::string derivedImagePath(const std::string& imagePath, std::string_view extension) {
  std::string path = imagePath;
  return CDrawListDlg::MakeFldImagePath(path, extension) ? path : std::string();
}

}  // namespace

bool COcrFile::writePage(WriteState& state, std::uint16_t pageId) {
  CDrawListDlg& list = host_.PageList();
  PageRecord page;
  // A page that left the list since the block was made is not saved.
  if (list.GetPageRecord(pageId, page) == 0) return true;
  // n stays 0 for a page that is not recognised or has no place in the recognised order. Such a
  // page is saved without text, page layout and result layout.
  int n = 0;
  if (page.mark >= 1) n = std::max(list.GetRecognizedPageOrder(pageId), 0);

  OcrFilePageRecord record;
  writePageRecord(page, record.page);
  const std::uint64_t start = state.writer.length();
  // The part sizes are not known yet, so this record only reserves the space. Its position was
  // taken just before, for the rewrite at the end.
  record.chunkSize = 0;
  if (!state.writer.append(writeOcrFilePageRecord(record))) return false;
  // The chunk size starts with the record and grows in appendPart and appendTextPart: parts of
  // 1000 and 200 bytes give 624 + 1200 = 1824.
  record.chunkSize = static_cast<std::int32_t>(kOcrFilePageRecordSize);
  if (state.progress && state.progress->isUp()) state.progress->bar.stepIt();

  const std::string& imagePath = page.imagePath;
  if (page.hasImage()) {
    if (!appendImage(state, record, page)) return false;
    if (!appendPart(state, record, kOcrSlotRuledLines, drwPathOf(imagePath))) return false;
  }
  std::string name;
  if (n > 0) {
    if (!appendTextPart(state, record, n)) return false;
    if (host_.TextPages().GetFltFileName(name, n) == 1 && !appendPart(state, record, kOcrSlotPageLayout, name)) {
      return false;
    }
  }
  if (!appendPart(state, record, kOcrSlotLayoutFields, fieldFilePath(imagePath, CDrawListDlg::MakeFldPath))) {
    return false;
  }
  if (n > 0 && host_.TextPages().GetFlaFileName(name, n) == 1 &&
      !appendPart(state, record, kOcrSlotResultLayout, name)) {
    return false;
  }
  if (!appendPart(state, record, kOcrSlotRecognitionImage, fieldFilePath(imagePath, CDrawListDlg::MakeRcgPath))) {
    return false;
  }
  if (!appendPart(state, record, kOcrSlotOneBitImage, derivedImagePath(imagePath, ".bpc"))) return false;

  // Pages are counted only after this rewrite succeeds, so written and inVolume cover complete
  // chunks.
  if (!state.writer.writeRecordAt(start, record)) return false;
  if (state.progress && state.progress->isUp()) state.progress->bar.stepIt();
  ++state.written;
  ++state.inVolume;
  return true;
}

bool COcrFile::appendImage(WriteState& state, OcrFilePageRecord& record, PageRecord& page) {
  // If the black-and-white copy cannot be made, the page is still saved, with its original image
  // and its flag unchanged.
  if (host_.ReduceColourPages() && page.multiLevel != 0) {
    const std::string copy = page.imagePath + ".tmp";
    if (saveOneBitCopy(page.imagePath, copy)) {
      const bool appended = appendPart(state, record, kOcrSlotImage, copy);
      ::unlink(copy.c_str());
      if (appended) {
        // The stored page is black and white now.
        page.multiLevel = 0;
        // The record was filled from the page before the image was reduced, so it is filled again
        // here; writePage writes it out later. The page is writePage's own copy, so the page list
        // is not changed by this.
        writePageRecord(page, record.page);
      }
      return appended;
    }
    ::unlink(copy.c_str());
  }
  return appendPart(state, record, kOcrSlotImage, page.imagePath);
}

bool COcrFile::appendPart(WriteState& state, OcrFilePageRecord& record, std::size_t slot, const std::string& path) {
  std::int32_t size = 0;
  // An empty path means that the page has no such part, which is no error: the slot's size and the
  // chunk size stay as they are.
  if (path.empty()) return true;
  if (!state.writer.appendFile(path, size)) return false;
  record.partSizes[slot] = size;
  record.chunkSize += size;
  return true;
}

bool COcrFile::appendTextPart(WriteState& state, OcrFilePageRecord& record, int position) {
  std::string path;
  if (host_.TextPages().GetTextFileName(path, position) == 0) return true;
  std::vector<std::uint8_t> file;
  const quvel::RegularFileError error = quvel::readRegularFile(path, kMaxTextPageFileSize, file);
  // A page whose text file is missing or unreadable is saved without text.
  if (error != quvel::RegularFileError::kNone) return true;
  // The text is stored in a reduced form made in memory, which is why it does not go through
  // appendPart. A file that cannot be reduced is treated like a missing one.
  const auto part = reduceTextPageFile(file);
  if (!part) return true;
  if (!state.writer.append(*part)) return false;
  record.partSizes[kOcrSlotText] = static_cast<std::int32_t>(part->size());
  record.chunkSize += static_cast<std::int32_t>(part->size());
  return true;
}

void COcrFile::showWriteError(const OcrVolumeWriter& writer) {
  if (!messagesEnabled()) return;
  // The system's reason is converted like the path, so that the whole message is in one encoding.
  const std::string reason = toCp932(std::strerror(writer.errorNumber()));
  const std::string text =
      loadString(kIdsCannotWriteFile).value_or(std::string()) + "\n" + toCp932(writer.errorPath()) + "\n" + reason;
  showMessageBox(mainWindow(), text, kMbOk | kMbIconError);
}

int COcrFile::finishWrite(WriteState& state, bool ok) {
  int result = 0;
  // The writer's error is tested first: a failure on the first page also leaves written at 0 and
  // would otherwise be reported as having no page to save.
  if (state.writer.errorNumber() != 0) {
    showWriteError(state.writer);
    state.writer.discard();
  } else if (state.written == 0) {
    if (messagesEnabled()) ShowFormattedMessage(mainWindow(), kMbOk | kMbIconError, kIdsNoPageToSave);
    state.writer.discard();
  } else if (!ok) {
    // A cancelled save comes here with pages written but no writer error, and is discarded without
    // a message.
    state.writer.discard();
  } else if (state.writer.finish(state.inVolume)) {
    result = 1;
  } else {
    showWriteError(state.writer);
  }
  if (state.progress) state.progress->DestroyWindow();
  return result;
}

}  // namespace quvel::app
